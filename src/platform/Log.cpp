/*
 * Builds each line before taking the lock, then writes, flushes and passes it to the sink under
 * that lock, so lines from several threads do not mix.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace Platform {
namespace {
std::mutex s_mutex;
LogSink s_sink = nullptr;
void* s_sinkUser = nullptr;
}  // namespace

void logLineV(const char* tag, const char* format, va_list args) {
  char body[2048];
  // Text beyond 2047 characters is cut off here.
  std::vsnprintf(body, sizeof(body), format, args);
  std::string line;
  if (tag && *tag) {
    line = tag;
    line += ": ";
  }
  line += body;
  std::lock_guard<std::mutex> lock(s_mutex);
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  // The sink runs with s_mutex held, so it must not log or change the sink itself.
  if (s_sink) s_sink(line.c_str(), s_sinkUser);
}

void logLine(const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  logLineV(tag, format, args);
  va_end(args);
}

void setLogSink(LogSink sink, void* user) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_sink = sink;
  s_sinkUser = user;
}

LogSink getLogSink(void** user) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (user) *user = s_sinkUser;
  return s_sink;
}

}  // namespace Platform
