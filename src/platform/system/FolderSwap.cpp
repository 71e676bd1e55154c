// renameat2 back end of Platform::replaceFolder (see FolderSwap.h).
#include "platform/system/FolderSwap.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Platform {

namespace fs = std::filesystem;

namespace {

// Returns 0, or -1 with errno set by syscall(); replaceFolder reads that errno to choose between
// its fallback and an error.
int exchangePaths(const std::string& a, const std::string& b) {
  return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

}  // namespace

bool replaceFolder(const std::string& newDir, const std::string& target, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(newDir, ec)) {
    error = "no folder " + newDir;
    return false;
  }
  // The exchange needs both names to exist, so a missing target gets a plain rename.
  // symlink_status looks at a link itself, so a dangling link still counts as present.
  if (!fs::exists(fs::symlink_status(target, ec))) {
    if (std::rename(newDir.c_str(), target.c_str()) != 0) {
      error = "cannot move " + newDir + " to " + target + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  if (exchangePaths(newDir, target) == 0) {
    // newDir now names the old folder.
    fs::remove_all(newDir, ec);
    return true;
  }
  // EINVAL or ENOSYS can mean that the file system or kernel lacks the exchange, so two renames
  // follow.
  if (errno != EINVAL && errno != ENOSYS) {
    error = "cannot exchange " + newDir + " and " + target + ": " + std::strerror(errno);
    return false;
  }
  const std::string aside = target + ".old";
  // The rename below cannot replace a folder that still has entries.
  fs::remove_all(aside, ec);
  if (std::rename(target.c_str(), aside.c_str()) != 0) {
    error = "cannot move " + target + " aside: " + std::strerror(errno);
    return false;
  }
  if (std::rename(newDir.c_str(), target.c_str()) != 0) {
    error = "cannot move " + newDir + " to " + target + ": " + std::strerror(errno);
    // The message is built first because this rename can change errno.
    std::rename(aside.c_str(), target.c_str());
    return false;
  }
  fs::remove_all(aside, ec);
  return true;
}

}  // namespace Platform
