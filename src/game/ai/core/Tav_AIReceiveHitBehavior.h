#pragma once
// Tav_AIReceiveHitBehavior: what an enemy runs while it reacts to a punch.
// Given a punch it charges the damage through the AI component, picks the
// reaction from its table by hit type, level, whether the enemy survived and
// whether it is in the air (a wall or ceiling reaction wins while the enemy
// stands on one), plays the hit feedback, and may relay the hit to the actors
// its shape touches as a RehitStim crediting the first attacker. It also says
// whether a new punch may interrupt the running reaction.
//
// A reaction entry without an action cannot react: it is dropped while the
// template is read, with a log line naming the file.
//
// Template stream after the behaviour name: reactions (u32 count, then per
// entry a group: hitTypes (count, "VAL" u32 each), level u32 (all), whenAlive,
// whenDead, inAir, onGround, interruptible (i32, 1 each), action (a
// receive-hit action template)), acceptRehits i32 (1), recentHitTime f32
// (0.5), maxHits u32 (5), rehitShape (a shape), propagateRehits i32 (0),
// relayHitSpeedFactor f32 (0.2), minRehitLevel u32 (1), clearWallWalk i32 (0),
// rehitDamages i32 (1), a spare i32 (1), ceilingAction, wallAction (receive-hit
// action templates), deathMarker NameId (invalid).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ai/AIReceiveHitBehavior.h"
#include "engine/core/NameId.h"

namespace ORV {

class AIAction;
class AIAction_Template;
class PhantomComponent;
class PhysShape;
class StickToPolylinePhysComponent;
class Tav_AvoidanceComponent;

class Tav_AIReceiveHitBehavior_Template final : public AIReceiveHitBehavior_Template {
  ORV_DECLARE_CLASS_WITH_ID(Tav_AIReceiveHitBehavior_Template, 0xaa4520a3u, AIReceiveHitBehavior_Template)
  ORV_DECLARE_CREATABLE(Tav_AIReceiveHitBehavior_Template)

 public:
  struct Reaction {
    std::vector<std::uint32_t> hitTypes;
    std::uint32_t level = 0xFFFFFFFFu;
    std::int32_t whenAlive = 1;
    std::int32_t whenDead = 1;
    std::int32_t inAir = 1;
    std::int32_t onGround = 1;
    std::int32_t interruptible = 1;
    std::unique_ptr<AIAction_Template> action;

    /// Whether the entry takes a hit of that type and level on an enemy in that state.
    bool matches(std::int32_t hitType, std::uint32_t hitLevel, bool dead, bool airborne) const;
  };

  Tav_AIReceiveHitBehavior_Template();
  ~Tav_AIReceiveHitBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  std::vector<Reaction> m_reactions;
  std::int32_t m_acceptRehits = 1;
  float m_recentHitTime = 0.5f;
  std::uint32_t m_maxHits = 5;
  /// Owned; null: the phantom's shape relays the hits.
  PhysShape* m_rehitShape = nullptr;
  std::int32_t m_propagateRehits = 0;
  float m_relayHitSpeedFactor = 0.2f;
  std::uint32_t m_minRehitLevel = 1;
  std::int32_t m_clearWallWalk = 0;
  std::int32_t m_rehitDamages = 1;
  std::int32_t m_reserved = 1;
  /// Owned; null for none.
  AIAction_Template* m_ceilingAction = nullptr;
  AIAction_Template* m_wallAction = nullptr;
  NameId m_deathMarker;
};

class Tav_AIReceiveHitBehavior final : public AIReceiveHitBehavior {
  ORV_DECLARE_CLASS(Tav_AIReceiveHitBehavior, AIReceiveHitBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIReceiveHitBehavior)

 public:
  Tav_AIReceiveHitBehavior() = default;
  ~Tav_AIReceiveHitBehavior() override;

  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void writeAnimInputs() override;
  /// Any finished reaction ends the behaviour.
  void onActionDone() override;
  /// The hit goes through chooseReceiveHitAction.
  void receiveHit(const HitStim& stim) override { chooseReceiveHitAction(stim); }

  /// Charges the punch and starts its reaction (or ends the behaviour when none fits).
  virtual void chooseReceiveHitAction(const HitStim& stim);
  /// Whether the owning component may hand this punch over now.
  virtual bool canReceiveHit(const HitStim& stim) const;

  std::int32_t getHitCount() const { return m_hitCount; }
  /// Seconds left of the recent-hit window (the reactions' hit timer).
  float getHitTimer() const { return m_recentHitTimer; }
  bool isAirborne() const { return m_airborne != 0; }
  bool isPropagating() const { return m_propagating != 0; }
  const std::vector<AIAction*>& getReactionActions() const { return m_reactionActions; }
  AIAction* getWallAction() const { return m_wallAction; }
  AIAction* getCeilingAction() const { return m_ceilingAction; }

 private:
  const Tav_AIReceiveHitBehavior_Template& tpl() const;
  void propagateRehit();

  PhantomComponent* m_phantom = nullptr;
  StickToPolylinePhysComponent* m_physComponent = nullptr;
  /// Marked active in the avoidance registry while a reaction runs (null without one).
  Tav_AvoidanceComponent* m_avoidance = nullptr;
  std::uint32_t m_airborne = 0;
  PhysShape* m_rehitShape = nullptr;
  std::uint32_t m_propagating = 0;
  std::int32_t m_hitCount = -1;
  float m_recentHitTimer = 0.0f;
  std::uint32_t m_skipAirUpdate = 1;
  std::uint32_t m_lastHitFrame = 0;
  std::uint32_t m_punchId = 0;
  AIAction* m_ceilingAction = nullptr;
  AIAction* m_wallAction = nullptr;
  std::vector<AIAction*> m_reactionActions;
};

}  // namespace ORV
