#include "frontend/menus/IntroScreen.h"

#include <algorithm>

#include "framework/audio/AudioPlayer.h"
#include "framework/graphics/Graphic.h"
#include "frontend/menus/LoadingScreen.h"

IntroScreen::IntroScreen(EngineHost* engine, Vesk::AudioPlayer* fadeInPlayer)
    : m_fadeInPlayer(fadeInPlayer), m_fadeActor(engine, LoadingScreen::kFadeActorPath) {}

void IntroScreen::loadFadeActor() {
  m_fadeActor.setPosition(512.0f, 384.0f);
  m_fadeActor.setScale(LoadingScreen::kFadeActorScale);
  m_fadeActor.setFollowScale(true);
  m_fadeActor.load();
}

void IntroScreen::enter() {
  if (m_phase != kPhaseDone) return;
  m_active = true;
  m_nextPhase = kPhaseOpening;
  m_frame = 0;
}

void IntroScreen::execute(std::int64_t /*stepMs*/) {
  if (!m_active) return;
  // a fade actor still on its way would open unseen and then show at rest for a frame:
  // the cover stays black and starts its opening once the actor can be seen
  if (m_fadeActor.getActor() != nullptr && !m_fadeActor.isActorReady()) return;
  const int counted = m_frame++;
  if (counted >= kOpeningFrames - 1 && m_phase != kPhaseDone) m_nextPhase = m_phase + 1;
  if (m_nextPhase == m_phase) return;
  if (m_nextPhase == kPhaseDone) {
    m_active = false;
  } else {
    m_fadeActor.playAnimation("Rotate_In");
    if (m_fadeInPlayer != nullptr) {
      m_fadeInPlayer->stop();
      m_fadeInPlayer->start();
    }
  }
  m_frame = 0;
  m_phase = m_nextPhase;
}

void IntroScreen::paint(Vesk::Graphic* graphic, float width, float height) {
  if (graphic == nullptr || !m_active) return;
  graphic->pushState();
  graphic->setColor(0.0f, 0.0f, 0.0f);
  // the opening's first frame is all black; the actor's first picture shows it at rest (open),
  // before its animation takes over: that one is drawn under the black square too
  const bool showActor = m_fadeActor.isActorReady() && m_phase == kPhaseOpening && m_frame > 0;
  if (showActor) m_fadeActor.paint(graphic);
  if (!showActor || !m_actorPainted) {
    const float side = std::max(width, height);
    graphic->fillRect(0.0f, 0.0f, side, side);
  }
  if (showActor) m_actorPainted = true;
  graphic->popState();
}
