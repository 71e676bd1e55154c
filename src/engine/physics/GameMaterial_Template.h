#pragma once
// GameMaterial_Template: how a surface behaves (solid or one-way, sticky,
// slippery, carrying, shadowed) and which feedback identities play when
// something touches it. Every polyline edge names its material by the NameId
// of the material's path; the template database loads each material once and
// findMaterial looks it up by that id (null for an id that is not a loaded
// material: readers then use the defaults, friction 1 and solid).
//
// Stream (big-endian, no names): feedbackId, feedbackFallbackId, the five i32
// flags, the seven f32, reservedValue, then, while serializer flag bit 0 is
// set, the presence word "read" and the optional feedback block in its group.

#include <cstdint>
#include <memory>

#include "engine/core/NameId.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

class MaterialFeedbackBlock;
class ResourceGroup;

class GameMaterial_Template : public TemplateObj {
  ORV_DECLARE_CLASS_WITH_ID(GameMaterial_Template, 0xe2d3aa9cu, TemplateObj)
  ORV_DECLARE_CREATABLE(GameMaterial_Template)

 public:
  GameMaterial_Template();
  explicit GameMaterial_Template(const FilePath& path);
  /// Lets go of the resource group and the feedback block.
  ~GameMaterial_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// Takes a fresh resource group and adds to it the sounds and particle textures
  /// of the feedback records owned by feedbackId (or, with none, by
  /// feedbackFallbackId); true.
  bool onLoaded() override;
  ResourceGroup* getResourceGroup() const override { return m_resourceGroup; }

  /// The loaded material whose path has the NameId pathId, or null.
  static const GameMaterial_Template* findMaterial(NameId pathId);

  bool isSolid() const { return m_solid != 0; }
  const MaterialFeedbackBlock* getFeedback() const { return m_feedback.get(); }

  std::int32_t m_solid = 1;
  std::int32_t m_ignoredByHits = 0;
  std::int32_t m_noStick = 0;
  std::int32_t m_noWallStick = 0;
  std::int32_t m_noShadow = 0;
  /// Units per second along the edge direction.
  float m_moveSpeed = 0.0f;
  float m_edgeForce = 0.0f;
  float m_friction = 1.0f;
  float m_speedMultiplier = 1.0f;
  float m_regionDampingStuck = 0.0f;
  float m_regionDampingAirborne = 0.0f;
  float m_decelerationFactor = 0.0f;
  std::uint32_t m_reservedValue = 0;
  NameId m_feedbackFallbackId;
  NameId m_feedbackId;

 private:
  ResourceGroup* m_resourceGroup = nullptr;
  std::unique_ptr<MaterialFeedbackBlock> m_feedback;
};

}  // namespace ORV
