#pragma once
// AudioPlayer: the game element that plays one Sound. Its loudness is
// volume x fade x the audio manager's music or sound volume x the sound's own
// volume; positional parameters follow the OpenAL source model. The base keeps
// nothing: the OpenAL player (IPAudioPlayer) and the streamed-music player
// (IPMultiStreamedAudioPlayer) hold the values.

#include <cstdint>

#include "framework/elements/GameElement.h"
#include "framework/graphics/GeoVectors.h"

namespace Vesk {

class AudioPlayer : public GameElement {
 public:
  AudioPlayer() = default;
  ~AudioPlayer() override = default;

  /// Not supported: stops the program ("false").
  virtual void setBalance(float balance);
  /// Not supported: stops the program ("false").
  virtual float getBalance() const;

  /// The player's own loudness factor (0..1).
  virtual void setVolume(float volume) = 0;
  /// A second factor for cross-fades (0..1).
  virtual void setFade(float fade) = 0;
  virtual float getVolume() const = 0;
  /// Re-applies the loudness after a manager volume changed: setVolume(getVolume()).
  virtual void refreshVolume() { setVolume(getVolume()); }
  virtual void setLooping(bool looping) = 0;
  virtual bool isLooping() const = 0;
  /// Playback rate factor, above 0.
  virtual void setPitch(float pitch) = 0;
  virtual float getPitch() const { return 0.0f; }

  // Positional parameters; the base ignores them and reads zero.
  virtual void setPosition(const Vector3& position) {}
  virtual const Vector3& getPosition() const { return kZeroVector3; }
  virtual void setVelocity(const Vector3& velocity) {}
  virtual const Vector3& getVelocity() const { return kZeroVector3; }
  virtual void setConeOuterGain(float gain) {}
  virtual float getConeOuterGain() const { return 0.0f; }
  virtual void setDirection(const Vector3& direction) {}
  virtual const Vector3& getDirection() const { return kZeroVector3; }
  /// Degrees.
  virtual void setConeInnerAngle(float angleDeg) {}
  virtual float getConeInnerAngle() const { return 0.0f; }
  /// Degrees.
  virtual void setConeOuterAngle(float angleDeg) {}
  virtual float getConeOuterAngle() const { return 0.0f; }
  virtual void setMinGain(float gain) {}
  virtual float getMinGain() const { return 0.0f; }
  virtual void setMaxGain(float gain) {}
  virtual float getMaxGain() const { return 0.0f; }
  virtual void setReferenceDistance(float distance) {}
  virtual float getReferenceDistance() const { return 0.0f; }
  virtual void setRolloffFactor(float factor) {}
  virtual float getRolloffFactor() const { return 0.0f; }
  virtual void setMaxDistance(float distance) {}
  virtual float getMaxDistance() const { return 0.0f; }

  /// Not supported: stops the program ("false").
  virtual void open();
  /// = start.
  virtual void play() { start(); }
  /// getTime / 1000, in seconds.
  virtual float getTimeSeconds() const { return static_cast<float>(getTime()) / 1000.0f; }
};

}  // namespace Vesk
