#pragma once
// Tav_GroundEnemyAIComponent: the AI of every enemy that walks on the terrain.
// The burrbug is one: this component with the punch attack
// (Tav_AIPerformHitPunchAction), the receive-hit behaviour and the ground hit
// reactions (Tav_AIGround_Receive*HitAction) and the death behaviour; the
// bubble burrbug dies into a bubble instead (Tav_AIBubbleDeathBehavior). The
// Crumbler walks on this component's kind too (Tav_CrumblerAIComponent2).
// It owns a fixed cast of behaviours (roam, receive hit, death, crushed,
// spawn, attack, hit wall, sleep), decides each update which must run, and
// turns what reaches the enemy into switches between them:
//  - punches go to the receive-hit behaviour (a refused punch that is not a
//    re-hit kills an enemy already reacting, also a refusal by faction);
//  - dangerous ground, a deadly region (0x7fb201e3), a fluid region
//    (0x4b05aaa2), the crush probe and a health gone outside a reaction kill;
//  - a hero touching it at two consecutive contact tests is hurt (level 1,
//    hit type 0) and the enemy attacks;
//  - a punched enemy thrown against a wall may stick to it (hit wall);
//  - crushes, spawns, triggers and soft pushes.
// The behaviours start the actions; the component never does. It keeps all
// of Tav_AIComponent's rules (reward, ground damage, checkpoints, radius).
// A checkpoint keeps the name of the behaviour it is in; brought back alive,
// it goes back into that behaviour, placed on the ground below it again, and
// one that was in a passing behaviour (a hit, a crush, a death) starts its
// life over.
//
// Template stream after Tav_AIComponent's fields: roamBehavior,
// receiveHitBehavior (a Tav_AIReceiveHitBehavior_Template), deathBehavior,
// crushedBehavior, spawnBehavior, attackBehavior, hitWallBehavior (a
// Tav_AIHitWallBehavior_Template), sleepBehavior (a Tav_AISleepBehavior_Template)
// (each a behaviour template group; one of the wrong kind is dropped with a
// log line naming the file), shape (a physics shape), contactPushBack f32
// (600), crushProbeFactor f32 (0.6), dieInFluidRegion i32 (1),
// groundPlacementDistance f32 (5), crushCheck i32 (1), releaseChildrenOnHit
// i32 (0), contactOnlyOnGround i32 (0), a spare i32 (0).
// Actor stream: Tav_AIComponent's, then stickToGroundAtStart i32 (1).

#include <cstdint>
#include <vector>

#include "game/ai/core/Tav_AIComponent.h"

namespace ORV {

class AIBehavior;
class EventBlockedByPolyline;
class EventInteractionQuery;
class HitStim;
class PhysShape;
class PunchStim;
class Tav_AIHitWallBehavior;
class Tav_AIReceiveHitBehavior;
class Tav_AISleepBehavior;

class Tav_GroundEnemyAIComponent_Template : public Tav_AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_GroundEnemyAIComponent_Template, Tav_AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_GroundEnemyAIComponent_Template)

 public:
  Tav_GroundEnemyAIComponent_Template() = default;
  ~Tav_GroundEnemyAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  TemplateAIBehavior* m_roamBehavior = nullptr;
  TemplateAIBehavior* m_receiveHitBehavior = nullptr;
  TemplateAIBehavior* m_deathBehavior = nullptr;
  TemplateAIBehavior* m_crushedBehavior = nullptr;
  TemplateAIBehavior* m_spawnBehavior = nullptr;
  TemplateAIBehavior* m_attackBehavior = nullptr;
  TemplateAIBehavior* m_hitWallBehavior = nullptr;
  TemplateAIBehavior* m_sleepBehavior = nullptr;
  /// Owned; the contact shape, null for none (the phantom's shape is used).
  PhysShape* m_shape = nullptr;
  /// Force taken from the enemy along the way to the hero each time it hurts him.
  float m_contactPushBack = 600.0f;
  float m_crushProbeFactor = 0.6f;
  std::int32_t m_dieInFluidRegion = 1;
  float m_groundPlacementDistance = 5.0f;
  std::int32_t m_crushCheck = 1;
  std::int32_t m_releaseChildrenOnHit = 0;
  std::int32_t m_contactOnlyOnGround = 0;
  std::int32_t m_reserved = 0;
};

class Tav_GroundEnemyAIComponent : public Tav_AIComponent {
  ORV_DECLARE_CLASS(Tav_GroundEnemyAIComponent, Tav_AIComponent)
  ORV_DECLARE_CREATABLE(Tav_GroundEnemyAIComponent)

 public:
  /// Region types that kill the enemy.
  static constexpr NameId kDeathRegion{0x7fb201e3u};
  static constexpr NameId kFluidRegion{0x4b05aaa2u};

  Tav_GroundEnemyAIComponent() = default;
  ~Tav_GroundEnemyAIComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;
  void validate(bool& ok) override { ok = true; }
  void writeAnimInputs() override;
  void onCurrentBehaviorEnded() override;

  virtual void startRoam(std::uint32_t restart);
  virtual void startReceiveHit(const PunchStim& stim);
  virtual void die();
  virtual void onCrushedReaction();
  virtual void startSpawnBehavior();
  virtual void startAttack();
  virtual void updateBehaviorChoice(float dt);
  virtual void updateRoam(float dt);
  virtual bool mustDie() const;
  virtual void onReceiveHitEnded();
  virtual void onDeathEnded() {}
  virtual void onAttackEnded();
  virtual void receivePunch(const PunchStim& stim);
  virtual void onInteractionQuery(EventInteractionQuery& query);

  /// Sets the released flag of every bound child's bind.
  void setChildrenReleased(std::uint32_t value);

  AIBehavior* getRoamBehavior() const { return m_roamBehavior; }
  Tav_AIReceiveHitBehavior* getReceiveHitBehavior() const { return m_receiveHitBehavior; }
  AIBehavior* getDeathBehavior() const { return m_deathBehavior; }
  AIBehavior* getCrushedBehavior() const { return m_crushedBehavior; }
  AIBehavior* getSpawnBehavior() const { return m_spawnBehavior; }
  AIBehavior* getAttackBehavior() const { return m_attackBehavior; }
  Tav_AIHitWallBehavior* getHitWallBehavior() const { return m_hitWallBehavior; }
  Tav_AISleepBehavior* getSleepBehavior() const { return m_sleepBehavior; }
  bool isReceivingHit() const { return m_isReceivingHit != 0; }
  bool isTargetInFront() const { return m_targetInFront != 0; }
  ObjectHandle getLastAttacker() const { return m_lastAttacker; }
  const std::vector<std::uint32_t>& getContactActors() const { return m_contactActors; }

  /// Per actor: place the enemy on the ground below it at its first update.
  std::int32_t m_stickToGroundAtStart = 1;

 protected:
  const Tav_GroundEnemyAIComponent_Template& groundTemplate() const;
  /// Hurts a hero who was already touching the enemy at the previous test.
  void runContactTest();
  /// The first-update placement on the edge below; false when the cast found nothing.
  bool placeOnGroundBelow();
  void onCrushedEvent(const EventCrushed& event);
  void onBlockedByPolyline(const EventBlockedByPolyline& event);
  /// The contact shape: the enemy's own copy, else the phantom's.
  PhysShape* contactShape() const;

  std::uint32_t m_isReceivingHit = 0;
  AIBehavior* m_roamBehavior = nullptr;
  Tav_AIReceiveHitBehavior* m_receiveHitBehavior = nullptr;
  AIBehavior* m_deathBehavior = nullptr;
  AIBehavior* m_crushedBehavior = nullptr;
  AIBehavior* m_spawnBehavior = nullptr;
  AIBehavior* m_attackBehavior = nullptr;
  Tav_AIHitWallBehavior* m_hitWallBehavior = nullptr;
  Tav_AISleepBehavior* m_sleepBehavior = nullptr;
  StickToPolylinePhysComponent* m_physComponent = nullptr;
  std::uint32_t m_targetInFront = 1;
  PhysShape* m_shape = nullptr;
  std::vector<std::uint32_t> m_contactActors;
  std::uint32_t m_crusherShrunk = 0;
  std::uint32_t m_initialPlacementDone = 0;
  std::uint32_t m_bindWaitDone = 0;
  ObjectHandle m_lastAttacker{0u};
  /// The behaviour it was in when the checkpoint was saved (its name).
  NameId m_checkpointBehavior;
};

}  // namespace ORV
