/*
 * Paints a button in one of two ways, chosen by a locked flag that may change at any time.
 * Unlocked, the ordinary button painting runs; locked, an aggregate of separate elements is drawn
 * instead. Those elements are loaded, started, stopped and released along with the button whatever
 * the flag says, so a change of lock needs no loading. The level variant adds up to three icons
 * over an unlocked button, picked from its count at each paint.
 */
#include "frontend/menus/LevelButtons.h"

#include "framework/graphics/Graphic.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/TextView.h"

LockedButton::LockedButton(Vesk::ButtonListener* listener, const char32_t* text, int drawable, int font,
                           bool locked, int lockedDrawable, float x, float y)
    : ButtonWithSound(listener, drawable, font, text, true),
      m_lockIcon(std::make_unique<Vesk::DrawableLabel>(50)),
      m_locked(locked) {
  setSound(kClickSound);
  if (lockedDrawable >= 0) addToLockedLook(std::make_unique<Vesk::DrawableLabel>(lockedDrawable));
  setPosition2D(x, y);
}

LockedButton::~LockedButton() {
  // The aggregate holds plain pointers into m_lockedParts, so it is released here, while those
  // parts still exist.
  if (m_lockedLook.isLoaded()) m_lockedLook.release();
}

void LockedButton::addToLockedLook(std::unique_ptr<Vesk::GameElement> element) {
  // The pointer is handed over before the move below empties element; m_lockedParts keeps the
  // ownership.
  m_lockedLook.addElement(element.get());
  m_lockedParts.push_back(std::move(element));
}

void LockedButton::load() {
  ButtonWithSound::load();
  m_lockedLook.load();
  m_lockIcon->load();
}

void LockedButton::release() {
  m_lockIcon->release();
  m_lockedLook.release();
  ButtonWithSound::release();
}

void LockedButton::start() {
  Button::start();
  m_lockedLook.start();
  m_lockIcon->start();
}

void LockedButton::stop() {
  Button::stop();
  m_lockedLook.stop();
  m_lockIcon->stop();
}

int32_t LockedButton::execute(int64_t stepMs) {
  // The locked look advances only while locked; the button itself runs either way, so presses
  // still get through.
  if (m_locked) m_lockedLook.execute(stepMs);
  return Button::execute(stepMs);
}

void LockedButton::paint(Vesk::Graphic* graphic) {
  if (!m_locked) {
    Button::paint(graphic);
    return;
  }
  if (!isVisible()) return;
  graphic->pushState();
  graphic->translate(getX(), getY(), 0.0f);
  graphic->scale(getScaleX(), getScaleY(), 1.0f);
  // Button::paint() is not called while locked, so the touch, cursor and focus steps are done
  // here, once the button's transform is set.
  updateTouchHit(graphic);
  updateCursorHover(graphic);
  paintKeyboardFocus(graphic);
  m_lockedLook.paint(graphic);
  // Moved before it is halved, so the icon sits a full 50 units to the right in the button's own
  // scale.
  graphic->translate(50.0f, 0.0f, 0.0f);
  graphic->scale(0.5f, 0.5f, 1.0f);
  if (m_showLockIcon) m_lockIcon->paint(graphic);
  graphic->popState();
}

TQLevelButton::TQLevelButton(Vesk::ButtonListener* listener, const char32_t* text, int drawable, int font,
                             bool locked, int lockedDrawable, float x, float y)
    : LockedButton(listener, text, drawable, font, locked, lockedDrawable, x, y) {
  const struct {
    int drawable;
    float x, y;
  } icons[3] = {{105, -40.0f, -118.0f}, {106, 40.0f, -120.0f}, {50, -3.0f, -142.0f}};
  // The order of the table is the index that isVellIconShown() takes.
  for (int i = 0; i < 3; ++i) {
    m_vellIcons[i] = std::make_unique<Vesk::DrawableLabel>(icons[i].drawable);
    m_vellIcons[i]->setPosition2D(icons[i].x, icons[i].y);
    m_vellIcons[i]->setVisible(false);
  }
  setShowLockIcon(false);
  setTextLayout(Vesk::TextView::kFitNone, 50, {1000.0f, 1000.0f});
  if (Vesk::TextView* view = getTextView()) view->setColor(Vesk::ColorRGBA{1.0f, 0.77f, 0.02f, 1.0f});
}

TQLevelButton::~TQLevelButton() = default;

// Writes the same count as setVells(), so the later of the two calls decides.
void TQLevelButton::setPerfect(bool /*perfect*/) { m_vells = 100; }

bool TQLevelButton::isVellIconShown(int index) const {
  // The limits differ in kind: 8 shows no icon, 9 the first, 45 still one, 46 two, 99 still two
  // and 100 all three.
  switch (index) {
    case 0:
      return m_vells > 8;
    case 1:
      return m_vells > 45;
    case 2:
      return m_vells >= 100;
    default:
      return false;
  }
}

void TQLevelButton::load() {
  LockedButton::load();
  for (auto& icon : m_vellIcons) icon->load();
}

void TQLevelButton::release() {
  for (auto& icon : m_vellIcons) icon->release();
  LockedButton::release();
}

void TQLevelButton::paint(Vesk::Graphic* graphic) {
  LockedButton::paint(graphic);
  if (isLocked() || !isVisible()) return;
  // the icons are the button's children: drawn under its transform
  graphic->pushState();
  graphic->multMatrix(getMatrix());
  for (int i = 0; i < 3; ++i) {
    // An icon is hidden again by being skipped here, since its visible flag stays set once it has
    // been painted.
    if (!isVellIconShown(i)) continue;
    m_vellIcons[i]->setVisible(true);
    m_vellIcons[i]->paint(graphic);
  }
  graphic->popState();
}
