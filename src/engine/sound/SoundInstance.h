#pragma once
// SoundInstance: one playing sound of a sound component: its player (owned),
// the entry and variant it was chosen from, and the positions the component
// writes every update and the sound modifiers read (the sound's own position
// and the camera's, each with its change since the previous update).
//
// The instance's handle is a number its component gives it, never given twice
// while the component lives (an address would be: a new instance may reuse the
// memory of a stopped one, and a stale handle would then reach it). Components
// look a handle up in their live set before using it.

#include <cstdint>
#include <memory>

#include "engine/animation/tree/AnimInput.h"
#include "engine/core/Vector3.h"

namespace Vesk {
class AudioPlayer;
}

namespace ORV {

class Sound;
class SoundEntry;

/// A named value game code writes for the modifiers (a float or a u32 by type).
using SoundInput = AnimInput;
using SoundInputList = AnimInputVector;

/// Handle of no instance: a 32-bit -1, zero-extended.
inline constexpr std::uint64_t kInvalidSoundHandle = 0xFFFFFFFFull;

struct SoundInstance {
  enum PositionMode : std::uint32_t { kFollowActor = 0, kFollowBone = 2, kFixedPosition = 3 };

  SoundInstance();
  /// Stops, releases and deletes the player.
  ~SoundInstance();
  SoundInstance(const SoundInstance&) = delete;
  SoundInstance& operator=(const SoundInstance&) = delete;

  std::uint64_t getHandle() const { return handle; }

  /// Given by the owning component when the instance starts.
  std::uint64_t handle = kInvalidSoundHandle;

  std::unique_ptr<Vesk::AudioPlayer> player;
  SoundEntry* entry = nullptr;
  const SoundInputList* inputs = nullptr;
  Sound* variant = nullptr;
  std::uint32_t positionMode = kFollowActor;
  std::int32_t boneIndex = -1;
  Vector3 position;
  Vector3 fixedPosition;
  Vector3 previousPosition;
  Vector3 cameraPosition;
  Vector3 positionDelta;
  Vector3 cameraDelta;
};

}  // namespace ORV
