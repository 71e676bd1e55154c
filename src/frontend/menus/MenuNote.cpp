/*
 * Shows one line of text on a plate sized to fit it, for a limited time. show stores the text and
 * its end time, and paint checks that time itself, so the owner can call paint each frame without
 * a timer. The font is held from construction to destruction, with load and release in between.
 */
#include "frontend/menus/MenuNote.h"

#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "frontend/menus/MenuPanel.h"
#include "frontend/menus/MenuSupport.h"

namespace {
constexpr int kFont = 1;
constexpr float kTextSize = 0.8f;
// the plate's room around the text (canvas pixels)
constexpr float kMarginX = 36.0f;
constexpr float kMarginY = 22.0f;
}  // namespace

MenuNote::MenuNote(float x, float y) : m_x(x), m_y(y), m_font(Vesk::ABFGFont::getFontByIndex(kFont)) {}

MenuNote::~MenuNote() {
  if (m_font != nullptr) Vesk::Resource::unuseIfManaged(m_font);
}

void MenuNote::load() {
  if (m_font != nullptr) Vesk::Resource::loadIfManaged(m_font);
}

void MenuNote::release() {
  if (m_font != nullptr) Vesk::Resource::releaseIfManaged(m_font);
}

void MenuNote::show(const std::u32string& text) {
  m_text = text;
  // A second call replaces the text and starts the full time again.
  m_shownUntil = MenuSupport::nowMs() + kShownMs;
}

bool MenuNote::isShowing() const { return !m_text.empty() && MenuSupport::nowMs() < m_shownUntil; }

void MenuNote::paint(Vesk::Graphic* graphic) const {
  if (graphic == nullptr || m_font == nullptr || !isShowing()) return;
  // Measured at the drawn size: a text 200 units wide takes 160, and its plate 232 with both
  // margins.
  const float width = static_cast<float>(m_font->getTextWidth(m_text.c_str())) * kTextSize;
  const float height = static_cast<float>(m_font->getLineHeight()) * kTextSize;
  MenuPanel::paintPlate(graphic, m_x - width / 2.0f - kMarginX, m_y - height / 2.0f - kMarginY,
                        width + 2.0f * kMarginX, height + 2.0f * kMarginY);
  graphic->pushState();
  graphic->setColor(1.0f, 1.0f, 1.0f);
  graphic->setAlpha(1.0f);
  m_font->drawText(graphic, m_text.c_str(), Vesk::TextAlign::kHCenter | Vesk::TextAlign::kVCenter, m_x, m_y,
                   0.0f, kTextSize);
  graphic->popState();
}
