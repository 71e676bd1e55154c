/*
 * Installs a static function as the platform's log sink with the capture itself as the user
 * pointer, so each line written is copied into the list that the searches read.
 */
#include "support/LogCapture.h"

namespace TestSupport {

LogCapture::LogCapture() : m_previous(Platform::getLogSink(&m_previousUser)) {
  Platform::setLogSink(&LogCapture::sink, this);
}

LogCapture::~LogCapture() { Platform::setLogSink(m_previous, m_previousUser); }

void LogCapture::sink(const char* line, void* user) {
  static_cast<LogCapture*>(user)->m_lines.emplace_back(line);
}

std::string LogCapture::all() const {
  std::string text;
  for (const std::string& line : m_lines) text += line + "\n";
  return text;
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

int LogCapture::count(const std::string& text) const {
  int n = 0;
  // A line counts once, however often it holds the text.
  for (const std::string& line : m_lines) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace TestSupport
