#pragma once
// Little-endian byte helpers for save records, and big-endian UTF-16 text.
// Each reads or writes at buffer[*pos] and advances *pos by the bytes touched.
// They do no bounds checking: the caller sizes the buffer (and checks sizes read
// from a file against the bytes it holds before calling them).

#include <cstdint>

namespace Vesk {

/// buffer[pos] := low 8 bits of value; pos + 1.
void writeByte(uint8_t* buffer, int32_t* pos, uint32_t value);
/// buffer[pos] (unsigned); pos + 1.
uint8_t readByte(const uint8_t* buffer, int32_t* pos);
/// Low 16 bits, least significant byte first; pos + 2.
void writeUInt16LE(uint8_t* buffer, int32_t* pos, uint32_t value);
/// Unsigned 16-bit value, least significant byte first; pos + 2.
uint16_t readUInt16LE(const uint8_t* buffer, int32_t* pos);
/// 32-bit value, least significant byte first; pos + 4.
void writeInt32LE(uint8_t* buffer, int32_t* pos, int32_t value);
/// Signed 32-bit value, least significant byte first; pos + 4.
int32_t readInt32LE(const uint8_t* buffer, int32_t* pos);
/// Reads count 16-bit units (most significant byte first) into count characters, then
/// sets character count - 1 to 0 (count includes the terminator, at least 1); pos + 2 x count.
void readUTF16BE(const uint8_t* buffer, int32_t* pos, uint32_t* destination, int32_t count);
/// Writes the low 16 bits of count characters, most significant byte first; pos + 2 x count.
void writeUTF16BE(uint8_t* buffer, int32_t* pos, const uint32_t* source, int32_t count);

}  // namespace Vesk
