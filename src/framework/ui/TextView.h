#pragma once
// TextView: one display text laid out in a box and drawn with a bitmap font.
// Fit modes: 0 none, 1 wrap into lines, 2 shrink to the box width, 3 box sized to
// the text. The layout runs when the text is set and when the view is loaded;
// setLayout and setAutoSize only take effect at the next layout.
//
// The view holds one allocation count on its font while it lives. Its paint does
// not test the visible flag: the element that paints it decides.

#include <optional>
#include <string>

#include "framework/elements/GameElement.h"
#include "framework/graphics/AARectangle.h"
#include "framework/graphics/Color.h"
#include "framework/text/TextUtils.h"

namespace Vesk {

class Font;

class TextView : public GameElement {
 public:
  static constexpr int kFitNone = 0;
  static constexpr int kFitWrap = 1;
  static constexpr int kFitShrink = 2;
  static constexpr int kFitAutoSize = 3;

  /// text may be null (no text); alignment uses the font's flags (TextAlign); a
  /// fontSize below 1 draws at the font's own size. The font gets one count.
  TextView(Font* font, const char32_t* text, int32_t alignment, int32_t fitMode, int32_t fontSize,
           const AARectangle& box);
  ~TextView() override;

  /// Copies the text (null: no text) and lays it out.
  void setText(const char32_t* text);
  /// The box becomes w x h centred on the origin; the fit mode and size apply at the next layout.
  void setLayout(int32_t fitMode, int32_t fontSize, const Vector2& size);
  /// Fit mode 3 from the next layout.
  void setAutoSize() { m_fitMode = kFitAutoSize; }
  void setOffset(float x, float y) {
    m_offsetX = x;
    m_offsetY = y;
  }
  virtual void setColor(const ColorRGBA& color) { m_color = color; }
  void setAlignment(int32_t alignment) { m_alignment = alignment; }

  const std::u32string* getText() const { return m_text ? &*m_text : nullptr; }
  Font* getFont() const { return m_font; }
  int32_t getFitMode() const { return m_fitMode; }
  float getScale() const { return m_scale; }
  float getOffsetX() const { return m_offsetX; }
  const ColorRGBA& getColor() const { return m_color; }
  /// The wrapped text of fit mode 1.
  const WrappedText& getLines() const { return m_lines; }

  /// The font is loaded, then the text laid out again.
  void load() override;
  void release() override;
  int32_t execute(int64_t) override { return -1; }
  void paint(Graphic* graphic) override;
  AARectangle getBoundingAARect() const override { return m_box; }

 private:
  void layout();

  AARectangle m_box;
  std::optional<std::u32string> m_text;
  Font* m_font;
  int32_t m_alignment;
  int32_t m_fitMode;
  WrappedText m_lines{2, 2000};
  int32_t m_fontSize;
  float m_scale = 1.0f;
  float m_offsetX = 0.0f;
  float m_offsetY = 0.0f;
  ColorRGBA m_color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Vesk
