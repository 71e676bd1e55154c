#pragma once
// IPAudioPlayer: plays an in-memory sound through one OpenAL source. The source
// exists between load and release; every parameter is kept in the player and
// sent to the source whenever it exists.
//
// Gain = (music or sound volume of the manager, by the sound's music flag)
//        x volume x fade x the sound's own volume.

#include "framework/audio/AudioPlayer.h"

namespace Vesk {

class Sound;

class IPAudioPlayer final : public AudioPlayer {
 public:
  /// Gives the sound a use (when it has a manager) and registers with the audio manager.
  explicit IPAudioPlayer(Sound* sound);
  /// Releases when loaded, unregisters and drops the sound's use.
  ~IPAudioPlayer() override;

  /// Loads the sound, makes the source and sends it every parameter.
  void load() override;
  /// Deletes the source and releases the sound.
  void release() override;

  /// Plays (a paused source goes on, a stopped one starts over). Must be loaded.
  void start() override;
  void stop() override;
  /// Must be loaded.
  void pause() override;
  bool isStopped() const override { return !isPlaying(); }
  bool isFinished() const override { return !isPlaying(); }
  bool isPaused() const override;
  bool isPlaying() const override;
  /// Milliseconds into the sound (0 when not loaded).
  int64_t getTime() const override;

  void setVolume(float volume) override;
  void setFade(float fade) override;
  float getVolume() const override { return m_volume; }
  float getFade() const { return m_fade; }
  void setLooping(bool looping) override;
  bool isLooping() const override { return m_looping; }
  void setPitch(float pitch) override;
  float getPitch() const override { return m_pitch; }

  void setPosition(const Vector3& position) override;
  const Vector3& getPosition() const override { return m_position; }
  void setVelocity(const Vector3& velocity) override;
  const Vector3& getVelocity() const override { return m_velocity; }
  void setConeOuterGain(float gain) override;
  float getConeOuterGain() const override { return m_coneOuterGain; }
  void setDirection(const Vector3& direction) override;
  const Vector3& getDirection() const override { return m_direction; }
  void setConeInnerAngle(float angleDeg) override;
  float getConeInnerAngle() const override { return m_coneInnerAngle; }
  void setConeOuterAngle(float angleDeg) override;
  float getConeOuterAngle() const override { return m_coneOuterAngle; }
  void setMinGain(float gain) override;
  float getMinGain() const override { return m_minGain; }
  void setMaxGain(float gain) override;
  float getMaxGain() const override { return m_maxGain; }
  void setReferenceDistance(float distance) override;
  float getReferenceDistance() const override { return m_referenceDistance; }
  void setRolloffFactor(float factor) override;
  float getRolloffFactor() const override { return m_rolloffFactor; }
  void setMaxDistance(float distance) override;
  float getMaxDistance() const override { return m_maxDistance; }

  Sound* getSound() const { return m_sound; }
  bool isLoaded() const { return m_loaded; }
  /// The OpenAL source (0 when not loaded).
  uint32_t getSource() const { return m_source; }

 private:
  void applyGain();

  Sound* m_sound;
  uint32_t m_source = 0;
  bool m_looping = false;
  bool m_loaded = false;
  float m_volume = 1.0f;
  float m_fade = 1.0f;
  float m_pitch = 1.0f;
  Vector3 m_position;
  Vector3 m_velocity;
  float m_coneOuterGain = 1.0f;
  Vector3 m_direction;
  float m_coneInnerAngle = 360.0f;
  float m_coneOuterAngle = 360.0f;
  float m_minGain = 0.0f;
  float m_maxGain = 1.0f;
  float m_referenceDistance = 1.0f;
  float m_rolloffFactor = 1.0f;
  float m_maxDistance = 10000.0f;
};

}  // namespace Vesk
