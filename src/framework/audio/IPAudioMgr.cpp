/*
 * Runs the audio manager on the platform's OpenAL device and spreads a resume over several frames.
 * The focus hooks suspend or resume the context and track that in a static flag, while resume only
 * records a due time. The per-frame update does the rest: it advances the silent device, refills
 * music, ends an interruption if a resume is pending, and restarts paused players once the due
 * time has passed. Listener and global setters store their value first and forward it only while
 * the device is open.
 */
#include "framework/audio/IPAudioMgr.h"

#include "framework/audio/AudioPlayer.h"
#include "framework/audio/IPSound.h"
#include "framework/time/TimeMgr.h"
#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MusicStream.h"

namespace Vesk {

namespace Audio = Platform::Audio;

IPAudioMgr::~IPAudioMgr() {
  if (m_initialized) terminate();
}

int64_t IPAudioMgr::nowMs() { return TimeMgr::getSingleton()->getTimeMs(); }

// ---- device --------------------------------------------------------------------

void IPAudioMgr::init() {
  m_otherAudioPlaying = false;
  // On failure the flag stays false, so the setters below only store their values and the
  // destructor has no device to close.
  if (Audio::openDevice(m_silentOnly)) m_initialized = true;
  const int error = Audio::takeError();
  if (error != 0) Platform::logLine("AUDIO", "Error initializing IPAudioMgr! %x", error);
}

void IPAudioMgr::terminate() {
  Audio::closeDevice();
  m_initialized = false;
}

Sound* IPAudioMgr::createSound(const std::string& name) { return new IPSound(name, false); }

Sound* IPAudioMgr::createStreamedSound(const std::string& name) { return new IPSound(name, true); }

void IPAudioMgr::stopPlayer(AudioPlayer* player) {
  if (player) player->stop();
}

bool IPAudioMgr::refreshOtherAudioPlaying() {
  // No other program's audio can hold the device here.
  m_otherAudioPlaying = false;
  return m_otherAudioPlaying;
}

// ---- pause and resume ----------------------------------------------------------

void IPAudioMgr::resume() {
  if (isPaused()) return;
  m_resumePending = true;
  // With the clock at 5000 ms the due time is 7000. A second resume before then pushes it back.
  m_resumeTime = nowMs() + kResumeDelayMs;
}

void IPAudioMgr::pause() {
  m_resumePending = false;
  // A pause that comes before the delayed restart cancels it.
  m_resumeTime = 0;
  // Players stop at once, unlike the restart, which waits for update.
  pauseAll();
}

int32_t IPAudioMgr::update(int64_t stepMs) {
  Audio::advanceSilentDevice(stepMs);
  Audio::MusicStream::updateAll();
  // A resume was requested while the context was still suspended. The context goes first and the
  // full delay is counted again from here, so players do not restart right after the device wakes.
  if (s_interrupted && m_resumePending) {
    Audio::resumeContext();
    s_interrupted = false;
    m_resumeTime = nowMs() + kResumeDelayMs;
  }
  // Zero means nothing is scheduled. The comparison is strict: a due time of 7000 is still waiting
  // at 7000 and fires at 7001.
  if (m_resumeTime == 0 || m_resumeTime >= nowMs()) return -1;
  refreshOtherAudioPlaying();
  resumeAll();
  // Back to zero so that the restart happens once per schedule, not on every later frame.
  m_resumeTime = 0;
  return -1;
}

// ---- focus hooks ----------------------------------------------------------------

void IPAudioMgr::onInterruptionBegin() {
  Audio::suspendContext();
  s_interrupted = true;
}

void IPAudioMgr::onInterruptionEnd() {
  // update may already have resumed the context and cleared the flag; then there is nothing left
  // to do.
  if (!s_interrupted) return;
  Audio::resumeContext();
  s_interrupted = false;
}

void IPAudioMgr::onRouteChange(const char* from, const char* to) {
  Platform::logLine("AUDIO", "Route changed from %s to %s", from ? from : "?", to ? to : "?");
}

// ---- listener and globals ------------------------------------------------------
// The values are kept even without a device, so they apply when one appears.

void IPAudioMgr::setSpeedOfSound(float speed) {
  m_speedOfSound = speed;
  if (m_initialized) Audio::setSpeedOfSound(speed);
}

void IPAudioMgr::setDopplerFactor(float factor) {
  m_dopplerFactor = factor;
  if (m_initialized) Audio::setDopplerFactor(factor);
}

void IPAudioMgr::setListenerPosition(const Vector3& position) {
  m_listenerPosition = position;
  if (m_initialized) Audio::setListenerPosition(position.x, position.y, position.z);
}

void IPAudioMgr::setListenerOrientation(const Vector3& at, const Vector3& up) {
  m_listenerAt = at;
  m_listenerUp = up;
  // OpenAL takes the orientation as six floats in one array, the facing direction first and the up
  // vector after it.
  const float atUp[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
  if (m_initialized) Audio::setListenerOrientation(atUp);
}

void IPAudioMgr::setListenerVelocity(const Vector3& velocity) {
  m_listenerVelocity = velocity;
  if (m_initialized) Audio::setListenerVelocity(velocity.x, velocity.y, velocity.z);
}

void IPAudioMgr::setDistanceModel(int32_t model) {
  m_distanceModel = model;
  if (!m_initialized) return;
  switch (model) {
    case 0:
      Audio::setDistanceModel(Audio::DistanceModel::None);
      break;
    case 2:
      Audio::setDistanceModel(Audio::DistanceModel::LinearClamped);
      break;
    // 1 and every unlisted value select the inverse model, yet the getter returns the number as
    // given: after 7 it answers 7.
    default:
      Audio::setDistanceModel(Audio::DistanceModel::InverseClamped);
      break;
  }
}

}  // namespace Vesk
