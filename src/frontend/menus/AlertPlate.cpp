#include "frontend/menus/AlertPlate.h"

#include <algorithm>
#include <string>

#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/PadButton.h"
#include "framework/text/TextUtils.h"
#include "framework/ui/Button.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/MenuPanel.h"
#include "frontend/menus/MenuSupport.h"

namespace {

// the pause menu's gold
constexpr Vesk::ColorRGBA kTitleColour{1.0f, 0.77f, 0.02f, 1.0f};
// the plate's rows, top to bottom (logical pixels)
constexpr float kTopMargin = 30.0f;
constexpr float kTitleHeight = 64.0f;
constexpr float kTitleToText = 12.0f;
constexpr float kTextToButtons = 30.0f;
constexpr float kBottomMargin = 30.0f;
// the pill's picture
constexpr float kPillWidth = 236.0f;
constexpr float kPillHeight = 72.0f;
// the label stands a little above the pill's middle, as on the main menu's pills
constexpr float kLabelRise = -5.0f;
// a pad's glyph just past the pill's right end
constexpr float kHintX = kPillWidth / 2.0f + 22.0f;
// how much a button a touch holds down shrinks
constexpr float kPressedScale = 0.94f;
// a text that long is cut (the box takes 400 code points of it)
constexpr float kTextHeightLimit = 4000.0f;

std::u32string wide(const std::string& utf8) {
  std::u32string out;
  Vesk::decodeUtf8(utf8.c_str(), out);
  return out;
}

int countLines(const Vesk::TextView& view) {
  const Vesk::WrappedText& lines = view.getLines();
  if (view.getText() == nullptr || view.getText()->empty() || lines.blockCount < 1) return 0;
  int count = 1;
  for (const char32_t* c = lines.block(0); *c != 0; ++c) {
    if (*c == U'\n') ++count;
  }
  return count;
}

}  // namespace

AlertPlate::AlertPlate() = default;

AlertPlate::~AlertPlate() { close(); }

Vesk::Button* AlertPlate::getButton(int index) const {
  return index >= 0 && index < getButtonCount() ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

void AlertPlate::open(const Vesk::Alert& alert, float screenWidth, float screenHeight) {
  close();
  const std::u32string title = wide(alert.title);
  m_title = std::make_unique<Vesk::TextLabel>(-1, kTitleFont, title.c_str());
  m_title->setTextLayout(Vesk::TextView::kFitShrink, 0, {kTextRoom, kTitleHeight});
  if (Vesk::TextView* view = m_title->getTextView()) view->setColor(kTitleColour);
  m_title->load();
  m_title->start();

  const std::u32string text = wide(alert.text);
  Vesk::Font* font = Vesk::ABFGFont::getFontByIndex(kTextFont);
  m_text = std::make_unique<Vesk::TextView>(
      font, text.c_str(), Vesk::TextAlign::kHCenter | Vesk::TextAlign::kVCenter, Vesk::TextView::kFitWrap, -1,
      Vesk::AARectangle(-kTextRoom / 2.0f, -kTextHeightLimit / 2.0f, kTextRoom / 2.0f,
                        kTextHeightLimit / 2.0f));
  // the view holds its own count
  Vesk::Resource::unuseIfManaged(font);
  m_text->load();

  const size_t count = std::max<size_t>(1, alert.buttons.size());
  for (size_t i = 0; i < count; ++i) {
    const std::u32string label = wide(i < alert.buttons.size() ? alert.buttons[i] : std::string("OK"));
    auto button = std::make_unique<Vesk::Button>(nullptr, kButtonDrawable, kButtonFont, label.c_str(), true);
    button->setTextOffset(0.0f, kLabelRise);
    if (Vesk::TextView* view = button->getTextView()) view->setColor(MenuSupport::kButtonTextColour);
    MenuSupport::fitLabel(*button, kButtonDrawable);
    // the box answers the input: the cursor under it stands on none of these
    button->setCursorHoverAllowed(false);
    // A chooses the first button, B the last (and an alert's one button answers both)
    button->setControllerHint(i == 0 ? Vesk::PadButton::kA : Vesk::PadButton::kB, kHintX, 0.0f);
    button->setScale(kButtonScale);
    button->load();
    button->start();
    m_buttons.push_back(std::move(button));
  }
  layout(screenWidth, screenHeight);
}

void AlertPlate::layout(float screenWidth, float screenHeight) {
  m_textLines = countLines(*m_text);
  const Vesk::Font* font = m_text->getFont();
  const float lineHeight =
      font != nullptr ? static_cast<float>(font->getLineHeight()) * m_text->getScale() : 0.0f;
  const float textHeight = static_cast<float>(m_textLines) * lineHeight;
  const float buttonHeight = kPillHeight * kButtonScale;
  const float height =
      kTopMargin + kTitleHeight + kTitleToText + textHeight + kTextToButtons + buttonHeight + kBottomMargin;
  const float left = (screenWidth - kPlateWidth) / 2.0f;
  const float top = std::max(0.0f, (screenHeight - height) / 2.0f);
  m_plate = Vesk::AARectangle(left, top, left + kPlateWidth, top + height);
  m_titleY = top + kTopMargin + kTitleHeight / 2.0f;
  m_textY = top + kTopMargin + kTitleHeight + kTitleToText + textHeight / 2.0f;
  const float buttonY = m_plate.y1 - kBottomMargin - buttonHeight / 2.0f;
  const float pill = kPillWidth * kButtonScale;
  const float row =
      static_cast<float>(m_buttons.size()) * pill + static_cast<float>(m_buttons.size() - 1) * kButtonGap;
  float x = screenWidth / 2.0f - row / 2.0f + pill / 2.0f;
  for (const auto& button : m_buttons) {
    button->setPosition2D(x, buttonY);
    x += pill + kButtonGap;
  }
}

void AlertPlate::close() {
  for (const auto& button : m_buttons) {
    button->stopNow();
    button->release();
  }
  m_buttons.clear();
  if (m_text) m_text->release();
  m_text.reset();
  if (m_title) {
    m_title->stopNow();
    m_title->release();
  }
  m_title.reset();
  m_textLines = 0;
}

Vesk::AARectangle AlertPlate::getButtonBox(int index) const {
  const Vesk::Button* button = getButton(index);
  if (button == nullptr) return {};
  const Vesk::AARectangle& box = button->getTouchBox();
  return {button->getX() + box.x0 * kButtonScale, button->getY() + box.y0 * kButtonScale,
          button->getX() + box.x1 * kButtonScale, button->getY() + box.y1 * kButtonScale};
}

void AlertPlate::execute(int64_t stepMs) {
  // the buttons hear no input under the box's hold: this only shows or hides a pad's glyphs
  for (const auto& button : m_buttons) button->execute(stepMs);
}

void AlertPlate::paint(Vesk::Graphic* graphic, int pressedButton) {
  if (graphic == nullptr || !isOpen()) return;
  // opaque: under the box's dimming the menus and the hub still move, and would show between the lines
  MenuPanel::paintPlate(graphic, m_plate.x0, m_plate.y0, m_plate.getWidth(), m_plate.getHeight(),
                        MenuPanel::PlateFace::kOpaque);
  const float centreX = (m_plate.x0 + m_plate.x1) / 2.0f;
  graphic->pushState();
  graphic->setColor(1.0f, 1.0f, 1.0f);
  graphic->setAlpha(1.0f);
  m_title->setPosition2D(centreX, m_titleY);
  m_title->paint(graphic);
  graphic->translate(centreX, m_textY, 0.0f);
  m_text->paint(graphic);
  graphic->popState();
  for (int i = 0; i < getButtonCount(); ++i) {
    Vesk::Button& button = *m_buttons[static_cast<size_t>(i)];
    button.setScale(kButtonScale * (i == pressedButton ? kPressedScale : 1.0f));
    button.paint(graphic);
  }
}
