/*
 * Takes over the platform's log sink for an object's lifetime and stores the lines it receives in
 * order.
 */
#pragma once
// Collects the log lines written while it exists.

#include <string>
#include <vector>

#include "platform/Log.h"

class LogCapture final {
 public:
  LogCapture() { Platform::setLogSink(&LogCapture::sink, this); }
  ~LogCapture() { Platform::setLogSink(nullptr, nullptr); }
  // The sink holds this object's address, and destroying a copy would clear it while the original
  // still captures.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return m_lines; }
  std::string all() const {
    std::string text;
    for (const std::string& line : m_lines) text += line + "\n";
    return text;
  }

 private:
  static void sink(const char* line, void* user) { static_cast<LogCapture*>(user)->m_lines.emplace_back(line); }

  std::vector<std::string> m_lines;
};
