/*
 * Runs a modal question with two buttons as a small state machine. start shows the popup and
 * switches the parent menu off; execute raises the dimming, then reads the keys and runs the
 * buttons, and after close lowers the dimming until stop switches the parent back on and tells the
 * listener which button closed it. paint also does the layout, so the buttons stand where the last
 * painted frame put them. Each active frame ends by noting whether the highlight showed, which the
 * next frame's key handling depends on.
 */
#include "framework/ui/ConfirmPopup.h"

#include <algorithm>

#include "framework/device/LogicalScreen.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/text/TextMgr.h"
#include "framework/ui/Plate.h"
#include "framework/ui/TextView.h"

namespace Vesk {
namespace {

constexpr int kTextCapacity = 100;

Button* makeButton(ButtonListener* listener, int drawableId, int fontId, const char32_t* text) {
  auto* button = new Button(listener, drawableId, fontId, drawableId < 0 ? text : nullptr, true);
  if (drawableId < 0) button->setTextAutoSize();
  // the popup's keys press its buttons, not the cursor of the menu under it
  button->setCursorHoverAllowed(false);
  return button;
}

}  // namespace

ConfirmPopup::ConfirmPopup(const char32_t* message, GameElement* parentMenu, ButtonListener* listener,
                           int fontId, int okDrawableId, int cancelDrawableId)
    : m_font(ABFGFont::getFontByIndex(fontId)),
      m_listener(listener),
      m_parentMenu(parentMenu),
      m_keyHints(fontId, kKeyNameSize) {
  char32_t okText[kTextCapacity];
  char32_t cancelText[kTextCapacity];
  TextMgr* texts = TextMgr::getSingleton();
  texts->getTextInto("STR_OK", okText, kTextCapacity);
  texts->getTextInto("STR_CANCEL", cancelText, kTextCapacity);
  m_okButton = makeButton(listener, okDrawableId, fontId, okText);
  m_cancelButton = makeButton(listener, cancelDrawableId, fontId, cancelText);
  addChild(m_okButton);
  addChild(m_cancelButton);
  if (message) m_message.emplace(message);
  // Not through the override: building the popup leaves the parent as it is.
  GameElement::setVisible(false);
  setActive(false);
}

ConfirmPopup::~ConfirmPopup() {
  // Both buttons leave the child list before they are deleted, so the base destructor finds no
  // dangling child.
  removeChild(m_okButton);
  removeChild(m_cancelButton);
  delete m_okButton;
  delete m_cancelButton;
  Resource::unuseIfManaged(m_font);
}

// start and stop both come through here, so the parent menu stays inactive during the two fades as
// well as while the buttons work.
void ConfirmPopup::setVisible(bool visible) {
  Menu::setVisible(visible);
  if (m_parentMenu) m_parentMenu->setActive(!visible);
}

// Only records the wish: execute does the fade and stop reports the button. A close during the
// fade in works too, the dimming then falling from the level it had reached.
void ConfirmPopup::close(Button* button) {
  m_state = kStateFadingOut;
  m_closingButton = button;
}

void ConfirmPopup::load() {
  Menu::load();
  Resource::loadIfManaged(m_font);
  m_keyHints.load();
}

void ConfirmPopup::release() {
  m_keyHints.release();
  Resource::releaseIfManaged(m_font);
  Menu::release();
}

void ConfirmPopup::start() {
  Menu::start();
  setLoopCount(kStateFadingIn);
  setActive(true);
  setVisible(true);
  m_focus = kFocusCancel;
  m_armedKey = -1;
  // A popup opened by a key finds the highlight shown already, so the next key counts; after an
  // opening by click the first key only brings it up.
  const InputMgr* input = InputMgr::findSingleton();
  m_highlightShown = input != nullptr && input->isKeyDeviceLast();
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
  // With steps of 16 ms the dimming rises by 0.16 a frame: 0.80 after five, and the sixth would
  // give 0.96, which is cut to 0.9 and opens the shown state. The fade out likewise ends in its
  // sixth frame, where -0.06 is cut to 0.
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
      readKeys();
      // A key may just have pressed a button whose listener closed the popup; the buttons must not
      // run once more in that frame.
      if (m_state == kStateShown) Menu::execute(stepMs);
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
  // what the next frame's keys are judged by
  const InputMgr* input = InputMgr::findSingleton();
  m_highlightShown = input != nullptr && input->isKeyDeviceLast();
  return -1;
}

void ConfirmPopup::readKeys() {
  const InputMgr* input = InputMgr::findSingleton();
  if (input == nullptr) return;
  if (input->isModalAlertShowing()) {
    // a box over the popup has the keys; what was pressed before it is its too
    m_armedKey = -1;
    return;
  }
  // with no highlight shown a key only brings it up: it is not armed, so its release presses nothing
  if (m_highlightShown) {
    if (input->isGamePadButtonPressed(0, PadButton::kLeft)) {
      m_focus = kFocusOk;
    } else if (input->isGamePadButtonPressed(0, PadButton::kRight)) {
      m_focus = kFocusCancel;
    }
    for (const int key : InputHold::kClosingKeys) {
      if (input->isGamePadButtonPressed(0, key)) m_armedKey = key;
    }
  }
  if (m_armedKey < 0 || !input->isGamePadButtonReleased(0, m_armedKey)) return;
  // The highlight counts at the release: A pressed on Cancel, then Left, then A let go presses OK.
  // An armed key other than A means Cancel.
  Button* button = m_armedKey == PadButton::kA ? getFocusedButton() : m_cancelButton;
  m_armedKey = -1;
  // as a click on it: pressed, then released, to the listener
  button->onPressed();
  button->onReleased();
}

void ConfirmPopup::paintKeysOf(Graphic* graphic, const Button& button) {
  const unsigned keys = (&button == getFocusedButton() ? KeyHints::kEnter : 0u) |
                        (&button == m_cancelButton ? KeyHints::kEscape : 0u);
  if (keys == 0u) return;
  graphic->pushState();
  graphic->multMatrix(button.getMatrix());
  m_keyHints.paint(graphic, keys, button.getTouchBox().x1 + kHintGap, 0.0f);
  graphic->popState();
}

void ConfirmPopup::paintKeyHints(Graphic* graphic) {
  if (KeyHints::shownDevice() == InputDevice::None) return;
  const Button& focused = *getFocusedButton();
  const AARectangle& box = focused.getTouchBox();
  graphic->pushState();
  graphic->multMatrix(focused.getMatrix());
  Button::paintHighlight(graphic, box.x0 - kHighlightMarginX, box.y0 - kHighlightMarginY,
                         box.x1 + kHighlightMarginX, box.y1 + kHighlightMarginY);
  graphic->popState();
  for (const Button* button : {m_okButton, m_cancelButton}) paintKeysOf(graphic, *button);
}

void ConfirmPopup::layout(float screenWidth, float screenHeight) {
  const AARectangle& okBox = m_okButton->getTouchBox();
  const AARectangle& cancelBox = m_cancelButton->getTouchBox();
  // each button keeps free beside it the most its keys take: Enter (A) for OK, which has it only
  // while highlighted, Enter and Escape (A and B) for Cancel
  float okRoom = okBox.getWidth() + kHintGap + m_keyHints.getRoom(KeyHints::kEnter);
  float cancelRoom =
      cancelBox.getWidth() + kHintGap + m_keyHints.getRoom(KeyHints::kEnter | KeyHints::kEscape);
  // With boxes 100 and 120 wide and key rooms of 50 and 90, okRoom is 180 and cancelRoom 240; with
  // the gap of 60 and two margins of 36 that makes 552. A screen 800 wide keeps these rooms, one
  // 500 wide falls back to 130 and 120.
  if (okRoom + kButtonGap + cancelRoom + 2.0f * kPlateMargin > screenWidth) {
    // a screen too narrow for that room keeps the buttons on the plate, their keys as they fit
    okRoom = okBox.getWidth() + kHintGap;
    cancelRoom = cancelBox.getWidth();
  }
  const float row = okRoom + kButtonGap + cancelRoom;
  const float messageWidth =
      m_message && m_font != nullptr ? static_cast<float>(m_font->getTextWidth(m_message->c_str())) : 0.0f;
  const float lineHeight =
      m_message && m_font != nullptr ? static_cast<float>(m_font->getLineHeight()) : 0.0f;
  const float buttonHeight = std::max(okBox.getHeight(), cancelBox.getHeight());
  const float width = std::min(std::max(messageWidth, row) + 2.0f * kPlateMargin, screenWidth);
  const float height = kPlateMargin + lineHeight + kMessageToButtons + buttonHeight + kPlateMargin;
  const float left = (screenWidth - width) / 2.0f;
  const float top = (screenHeight - height) / 2.0f;
  m_plate = AARectangle(left, top, left + width, top + height);
  m_messageY = top + kPlateMargin + lineHeight / 2.0f;
  // With a line of 30 and buttons 40 high on a screen 480 high, the plate spans 155 to 325, the
  // message is centred at 206 and the buttons at 269, which leaves the 28 of kMessageToButtons
  // between them. Without a message the line height is 0 but that gap stays.
  const float buttonsY = m_plate.y1 - kPlateMargin - buttonHeight / 2.0f;
  const float rowLeft = screenWidth / 2.0f - row / 2.0f;
  // Subtracting the box's own left edge and middle puts the box, not the button's origin, at the
  // wanted place: a box from -50 to 50 with rowLeft 160 gives position 210. The sums hold for
  // scale 1, which is set along with the position.
  m_okButton->setPosition2D(rowLeft - okBox.x0, buttonsY - (okBox.y0 + okBox.y1) / 2.0f);
  m_okButton->setScale2D(1.0f, 1.0f);
  m_cancelButton->setPosition2D(rowLeft + okRoom + kButtonGap - cancelBox.x0,
                                buttonsY - (cancelBox.y0 + cancelBox.y1) / 2.0f);
  m_cancelButton->setScale2D(1.0f, 1.0f);
}

void ConfirmPopup::paint(Graphic* graphic) {
  if (!isVisible()) return;
  const int32_t width = getLogicalScreenWidth();
  const int32_t height = getLogicalScreenHeight();
  // The longer side is taken as the width, so the popup is laid out for landscape even when the
  // reported height is the larger.
  const auto screenLong = static_cast<float>(std::max(width, height));
  const auto screenShort = static_cast<float>(std::min(width, height));
  graphic->pushState();
  graphic->translate(0.0f, 0.0f, 0.0f);
  graphic->scale(1.0f, 1.0f, 1.0f);
  if (m_dim > 0.0f) {
    graphic->pushState();
    graphic->setColor(0.0f, 0.0f, 0.0f);
    graphic->setAlpha(m_dim);
    graphic->fillRect(0.0f, 0.0f, screenLong, screenShort);
    graphic->popState();
  }
  // The plate and the buttons are gone as soon as closing begins; only the dimming is seen to
  // fade.
  if (m_state == kStateShown) {
    // placed before they paint: a touch finds the buttons where they are drawn
    layout(screenLong, screenShort);
    // opaque, as the alerts' plate: under the dimming the menu and the hub go on moving
    Plate::paint(graphic, m_plate.x0, m_plate.y0, m_plate.getWidth(), m_plate.getHeight(),
                 Plate::Face::kOpaque);
    Menu::paint(graphic);
    paintKeyHints(graphic);
    if (m_message && m_font) {
      graphic->pushState();
      graphic->setColor(1.0f, 1.0f, 1.0f);
      graphic->setAlpha(1.0f);
      m_font->drawTextWithShadow(graphic, m_message->c_str(), TextAlign::kHCenter | TextAlign::kVCenter,
                                 screenLong / 2.0f, m_messageY, 0.0f, 1.0f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f,
                                 1.0f);
      graphic->popState();
    }
  }
  graphic->popState();
}

}  // namespace Vesk
