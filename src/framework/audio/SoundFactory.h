#pragma once
// Sound factories: name-keyed memory managers of sounds, and the free functions
// through which the game asks for sounds and players by file path.
//
//   getSoundByName(name)             the sound, counted once more, not loaded
//   createSoundPlayerByName(name)    a new player; only its own use keeps the sound
//   createStreamedPlayerByName(name) the same for streamed music
//
// One instance of each simple factory exists, made on first use and never destroyed
// (tests may reset it).

#include <string>

#include "framework/resources/AbstractResourceFactory.h"

namespace Vesk {

class AudioPlayer;
class Sound;

class SoundFactory {
 public:
  virtual ~SoundFactory() = default;
  /// The named sound with one more use; made on first use.
  virtual Sound* useSound(const std::string& name) = 0;
};

/// Sounds decoded whole (the audio manager's createSound).
class SimpleSoundFactory : public AbstractResourceFactory, public SoundFactory {
 public:
  SimpleSoundFactory() = default;
  ~SimpleSoundFactory() override;

  /// The process-wide instance, made on first call.
  static SimpleSoundFactory* getInstance();
  /// Deletes the process-wide instance when no sound of it is left, so that the
  /// next getInstance makes a new one (tests start from a fresh factory); false,
  /// keeping it, when a sound is still in use. True when there was none.
  static bool resetInstance();

  Sound* useSound(const std::string& name) override;
  Resource* createResource(const std::string& name) override;
};

/// Streamed sounds (the audio manager's createStreamedSound).
class SimpleStreamedSoundFactory final : public SimpleSoundFactory {
 public:
  SimpleStreamedSoundFactory() = default;
  ~SimpleStreamedSoundFactory() override = default;

  /// The process-wide instance, made on first call.
  static SimpleStreamedSoundFactory* getInstance();
  /// The same for the streamed instance (see SimpleSoundFactory::resetInstance).
  static bool resetInstance();

  Resource* createResource(const std::string& name) override;
};

/// The sound factory's useSound(name): counted once more, made on first use, not loaded.
Sound* getSoundByName(const std::string& name);
/// A new, not loaded player of the named sound; the caller owns it.
AudioPlayer* createSoundPlayerByName(const std::string& name);
/// A new, not loaded player of the named streamed sound; the caller owns it.
AudioPlayer* createStreamedPlayerByName(const std::string& name);

}  // namespace Vesk
