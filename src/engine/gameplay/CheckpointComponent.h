#pragma once
// CheckpointComponent: marks an actor of a level as a checkpoint. Switched on
// and off by EventActivateCheckpoint (switching it on re-arms the actor's
// trigger); while on, an activated EventTrigger whose activator is the main
// player counts as the player reaching it (onPlayerReached, empty here, for
// derived classes). It answers the spawn point: its first linked child's
// position, or its own, and its actor's facing.
//
// Template stream: templateFlag i32 (kept, not read). Instance stream:
// checkpointId u32 and checkpointValue i32 (data and snapshots); active i32
// (checkpoints).

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/Vector2.h"

namespace ORV {

class CheckpointComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(CheckpointComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(CheckpointComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_templateFlag = 1;
};

class CheckpointComponent : public ActorComponent {
  ORV_DECLARE_CLASS(CheckpointComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(CheckpointComponent)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Listens to EventActivateCheckpoint and EventTrigger.
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;

  /// The first linked child's position when it resolves, else the actor's own.
  virtual Vector2 getSpawnPosition() const;
  virtual std::uint32_t isSpawnFlipped() const;
  /// The main player reached the active checkpoint; nothing here.
  virtual void onPlayerReached(ObjectHandle activator) {}

  bool isActive() const { return m_active != 0; }
  std::uint32_t m_checkpointId = 0xFFFFFFFFu;
  std::int32_t m_checkpointValue = 0;

 private:
  std::int32_t m_active = 1;
};

}  // namespace ORV
