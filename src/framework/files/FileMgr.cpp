/*
 * Holds the platform-independent part of the file manager: singleton registration, text helpers
 * that return new buffers, and forwarding to the pack handler. Finding and reading files is left
 * to the subclass through the pure virtual load, on which the default loadFile is built. Buffers
 * come from allocateMemory and go back through freeData, so the two must stay a matching pair.
 * Each pack call checks for a handler first and has a fixed answer when none is installed.
 */
#include "framework/files/FileMgr.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "framework/Assert.h"
#include "framework/MemoryMgr.h"
#include "framework/files/ContentPackHandler.h"
#include "framework/files/File.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"

namespace Vesk {
namespace {
FileMgr* s_singleton = nullptr;

size_t fileNameStart(const char* path, size_t length) {
  // Scans backward for the last separator and returns the index after it: "data/ui/a.png" gives 8.
  // A path ending in a separator gives its full length, hence an empty name.
  for (size_t i = length; i > 0; --i) {
    if (path[i - 1] == '/' || path[i - 1] == '\\') return i;
  }
  return 0;
}
}  // namespace

FileMgr::FileMgr() { s_singleton = this; }

FileMgr::~FileMgr() {
  // The handler goes while the singleton slot is still set, so code run by its destruction can
  // still find the manager.
  m_packHandler.reset();
  // The comparison keeps a manager registered later in place when an earlier one is destroyed.
  if (s_singleton == this) s_singleton = nullptr;
}

FileMgr* FileMgr::getSingleton() {
  VESK_ASSERT_TEXT(s_singleton, "singleton");
  return s_singleton;
}

FileMgr* FileMgr::findSingleton() { return s_singleton; }

// The new object needs no assignment here, because the FileMgr constructor stores it in
// s_singleton.
FileMgr* FileMgr::getOrCreateSingleton() {
  // Lives for the rest of the process, like the one the start-up routine makes.
  if (!s_singleton) new IPFileMgr();
  return s_singleton;
}

uint8_t* FileMgr::load(const std::string& path, uint64_t* outSize) { return load(path.c_str(), outSize); }

Platform::DataError FileMgr::loadFile(const char* path, uint8_t** outBuffer, uint64_t* outSize) {
  uint64_t size = 0;
  uint8_t* buffer = load(path, &size);
  // Returning before the outputs are written matters to File::load, which keeps its previous size
  // after a failure.
  if (buffer == nullptr) return Platform::DataError::cannotOpen(path ? path : "", ENOENT);
  *outBuffer = buffer;
  *outSize = size;
  return {};
}

void FileMgr::freeData(void* buffer) {
  if (buffer) freeMemory(buffer);
}

bool FileMgr::exists(const std::string& path) { return exists(path.c_str()); }

std::string FileMgr::extractFileName(const std::string& path) {
  return path.substr(fileNameStart(path.data(), path.size()));
}

char* FileMgr::extractFileName(const char* path) {
  size_t length = std::strlen(path);
  return duplicateString(path + fileNameStart(path, length));
}

char* FileMgr::duplicateString(const char* text) {
  size_t length = std::strlen(text);
  char* copy = static_cast<char*>(allocateMemory(length + 1, __FILE__, __LINE__, "string"));
  std::memcpy(copy, text, length + 1);
  return copy;
}

uint32_t* FileMgr::toWideString(const char* text) {
  size_t length = std::strlen(text);
  // One slot per byte plus the terminator is enough, since each converted character uses at least
  // one byte. A three-byte character, for example, fills one of the four slots reserved.
  uint32_t* wide = static_cast<uint32_t*>(
      allocateMemory((length + 1) * sizeof(uint32_t), __FILE__, __LINE__, "wide string"));
  std::mbstate_t state{};
  size_t count = 0;
  const char* cursor = text;
  const char* end = text + length;
  while (cursor < end) {
    wchar_t wc = 0;
    // The conversion follows the current C locale. The result -1 marks an invalid sequence and -2
    // an incomplete one; both are huge as size_t, so they must be caught before used is added to
    // the cursor.
    size_t used = std::mbrtowc(&wc, cursor, static_cast<size_t>(end - cursor), &state);
    if (used == 0 || used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) break;
    wide[count++] = static_cast<uint32_t>(wc);
    cursor += used;
  }
  // Also reached after an early break, so the caller gets the characters converted so far,
  // properly terminated.
  wide[count] = 0;
  return wide;
}

File* FileMgr::createFile(const std::string& name) { return new File(name); }

// ---- content packs ------------------------------------------------------------

void FileMgr::setContentPackHandler(std::unique_ptr<ContentPackHandler> handler) {
  // Move assignment destroys the handler installed before, so pointers obtained from
  // getContentPackHandler must not be kept across this call.
  m_packHandler = std::move(handler);
}

bool FileMgr::unzipAsynchronously(const std::string& zipPath, const std::string& destination) {
  if (!m_packHandler) {
    Platform::logLine("FILES", "no pack handler: %s not unpacked", zipPath.c_str());
    return false;
  }
  return m_packHandler->unzipAsynchronously(zipPath, destination);
}

void FileMgr::unzipOnMainThread(const std::string& zipPath, const std::string& destination) {
  if (!m_packHandler) {
    Platform::logLine("FILES", "no pack handler: %s not unpacked", zipPath.c_str());
    return;
  }
  m_packHandler->unzipOnMainThread(zipPath, destination);
}

bool FileMgr::isContentPackOutdated(const std::string& zipFileName) {
  return m_packHandler && m_packHandler->isContentPackOutdated(zipFileName);
}

int FileMgr::unzipFileAtPathToDestination(const std::string& zipPath, const std::string& destination) {
  // The 0 given without a handler is the same answer as for an archive that failed to unpack, so
  // callers cannot tell the two apart.
  return m_packHandler ? m_packHandler->unzipFileAtPathToDestination(zipPath, destination) : 0;
}

int FileMgr::verifyZIPFileConsistency(const std::string& zipFileName) {
  return m_packHandler ? m_packHandler->verifyZIPFileConsistency(zipFileName) : 0;
}

uint32_t FileMgr::downloadFileAsynchronously(const std::string& relativePath) {
  if (!m_packHandler) {
    Platform::logLine("FILES", "no pack handler: %s not downloaded", relativePath.c_str());
    // The caller gets a fresh id even though nothing starts. The id is therefore no sign of
    // success; getDownLoadCompletion reports -1 in this case.
    return nextDownloadId();
  }
  return m_packHandler->downloadFileAsynchronously(relativePath);
}

int FileMgr::getDownLoadCompletion(const std::string& relativePath) {
  return m_packHandler ? m_packHandler->getDownLoadCompletion(relativePath) : -1;
}

bool FileMgr::canDownload(const std::string& relativePath) {
  return m_packHandler && m_packHandler->canDownload(relativePath);
}

}  // namespace Vesk
