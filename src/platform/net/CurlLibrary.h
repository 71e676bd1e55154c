#pragma once
// libcurl, loaded when the first transfer needs it rather than when the game starts.
//
// Linking libcurl made the dynamic loader map it and its dependencies (TLS, SSH,
// LDAP, Kerberos, IDN...) before main, tens of milliseconds of every start-up,
// though most runs never download anything. Here the library is opened with
// dlopen on first use, once for the process, and the few entry points the
// transfers call are looked up by name. The types and constants still come from
// libcurl's header: the ABI of libcurl.so.4 is stable.
//
// Supports: the system's libcurl.so.4 (OpenSSL build), else libcurl-gnutls.so.4.
// Does not support: unloading (the library stays mapped until the process ends).

#include <curl/curl.h>

#include <initializer_list>
#include <string>

namespace Platform::Net {

/// The entry points of one opened libcurl.
class CurlLibrary final {
 public:
  /// Opens the first of the given sonames that loads and has every entry point
  /// (several may be tried: a system may have another build of the same ABI).
  /// On failure ok() is false and error() says which file and why.
  explicit CurlLibrary(std::initializer_list<const char*> sonames);
  ~CurlLibrary();
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  /// The process's libcurl, opened on the first call (thread-safe) and initialised
  /// for all transfers; null when it could not be opened, which is logged once.
  static const CurlLibrary* shared();

  bool ok() const { return m_handle != nullptr; }
  const std::string& error() const { return m_error; }
  /// The soname that was opened ("" when none).
  const std::string& soname() const { return m_soname; }

  CURLcode (*globalInit)(long flags) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;

 private:
  bool bind(void* handle, std::string& missing);

  void* m_handle = nullptr;
  std::string m_soname;
  std::string m_error;
};

}  // namespace Platform::Net
