#pragma once
// Button: the toolkit's touch and controller button. An actor whose current view
// is its content (the drawable view, if any, under the text view), which tests
// touches and the controller cursor against its touch box while it is painted,
// runs the press protocol at the next execute and reports presses, releases and
// cancellations to its listener.
//
// Press protocol (execute, after the paint-time hit test):
//   a touch that starts on the button presses it; lifting the finger on it releases
//   it; sliding off while still touching cancels it; sliding back on presses it
//   again unless slide-in is refused. The controller's own button of this button,
//   or A while the cursor hovers it, presses and releases in one frame, only while
//   the menu transition is idle and input is not blocked, and not for a press that
//   only brought the cursor's mark up (Cursor::isWakingPress).
//
// Hit tests use the full transform at paint time: a button that is not painted
// cannot be pressed.
//
// Also here: GameElementAggregateOf<Button>, the typed list menus hold buttons in.

#include <string>
#include <vector>

#include "framework/elements/GameElementAggregateOf.h"
#include "framework/graphics/AARectangle.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/ui/Actor.h"

namespace Vesk {

class Button;
class DrawableLabel;
class Font;
class GameElementAggregate;
class GameElementFX;
class PulseFX;
class TextView;

class ButtonListener {
 public:
  virtual ~ButtonListener() = default;
  virtual void onButtonReleased(Button* button) = 0;
  virtual void onButtonPressed(Button* button) {}
  virtual void onButtonCancelled(Button* button) {}
};

class Button : public Actor {
 public:
  static constexpr int kStateIdleEffect = 0;
  static constexpr int kStateInteractive = 1;
  static constexpr int kStateStopped = 4;

  /// By ids: the drawable view from the catalogue (negative: none), the font from the
  /// font repository (negative: none), text may be null. Left stopped.
  Button(ButtonListener* listener, int drawableId, int fontId, const char32_t* text, bool clickable);
  /// By objects: the drawable element (one count; may be null) and the font (may be null).
  Button(ButtonListener* listener, GameElement* drawable, Font* font, const char32_t* text, bool clickable);
  ~Button() override;

  /// false first drops the current effect.
  virtual void setClickable(bool clickable);
  /// The current effect is the idle effect.
  virtual bool isIdleEffectRunning() const;
  /// The listener's onButtonReleased, then no effect.
  virtual void onReleased();
  /// The listener's onButtonPressed, then the pressed effect (the shared default when none is set).
  virtual void onPressed();
  /// The listener's onButtonCancelled, then no effect.
  virtual void onCancelled();
  /// The controller button (code of the input manager) that activates this button,
  /// and its icon placed at (x, y) beside the button the first time a code with an icon is given.
  virtual void setControllerHint(int32_t buttonCode, float x, float y);
  /// The catalogue drawable of a controller button's icon (-1: none), as the hints show it.
  static int getHintDrawableId(int32_t buttonCode);

  /// Touch box (-w/2, -h/2) - (w/2, h/2).
  void setTouchSize(const Vector2& size);
  /// Any touch box in the button's own frame, for a button whose picture and text do not share a centre.
  void setTouchBox(const AARectangle& box) { m_touchBox = box; }
  /// The text view's layout, then the touch box := the text view's box.
  void setTextLayout(int32_t fitMode, int32_t fontSize, const Vector2& boxSize);
  void setTextOffset(float x, float y);
  void setText(const char32_t* text);
  /// Fit mode 3 on the text view from its next layout.
  void setTextAutoSize();
  /// Replaces the drawable (painted under the text); the touch box follows a new drawable.
  void setDrawable(GameElement* drawable);
  /// true shows the focus pulse; false stops it when it is the current effect.
  void setFocused(bool focused);
  void setListener(ButtonListener* listener) { m_listener = listener; }
  void setAlpha(float alpha) { m_alpha = alpha; }
  void setAcceptsSlideIn(bool accepts) { m_acceptsSlideIn = accepts; }
  void setCursorHoverAllowed(bool allowed) { m_cursorHoverAllowed = allowed; }
  /// The effects are set by the owner; the button neither counts nor owns them.
  void setIdleEffect(GameElementFX* effect) { m_idleEffect = effect; }
  void setPressedEffect(GameElementFX* effect) { m_pressedEffect = effect; }
  void setExitEffect(GameElementFX* effect) { m_exitEffect = effect; }

  bool isClickable() const { return m_clickable; }
  bool isPressed() const { return m_pressed; }
  bool isTouched() const { return m_touched; }
  bool isHovered() const { return m_hovered; }
  bool isFocused() const { return m_focused; }
  int32_t getState() const { return m_state; }
  int32_t getControllerButton() const { return m_controllerButton; }
  const AARectangle& getTouchBox() const { return m_touchBox; }
  TextView* getTextView() const { return m_textView; }
  GameElement* getDrawable() const { return m_drawable; }
  DrawableLabel* getHintIcon() const { return m_hintIcon; }
  PulseFX* getFocusEffect() const { return m_focusEffect; }

  /// The menu transition whose rest (getMode 2) lets controller buttons act; none
  /// registered: controller buttons do not act. Set by the owner of the menus.
  static void setMenuTransition(const GameElement* transition) { s_menuTransition = transition; }

  void load() override;
  void release() override;
  void start() override;
  /// Plays the exit effect (the button stops when it ends); ignored while exiting.
  void stop() override;
  void stopNow() override;
  void restart() override;
  bool isStopped() const override { return m_exiting; }
  int32_t execute(int64_t stepMs) override;
  void paint(Graphic* graphic) override;
  AARectangle getBoundingAARect() const override { return m_touchBox; }
  /// The keyboard's highlight (a rounded frame in the warm accent, outlined) around a box of the
  /// current transform, drawn at once: for other controls the keyboard's cursor stands on.
  static void paintHighlight(Graphic* graphic, float x0, float y0, float x1, float y1);
  /// The highlight a button under the keyboard's cursor asked for while the views painted, drawn
  /// now and forgotten: called once a frame after every menu, so that no later sibling covers it.
  static void paintPendingHighlight(Graphic* graphic);

 protected:
  void updateTouchHit(Graphic* graphic);
  void updateCursorHover(Graphic* graphic);
  /// With the keyboard used last and the cursor on the button (updateCursorHover first), asks for
  /// the highlight around its touch box, in the transform of this moment; it is drawn over the menu
  /// at paintPendingHighlight: the keyboard's cursor is this highlight, not a pointer.
  void paintKeyboardFocus(Graphic* graphic);

 private:
  void init(ButtonListener* listener, Font* font, const char32_t* text, bool clickable,
            const AARectangle& textBox);

  bool m_touched = false;
  bool m_wasTouched = false;
  bool m_exiting = true;
  ButtonListener* m_listener = nullptr;
  bool m_clickable = false;
  bool m_acceptsSlideIn = true;
  bool m_pressed = false;
  bool m_focused = false;
  float m_alpha = 1.0f;
  bool m_hovered = false;
  bool m_cursorHoverAllowed = true;
  GameElementAggregate* m_content = nullptr;
  TextView* m_textView = nullptr;
  GameElement* m_drawable = nullptr;
  GameElementFX* m_idleEffect = nullptr;
  GameElementFX* m_pressedEffect = nullptr;
  PulseFX* m_focusEffect = nullptr;
  GameElementFX* m_exitEffect = nullptr;
  AARectangle m_touchBox;
  bool m_loaded = false;
  int32_t m_state = kStateStopped;
  int32_t m_controllerButton = -1;
  DrawableLabel* m_hintIcon = nullptr;

  struct PendingHighlight {
    bool wanted = false;
    Matrix4x4 transform;
    float alpha = 1.0f;
    AARectangle box;
  };

  static inline const GameElement* s_menuTransition = nullptr;
  static PendingHighlight s_pending;
};

/// The typed button list of the menus. A managing list holds one count on each
/// button (and one load while loaded); a list built without management owns its
/// buttons and deletes them when it is destroyed.
template <>
class GameElementAggregateOf<Button> : public GameElement {
 public:
  explicit GameElementAggregateOf(bool managesResources) : m_managesResources(managesResources) {}
  ~GameElementAggregateOf() override;

  /// When managing: counts it and, when loaded, loads it; then appends it.
  void add(Button* button);
  /// Absent: nothing. When managing: released when loaded, then unused. Then erased.
  void remove(Button* button);
  const std::vector<Button*>& getItems() const { return m_items; }
  bool isLoaded() const { return m_loaded; }

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  void enter() override;
  void leave() override;
  /// Inactive: -1; else every button in order, the first result of 0 or more wins.
  int32_t execute(int64_t stepMs) override;
  /// The same from the last button to the first.
  virtual int32_t executeReverse(int64_t stepMs);
  void paint(Graphic* graphic) override;

 private:
  bool m_managesResources;
  bool m_loaded = false;
  std::vector<Button*> m_items;
};

}  // namespace Vesk
