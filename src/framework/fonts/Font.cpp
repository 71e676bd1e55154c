/*
 * Places text by alignment, draws several lines and adds shadows on top of the measuring and raw
 * drawing that a concrete font supplies. Shadowed text goes through drawTextLines twice; that
 * method copies each line into a shared buffer and hands it to drawText, which shifts the origin
 * and calls drawRawText. Changes to the graphic's transform or colour sit between pushState and
 * popState. The published repository is held as a bare pointer that nothing here deletes.
 */
#include "framework/fonts/Font.h"

#include "framework/Assert.h"
#include "framework/graphics/Graphic.h"
#include "platform/Log.h"

namespace Vesk {

namespace {

ResourceRepository* s_fontRepository = nullptr;

// One line buffer shared by every font: fonts draw on the main thread only.
char32_t s_lineBuffer[Font::kMaxLineLength + 1];

bool isLineEnd(char32_t c) { return c == U'\n' || c == U'|'; }

}  // namespace

ResourceRepository* getFontRepository() { return s_fontRepository; }

void setFontRepository(ResourceRepository* repository) { s_fontRepository = repository; }

void Font::drawText(Graphic* graphic, const char32_t* text, int flags, float x, float y, float z,
                    float size) {
  if (flags != 0) {
    // The measured width includes the font's scale, so dividing by m_scaleX takes it out before
    // size goes in; neither scale may be 0 here. A width of 60 at scale 2 and size 1.5 gives 45,
    // moving x by 22 when centred and by 45 when right-aligned.
    const int32_t w = static_cast<int32_t>(static_cast<float>(getTextWidth(text)) / m_scaleX * size);
    if (flags & TextAlign::kHCenter) {
      x -= static_cast<float>(w / 2);
    } else if (flags & TextAlign::kRight) {
      x -= static_cast<float>(w);
    }
    const int32_t h = static_cast<int32_t>(static_cast<float>(getTextHeight(text)) / m_scaleY * size);
    if (flags & TextAlign::kVCenter) {
      y -= static_cast<float>(h / 2);
    } else if (flags & TextAlign::kBottom) {
      y -= static_cast<float>(h);
    }
  }
  graphic->pushState();
  graphic->translate(x + static_cast<float>(m_xOffset), y + static_cast<float>(m_yOffset), z);
  graphic->scale(size, size, 1.0f);
  drawRawText(graphic, text, 0.0f, 0.0f, 0.0f);
  graphic->popState();
}

void Font::drawText(Graphic*, const char*, int, float, float, float, float) {
  VESK_ASSERT_TEXT(false, "false");
}

void Font::drawTextLines(Graphic* graphic, const char32_t* text, int flags, float x, float y, float z,
                         float size) {
  graphic->pushState();
  graphic->translate(x, y, z);
  graphic->scale(m_scaleX, m_scaleY, 1.0f);
  float lineY = 0.0f;
  if (flags != 0) {
    const int32_t h = static_cast<int32_t>(static_cast<float>(getTextHeight(text)) / m_scaleY * size);
    if (flags & TextAlign::kVCenter) {
      lineY = static_cast<float>(-(h / 2));
    } else if (flags & TextAlign::kBottom) {
      lineY = static_cast<float>(-h);
    }
    // The block has been shifted as a whole; left set, these bits would make drawText shift each
    // line again by its own height.
    flags &= ~(TextAlign::kBottom | TextAlign::kVCenter);
  }
  const float lineStep = static_cast<float>(m_lineSpacing + getLineHeight()) / m_scaleY * size;
  const char32_t* cursor = text;
  bool cutLogged = false;
  for (;;) {
    const char32_t* end = cursor;
    while (*end != 0 && !isLineEnd(*end)) ++end;
    size_t length = static_cast<size_t>(end - cursor);
    if (length > static_cast<size_t>(kMaxLineLength)) {
      // A longer line would run past the line buffer: draw its first part only.
      if (!cutLogged) {
        Platform::logLine("FONT", "text line of %zu characters cut to %d", length, kMaxLineLength);
        cutLogged = true;
      }
      length = kMaxLineLength;
    }
    // drawText needs a zero-terminated string, but a line in the source may end in a separator,
    // hence the copy. After a cut, cursor still moves on from the real end, so the rest of that
    // line is dropped.
    for (size_t k = 0; k < length; ++k) s_lineBuffer[k] = cursor[k];
    s_lineBuffer[length] = 0;
    drawText(graphic, s_lineBuffer, flags, 0.0f, lineY, 0.0f, size);
    // Tested before stepping, since end + 1 would lie past the terminator.
    if (*end == 0) break;
    lineY += lineStep;
    cursor = end + 1;
  }
  graphic->popState();
}

void Font::drawTextLines(Graphic* graphic, const std::u32string& text, int flags, float x, float y, float z,
                         float size) {
  drawTextLines(graphic, text.c_str(), flags, x, y, z, size);
}

void Font::drawTextWithShadow(Graphic* graphic, const char32_t* text, int flags, float x, float y, float z,
                              float size, float shadowDx, float shadowDy, float shadowRed, float shadowGreen,
                              float shadowBlue, float shadowAlpha) {
  graphic->pushState();
  graphic->translate(x + shadowDx, y + shadowDy, z);
  graphic->scale(size, size, 1.0f);
  graphic->setColor(shadowRed, shadowGreen, shadowBlue);
  graphic->setAlpha(shadowAlpha);
  // The transform already holds size, so 1 is passed; passing size again would apply it twice.
  drawTextLines(graphic, text, flags, 0.0f, 0.0f, 0.0f, 1.0f);
  graphic->popState();

  graphic->pushState();
  graphic->translate(x + static_cast<float>(m_xOffset), y + static_cast<float>(m_yOffset), z);
  graphic->scale(size, size, 1.0f);
  drawTextLines(graphic, text, flags, 0.0f, 0.0f, 0.0f, 1.0f);
  graphic->popState();
}

void* Font::createOptimizedText(const char32_t*) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

}  // namespace Vesk
