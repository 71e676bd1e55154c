#pragma once
// GameMaterial_Template: a game material's data form: how a surface behaves
// (its GameMaterial part, which the physics reads: solid or one-way, sticky,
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
#include "engine/physics/GameMaterial.h"

namespace ORV {

class MaterialFeedbackBlock;
class ResourceGroup;

class GameMaterial_Template : public GameMaterial {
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

  const MaterialFeedbackBlock* getFeedback() const { return m_feedback.get(); }

  NameId m_feedbackFallbackId;
  NameId m_feedbackId;

 private:
  ResourceGroup* m_resourceGroup = nullptr;
  std::unique_ptr<MaterialFeedbackBlock> m_feedback;
};

}  // namespace ORV
