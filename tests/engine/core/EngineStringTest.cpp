/*
 * Checks the 16-bit and the 8-bit string classes: conversion between them, buffer handling,
 * comparison, searching, formatting and their binary records. Much of it turns on the difference
 * between a string without a buffer and one that has a buffer but no text. Both have length 0 and
 * are equal under ==, yet compare() tells them apart, and the two classes differ in which
 * assignments release the buffer. The record tests write strings to a memory archive, read them
 * back, and then feed in counts that the data cannot satisfy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/MemoryArchive.h"
#include "engine/core/NarrowString.h"
#include "engine/core/WideString.h"
#include "support/AssertCatcher.h"

using namespace ORV;

namespace {

// Uses the stored length instead of stopping at a terminator, so a wrong length or an embedded 0
// unit shows up in the comparison.
std::u16string units(const WideString& s) { return std::u16string(s.cStr(), s.length()); }

}  // namespace

// ---- WideString -------------------------------------------------------------

TEST(WideStringTest, bytesWidenAsUnsignedOnEveryPath) {
  // Where char is signed, the byte 0xe9 is negative, and widening it directly would give 0xffe9
  // instead of 0x00e9. Each conversion path has to go through unsigned.
  const char* latin = "caf\xe9";
  const std::u16string expected = u"caf\u00e9";
  EXPECT_EQ(units(WideString::fromCString(latin)), expected);
  EXPECT_EQ(units(WideString::fromNarrowString(NarrowString(latin))), expected);
  WideString assigned;
  assigned = latin;
  EXPECT_EQ(units(assigned), expected);
  WideString appended = WideString::fromCString("caf");
  appended.appendCString("\xe9");
  EXPECT_EQ(units(appended), expected);
  // narrowing keeps the low byte of each unit
  WideString wide(u"A\u01e9\u20ac");
  // The units 0x0041, 0x01e9 and 0x20ac keep their low bytes 0x41, 0xe9 and 0xac; nothing is
  // replaced by a question mark.
  EXPECT_STREQ(wide.toNewCString().get(), "A\xe9\xac");
  EXPECT_STREQ(NarrowString::fromWideText(wide.cStr()).cStr(), "A\xe9\xac");
  EXPECT_STREQ(WideToCString(nullptr, true).lowBytes(), "");
}

TEST(WideStringTest, buffersAreExactAndEmptyAssignmentsDifferByForm) {
  WideString s = WideString::fromCString("abc");
  // Capacity counts characters without the terminator and grows just as far as needed: 3, then 4,
  // then 6.
  EXPECT_EQ(s.capacity(), 3u);
  s.appendChar(u'd');
  EXPECT_EQ(s.capacity(), 4u);
  s.appendCString("ef");
  EXPECT_EQ(s.capacity(), 6u);
  EXPECT_EQ(units(s), u"abcdef");

  // the empty C text releases the buffer; the empty 16-bit text keeps it
  s = "";
  EXPECT_FALSE(s.hasBuffer());
  s = "xyz";
  s = u"";
  EXPECT_TRUE(s.hasBuffer());
  EXPECT_EQ(s.length(), 0u);
  // an empty source string releases the buffer
  s = "xyz";
  s = WideString();
  EXPECT_FALSE(s.hasBuffer());
  // Without a buffer cStr() still returns a readable, terminated text and not null.
  EXPECT_STREQ(reinterpret_cast<const char*>(WideString().cStr()), "");
  // copies of empty strings have no buffer
  EXPECT_FALSE(WideString(WideString(u"abc"), 0).hasBuffer());
  WideString emptied(u"abc");
  // Truncating to 0 leaves a string that is empty but keeps its buffer, which is why the copy
  // below is worth checking.
  emptied.truncate(0);
  EXPECT_FALSE(WideString(emptied).hasBuffer());
}

TEST(WideStringTest, equalityAndCompareTreatEmptyStringsDifferently) {
  WideString none;
  WideString emptied(u"x");
  emptied.truncate(0);
  EXPECT_TRUE(none == emptied);
  // compare() is not symmetric here. A left side without a buffer matches nothing, not even
  // itself, while an emptied left side matches a string without a buffer. Use == where all empty
  // strings should count as equal.
  EXPECT_FALSE(none.compare(emptied, false));
  EXPECT_FALSE(none.compare(none, true));
  EXPECT_TRUE(emptied.compare(none, false));
  EXPECT_FALSE(none == WideString(u"a"));

  EXPECT_TRUE(WideString(u"Hello").compare(WideString(u"hELLO"), true));
  EXPECT_FALSE(WideString(u"Hello").compare(WideString(u"hELLO"), false));
  EXPECT_FALSE(WideString(u"Hello").compare(WideString(u"Hello!"), true));
  // folding is 'A'..'Z' only
  EXPECT_FALSE(WideString(u"\u00c9").compare(WideString(u"\u00e9"), true));
}

TEST(WideStringTest, editingOperations) {
  WideString s(u"a\\b\\C.D");
  s.replaceChar('\\', '/');
  s.toLower();
  EXPECT_EQ(units(s), u"a/b/c.d");
  EXPECT_EQ(s.findLastChar(u'/'), 3u);
  EXPECT_EQ(s.findLastChar(u'z'), WideString::kNotFound);
  EXPECT_EQ(WideString().findLastChar(u'a'), WideString::kNotFound);

  const WideString six(u"abcdef");
  // The arguments are start and count. A range past the end gives an empty string instead of a
  // shortened one: 2 + 5 = 7 exceeds 6, while 1 + 5 = 6 just fits.
  EXPECT_EQ(six.substring(2, 5).length(), 0u);
  EXPECT_EQ(units(six.substring(1, 5)), u"bcdef");
  // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, which would pass a simple comparison of the sum
  // with the length.
  EXPECT_EQ(six.substring(0xFFFFFFFFu, 2).length(), 0u);

  WideString t(u"abcdef");
  t.truncate(10);
  EXPECT_EQ(t.length(), 6u);
  t.truncate(2);
  EXPECT_EQ(units(t), u"ab");
  // The source is the string being grown, so its text must still be readable when the buffer is
  // replaced.
  t.append(t);
  EXPECT_EQ(units(t), u"abab");
  EXPECT_EQ(units(WideString::concat(WideString(u"x"), WideString(u"yz"))), u"xyz");
}

TEST(WideStringTest, formatNarrowsWideArgumentsAndStopsWhenTooLong) {
  const WideString name(u"Z\u01e9");
  WideString s;
  // Wide arguments are narrowed to low bytes before padding, so U+01E9 ends up as U+00E9. The
  // width counts characters: two characters in %5ls get three leading spaces, and in %-3ls one
  // trailing space.
  s.format("%s-%ls-%04d-%.2f-%5ls|%-3ls|", "ab", name.cStr(), 42, 1.5, name.cStr(), name.cStr());
  EXPECT_EQ(units(s), u"ab-Z\u00e9-0042-1.50-   Z\u00e9|Z\u00e9 |");

  // 1022 characters is the longest result accepted; one more raises the assertion instead of being
  // cut off.
  const std::string fits(1022, 'x');
  s.format("%s", fits.c_str());
  EXPECT_EQ(s.length(), 1022u);
  TestSupport::AssertCatcher catcher;
  const std::string tooLong(1023, 'x');
  EXPECT_THROW(s.format("%s", tooLong.c_str()), TestSupport::AssertionFired);
}

TEST(WideStringTest, lowBytesAndUtf8Forms) {
  const WideString s(u"A\u00e9\u20ac");
  std::uint32_t length = 0;
  const auto utf8 = s.toUtf8(&length);
  // One, two and three bytes for the three characters make 6; the terminator is not counted.
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(std::string(utf8.get()), "\x41\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(s.utf8Length(), 6u);
  // surrogate units are dropped, not combined
  EXPECT_EQ(std::string(WideString(u"a\U0001F600b").toUtf8().get()), "ab");
  EXPECT_STREQ(WideString().toUtf8().get(), "");
  EXPECT_STREQ(WideToCString(s.cStr(), true).utf8(), "\x41\xC3\xA9\xE2\x82\xAC");
  // The second constructor argument decides whether the UTF-8 form is available; with false the
  // result is null, not an empty text.
  EXPECT_EQ(WideToCString(s.cStr(), false).utf8(), nullptr);

  char buffer[3];
  // The filler shows that the terminator is really written. The size passed includes it, so three
  // bytes hold two characters.
  std::memset(buffer, 'z', sizeof buffer);
  WideString(u"abcdef").copyLowBytesTo(buffer, 3);
  EXPECT_STREQ(buffer, "ab");
  WideString(u"a").copyLowBytesTo(buffer, 3);
  EXPECT_STREQ(buffer, "a");
}

// ---- NarrowString -----------------------------------------------------------

TEST(NarrowStringTest, emptyAssignmentsKeepTheBuffer) {
  NarrowString s("hello");
  // Unlike WideString, assigning an empty C text keeps the buffer here, and so does assigning a
  // string that has none.
  s = "";
  EXPECT_TRUE(s.hasBuffer());
  EXPECT_EQ(s.length(), 0u);
  s = "hi";
  s.assign(NarrowString());
  EXPECT_TRUE(s.hasBuffer());
  EXPECT_STREQ(s.cStr(), "");
  EXPECT_STREQ(NarrowString().cStr(), "");

  NarrowString grown("ab");
  grown.appendCString("cd");
  EXPECT_EQ(grown.capacity(), 4u);
  // Truncating keeps the capacity of 4, so the following append reuses the buffer.
  grown.truncate(1);
  grown.appendChar('x');
  EXPECT_EQ(grown.capacity(), 4u);
  EXPECT_STREQ(grown.cStr(), "ax");
}

TEST(NarrowStringTest, equalsAndCompare) {
  NarrowString none;
  NarrowString emptied("x");
  emptied.clear();
  EXPECT_TRUE(none.equals(emptied));
  EXPECT_FALSE(none != emptied);
  // As with WideString, compare() finds no match when the left side has no buffer, although
  // equals() does.
  EXPECT_FALSE(none.compare(emptied, false));
  EXPECT_TRUE(NarrowString("Tag").compare(NarrowString("tAG"), true));
  EXPECT_FALSE(NarrowString("Tag").compare(NarrowString("tAG"), false));
  EXPECT_FALSE(NarrowString("Tag").compare(NarrowString("Tags"), true));
  EXPECT_NE(NarrowString("a"), NarrowString("b"));
}

TEST(NarrowStringTest, findSearchesForwardAndFromTheEnd) {
  const NarrowString s("abcb");
  std::uint32_t index = 0;
  // The result points into the string's own text and index receives the same position. On failure
  // the pointer is null and index is set to kNotFound. A caller that does not need the position
  // may pass null for it.
  EXPECT_EQ(s.find("b", false, &index), s.cStr() + 1);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(s.find("b", true, &index), s.cStr() + 3);
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(s.find("abcbc", false, &index), nullptr);
  EXPECT_EQ(index, NarrowString::kNotFound);
  EXPECT_EQ(s.find(nullptr, false, &index), nullptr);
  EXPECT_EQ(NarrowString().find("a", true, &index), nullptr);
  EXPECT_EQ(s.find("zz", true, nullptr), nullptr);

  // the forward search stops at an embedded 0 byte; the backward one does not
  const NarrowString embedded("ab\0cb", 5);
  EXPECT_EQ(embedded.find("c", false, &index), nullptr);
  EXPECT_NE(embedded.find("c", true, &index), nullptr);
  EXPECT_EQ(index, 3u);
}

TEST(NarrowStringTest, substringFormatAndNumbers) {
  EXPECT_STREQ(NarrowString("abcdef").substring(1, 5).cStr(), "bcdef");
  EXPECT_FALSE(NarrowString("abcdef").substring(2, 5).hasBuffer());
  NarrowString s;
  const WideString who(u"W\u00e9");
  s.format("%s=%ls:%u", "k", who.cStr(), 7u);
  EXPECT_STREQ(s.cStr(), "k=W\xe9:7");
  EXPECT_EQ(s.length(), 6u);
  // %c with 0 writes a 0 byte in the middle, and the length is measured up to it, leaving just
  // "a".
  s.format("a%cb", 0);
  EXPECT_EQ(s.length(), 1u);
  EXPECT_FLOAT_EQ(NarrowString("2.5").toFloat(), 2.5f);
  EXPECT_FLOAT_EQ(NarrowString().toFloat(), 0.0f);
}

// ---- records ------------------------------------------------------------------

TEST(EngineStringRecordTest, stringsRoundTripBigEndian) {
  MemoryArchive out;
  NarrowString ab("ab");
  WideString wide(u"\u00e9Z");
  WideString nothing;
  ab.serialize(out);
  wide.serialize(out);
  nothing.serialize(out);
  // Each record is a four-byte count, high byte first, followed by the characters without a
  // terminator. The wide count is in 16-bit units, so 2 is followed by four bytes. An empty string
  // is a count of 0 alone.
  const unsigned char expected[] = {0, 0, 0, 2, 0x61, 0x62, 0, 0, 0, 2, 0x00, 0xe9, 0x00, 0x5a, 0, 0, 0, 0};
  ASSERT_EQ(out.getSize(), static_cast<std::int32_t>(sizeof expected));
  EXPECT_EQ(std::memcmp(out.getData(), expected, sizeof expected), 0);

  MemoryArchive in(expected, sizeof expected, "strings");
  NarrowString readAb;
  WideString readWide(u"old");
  // The old texts show that reading replaces what was there, even when the record is empty.
  WideString readNothing(u"old");
  readAb.serialize(in);
  readWide.serialize(in);
  readNothing.serialize(in);
  EXPECT_FALSE(in.hasFailed());
  EXPECT_STREQ(readAb.cStr(), "ab");
  EXPECT_EQ(units(readWide), u"\u00e9Z");
  EXPECT_EQ(readNothing.length(), 0u);
}

TEST(EngineStringRecordTest, countsBeyondTheDataFailTheArchive) {
  // The count claims 0x7fffffff characters with one byte left. It must be checked against the
  // remaining data before memory is reserved for it.
  const unsigned char hugeNarrow[] = {0x7f, 0xff, 0xff, 0xff, 0x61};
  MemoryArchive in(hugeNarrow, sizeof hugeNarrow, "bad.ckd");
  NarrowString s("keep");
  s.serialize(in);
  EXPECT_TRUE(in.hasFailed());
  EXPECT_EQ(s.length(), 0u);

  // Two units need four bytes but three follow, so comparing the count itself with the bytes left
  // would not catch this. The old text is dropped and no partial one is kept.
  const unsigned char oddWide[] = {0, 0, 0, 2, 0, 0x61, 0};
  MemoryArchive wideIn(oddWide, sizeof oddWide, "bad.ckd");
  WideString w(u"keep");
  w.serialize(wideIn);
  EXPECT_TRUE(wideIn.hasFailed());
  EXPECT_EQ(w.length(), 0u);
}
