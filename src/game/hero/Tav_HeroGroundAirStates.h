#pragma once
// The hero's ground and air states: StateIdle (on the ground, standing or
// running), StateJump (rising after a jump), StateHelicopter (the hover) and
// StateFalling (airborne without a jump). Each decides in checkStateChange
// when to hand over and moves the hero in update through his parts' mechanics
// (run push, jump impulse, air control).

#include "engine/core/PhysContact.h"
#include "game/hero/Tav_HeroState.h"

namespace ORV {

/// How the hero will land, read by his animation tree (its numbers are the tree's): braced with
/// the input up, level, crouched with it down; over something that lets him jump from it; pressed
/// against ground beneath him.
enum class Tav_HeroLandingKind : std::int32_t { Up = 0, Level = 1, Down = 2, OverJumpable = 3, Pressed = 4 };

/// What the ground and air states use beside what every state sees: his ground and air moves,
/// the ledge at the end of his edge, his hang (a hang from a jump or a fall), his scripted moves
/// (a walk's jump), his soft-collision presence and his effects.
class Tav_HeroGroundAirState : public Tav_PlayerControllerComponent::Tav_State {
 protected:
  void takeParts(Tav_PlayerControllerComponent& hero) override;

  Tav_HeroGroundMoves& ground() const { return *m_ground; }
  Tav_HeroAirMoves& air() const { return *m_air; }
  Tav_HeroLedge& ledge() const { return *m_ledge; }
  Tav_HeroHang& hang() const { return *m_hang; }
  Tav_HeroScriptedMoves& scripted() const { return *m_scripted; }
  Tav_HeroPresence& presence() const { return *m_presence; }
  Tav_HeroEffects& effects() const { return *m_effects; }

 private:
  Tav_HeroGroundMoves* m_ground = nullptr;
  Tav_HeroAirMoves* m_air = nullptr;
  Tav_HeroLedge* m_ledge = nullptr;
  Tav_HeroHang* m_hang = nullptr;
  Tav_HeroScriptedMoves* m_scripted = nullptr;
  Tav_HeroPresence* m_presence = nullptr;
  Tav_HeroEffects* m_effects = nullptr;
};

class Tav_PlayerControllerComponent::StateIdle final : public Tav_HeroGroundAirState {
  ORV_DECLARE_CLASS(StateIdle, Tav_State)
  ORV_DECLARE_CREATABLE(StateIdle)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Idle"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void updateAnimInput() override;

 private:
  /// The walk, run, slide and power-run switching by the stick and the speed along the edge v;
  /// true when he sprints.
  bool updateMoveRules(float v);
  // hanging from standing
  /// Slow, not sprinting, power running or sliding, at an edge end.
  bool canHangFromStanding() const;
  /// Lowers him into a hang from the corner he stands by; false when there is none.
  bool tryHangFromStanding();
  /// Leaning sideways on something movable: after a moment of contact it gets a push, and again
  /// at intervals while he keeps leaning on it.
  void updatePush(float dt);
  /// The actor a contact belongs to that he may push: an actor's phantom, or a polyline an actor owns
  /// whose surface is harmless; null for anything else.
  Actor* pushableOwner(const PhysContact& contact) const;
  void dropPush();

  /// 1 on entry, 0 after the first update: a jump pressed in the landing frame waits a frame.
  bool m_jumped = false;
  /// A down input may make him compact (not right after leaving a hang), and may leave the sprint.
  bool m_maySwitchToWalk = true;
  bool m_mayLeaveSprint = true;
  /// The kind of the edge he stood on last.
  EdgeKind m_lastEdgeKind = EdgeKind::Ground;
  /// The animation playing: "Idle" standing, "Walk" running.
  NameId m_playing;
  /// The push: what he leans on (the contact's owner handle), how long he has leaned on it, the
  /// grace after losing its contact, and the wait before the next push.
  ObjectHandle m_pushed{0u};
  float m_pushTime = 0.0f;
  float m_pushContactTime = 0.0f;
  float m_pushCooldown = 0.0f;
};

class Tav_PlayerControllerComponent::StateJump final : public Tav_HeroGroundAirState {
  ORV_DECLARE_CLASS(StateJump, Tav_State)
  ORV_DECLARE_CREATABLE(StateJump)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Jump"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void updateAnimInput() override;
  /// The jump starts over in place, without leaving the state.
  void restart();
  /// The next entry takes no impulse of its own (he already moves).
  void skipImpulse() { m_skipImpulse = true; }

  bool isRising() const { return m_rising; }
  /// How he will land: up or down with the input, else level.
  Tav_HeroLandingKind getLandingKind() const { return m_landingKind; }
  bool isReleased() const { return m_released; }

 private:
  /// The impulse part of entering.
  void startJump();
  /// His contacts push back against the way he moves.
  bool isPushedBack() const;
  /// A bounce with a target (or a wind tunnel) carries him over its flight time, then gives him its exit
  /// speed.
  void updateBounceMotion(float dt);
  void endBounceMotion();

  bool m_justStarted = false;
  bool m_skipImpulse = false;
  bool m_rising = false;
  Tav_HeroLandingKind m_landingKind = Tav_HeroLandingKind::Level;
  /// Neither the jump nor the hover input held since the rise ended.
  bool m_released = false;
  float m_minHoldTimer = 0.0f;
  float m_extraTimer = 0.0f;
  float m_timeRising = 0.0f;
  bool m_bounceStarted = false;
  float m_bounceElapsed = 0.0f;
};

/// The hover: it lasts while the hover input is held and a moment after it is let go.
class Tav_PlayerControllerComponent::StateHelicopter final : public Tav_HeroGroundAirState {
  ORV_DECLARE_CLASS(StateHelicopter, Tav_State)
  ORV_DECLARE_CREATABLE(StateHelicopter)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Helico"); }
  void onEnter() override;
  void onExit() override {}
  bool checkStateChange(float dt) override;
  void update(float dt) override;

 private:
  float m_hoverTime = 0.0f;
  bool m_firstFrame = false;
  /// The hover input has been let go.
  bool m_hoverStarted = false;
};

class Tav_PlayerControllerComponent::StateFalling final : public Tav_HeroGroundAirState {
  ORV_DECLARE_CLASS(StateFalling, Tav_State)
  ORV_DECLARE_CREATABLE(StateFalling)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Fall"); }
  void onEnter() override;
  /// Landing (into StateIdle) starts his landing time.
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void updateAnimInput() override;
  Tav_HeroLandingKind getLandingKind() const { return m_landingKind; }
  /// The next entry keeps a running U-turn (a wall slide let go of the wall).
  void skipFirstEffects() { m_skipFirstEffects = true; }
  void setReleased(bool released) { m_released = released; }

 private:
  /// The angle between his down and gravity now (radians, 0..pi).
  float angleToGravity() const;
  /// Over something he may jump from, pressed against ground, else as it was.
  void updateLandingKind();

  bool m_firstFrame = false;
  Tav_HeroLandingKind m_landingKind = Tav_HeroLandingKind::Level;
  /// The angle to gravity he started the fall with.
  float m_initialAngle = 0.0f;
  float m_timeInState = 0.0f;
  bool m_holdMove = false;
  bool m_skipFirstEffects = false;
  bool m_released = false;
};

}  // namespace ORV
