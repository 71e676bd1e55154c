#pragma once
// The Zibber's main behaviours.
//
// Tav_AIZibberRoamingBaseBehavior: the contact attack both share. Touching the
// hero (a circle of the physics radius against his shape) makes the Zibber
// bristle; once bristling for one engine step it punches him (a pooled punch
// of its phantom's shape, radial, aimed at him but never within 18 degrees
// of straight up), unless it was crushed less than 0.25 s ago.
//
// Tav_AIZibberTweenedBehavior: a tween moves the Zibber; it idles (1),
// bristles on touch (4) for attackTime, shrinks on a harmless crush (3), and
// stops the tween when another behaviour takes over (2).
//
// Tav_AIZibberRoamingBehavior: the Zibber moves by itself with bounce
// physics. States: 1 idle, 2 waiting (its start delay), 3 landing, 4 crushed,
// 5 bouncing, 6 bristling, 7 charging, 8 homing. It bounces off every ground
// along the ground's upward normal (clamped to maxBounceAngle, pushed
// heroSidePush towards its target), turns each bounce's top into a glide
// towards where it was heading (charge), bounces off walls, steers back home
// when asked, and the Zibbers push each other apart. Its bounce part
// (Tav_AIBounceUtility) holds the bounce state.
//
// Steering horizons (chargeSteerTime, attackSteerTime) must exceed one engine
// step: the steering divides by the steps of the horizon; a value not above
// one step is raised to two steps when the template is read, with a log line
// naming the file.
//
// Template streams after the behaviour name: base attackLevel u32 (1),
// attackTime f32 (2); roaming, after the base: jumpHeight 1.5, targetRange 10,
// tuningA 0, aimLead 0.5, chargeTime 1, bounceParam 0.5, tuningB 20,
// chargeSteerTime 0.5, attackSteerTime 0.2, steerMax 500, aimSpeed 1,
// detectTarget i32 1, tuningC 500, repulsion 1, tuningD 0, heroSidePush 100,
// maxBounceAngle angle (pi), bounceDeadZone angle (0), homeOnly i32 0,
// homing i32 0, homeMax 50, autoGravity i32 0, boxHeight 3, margin 0.32,
// riseHeight 0.3, minGravityScale 0.75, maxGravityScale 2, fallSpeed 0.5
// (f32 unless told); tweened: the base's alone.

#include <cstdint>

#include "engine/ai/AIBehavior.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class StickToPolylinePhysComponent;
class Tav_ZibberAIComponent;

class Tav_AIZibberRoamingBaseBehavior_Template : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AIZibberRoamingBaseBehavior_Template, TemplateAIBehavior)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  std::uint32_t m_attackLevel = 1;
  /// Seconds the bristling lasts.
  float m_attackTime = 2.0f;
};

class Tav_AIZibberRoamingBaseBehavior : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AIZibberRoamingBaseBehavior, AIBehavior)

 public:
  /// Punches the main player unless the Zibber was crushed less than 0.25 s ago.
  virtual void tryAttack();
  virtual void punchTarget(ObjectHandle target);

  /// The Zibber touches the living main player; contact, when given, gets the average touching point.
  bool touchesHero(Vector2* contact) const;
  /// The punch's angle: the way to the target, moved out of [72, 108) degrees.
  static float attackAngleRad(Vector2 toTarget);

 protected:
  const Tav_AIZibberRoamingBaseBehavior_Template& baseTemplate() const;
  /// The actor's Zibber component (every Zibber behaviour runs in one).
  Tav_ZibberAIComponent& zibber() const;
  void playAnim(NameId anim);

  NameId m_currentAnim;
};

/// The bounce state of a roaming Zibber.
class Tav_AIBounceUtility {
 public:
  virtual ~Tav_AIBounceUtility() = default;

  /// The push off a ground of that direction: along its upward normal.
  virtual Vector2 bounceVelocity(Vector2 edgeDirection) const;
  virtual void startLanding(Vector2 edgeDirection) = 0;
  virtual void startCharge() = 0;
  virtual void playBounceAnim(NameId anim) = 0;
  virtual NameId currentBounceAnim() const = 0;
  /// The push off the ground, the speed cleared.
  virtual void applyBounce(StickToPolylinePhysComponent& physics, Vector2 edgeDirection);

  void resetBounce();
  /// The bounce of a frame: a pending wall bounce, the animation, the ground check, the charge.
  void updateBounce(StickToPolylinePhysComponent& physics, NameId rising, NameId falling, Vector2 lastSpeed,
                    float bounceParam);
  /// A blocking edge: a wall sends the Zibber back the other way.
  void onBlocked(StickToPolylinePhysComponent& physics, std::uint32_t polyline, std::int32_t edge,
                 Vector2 motion);

  std::uint32_t m_bouncePending = 0;
  Vector2 m_pendingVelocity{0.0f, 0.0f};
  Vector2 m_blockingEdgeDir{0.0f, 0.0f};
  float m_bounceForce = 0.0f;
  float m_maxBounceAngle = 3.1415927f;
  float m_bounceDeadZone = 0.0f;
};

class Tav_AIZibberRoamingBehavior_Template final : public Tav_AIZibberRoamingBaseBehavior_Template {
  ORV_DECLARE_CLASS(Tav_AIZibberRoamingBehavior_Template, Tav_AIZibberRoamingBaseBehavior_Template)
  ORV_DECLARE_CREATABLE(Tav_AIZibberRoamingBehavior_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  float m_jumpHeight = 1.5f;
  float m_targetRange = 10.0f;
  float m_tuningA = 0.0f;
  float m_aimLead = 0.5f;
  float m_chargeTime = 1.0f;
  float m_bounceParam = 0.5f;
  float m_tuningB = 20.0f;
  float m_chargeSteerTime = 0.5f;
  float m_attackSteerTime = 0.2f;
  float m_steerMax = 500.0f;
  float m_aimSpeed = 1.0f;
  std::int32_t m_detectTarget = 1;
  float m_tuningC = 500.0f;
  float m_repulsion = 1.0f;
  float m_tuningD = 0.0f;
  float m_heroSidePush = 100.0f;
  float m_maxBounceAngle = 3.1415927f;
  float m_bounceDeadZone = 0.0f;
  std::int32_t m_homeOnly = 0;
  std::int32_t m_homing = 0;
  float m_homeMax = 50.0f;
  std::int32_t m_autoGravity = 0;
  float m_boxHeight = 3.0f;
  float m_margin = 0.32f;
  float m_riseHeight = 0.3f;
  float m_minGravityScale = 0.75f;
  float m_maxGravityScale = 2.0f;
  float m_fallSpeed = 0.5f;
};

class Tav_AIZibberRoamingBehavior final : public Tav_AIZibberRoamingBaseBehavior, public Tav_AIBounceUtility {
  ORV_DECLARE_CLASS(Tav_AIZibberRoamingBehavior, Tav_AIZibberRoamingBaseBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIZibberRoamingBehavior)

 public:
  enum State : std::uint32_t {
    None = 0,
    Idle = 1,
    Waiting = 2,
    Landing = 3,
    Crushed = 4,
    Bouncing = 5,
    Bristling = 6,
    Charging = 7,
    Homing = 8,
  };
  static constexpr NameId kLandingAnim{0xa1a070e9u};
  static constexpr NameId kRisingAnim{0x19244cf4u};
  static constexpr NameId kChargeAnim{0xb9cbe4a0u};
  static constexpr NameId kHomingAnim{0x04909b2au};
  static constexpr NameId kFallAnim{0x556569e1u};
  static constexpr NameId kFallFromBristleAnim{0xb4990faeu};
  static constexpr NameId kFallStartAnim{0x05ff3e45u};
  static constexpr NameId kRiseScaleInput{0xae8db514u};

  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void writeAnimInputs() override;

  Vector2 bounceVelocity(Vector2 edgeDirection) const override;
  void startLanding(Vector2 edgeDirection) override;
  void startCharge() override;
  void playBounceAnim(NameId anim) override { playAnim(anim); }
  NameId currentBounceAnim() const override { return m_currentAnim; }

  void enterState(State state);
  /// Adds the force that brings the Zibber to target within horizonSec (at most limit).
  void steerTowards(Vector2 target, float horizonSec, float limit, bool xOnly);

  State getState() const { return m_state; }
  float getStateTime() const { return m_stateTime; }
  float getGravityScale() const { return m_gravityScale; }
  float getJumpSpeed() const { return m_jumpSpeed; }
  Vector2 getChargeTarget() const { return m_chargeTarget; }
  NameId getCurrentAnim() const { return m_currentAnim; }

 private:
  const Tav_AIZibberRoamingBehavior_Template& tpl() const;
  void reset();
  Actor* findTarget() const;
  void updateBouncing();
  void home();
  void pushOtherZibbers();
  /// Bristle on touch, else shrink on a crush; false when neither.
  bool commonChecks();

  Vector2 m_chargeTarget{0.0f, 0.0f};
  Vector2 m_contactPoint{0.0f, 0.0f};
  std::uint32_t m_jumpPending = 0;
  float m_riseScale = 1.0f;
  float m_jumpSpeed = 0.0f;
  float m_gravityScale = 1.0f;
  std::uint32_t m_crushedThisFrame = 0;
  State m_state = None;
  State m_previousState = None;
  float m_stateTime = 0.0f;
  Vector2 m_lastSpeed{0.0f, 0.0f};
  Vector2 m_landingEdgeDir{0.0f, 0.0f};
  StickToPolylinePhysComponent* m_physComponent = nullptr;
};

class Tav_AIZibberTweenedBehavior_Template final : public Tav_AIZibberRoamingBaseBehavior_Template {
  ORV_DECLARE_CLASS(Tav_AIZibberTweenedBehavior_Template, Tav_AIZibberRoamingBaseBehavior_Template)
  ORV_DECLARE_CREATABLE(Tav_AIZibberTweenedBehavior_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;
};

class Tav_AIZibberTweenedBehavior final : public Tav_AIZibberRoamingBaseBehavior {
  ORV_DECLARE_CLASS(Tav_AIZibberTweenedBehavior, Tav_AIZibberRoamingBaseBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIZibberTweenedBehavior)

 public:
  enum State : std::uint32_t { None = 0, Idle = 1, Released = 2, Crushed = 3, Bristling = 4 };

  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  void enterState(State state);
  State getState() const { return m_state; }

 private:
  void reset();
  /// Runs (true) or stops the tween, the physics off while it runs.
  void runTween(bool run);

  State m_state = None;
  std::uint32_t m_crushedThisFrame = 0;
  float m_stateTime = 0.0f;
  StickToPolylinePhysComponent* m_physComponent = nullptr;
};

}  // namespace ORV
