/*
 * Turns a save name and folder number into a path, then reads the file whole into a growing buffer
 * or replaces it through a temporary file. Both directions go through pathOf first, and its empty
 * result is the sign of a refused name. A successful load hands the buffer to the caller, while
 * every failure frees it here. A save reaches the virtual commitFile as its last step, so a
 * subclass can change how the finished file is put in place.
 */
#include "framework/files/persistence/IPPersistentMgr.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/MemoryMgr.h"
#include "platform/Log.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"

namespace Vesk {

std::string IPPersistentMgr::pathOf(const char* name, int32_t folder) {
  if (!name || name[0] == '\0' || name[0] == '/') return {};
  const std::string text(name);
  // No ".." part: a save name never leaves its folder.
  size_t start = 0;
  // Compares whole parts between slashes: "a/../b" is refused, while "a/..b" passes because its
  // second part is longer than "..".
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, end - start, "..") == 0) return {};
    start = end + 1;
  }
  const std::string dir =
      folder == kCachesFolder ? Platform::Paths::cachesDir() : Platform::Paths::documentsDir();
  return dir + "/" + text;
}

Platform::DataError IPPersistentMgr::loadFile(const char* name, uint8_t** outBuffer, int32_t* outSize,
                                              int32_t maxBytes, int32_t folder) {
  *outBuffer = nullptr;
  const std::string path = pathOf(name, folder);
  if (path.empty()) {
    Platform::DataError error = Platform::DataError::cannotOpen(name ? name : "", EACCES);
    error.expected = "a save name inside its folder";
    error.found = "a refused name";
    return error;
  }
  // Cleared so that an error reported below is not one left over from an earlier call.
  errno = 0;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return Platform::DataError::cannotOpen(path, errno);
  // Read through the data rather than trusting a size taken beforehand.
  const size_t limit = maxBytes < 0 ? static_cast<size_t>(INT32_MAX) : static_cast<size_t>(maxBytes);
  // Starts at 4096 bytes at most and doubles up to the limit: with maxBytes 10000 the sizes are
  // 4096, 8192, 10000.
  size_t capacity = limit < 4096 ? limit : 4096;
  // At least one byte is requested, so an empty file or a limit of 0 still yields a buffer to
  // free.
  auto* buffer = static_cast<uint8_t*>(VESK_ALLOC(capacity > 0 ? capacity : 1));
  size_t count = 0;
  bool failed = buffer == nullptr;
  int readErrno = failed ? ENOMEM : 0;
  while (!failed && count < limit) {
    if (count == capacity) {
      size_t grown = capacity * 2 < limit ? capacity * 2 : limit;
      auto* bigger = static_cast<uint8_t*>(VESK_ALLOC(grown));
      if (!bigger) {
        failed = true;
        readErrno = ENOMEM;
        break;
      }
      std::memcpy(bigger, buffer, count);
      freeMemory(buffer);
      buffer = bigger;
      capacity = grown;
    }
    size_t got = std::fread(buffer + count, 1, capacity - count, file);
    count += got;
    // A short read just goes round again; only a read of nothing ends the loop, and ferror then
    // tells a failure from the end of the file.
    if (got == 0) {
      failed = std::ferror(file) != 0;
      if (failed) readErrno = errno != 0 ? errno : EIO;
      break;
    }
  }
  // A file longer than the whole-file limit cannot be told by its size (i32).
  if (!failed && maxBytes < 0 && count == limit && std::fgetc(file) != EOF) {
    // Only a whole-file load gets here; a load with its own maxBytes stops at that count and
    // succeeds.
    std::fclose(file);
    freeMemory(buffer);
    return Platform::DataError::damaged(path, Platform::DataError::kNoOffset,
                                        "at most " + std::to_string(INT32_MAX) + " bytes", "a larger file");
  }
  std::fclose(file);
  if (failed) {
    if (buffer) freeMemory(buffer);
    return Platform::DataError::cannotOpen(path, readErrno);
  }
  if (outSize) *outSize = static_cast<int32_t>(count);
  *outBuffer = buffer;
  return {};
}

bool IPPersistentMgr::saveFile(const char* name, const void* data, int32_t size, int32_t folder,
                               bool keepBackup, std::string* why) {
  const std::string path = pathOf(name, folder);
  // Null data is accepted with size 0, which saves an empty file.
  if (path.empty() || size < 0 || (size > 0 && !data)) {
    if (why != nullptr) {
      *why = "refused: a name outside its folder, or no bytes";
    } else {
      Platform::logLine("PERSIST", "refused to save \"%s\"", name ? name : "(null)");
    }
    return false;
  }
  // the reason is what the player can act on: a read-only folder, a full disk, a file in the way
  std::string reason;
  // Routes the final move through the virtual method, so an override in a subclass takes effect.
  const auto commit = [this](const std::string& tempPath, const std::string& target) {
    return commitFile(tempPath, target);
  };
  if (!Platform::FileOps::writeAtomically(path, static_cast<const uint8_t*>(data), static_cast<size_t>(size),
                                          &reason, commit)) {
    if (why != nullptr) {
      *why = reason;
    } else {
      Platform::logLine("PERSIST", "cannot save \"%s\": %s; the file is as it was", path.c_str(),
                        reason.c_str());
    }
    return false;
  }
  return true;
}

bool IPPersistentMgr::commitFile(const std::string& tempPath, const std::string& path) {
  // On POSIX systems rename replaces an existing target in one step, so a reader finds either the
  // old file or the new one.
  return std::rename(tempPath.c_str(), path.c_str()) == 0;
}

}  // namespace Vesk
