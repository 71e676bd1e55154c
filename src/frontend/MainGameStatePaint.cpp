// MainGameState: painting the engine frame, then the HUD over it, and the HUD's labels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/device/DeviceMgr.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/input/InputMgr.h"
#include "framework/time/TimeMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/views/View.h"
#include "frontend/EngineHost.h"
#include "frontend/IntroScreen.h"
#include "frontend/MainGameState.h"
#include "frontend/MenuSupport.h"
#include "frontend/TQGraphicWrapper.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "services/AchievementPopupMgr.h"
#include "services/PlayerData.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// The values index m_hudViews, so their order must match the order of the views stored there.
enum HudView { kRestart = 0, kPause, kJumpHint, kFlyHint, kAttackHint, kCounterIcon, kPlainJumpHint };

// A line of the HUD font centred on the element's origin (what the title shakes move).
class HudText final : public Vesk::GameElement {
 public:
  // Keeps references to the caller's font pointer and string, not copies. A font or text assigned
  // later shows without rebuilding the label, but both variables must outlive it.
  HudText(Vesk::Font* const& font, const std::u32string& text) : m_font(font), m_text(text) {}
  void paint(Vesk::Graphic* graphic) override {
    if (m_font != nullptr && isVisible())
      m_font->drawText(graphic, m_text.c_str(), Vesk::TextAlign::kHCenter, 0.0f, 0.0f, 0.0f, 1.0f);
  }

 private:
  Vesk::Font* const& m_font;
  const std::u32string& m_text;
};

}  // namespace

// Gives minutes, seconds and hundredths, cut and not rounded, and starts over at each full hour.
// 3725678 ms leaves 125678 after the hour, which is 2 min, 5 s and 678 ms, so "02:05:67".
std::string MainGameState::formatChrono(int64_t levelTimeMs) {
  const int64_t t = levelTimeMs % 3600000;
  const int64_t minutes = t / 60000;
  const int64_t inMinute = t % 60000;
  const int64_t seconds = inMinute / 1000;
  const int64_t hundredths = (inMinute % 1000) / 10;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(minutes),
                static_cast<long long>(seconds), static_cast<long long>(hundredths));
  return text;
}

// ---- the HUD's labels -------------------------------------------------------------------

void MainGameState::makeHudLabels() {
  for (int i = 0; i < 4; ++i) {
    m_controllerHints[i] = std::make_unique<Vesk::DrawableLabel>(kControllerHintDrawables[i]);
  }
  m_levelHintLabel = std::make_unique<Vesk::DrawableLabel>(kLevelHintDrawable);
  m_nameText = std::make_unique<HudText>(m_hudFont, m_levelName);
  // startLevel() only assigns new text to m_levelTitle and m_levelName, and these labels pick it
  // up through their references.
  m_titleText = std::make_unique<HudText>(m_hudFont, m_levelTitle);
  m_nameShake.setDirection(Vesk::DampedShakeFX::kRight);
  m_nameShake.setTarget(m_nameText.get());
  m_titleShake.setDirection(Vesk::DampedShakeFX::kLeft);
  m_titleShake.setTarget(m_titleText.get());
}

// Returns null for an id outside the table, and drawControllerHint() then draws nothing.
Vesk::DrawableLabel* MainGameState::getControllerHintLabel(int drawableId) const {
  for (int i = 0; i < 4; ++i) {
    if (kControllerHintDrawables[i] == drawableId) return m_controllerHints[i].get();
  }
  return nullptr;
}

// The tip label isn't loaded here: it differs by level, so startLevelLabels() makes and loads it.
void MainGameState::loadHudLabels() {
  m_levelHintLabel->load();
  for (auto& label : m_controllerHints) label->load();
}

void MainGameState::startHudLabels() {
  for (auto& label : m_controllerHints) label->start();
  m_nameText->start();
  m_titleText->start();
}

void MainGameState::stopHudLabels() {
  for (auto& label : m_controllerHints) label->stop();
  m_nameText->stop();
  m_titleText->stop();
}

void MainGameState::releaseHudLabels() {
  m_levelHintLabel->release();
  dropTipLabel();
  for (auto& label : m_controllerHints) label->release();
}

void MainGameState::updateHudLabels(int64_t stepMs) {
  if (m_titleShaking) {
    m_nameShake.execute(stepMs);
    // Both shakes are started together, and the title's alone decides when they end. After that
    // paintLevelTitle() paints the plain texts again.
    if (m_titleShake.execute(stepMs) == 0) m_titleShaking = false;
  }
  m_levelHintLabel->execute(stepMs);
  if (m_tipLabel) m_tipLabel->execute(stepMs);
}

// Does nothing without a tip, so callers needn't check. Whether the label exists also sets how
// long paintLevelTitle() keeps the title on screen.
void MainGameState::dropTipLabel() {
  if (!m_tipLabel) return;
  m_tipLabel->release();
  m_tipLabel.reset();
}

// Prepares the labels for the level just started. A tip appears only if the level has one, its
// best counter is below 100 and it was restarted at most once: the first restart still shows it,
// the second doesn't.
void MainGameState::startLevelLabels() {
  m_titleShaking = false;
  m_levelHintLabel->stop();  // the twinkles of a title still showing when its level starts again
  dropTipLabel();
  const int index = m_progress.getCurrentLevelIdx();
  const int32_t tip = currentLevel().tipDrawable;
  if (tip < 0 || index < 0 || index >= PlayerData::kLevelCount) return;
  if (m_progress.levelProgress(index).m_iBestVells > 99 || m_restartCount > 1) return;
  m_tipLabel = std::make_unique<Vesk::DrawableLabel>(tip);
  m_tipLabel->load();
  m_tipLabel->start();
}

// ---- painting ---------------------------------------------------------------------------

void MainGameState::drawControllerHint(Vesk::Graphic* graphic, int drawableId, float x, float y) {
  Vesk::DrawableLabel* label = getControllerHintLabel(drawableId);
  const Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  if (label == nullptr || input == nullptr || !input->isControllerConnected()) return;
  // These changes aren't undone here, so the caller must wrap the call in pushState() and
  // popState(), as drawHudView() and paintHud() do.
  graphic->translate(x, y, 0.0f);
  graphic->scale(1.2f, 1.2f, 1.0f);
  label->paint(graphic);
}

// The controller hint is drawn inside the same pushed state, so it takes on the view's alpha,
// position and scale. A negative hintDrawable means no hint.
void MainGameState::drawHudView(Vesk::Graphic* graphic, int index, float x, float y, float scale, float alpha,
                                int hintDrawable, float hintX, float hintY) {
  Vesk::View* view = m_hudViews[index];
  if (view == nullptr) return;
  graphic->pushState();
  graphic->multiplyAlpha(alpha);
  graphic->translate(x, y, 0.0f);
  graphic->scale(scale, scale, 1.0f);
  view->paint(graphic);
  if (hintDrawable >= 0) drawControllerHint(graphic, hintDrawable, hintX, hintY);
  graphic->popState();
}

// Paints from back to front: the engine's frame, the HUD or the menus, the loading screen, the
// opening cover, the pause menu, the popups and last the cursor. Moving a call changes what covers
// what.
void MainGameState::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr) return;
  graphic->setAlpha(1.0f);
  graphic->setColor(1.0f, 1.0f, 1.0f);
  if (!isVisible()) return;
  const LevelInfo& level = currentLevel();
  const Vesk::ColorRGBA clear{level.firstColour[0] / 255.0f, level.firstColour[1] / 255.0f,
                              level.firstColour[2] / 255.0f, level.firstColour[3] / 255.0f};
  graphic->clearScreen(clear, true, true, false);
  if (m_engineEnabled) m_engine.drawEngine();

  // the engine left its own camera in place: the front end draws over the logical screen again
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  const int width = device->getLogicalWidth();
  const int height = device->getLogicalHeight();
  graphic->setOrthographic(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), -1000.0f,
                           1000.0f);
  graphic->loadMatrix(Vesk::kIdentityMatrix);
  // The wrapper is kept from frame to frame and remade only for a different graphic. The popups
  // hold a plain pointer to it, so they must be given the new one at once.
  if (m_graphicWrapper == nullptr || m_graphicWrapper->getWrapped() != graphic) {
    m_graphicWrapper = std::make_unique<TQGraphicWrapper>(graphic);
    m_popups->setGraphic(m_graphicWrapper.get());
  }
  // A running pause menu hides the whole HUD; since m_inGame is still true then, the menus below
  // aren't painted either.
  if (m_inGame && !m_pauseMenu.isRunning()) {
    m_graphicWrapper->beginFrame();
    paintHud(m_graphicWrapper.get(), width, height);
    m_graphicWrapper->endFrame();
  }
  // the menus over the hub
  if (!m_inGame && m_viewMgr) m_viewMgr->paint(graphic);
  m_loadingScreen.paint(graphic, static_cast<float>(width), static_cast<float>(height));
  if (m_introScreen) m_introScreen->paint(graphic, static_cast<float>(width), static_cast<float>(height));
  m_pauseMenu.paint(graphic);
  if (!m_popups->getPopups().empty()) {
    m_graphicWrapper->beginFrame();
    m_popups->paint(m_graphicWrapper.get());
    m_graphicWrapper->endFrame();
  }
  // the controller's cursor waits for the opening cover to go
  if (!m_introScreen) {
    graphic->pushState();
    m_cursor->paint(graphic);
    graphic->popState();
  }
}

// Draws the buttons, the time or counter, the touch hints and the title. All animation comes from
// one reading of the clock, so the parts stay in step within a frame.
void MainGameState::paintHud(Vesk::Graphic* graphic, int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const bool wide = isWidePhone();
  const int64_t now = nowMs();
  float pulse = 1.0f;
  float idleFade = 0.0f;
  if (now - m_lastPressTime >= 5001) {
    // After more than 5 s without a press the hints swell between 0.9 and 1.1 of their size every
    // 2 s, and fade in over the next 5 s: 7500 ms after the last press idleFade is 0.5.
    pulse = 1.0f + 0.1f * std::sin(2.0f * kPi * static_cast<float>(now % 2000) / 2000.0f);
    idleFade = static_cast<float>(now - m_lastPressTime - 5000) / 5000.0f;
  }

  // the pause button sits 50 further left and the restart button 50 further right on the wide phone
  drawHudView(graphic, kPause, w - 68.0f - (wide ? 50.0f : 0.0f), 56.0f, 0.95f, 0.2f, 232,
              wide ? -100.0f : -50.0f, 50.0f);
  drawHudView(graphic, kRestart, wide ? 106.0f : 56.0f, 56.0f, 0.85f, 0.3f, 231, wide ? 100.0f : 50.0f,
              50.0f);

  // Levels whose index ends in 9 show the running time here, the others the counter with its icon.
  if (m_progress.getCurrentLevelIdx() % 10 == 9) {
    if (m_hudFont != nullptr) {
      m_hudFont->drawText(graphic,
                          MenuSupport::widen(formatChrono(m_progress.levelResults().levelTimeMs)).c_str(), 0,
                          w / 2.0f - 90.0f, 7.0f, 0.0f, 1.0f);
    }
  } else {
    drawHudView(graphic, kCounterIcon, w / 2.0f - 20.0f, 46.0f, 1.7f, 1.0f);
    if (m_hudFont != nullptr) {
      m_hudFont->drawText(graphic,
                          MenuSupport::widen(std::to_string(m_progress.levelResults().counter)).c_str(), 0,
                          w / 2.0f + 20.0f, 27.0f, 0.0f, 1.0f);
    }
  }

  // Full at the start of the level and gone after 10 s, unless idling brings the hints back: 4 s
  // in gives 0.6, while 12 s in with 7.5 s idle gives 0.5.
  float hintAlpha = std::max(0.0f, 1.0f - static_cast<float>(now - m_hintFadeBase) / 10000.0f) + idleFade;
  // The idle part keeps growing without limit, so the sum has to be cut to 1.
  hintAlpha = std::clamp(hintAlpha, 0.0f, 1.0f);
  if (m_autoRun) {
    // touches steer the hero here: the controller's cursor stays out of the way
    m_cursor->setVisible(false);
    graphic->pushState();
    graphic->multiplyAlpha(hintAlpha);
    graphic->translate(150.0f, h - 150.0f, 0.0f);
    graphic->pushState();
    if (now % 4000 < 1000) {
      // In the first of every 4 seconds the hint swings five times, between -30 and 10.
      graphic->rotateZ(20.0f * std::sin(2.0f * kPi * static_cast<float>(now % 200) / 200.0f) - 10.0f);
    }
    // A held jump shrinks the hint to 0.8 and overrides the pulse; the attack hint does the same
    // below.
    const float scale = m_jumpHold ? 0.8f : pulse;
    graphic->scale(scale, scale, 1.0f);
    const ORV::Tav_PowerUpManager* powerUps = ORV::Tav_PowerUpManager::instance();
    const bool fly =
        powerUps != nullptr && powerUps->getFlag(ORV::Tav_PowerUpManager::kFly) != 0 && heroIsAirborne();
    // Flying wins when the hero has the power-up and is in the air. Otherwise the choice depends
    // on whether a direction is set.
    const int hint = fly ? kFlyHint : (m_defaultAxisCode != 0 ? kJumpHint : kPlainJumpHint);
    if (m_hudViews[hint] != nullptr) m_hudViews[hint]->paint(graphic);
    // Painted within the inner state, so it swings and scales with the hint above it.
    drawControllerHint(graphic, 230, 50.0f, 50.0f);
    graphic->popState();
    graphic->popState();
  }
  if (m_attackZoneEnabled) {
    const float scale = m_attackTouch ? 0.8f : pulse;
    // The attack hint never drops below half alpha, even when the other hints have faded out; from
    // a hintAlpha of 0.5 upwards it is fully opaque.
    drawHudView(graphic, kAttackHint, w - 150.0f, h - 150.0f, scale, std::min(hintAlpha + 0.5f, 1.0f), 239,
                50.0f, 50.0f);
  }
  paintLevelTitle(graphic, w, h, now);
}

// The level's name and title slide in from the sides over 300 ms, shake once they meet
// in the middle (the twinkles burst over them), and slide out over 1 s from the first
// run of the level or 2 s after it started (6 s when the level shows a tip), whichever
// comes first; the tip rises from below with them and goes when they have gone.
void MainGameState::paintLevelTitle(Vesk::Graphic* graphic, float w, float h, int64_t now) {
  if (m_levelTitle.empty()) return;
  const float half = w / 2.0f;
  // Half the screen is the full way: on a width of 1280, 150 ms gives 320 of 640.
  const float slideIn = std::min(half, half * static_cast<float>(now - m_titleStartTime) / 300.0f);
  const int64_t outBase = m_titleStartTime + (m_tipLabel ? kTitleOutWithTipMs : kTitleOutMs);
  // The hero's first run counts only when it comes before the planned time, so it can shorten the
  // title's stay but not prolong it.
  const int64_t outTime =
      m_firstRunStartTime > 0 && m_firstRunStartTime < outBase ? m_firstRunStartTime : outBase;
  // Continuing with 640 as the full way, 250 ms after outTime takes 160 off, leaving 480 shown and
  // an opacity of 0.75.
  const float slideOut =
      now < outTime ? 0.0f : std::min(half, half * static_cast<float>(now - outTime) / 1000.0f);
  const float shown = slideIn - slideOut;
  if (shown <= 0.0f) {
    // nothing shows yet on the frame the level starts: the tip goes only once the title has slid out
    if (now >= outTime) dropTipLabel();
    return;
  }
  // The margin of 2 starts the shake just before the texts are fully in. The flag keeps it from
  // being started again in each frame while it runs.
  if (shown >= half - 2.0f && !m_titleShaking) {
    m_nameShake.start();
    m_titleShake.start();
    m_titleShaking = true;
    m_levelHintLabel->restart();
  }
  const float row = h / 3.0f;
  const float opacity = shown / half;
  graphic->pushState();
  graphic->translate(half, row, 0.0f);
  m_levelHintLabel->paint(graphic);
  graphic->popState();
  // While shaking, the effect paints the text set as its target in makeHudLabels(); otherwise the
  // text is painted directly at the same place.
  const auto drawText = [&](Vesk::DampedShakeFX& shake, Vesk::GameElement& text, float x, float y) {
    graphic->pushState();
    graphic->multiplyAlpha(opacity);
    graphic->translate(x, y, 0.0f);
    if (m_titleShaking) {
      shake.paint(graphic);
    } else {
      text.paint(graphic);
    }
    graphic->popState();
  };
  drawText(m_nameShake, *m_nameText, shown, row);
  // The two mirror each other: with 320 shown on a width of 1280, the name is at 320 and the title
  // at 960; both end at 640.
  drawText(m_titleShake, *m_titleText, w - shown, row + 50.0f);
  if (m_tipLabel) {
    m_tipLabel->setAlpha(opacity);
    graphic->pushState();
    // Starts half a screen width below its final row and rises as the title comes in. On 1280 by
    // 720 it moves from 930 up to 290, and back down as the title leaves.
    graphic->translate(half, half + row + 50.0f - shown, 0.0f);
    m_tipLabel->paint(graphic);
    graphic->popState();
  }
}
