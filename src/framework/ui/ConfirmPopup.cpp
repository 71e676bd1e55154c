#include "framework/ui/ConfirmPopup.h"

#include <algorithm>

#include "framework/device/LogicalScreen.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/PadButton.h"
#include "framework/text/TextMgr.h"
#include "framework/ui/TextView.h"

namespace Vesk {
namespace {

constexpr int kTextCapacity = 100;

Button* makeButton(ButtonListener* listener, int drawableId, int fontId, const char32_t* text) {
  auto* button = new Button(listener, drawableId, fontId, drawableId < 0 ? text : nullptr, true);
  if (drawableId < 0) button->setTextAutoSize();
  return button;
}

}  // namespace

ConfirmPopup::ConfirmPopup(const char32_t* message, GameElement* parentMenu, ButtonListener* listener,
                           int fontId, int okDrawableId, int cancelDrawableId)
    : m_font(ABFGFont::getFontByIndex(fontId)), m_listener(listener), m_parentMenu(parentMenu) {
  char32_t okText[kTextCapacity];
  char32_t cancelText[kTextCapacity];
  TextMgr* texts = TextMgr::getSingleton();
  texts->getTextInto("STR_OK", okText, kTextCapacity);
  texts->getTextInto("STR_CANCEL", cancelText, kTextCapacity);
  m_okButton = makeButton(listener, okDrawableId, fontId, okText);
  m_okButton->setControllerHint(PadButton::kA, 100.0f, 20.0f);
  m_cancelButton = makeButton(listener, cancelDrawableId, fontId, cancelText);
  m_cancelButton->setControllerHint(PadButton::kB, 80.0f, 20.0f);
  addChild(m_okButton);
  addChild(m_cancelButton);
  if (message) m_message.emplace(message);
  // Not through the override: building the popup leaves the parent as it is.
  GameElement::setVisible(false);
  setActive(false);
}

ConfirmPopup::~ConfirmPopup() {
  removeChild(m_okButton);
  removeChild(m_cancelButton);
  delete m_okButton;
  delete m_cancelButton;
  Resource::unuseIfManaged(m_font);
}

void ConfirmPopup::setVisible(bool visible) {
  Menu::setVisible(visible);
  if (m_parentMenu) m_parentMenu->setActive(!visible);
}

void ConfirmPopup::close(Button* button) {
  m_state = kStateFadingOut;
  m_closingButton = button;
}

void ConfirmPopup::load() {
  Menu::load();
  Resource::loadIfManaged(m_font);
}

void ConfirmPopup::release() {
  Resource::releaseIfManaged(m_font);
  Menu::release();
}

void ConfirmPopup::start() {
  Menu::start();
  setLoopCount(kStateFadingIn);
  setActive(true);
  setVisible(true);
}

void ConfirmPopup::stop() {
  Menu::stop();
  setActive(false);
  setVisible(false);
  setLoopCount(kStateFadingOut);
  if (m_listener) m_listener->onButtonReleased(m_closingButton);
}

int32_t ConfirmPopup::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  const float change = static_cast<float>(stepMs) * kDimPerMs;
  switch (m_state) {
    case kStateFadingIn:
      m_dim += change;
      if (m_dim > m_maxDim) {
        m_dim = m_maxDim;
        setLoopCount(kStateShown);
      }
      break;
    case kStateShown:
      Menu::execute(stepMs);
      break;
    case kStateFadingOut:
      m_dim -= change;
      if (m_dim < 0.0f) {
        m_dim = 0.0f;
        stop();
      }
      break;
    default:
      break;
  }
  return -1;
}

void ConfirmPopup::paint(Graphic* graphic) {
  if (!isVisible()) return;
  const int32_t width = getLogicalScreenWidth();
  const int32_t height = getLogicalScreenHeight();
  m_screenLong = std::max(width, height);
  m_screenShort = std::min(width, height);
  graphic->pushState();
  graphic->translate(0.0f, 0.0f, 0.0f);
  graphic->scale(1.0f, 1.0f, 1.0f);
  if (m_dim > 0.0f) {
    graphic->pushState();
    graphic->setColor(0.0f, 0.0f, 0.0f);
    graphic->setAlpha(m_dim);
    graphic->fillRect(0.0f, 0.0f, static_cast<float>(m_screenLong), static_cast<float>(m_screenShort));
    graphic->popState();
  }
  m_centerX = m_screenLong / 2;
  m_centerY = m_screenShort / 2;
  if (m_state == kStateShown) {
    Menu::paint(graphic);
    if (m_message && m_font) {
      graphic->pushState();
      graphic->setColor(1.0f, 1.0f, 1.0f);
      graphic->setAlpha(1.0f);
      m_font->drawTextWithShadow(graphic, m_message->c_str(), TextAlign::kHCenter | TextAlign::kVCenter,
                                 static_cast<float>(m_centerX), static_cast<float>(m_centerY), 0.0f, 1.0f,
                                 2.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f);
      graphic->popState();
    }
  }
  graphic->popState();
  // Placed for the next frame.
  m_okButton->setPosition2D(static_cast<float>(m_screenLong / 3), static_cast<float>(m_screenShort * 3 / 4));
  m_okButton->setScale2D(1.0f, 1.0f);
  m_cancelButton->setPosition2D(static_cast<float>(m_screenLong * 2 / 3),
                                static_cast<float>(m_screenShort * 3 / 4));
  m_cancelButton->setScale2D(1.0f, 1.0f);
}

}  // namespace Vesk
