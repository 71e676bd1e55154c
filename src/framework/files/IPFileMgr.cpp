#include "framework/files/IPFileMgr.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "framework/MemoryMgr.h"
#include "platform/Log.h"
#include "platform/system/Paths.h"

namespace fs = std::filesystem;

namespace Vesk {
namespace {

// A single path component that stays in its folder: not empty, not "." or "..".
bool isPlainComponent(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

std::string IPFileMgr::resolvePath(const char* path) {
  std::string text(path ? path : "");
  size_t slash = text.find_last_of("/\\");
  std::string fileName = slash == std::string::npos ? text : text.substr(slash + 1);
  size_t dot = fileName.rfind('.');
  std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  std::string extension =
      (dot == std::string::npos || dot + 1 >= fileName.size()) ? std::string() : fileName.substr(dot + 1);

  size_t at = base.find('@');
  if (at != std::string::npos) {
    std::string distribution = base.substr(0, at);
    std::string inside = base.substr(at + 1) + "." + extension;
    // The distribution comes from data: it must name a folder inside documents.
    if (distribution == "." || distribution == ".." || !isPlainComponent(inside)) {
      Platform::logLine("FILES", "refused path outside the documents folder: %s", text.c_str());
      return std::string();
    }
    if (distribution.empty()) return Platform::Paths::documentsDir() + "/" + inside;
    return Platform::Paths::documentsDir() + "/" + distribution + "/" + inside;
  }

  // The data folder is asked for base of type extension (no extension: the bare base);
  // the documents fallback always joins them with a '.'.
  std::string dataName = extension.empty() ? base : base + "." + extension;
  std::string inData = isPlainComponent(dataName) ? Platform::Paths::findDataFile(dataName) : std::string();
  if (!inData.empty()) return inData;
  std::string name = base + "." + extension;
  if (!isPlainComponent(name)) {
    Platform::logLine("FILES", "refused path outside the data folders: %s", text.c_str());
    return std::string();
  }
  return Platform::Paths::documentsDir() + "/" + name;
}

uint8_t* IPFileMgr::load(const char* path, uint64_t* outSize) {
  uint8_t* buffer = nullptr;
  uint64_t size = 0;
  const Platform::DataError error = loadFile(path, &buffer, &size);
  if (error) {
    if (!error.isMissing()) Platform::logLine("FILES", "cannot read %s", error.file.c_str());
    return nullptr;
  }
  if (outSize) *outSize = size;
  return buffer;
}

Platform::DataError IPFileMgr::loadFile(const char* path, uint8_t** outBuffer, uint64_t* outSize) {
  std::string resolved = resolvePath(path);
  // a refused name (outside the documents folder) is no file of ours
  if (resolved.empty()) return Platform::DataError::cannotOpen(path ? path : "", ENOENT);
  std::FILE* file = std::fopen(resolved.c_str(), "rb");
  if (!file) return Platform::DataError::cannotOpen(resolved, errno);
  // the size and the kind of the file opened, in one call: a folder opens for reading, and
  // nothing but a regular file has a size to read up to
  struct stat info {};
  if (::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    const int kindErrno = S_ISDIR(info.st_mode) ? EISDIR : EIO;
    std::fclose(file);
    return Platform::DataError::cannotOpen(resolved, kindErrno);
  }
  int readErrno = EIO;
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  // 16 spare bytes: readers rely on the 0 byte after the data.
  uint8_t* buffer = static_cast<uint8_t*>(allocateMemory(size + 16, __FILE__, __LINE__, "file"));
  if (buffer && std::fread(buffer, 1, size, file) == size) {
    std::memset(buffer + size, 0, 16);
  } else {
    if (std::ferror(file)) readErrno = errno;
    if (buffer) freeMemory(buffer);
    buffer = nullptr;
  }
  std::fclose(file);
  if (!buffer) return Platform::DataError::cannotOpen(resolved, readErrno);
  *outBuffer = buffer;
  *outSize = size;
  return {};
}

bool IPFileMgr::exists(const char* path) {
  std::string resolved = resolvePath(path);
  if (resolved.empty()) return false;
  std::error_code ec;
  if (!fs::is_regular_file(resolved, ec)) return false;
  std::FILE* file = std::fopen(resolved.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

bool IPFileMgr::clearDocuments() {
  std::string documents = Platform::Paths::documentsDir();
  std::error_code ec;
  std::vector<fs::path> items;
  for (const auto& entry : fs::directory_iterator(documents, ec)) items.push_back(entry.path());
  for (const auto& item : items) {
    Platform::logLine("FILES", "%s", item.filename().c_str());
    std::error_code removeError;
    fs::remove_all(item, removeError);
    if (removeError) Platform::logLine("FILES", "errrr %s", removeError.message().c_str());
  }
  return true;
}

}  // namespace Vesk
