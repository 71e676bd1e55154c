#pragma once
// A python3 web server on 127.0.0.1 serving one folder, for the download tests.
// HTTPS uses a self-signed certificate made for the run; clients trust it through
// getCertificate(), so verification stays on.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace TestSupport {

class LoopbackServer final {
 public:
  /// Starts serving root; https selects TLS with a fresh certificate for 127.0.0.1.
  LoopbackServer(const std::filesystem::path& root, bool https);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool isRunning() const { return m_port > 0; }
  /// "https://127.0.0.1:<port>/" (or http).
  std::string baseUrl() const;
  /// PEM file of the server's certificate ("" for plain HTTP).
  std::string getCertificate() const { return m_cert; }

 private:
  std::filesystem::path m_work;
  std::string m_cert;
  bool m_https = false;
  pid_t m_pid = -1;
  int m_port = 0;
};

}  // namespace TestSupport
