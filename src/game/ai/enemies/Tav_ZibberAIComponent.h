#pragma once
// Tav_ZibberAIComponent: the AI of the Zibber, a small floating enemy. Its
// main behaviour (a roaming or a tweened Zibber behaviour) bobs it about and
// bristles when the hero touches it; the component adds a receive-hit, a
// death and a crushed behaviour and the Zibber's rules:
//  - a crush in the main behaviour keeps it from attacking for 0.25 s (a
//    harmless crush shrinks it; a hurting one runs the crushed behaviour,
//    after which it dies);
//  - in a fluid region (0x4b05aaa2) it dies with a splash sent to the
//    region's owner; pressed into the terrain (the crush probe) it dies;
//  - punches go to the receive-hit behaviour; one the running reaction
//    refuses kills it (a refused relayed hit is ignored).
//
// Template stream after the fixed AI's fields: receiveHitBehavior (a
// Tav_AIReceiveHitBehavior_Template), deathBehavior, crushedBehavior
// (behaviour template groups), crushProbeFactor f32 (0.6), restartHitOnPunch
// i32 (0). Actor stream (scene files): the component's, then startDelayed
// i32, startDelay f32, startIdle i32, homeXOnly i32.

#include <cstdint>

#include "game/ai/core/Tav_FixedAIComponent.h"

namespace ORV {

class Actor;
class PunchStim;
class Tav_AIReceiveHitBehavior;

class Tav_ZibberAIComponent_Template final : public Tav_FixedAIComponent_Template {
  ORV_DECLARE_CLASS(Tav_ZibberAIComponent_Template, Tav_FixedAIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_ZibberAIComponent_Template)

 public:
  Tav_ZibberAIComponent_Template() = default;
  ~Tav_ZibberAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  TemplateAIBehavior* m_receiveHitBehavior = nullptr;
  TemplateAIBehavior* m_deathBehavior = nullptr;
  TemplateAIBehavior* m_crushedBehavior = nullptr;
  float m_crushProbeFactor = 0.6f;
  std::int32_t m_restartHitOnPunch = 0;
};

class Tav_ZibberAIComponent final : public Tav_FixedAIComponent {
  ORV_DECLARE_CLASS(Tav_ZibberAIComponent, Tav_FixedAIComponent)
  ORV_DECLARE_CREATABLE(Tav_ZibberAIComponent)

 public:
  /// Seconds after a crush during which the Zibber cannot attack.
  static constexpr float kCrushAttackDelay = 0.25f;
  static constexpr NameId kFluidRegion{0x4b05aaa2u};

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  void onOwnerLoaded(LoadMode mode) override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void onCurrentBehaviorEnded() override;
  void validate(bool& ok) override { ok = true; }

  /// A punch for the receive-hit behaviour (also from the tweened behaviour).
  void receiveZibberPunch(const PunchStim& stim);
  bool canAttack() const { return m_timeSinceCrushed >= kCrushAttackDelay; }

  Tav_AIReceiveHitBehavior* getReceiveHitBehavior() const { return m_receiveHitBehavior; }
  AIBehavior* getDeathBehavior() const { return m_deathBehavior; }
  AIBehavior* getCrushedBehavior() const { return m_crushedBehavior; }

  /// Per actor, from the scene.
  std::int32_t m_startDelayed = 0;
  std::int32_t m_startIdle = 0;
  float m_startDelay = 0.0f;
  std::int32_t m_homeXOnly = 0;
  /// Grows by dt every update; 0 after a crush in the main behaviour.
  float m_timeSinceCrushed = 3.4028235e38f;
  /// Written by the behaviours: 1 once their attack state has run one step.
  std::uint32_t m_touchEnabled = 0;

 private:
  const Tav_ZibberAIComponent_Template& zibberTemplate() const;
  void dieNow();
  void onCrushedEvent(const EventCrushed& event);

  Tav_AIReceiveHitBehavior* m_receiveHitBehavior = nullptr;
  AIBehavior* m_deathBehavior = nullptr;
  AIBehavior* m_crushedBehavior = nullptr;
};

/// The actor's Zibber AI component, or null.
Tav_ZibberAIComponent* getTav_ZibberAIComponent(const Actor& actor);

}  // namespace ORV
