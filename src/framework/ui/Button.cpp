/*
 * Turns hit tests made while painting into press, release and cancel calls made in execute. paint
 * records in m_touched and m_hovered what lies on the touch box, and execute compares that with
 * m_wasTouched and m_pressed from the step before. start holds input back until the idle effect
 * has ended, and stop leaves it to execute to finish once the exit effect is gone. The keyboard
 * highlight takes a detour through one static record, filled during paint and drawn later above
 * the menus. The button list at the end passes calls on and, by its managing flag, either counts
 * its buttons or owns them.
 */
#include "framework/ui/Button.h"

#include <algorithm>

#include "framework/elements/GameElementAggregate.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/RoundedCorner.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/FixedFX.h"
#include "framework/ui/PulseFX.h"
#include "framework/ui/TextView.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"

namespace Vesk {
namespace {

// The keyboard's highlight: a rounded frame in the palette's warm accent inside a dark outline, set
// a little outside the box it marks, so that it wraps the picture and its label without covering them.
constexpr float kOutlineRed = 0.169f;
constexpr float kOutlineGreen = 0.114f;
constexpr float kOutlineBlue = 0.180f;
constexpr float kAccentRed = 1.0f;
constexpr float kAccentGreen = 0.8f;
constexpr float kAccentBlue = 0.2f;
constexpr float kHighlightPad = 6.0f;
constexpr float kHighlightRadius = 14.0f;
constexpr float kOuterOutline = 3.0f;
constexpr float kAccentWidth = 6.0f;
constexpr float kInnerOutline = 2.0f;

/// A ring of the width along the inside of the rounded box (x0, y0) - (x1, y1), in the current colour.
void paintRoundedRing(Graphic* graphic, float x0, float y0, float x1, float y1, float radius, float width) {
  const float w = x1 - x0;
  const float h = y1 - y0;
  // No hole is left when the two sides meet, so the box is filled whole, with square corners.
  if (w <= 2.0f * width || h <= 2.0f * width) {
    graphic->fillRect(x0, y0, w, h);
    return;
  }
  // A radius over half the shorter side would make the top and bottom corner rows overlap.
  radius = std::min(radius, std::min(w, h) / 2.0f);
  const int cornerRows = static_cast<int>(radius);
  const float straight = static_cast<float>(cornerRows);
  const auto row = [&](float top, float fromEdge) {
    // The inset is taken at the middle of the one-unit row, hence the half.
    const float outer = roundedCornerInset(radius, fromEdge + 0.5f);
    if (fromEdge < width) {
      graphic->fillRect(x0 + outer, top, w - 2.0f * outer, 1.0f);
      return;
    }
    // Only rows at least the width from the edge get here, and rows stay below the radius, so
    // radius - width is positive. With radius 14 and width 11, rows 0 to 10 are full spans and
    // rows 11 to 13 are split in two.
    const float inner = width + roundedCornerInset(radius - width, fromEdge - width + 0.5f);
    graphic->fillRect(x0 + outer, top, inner - outer, 1.0f);
    graphic->fillRect(x1 - inner, top, inner - outer, 1.0f);
  };
  for (int r = 0; r < cornerRows; ++r) {
    const float fromEdge = static_cast<float>(r);
    row(y0 + fromEdge, fromEdge);
    row(y1 - fromEdge - 1.0f, fromEdge);
  }
  // the straight sides between the corners, and the top and bottom bands a radius under the width
  if (straight < width) {
    // With radius 4 and width 6 the corner rows cover 4 units of each band, and these two fills
    // add the remaining 2.
    graphic->fillRect(x0, y0 + straight, w, width - straight);
    graphic->fillRect(x0, y1 - width, w, width - straight);
  }
  // The sides begin where both the corner rows and the bands have ended, so no area is painted
  // twice, which would show with a translucent colour.
  const float top = y0 + std::max(straight, width);
  const float bottom = y1 - std::max(straight, width);
  if (bottom > top) {
    graphic->fillRect(x0, top, width, bottom - top);
    graphic->fillRect(x1 - width, top, width, bottom - top);
  }
}

// Icons of the controller buttons, by button code (-1: no icon).
int hintDrawableFor(int32_t code) {
  switch (code) {
    case PadButton::kA:
      return 230;
    case PadButton::kB:
      return 228;
    case PadButton::kX:
      return 239;
    case PadButton::kY:
      return 229;
    // Codes 4 and 5 are distinct from the two shoulder codes but show the same icons.
    case 4:
      return 231;
    case 5:
      return 232;
    case PadButton::kLeftShoulder:
      return 231;
    case PadButton::kRightShoulder:
      return 232;
    default:
      return -1;
  }
}

// A drawable element is loaded through its memory manager when it has one, else directly.
void loadElement(GameElement* element) {
  if (!element) return;
  if (element->getMemoryMgr()) {
    Resource::loadIfManaged(element);
  } else {
    element->load();
  }
}

void releaseElement(GameElement* element) {
  if (!element) return;
  if (element->getMemoryMgr()) {
    Resource::releaseIfManaged(element);
  } else {
    element->release();
  }
}

// Without a drawable the touch box is 1000 by 1000 around the button's origin, until a setter
// replaces it.
const AARectangle kNoDrawableTouchBox(-500.0f, -500.0f, 500.0f, 500.0f);
const AARectangle kNoDrawableTextBox(-1000000.0f, -1000000.0f, 1000000.0f, 1000000.0f);

}  // namespace

// ---- construction ------------------------------------------------------------------

Button::Button(ButtonListener* listener, int drawableId, int fontId, const char32_t* text, bool clickable) {
  // The view's creation count is the button's count on its drawable.
  m_drawable = createViewForDrawable(drawableId, nullptr);
  m_touchBox = m_drawable ? m_drawable->getBoundingAARect() : kNoDrawableTouchBox;
  Font* font = ABFGFont::getFontByIndex(fontId);
  init(listener, font, text, clickable, m_drawable ? m_touchBox : kNoDrawableTextBox);
  // The text view holds its own count.
  Resource::unuseIfManaged(font);
}

Button::Button(ButtonListener* listener, GameElement* drawable, Font* font, const char32_t* text,
               bool clickable) {
  m_drawable = drawable;
  Resource::useIfManaged(m_drawable);
  m_touchBox = m_drawable ? m_drawable->getBoundingAARect() : kNoDrawableTouchBox;
  // The text is fitted to the touch box here even without a drawable, so to 1000 by 1000, where
  // the constructor by ids uses the far larger text box.
  init(listener, font, text, clickable, m_touchBox);
}

// Both constructors must have set m_drawable and m_touchBox before this call. The drawable is
// added ahead of the text view so that the text is painted over it.
void Button::init(ButtonListener* listener, Font* font, const char32_t* text, bool clickable,
                  const AARectangle& textBox) {
  m_listener = listener;
  m_textView =
      new TextView(font, text, TextAlign::kHCenter | TextAlign::kVCenter, TextView::kFitShrink, -1, textBox);
  m_content = new GameElementAggregate(false);
  if (m_drawable) m_content->addElement(m_drawable);
  m_content->addElement(m_textView);
  setView(m_content);
  setClickable(clickable);
  m_focusEffect = new PulseFX();
  Resource::useResource(m_focusEffect);
  // Stopped until started.
  setActive(false);
  setVisible(false);
}

Button::~Button() {
  // The content is detached from the view manager before it is deleted below.
  setView(nullptr);
  Resource::unuse(m_focusEffect);
  Resource::unuseIfManaged(m_drawable);
  delete m_textView;
  delete m_content;
  delete m_hintIcon;
}

// ---- operations ----------------------------------------------------------------------

void Button::setClickable(bool clickable) {
  // A button made unclickable in mid-press would otherwise keep its pressed look, because execute
  // then clears m_pressed without calling onCancelled.
  if (!clickable) setEffect(nullptr);
  m_clickable = clickable;
}

bool Button::isIdleEffectRunning() const { return getEffect() != nullptr && getEffect() == m_idleEffect; }

// The listener runs before the effect is changed, so the button must still exist when it returns,
// and an effect the listener sets on this button is dropped. onPressed and onCancelled use the
// same order.
void Button::onReleased() {
  if (m_listener) m_listener->onButtonReleased(this);
  setEffect(nullptr);
}

void Button::onPressed() {
  if (m_listener) m_listener->onButtonPressed(this);
  setEffect(m_pressedEffect ? m_pressedEffect : &FixedScaleFX::getDefaultPressedEffect());
}

void Button::onCancelled() {
  if (m_listener) m_listener->onButtonCancelled(this);
  setEffect(nullptr);
}

int Button::getHintDrawableId(int32_t buttonCode) { return hintDrawableFor(buttonCode); }

void Button::setControllerHint(int32_t buttonCode, float x, float y) {
  // The code is stored on each call, but the icon is made once: a later call with another code
  // changes what activates the button and leaves the icon and its place as they were.
  m_controllerButton = buttonCode;
  if (m_hintIcon || buttonCode >= 18) return;
  const int drawableId = hintDrawableFor(buttonCode);
  if (drawableId < 0) return;
  m_hintIcon = new DrawableLabel(drawableId);
  m_hintIcon->setPosition2D(x, y);
  // An icon made after load has missed the button's own load call, so it is loaded here.
  if (m_loaded) m_hintIcon->load();
  m_content->addElement(m_hintIcon);
}

void Button::setTouchSize(const Vector2& size) {
  // A size of 200 by 80 gives the box (-100, -40) to (100, 40).
  m_touchBox = AARectangle(-size.x / 2.0f, -size.y / 2.0f, size.x / 2.0f, size.y / 2.0f);
}

void Button::setTextLayout(int32_t fitMode, int32_t fontSize, const Vector2& boxSize) {
  m_textView->setLayout(fitMode, fontSize, boxSize);
  m_touchBox = m_textView->getBoundingAARect();
}

void Button::setTextOffset(float x, float y) { m_textView->setOffset(x, y); }
void Button::setText(const char32_t* text) { m_textView->setText(text); }
void Button::setTextAutoSize() { m_textView->setAutoSize(); }

void Button::setDrawable(GameElement* drawable) {
  if (m_drawable) {
    // The old drawable is released while the button still holds its count, since giving up the
    // last count may destroy it.
    if (m_loaded) releaseElement(m_drawable);
    m_content->removeElement(m_drawable);
    Resource::unuseIfManaged(m_drawable);
  }
  m_drawable = drawable;
  // With null the touch box of the former drawable stays in force.
  if (!m_drawable) return;
  m_content->addElementFirst(m_drawable);
  Resource::useIfManaged(m_drawable);
  if (m_loaded) loadElement(m_drawable);
  m_touchBox = m_drawable->getBoundingAARect();
}

// Gaining focus replaces whatever effect is running; losing it leaves any effect other than the
// pulse untouched.
void Button::setFocused(bool focused) {
  m_focused = focused;
  if (focused) {
    setEffect(m_focusEffect);
  } else if (getEffect() == m_focusEffect) {
    // It stays the effect: a stopped pulse ends at its next execute.
    m_focusEffect->stop();
  }
}

// ---- life cycle ----------------------------------------------------------------------

void Button::load() {
  Actor::load();
  m_textView->load();
  loadElement(m_drawable);
  if (m_hintIcon) m_hintIcon->load();
  Resource::loadResource(&FixedScaleFX::getDefaultPressedEffect());
  // In auto-size mode the text view's box is read again once the text view has loaded; in the
  // other modes a touch box set earlier is kept.
  if (m_textView->getFitMode() == TextView::kFitAutoSize) m_touchBox = m_textView->getBoundingAARect();
  m_loaded = true;
  // Effects are picked up as they stand now: one set after this call is not loaded by the button,
  // yet release would still release it.
  for (GameElementFX* effect :
       {m_idleEffect, m_pressedEffect, static_cast<GameElementFX*>(m_focusEffect), m_exitEffect}) {
    if (effect) loadElement(effect);
  }
}

void Button::release() {
  for (GameElementFX* effect :
       {m_pressedEffect, static_cast<GameElementFX*>(m_focusEffect), m_idleEffect, m_exitEffect}) {
    if (effect) releaseElement(effect);
  }
  Resource::releaseIfManaged(&FixedScaleFX::getDefaultPressedEffect());
  if (m_hintIcon) m_hintIcon->release();
  releaseElement(m_drawable);
  m_textView->release();
  Actor::release();
  m_loaded = false;
}

void Button::start() {
  Actor::start();
  m_touched = false;
  m_wasTouched = false;
  m_pressed = false;
  // The button takes no input until execute sees this effect gone. With no idle effect that is the
  // first execute.
  setEffect(m_idleEffect);
  m_state = kStateIdleEffect;
  m_exiting = false;
  // The icon starts hidden, and execute shows it once a controller is in use.
  if (m_hintIcon) m_hintIcon->setVisible(false);
}

// With an exit effect the actor keeps running so that the effect can play, and execute calls
// Actor::stop when it has ended. Without one the actor stops here. m_exiting bars input in both
// cases.
void Button::stop() {
  if (m_exiting) return;
  setEffect(m_exitEffect);
  m_state = kStateStopped;
  if (!getEffect()) Actor::stop();
  m_exiting = true;
}

void Button::stopNow() {
  m_state = kStateStopped;
  stop();
  // An inactive button leaves execute at once, so an exit effect set by stop() does not play.
  setActive(false);
  setVisible(false);
  m_exiting = true;
}

// Only the input flags and the effect are cleared; m_state and m_exiting stay, so this does not
// revive a stopped button.
void Button::restart() {
  m_pressed = false;
  m_focused = false;
  m_touched = false;
  m_wasTouched = false;
  setEffect(nullptr);
}

// ---- frame -----------------------------------------------------------------------------

int32_t Button::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  // The actor runs first, so an effect that ends in this step is already seen as gone by the exit
  // and idle tests below.
  Actor::execute(stepMs);

  if (m_hintIcon) {
    const InputMgr* input = InputMgr::getSingleton();
    // a controller's glyph only for a controller: never to a keyboard player, nor after a touch
    const bool wanted = input->isControllerConnected() && m_clickable &&
                        input->getLastDevice() != InputDevice::Keyboard &&
                        input->getLastDevice() != InputDevice::Touch;
    if (m_hintIcon->isVisible() && !wanted) {
      m_hintIcon->setVisible(false);
    } else if (!m_hintIcon->isVisible() && wanted) {
      m_hintIcon->setVisible(true);
    }
  }

  if (m_exiting && !getEffect()) {
    Actor::stop();
    return -1;
  }
  // Returning here leaves touches unanswered while the idle effect plays. Once it is gone the same
  // step goes on to handle input.
  if (m_state == kStateIdleEffect) {
    if (isIdleEffectRunning()) return -1;
    m_state = kStateInteractive;
  }
  if (!m_clickable || m_exiting) {
    // The press is dropped without a call to the listener, unlike a finger sliding off.
    m_pressed = false;
    m_wasTouched = m_touched;
    return -1;
  }

  const InputMgr* input = InputMgr::getSingleton();
  const bool blocked = input->isModalAlertShowing();
  // a key that came while the cursor's mark was not on screen only brought it up: its release
  // presses nothing
  const auto released = [input](int button) {
    return input->isGamePadButtonReleased(0, button) && !Cursor::isWakingPressOfRegistered(button);
  };
  // a button hinted with a pad's B (a way back) answers the keyboard's back key too
  const bool backKey = m_controllerButton == PadButton::kB && released(PadButton::kBack);
  const bool controllerRelease =
      released(m_controllerButton) || backKey || (m_hovered && released(PadButton::kA));
  // A missing menu transition, or one in another mode than 2, keeps controller and keyboard
  // releases from acting; the touch rules below do not ask for it.
  if (controllerRelease && !blocked && s_menuTransition && s_menuTransition->getMode() == 2) {
    // A press already reported by a touch is not reported a second time.
    if (!m_pressed) {
      m_pressed = true;
      onPressed();
    }
    // The release ends the press: without this the cancel rule below would report
    // a cancellation right after the release.
    m_pressed = false;
    onReleased();
  }

  // The finger decides between release and cancel. Down on the box: m_touched is set and onPressed
  // runs. Lifted there: m_touched falls, nothing touches the screen, and onReleased runs. Slid
  // off: m_touched falls while isTouching still holds, so the last branch runs onCancelled. An
  // alert that opens during a press also ends in that branch.
  if (m_wasTouched && !m_touched && !input->isTouching() && !blocked) {
    m_pressed = false;
    onReleased();
  } else if (m_touched && !blocked) {
    if (!m_pressed) {
      m_pressed = true;
      onPressed();
    }
  } else if (m_pressed) {
    m_pressed = false;
    onCancelled();
  }
  // a touch that an alert held is none of the button's: lifted in the frame the alert goes, it
  // would otherwise release the button under it
  m_wasTouched = m_touched && !blocked;
  return -1;
}

void Button::updateTouchHit(Graphic* graphic) {
  const bool previous = m_touched;
  m_touched = false;
  if (!m_clickable) return;
  InputMgr* input = InputMgr::getSingleton();
  if (input->isTouching() && isActive() && !m_exiting) {
    int16_t x = 0;
    int16_t y = 0;
    input->getTouch(&x, &y);
    // The button's matrix is already on the graphic, so the touch box is passed in the button's
    // own coordinates.
    m_touched = graphic->hitTestRect(x, y, m_touchBox.x0, m_touchBox.y0, m_touchBox.x1, m_touchBox.y1);
  }
  if (!m_acceptsSlideIn) {
    const bool beganNow = input->isTouching() && input->wasNotTouching();
    // When slide-in is refused, a hit counts only if the touch began now or was already on the
    // button at the last paint. After sliding off, previous is false, so sliding back does not
    // press again.
    if (!previous && !beganNow) m_touched = false;
  }
}

void Button::updateCursorHover(Graphic* graphic) {
  m_hovered = false;
  if (!m_clickable || !m_cursorHoverAllowed) return;
  const Cursor* cursor = Cursor::getRegistered();
  // A hidden cursor hovers over nothing, so the A button cannot act through a position left
  // behind.
  if (!cursor || !cursor->isVisible()) return;
  m_hovered = graphic->hitTestRect(cursor->getX(), cursor->getY(), m_touchBox.x0, m_touchBox.y0,
                                   m_touchBox.x1, m_touchBox.y1);
}

void Button::paint(Graphic* graphic) {
  if (!isVisible()) return;
  graphic->pushState();
  graphic->multiplyAlpha(m_alpha);
  // The matrix must come before the hit tests, which work in the current transform. ViewMgr::paint
  // is then called directly because Actor::paint would apply the matrix a second time.
  graphic->multMatrix(getMatrix());
  updateTouchHit(graphic);
  updateCursorHover(graphic);
  paintKeyboardFocus(graphic);
  ViewMgr::paint(graphic);
  graphic->popState();
}

// One record serves all buttons: if several ask in a frame, the last one painted gets the
// highlight.
Button::PendingHighlight Button::s_pending;

void Button::paintKeyboardFocus(Graphic* graphic) {
  if (!m_hovered || InputMgr::getSingleton()->getLastDevice() != InputDevice::Keyboard) return;
  s_pending.wanted = true;
  // The transform and alpha are copied because paint's popState discards them before the highlight
  // is drawn.
  s_pending.transform = graphic->getModelViewMatrix();
  s_pending.alpha = graphic->getAlpha();
  s_pending.box = m_touchBox;
}

void Button::paintPendingHighlight(Graphic* graphic) {
  if (!s_pending.wanted) return;
  // The request is cleared before the null test, so a call without a graphic drops it instead of
  // leaving it for a later frame.
  s_pending.wanted = false;
  if (graphic == nullptr) return;
  graphic->pushState();
  // The saved matrix replaces the current one, so the result does not depend on the transform the
  // caller has set.
  graphic->loadMatrix(s_pending.transform);
  graphic->setAlpha(s_pending.alpha);
  paintHighlight(graphic, s_pending.box.x0, s_pending.box.y0, s_pending.box.x1, s_pending.box.y1);
  graphic->popState();
}

// For the box (0, 0) to (100, 40) the dark ring starts at (-6, -6) and is 3 + 6 + 2 = 11 wide. The
// accent ring starts 3 further in, at (-3, -3), and is 6 wide, which leaves 3 units of dark
// outside it and 2 inside. Its radius is 14 - 3 = 11, so the two curves run parallel.
void Button::paintHighlight(Graphic* graphic, float x0, float y0, float x1, float y1) {
  const float outerX0 = x0 - kHighlightPad;
  const float outerY0 = y0 - kHighlightPad;
  const float outerX1 = x1 + kHighlightPad;
  const float outerY1 = y1 + kHighlightPad;
  graphic->pushState();
  graphic->setColor(kOutlineRed, kOutlineGreen, kOutlineBlue);
  paintRoundedRing(graphic, outerX0, outerY0, outerX1, outerY1, kHighlightRadius,
                   kOuterOutline + kAccentWidth + kInnerOutline);
  graphic->setColor(kAccentRed, kAccentGreen, kAccentBlue);
  paintRoundedRing(graphic, outerX0 + kOuterOutline, outerY0 + kOuterOutline, outerX1 - kOuterOutline,
                   outerY1 - kOuterOutline, kHighlightRadius - kOuterOutline, kAccentWidth);
  graphic->popState();
}

// ---- the typed button list -------------------------------------------------------

GameElementAggregateOf<Button>::~GameElementAggregateOf() {
  std::vector<Button*> items;
  // The list is already empty while its buttons go, so a destructor that looks back at it finds
  // none of them.
  items.swap(m_items);
  for (Button* button : items) {
    if (m_managesResources) {
      if (m_loaded) Resource::releaseIfManaged(button);
      Resource::unuseIfManaged(button);
    } else {
      delete button;
    }
  }
}

void GameElementAggregateOf<Button>::add(Button* button) {
  if (m_managesResources) {
    Resource::useIfManaged(button);
    // A managed button that joins late catches up with the load the others have had; a list
    // without management leaves loading to the caller.
    if (m_loaded) Resource::loadIfManaged(button);
  }
  m_items.push_back(button);
}

// Only the first match is removed. A list without management does not delete the button, so the
// caller owns it afterwards.
void GameElementAggregateOf<Button>::remove(Button* button) {
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if (*it != button) continue;
    if (m_managesResources) {
      if (m_loaded) Resource::releaseIfManaged(button);
      Resource::unuseIfManaged(button);
    }
    m_items.erase(it);
    return;
  }
}

// Each call takes one load per managed button, while the destructor gives back at most one, so
// calls to load and release must pair up.
void GameElementAggregateOf<Button>::load() {
  m_loaded = true;
  for (Button* button : m_items) {
    if (m_managesResources) {
      Resource::loadIfManaged(button);
    } else {
      button->load();
    }
  }
}

void GameElementAggregateOf<Button>::release() {
  for (Button* button : m_items) {
    if (m_managesResources) {
      Resource::releaseIfManaged(button);
    } else {
      button->release();
    }
  }
  m_loaded = false;
}

void GameElementAggregateOf<Button>::start() {
  for (Button* button : m_items) button->start();
}

void GameElementAggregateOf<Button>::stop() {
  for (Button* button : m_items) button->stop();
}

void GameElementAggregateOf<Button>::enter() {
  // Entering counts as loaded, so a button added to a managing list afterwards is loaded at once.
  m_loaded = true;
  for (Button* button : m_items) button->enter();
}

void GameElementAggregateOf<Button>::leave() {
  for (Button* button : m_items) button->leave();
  m_loaded = false;
}

int32_t GameElementAggregateOf<Button>::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  int32_t result = -1;
  // The size is read again at each turn, so a button appended by a listener during the pass is
  // valid and runs in the same pass.
  for (size_t i = 0; i < m_items.size(); ++i) {
    const int32_t r = m_items[i]->execute(stepMs);
    // Later buttons still run after a result is found: -1, 3, 5 gives 3.
    if (result < 0 && r >= 0) result = r;
  }
  return result;
}

int32_t GameElementAggregateOf<Button>::executeReverse(int64_t stepMs) {
  if (!isActive()) return -1;
  int32_t result = -1;
  for (size_t i = m_items.size(); i > 0; --i) {
    const int32_t r = m_items[i - 1]->execute(stepMs);
    // From the back, the same results -1, 3, 5 give 5.
    if (result < 0 && r >= 0) result = r;
  }
  return result;
}

void GameElementAggregateOf<Button>::paint(Graphic* graphic) {
  if (!isVisible()) return;
  // Later buttons cover earlier ones, but each makes its own hit test, so overlapping buttons can
  // both count as touched.
  for (Button* button : m_items) button->paint(graphic);
}

}  // namespace Vesk
