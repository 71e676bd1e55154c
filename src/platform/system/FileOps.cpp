#include "platform/system/FileOps.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/DataError.h"

namespace Platform::FileOps {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

bool isFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

bool makeFolder(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  return isFolder(path);
}

std::vector<std::string> listFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return names;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool writeAtomically(const std::string& path, const std::uint8_t* data, std::size_t size, std::string* why,
                     const CommitFile& commit) {
  const auto fail = [why](const char* step, int number) {
    if (why != nullptr)
      *why = std::string(step) + ": " + (number != 0 ? std::strerror(number) : "no reason given");
    return false;
  };
  if (path.empty() || (size > 0 && data == nullptr)) return fail("refused", EINVAL);
  std::string tempPath = path + ".tmp-XXXXXX";
  errno = 0;
  const int fd = mkstemp(tempPath.data());
  if (fd < 0) return fail("no temporary file", errno != 0 ? errno : EIO);
  std::size_t written = 0;
  const char* failedStep = nullptr;
  int failedErrno = 0;
  while (written < size) {
    errno = 0;
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      failedStep = "writing failed";
      // a write of no bytes is a full disk that did not say so
      failedErrno = n < 0 && errno != 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  errno = 0;
  if (::fsync(fd) != 0 && failedStep == nullptr) {
    failedStep = "flushing failed";
    failedErrno = errno != 0 ? errno : EIO;
  }
  errno = 0;
  if (::close(fd) != 0 && failedStep == nullptr) {
    failedStep = "closing failed";
    failedErrno = errno != 0 ? errno : EIO;
  }
  errno = 0;
  const bool committed = failedStep == nullptr &&
                         (commit ? commit(tempPath, path) : std::rename(tempPath.c_str(), path.c_str()) == 0);
  if (failedStep == nullptr && !committed) {
    failedStep = "renaming the temporary file over it failed";
    failedErrno = errno;
  }
  if (failedStep != nullptr) {
    std::remove(tempPath.c_str());
    return fail(failedStep, failedErrno);
  }
  return true;
}

bool moveFile(const std::string& from, const std::string& to) {
  if (!isFile(from) || to.empty()) return false;
  std::error_code error;
  if (fs::exists(fs::symlink_status(to, error))) return false;
  // a hard link refuses an existing destination in one step; the source then goes
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return true;
    ::unlink(to.c_str());
    return false;
  }
  if (errno != EXDEV && errno != EPERM && errno != ENOTSUP) return false;
  // another file system (or one without links): copy, then remove the source
  std::vector<std::uint8_t> bytes;
  if (DataError::readFile(from, std::uint64_t{1} << 30, bytes)) return false;
  if (!writeAtomically(to, bytes.data(), bytes.size())) return false;
  if (::unlink(from.c_str()) == 0) return true;
  ::unlink(to.c_str());
  return false;
}

bool removeFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  return errno == ENOENT;
}

}  // namespace Platform::FileOps
