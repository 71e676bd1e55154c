#pragma once
// Collects the log lines written while it exists (they still reach standard
// output). The sink installed before it comes back when it goes.
//
//   TestSupport::LogCapture log;
//   loadSomething();
//   EXPECT_TRUE(log.contains("missing.png"));

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace TestSupport {

class LogCapture final {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return m_lines; }
  /// Every line, each ended by a newline.
  std::string all() const;
  /// True when some line holds text.
  bool contains(const std::string& text) const;
  /// The number of lines holding text.
  int count(const std::string& text) const;
  void clear() { m_lines.clear(); }

  // read like the list of lines
  std::size_t size() const { return m_lines.size(); }
  bool empty() const { return m_lines.empty(); }
  const std::string& operator[](std::size_t i) const { return m_lines[i]; }
  const std::string& back() const { return m_lines.back(); }
  std::vector<std::string>::const_iterator begin() const { return m_lines.begin(); }
  std::vector<std::string>::const_iterator end() const { return m_lines.end(); }

 private:
  static void sink(const char* line, void* user);

  std::vector<std::string> m_lines;
  Platform::LogSink m_previous;
  void* m_previousUser = nullptr;
};

}  // namespace TestSupport
