/*
 * Checks the conversions between UTF-8, UTF-32 and narrow text, and the code point searches. For
 * the fixed buffers the capacity includes the terminator, while the returned count does not.
 */
#include <gtest/gtest.h>

#include "framework/text/TextUtils.h"

using namespace Vesk;

TEST(TextUtilsTest, encodesCodePointsAsStandardUtf8) {
  struct Case {
    char32_t codePoint;
    std::string bytes;
  };
  const Case cases[] = {
      {U'A', "A"},
      {0xE9, "\xC3\xA9"},
      {0x20AC, "\xE2\x82\xAC"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.codePoint));
    // Starting from "x" shows that the encoder appends. For 0x110000, past the last code point,
    // the "x" must stay alone.
    std::string out = "x";
    encodeUtf8Char(c.codePoint, out);
    EXPECT_EQ(out, "x" + c.bytes);
  }
  EXPECT_EQ(encodeUtf8(U"a\u00A7\u20AC"), "a\xC2\xA7\xE2\x82\xAC");
}

TEST(TextUtilsTest, decodingRoundTripsAndAlwaysAdvances) {
  std::u32string out;
  EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", out), 4);
  EXPECT_EQ(out, U"a\u00E9\u20AC\U0001F600");

  // A stray continuation byte is kept as itself; a sequence cut by the end stops.
  out.clear();
  EXPECT_EQ(decodeUtf8("\x80z\xE2\x82", out), 2);
  EXPECT_EQ(out, std::u32string({0x80, U'z'}));

  char32_t small[3];
  EXPECT_EQ(decodeUtf8("abcdef", small, 3), 2);
  EXPECT_EQ(small[2], 0u);
  EXPECT_EQ(decodeUtf8("abc", small, 0), 0);
}

TEST(TextUtilsTest, searchesStopAtTheTerminator) {
  const char32_t text[] = U"a b c";
  EXPECT_EQ(indexOfCodePoint(text, U' '), 1);
  // The result counts from the start of the text, not from the offset: the search starts at 2 and
  // finds the space at 3.
  EXPECT_EQ(indexOfCodePointFrom(text, U' ', 2), 3);
  EXPECT_EQ(indexOfCodePoint(text, U'z'), -1);
  EXPECT_EQ(indexOfCodePoint(text, 0), -1);
}

TEST(TextUtilsTest, narrowCopyKeepsLowBytesWithinCapacity) {
  char out[4] = {'#', '#', '#', '#'};
  // U+0141 keeps its low byte 0x41, which is 'A'. Three characters and the terminator fill the
  // four places, so "de" is dropped.
  EXPECT_EQ(narrowCopy(out, U"ab\u0141de", 4), 3);
  EXPECT_EQ(std::string(out), std::string("ab\x41"));
  EXPECT_EQ(narrowCopy(out, U"xyz", 1), 0);
  EXPECT_EQ(out[0], 0);
}

TEST(TextUtilsTest, localeConversionsRoundTripAscii) {
  EXPECT_EQ(toWideText("plain text"), U"plain text");
  EXPECT_EQ(toNarrowText(U"plain text"), "plain text");
}
