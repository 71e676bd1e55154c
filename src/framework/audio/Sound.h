#pragma once
// Sound: a framework resource named by its file path, and Playable: whatever can
// make an audio player of itself. IPSound is the implementation of this host.

#include <string>

#include "framework/resources/Resource.h"

namespace Vesk {

class AudioPlayer;

class Playable {
 public:
  virtual ~Playable();
  /// A new, not loaded player of this; the caller owns it.
  virtual AudioPlayer* createPlayer() = 0;
};

class Sound : public Resource, public Playable {
 public:
  Sound() = default;
  ~Sound() override;

  /// The sound's own loudness factor (multiplies its players' gain).
  virtual void setVolume(float volume) = 0;
  virtual float getVolume() const = 0;
  /// Music sounds follow the audio manager's music volume, others its sound volume.
  virtual void setMusic(bool music) = 0;
  virtual bool isMusic() const = 0;
};

}  // namespace Vesk
