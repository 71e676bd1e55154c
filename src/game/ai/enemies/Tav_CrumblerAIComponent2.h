#pragma once
// Tav_CrumblerAIComponent2: the Crumbler's AI, a ground enemy with two rules
// of its own:
//  - a level-2 punch takes its whole health; other hits use the damage table;
//  - a shielded Crumbler absorbs punches that come down on it from above
//    (within 60 degrees of straight down) from an actor its faction lets hit
//    it, and hits the puncher back at its next update (level 0, hit type 4,
//    upwards); an actor at least shieldHeight above it that asks to interact
//    (to stand or land on it) is hit back the same way and answered 8.
//
// Template stream after the ground enemy's fields: shielded i32 (0),
// shieldHeight f32 (2).

#include <cstdint>

#include "engine/core/Vector2.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"

namespace ORV {

class Tav_CrumblerAIComponent2_Template final : public Tav_GroundEnemyAIComponent_Template {
  ORV_DECLARE_CLASS(Tav_CrumblerAIComponent2_Template, Tav_GroundEnemyAIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_CrumblerAIComponent2_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_shielded = 0;
  /// How far above the Crumbler an interacting actor must be to be hit back.
  float m_shieldHeight = 2.0f;
};

class Tav_CrumblerAIComponent2 final : public Tav_GroundEnemyAIComponent {
  ORV_DECLARE_CLASS(Tav_CrumblerAIComponent2, Tav_GroundEnemyAIComponent)
  ORV_DECLARE_CREATABLE(Tav_CrumblerAIComponent2)

 public:
  /// The answer to an interaction query that the shield hit back.
  static constexpr std::uint32_t kShieldAnswer = 8;

  void update(float dt) override;
  void receiveHitStim(const HitStim& stim, std::uint32_t useTable, std::int32_t damage) override;
  void receivePunch(const PunchStim& stim) override;
  void onInteractionQuery(EventInteractionQuery& query) override;

  ObjectHandle getCounterTarget() const { return m_counterTarget; }

 private:
  const Tav_CrumblerAIComponent2_Template& crumblerTemplate() const;
  /// (-sin a, cos a): the Crumbler's up.
  Vector2 upDirection() const;
  /// A level-0 push upwards, from the Crumbler, at target.
  void hitBack(Actor& target, Vector2 from);

  ObjectHandle m_counterTarget{0u};
  Vector2 m_counterPosition{0.0f, 0.0f};
};

}  // namespace ORV
