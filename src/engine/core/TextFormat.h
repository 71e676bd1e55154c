#pragma once
// Formatting shared by the engine strings: printf conversions over 8-bit text,
// where %ls takes a 0-terminated 16-bit text and inserts its low bytes.

#include <cstdarg>
#include <cstdint>

namespace ORV {

/// Formats into buffer (bufferSize bytes, always terminated) and returns the
/// length the full result needs, which may exceed the buffer.
std::uint32_t formatEngineText(char* buffer, std::uint32_t bufferSize, const char* fmt, va_list args);

}  // namespace ORV
