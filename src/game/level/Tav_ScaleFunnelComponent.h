#pragma once
// Tav_ScaleFunnelComponent: a funnel in the rock that swallows the hero and lets
// him out elsewhere at another size. Its actor's trigger (a player detector with
// a TriggerComponent sending EventTrigger to its own actor) tells it who came in:
// it sends him Tav_EventScaleFunnelTrigger entering (he fades out and stops), and
// after the travel time the leaving one with its scale and its exit point (he is
// rescaled from his initial size, placed there and let go). One hero travels at a
// time; a checkpoint reload forgets one on the way.
//
// Template stream: travelTime (0.5 s). Instance stream (as the level places it):
// scale (0.5; the hero's size from his initial one when he comes out), exitOffset
// (the exit point from the actor's position, in the level's frame).

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Tav_ScaleFunnelComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_ScaleFunnelComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_ScaleFunnelComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_travelTime = 0.5f;
};

class Tav_ScaleFunnelComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_ScaleFunnelComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_ScaleFunnelComponent)

 public:
  Tav_ScaleFunnelComponent() = default;
  ~Tav_ScaleFunnelComponent() override = default;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  float getScale() const { return m_scale; }
  /// Where a hero comes out.
  Vector2 exitPoint() const;
  /// The hero on his way through, or none.
  ObjectHandle getTraveller() const { return m_traveller; }
  /// How many heroes it has let out.
  int getPassCount() const { return m_passCount; }

 private:
  const Tav_ScaleFunnelComponent_Template& funnelTemplate() const;
  void letOut();

  float m_scale = 0.5f;
  Vector2 m_exitOffset{0.0f, 0.0f};
  ObjectHandle m_traveller{0u};
  float m_clock = 0.0f;
  int m_passCount = 0;
};

}  // namespace ORV
