#pragma once
// Diagnostics: one line per call on standard output, flushed at once so that a
// crash or a killed headless run still shows everything that came before it.
// Lines start with their subsystem tag: logLine("AUDIO", "no device, running silent").

#include <cstdarg>

namespace Platform {

/// Writes "<tag>: <formatted text>\n" to standard output (printf-style format).
void logLine(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Same as logLine with a va_list.
void logLineV(const char* tag, const char* format, va_list args);

/// A sink that receives every line as well (tests capture the log through it).
/// Passing nullptr removes it. Not thread-safe: set it while one thread runs.
using LogSink = void (*)(const char* line, void* user);
void setLogSink(LogSink sink, void* user);
/// The installed sink (null when none) and, through user when given, its user pointer.
LogSink getLogSink(void** user = nullptr);

}  // namespace Platform
