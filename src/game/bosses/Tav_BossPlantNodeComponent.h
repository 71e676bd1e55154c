#pragma once
// Tav_BossPlantNodeComponent: one node of the boss plant's path. The node
// actor's template says which animation the plant plays from here, at which
// rate, and how far one cycle of it carries the plant (the step); the plant
// sends the template's reached event when it arrives. The node's links name
// the next node (the first linked node actor) and the actors that hear the
// reached event (every linked child). It does nothing by itself.
//
// Template stream: nodeAnim (NameId; invalid: go on to the next node at
// once), nodeAnimRate f32 (1), step Vector2 ((0, 0): the animation runs once
// in place), reachedEvent (a group holding the Tav_EventNodeReached as the
// event writes itself).

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "game/events/Tav_EventNodeReached.h"

namespace ORV {

class LinkComponent;

class Tav_BossPlantNodeComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_BossPlantNodeComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_BossPlantNodeComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  NameId m_nodeAnim;
  float m_nodeAnimRate = 1.0f;
  Vector2 m_step{0.0f, 0.0f};
  Tav_EventNodeReached m_reachedEvent;
};

class Tav_BossPlantNodeComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_BossPlantNodeComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_BossPlantNodeComponent)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Finds the node actor's link component.
  void onOwnerLoaded(LoadMode mode) override;
  void validate(bool& ok) override { ok = true; }

  const Tav_BossPlantNodeComponent_Template* nodeTemplate() const;
  /// The node actor's links; null without a link component.
  LinkComponent* getLink() const { return m_link; }

 private:
  LinkComponent* m_link = nullptr;
};

}  // namespace ORV
