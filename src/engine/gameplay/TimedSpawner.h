#pragma once
// TimedSpawner: spawns copies of one actor file through the spawn pool on a
// schedule: a first delay, then spawns a fixed interval apart, grouped in
// waves separated by a wave delay (negative counts: no limit). Game
// components embed one directly (with their own data and flags);
// TimedSpawnerComponent wraps one for data-driven use.
//
// TimedSpawnerComponent template stream: actorPath FilePath, firstDelay f32,
// interval f32, spawnsPerWave i32, waveCount i32, waveDelay f32,
// useInstanceData i32, an unused i32, startEvent, stopEvent and spawnEvent
// (polymorphic events). Instance stream: the five schedule values.
// Actor files are opened only through the spawn pool and the template
// database, which read them through the file layer under the data root.

#include <cstdint>
#include <memory>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/FilePath.h"

namespace ORV {

class Actor;

/// The schedule of a timed spawner.
struct TimedSpawnerData {
  float firstDelay = 0.0f;
  float interval = 1.0f;
  /// Negative: no limit.
  std::int32_t spawnsPerWave = -1;
  /// Negative: no limit.
  std::int32_t waveCount = -1;
  float waveDelay = 0.0f;

  /// One group holding the five values in order.
  void serialize(CSerializerObject& serializer, const char* name);
};

class TimedSpawner {
 public:
  /// Called after each spawn attempt with the owner and the actor (null when none was made).
  using SpawnCallback = void (*)(Actor* owner, Actor* spawned);

  TimedSpawner() = default;
  TimedSpawner(const TimedSpawner&) = delete;
  TimedSpawner& operator=(const TimedSpawner&) = delete;
  /// Deletes the spawn event copy and releases the pool entry.
  virtual ~TimedSpawner();

  /// Stores owner and data (not owned), copies eventTemplate (null: none) and
  /// resets the schedule; nothing for a null owner. The enabled flag is kept.
  virtual void init(Actor* owner, TimedSpawnerData* data, Event* eventTemplate);
  /// Runs the schedule (outputs: getLastSpawned, isSpawnRequested, isFinished).
  virtual void update(float dt);
  /// Registers the actor file with the spawn pool (not in request-only mode, not for an empty path).
  virtual void registerSpawnable(const FilePath& actorPath);

  /// Only with owner and data: a change to enabled with restart resets the schedule first.
  void setEnabled(bool enabled, bool restart);
  bool isEnabled() const { return m_enabled != 0; }
  bool isFinished() const { return m_finished != 0; }
  bool isSpawnRequested() const { return m_spawnRequested != 0; }
  Actor* getLastSpawned() const { return m_lastSpawned; }
  std::uint32_t getWaveIndex() const { return m_waveIndex; }
  std::uint32_t getSpawnedInWave() const { return m_spawnedInWave; }

  std::uint32_t m_recycle = 0;
  std::uint32_t m_inheritScale = 0;
  std::uint32_t m_requestOnly = 0;
  SpawnCallback m_spawnCallback = nullptr;

 private:
  void resetSchedule();
  Actor* spawn();

  std::uint32_t m_poolEntry = 0xFFFFFFFFu;
  ObjectHandle m_recycledActor{0u};
  bool m_registered = false;
  std::uint32_t m_finished = 0;
  float m_elapsed = 0.0f;
  float m_sinceLastSpawn = 0.0f;
  float m_waveTimer = 0.0f;
  std::uint32_t m_spawnedInWave = 0;
  std::uint32_t m_waveIndex = 0;
  std::uint32_t m_enabled = 0;
  std::uint32_t m_spawnRequested = 0;
  std::unique_ptr<Event> m_spawnEvent;
  TimedSpawnerData* m_data = nullptr;
  Actor* m_owner = nullptr;
  Actor* m_lastSpawned = nullptr;
};

class TimedSpawnerComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(TimedSpawnerComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(TimedSpawnerComponent_Template)

 public:
  TimedSpawnerComponent_Template();
  ~TimedSpawnerComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  FilePath m_actorPath;
  TimedSpawnerData m_data;
  std::int32_t m_useInstanceData = 0;
  std::int32_t m_unused = 0;
  std::unique_ptr<Event> m_startEvent;
  std::unique_ptr<Event> m_stopEvent;
  std::unique_ptr<Event> m_spawnEvent;
};

class TimedSpawnerComponent : public ActorComponent {
  ORV_DECLARE_CLASS(TimedSpawnerComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(TimedSpawnerComponent)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;

  virtual const FilePath& getSpawnPath() const;
  virtual void registerSpawnable();
  /// Enables the spawner afresh and unpauses the owner.
  virtual void startSpawning();
  /// Disables the spawner and pauses the owner.
  virtual void stopSpawning();
  virtual void pauseOwner();

  TimedSpawner& getSpawner() { return m_spawner; }
  const TimedSpawnerData& getCurrentData() const { return m_currentData; }
  TimedSpawnerData& getInstanceData() { return m_instanceData; }
  const TimedSpawnerComponent_Template* getSpawnerTemplate() const;

 private:
  void refreshData();

  TimedSpawner m_spawner;
  TimedSpawnerData m_currentData;
  std::uint32_t m_dataSetByEvent = 0;
  TimedSpawnerData m_instanceData;
};

}  // namespace ORV
