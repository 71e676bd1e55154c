// MainGameState: painting the engine frame, then the HUD over it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/device/DeviceMgr.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/time/TimeMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/views/View.h"
#include "frontend/EngineHost.h"
#include "frontend/IntroScreen.h"
#include "frontend/MainGameState.h"
#include "frontend/MenuSupport.h"
#include "frontend/TQGraphicWrapper.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "services/PlayerData.h"

namespace {

constexpr float kPi = 3.14159265358979f;

enum HudView { kRestart = 0, kPause, kJumpHint, kFlyHint, kAttackHint, kCounterIcon, kPlainJumpHint };

}  // namespace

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

void MainGameState::drawHudView(Vesk::Graphic* graphic, int index, float x, float y, float scale,
                                float alpha) {
  Vesk::View* view = m_hudViews[index];
  if (view == nullptr) return;
  graphic->pushState();
  graphic->multiplyAlpha(alpha);
  graphic->translate(x, y, 0.0f);
  graphic->scale(scale, scale, 1.0f);
  view->paint(graphic);
  graphic->popState();
}

void MainGameState::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr) return;
  graphic->setAlpha(1.0f);
  graphic->setColor(1.0f, 1.0f, 1.0f);
  if (!isVisible()) return;
  const LevelInfo& level = currentLevel();
  const Vesk::ColorRGBA clear{level.firstColour[0] / 255.0f, level.firstColour[1] / 255.0f,
                              level.firstColour[2] / 255.0f, level.firstColour[3] / 255.0f};
  graphic->clearScreen(clear, true, true, false);
  if (m_engineEnabled) drawEngine();

  // the engine left its own camera in place: the front end draws over the logical screen again
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  const int width = device->getLogicalWidth();
  const int height = device->getLogicalHeight();
  graphic->setOrthographic(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), -1000.0f,
                           1000.0f);
  graphic->loadMatrix(Vesk::kIdentityMatrix);
  if (m_inGame && !m_pauseMenu.isRunning()) {
    if (m_graphicWrapper == nullptr || m_graphicWrapper->getWrapped() != graphic) {
      m_graphicWrapper = std::make_unique<TQGraphicWrapper>(graphic);
    }
    m_graphicWrapper->beginFrame();
    paintHud(m_graphicWrapper.get(), width, height);
    m_graphicWrapper->endFrame();
  }
  // the menus over the hub
  if (!m_inGame && m_viewMgr) m_viewMgr->paint(graphic);
  m_loadingScreen.paint(graphic, static_cast<float>(width), static_cast<float>(height));
  if (m_introScreen) m_introScreen->paint(graphic, static_cast<float>(width), static_cast<float>(height));
  m_pauseMenu.paint(graphic);
  graphic->pushState();
  m_cursor->paint(graphic);
  graphic->popState();
}

void MainGameState::paintHud(Vesk::Graphic* graphic, int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const bool wide = isWidePhone();
  const int64_t now = nowMs();
  float pulse = 1.0f;
  float idleFade = 0.0f;
  if (now - m_lastPressTime >= 5001) {
    pulse = 1.0f + 0.1f * std::sin(2.0f * kPi * static_cast<float>(now % 2000) / 2000.0f);
    idleFade = static_cast<float>(now - m_lastPressTime - 5000) / 5000.0f;
  }

  drawHudView(graphic, kPause, w - 68.0f - (wide ? 50.0f : 0.0f), 56.0f, 0.95f, 0.2f);
  drawHudView(graphic, kRestart, wide ? 106.0f : 56.0f, 56.0f, 0.85f, 0.3f);

  if (PlayerData::s_iCurrentLevelIdx % 10 == 9) {
    if (m_hudFont != nullptr) {
      m_hudFont->drawText(graphic,
                          MenuSupport::widen(formatChrono(PlayerData::levelResults.levelTimeMs)).c_str(), 0,
                          w / 2.0f - 90.0f, 7.0f, 0.0f, 1.0f);
    }
  } else {
    drawHudView(graphic, kCounterIcon, w / 2.0f - 20.0f, 46.0f, 1.7f, 1.0f);
    if (m_hudFont != nullptr) {
      m_hudFont->drawText(graphic,
                          MenuSupport::widen(std::to_string(PlayerData::levelResults.counter)).c_str(), 0,
                          w / 2.0f + 20.0f, 27.0f, 0.0f, 1.0f);
    }
  }

  float hintAlpha = std::max(0.0f, 1.0f - static_cast<float>(now - m_hintFadeBase) / 10000.0f) + idleFade;
  hintAlpha = std::clamp(hintAlpha, 0.0f, 1.0f);
  if (m_autoRun) {
    graphic->pushState();
    graphic->multiplyAlpha(hintAlpha);
    graphic->translate(150.0f, h - 150.0f, 0.0f);
    if (now % 4000 < 1000) {
      graphic->rotateZ(20.0f * std::sin(2.0f * kPi * static_cast<float>(now % 200) / 200.0f) - 10.0f);
    }
    const float scale = m_jumpHold ? 0.8f : pulse;
    graphic->scale(scale, scale, 1.0f);
    const ORV::Tav_PowerUpManager* powerUps = ORV::Tav_PowerUpManager::instance();
    const bool fly =
        powerUps != nullptr && powerUps->getFlag(ORV::Tav_PowerUpManager::kFly) != 0 && heroIsAirborne();
    const int hint = fly ? kFlyHint : (m_defaultAxisCode != 0 ? kJumpHint : kPlainJumpHint);
    if (m_hudViews[hint] != nullptr) m_hudViews[hint]->paint(graphic);
    graphic->popState();
  }
  if (m_attackZoneEnabled) {
    const float scale = m_attackTouch ? 0.8f : pulse;
    drawHudView(graphic, kAttackHint, w - 150.0f, h - 150.0f, scale, std::min(hintAlpha + 0.5f, 1.0f));
  }

  // the level's name and title slide in from the sides over 300 ms and out over 1 s, from the
  // first run of the level or 2 s after it started, whichever comes first
  if (m_hudFont == nullptr || m_levelTitle.empty()) return;
  const float half = w / 2.0f;
  const float slideIn = std::min(half, half * static_cast<float>(now - m_titleStartTime) / 300.0f);
  const int64_t outBase = m_titleStartTime + 2000;
  const int64_t outTime =
      m_firstRunStartTime > 0 && m_firstRunStartTime < outBase ? m_firstRunStartTime : outBase;
  const float slideOut =
      now < outTime ? 0.0f : std::min(half, half * static_cast<float>(now - outTime) / 1000.0f);
  const float shown = slideIn - slideOut;
  if (shown <= 0.0f) return;
  const float row = h / 3.0f;
  graphic->pushState();
  graphic->multiplyAlpha(shown / half);
  m_hudFont->drawText(graphic, m_levelName.c_str(), Vesk::TextAlign::kHCenter, shown, row, 0.0f, 1.0f);
  m_hudFont->drawText(graphic, m_levelTitle.c_str(), Vesk::TextAlign::kHCenter, w - shown, row + 50.0f, 0.0f,
                      1.0f);
  graphic->popState();
}
