/*
 * Carries the parts of audio control that need no device: one process-wide manager pointer, a list
 * of players it does not own, a pause flag and two volumes. Players add and remove themselves, and
 * the pause, resume and volume calls walk that list and act through each player's own virtual
 * methods. A player reads the volumes back from here when it computes its gain, so a volume must
 * be stored before the players are refreshed. Calls that need a real device end in a failed
 * assertion until a subclass overrides them.
 */
#include "framework/audio/AudioMgr.h"

#include "framework/Assert.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/audio/SoundFactory.h"

namespace Vesk {

namespace {
// 1.5 gives 1.0 and -0.2 gives 0.0; a value inside the range comes back unchanged.
float clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
}  // namespace

// The latest manager constructed becomes the process-wide one, replacing an earlier pointer
// without deleting that manager.
AudioMgr::AudioMgr() { s_instance = this; }

AudioMgr::~AudioMgr() {
  // Clears the pointer only if it still names this object, so destroying an older manager leaves a
  // newer one registered.
  if (s_instance == this) s_instance = nullptr;
}

AudioMgr* AudioMgr::getSingleton() {
  VESK_ASSERT_TEXT(s_instance, "singleton");
  return s_instance;
}

// ---- players -------------------------------------------------------------------

void AudioMgr::pauseAll() {
  for (uint16_t i = 0; i < m_players.getCount(); ++i) {
    AudioPlayer* player = m_players[i];
    // An IPAudioPlayer that is not loaded reports not playing, so it never reaches the loaded
    // assertion in its pause.
    if (player->isPlaying()) player->pause();
  }
}

void AudioMgr::resumeAll() {
  for (uint16_t i = 0; i < m_players.getCount(); ++i) {
    AudioPlayer* player = m_players[i];
    if (player->isPaused()) player->start();
  }
}

void AudioMgr::setPaused(bool paused) {
  // The flag outlasts pause and resume of the application: resume checks it and leaves the players
  // paused while it is set.
  m_paused = paused;
  if (paused) {
    pauseAll();
  } else {
    resumeAll();
  }
}

void AudioMgr::registerPlayer(AudioPlayer* player) { m_players.append(player); }

void AudioMgr::unregisterPlayer(AudioPlayer* player) { m_players.remove(player); }

void AudioMgr::resume() {
  if (!m_paused) resumeAll();
}

// Leaves m_paused alone, so a later resume can tell an interruption from a pause requested through
// setPaused.
void AudioMgr::pause() { pauseAll(); }

// ---- sounds --------------------------------------------------------------------

AudioPlayer* AudioMgr::createStreamedPlayer(const char* name) { return createStreamedPlayerByName(name); }

AudioPlayer* AudioMgr::createSoundPlayer(const char* name) { return createSoundPlayerByName(name); }

Sound* AudioMgr::createSound(const std::string&) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Sound* AudioMgr::createStreamedSound(const std::string&) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

// ---- volumes -------------------------------------------------------------------

void AudioMgr::setMusicVolume(float volume) {
  // Stored before the loop because refreshVolume makes a player read it back. Players of both
  // categories are refreshed, and each picks the volume that applies to it.
  m_musicVolume = clamp01(volume);
  for (uint16_t i = 0; i < m_players.getCount(); ++i) m_players[i]->refreshVolume();
}

void AudioMgr::setSoundVolume(float volume) {
  m_soundVolume = clamp01(volume);
  for (uint16_t i = 0; i < m_players.getCount(); ++i) m_players[i]->refreshVolume();
}

// ---- listener and globals: only the platform manager has them ------------------

void AudioMgr::setSpeedOfSound(float) { VESK_ASSERT_TEXT(false, "false"); }
float AudioMgr::getSpeedOfSound() const {
  VESK_ASSERT_TEXT(false, "false");
  return 0.0f;
}
void AudioMgr::setDopplerFactor(float) { VESK_ASSERT_TEXT(false, "false"); }
float AudioMgr::getDopplerFactor() const {
  VESK_ASSERT_TEXT(false, "false");
  return 0.0f;
}
void AudioMgr::setListenerPosition(const Vector3&) { VESK_ASSERT_TEXT(false, "false"); }
const Vector3& AudioMgr::getListenerPosition() const {
  VESK_ASSERT_TEXT(false, "false");
  return kZeroVector3;
}
void AudioMgr::setListenerOrientation(const Vector3&, const Vector3&) { VESK_ASSERT_TEXT(false, "false"); }
const Vector3& AudioMgr::getListenerOrientationAt() const {
  VESK_ASSERT_TEXT(false, "false");
  return kZeroVector3;
}
const Vector3& AudioMgr::getListenerOrientationUp() const {
  VESK_ASSERT_TEXT(false, "false");
  return kZeroVector3;
}
void AudioMgr::setListenerVelocity(const Vector3&) { VESK_ASSERT_TEXT(false, "false"); }
const Vector3& AudioMgr::getListenerVelocity() const {
  VESK_ASSERT_TEXT(false, "false");
  return kZeroVector3;
}
void AudioMgr::setDistanceModel(int32_t) { VESK_ASSERT_TEXT(false, "false"); }
int32_t AudioMgr::getDistanceModel() const {
  VESK_ASSERT_TEXT(false, "false");
  return 0;
}

}  // namespace Vesk
