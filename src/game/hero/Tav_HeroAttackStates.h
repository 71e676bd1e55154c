#pragma once
// The hero's attack states: StateHitPrepare (charging while the attack is
// held), StateHitRelease (one punch: its motion, its hit shape, the punch
// stims it sends and the targets it has hit) and StatePunchComboMitraille (a
// punch that chains rapid punches). StateHitBase gives what they share.
//
// A punch hits through its animation's markers: a hit marker sweeps the punch
// shape (the points of the marker's animation polyline, in the hero's frame)
// against terrain and phantoms, and sends one pooled punch stim to every actor
// the sweep found, in order of distance; terrain plays its hit-wall effect. A
// target hit once waits out its re-hit time before the same punch (or the next
// of a combo) hits it again.

#include <cstdint>
#include <vector>

#include "engine/core/PhysContact.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/hero/Tav_HeroState.h"

namespace ORV {

class HitStim;

/// What the attack states use beside what every state sees: his ground and air moves (where a
/// punch starts from and where it hands over), his hang, the ledge at the end of his edge, and
/// swimming (the swim punch).
class Tav_HeroAttackState : public Tav_PlayerControllerComponent::Tav_State {
 protected:
  void takeParts(Tav_PlayerControllerComponent& hero) override;

  Tav_HeroGroundMoves& ground() const { return *m_ground; }
  Tav_HeroAirMoves& air() const { return *m_air; }
  Tav_HeroHang& hang() const { return *m_hang; }
  Tav_HeroLedge& ledge() const { return *m_ledge; }
  Tav_HeroSwimming& swimming() const { return *m_swimming; }

 private:
  Tav_HeroGroundMoves* m_ground = nullptr;
  Tav_HeroAirMoves* m_air = nullptr;
  Tav_HeroHang* m_hang = nullptr;
  Tav_HeroLedge* m_ledge = nullptr;
  Tav_HeroSwimming* m_swimming = nullptr;
};

class Tav_PlayerControllerComponent::StateHitBase : public Tav_HeroAttackState {
  ORV_DECLARE_CLASS_WITH_ID(StateHitBase, 0x284c50e4u, Tav_State)

 public:
  /// Whether the hero may turn while the attack runs.
  virtual bool canTurnWhileAttacking() const = 0;
  /// The direction the attack hits in, from the actor's angle by attack kind.
  virtual Vector2 getHitDirection() const;

 protected:
  /// The first step of every attack update: the turn rule, and air control in the air.
  void updateCommonHit(float dt);
};

class Tav_PlayerControllerComponent::StateHitPrepare final : public StateHitBase {
  ORV_DECLARE_CLASS(StateHitPrepare, StateHitBase)
  ORV_DECLARE_CREATABLE(StateHitPrepare)

 public:
  NameId getAnimId() const override { return NameId(0x0cbe3032u); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  /// How far the current level's charge has come, and the low stance.
  void updateAnimInput() override;
  bool canTurnWhileAttacking() const override { return true; }

  std::uint32_t getChargeLevel() const { return m_chargeLevel; }

 private:
  /// The charge time of the current level.
  float chargeDuration() const;

  std::uint32_t m_chargeLevel = 0;
  float m_chargeTime = 0.0f;
  bool m_firstFrame = false;
  bool m_beganInUTurn = false;
};

class Tav_PlayerControllerComponent::StateHitRelease : public StateHitBase {
  ORV_DECLARE_CLASS_WITH_ID(StateHitRelease, 0x6b51b172u, StateHitBase)
  ORV_DECLARE_CREATABLE(StateHitRelease)

 public:
  /// The most targets one sweep keeps, and the most re-hit entries.
  static constexpr std::size_t kMaxTargets = 50;
  static constexpr std::size_t kMaxRehits = 60;
  /// How long a target hit by a punch is spared before it may be hit again.
  static constexpr float kRehitTime = 0.3f;
  /// Markers: hit now and keep hitting every frame; hit once; the end of the
  /// punch's hit window; the end of the punch (he may leave).
  static constexpr NameId kHitContinuousMarker{0x5bcf685au};
  static constexpr NameId kHitOnceMarker{0xd72b73e9u};
  static constexpr NameId kHitEndMarker{0xf0f4d322u};
  static constexpr NameId kCanLeaveMarker{0xba493671u};
  /// Polyline markers: the shape follows the animation; sweep every frame
  /// without sending; the shape stops following; sweep once for the combo.
  static constexpr NameId kShapeFollowMarker{0x0048ccceu};
  static constexpr NameId kSweepEachFrameMarker{0xc095a352u};
  static constexpr NameId kShapeStopMarker{0xd066cb71u};
  static constexpr NameId kComboSweepMarker{0xf412692bu};
  /// The animation polylines a following shape is taken from.
  static constexpr NameId kPunchPolylineA{0x74b9c0d0u};
  static constexpr NameId kPunchPolylineB{0x2a16222cu};
  /// The feedback effect a punch plays on the terrain it hits.
  static constexpr NameId kHitWallFx = NameId::fromCString("HitWallFx");
  /// Polyline marker of a punch that bounces him off what it hits.
  static constexpr NameId kBounceHitMarker{0xf600b59au};

  /// One actor or edge the sweep touched.
  struct Target {
    ObjectHandle handle{0u};
    ObjectHandle polyline{0u};
    std::int32_t edge = -1;
    std::uint32_t part = 0;
    float distance = 0.0f;
    PhysContactList contacts;
    NameId material;
    float value = -1.0f;
  };
  /// A target spared for a while.
  struct Rehit {
    ObjectHandle handle{0u};
    ObjectHandle polyline{0u};
    std::int32_t edge = -1;
    std::uint32_t part = 0;
    float time = 0.0f;
  };

  NameId getAnimId() const override { return NameId(0xb5605155u); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  /// The down punch's drop time and end, the combo phase and scale.
  void updateAnimInput() override;
  bool canTurnWhileAttacking() const override { return false; }

  const std::vector<Target>& getTargets() const { return m_targets; }
  const std::vector<Rehit>& getRehits() const { return m_rehits; }
  bool isDropEnded() const { return m_dropEnded; }
  float getDropTime() const { return m_dropTime; }
  const PhysShapePolygon& getPunchShape() const { return m_shape.polygon; }
  /// What is left of the dash or launch, and the speed it set out with.
  float getDashTime() const { return m_dashTime; }
  Vector2 getDashSpeed() const { return m_dashDirection; }

 protected:
  /// The punch's start (also the combo's restart of one punch).
  void startPunch();
  /// Sweeps the punch shape at the actor: its targets, by distance. With the
  /// combo update, the combo phase and scale follow the last target.
  void sweepPunch(bool comboUpdate);
  /// Takes a stim from the pool, fills it, sends it to the targets and gives it back.
  void launchPunch();
  /// The punch shape from the points of an animation polyline (two at least).
  void setShapeFromPoints(const Vector2* points, std::uint32_t count);
  /// Where a punch hands over, by movement mode.
  void leaveAttack();
  /// Whether a ground punch is kept going by the input (a held direction, the low stance).
  bool keepsGroundPunch() const;
  /// The punch's hit window and motion, every frame.
  void updatePunch(float dt);

  /// Whether the punch is one of a combo's series (a dash in it costs no cooldown).
  virtual bool isComboActive() const { return false; }

  /// The punch's animation has ended (never in its first frame, before the animation has run).
  bool punchAnimationDone() const { return !m_firstFrame && animationDone(); }

  bool m_canLeave = false;
  bool m_lowStance = false;
  bool m_firstFrame = false;
  std::vector<Target> m_targets;
  std::vector<Rehit> m_rehits;

 private:
  void fillStim(HitStim& stim) const;
  void sendPunchToTargets(HitStim& stim);
  /// The turn and air attacks a direction starts during the release time; true when one started.
  bool updateRelease();
  void startDownPunch();
  void updateDownPunch(float dt);
  /// The punch's stim sent once; a hit bounces him off (StateJump), a miss lands him.
  void hitWithBounce();
  /// The shrunk hero's launch: up, or to a side, in the air; up or a ground dash on the ground.
  void startLaunch();
  void startGroundDash();
  /// The dash in water: the sprint's while a swim boost runs, weaker once the boost is (nearly) over,
  /// along the way he last steered.
  void startSwimDash();
  /// A dash or launch under way: its hit window opens and the hero hears of the launch.
  void beginDash();
  void updateDash(float dt);
  bool canEndDash(float speedLimit) const;
  bool isRehitSpared(const Target& target) const;

  PolygonBuildTarget m_shape;
  float m_releaseTime = 0.0f;
  bool m_sweepEachFrame = false;
  bool m_hitThisFrame = false;
  bool m_shapeFromAnimation = false;
  bool m_continuousShape = false;
  bool m_sent = false;
  bool m_hitDone = false;
  // the dash
  float m_dashTime = 0.0f;
  float m_dashElapsed = 0.0f;
  Vector2 m_dashDirection;
  bool m_dashing = false;
  // the dash has had its first frame: a stop before then gives it its speed again
  bool m_travelling = false;
  std::int32_t m_startDirection = 0;
  // the down punch's drop
  float m_dropTime = 0.0f;
  Vector2 m_dropStart;
  Vector2 m_dropLast;
  float m_notMovedTime = 0.0f;
  bool m_wasOnEdge = false;
  bool m_dropEnded = false;
  bool m_stuck = false;
  std::uint32_t m_stuckCount = 0;
  // the drop's speed along gravity, kept from falling back once the delayed down push has thrown him down
  float m_keptDrop = 0.0f;
};

class Tav_PlayerControllerComponent::StatePunchComboMitraille final : public StateHitRelease {
  ORV_DECLARE_CLASS_WITH_ID(StatePunchComboMitraille, 0x321ea31cu, StateHitRelease)
  ORV_DECLARE_CREATABLE(StatePunchComboMitraille)

 public:
  /// The marker after which a queued punch may follow.
  static constexpr NameId kComboMarker{0x7e6ff100u};

  NameId getAnimId() const override { return NameId(0x2ebee46fu); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  /// The release's inputs and the punch's variant.
  void updateAnimInput() override;
  Vector2 getHitDirection() const override;

  std::uint32_t getPunchCount() const { return m_punchCount; }

 protected:
  bool isComboActive() const override { return m_comboActive; }

 private:
  /// The next punch of the series starts (the lists and timers cleared).
  void nextPunch();

  bool m_comboActive = false;
  bool m_punchRunning = false;
  bool m_comboMarker = false;
  std::uint32_t m_punchCount = 0;
  std::uint32_t m_variant = 0;
};

}  // namespace ORV
