/*
 * Runs a Python web server as a child process for the life of the object. The constructor makes a
 * work folder, for https a self-signed certificate in it, then starts the script and waits for it
 * to write its port to a file there. When a step fails the constructor just returns early, so
 * callers check isRunning() before they use the server.
 */
#include "LoopbackServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#ifndef TAVRIN_LOOPBACK_SCRIPT
#error "TAVRIN_LOOPBACK_SCRIPT must name loopback_server.py"
#endif

namespace TestSupport {

LoopbackServer::LoopbackServer(const std::filesystem::path& root, bool https) : m_https(https) {
  char pattern[] = "/tmp/tavrin-loopback-XXXXXX";
  if (!mkdtemp(pattern)) return;
  m_work = pattern;
  const std::string portFile = (m_work / "port").string();
  std::string key;
  if (https) {
    m_cert = (m_work / "cert.pem").string();
    key = (m_work / "key.pem").string();
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
        key + "' -out '" + m_cert + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
  }
  m_pid = fork();
  if (m_pid == 0) {
    if (https) {
      execlp("python3", "python3", TAVRIN_LOOPBACK_SCRIPT, root.c_str(), portFile.c_str(), m_cert.c_str(),
             key.c_str(), static_cast<char*>(nullptr));
    } else {
      execlp("python3", "python3", TAVRIN_LOOPBACK_SCRIPT, root.c_str(), portFile.c_str(),
             static_cast<char*>(nullptr));
    }
    // Reached only if execlp failed; _exit ends the child without running the test program's exit
    // handlers.
    _exit(127);
  }
  // The server writes its port once it listens; python takes a moment to start.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(portFile);
    if (in >> m_port) return;
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      // waitpid has already reaped the child, so the destructor must not signal that number, which
      // may belong to another process by then.
      m_pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

LoopbackServer::~LoopbackServer() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  if (!m_work.empty()) {
    // With an error_code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(m_work, ec);
  }
}

std::string LoopbackServer::baseUrl() const {
  return std::string(m_https ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + "/";
}

}  // namespace TestSupport
