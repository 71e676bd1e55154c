// Opening libcurl at run time (see CurlLibrary.h).
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/Log.h"

namespace Platform::Net {

namespace {

// The signature comes from the member passed as function: dlsym yields an untyped address, so a
// member declared with the wrong type would still bind and go wrong only when called. missing is
// written only while empty, which keeps the first absent name across a run of look-ups.
template <typename Function>
bool lookUp(void* handle, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr && missing.empty()) missing = name;
  return function != nullptr;
}

}  // namespace

CurlLibrary::CurlLibrary(std::initializer_list<const char*> sonames) {
  for (const char* soname : sonames) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      // dlerror hands over the message once and clears it, so it is read before any other dl call.
      const char* why = dlerror();
      if (!m_error.empty()) m_error += "; ";
      m_error += why != nullptr ? why : std::string(soname) + ": cannot be opened";
      continue;
    }
    std::string missing;
    // bind writes straight into the members, even for a library that is then rejected. Each
    // look-up overwrites its pointer, with null if need be, so no entry point of one candidate
    // survives into the next.
    if (!bind(handle, missing)) {
      dlclose(handle);
      if (!m_error.empty()) m_error += "; ";
      m_error += std::string(soname) + ": no " + missing;
      continue;
    }
    m_handle = handle;
    m_soname = soname;
    m_error.clear();
    return;
  }
  // Reached with no error only when the list of sonames was empty, since each failed candidate
  // adds its text.
  if (m_error.empty()) m_error = "no library named";
}

CurlLibrary::~CurlLibrary() {
  if (m_handle != nullptr) dlclose(m_handle);
}

bool CurlLibrary::bind(void* handle, std::string& missing) {
  // every look-up runs, so that the first missing name is the one reported
  bool found = lookUp(handle, "curl_global_init", globalInit, missing);
  // The call stands left of && on purpose: with found first, one failure would skip the remaining
  // look-ups.
  found = lookUp(handle, "curl_easy_init", easyInit, missing) && found;
  found = lookUp(handle, "curl_easy_setopt", easySetopt, missing) && found;
  found = lookUp(handle, "curl_easy_perform", easyPerform, missing) && found;
  found = lookUp(handle, "curl_easy_getinfo", easyGetinfo, missing) && found;
  found = lookUp(handle, "curl_easy_cleanup", easyCleanup, missing) && found;
  found = lookUp(handle, "curl_easy_strerror", easyStrerror, missing) && found;
  return found;
}

const CurlLibrary* CurlLibrary::shared() {
  // Never deleted: transfers on worker threads may still run while the process exits.
  static CurlLibrary* s_library = nullptr;
  static std::once_flag s_once;
  // Threads that arrive during the first call wait here until it ends. A failure returns normally,
  // so it counts as done too: later calls give null without another attempt.
  std::call_once(s_once, [] {
    auto* library = new CurlLibrary({"libcurl.so.4", "libcurl-gnutls.so.4"});
    if (!library->ok()) {
      logLine("NET", "libcurl not found (%s): nothing can be downloaded", library->error().c_str());
      delete library;
      return;
    }
    if (library->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      logLine("NET", "%s could not be initialised: nothing can be downloaded", library->soname().c_str());
      delete library;
      return;
    }
    s_library = library;
  });
  return s_library;
}

}  // namespace Platform::Net
