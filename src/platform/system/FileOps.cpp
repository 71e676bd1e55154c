#include "platform/system/FileOps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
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
/// Temporary files a write makes at most when sweeps of other writers keep removing them.
constexpr int kTemporaryAttempts = 8;
/// Where a file system has no locks, a leftover is one no write has touched for this long: a
/// write touches its file with every block until its rename.
constexpr std::time_t kUnlockedLeftoverAgeSec = 10 * 60;

/// Whether name (a file name, no folder) is one of documentName's temporary files.
bool isTemporaryFileOf(const std::string& name, const std::string& documentName) {
  const std::string mark = documentName + kTemporaryMark;
  if (name.size() != mark.size() + kTemporaryLetters || name.compare(0, mark.size(), mark) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(mark.size()), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

bool isSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Whether path names the file open as fd (not a link to it, nor a file made since under its name).
bool namesOpenFile(const std::string& path, int fd) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && isSameFile(opened, named);
}

/// Takes the lock of the open file fd, waiting for it. False when the file system has no locks.
bool lockFile(int fd, int operation) {
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

/// Removes leftover if no write holds it: the sweep takes the file's lock without waiting (a
/// live write holds it until its rename), and removes the name only while it still names the
/// file locked (a write may have renamed it over its document, and another made the name again).
void removeIfLeftover(const std::string& leftover) {
  // no link is followed and no device waited on: a sweep opens nothing but plain files
  const int fd = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  bool isLeftover = false;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
    if (lockFile(fd, LOCK_EX | LOCK_NB)) {
      isLeftover = true;
    } else if (errno != EWOULDBLOCK) {
      // a file system without locks: only a file older than any write takes is a leftover
      isLeftover = opened.st_mtime + kUnlockedLeftoverAgeSec < std::time(nullptr);
    }
  }
  if (isLeftover && namesOpenFile(leftover, fd)) ::unlink(leftover.c_str());
  ::close(fd);
}

/// Removes the temporary files a write of path killed half way left beside it (a crash, a
/// file-size limit): only path's own, only regular files, and only those no live write holds.
void removeLeftoverTemporaryFiles(const std::string& path) {
  const fs::path document(path);
  const std::string documentName = document.filename().string();
  if (documentName.empty()) return;
  const fs::path folder = document.has_parent_path() ? document.parent_path() : fs::path(".");
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return;
  std::vector<std::string> leftovers;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    std::error_code typeError;
    // symlink_status: a link is not the file it names, and is left alone
    if (fs::is_regular_file(it->symlink_status(typeError)) &&
        isTemporaryFileOf(it->path().filename().string(), documentName))
      leftovers.push_back(it->path().string());
  }
  for (const std::string& leftover : leftovers) removeIfLeftover(leftover);
}

/// The temporary file of a write of path, open as fd and locked through lockFd (a second
/// descriptor of the same open file, so the lock outlives the close of fd that tells a write
/// error). False (errno set) when none could be made.
bool makeTemporaryFile(const std::string& path, std::string& tempPath, int& fd, int& lockFd) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    tempPath = path + kTemporaryMark + "XXXXXX";
    errno = 0;
    fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // a file system without locks gives a write nothing to hold: the age of its leftovers tells them
    lockFile(fd, LOCK_EX);
    // another writer's sweep may have taken the new file before it was locked: then make another
    if (namesOpenFile(tempPath, fd)) {
      lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (lockFd >= 0) return true;
      const int number = errno;
      ::unlink(tempPath.c_str());
      ::close(fd);
      errno = number;
      return false;
    }
    ::close(fd);
  }
  errno = EAGAIN;
  return false;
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
  std::string tempPath;
  int fd = -1;
  int lockFd = -1;
  if (!makeTemporaryFile(path, tempPath, fd, lockFd))
    return fail("no temporary file", errno != 0 ? errno : EIO);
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
  // still locked (lockFd): no sweep of another writer takes the file before it is in place
  const bool committed = failedStep == nullptr &&
                         (commit ? commit(tempPath, path) : std::rename(tempPath.c_str(), path.c_str()) == 0);
  if (failedStep == nullptr && !committed) {
    failedStep = "renaming the temporary file over it failed";
    failedErrno = errno;
  }
  if (failedStep != nullptr) std::remove(tempPath.c_str());
  ::close(lockFd);
  if (failedStep != nullptr) return fail(failedStep, failedErrno);
  return true;
}

NameHolder holderOf(const std::string& path) {
  NameHolder holder;
  struct stat named {};
  if (path.empty()) return holder;
  if (::lstat(path.c_str(), &named) != 0) {
    // what cannot be looked at (a folder that cannot be searched) may hold it: never take it for
    // free; a name that cannot be (too long, or inside a file) holds nothing
    if (errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG) holder.kind = NameHolder::Kind::Other;
    return holder;
  }
  if (!S_ISREG(named.st_mode)) {
    holder.kind = NameHolder::Kind::Other;
    return holder;
  }
  holder.kind = NameHolder::Kind::File;
  holder.device = static_cast<std::uint64_t>(named.st_dev);
  holder.inode = static_cast<std::uint64_t>(named.st_ino);
  holder.modifiedNs = static_cast<std::int64_t>(named.st_mtim.tv_sec) * 1000000000 + named.st_mtim.tv_nsec;
  return holder;
}

SetAside setAside(const std::string& path, const std::string& keptPath, std::string* why) {
  const auto fail = [why](const char* step, int number) {
    if (why != nullptr)
      *why = std::string(step) + ": " + (number != 0 ? std::strerror(number) : "no reason given");
    return SetAside::Failed;
  };
  if (path.empty() || keptPath.empty()) return fail("refused", EINVAL);
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) {
    if (errno == ENOENT) return SetAside::Gone;
    return fail("cannot look at it", errno);
  }
  if (S_ISDIR(named.st_mode)) return fail("refused", EISDIR);
  // a second name: no bytes move, so no room is needed, and path keeps the file until a write
  // renames its new file over it
  if (::link(path.c_str(), keptPath.c_str()) == 0) return SetAside::Kept;
  int number = errno;
  if (number == EEXIST) return SetAside::NameTaken;
  if (number == ENOENT && ::lstat(path.c_str(), &named) != 0 && errno == ENOENT) return SetAside::Gone;
  // EPERM: no hard links on this file system (or none for this caller); EMLINK: too many already;
  // EOPNOTSUPP is ENOTSUP here
  if (number != EPERM && number != EMLINK && number != EOPNOTSUPP && number != ENOSYS)
    return fail("linking failed", number);
  // then the file itself takes the kept name, which it never takes from anything holding it
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, keptPath.c_str(), RENAME_NOREPLACE) == 0)
    return SetAside::Kept;
  number = errno;
  if (number == EEXIST) return SetAside::NameTaken;
  if (number != EINVAL && number != ENOSYS && number != EOPNOTSUPP) return fail("renaming failed", number);
  // nor a rename that refuses a taken name (an old file system): the name is checked just before
  if (holderOf(keptPath).kind != NameHolder::Kind::None) return SetAside::NameTaken;
  if (std::rename(path.c_str(), keptPath.c_str()) == 0) return SetAside::Kept;
  return fail("renaming failed", errno);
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
