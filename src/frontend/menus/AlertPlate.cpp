#include "frontend/menus/AlertPlate.h"

#include <algorithm>
#include <string>

#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/text/TextUtils.h"
#include "framework/ui/Button.h"
#include "framework/ui/KeyHints.h"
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
// the plate's sides stand this far from the buttons and their keys at the least
constexpr float kSideMargin = 40.0f;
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
    button->setScale(kButtonScale);
    button->load();
    button->start();
    m_buttons.push_back(std::move(button));
  }
  m_keyHints = std::make_unique<Vesk::KeyHints>(kButtonFont, kKeyNameSize);
  m_keyHints->load();
  layout(screenWidth, screenHeight);
}

unsigned AlertPlate::keysOf(int index, int focusedButton) const {
  return (index == focusedButton ? Vesk::KeyHints::kEnter : 0u) |
         (index == getButtonCount() - 1 ? Vesk::KeyHints::kEscape : 0u);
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
  // each button keeps free beside it the most its keys take: Enter (A) while it is highlighted,
  // and Escape (B) for the last
  const float pill = kPillWidth * kButtonScale;
  const int last = getButtonCount() - 1;
  std::vector<float> rooms;
  float row = static_cast<float>(last) * kButtonGap;
  for (int i = 0; i <= last; ++i) {
    const unsigned keys = Vesk::KeyHints::kEnter | (i == last ? Vesk::KeyHints::kEscape : 0u);
    rooms.push_back(pill + kKeysGap + m_keyHints->getRoom(keys));
    row += rooms.back();
  }
  // a lone button stands in the middle, its keys to its right; a row of them is centred whole
  const bool lone = last == 0;
  const float reach = lone ? 2.0f * (rooms[0] - pill / 2.0f) : row;
  const float width = std::min(std::max(kPlateWidth, reach + 2.0f * kSideMargin), screenWidth);
  const float left = (screenWidth - width) / 2.0f;
  const float top = std::max(0.0f, (screenHeight - height) / 2.0f);
  m_plate = Vesk::AARectangle(left, top, left + width, top + height);
  m_titleY = top + kTopMargin + kTitleHeight / 2.0f;
  m_textY = top + kTopMargin + kTitleHeight + kTitleToText + textHeight / 2.0f;
  const float buttonY = m_plate.y1 - kBottomMargin - buttonHeight / 2.0f;
  float x = lone ? (screenWidth - pill) / 2.0f : screenWidth / 2.0f - row / 2.0f;
  for (int i = 0; i <= last; ++i) {
    m_buttons[static_cast<size_t>(i)]->setPosition2D(x + pill / 2.0f, buttonY);
    x += rooms[static_cast<size_t>(i)] + kButtonGap;
  }
}

void AlertPlate::close() {
  for (const auto& button : m_buttons) {
    button->stopNow();
    button->release();
  }
  m_buttons.clear();
  if (m_keyHints) m_keyHints->release();
  m_keyHints.reset();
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
  // the buttons hear no input under the box's hold: this only runs their looks
  for (const auto& button : m_buttons) button->execute(stepMs);
}

void AlertPlate::paint(Vesk::Graphic* graphic, int pressedButton, int focusedButton) {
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
  // the keys' highlight and names, after a key or a pad's button
  if (Vesk::KeyHints::shownDevice() == Vesk::InputDevice::None) return;
  if (getButton(focusedButton) != nullptr) {
    const Vesk::AARectangle box = getButtonBox(focusedButton);
    Vesk::Button::paintHighlight(graphic, box.x0 - kHighlightMargin, box.y0 - kHighlightMargin,
                                 box.x1 + kHighlightMargin, box.y1 + kHighlightMargin);
  }
  for (int i = 0; i < getButtonCount(); ++i) {
    const unsigned keys = keysOf(i, focusedButton);
    if (keys == 0u) continue;
    const Vesk::Button& button = *m_buttons[static_cast<size_t>(i)];
    m_keyHints->paint(graphic, keys, button.getX() + kPillWidth * kButtonScale / 2.0f + kKeysGap,
                      button.getY());
  }
}
