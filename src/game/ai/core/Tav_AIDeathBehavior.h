#pragma once
// Tav_AIDeathBehavior: the engine's death behaviour (its actions in order,
// the physics switched off, then the actor paused or removed) with the
// game's death spawn and death reward: at the animation marker 0x3d7efb87
// (or at once when the template says so) an actor file is spawned where the
// enemy died, and the game manager is asked for a reward whose count grows
// with the level of the killing hit, given to whoever earned it.
//
// Template stream after the engine death fields: rewardEvent (a reward form,
// or invalid), spawnPath path (empty), rewardCountByLevel (count, "VAL" u32
// each; 0, 1, 2, 4), rewardAtMarker i32 (1).

#include <cstdint>
#include <vector>

#include "engine/ai/AIDeathBehavior.h"
#include "engine/core/FilePath.h"

namespace ORV {

class StickToPolylinePhysComponent;
class Tav_EventSpawnReward;

class Tav_AIDeathBehavior_Template final : public AIDeathBehavior_Template {
  ORV_DECLARE_CLASS(Tav_AIDeathBehavior_Template, AIDeathBehavior_Template)
  ORV_DECLARE_CREATABLE(Tav_AIDeathBehavior_Template)

 public:
  Tav_AIDeathBehavior_Template();
  ~Tav_AIDeathBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  Tav_EventSpawnReward* m_rewardEvent = nullptr;
  FilePath m_spawnPath;
  std::vector<std::uint32_t> m_rewardCountByLevel;
  std::int32_t m_rewardAtMarker = 1;
};

class Tav_AIDeathBehavior final : public AIDeathBehavior {
  ORV_DECLARE_CLASS(Tav_AIDeathBehavior, AIDeathBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIDeathBehavior)

 public:
  Tav_AIDeathBehavior() = default;
  ~Tav_AIDeathBehavior() override;

  void finishSetup() override;
  void activate() override;
  void onEvent(Event* event) override;
  /// The death spawn and the death reward (once per activation).
  void spawnAndReward();

 private:
  StickToPolylinePhysComponent* m_physComponent = nullptr;
  std::uint32_t m_spawnEntry = 0xFFFFFFFFu;
  Tav_EventSpawnReward* m_rewardEvent = nullptr;
  std::uint32_t m_spawned = 0;
};

}  // namespace ORV
