/*
 * Checks a web address and starts the opener program on it without waiting for it to finish. The
 * opener's name is shared state behind a mutex, so it may be replaced while another thread opens
 * an address.
 */
#include "platform/system/Browser.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/Log.h"

extern char** environ;

namespace Platform {
namespace {

std::mutex s_mutex;
std::string s_opener = "xdg-open";

bool startsWithNoCase(const std::string& text, const char* prefix) {
  size_t length = std::strlen(prefix);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    // The prefix must be in lower case, as only text is folded. The cast keeps bytes above 0x7f
    // from reaching tolower as negative values.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isOpenableUrl(const std::string& address) {
  size_t schemeLength = 0;
  if (startsWithNoCase(address, "https://")) {
    schemeLength = 8;
  } else if (startsWithNoCase(address, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  if (address.size() == schemeLength) return false;
  for (unsigned char c : address) {
    // Bytes above 0x7f pass, so addresses with unescaped UTF-8 are accepted.
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool openUrl(const std::string& address) {
  if (!isOpenableUrl(address)) {
    logLine("SHELL", "refused to open \"%s\": only http and https addresses are opened", address.c_str());
    return false;
  }
  std::string opener;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    // Copied so that the lock is not held while the process starts.
    opener = s_opener;
  }
  std::string url = address;
  char* argv[] = {opener.data(), url.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    logLine("SHELL", "cannot start %s: %s", opener.c_str(), std::strerror(error));
    return false;
  }
  // Reap the opener when it exits so it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  logLine("SHELL", "opening %s", address.c_str());
  // True means only that the opener started; its exit status is not looked at.
  return true;
}

void setUrlOpener(const std::string& program) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_opener = program.empty() ? std::string("xdg-open") : program;
}

}  // namespace Platform
