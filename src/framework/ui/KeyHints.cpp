/*
 * Measures and draws the hint for a set of keys, as text for the keyboard or as icons for the pad.
 * The constructor reads the key names once and builds both icons, so later calls only choose among
 * them. paint asks for the device at each call, while getWidth takes it as an argument, so a
 * layout can measure a device that is not in use. Both go through the icons in the same order, A
 * before B, which keeps their widths equal.
 */
#include "framework/ui/KeyHints.h"

#include <algorithm>

#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/text/TextMgr.h"
#include "framework/ui/Button.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/views/View.h"

namespace Vesk {
namespace {

constexpr int kNameCapacity = 100;
// the names' shadow, as every white text over a plate has
constexpr float kShadowOffset = 2.0f;

// Without a text manager the key itself is returned, widened character by character, so a hint
// still has something to show.
std::u32string nameOf(const char* key) {
  TextMgr* texts = TextMgr::getInstance();
  if (texts == nullptr) return std::u32string(key, key + std::char_traits<char>::length(key));
  char32_t text[kNameCapacity];
  texts->getTextInto(key, text, kNameCapacity);
  return text;
}

}  // namespace

KeyHints::KeyHints(int fontId, float nameSize, float iconScale)
    : m_font(ABFGFont::getFontByIndex(fontId)),
      m_nameSize(nameSize),
      m_iconScale(iconScale),
      m_enterName(nameOf("STR_KEY_ENTER")),
      m_escapeName(nameOf("STR_KEY_ESCAPE")),
      m_padA(std::make_unique<DrawableLabel>(Button::getHintDrawableId(PadButton::kA))),
      m_padB(std::make_unique<DrawableLabel>(Button::getHintDrawableId(PadButton::kB))) {}

KeyHints::~KeyHints() { Resource::unuseIfManaged(m_font); }

void KeyHints::load() {
  Resource::loadIfManaged(m_font);
  for (DrawableLabel* icon : {m_padA.get(), m_padB.get()}) {
    icon->load();
    icon->start();
  }
}

void KeyHints::release() {
  m_padB->release();
  m_padA->release();
  Resource::releaseIfManaged(m_font);
}

// A last device that is not a key device, such as the mouse, comes out as None, which paint takes
// as nothing to draw.
InputDevice KeyHints::shownDevice() {
  const InputMgr* input = InputMgr::findSingleton();
  return input != nullptr && input->isKeyDeviceLast() ? input->getLastDevice() : InputDevice::None;
}

std::u32string KeyHints::namesOf(unsigned keys) const {
  std::u32string names = (keys & kEnter) != 0 ? m_enterName : std::u32string();
  if ((keys & kEnter) != 0 && (keys & kEscape) != 0) names += U" / ";
  if ((keys & kEscape) != 0) names += m_escapeName;
  return names;
}

float KeyHints::getWidth(unsigned keys, InputDevice device) const {
  if (device == InputDevice::Keyboard) {
    if (m_font == nullptr) return 0.0f;
    const std::u32string names = namesOf(keys);
    return static_cast<float>(m_font->getTextWidth(names.c_str())) * m_nameSize;
  }
  if (device != InputDevice::Pad) return 0.0f;
  float width = 0.0f;
  // A key that was not asked for gives a null entry, which the loop skips, as it does an icon
  // without a view.
  for (const DrawableLabel* icon :
       {(keys & kEnter) != 0 ? m_padA.get() : nullptr, (keys & kEscape) != 0 ? m_padB.get() : nullptr}) {
    if (icon == nullptr || icon->getView() == nullptr) continue;
    // The gap goes only between icons and is not scaled: two icons 40 wide at scale 1 take 40 + 8
    // + 40 = 88.
    if (width > 0.0f) width += kIconSpacing;
    width += icon->getView()->getBoundingAARect().getWidth() * m_iconScale;
  }
  return width;
}

float KeyHints::getRoom(unsigned keys) const {
  // Taking the larger of the two keeps a layout from moving when the player changes device.
  return std::max(getWidth(keys, InputDevice::Keyboard), getWidth(keys, InputDevice::Pad));
}

float KeyHints::paint(Graphic* graphic, unsigned keys, float x, float y) const {
  const InputDevice device = shownDevice();
  if (graphic == nullptr || device == InputDevice::None) return 0.0f;
  if (device == InputDevice::Keyboard) {
    if (m_font == nullptr) return 0.0f;
    const std::u32string names = namesOf(keys);
    graphic->pushState();
    graphic->setColor(1.0f, 1.0f, 1.0f);
    graphic->setAlpha(1.0f);
    m_font->drawTextWithShadow(graphic, names.c_str(), TextAlign::kVCenter, x, y, 0.0f, m_nameSize,
                               kShadowOffset, kShadowOffset, 0.0f, 0.0f, 0.0f, 1.0f);
    graphic->popState();
    return getWidth(keys, device);
  }
  float left = x;
  for (DrawableLabel* icon :
       {(keys & kEnter) != 0 ? m_padA.get() : nullptr, (keys & kEscape) != 0 ? m_padB.get() : nullptr}) {
    if (icon == nullptr || icon->getView() == nullptr) continue;
    const AARectangle box = icon->getView()->getBoundingAARect();
    graphic->pushState();
    graphic->translate(left, y, 0.0f);
    graphic->scale(m_iconScale, m_iconScale, 1.0f);
    // Cancels the picture's own origin, so that its left edge lands on left and its middle on y: a
    // box from -20 to 20 across and -10 to 30 down is placed at (20, -10).
    icon->setPosition2D(-box.x0, -(box.y0 + box.y1) / 2.0f);
    icon->paint(graphic);
    graphic->popState();
    left += box.getWidth() * m_iconScale + kIconSpacing;
  }
  // Each icon drawn added a gap after it, so the last one is taken off: from x 100, two icons 40
  // wide leave left at 196, and 196 - 100 - 8 = 88.
  return left > x ? left - x - kIconSpacing : 0.0f;
}

}  // namespace Vesk
