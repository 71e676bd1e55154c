/*
 * Shows the buttons, counter or timer, control hints and level title drawn over a running level.
 * load and release take and give back the views, labels and font; startLevel resets the title's
 * times and picks the tip; update advances the pictures and shakes; paint works out positions and
 * opacities from the clock. Most motion is therefore a function of the time since a stored moment,
 * such as m_titleStartTime or m_hintFadeBase, and not of the number of frames.
 */
#include "frontend/hud/Hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/text/TextMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"
#include "frontend/menus/MenuSupport.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "services/PlayerData.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kHudFont = 4;
// the key names beside the hints, in the HUD's type at this size
constexpr float kKeyHintSize = 0.45f;

// A line of the HUD font centred on the element's origin (what the title shakes move).
class HudText final : public Vesk::GameElement {
 public:
  // Both arguments are kept as references to the Hud's own members, so a font loaded later or a
  // new level's text shows without making the element again. They must outlive it.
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

Hud::Hud(const PlayerData& progress) : m_progress(progress) {
  for (int i = 0; i < 4; ++i) {
    m_controllerHints[i] = std::make_unique<Vesk::DrawableLabel>(kControllerHintDrawables[i]);
  }
  m_levelHintLabel = std::make_unique<Vesk::DrawableLabel>(kLevelHintDrawable);
  // The texts are bound to m_hudFont while it is still null; HudText::paint checks for that and
  // draws nothing until load has run.
  m_nameText = std::make_unique<HudText>(m_hudFont, m_levelName);
  m_titleText = std::make_unique<HudText>(m_hudFont, m_levelTitle);
  m_nameShake.setDirection(Vesk::DampedShakeFX::kRight);
  m_nameShake.setTarget(m_nameText.get());
  m_titleShake.setDirection(Vesk::DampedShakeFX::kLeft);
  m_titleShake.setTarget(m_titleText.get());
}

Hud::~Hud() = default;

std::u32string Hud::levelTitle(const std::u32string& levelWord, int world, int levelIndex) {
  // World and level count from 0 and are shown from 1, with ten levels to a world: world 1 and
  // level index 23 give " 2 - 4".
  const std::string numbers = " " + std::to_string(world + 1) + " - " + std::to_string(levelIndex % 10 + 1);
  std::u32string title = levelWord;
  title.append(numbers.begin(), numbers.end());
  return title.substr(0, 100);
}

std::string Hud::formatChrono(int64_t levelTimeMs) {
  // Whole hours are dropped: 3725430 ms leaves 125430, which is 2 minutes and 5430 ms, shown as
  // "02:05.43". Hundredths are cut off and not rounded.
  const int64_t t = levelTimeMs % 3600000;
  const int64_t minutes = t / 60000;
  const int64_t inMinute = t % 60000;
  const int64_t seconds = inMinute / 1000;
  const int64_t hundredths = (inMinute % 1000) / 10;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", static_cast<long long>(minutes),
                static_cast<long long>(seconds), static_cast<long long>(hundredths));
  return text;
}

// ---- through the state's life -----------------------------------------------------------

void Hud::load() {
  // An entry may stay null when its picture can't be made, so the code that uses m_hudViews tests
  // each one.
  for (std::size_t i = 0; i < m_hudViews.size(); ++i)
    m_hudViews[i] = Vesk::loadViewForDrawable(kHudDrawables[i]);
  m_hudFont = Vesk::ABFGFont::useFontByIndex(kHudFont);
  m_levelHintLabel->load();
  for (auto& label : m_controllerHints) label->load();
}

void Hud::release() {
  // The font is given back only while it is held and the pointer is cleared next, so a repeated
  // release doesn't drop a use it never took.
  if (m_hudFont != nullptr) Vesk::ABFGFont::unuseAndReleaseFontByIndex(kHudFont);
  m_hudFont = nullptr;
  for (Vesk::View*& view : m_hudViews) {
    Vesk::unloadView(view);
    view = nullptr;
  }
  m_levelHintLabel->release();
  // The tip is made per level in startLevel and not in load, so here it is destroyed, while the
  // other labels are only released.
  dropTipLabel();
  for (auto& label : m_controllerHints) label->release();
}

void Hud::start() {
  for (Vesk::View* view : m_hudViews) {
    if (view != nullptr) view->start();
  }
  for (auto& label : m_controllerHints) label->start();
  m_nameText->start();
  m_titleText->start();
}

void Hud::stop() {
  for (Vesk::View* view : m_hudViews) {
    if (view != nullptr) view->stop();
  }
  for (auto& label : m_controllerHints) label->stop();
  m_nameText->stop();
  m_titleText->stop();
}

void Hud::update(int64_t stepMs) {
  for (Vesk::View* view : m_hudViews) {
    if (view != nullptr) view->execute(stepMs);
  }
  // m_titleShaking is raised by paintLevelTitle and lowered here when the title's shake reports 0;
  // the name's shake has no say in when that is.
  if (m_titleShaking) {
    m_nameShake.execute(stepMs);
    if (m_titleShake.execute(stepMs) == 0) m_titleShaking = false;
  }
  m_levelHintLabel->execute(stepMs);
  if (m_tipLabel) m_tipLabel->execute(stepMs);
}

bool Hud::isHudViewVisible(int index) const {
  // a picture that could not be made holds no button back
  const Vesk::View* view = m_hudViews[static_cast<std::size_t>(index)];
  return view == nullptr || view->isVisible();
}

Vesk::DrawableLabel* Hud::getControllerHintLabel(int drawableId) const {
  for (int i = 0; i < 4; ++i) {
    // The id is matched against the fixed table, so a drawable that is not one of the controller
    // hints gives null and drawControllerHint shows nothing for it.
    if (kControllerHintDrawables[i] == drawableId) return m_controllerHints[i].get();
  }
  return nullptr;
}

// ---- a level's start --------------------------------------------------------------------

void Hud::startLevel(int levelIndex, int world, int32_t restartCount, int64_t now) {
  // titles (none over the hub)
  m_levelTitle.clear();
  m_levelName.clear();
  if (levelIndex != PlayerData::kHubLevel) {
    // Without a text manager both strings stay empty, and an empty m_levelTitle makes
    // paintLevelTitle return at once.
    if (Vesk::TextMgr* texts = Vesk::TextMgr::getInstance()) {
      m_levelName = texts->getText(m_progress.levelInfo(levelIndex).m_sTitleKey.c_str()).substr(0, 100);
      m_levelTitle = levelTitle(texts->getText("STR_LEVEL"), world, levelIndex);
    }
  }
  // The slide and the hint fade both count from now. A first run time of 0 means the hero hasn't
  // run yet, so the title leaves at its normal time.
  m_titleStartTime = now;
  m_hintFadeBase = now;
  m_firstRunStartTime = 0;
  m_titleShaking = false;
  m_levelHintLabel->stop();  // the twinkles of a title still showing when its level starts again
  dropTipLabel();
  const int32_t tip = m_progress.levelInfo(levelIndex).m_iHintDrawable;
  if (tip < 0 || levelIndex < 0 || levelIndex >= PlayerData::kLevelCount) return;
  // The tip is kept for players who may still need it: a best count of 100 or more, or a restart
  // count of 2 or more, leaves it out.
  if (m_progress.levelProgress(levelIndex).m_iBestVells > 99 || restartCount > 1) return;
  m_tipLabel = std::make_unique<Vesk::DrawableLabel>(tip);
  m_tipLabel->load();
  m_tipLabel->start();
}

void Hud::holdHintsUntilFirstPress(int64_t lastPressMs) {
  // While no press has come since the level started, each call moves the base to the present, so
  // the hints stay fully visible and begin to fade only after the first press.
  if (lastPressMs < m_titleStartTime) m_hintFadeBase = MenuSupport::nowMs();
}

void Hud::dropTipLabel() {
  if (!m_tipLabel) return;
  m_tipLabel->release();
  m_tipLabel.reset();
}

// ---- painting ---------------------------------------------------------------------------

void Hud::drawControllerHint(Vesk::Graphic* graphic, int drawableId, float x, float y) {
  // This shifts and scales the graphic without saving its state, so the caller must have pushed a
  // state and must pop it afterwards, as drawHudView and paint do.
  Vesk::DrawableLabel* label = getControllerHintLabel(drawableId);
  const Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  if (label == nullptr || input == nullptr || !input->isControllerConnected()) return;
  // a touch or a click steers by the buttons themselves: no glyph, no key
  if (input->getLastDevice() == Vesk::InputDevice::Touch) return;
  graphic->translate(x, y, 0.0f);
  if (input->getLastDevice() == Vesk::InputDevice::Keyboard) {
    // the keyboard player is told his key, never a controller's letter
    if (m_hudFont == nullptr) return;
    // The label's place in m_controllerHints is also the index of its key name, so kKeyHints must
    // keep the same order as kControllerHintDrawables.
    for (std::size_t i = 0; i < 4; ++i) {
      if (m_controllerHints[i].get() != label) continue;
      m_hudFont->drawText(graphic, kKeyHints[i], Vesk::TextAlign::kHCenter | Vesk::TextAlign::kVCenter, 0.0f,
                          0.0f, 0.0f, kKeyHintSize);
    }
    return;
  }
  graphic->scale(1.2f, 1.2f, 1.0f);
  label->paint(graphic);
}

void Hud::drawHudView(Vesk::Graphic* graphic, int index, float x, float y, float scale, float alpha,
                      int hintDrawable, float hintX, float hintY) {
  Vesk::View* view = m_hudViews[static_cast<std::size_t>(index)];
  if (view == nullptr) return;
  graphic->pushState();
  graphic->multiplyAlpha(alpha);
  graphic->translate(x, y, 0.0f);
  graphic->scale(scale, scale, 1.0f);
  view->paint(graphic);
  // The hint is painted inside the same pushed state, so its offset is scaled with the button and
  // its opacity multiplied by the button's alpha.
  if (hintDrawable >= 0) drawControllerHint(graphic, hintDrawable, hintX, hintY);
  graphic->popState();
}

void Hud::paint(Vesk::Graphic* graphic, int width, int height, const HudReadings& readings,
                Vesk::Cursor& cursor) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const bool wide = readings.widePhone;
  const int64_t now = MenuSupport::nowMs();
  const int64_t lastPress = readings.lastPressMs;
  float pulse = 1.0f;
  float idleFade = 0.0f;
  // After more than 5 s without a press the hints call for attention. The pulse swings between 0.9
  // and 1.1 every 2 s, and idleFade grows from 0 to reach 1 at 10 s without a press.
  if (now - lastPress >= 5001) {
    pulse = 1.0f + 0.1f * std::sin(2.0f * kPi * static_cast<float>(now % 2000) / 2000.0f);
    idleFade = static_cast<float>(now - lastPress - 5000) / 5000.0f;
  }

  // the pause button sits 50 further left and the restart button 50 further right on the wide phone
  drawHudView(graphic, kPause, w - 68.0f - (wide ? 50.0f : 0.0f), 56.0f, 0.95f, 0.2f, 232,
              wide ? -100.0f : -50.0f, 50.0f);
  // the restart button brightens while the keyboard's restart key is held towards a restart
  const float restartAlpha = 0.3f + 0.7f * std::clamp(readings.restartHold, 0.0f, 1.0f);
  drawHudView(graphic, kRestart, wide ? 106.0f : 56.0f, 56.0f, 0.85f, restartAlpha, 231,
              wide ? 100.0f : 50.0f, 50.0f);

  // The last level of each ten, such as index 9 or 19, shows the running time in place of the
  // counter.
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

  // The first part falls from 1 to 0 over 10 s: 4 s after the base it is 0.6. The idle part brings
  // the hint back, and as the sum may pass 1 it is clamped next.
  float hintAlpha = std::max(0.0f, 1.0f - static_cast<float>(now - m_hintFadeBase) / 10000.0f) + idleFade;
  hintAlpha = std::clamp(hintAlpha, 0.0f, 1.0f);
  if (readings.autoRun) {
    // touches steer the hero here: the controller's cursor stays out of the way
    cursor.setVisible(false);
    graphic->pushState();
    graphic->multiplyAlpha(hintAlpha);
    graphic->translate(150.0f, h - 150.0f, 0.0f);
    graphic->pushState();
    // During the first second of every four the hint wiggles, five swings of 200 ms each, between
    // -30 and 10 degrees.
    if (now % 4000 < 1000) {
      graphic->rotateZ(20.0f * std::sin(2.0f * kPi * static_cast<float>(now % 200) / 200.0f) - 10.0f);
    }
    // A held jump shrinks the picture to 0.8 as feedback and takes the place of the pulse.
    const float scale = readings.jumpHeld ? 0.8f : pulse;
    graphic->scale(scale, scale, 1.0f);
    const ORV::Tav_PowerUpManager* powerUps = ORV::Tav_PowerUpManager::instance();
    // The fly hint needs both the power-up flag and a hero in the air; on the ground the jump hint
    // shows even with the power-up.
    const bool fly =
        powerUps != nullptr && powerUps->getFlag(ORV::Tav_PowerUpManager::kFly) != 0 && readings.heroAirborne;
    const int hint = fly ? kFlyHint : (readings.hasDefaultAxis ? kJumpHint : kPlainJumpHint);
    if (m_hudViews[hint] != nullptr) m_hudViews[hint]->paint(graphic);
    drawControllerHint(graphic, 230, 50.0f, 50.0f);
    graphic->popState();
    graphic->popState();
  }
  if (readings.attackZoneEnabled) {
    const float scale = readings.attackTouchHeld ? 0.8f : pulse;
    // The added 0.5 keeps this hint from fading out: at hintAlpha 0 it still has 0.5, and from 0.5
    // upwards it is fully opaque.
    drawHudView(graphic, kAttackHint, w - 150.0f, h - 150.0f, scale, std::min(hintAlpha + 0.5f, 1.0f), 239,
                50.0f, 50.0f);
  }
  paintLevelTitle(graphic, w, h, now);
}

// The level's name and title slide in from the sides over 300 ms, shake once they meet
// in the middle (the twinkles burst over them), and slide out over 1 s from the first
// run of the level or 2 s after it started (6 s when the level shows a tip), whichever
// comes first; the tip rises from below with them and goes when they have gone.
void Hud::paintLevelTitle(Vesk::Graphic* graphic, float w, float h, int64_t now) {
  if (m_levelTitle.empty()) return;
  const float half = w / 2.0f;
  // The slide is capped at half the width: on a width of 1000 it is 250 after 150 ms and stays at
  // 500 from 300 ms on.
  const float slideIn = std::min(half, half * static_cast<float>(now - m_titleStartTime) / 300.0f);
  const int64_t outBase = m_titleStartTime + (m_tipLabel ? kTitleOutWithTipMs : kTitleOutMs);
  // The first run counts only if it came before the normal leaving time, so it can bring the exit
  // forward but never delay it.
  const int64_t outTime =
      m_firstRunStartTime > 0 && m_firstRunStartTime < outBase ? m_firstRunStartTime : outBase;
  const float slideOut =
      now < outTime ? 0.0f : std::min(half, half * static_cast<float>(now - outTime) / 1000.0f);
  const float shown = slideIn - slideOut;
  if (shown <= 0.0f) {
    // nothing shows yet on the frame the level starts: the tip goes only once the title has slid out
    if (now >= outTime) dropTipLabel();
    return;
  }
  // The margin of 2 starts the shake just before the texts stand exactly in the middle, and the
  // flag keeps a shake in progress from being started again on each frame.
  if (shown >= half - 2.0f && !m_titleShaking) {
    m_nameShake.start();
    m_titleShake.start();
    m_titleShaking = true;
    m_levelHintLabel->restart();
  }
  const float row = h / 3.0f;
  // Opacity follows the same value as the position, so the texts fade in while they slide in and
  // fade out while they leave.
  const float opacity = shown / half;
  graphic->pushState();
  graphic->translate(half, row, 0.0f);
  m_levelHintLabel->paint(graphic);
  graphic->popState();
  const auto drawText = [&](Vesk::DampedShakeFX& shake, Vesk::GameElement& text, float x, float y) {
    graphic->pushState();
    graphic->multiplyAlpha(opacity);
    graphic->translate(x, y, 0.0f);
    // During a shake the effect paints the text, which it holds as its target since the
    // constructor; painting the text as well would show it twice.
    if (m_titleShaking) {
      shake.paint(graphic);
    } else {
      text.paint(graphic);
    }
    graphic->popState();
  };
  drawText(m_nameShake, *m_nameText, shown, row);
  // The title mirrors the name: one moves from 0 to the middle and the other from w to the middle,
  // 50 lower.
  drawText(m_titleShake, *m_titleText, w - shown, row + 50.0f);
  if (m_tipLabel) {
    m_tipLabel->setAlpha(opacity);
    graphic->pushState();
    // On a 1000 by 600 screen the tip rises from y = 750 when nothing is shown to y = 250 when the
    // titles meet, and sinks again as they leave.
    graphic->translate(half, half + row + 50.0f - shown, 0.0f);
    m_tipLabel->paint(graphic);
    graphic->popState();
  }
}
