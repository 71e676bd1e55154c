#pragma once
// Tav_AIExplodeAction: the actor explodes. It counts as dead at once, plays
// its explosion effect, throws a fan of actors out along Bezier curves, gives
// its last attacker a reward sized by the level of the last hit, and hits
// everything round it with a punch stim growing from the start to the end
// radius over the expansion time. Then, with removeActorAtEnd, one second
// later a placed actor is paused and a spawned one destroyed; otherwise its
// behaviour hears that the action is done. Without an animation the actor's
// first graphic vanishes at once.
//
// Asked for the Vells it still holds (Tav_EventQueryVellCount), an exploding
// Vell giver that lives in the level adds the largest count of its list.
//
// Template stream after the action fields: startRadius f32 (0), endRadius f32
// (1: also how far the thrown actors fly), expandTime f32 (0: no stims), a
// spare i32 (0), explosionHitType i32 (0), explosionLevel u32 (0),
// removeActorAtEnd i32 (1), explosionFx NameId (invalid: 0x1f247f4c),
// spawnPath path, spawnCount u32 (0), spawnAngleRange angle (2 pi),
// spawnStartAngle angle (0), rewardEvent (group: "NAME" of a spawn-reward form,
// or invalid, then its data), rewardCountByLevel (u32 count, then groups of
// "VAL" u32; 0, 1, 2, 4).

#include <cstdint>
#include <vector>

#include "engine/ai/AIAction.h"
#include "engine/core/FilePath.h"
#include "engine/physics/PhysShape.h"

namespace ORV {

class Tav_EventSpawnReward;

class Tav_AIExplodeAction_Template final : public AIAction_Template {
  ORV_DECLARE_CLASS(Tav_AIExplodeAction_Template, AIAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIExplodeAction_Template)

 public:
  static constexpr NameId kDefaultFx{0x1f247f4cu};

  Tav_AIExplodeAction_Template() = default;
  ~Tav_AIExplodeAction_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_startRadius = 0.0f;
  float m_endRadius = 1.0f;
  float m_expandTime = 0.0f;
  std::int32_t m_spare = 0;
  std::int32_t m_explosionHitType = 0;
  std::uint32_t m_explosionLevel = 0;
  std::int32_t m_removeActorAtEnd = 1;
  NameId m_explosionFx;
  FilePath m_spawnPath;
  std::uint32_t m_spawnCount = 0;
  float m_spawnAngleRange = 6.2831855f;
  float m_spawnStartAngle = 0.0f;
  /// Owned; null for none.
  Tav_EventSpawnReward* m_rewardEvent = nullptr;
  std::vector<std::uint32_t> m_rewardCountByLevel{0, 1, 2, 4};
};

class Tav_AIExplodeAction final : public AIAction {
  ORV_DECLARE_CLASS(Tav_AIExplodeAction, AIAction)
  ORV_DECLARE_CREATABLE(Tav_AIExplodeAction)

 public:
  Tav_AIExplodeAction() = default;
  ~Tav_AIExplodeAction() override;

  void finishSetup() override;
  void activate() override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  float getRadius() const { return m_radius; }

 private:
  const Tav_AIExplodeAction_Template& explodeTemplate() const;
  void throwActors();
  void giveReward();
  void sendExplosionStim();

  PhysShapeCircle m_explosionShape{0.0f};
  float m_radius = 0.0f;
  float m_elapsed = 0.0f;
  std::uint32_t m_spawnEntry = 0xFFFFFFFFu;
  std::uint32_t m_spawnsActors = 0;
  float m_endTimer = 0.0f;
  Tav_EventSpawnReward* m_ownRewardEvent = nullptr;
};

}  // namespace ORV
