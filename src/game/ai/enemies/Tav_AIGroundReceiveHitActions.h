#pragma once
// The hit reactions of enemies that walk with the character physics. Each
// knocks the enemy away, may let it float at the top of its flight, gives
// gravity back over a ramp, notices the landing and ends when the reaction is
// over; every physics value it changes is saved at activation and restored at
// deactivation.
//
//  - Tav_AIGroundReceiveHitAction: the base (the unstick factor during the
//    reaction, the landing test).
//  - Tav_AIGround_ReceiveNormalHitAction: the ordinary punch: impulses along
//    the hit, upward and in a random cone, a push away from a close attacker,
//    extra gravity while rising, then float and ramp. Runs inside a
//    Tav_AIReceiveHitBehavior, whose hit timer it reads.
//  - Tav_AIGround_ReceiveEarthquakeHitAction: a ground pound, suffered on the
//    ground only by chance.
//  - Tav_AIGround_ReceiveInAirHitAction and Tav_AIGround_ReceiveUpperHitAction:
//    phases 0 rising (upper only), 1 floating, 2 falling, 3 landing.
//
// Impulses go into the physics' pending force, which its next update applies.
// The random cone turns the enemy toward its attacker once, at activation.
//
// Template streams after the receive-hit fields: unstickFactor f32 (1); Normal
// then hitFriction, airGravity, hitImpulse, upImpulse, randomImpulse (f32),
// randomAngle (angle, 70 degrees), a spare f32, floatTime, gravityRampTime,
// attackerPush (f32), blocksHits i32, two spare f32, fallAnimSpeed,
// riseGravity (500), riseHeight, a spare f32 (0.5), endOnHitTimer,
// floatAtOnce, impulseAlongGround (i32); Earthquake adds groundHitChance f32
// (0.5); In-air: hitGravity, hitImpulse, floatTime, gravityRampTime (f32),
// blocksHits i32; Upper: hitGravity, upImpulse, floatTime, gravityRampTime
// (f32), blocksHits i32, riseGravity, riseHeight (f32).

#include <cstdint>

#include "game/ai/core/Tav_AIReceiveHitAction.h"

namespace ORV {

class Tav_AIReceiveHitBehavior;

class Tav_AIGroundReceiveHitAction_Template : public Tav_AIReceiveHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIGroundReceiveHitAction_Template, Tav_AIReceiveHitAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIGroundReceiveHitAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_unstickFactor = 1.0f;
};

class Tav_AIGroundReceiveHitAction : public Tav_AIReceiveHitAction {
  ORV_DECLARE_CLASS(Tav_AIGroundReceiveHitAction, Tav_AIReceiveHitAction)
  ORV_DECLARE_CREATABLE(Tav_AIGroundReceiveHitAction)

 public:
  void activate() override;
  void deactivate() override;
  /// justLanded: airborne at the previous call and on an edge now.
  virtual void updateLanding();

  bool hasJustLanded() const { return m_justLanded != 0; }

 protected:
  bool isOnEdge() const;
  void addImpulse(Vector2 impulse);
  float getGravity() const;
  void setGravity(float multiplier);

  std::uint32_t m_justLanded = 0;
  std::uint32_t m_wasAirborne = 0;
  float m_savedUnstickFactor = 1.0f;
};

// ---- Normal and Earthquake ----------------------------------------------------------------------

class Tav_AIGround_ReceiveNormalHitAction_Template : public Tav_AIGroundReceiveHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIGround_ReceiveNormalHitAction_Template, Tav_AIGroundReceiveHitAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIGround_ReceiveNormalHitAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_hitFriction = 1.0f;
  float m_airGravity = 1.0f;
  float m_hitImpulse = 0.0f;
  float m_upImpulse = 0.0f;
  float m_randomImpulse = 0.0f;
  float m_randomAngle = 1.2217305f;
  float m_reserved7 = 0.0f;
  float m_floatTime = 0.0f;
  float m_gravityRampTime = 0.0f;
  float m_attackerPush = 0.0f;
  std::int32_t m_blocksHits = 0;
  float m_reserved12 = 0.0f;
  float m_reserved13 = 0.0f;
  float m_fallAnimSpeed = 0.0f;
  float m_riseGravity = 500.0f;
  float m_riseHeight = 0.0f;
  float m_reserved17 = 0.5f;
  std::int32_t m_endOnHitTimer = 0;
  std::int32_t m_floatAtOnce = 0;
  std::int32_t m_impulseAlongGround = 0;
};

class Tav_AIGround_ReceiveNormalHitAction : public Tav_AIGroundReceiveHitAction {
  ORV_DECLARE_CLASS(Tav_AIGround_ReceiveNormalHitAction, Tav_AIGroundReceiveHitAction)
  ORV_DECLARE_CREATABLE(Tav_AIGround_ReceiveNormalHitAction)

 public:
  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void writeAnimInputs() override;
  virtual void applyHitImpulse();
  virtual void applyRandomImpulse();

  bool isFloating() const { return m_floating != 0; }
  float getFallProgress() const { return m_fallProgress; }

 protected:
  const Tav_AIGround_ReceiveNormalHitAction_Template& normal() const;

  Tav_AIReceiveHitBehavior* m_receiveHitBehavior = nullptr;
  float m_savedFriction = 1.0f;
  float m_savedGravity = 1.0f;
  float m_startHeight = 0.0f;
  std::uint32_t m_firstUpdate = 0;
  float m_floatTimer = 0.0f;
  float m_rampTimer = 0.0f;
  std::uint32_t m_floating = 0;
  float m_fallProgress = 0.0f;
};

class Tav_AIGround_ReceiveEarthquakeHitAction_Template final
    : public Tav_AIGround_ReceiveNormalHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIGround_ReceiveEarthquakeHitAction_Template,
                    Tav_AIGround_ReceiveNormalHitAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIGround_ReceiveEarthquakeHitAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_groundHitChance = 0.5f;
};

class Tav_AIGround_ReceiveEarthquakeHitAction final : public Tav_AIGround_ReceiveNormalHitAction {
  ORV_DECLARE_CLASS(Tav_AIGround_ReceiveEarthquakeHitAction, Tav_AIGround_ReceiveNormalHitAction)
  ORV_DECLARE_CREATABLE(Tav_AIGround_ReceiveEarthquakeHitAction)

 public:
  void applyHitImpulse() override;
  void writeAnimInputs() override;

  bool isHitApplied() const { return m_hitApplied != 0; }

 private:
  std::uint32_t m_hitApplied = 0;
};

// ---- In-air and Upper ---------------------------------------------------------------------------

/// The fields the In-air and Upper reactions share; the impulse is along the
/// hit (In-air, "hitImpulse") or straight up (Upper, "upImpulse").
class Tav_AIGroundPhasedHitAction_Template : public Tav_AIGroundReceiveHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIGroundPhasedHitAction_Template, Tav_AIGroundReceiveHitAction_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  float m_hitGravity = 1.0f;
  float m_impulse = 0.0f;
  float m_floatTime = 0.0f;
  float m_gravityRampTime = 0.0f;
  std::int32_t m_blocksHits = 0;

 protected:
  virtual const char* impulseName() const = 0;
};

class Tav_AIGround_ReceiveInAirHitAction_Template final : public Tav_AIGroundPhasedHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIGround_ReceiveInAirHitAction_Template, Tav_AIGroundPhasedHitAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIGround_ReceiveInAirHitAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

 protected:
  const char* impulseName() const override { return "hitImpulse"; }
};

class Tav_AIGround_ReceiveUpperHitAction_Template final : public Tav_AIGroundPhasedHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIGround_ReceiveUpperHitAction_Template, Tav_AIGroundPhasedHitAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIGround_ReceiveUpperHitAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_riseGravity = 500.0f;
  float m_riseHeight = 0.0f;

 protected:
  const char* impulseName() const override { return "upImpulse"; }
};

/// The shared body of the In-air and Upper reactions: phases, float and ramp.
class Tav_AIGroundPhasedHitAction : public Tav_AIGroundReceiveHitAction {
  ORV_DECLARE_CLASS(Tav_AIGroundPhasedHitAction, Tav_AIGroundReceiveHitAction)

 public:
  void finishSetup() override;
  void writeAnimInputs() override;
  void onEvent(Event* event) override;
  void deactivate() override;

  /// The phases of the reaction, valued by the numbers its animation input carries.
  enum class Phase : std::uint32_t {
    /// Thrown up by an upper hit, before it floats.
    Rising = 0,
    /// Held in the air by the float timer.
    Floating = 1,
    /// Falling under the hit gravity.
    Falling = 2,
    /// On the ground again, until the landing animation ends.
    Landing = 3,
  };

  Phase getPhase() const { return m_phase; }
  float getFloatTimeCounter() const { return m_floatTimeCounter; }

 protected:
  const Tav_AIGroundPhasedHitAction_Template& phased() const;
  /// Float timer, then Floating -> Falling and the ramp toward hitGravity.
  void runTimers(float dt);
  /// Saves the physics, zeroes its speed and impulse, gravity := hitGravity, counters cleared.
  void startPhases();

  float m_savedFriction = 1.0f;
  float m_savedGravity = 1.0f;
  float m_startHeight = 0.0f;
  std::uint32_t m_firstUpdate = 0;
  float m_floatTimer = 0.0f;
  float m_rampTimer = 0.0f;
  Phase m_phase = Phase::Rising;
  float m_phaseTime = 0.0f;
  float m_floatTimeCounter = 0.0f;
  std::uint32_t m_floating = 0;
};

class Tav_AIGround_ReceiveInAirHitAction final : public Tav_AIGroundPhasedHitAction {
  ORV_DECLARE_CLASS(Tav_AIGround_ReceiveInAirHitAction, Tav_AIGroundPhasedHitAction)
  ORV_DECLARE_CREATABLE(Tav_AIGround_ReceiveInAirHitAction)

 public:
  void activate() override;
  void update(float dt) override;
  virtual void applyHitImpulse();
};

class Tav_AIGround_ReceiveUpperHitAction final : public Tav_AIGroundPhasedHitAction {
  ORV_DECLARE_CLASS(Tav_AIGround_ReceiveUpperHitAction, Tav_AIGroundPhasedHitAction)
  ORV_DECLARE_CREATABLE(Tav_AIGround_ReceiveUpperHitAction)

 public:
  void activate() override;
  void update(float dt) override;
  virtual void applyHitImpulse();
};

}  // namespace ORV
