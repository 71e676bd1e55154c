#pragma once
// ActorSpawnComponent: creates, once, one actor per entry of its template's
// spawn list when its owner becomes active (or, with delayed spawn, once the
// owner receives EventUndelaySpawn), keeps each attached to the owner and, on
// every update and every animation update, places it at the owner's position
// plus an offset, on a bone of the owner's animation, or on a point of one of
// the owner's animation polylines. The spawned actors follow the owner's
// activation and pause state, hear some of its events and go with it.
//
// Actor files are named by data: they are opened only through the actors
// manager and the template database, which read them through the file layer
// under the data root.
//
// Template stream: delayedSpawn i32; spawn list (u32 count, per entry:
// actorPath FilePath, boneName text, polylineId NameId, pointId NameId,
// inheritScale i32, inheritFlip i32, orient i32, offset Vector3).

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/NarrowString.h"
#include "engine/core/Vector3.h"

namespace ORV {

class AnimLightComponent;

/// One actor an ActorSpawnComponent creates, and where it sits.
struct SpawnDescriptor {
  FilePath actorPath;
  /// A bone of the owner's animation; a trailing "*" selects the bone's end point.
  NarrowString boneName;
  NameId polylineId;
  NameId pointId;
  std::int32_t inheritScale = 1;
  std::int32_t inheritFlip = 1;
  std::int32_t orient = 1;
  Vector3 offset{0.0f, 0.0f, 0.0f};

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
};

/// What the component remembers of one spawned actor.
struct SpawnedActorRecord {
  ObjectHandle actor{0u};
  std::int32_t boneIndex = -1;
  std::uint32_t boneEnd = 0;
};

class ActorSpawnComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(ActorSpawnComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(ActorSpawnComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_delayedSpawn = 0;
  std::vector<SpawnDescriptor> m_spawnList;
};

class ActorSpawnComponent : public ActorComponent {
  ORV_DECLARE_CLASS(ActorSpawnComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(ActorSpawnComponent)

 public:
  ActorSpawnComponent() = default;
  /// destroySpawnedActors(false).
  ~ActorSpawnComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Spawns when due, then places every spawned actor.
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onPostResourcesReady() override;
  void onActivated() override;
  void onDeactivated() override;
  void onEvent(Event* event) override;

  /// Every spawned actor still alive is destroyed (force, or without a
  /// KeepAliveComponent) or detached and told to die; the records are emptied.
  void destroySpawnedActors(bool force);

  const std::vector<SpawnedActorRecord>& getRecords() const { return m_records; }
  bool hasSpawned() const { return m_spawnedOnce != 0; }
  bool isDelayed() const { return m_delayed != 0; }
  const ActorSpawnComponent_Template* getSpawnTemplate() const;

 private:
  void spawnAll();
  void spawnIfDue();
  void placeSpawned(std::size_t index);
  void placeAll();
  void mirrorOwnerState(bool activation);
  void inheritScaleAndFlip(Actor& spawned, const SpawnDescriptor& descriptor) const;

  std::uint32_t m_spawnedOnce = 0;
  std::uint32_t m_delayed = 0;
  std::vector<SpawnedActorRecord> m_records;
  AnimLightComponent* m_animation = nullptr;
};

}  // namespace ORV
