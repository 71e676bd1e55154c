#pragma once
// FxDescriptor: one named effect of the FX controller or of the feedback
// archetypes: which sounds of the actor's sound component and which particle
// effects of its FX bank start together, where they attach and when they stop.
//
// The target mask says what the record can start: bit 0 a sound (main or
// extra), bit 2 a particle effect. It is computed when the owning template or
// the archetypes are loaded. The bone is a name: each FX controller looks it up
// on its own actor's skeleton, so one record serves actors of any bone order.

#include <cstdint>
#include <vector>

#include "engine/core/NameId.h"

namespace ORV {

class CSerializerObject;

class FxDescriptor final {
 public:
  static constexpr std::uint32_t kTargetSound = 1;
  static constexpr std::uint32_t kTargetParticles = 4;

  /// One group holding the fields in stream order; reading fills this record
  /// (a list in data replaces the list).
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// The 14 fields in stream order (the caller opens the group).
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags);
  /// Bit 0 when any sound name is valid, bit 2 when any particle effect name is.
  void computeTargetMask();

  NameId m_name;
  std::int32_t m_stopOnEnd = 0;
  std::int32_t m_once = 0;
  std::int32_t m_attach = 1;
  std::int32_t m_speedScaled = 1;
  std::int32_t m_followAngle = 0;
  NameId m_bone;
  std::int32_t m_boneOrientation = 0;
  NameId m_sound;
  NameId m_particleEffect;
  std::int32_t m_wordF = 0;
  std::vector<NameId> m_extraSounds;
  std::vector<NameId> m_extraParticleEffects;
  NameId m_ownerKey;

  // not serialized
  std::uint32_t m_targetMask = 0;
};

}  // namespace ORV
