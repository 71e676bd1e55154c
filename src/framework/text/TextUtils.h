#pragma once
// Framework text helpers: UTF-8 to and from 32-bit code points, searches, narrow
// copies, and the word wrap that breaks display text into lines and blocks that
// fit a box (the section sign U+00A7 starts a new block).
//
// Display text is 32-bit code points, one per unit, 0-terminated.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vesk {

// ---- UTF-8 --------------------------------------------------------------------

/// Decodes 0-terminated UTF-8 into code points (appended to out, which is not
/// cleared). Returns the number decoded. A truncated sequence at the end stops
/// decoding; a byte that cannot lead a sequence decodes as itself, so decoding
/// always advances.
int32_t decodeUtf8(const char* utf8, std::u32string& out);
/// Decodes into a buffer of capacity code points, always 0-terminated (capacity
/// 0 writes nothing); returns the number stored before the terminator.
int32_t decodeUtf8(const char* utf8, char32_t* out, int32_t capacity);
/// Appends 1 to 4 bytes of standard UTF-8; above U+10FFFF nothing.
void encodeUtf8Char(char32_t codePoint, std::string& out);
/// Every code point of a 0-terminated text through encodeUtf8Char.
std::string encodeUtf8(const char32_t* text);

// ---- searches and conversions -----------------------------------------------

/// Index of the first unit equal to value, or -1 (the terminator stops the search).
int32_t indexOfCodePoint(const char32_t* text, char32_t value);
/// The same, starting at start (which must not be past the terminator).
int32_t indexOfCodePointFrom(const char32_t* text, char32_t value, int32_t start);
/// Copies each unit's low byte, at most capacity - 1 of them, then a 0 byte.
/// Returns the number copied (capacity 0 writes nothing).
int32_t narrowCopy(char* out, const char32_t* text, int32_t capacity);
/// Multibyte text of the current C locale to code points.
std::u32string toWideText(const char* text);
/// Code points to multibyte text of the current C locale; unconvertible ones become '?'.
std::string toNarrowText(const char32_t* text);

// ---- word wrap ----------------------------------------------------------------

/// What wrapWideText needs of a font, in its pixel units.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual float getTextWidth(const char32_t* text) const = 0;
  virtual float getLineHeight() const = 0;
};

/// The blocks of a wrapped text. Every block is a buffer of the same fixed
/// capacity (in code points, terminator included) that the wrap never writes
/// past: what does not fit is dropped and `truncated` is set. Blocks are added as
/// the wrap needs them (at most one per code point of the text, plus one).
struct WrappedText {
  /// initialBlocks buffers of blockCapacity code points each (both at least 1).
  WrappedText(size_t initialBlocks, size_t blockCapacity);
  /// Buffers large enough for any wrap of the text.
  static WrappedText forText(const char32_t* text);

  /// Block i as a 0-terminated text.
  const char32_t* block(size_t i) const { return blocks[i].data(); }

  int32_t blockCount = 0;
  std::vector<std::vector<char32_t>> blocks;
  bool truncated = false;
};

/// Fills result with the text, turning spaces into line breaks (code point 10),
/// or inserting them inside words that are too long alone, so that every line is
/// at most widthLimit wide; a block takes the lines whose breaks times the line
/// height stay within heightLimit, and the next line starts a new block. A text
/// that begins with a line break is copied whole into block 0.
void wrapWideText(const char32_t* text, float widthLimit, float heightLimit, WrappedText& result,
                  const TextMeasurer& font);

/// The same with any font that has getTextWidth(const char32_t*) and getLineHeight().
template <typename Font>
void wrapWideText(const char32_t* text, float widthLimit, float heightLimit, WrappedText& result,
                  const Font& font) {
  struct Adapter final : TextMeasurer {
    explicit Adapter(const Font& f) : font(f) {}
    float getTextWidth(const char32_t* t) const override { return static_cast<float>(font.getTextWidth(t)); }
    float getLineHeight() const override { return static_cast<float>(font.getLineHeight()); }
    const Font& font;
  };
  wrapWideText(text, widthLimit, heightLimit, result, static_cast<const TextMeasurer&>(Adapter(font)));
}

}  // namespace Vesk
