/*
 * Checks that the byte helpers store integers low byte first and UTF-16 text high byte first, and
 * that each call moves the caller's position on by the bytes it covered.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/files/persistence/ByteHelpers.h"
#include "support/AssertCatcher.h"

namespace {

TEST(ByteHelpersTest, littleEndianValuesRoundTripAndAdvance) {
  uint8_t buffer[16] = {};
  int32_t pos = 0;
  // Only the low eight bits are stored, so 0x1AB is written and read back as 0xAB.
  Vesk::writeByte(buffer, &pos, 0x1AB);
  Vesk::writeUInt16LE(buffer, &pos, 0x1234);
  Vesk::writeInt32LE(buffer, &pos, -2);
  EXPECT_EQ(pos, 7);
  const uint8_t expected[] = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(buffer, expected, sizeof expected));
  pos = 0;
  EXPECT_EQ(Vesk::readByte(buffer, &pos), 0xAB);
  EXPECT_EQ(Vesk::readUInt16LE(buffer, &pos), 0x1234);
  EXPECT_EQ(Vesk::readInt32LE(buffer, &pos), -2);
  EXPECT_EQ(pos, 7);
}

TEST(ByteHelpersTest, utf16BigEndianTextEndsWithATerminator) {
  const uint8_t bytes[] = {0x00, 0x41, 0x00, 0x42, 0x00, 0x43};
  uint32_t text[3] = {9, 9, 9};
  int32_t pos = 0;
  // The count includes the terminator: three units are passed over, but the last slot gets 0
  // instead of 'C'.
  Vesk::readUTF16BE(bytes, &pos, text, 3);
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(text[0], U'A');
  EXPECT_EQ(text[1], U'B');
  EXPECT_EQ(text[2], 0u);

  const uint32_t source[] = {0x10E9, U'z'};
  uint8_t out[4] = {};
  pos = 0;
  Vesk::writeUTF16BE(out, &pos, source, 2);
  EXPECT_EQ(pos, 4);
  const uint8_t expected[] = {0x10, 0xE9, 0x00, 'z'};
  EXPECT_EQ(0, std::memcmp(out, expected, sizeof expected));

  TestSupport::AssertCatcher catcher;
  pos = 0;
  // With a count of 0 there is no slot for the terminator.
  EXPECT_THROW(Vesk::readUTF16BE(bytes, &pos, text, 0), TestSupport::AssertionFired);
}

}  // namespace
