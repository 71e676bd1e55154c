#pragma once
// KeepAliveComponent: lets an actor die gracefully. Told to die (EventDie),
// it keeps the actor in its scene until none of the actor's components plays
// anything (sounds, effects, particles: every component answering isPlaying),
// then requests the actor's destruction. Spawners rely on it: a spawned actor
// that has one is sent EventDie instead of being destroyed at once. With
// dieOnActivation set, the actor dies whenever it is activated
// (fire-and-forget effect actors).
//
// Template stream: dieOnActivation i32.

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"

namespace ORV {

class KeepAliveComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(KeepAliveComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(KeepAliveComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_dieOnActivation = 0;
};

class KeepAliveComponent : public ActorComponent {
  ORV_DECLARE_CLASS(KeepAliveComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(KeepAliveComponent)

 public:
  KeepAliveComponent() = default;
  /// A component removed alone while dying requests its actor's destruction.
  ~KeepAliveComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Waits while dying until nothing plays, then requests the destruction.
  void update(float dt) override;
  /// Resets the state and listens to EventDie.
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onEvent(Event* event) override;
  void onActorClearComponents() override { m_actorClearing = true; }

  bool isDying() const { return m_dying != 0; }

 private:
  std::uint32_t m_dying = 0;
  std::uint32_t m_dieRelayed = 0;
  /// Set while the actor deletes all its components (it is going or reloading itself).
  bool m_actorClearing = false;
};

}  // namespace ORV
