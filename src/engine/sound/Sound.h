#pragma once
// Sound: the engine resource (type 1) of one sound file. Loading asks the
// framework's audio manager for a platform sound of the path (decoded whole,
// never streamed) and loads it; unloading releases and deletes it. Sound
// components make their players from the platform sound and count here how
// many instances of this variant are alive.
//
// Without an audio manager (tools, tests without sound) the resource still
// ends loaded, with no platform sound: its variant plays nothing. A file the
// platform cannot decode is the audio manager's concern (a silent sound).

#include <cstdint>
#include <vector>

#include "engine/resources/Resource.h"

namespace Vesk {
class Sound;
}

namespace ORV {

class Sound final : public Resource {
  ORV_DECLARE_CLASS_WITH_ID(Sound, 0x9b7eb41fu, Resource)
  ORV_DECLARE_CREATABLE(Sound)

 public:
  Sound() = default;
  explicit Sound(const FilePath& path) : Resource(path) {}
  /// Deletes the platform sound when one is left.
  ~Sound() override;

  /// The creator the resource loader calls for type 1.
  static Resource* create(const FilePath& path) { return new Sound(path); }

  std::uint32_t getType() const override { return ResourceType::kSound; }
  /// Releases and deletes the platform sound. While live instances still play it,
  /// their players keep using it: it is set aside and deleted with the last of them.
  void releaseData() override;
  /// Makes and loads the platform sound, marks the resource loaded; always true.
  bool loadData() override;

  /// The platform sound, or null while unloaded (or without an audio manager).
  Vesk::Sound* getPlatformSound() const { return m_platformSound; }
  std::uint32_t getLiveInstances() const { return m_liveInstances; }
  void addLiveInstance() { ++m_liveInstances; }
  /// Called once a live instance's player is gone.
  void removeLiveInstance();

 private:
  static void deletePlatformSound(Vesk::Sound* sound);

  Vesk::Sound* m_platformSound = nullptr;
  std::uint32_t m_liveInstances = 0;
  // platform sounds released while instances still played them
  std::vector<Vesk::Sound*> m_setAside;
};

}  // namespace ORV
