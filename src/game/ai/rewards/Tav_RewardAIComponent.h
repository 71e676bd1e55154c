#pragma once
// Tav_RewardAIComponent: the AI of a reward actor (a heart dropped by the game
// manager, or one placed in a level). It idles until a player picks it up, may
// then fly towards him for a while (attraction), and when collected gives him
// hit points and raises his maximum; when he cannot take a hit point its own
// spawn-reward event goes to the game manager instead (a heart then turns into
// what that event spawns). A hunter bird can carry it. What each state looks
// like is the work of the template's four behaviours.
//
// Template stream after the AI component's fields: idleBehavior,
// carriedBehavior, collectedBehavior, attractBehavior (behaviour templates),
// spawnEvent (a spawn-reward event), hitPoints u32 (0), maxHitPointsBonus u32
// (0), attractBase f32 (1), attractRadius f32 (3).

#include <cstdint>

#include "engine/ai/AIComponent.h"

namespace ORV {

class PhysComponent;
class PlayerDetectorComponent;
class Tav_EventSpawnReward;
class Tav_Player;
class TriggerComponent;

class Tav_RewardAIComponent_Template final : public AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_RewardAIComponent_Template, AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_RewardAIComponent_Template)

 public:
  Tav_RewardAIComponent_Template() = default;
  ~Tav_RewardAIComponent_Template() override;
  Tav_RewardAIComponent_Template(const Tav_RewardAIComponent_Template&) = delete;
  Tav_RewardAIComponent_Template& operator=(const Tav_RewardAIComponent_Template&) = delete;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  TemplateAIBehavior* m_idleBehavior = nullptr;
  TemplateAIBehavior* m_carriedBehavior = nullptr;
  TemplateAIBehavior* m_collectedBehavior = nullptr;
  TemplateAIBehavior* m_attractBehavior = nullptr;
  /// Owned; null for none.
  Tav_EventSpawnReward* m_spawnEvent = nullptr;
  /// Hit points given on collection; 0: none, and never attracted.
  std::uint32_t m_hitPoints = 0;
  std::uint32_t m_maxHitPointsBonus = 0;
  float m_attractBase = 1.0f;
  float m_attractRadius = 3.0f;
};

class Tav_RewardAIComponent final : public AIComponent {
  ORV_DECLARE_CLASS(Tav_RewardAIComponent, AIComponent)
  ORV_DECLARE_CREATABLE(Tav_RewardAIComponent)

 public:
  Tav_RewardAIComponent() = default;
  ~Tav_RewardAIComponent() override;

  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;
  /// Moves an attracted reward towards its player.
  void update(float dt) override;

  AIBehavior* getIdleBehavior() const { return m_idleBehavior; }
  AIBehavior* getCarriedBehavior() const { return m_carriedBehavior; }
  AIBehavior* getCollectedBehavior() const { return m_collectedBehavior; }
  AIBehavior* getAttractBehavior() const { return m_attractBehavior; }

 private:
  const Tav_RewardAIComponent_Template* rewardTemplate() const;
  void pickUp(ObjectHandle picker);
  void collect(ObjectHandle picker);
  void attract();
  bool isAttractable();
  void setPhysicsDisabled(bool disabled);

  Tav_Player* m_target = nullptr;
  AIBehavior* m_idleBehavior = nullptr;
  AIBehavior* m_carriedBehavior = nullptr;
  AIBehavior* m_collectedBehavior = nullptr;
  AIBehavior* m_attractBehavior = nullptr;
  Tav_EventSpawnReward* m_spawnEvent = nullptr;
  PhysComponent* m_physics = nullptr;
  PlayerDetectorComponent* m_playerDetector = nullptr;
  TriggerComponent* m_trigger = nullptr;
};

}  // namespace ORV
