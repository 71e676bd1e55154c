/*
 * Plays one sound through one OpenAL source that exists only between load and release. Setters
 * write to the player's fields at any time and pass the value on while a source exists; load then
 * sends the stored set to a new source, so settings survive a release and reload. Loudness goes
 * through applyGain, which combines the player's factors with the manager's volume and the sound's
 * own. The manager finds the player through the registration made in the constructor and uses it
 * for pausing, resuming and volume changes.
 */
#include "framework/audio/IPAudioPlayer.h"

#include "framework/Assert.h"
#include "framework/audio/AudioMgr.h"
#include "framework/audio/IPSound.h"
#include "platform/audio/AudioDevice.h"

namespace Vesk {

namespace Audio = Platform::Audio;

IPAudioPlayer::IPAudioPlayer(Sound* sound) : m_sound(sound) {
  Resource::useIfManaged(m_sound);
  // Without a manager the player still works, but global pauses and volume changes do not reach
  // it.
  if (AudioMgr* mgr = AudioMgr::getInstance()) mgr->registerPlayer(this);
}

IPAudioPlayer::~IPAudioPlayer() {
  // Comes before the sound's use is dropped, because release still calls into the sound.
  if (m_loaded) release();
  // The manager may already be gone at shutdown.
  if (AudioMgr* mgr = AudioMgr::getInstance()) mgr->unregisterPlayer(this);
  // May delete the sound: the last thing done with it.
  Resource::unuseIfManaged(m_sound);
}

// ---- life cycle ----------------------------------------------------------------

void IPAudioPlayer::load() {
  if (m_loaded) return;
  // Set before the rest because applyGain returns early while the flag is false, which would leave
  // the new source without its gain.
  m_loaded = true;
  // The sound must be loaded before its buffer is read below.
  Resource::loadIfManaged(m_sound);
  m_source = Audio::createSource();
  // The cast yields null for a null sound and for any sound that is not an IPSound; both end up
  // with buffer 0.
  auto* sound = dynamic_cast<IPSound*>(m_sound);
  // A sound that could not be decoded has no buffer: the source stays silent.
  Audio::setSourceBuffer(m_source, sound && sound->isLoaded() ? sound->getBuffer() : 0);
  // A new OpenAL source does not loop, so only true needs sending.
  if (m_looping) Audio::setSourceLooping(m_source, true);
  applyGain();
  Audio::setSourceVector(m_source, Audio::SourceVector::Position, m_position.x, m_position.y, m_position.z);
  Audio::setSourceVector(m_source, Audio::SourceVector::Velocity, m_velocity.x, m_velocity.y, m_velocity.z);
  Audio::setSourceFloat(m_source, Audio::SourceFloat::ConeOuterGain, m_coneOuterGain);
  Audio::setSourceVector(m_source, Audio::SourceVector::Direction, m_direction.x, m_direction.y,
                         m_direction.z);
  Audio::setSourceFloat(m_source, Audio::SourceFloat::ConeInnerAngle, m_coneInnerAngle);
  Audio::setSourceFloat(m_source, Audio::SourceFloat::ConeOuterAngle, m_coneOuterAngle);
  Audio::setSourceFloat(m_source, Audio::SourceFloat::MinGain, m_minGain);
  Audio::setSourceFloat(m_source, Audio::SourceFloat::MaxGain, m_maxGain);
  Audio::setSourceFloat(m_source, Audio::SourceFloat::ReferenceDistance, m_referenceDistance);
  Audio::setSourceFloat(m_source, Audio::SourceFloat::RolloffFactor, m_rolloffFactor);
  Audio::setSourceFloat(m_source, Audio::SourceFloat::MaxDistance, m_maxDistance);
  Audio::setSourceFloat(m_source, Audio::SourceFloat::Pitch, m_pitch);
}

void IPAudioPlayer::release() {
  if (!m_loaded) return;
  m_loaded = false;
  // The source goes before the sound is released, so that it no longer refers to the sound's
  // buffer; OpenAL refuses to delete a buffer still attached to a source.
  Audio::deleteSource(m_source);
  m_source = 0;
  Resource::releaseIfManaged(m_sound);
}

void IPAudioPlayer::start() {
  VESK_ASSERT_TEXT(m_loaded, "loaded");
  // Playing an OpenAL source that already plays would rewind it to the start; the check makes a
  // repeated start harmless to the position.
  if (!isPlaying()) Audio::play(m_source);
}

void IPAudioPlayer::stop() {
  // Unlike start and pause, stop is allowed on a player that is not loaded and does nothing there.
  if (m_loaded) Audio::stop(m_source);
}

void IPAudioPlayer::pause() {
  VESK_ASSERT_TEXT(m_loaded, "loaded");
  Audio::pause(m_source);
}

bool IPAudioPlayer::isPaused() const {
  // False when not loaded, so the manager's resumeAll skips such players instead of failing the
  // assertion in start.
  return m_loaded && Audio::getState(m_source) == Audio::SourceState::Paused;
}

bool IPAudioPlayer::isPlaying() const {
  return m_loaded && Audio::getState(m_source) == Audio::SourceState::Playing;
}

int64_t IPAudioPlayer::getTime() const {
  if (!m_loaded) return 0;
  // Fractions of a millisecond are cut off: an offset of 1.2345 s gives 1234.
  return static_cast<int64_t>(Audio::getSecOffset(m_source) * 1000.0f);
}

// ---- parameters ----------------------------------------------------------------

void IPAudioPlayer::applyGain() {
  if (!m_loaded) return;
  AudioMgr* mgr = AudioMgr::getInstance();
  float category = 1.0f;
  // The conditional covers the whole && test, so a null sound falls under the sound effects
  // volume. Without a manager the factor stays 1.
  if (mgr) category = m_sound && m_sound->isMusic() ? mgr->getMusicVolume() : mgr->getSoundVolume();
  const float own = m_sound ? m_sound->getVolume() : 1.0f;
  // Music volume 0.5, player volume 0.8, fade 0.5 and own volume 1 give a gain of 0.2.
  Audio::setSourceFloat(m_source, Audio::SourceFloat::Gain, category * (m_volume * m_fade) * own);
}

void IPAudioPlayer::setVolume(float volume) {
  // Holds only the player's own factor, never the product. That is why refreshVolume can pass
  // getVolume back in repeatedly without the loudness shrinking.
  m_volume = volume;
  applyGain();
}

void IPAudioPlayer::setFade(float fade) {
  // Kept apart from m_volume so that a cross-fade can run to 0 and back without losing the volume
  // set by the caller.
  m_fade = fade;
  applyGain();
}

void IPAudioPlayer::setLooping(bool looping) {
  m_looping = looping;
  if (m_loaded) Audio::setSourceLooping(m_source, looping);
}

void IPAudioPlayer::setPitch(float pitch) {
  m_pitch = pitch;
  if (!m_loaded) return;
  VESK_ASSERT_TEXT(pitch > 0.f, "pitch > 0.f");
  Audio::setSourceFloat(m_source, Audio::SourceFloat::Pitch, pitch);
}

void IPAudioPlayer::setPosition(const Vector3& position) {
  m_position = position;
  if (m_loaded)
    Audio::setSourceVector(m_source, Audio::SourceVector::Position, position.x, position.y, position.z);
}

void IPAudioPlayer::setVelocity(const Vector3& velocity) {
  // In OpenAL the velocity only feeds the Doppler shift; it does not move the source, so the
  // position has to be updated separately.
  m_velocity = velocity;
  if (m_loaded)
    Audio::setSourceVector(m_source, Audio::SourceVector::Velocity, velocity.x, velocity.y, velocity.z);
}

void IPAudioPlayer::setConeOuterGain(float gain) {
  // Applies outside the outer cone. With both cone angles at their default of 360 degrees no
  // listener is outside it.
  m_coneOuterGain = gain;
  if (m_loaded) Audio::setSourceFloat(m_source, Audio::SourceFloat::ConeOuterGain, gain);
}

void IPAudioPlayer::setDirection(const Vector3& direction) {
  // OpenAL treats a zero direction as a source that radiates equally all round, and the cone
  // settings then have no effect.
  m_direction = direction;
  if (m_loaded) {
    Audio::setSourceVector(m_source, Audio::SourceVector::Direction, direction.x, direction.y, direction.z);
  }
}

void IPAudioPlayer::setConeInnerAngle(float angleDeg) {
  m_coneInnerAngle = angleDeg;
  if (m_loaded) Audio::setSourceFloat(m_source, Audio::SourceFloat::ConeInnerAngle, angleDeg);
}

void IPAudioPlayer::setConeOuterAngle(float angleDeg) {
  m_coneOuterAngle = angleDeg;
  if (m_loaded) Audio::setSourceFloat(m_source, Audio::SourceFloat::ConeOuterAngle, angleDeg);
}

void IPAudioPlayer::setMinGain(float gain) {
  // OpenAL applies this floor after distance and cone attenuation, so a value above 0 keeps a
  // distant source audible.
  m_minGain = gain;
  if (m_loaded) Audio::setSourceFloat(m_source, Audio::SourceFloat::MinGain, gain);
}

void IPAudioPlayer::setMaxGain(float gain) {
  m_maxGain = gain;
  if (m_loaded) Audio::setSourceFloat(m_source, Audio::SourceFloat::MaxGain, gain);
}

void IPAudioPlayer::setReferenceDistance(float distance) {
  // In the inverse clamped model, a reference distance of 1 and rolloff of 1 give a listener at
  // distance 4 a factor of 1 / (1 + (4 - 1)) = 0.25.
  m_referenceDistance = distance;
  if (m_loaded) Audio::setSourceFloat(m_source, Audio::SourceFloat::ReferenceDistance, distance);
}

void IPAudioPlayer::setRolloffFactor(float factor) {
  // 0 switches distance attenuation off for this source.
  m_rolloffFactor = factor;
  if (m_loaded) Audio::setSourceFloat(m_source, Audio::SourceFloat::RolloffFactor, factor);
}

void IPAudioPlayer::setMaxDistance(float distance) {
  // The clamped models treat anything farther away as being at this distance, so the inverse model
  // stops getting quieter beyond it.
  m_maxDistance = distance;
  if (m_loaded) Audio::setSourceFloat(m_source, Audio::SourceFloat::MaxDistance, distance);
}

}  // namespace Vesk
