/*
 * Plays one sound through a platform stream that load opens and release closes, while the fields
 * keep the requested state, so settings made without a stream still take effect at the next load
 * or start. start asks the audio manager about other audio and pushes the combined loudness before
 * playing; stop and pause leave the stream alone while other audio plays. The audio manager may be
 * absent, in which case other audio counts as silent and the music volume as 1.
 */
#include "framework/audio/IPMultiStreamedAudioPlayer.h"

#include "framework/audio/AudioMgr.h"
#include "framework/audio/Sound.h"
#include "framework/files/FileMgr.h"
#include "platform/Log.h"
#include "platform/audio/MusicStream.h"

namespace Vesk {

namespace {
bool otherAudioPlaying() {
  AudioMgr* mgr = AudioMgr::getInstance();
  return mgr && mgr->isOtherAudioPlaying();
}
}  // namespace

IPMultiStreamedAudioPlayer::IPMultiStreamedAudioPlayer(Sound* sound) : m_sound(sound) {
  Resource::useIfManaged(m_sound);
  if (AudioMgr* mgr = AudioMgr::getInstance()) mgr->registerPlayer(this);
}

IPMultiStreamedAudioPlayer::~IPMultiStreamedAudioPlayer() {
  // The stream and the loaded data go before the sound's use is dropped, since unuse may end the
  // sound that release still reaches.
  if (m_loaded) release();
  // The manager may already be gone at shutdown.
  if (AudioMgr* mgr = AudioMgr::getInstance()) mgr->unregisterPlayer(this);
  Resource::unuseIfManaged(m_sound);
}

// ---- life cycle ----------------------------------------------------------------

void IPMultiStreamedAudioPlayer::load() {
  if (m_loaded) return;
  // Set before the open is tried: a failed open still counts as loaded, so it is not tried again
  // until release, which also balances the sound's load.
  m_loaded = true;
  Resource::loadIfManaged(m_sound);
  const std::string name = m_sound ? m_sound->getResourceName() : std::string();
  const std::string path = FileMgr::getOrCreateSingleton()->resolvePath(name.c_str());
  auto stream = std::make_unique<Platform::Audio::MusicStream>();
  if (path.empty() || !stream->open(path)) return;
  m_stream = std::move(stream);
  m_stream->setVolume(m_volume);
  m_stream->setLoopCount(m_looping ? -1 : 0);
  m_stream->setFinishedCallback([] { Platform::logLine("AUDIO", "audioPlayerDidFinishPlaying"); });
}

void IPMultiStreamedAudioPlayer::release() {
  if (!m_loaded) return;
  m_loaded = false;
  if (m_stream) {
    m_stream->stop();
    m_stream.reset();
  }
  Resource::releaseIfManaged(m_sound);
}

void IPMultiStreamedAudioPlayer::start() {
  AudioMgr* mgr = AudioMgr::getInstance();
  const bool otherAudio = mgr && mgr->refreshOtherAudioPlaying();
  m_paused = false;
  m_playing = true;
  if (!m_stream) return;
  if (otherAudio) {
    m_stream->stop();
    return;
  }
  setVolume(m_volume);
  m_stream->play();
}

void IPMultiStreamedAudioPlayer::stop() {
  m_playing = false;
  if (m_stream && !otherAudioPlaying()) m_stream->stop();
}

void IPMultiStreamedAudioPlayer::pause() {
  m_paused = true;
  m_playing = false;
  if (m_stream && !otherAudioPlaying()) m_stream->pause();
}

bool IPMultiStreamedAudioPlayer::isPlaying() const { return m_stream ? m_playing : false; }

// ---- parameters ----------------------------------------------------------------

void IPMultiStreamedAudioPlayer::setVolume(float volume) {
  m_volume = volume;
  AudioMgr* mgr = AudioMgr::getInstance();
  // Fade 0.5, volume 0.8 and music volume 0.5 give 0.2. Only the stream gets the product; m_volume
  // stays unscaled, so setFade can pass it back in without compounding.
  if (m_stream) m_stream->setVolume(m_fade * volume * (mgr ? mgr->getMusicVolume() : 1.0f));
}

void IPMultiStreamedAudioPlayer::setFade(float fade) {
  m_fade = fade;
  setVolume(m_volume);
}

void IPMultiStreamedAudioPlayer::setLooping(bool looping) {
  m_looping = looping;
  if (m_stream) m_stream->setLoopCount(looping ? -1 : 0);
}

float IPMultiStreamedAudioPlayer::getTimeSeconds() const {
  return m_stream ? static_cast<float>(m_stream->getCurrentTime()) : 0.0f;
}

}  // namespace Vesk
