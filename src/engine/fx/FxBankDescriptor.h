#pragma once
// FxBankDescriptor: one named particle effect of an FX bank: its particle template, texture,
// angle offset, random start delay, the six inputs that may drive the generator, and whether it is
// drawn in the actor's 2D pass. Used in FX bank templates and in the feedback archetypes.

#include <cstdint>

#include "engine/animation/tree/AnimInput.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/fx/ParticleGeneratorTemplate.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class CSerializerObject;
class ResourceGroup;

struct FxBankDescriptor {
  /// Order of m_inputs.
  enum Input : std::uint32_t {
    kEmissionRate = 0,
    kEmissionCount,
    kSpeed,
    kSpeedVariation,
    kAngularSpeed,
    kAngularSpeedVariation,
    kInputCount
  };

  FxBankDescriptor() = default;
  /// A copy duplicates the particle template and its phases; the texture is not shared (the copy
  /// loads its own).
  FxBankDescriptor(const FxBankDescriptor& other);
  FxBankDescriptor& operator=(const FxBankDescriptor& other);
  /// Releases the texture.
  ~FxBankDescriptor();

  /// One group: the fields in cooked order.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// Gets (or creates) the texture resource of the path.
  void loadTexture();
  /// Adds the texture to group with a logical user (null group: nothing).
  void addTextureToGroup(ResourceGroup* group);
  void removeTextureFromGroup(ResourceGroup* group);
  void releaseTexture();

  NameId m_name;
  ORV_ParticleGenerator_Template m_particles;
  FilePath m_texturePath;
  float m_angleOffset = 0.0f;
  float m_startDelayMin = 0.0f;
  float m_startDelayMax = 0.0f;
  ResourceHandle m_texture;
  std::int32_t m_draw2D = 0;
  ProceduralInput m_inputs[kInputCount];
};

}  // namespace ORV
