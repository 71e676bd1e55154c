/*
 * Turns a text, a font and a box into a scale and, depending on the fit mode, a new box or wrapped
 * lines, which paint then uses as they stand. Both setText and load run the layout; load does so
 * after loading the font, whose metrics the layout needs.
 */
#include "framework/ui/TextView.h"

#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"

namespace Vesk {

TextView::TextView(Font* font, const char32_t* text, int32_t alignment, int32_t fitMode, int32_t fontSize,
                   const AARectangle& box)
    : m_box(box), m_font(font), m_alignment(alignment), m_fitMode(fitMode), m_fontSize(fontSize) {
  Resource::useIfManaged(m_font);
  setText(text);
}

TextView::~TextView() { Resource::unuseIfManaged(m_font); }

void TextView::setText(const char32_t* text) {
  if (text) {
    m_text.emplace(text);
  } else {
    m_text.reset();
  }
  layout();
}

void TextView::setLayout(int32_t fitMode, int32_t fontSize, const Vector2& size) {
  m_box = AARectangle(-size.x / 2.0f, -size.y / 2.0f, size.x / 2.0f, size.y / 2.0f);
  m_fitMode = fitMode;
  m_fontSize = fontSize;
}

void TextView::load() {
  Resource::loadIfManaged(m_font);
  layout();
}

void TextView::release() { Resource::releaseIfManaged(m_font); }

void TextView::layout() {
  // Without a text or a font the earlier box, scale and lines stay as they were.
  if (!m_text || !m_font) return;
  const char32_t* text = m_text->c_str();
  const int32_t lineHeight = m_font->getLineHeight();
  // A font without metrics yet (not loaded) draws at its own size.
  m_scale = (m_fontSize < 1 || lineHeight <= 0)
                ? 1.0f
                : static_cast<float>(m_fontSize) / static_cast<float>(lineHeight);
  switch (m_fitMode) {
    case kFitAutoSize: {
      const float w = static_cast<float>(m_font->getTextWidth(text)) * m_scale;
      const float h = static_cast<float>(m_font->getTextHeight(text)) * m_scale;
      m_box = AARectangle(-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f);
      break;
    }
    case kFitShrink: {
      const float w = static_cast<float>(m_font->getTextWidth(text)) * m_scale;
      const float boxWidth = m_box.getWidth();
      // A text 400 wide after scaling, in a box of 300, takes a scale of 0.75 down to 0.5625. The
      // scale is worked out afresh above, so repeated layouts do not shrink it further.
      if (w > boxWidth && w > 0.0f) m_scale = m_scale * boxWidth / w;
      break;
    }
    case kFitWrap:
      // The box is divided by the scale to compare with unscaled text: 300 wide at scale 0.75
      // leaves room for 400.
      wrapWideText(text, m_box.getWidth() / m_scale, m_box.getHeight() / m_scale, m_lines, *m_font);
      break;
    default:
      break;
  }
}

void TextView::paint(Graphic* graphic) {
  if (!m_text || !m_font) return;
  graphic->pushState();
  // The colour's alpha does not take part.
  graphic->multiplyColor(m_color.r, m_color.g, m_color.b);
  // If wrapping gave no block, the unwrapped text is drawn instead.
  const char32_t* text = m_fitMode == kFitWrap && m_lines.blockCount > 0 ? m_lines.block(0) : m_text->c_str();
  m_font->drawTextLines(graphic, text, m_alignment, m_offsetX, m_offsetY, 0.0f, m_scale);
  graphic->popState();
}

}  // namespace Vesk
