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
  /// Releases and deletes the platform sound; the live count goes back to 0.
  void releaseData() override;
  /// Makes and loads the platform sound, marks the resource loaded; always true.
  bool loadData() override;

  /// The platform sound, or null while unloaded (or without an audio manager).
  Vesk::Sound* getPlatformSound() const { return m_platformSound; }
  std::uint32_t getLiveInstances() const { return m_liveInstances; }
  void addLiveInstance() { ++m_liveInstances; }
  void removeLiveInstance() {
    if (m_liveInstances > 0) --m_liveInstances;
  }

 private:
  Vesk::Sound* m_platformSound = nullptr;
  std::uint32_t m_liveInstances = 0;
};

}  // namespace ORV
