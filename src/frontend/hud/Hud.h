#pragma once
// Hud: what a level shows over the engine frame: the pause and restart buttons, the
// Vell counter (a chrono in boss levels), the jump and attack hints that pulse and
// fade, beside them what acts for them on the device used last (a controller's
// button glyphs, the keyboard's key names, nothing after a touch or a click),
// and the level's name and title sliding in with their twinkles (and the level's
// tip rising with them).
//
// Hints stay fully visible until the level's first press, fade out over the 10 s
// after it, and fade back in (pulsing by 10 %) once 5 s pass without a press. On
// the phone 2436 pixels wide the pause button sits 50 further left and the restart
// button 50 further right.
//
// It reads the player's progress (the level, its results); what it shows of the hero
// input (presses, holds, the level's running and attack zone, the device) and of the
// hero (airborne or not) its owner hands to paint each frame as HudReadings.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/DampedShakeFX.h"
#include "framework/ui/DrawableLabel.h"

namespace Vesk {
class Cursor;
class Font;
class GameElement;
class Graphic;
class View;
}  // namespace Vesk

class PlayerData;

/// What the HUD shows of the hero input and the hero on one frame.
struct HudReadings {
  /// The device is the phone 2436 pixels wide: the pause and restart buttons sit 50 further out.
  bool widePhone = false;
  /// When the last press of a touch or a controller button came (ms).
  int64_t lastPressMs = 0;
  /// The level runs by itself: the jump hint shows (and the controller's cursor hides).
  bool autoRun = false;
  bool jumpHeld = false;
  /// The level has a default axis: the jump hint with its arrow, else the plain one.
  bool hasDefaultAxis = false;
  /// The level grants punching: the attack hint shows.
  bool attackZoneEnabled = false;
  /// The current press started in the attack zone.
  bool attackTouchHeld = false;
  /// The hero is not stuck to an edge (with the fly ability, the fly hint shows).
  bool heroAirborne = false;
  /// How far the keyboard's restart key is held towards a restart, 0 to 1.
  float restartHold = 0.0f;
};

class Hud final {
 public:
  /// The HUD's views, in the order of kHudDrawables.
  enum ViewIndex { kRestart = 0, kPause, kJumpHint, kFlyHint, kAttackHint, kCounterIcon, kPlainJumpHint };
  /// The HUD drawables: restart, pause, jump hint, fly hint, attack hint, counter icon, plain jump hint.
  static constexpr int kHudDrawables[7] = {140, 134, 135, 136, 137, 138, 139};
  /// Controller button glyphs drawn beside the HUD while a controller is connected:
  /// the jump hint's, the attack hint's, the restart button's and the pause button's.
  static constexpr int kControllerHintDrawables[4] = {230, 239, 231, 232};
  /// The keyboard's keys named beside the jump hint, the attack hint, the restart button and
  /// the pause button, in the order of kControllerHintDrawables.
  static constexpr const char32_t* kKeyHints[4] = {U"Space", U"X", U"Hold R", U"Esc"};
  /// Twinkles over the level's title when it has slid in.
  static constexpr int kLevelHintDrawable = 335;
  /// The title slides out this long after the level start, longer when the level shows a tip.
  static constexpr int64_t kTitleOutMs = 2000;
  static constexpr int64_t kTitleOutWithTipMs = 6000;

  /// Makes the labels (nothing loaded).
  explicit Hud(const PlayerData& progress);
  ~Hud();
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;

  /// The views, the HUD font and the labels.
  void load();
  void release();
  void start();
  void stop();
  /// The views, then the title's shakes and the labels.
  void update(int64_t stepMs);

  /// A level starts (now, in ms): the name and title of levelIndex (none for the hub)
  /// in world, the title's shakes stopped and the previous tip gone; the level's tip
  /// when it has one, on the first try or the first restart (restartCount at most 1),
  /// while its best Vell count is below 100.
  void startLevel(int levelIndex, int world, int32_t restartCount, int64_t now);
  /// Hints stay fully visible until the level's first press (lastPressMs).
  void holdHintsUntilFirstPress(int64_t lastPressMs);
  /// The hero's first run of the level (now, in ms): the title slides out.
  void onFirstRun(int64_t now) { m_firstRunStartTime = now; }
  /// The HUD over a width x height logical screen as readings have it (the cursor hides
  /// in levels that run by themselves).
  void paint(Vesk::Graphic* graphic, int width, int height, const HudReadings& readings,
             Vesk::Cursor& cursor);

  /// Whether a view shows (true when its picture could not be made).
  bool isHudViewVisible(int index) const;
  Vesk::View* getHudView(int index) const { return m_hudViews[index]; }
  /// The label of one of kControllerHintDrawables (null for another id).
  Vesk::DrawableLabel* getControllerHintLabel(int drawableId) const;
  Vesk::DrawableLabel& getLevelHintLabel() { return *m_levelHintLabel; }
  /// The level's tip (first try and first restart of a level not yet perfected), until the title has gone.
  Vesk::DrawableLabel* getTipLabel() const { return m_tipLabel.get(); }
  /// The shakes of the level's name (0) and title (1) once they have slid in.
  const Vesk::DampedShakeFX& getTitleShake(int index) const {
    return index == 0 ? m_nameShake : m_titleShake;
  }
  bool isTitleShaking() const { return m_titleShaking; }
  const std::u32string& getLevelTitle() const { return m_levelTitle; }

  /// The level title text: the "STR_LEVEL" text, " ", world + 1, " - ", level + 1 (within its world).
  static std::u32string levelTitle(const std::u32string& levelWord, int world, int levelIndex);
  /// The boss-level chrono text of a level time: "MM:SS:hh" (minutes modulo 60).
  static std::string formatChrono(int64_t levelTimeMs);

 private:
  void drawHudView(Vesk::Graphic* graphic, int index, float x, float y, float scale, float alpha,
                   int hintDrawable = -1, float hintX = 0.0f, float hintY = 0.0f);
  /// What acts for the hint of that glyph drawable on the device used last, at (x, y) from
  /// the current transform: with a controller, the glyph 1.2 times; with the keyboard, the key's name.
  void drawControllerHint(Vesk::Graphic* graphic, int drawableId, float x, float y);
  void paintLevelTitle(Vesk::Graphic* graphic, float w, float h, int64_t now);
  void dropTipLabel();

  const PlayerData& m_progress;
  std::array<Vesk::View*, 7> m_hudViews = {};
  Vesk::Font* m_hudFont = nullptr;
  // HUD times (ms)
  int64_t m_titleStartTime = 0;
  int64_t m_hintFadeBase = 0;
  int64_t m_firstRunStartTime = 0;
  // the level's title ("Level 1 - 2") and name, shown sliding in when a level starts
  std::u32string m_levelTitle;
  std::u32string m_levelName;
  std::unique_ptr<Vesk::DrawableLabel> m_controllerHints[4];
  std::unique_ptr<Vesk::DrawableLabel> m_levelHintLabel;
  std::unique_ptr<Vesk::DrawableLabel> m_tipLabel;
  /// What the shakes move: the name and the title, each drawn centred on its origin.
  std::unique_ptr<Vesk::GameElement> m_nameText;
  std::unique_ptr<Vesk::GameElement> m_titleText;
  Vesk::DampedShakeFX m_nameShake{40, 2000, 7};
  Vesk::DampedShakeFX m_titleShake{40, 2000, 7};
  bool m_titleShaking = false;
};
