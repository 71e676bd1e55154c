#pragma once
// Font: the framework's font interface. Text is a zero-terminated string of
// 32-bit characters. The base holds the alignment, multi-line and shadow logic
// built on the metric and single-line operations of a concrete font (ABFGFont).
//
// Alignment flags (bits of `flags`): 1 x is the right edge, 4 x is the
// horizontal centre (wins over 1), 2 y is the bottom edge, 8 y is the vertical
// centre (wins over 2); 0 puts the top-left corner at (x, y).
//
// Fonts are counted resources of the font repository, which the game builds and
// publishes with setFontRepository.

#include <cstdint>
#include <string>

#include "framework/resources/Resource.h"

namespace Vesk {

class Graphic;
class ResourceRepository;

/// Alignment flags of drawText, drawTextLines and drawTextWithShadow.
struct TextAlign {
  static constexpr int kRight = 1;
  static constexpr int kBottom = 2;
  static constexpr int kHCenter = 4;
  static constexpr int kVCenter = 8;
};

class Font : public Resource {
 public:
  /// Characters a line of drawTextLines holds; longer lines are cut there.
  static constexpr int kMaxLineLength = 9999;

  Font() = default;
  ~Font() override = default;

  /// Height of one line in pixels (with the font's scale).
  virtual int32_t getLineHeight() const = 0;
  /// Width of the text in pixels; every character counts, newlines included.
  virtual int32_t getTextWidth(const char32_t* text) const = 0;
  /// Height of the text's lines ('\n' separates lines here, '|' does not).
  virtual int32_t getTextHeight(const char32_t* text) const = 0;
  /// One line with its first pen position at (x, y), at the current transform.
  virtual void drawRawText(Graphic* graphic, const char32_t* text, float x, float y, float z) = 0;
  /// One line placed by the alignment flags and scaled by size.
  virtual void drawText(Graphic* graphic, const char32_t* text, int flags, float x, float y, float z,
                        float size);
  /// The 8-bit text form: not offered by the framework's fonts (stops the program).
  virtual void drawText(Graphic* graphic, const char* text, int flags, float x, float y, float z, float size);
  /// Lines separated by '\n' or '|', each aligned horizontally by the flags; the
  /// block is aligned vertically. Lines longer than kMaxLineLength are cut.
  virtual void drawTextLines(Graphic* graphic, const char32_t* text, int flags, float x, float y, float z,
                             float size);
  /// The same for a wide-string object.
  virtual void drawTextLines(Graphic* graphic, const std::u32string& text, int flags, float x, float y,
                             float z, float size);
  /// The text lines drawn twice: first offset by (shadowDx, shadowDy) in the shadow
  /// colour, then in the current colour at (x, y) plus the font's offsets.
  virtual void drawTextWithShadow(Graphic* graphic, const char32_t* text, int flags, float x, float y,
                                  float z, float size, float shadowDx, float shadowDy, float shadowRed,
                                  float shadowGreen, float shadowBlue, float shadowAlpha);
  /// Prebuilt text: not offered by the framework's fonts (stops the program).
  virtual void* createOptimizedText(const char32_t* text);

  float getScaleX() const { return m_scaleX; }
  float getScaleY() const { return m_scaleY; }
  void setScaleX(float scale) { m_scaleX = scale; }
  void setScaleY(float scale) { m_scaleY = scale; }
  int32_t getCharacterSpacing() const { return m_characterSpacing; }
  void setCharacterSpacing(int32_t spacing) { m_characterSpacing = spacing; }
  int32_t getLineSpacing() const { return m_lineSpacing; }
  void setLineSpacing(int32_t spacing) { m_lineSpacing = spacing; }
  int32_t getXOffset() const { return m_xOffset; }
  void setXOffset(int32_t offset) { m_xOffset = offset; }
  int32_t getYOffset() const { return m_yOffset; }
  void setYOffset(int32_t offset) { m_yOffset = offset; }

 protected:
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  int32_t m_characterSpacing = 0;
  int32_t m_lineSpacing = 0;
  int32_t m_yOffset = 0;
  int32_t m_xOffset = 0;
};

/// The font repository the game published, or null.
ResourceRepository* getFontRepository();
/// Publishes (or, with null, withdraws) the font repository; its constructor and destructor call this.
void setFontRepository(ResourceRepository* repository);

}  // namespace Vesk
