/*
 * Moves single bytes, little-endian integers and big-endian 16-bit text units between a byte
 * buffer and the caller's position, so a record is read back by the same sequence of calls that
 * wrote it. Values are built with shifts, which makes the stored bytes independent of the
 * machine's byte order.
 */
#include "framework/files/persistence/ByteHelpers.h"

#include "framework/Assert.h"

namespace Vesk {

void writeByte(uint8_t* buffer, int32_t* pos, uint32_t value) {
  buffer[*pos] = static_cast<uint8_t>(value);
  *pos += 1;
}

uint8_t readByte(const uint8_t* buffer, int32_t* pos) {
  uint8_t value = buffer[*pos];
  *pos += 1;
  return value;
}

void writeUInt16LE(uint8_t* buffer, int32_t* pos, uint32_t value) {
  buffer[*pos] = static_cast<uint8_t>(value);
  buffer[*pos + 1] = static_cast<uint8_t>(value >> 8);
  *pos += 2;
}

uint16_t readUInt16LE(const uint8_t* buffer, int32_t* pos) {
  auto value = static_cast<uint16_t>(buffer[*pos] | (buffer[*pos + 1] << 8));
  *pos += 2;
  return value;
}

void writeInt32LE(uint8_t* buffer, int32_t* pos, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) buffer[*pos + i] = static_cast<uint8_t>(bits >> (8 * i));
  *pos += 4;
}

int32_t readInt32LE(const uint8_t* buffer, int32_t* pos) {
  uint32_t bits = 0;
  // The cast comes before the shift because a byte of 0x80 or more, promoted to int, would
  // overflow when shifted by 24.
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(buffer[*pos + i]) << (8 * i);
  *pos += 4;
  return static_cast<int32_t>(bits);
}

void readUTF16BE(const uint8_t* buffer, int32_t* pos, uint32_t* destination, int32_t count) {
  VESK_ASSERT(count >= 1);
  for (int32_t i = 0; i < count; ++i) {
    destination[i] = static_cast<uint32_t>((buffer[*pos] << 8) | buffer[*pos + 1]);
    *pos += 2;
  }
  // Overwrites the last unit read, so text whose terminator is missing still ends; a count of 0
  // would write before the array.
  destination[count - 1] = 0;
}

void writeUTF16BE(uint8_t* buffer, int32_t* pos, const uint32_t* source, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    buffer[*pos] = static_cast<uint8_t>(source[i] >> 8);
    buffer[*pos + 1] = static_cast<uint8_t>(source[i]);
    *pos += 2;
  }
}

}  // namespace Vesk
