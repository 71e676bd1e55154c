#pragma once
// IAnimLightBones: the bone queries of the light animation component that
// binding and actors rely on. The light animation component implements it; an
// actor finds it as its first component of class AnimLightComponent.

#include <cstdint>

#include "engine/core/NameId.h"

namespace ORV {

/// Class id of the light animation component.
inline constexpr ClassId kAnimLightComponentClassId{0xa6e4efbau};

class IAnimLightBones {
 public:
  virtual ~IAnimLightBones() = default;
  /// True when the owner's resources are ready and the animation instance exists.
  virtual bool isReady() const = 0;
  /// True when at least one sub-animation plays.
  virtual bool hasPlayingSubAnim() const = 0;
  /// Index of bone in the skeleton of the first playing sub-animation; -1 when
  /// not ready, nothing plays or no such bone.
  virtual std::int32_t getBoneIndex(NameId bone) const = 0;
  /// Posed world state of a bone: its first four floats are the start point
  /// and end point (x, y each). Null before the component is ready.
  virtual const float* getBoneWorldState(std::int32_t index) const = 0;
  /// Bones of the skeleton of the first playing sub-animation; -1 when not ready or nothing plays.
  virtual std::int32_t getBoneCount() const = 0;
  /// The NameId of the bone at index in that skeleton; false outside the bone list.
  virtual bool getBoneNameId(std::int32_t index, NameId& out) const = 0;
};

}  // namespace ORV
