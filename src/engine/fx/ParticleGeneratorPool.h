#pragma once
// ParticleGeneratorPool: the engine's 512 reusable particle generators. FX banks take one per
// started effect and give it back when the effect ends; a released generator lives three more pool
// updates (the frames that may still draw it) before it is destroyed and its index is free again.
// A new generator is constructed for the next user of the index.
//
// Made by the engine runtime, which seeds the session's particle generators it holds; updated once
// per frame by the world manager's update. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/TemplateSingleton.h"
#include "engine/fx/ParticleRandom.h"

namespace ORV {

class ParticleGenerator;

class ParticleGeneratorPool final : public TemplateSingleton<ParticleGeneratorPool> {
 public:
  static constexpr std::uint32_t kSize = 512;
  /// Pool updates a released generator still lives.
  static constexpr std::int32_t kReleaseFrames = 3;

  /// Runs init.
  ParticleGeneratorPool();
  /// Destroys every generator, taken or not.
  ~ParticleGeneratorPool() override;

  /// 512 empty entries; indices 0..511 on the free stack (the first acquire takes 511).
  void init();
  /// A generator and its index, or null and -1 when every entry is taken.
  ParticleGenerator* acquire(std::int32_t& index);
  /// Gives generator back: the entry at index must hold it (else nothing happens); a negative
  /// index searches the entries for it.
  void release(ParticleGenerator* generator, std::int32_t index);
  /// Counts the released entries down; those reaching 0 are destroyed and freed.
  void update();

  std::uint32_t getFreeCount() const { return std::uint32_t(m_free.size()); }
  std::uint32_t getReleasedCount() const { return std::uint32_t(m_released.size()); }
  /// The session's particle generators (emission, phase, wander).
  ParticleRandoms& random() { return m_random; }

 private:
  struct Entry {
    std::unique_ptr<ParticleGenerator> generator;
    /// -1 in use, 0 free, 3..1 frames left after a release.
    std::int32_t countdown = 0;
  };

  ParticleRandoms m_random;
  std::vector<Entry> m_entries;
  std::vector<std::uint32_t> m_free;
  std::vector<std::uint32_t> m_released;
};

}  // namespace ORV
