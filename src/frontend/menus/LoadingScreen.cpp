#include "frontend/menus/LoadingScreen.h"

#include <algorithm>

#include "framework/audio/AudioPlayer.h"
#include "framework/audio/SoundFactory.h"
#include "framework/graphics/Graphic.h"
#include "framework/ui/ViewMgr.h"
#include "frontend/music/MusicMgr.h"

namespace {

constexpr int64_t kMusicFadeOutMs = 200;

Vesk::AudioPlayer* loadedPlayer(const char* path) {
  Vesk::AudioPlayer* player = Vesk::createSoundPlayerByName(path);
  if (player != nullptr) player->load();
  return player;
}

void restart(Vesk::AudioPlayer* player) {
  if (player == nullptr) return;
  player->stop();
  player->start();
}

}  // namespace

LoadingScreen::LoadingScreen(EngineHost* engine, Action defaultAction)
    : m_defaultAction(std::move(defaultAction)),
      m_fadeOutPlayer(loadedPlayer("sfx/waves/sfx_fadeout.wav")),
      m_fadeInPlayer(loadedPlayer("sfx/waves/sfx_fadein.wav")),
      m_fadeActor(engine, kFadeActorPath) {}

LoadingScreen::~LoadingScreen() {
  if (m_mainView != nullptr && m_mainView->getEffect() == &m_viewFx) m_mainView->setEffect(nullptr);
  for (Vesk::AudioPlayer* player : {m_fadeOutPlayer, m_fadeInPlayer}) {
    if (player == nullptr) continue;
    player->release();
    delete player;
  }
}

void LoadingScreen::start(Action action) {
  // a second start before the first frame of the run is ignored too: the first caller's action wins
  if (m_running || m_phase != kPhaseIdle) return;
  m_action = std::move(action);
  m_running = true;
  m_nextPhase = kPhaseClosing;
  m_frame = 0;
  if (MusicMgr* music = MusicMgr::getSingleton()) music->stopMusic(kMusicFadeOutMs);
  m_viewFx.reset();
  if (m_mainView != nullptr) m_mainView->setEffect(&m_viewFx);
}

void LoadingScreen::stop() {
  if (m_mainView != nullptr && m_mainView->getEffect() == &m_viewFx) m_mainView->setEffect(nullptr);
  m_running = false;
  m_action = nullptr;
  m_frame = 0;
  m_phase = kPhaseIdle;
  m_nextPhase = kPhaseIdle;
}

void LoadingScreen::loadFadeActor(int width, int height) {
  m_fadeActor.setPosition(static_cast<float>(width / 2), static_cast<float>(height / 2));
  m_fadeActor.setScale(kFadeActorScale);
  m_fadeActor.setFollowScale(true);
  m_fadeActor.load();
}

void LoadingScreen::switchPhase(int next) {
  if (next == kPhaseClosing) {
    m_fadeActor.playAnimation("Rotate_Out");
    restart(m_fadeOutPlayer);
  } else if (next == kPhaseOpening) {
    // the cover is closed: the change happens here
    Action action = std::move(m_action);
    m_action = nullptr;
    if (action) {
      action();
    } else if (m_defaultAction) {
      m_defaultAction();
    }
    m_fadeActor.playAnimation("Rotate_In");
    restart(m_fadeInPlayer);
    if (m_mainView != nullptr && m_mainView->getEffect() == &m_viewFx) m_mainView->setEffect(nullptr);
  } else {
    m_running = false;
  }
  m_frame = 0;
  m_phase = next;
}

void LoadingScreen::execute(std::int64_t /*stepMs*/) {
  if (!m_running) return;
  ++m_frame;
  if (m_phase != kPhaseIdle && m_frame >= kPhaseFrames[m_phase]) m_nextPhase = m_phase + 1;
  if (m_nextPhase != m_phase) switchPhase(m_nextPhase);
}

float LoadingScreen::coverOpacity() const {
  if (!m_running) return 0.0f;
  if (m_phase == kPhaseClosing)
    return std::min(1.0f, static_cast<float>(m_frame) / kPhaseFrames[kPhaseClosing]);
  if (m_phase == kPhaseOpening)
    return std::max(0.0f, 1.0f - static_cast<float>(m_frame) / kPhaseFrames[kPhaseOpening]);
  return 0.0f;
}

void LoadingScreen::paint(Vesk::Graphic* graphic, float width, float height) {
  if (graphic == nullptr || !m_running) return;
  if (m_fadeActor.isActorReady()) {
    graphic->pushState();
    graphic->setColor(0.0f, 0.0f, 0.0f);
    graphic->scale(1.1f, 1.1f, 1.0f);
    m_fadeActor.paint(graphic);
    graphic->popState();
    // the frame the new level is built under the shut cover, the camera still stands where the old
    // level left it: the blades placed through it can miss the screen and show the half-built level
    // (its backdrop and the HUD), so the veil lies under them on that frame
    if (!isCoverShut()) return;
  }
  graphic->pushState();
  graphic->setColor(0.0f, 0.0f, 0.0f);
  graphic->setAlpha(coverOpacity());
  graphic->fillRect(0.0f, 0.0f, width, height);
  graphic->popState();
}
