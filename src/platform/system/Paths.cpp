/*
 * Works out the data, documents and caches folders from overrides, environment variables and
 * fallbacks, and finds data files by name. The folder getters share one mutex and a set of static
 * strings, in which an empty answer means it must be computed. A setter stores its override and
 * clears the answers derived from it, so the next getter call computes them anew.
 */
#include "platform/system/Paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/Log.h"

#ifndef TAVRIN_SOURCE_DATA_DIR
#define TAVRIN_SOURCE_DATA_DIR ""
#endif

namespace fs = std::filesystem;

namespace Platform {
namespace {

// Guards the strings below. The compute functions read the overrides without locking, so their
// caller must hold it; it is not recursive, so they must not call a Paths method that locks.
std::mutex s_mutex;
std::string s_dataOverride;
std::string s_userOverride;
std::string s_dataRoot;
std::string s_documents;
std::string s_caches;

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return (value && *value) ? std::string(value) : fallback;
}

// Stops at one character so that the root folder survives: "/a//" becomes "/a", "///" becomes "/".
std::string stripSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string homeDir() {
  const char* home = std::getenv("HOME");
  return (home && *home) ? std::string(home) : std::string("/tmp");
}

// The link names the running binary, so the result does not depend on the working directory; an
// empty path means it could not be read.
fs::path executableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

bool isDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// An override or TAVRIN_DATA_DIR is taken without checking that it exists; only the folders near
// the executable are probed. For /opt/bin/tavrin these are /opt/bin/data, then
// /opt/share/tavrin/data.
std::string computeDataRoot() {
  if (!s_dataOverride.empty()) return s_dataOverride;
  std::string fromEnv = envOr("TAVRIN_DATA_DIR", "");
  if (!fromEnv.empty()) return stripSlash(fromEnv);
  fs::path exeDir = executableDir();
  if (!exeDir.empty()) {
    if (isDir(exeDir / "data")) return (exeDir / "data").string();
    fs::path shared = exeDir.parent_path() / "share" / "tavrin" / "data";
    if (isDir(shared)) return shared.string();
  }
  return stripSlash(TAVRIN_SOURCE_DATA_DIR);
}

// Returns the path even when creation fails; the getter then keeps it, so creation is not tried
// again until the answer is cleared.
std::string ensureDir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) logLine("FILES", "cannot create folder %s: %s", dir.c_str(), ec.message().c_str());
  return dir;
}

std::string computeDocuments() {
  std::string user = !s_userOverride.empty() ? s_userOverride : envOr("TAVRIN_USER_DIR", "");
  if (!user.empty()) return stripSlash(user) + "/Documents";
  std::string data = envOr("XDG_DATA_HOME", homeDir() + "/.local/share");
  return stripSlash(data) + "/tavrin/Documents";
}

std::string computeCaches() {
  std::string user = !s_userOverride.empty() ? s_userOverride : envOr("TAVRIN_USER_DIR", "");
  if (!user.empty()) return stripSlash(user) + "/Caches";
  std::string cache = envOr("XDG_CACHE_HOME", homeDir() + "/.cache");
  return stripSlash(cache) + "/tavrin";
}

}  // namespace

std::string Paths::dataRoot() {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_dataRoot.empty()) s_dataRoot = computeDataRoot();
  return s_dataRoot;
}

std::string Paths::documentsDir() {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_documents.empty()) s_documents = ensureDir(computeDocuments());
  return s_documents;
}

std::string Paths::cachesDir() {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_caches.empty()) s_caches = ensureDir(computeCaches());
  return s_caches;
}

std::string Paths::findDataFile(const std::string& fileName) {
  // With no separator and no dot names, the joined path stays directly inside the root.
  if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos) {
    return std::string();
  }
  // dataRoot() takes s_mutex itself, so the lock must not be held here.
  std::string root = dataRoot();
  if (root.empty()) return std::string();
  // asked for every file a level loads: one stat, no path object split into its parts
  std::string candidate = root.back() == '/' ? root + fileName : root + '/' + fileName;
  struct stat info {};
  // stat follows links, so a link to a regular file is accepted.
  return ::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? candidate : std::string();
}

void Paths::setDataRoot(const std::string& dir) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_dataOverride = dir.empty() ? std::string() : stripSlash(dir);
  s_dataRoot.clear();
}

void Paths::setUserDir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_userOverride = dir.empty() ? std::string() : stripSlash(dir);
  // Both folders derive from the user folder, so both answers go.
  s_documents.clear();
  s_caches.clear();
}

void Paths::reset() {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_dataOverride.clear();
  s_userOverride.clear();
  s_dataRoot.clear();
  s_documents.clear();
  s_caches.clear();
}

// Gives the stored form: "/d/" passed to setDataRoot reads back as "/d".
std::string Paths::dataRootOverride() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_dataOverride;
}

std::string Paths::userDirOverride() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_userOverride;
}

}  // namespace Platform
