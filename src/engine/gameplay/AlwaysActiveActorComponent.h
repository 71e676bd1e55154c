#pragma once
// AlwaysActiveActorComponent: puts its actor in its scene's always-active list
// when a chosen event arrives, so that it keeps acting out of view, and takes
// it out again when another event arrives, when a time limit runs out, or, on
// request, when the actor has been on screen and leaves it.
//
// Template stream: duration f32 (negative: no limit), releaseWhenOffscreen
// i32, activateEvent and deactivateEvent (polymorphic events: only their
// classes matter).

#include <cstdint>
#include <memory>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"

namespace ORV {

class AlwaysActiveActorComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(AlwaysActiveActorComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(AlwaysActiveActorComponent_Template)

 public:
  AlwaysActiveActorComponent_Template();
  ~AlwaysActiveActorComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_duration = -1.0f;
  std::int32_t m_releaseWhenOffscreen = 0;
  std::unique_ptr<Event> m_activateEvent;
  std::unique_ptr<Event> m_deactivateEvent;
};

class AlwaysActiveActorComponent : public ActorComponent {
  ORV_DECLARE_CLASS(AlwaysActiveActorComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(AlwaysActiveActorComponent)

 public:
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Counts the time limit and watches the camera while active.
  void update(float dt) override;
  void onRemovedFromScene(BaseObject* scene) override { release(scene); }
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;
  void onUnloadResources() override { release(nullptr); }

  bool isActive() const { return m_active != 0; }
  bool wasSeen() const { return m_seen != 0; }

 private:
  void activate();
  /// Out of scene's list (the actor's scene when null).
  void release(BaseObject* scene);

  float m_elapsed = 0.0f;
  std::uint32_t m_active = 0;
  std::uint32_t m_seen = 0;
};

}  // namespace ORV
