/*
 * Checks how text is wrapped into lines by width and into blocks by height, using fonts of fixed
 * measures so that the breaks can be worked out by hand. The caller sizes the result first;
 * wrapWideText then fills it and sets truncated when the text does not fit.
 */
#include <gtest/gtest.h>

#include "framework/text/TextUtils.h"

using namespace Vesk;

namespace {

/// Every code point is 10 units wide (line breaks too); lines are 30 high.
class FixedFont final : public TextMeasurer {
 public:
  float getTextWidth(const char32_t* text) const override {
    float width = 0;
    for (; *text; ++text) width += 10;
    return width;
  }
  float getLineHeight() const override { return 30; }
};

// Wraps into a result sized by forText, which must be large enough for the whole text, hence the
// check on truncated.
std::vector<std::u32string> wrap(const char32_t* text, float width, float height) {
  WrappedText result = WrappedText::forText(text);
  wrapWideText(text, width, height, result, FixedFont());
  std::vector<std::u32string> blocks;
  for (int32_t i = 0; i < result.blockCount; ++i) blocks.emplace_back(result.block(static_cast<size_t>(i)));
  EXPECT_FALSE(result.truncated);
  return blocks;
}

}  // namespace

TEST(WordWrapTest, breaksLinesAndBlocks) {
  struct Case {
    const char* name;
    const char32_t* text;
    float width;
    float height;
    std::vector<std::u32string> blocks;
  };
  // A line moves to the next block once the lines before it are taller than the height. At height
  // 100, three lines make 90, so "dd" still joins them; four make 120, so "ee" moves on.
  const Case cases[] = {
      {"section sign starts a block", U"a\u00A7b", 100, 100, {U"a", U"b"}},
      {"fits as it is", U"ab cd", 100, 100, {U"ab cd"}},
      {"two words split at the space", U"abc def", 50, 100, {U"abc\ndef"}},
      {"long word broken before the code point that overflows", U"abcdefg", 30, 100, {U"abc\ndef\ng"}},
      {"space that overflows a long word becomes the break", U"abc d", 30, 100, {U"abc\nd"}},
      {"leading line break copies everything",
       U"\nabcdefgh ijk\u00A7lm",
       20,
       10,
       {U"\nabcdefgh ijk\u00A7lm"}},
      {"explicit breaks count toward the height", U"a\nb\nc d", 30, 50, {U"a\nb", U"c d"}},
      {"lines beyond the height move to the next block",
       U"aa bb cc dd ee",
       20,
       100,
       {U"aa\nbb\ncc\ndd", U"ee"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrap(c.text, c.width, c.height), c.blocks);
  }
}

TEST(WordWrapTest, smallBuffersAreNeverOverrun) {
  const char32_t* text = U"abcdefghij klmnop\u00A7qr";
  // Room for 5 code points and the terminator in each block.
  WrappedText result(1, 6);
  wrapWideText(text, 1000, 1000, result, FixedFont());
  EXPECT_TRUE(result.truncated);
  for (const auto& block : result.blocks) ASSERT_EQ(block.size(), 6u);
  // Wrapping fills four of the five places here, while the copy made for a leading line break,
  // below, fills all three of its own.
  EXPECT_EQ(std::u32string(result.block(0)), U"abcd");

  WrappedText leading(1, 4);
  wrapWideText(U"\nabcdef", 10, 10, leading, FixedFont());
  EXPECT_TRUE(leading.truncated);
  EXPECT_EQ(std::u32string(leading.block(0)), U"\nab");
}

TEST(WordWrapTest, negativeHeightNeverMovesAnEmptyLine) {
  // Even zero lines are taller than -1, so a block could close before it holds anything; the
  // result must still be one word in each block.
  std::vector<std::u32string> blocks = wrap(U"ab cd", 25, -1);
  EXPECT_EQ(blocks, (std::vector<std::u32string>{U"ab", U"cd"}));
}

TEST(WordWrapTest, acceptsAnyFontWithTheTwoMeasures) {
  // Not derived from TextMeasurer and measuring in int: wrapWideText needs just the two methods by
  // name. At one unit per code point, "xx yy" is 5 wide and breaks at a width of 3.
  struct PlainFont {
    int getTextWidth(const char32_t* text) const {
      return static_cast<int>(std::char_traits<char32_t>::length(text));
    }
    int getLineHeight() const { return 1; }
  };
  WrappedText result = WrappedText::forText(U"xx yy");
  wrapWideText(U"xx yy", 3.0f, 10.0f, result, PlainFont());
  EXPECT_EQ(std::u32string(result.block(0)), U"xx\nyy");
}
