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

namespace {

/// What a temporary file's name adds to its document's: the mark, then mkstemp's letters.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryLetters = 6;

/// Whether name (a file name, no folder) is one of documentName's temporary files.
bool isTemporaryFileOf(const std::string& name, const std::string& documentName) {
  const std::string mark = documentName + kTemporaryMark;
  if (name.size() != mark.size() + kTemporaryLetters || name.compare(0, mark.size(), mark) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(mark.size()), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

/// Removes the temporary files a write of path killed half way left beside it (a crash, a
/// file-size limit): only path's own, and only regular files.
void removeLeftoverTemporaryFiles(const std::string& path) {
  const fs::path document(path);
  const std::string documentName = document.filename().string();
  if (documentName.empty()) return;
  const fs::path folder = document.has_parent_path() ? document.parent_path() : fs::path(".");
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return;
  std::vector<fs::path> leftovers;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    std::error_code typeError;
    // symlink_status: a link is not the file it names, and is left alone
    if (fs::is_regular_file(it->symlink_status(typeError)) &&
        isTemporaryFileOf(it->path().filename().string(), documentName))
      leftovers.push_back(it->path());
  }
  for (const fs::path& leftover : leftovers) ::unlink(leftover.c_str());
}

}  // namespace

bool writeAtomically(const std::string& path, const std::uint8_t* data, std::size_t size, std::string* why,
                     const CommitFile& commit) {
  const auto fail = [why](const char* step, int number) {
    if (why != nullptr)
      *why = std::string(step) + ": " + (number != 0 ? std::strerror(number) : "no reason given");
    return false;
  };
  if (path.empty() || (size > 0 && data == nullptr)) return fail("refused", EINVAL);
  // before the new one is made: the room they take may be what this write needs
  removeLeftoverTemporaryFiles(path);
  std::string tempPath = path + kTemporaryMark + "XXXXXX";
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
