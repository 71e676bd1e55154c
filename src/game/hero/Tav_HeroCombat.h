#pragma once
// Tav_HeroCombat: the hero's fighting. It chooses the attack that starts from
// where he is (its kind and hit level) and keeps what the attack states share:
// the cooldowns between attacks, the punch counter every stim of one punch
// carries, the combo, the queued punches, the down punch's delay, the targets
// his compact punches hit in one air time and the aim. It also takes the
// punches of others: filtered, stored as the received hit the hit states react
// to, and paid for with a hit point after the hit cooldown.
//
// His controller owns it, runs its timers every frame and hands it the punch
// stims his actor hears. It stands on the top floor (Tav_HeroRig.h), on the
// base, his ground and air moves and hang, and enters the attack and hit
// states by their names. Whether he is held out of play is handed to it with
// the punch; the instant kill of a deadly hit and the push a hit throws him
// with go through its listener, the controller.

#include <cstdint>
#include <vector>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_HeroAttackKind.h"
#include "game/hero/Tav_HeroCombatListener.h"
#include "game/hero/Tav_HeroModeChangesListener.h"

namespace ORV {

class Tav_HeroAirMoves;
class Tav_HeroBody;
class Tav_HeroGravity;
class Tav_HeroGroundMoves;
class Tav_HeroHang;
class Tav_HeroInputRoad;
class Tav_HeroModes;
class Tav_HeroRig;

class Tav_HeroCombat final {
 public:
  /// The combo's phase (the number his animation reads): no target, following the last
  /// target hit, and the closing phase, in which the combo leaves once its animation ends.
  enum class ComboPhase : std::uint32_t { None = 0, OnTarget = 1, Closing = 2 };

  /// The last hit received: attacker, level, damage (level + 1 for a hit
  /// that hurts, else 0), direction, type, where it struck (x, y, depth) and
  /// where the attacker stood. A pending hit is taken by the next state's hit test.
  struct ReceivedHit {
    ObjectHandle attacker{0u};
    std::uint32_t level = 0;
    std::uint32_t damage = 0;
    Vector2 direction;
    std::int32_t hitType = 0;
    Vector3 position;
    Vector2 attackerPosition;
    bool pending = false;
  };

  /// Who answers for what his fighting reads of the parts beside it and hands to them.
  using Listener = Tav_HeroCombatListener;

  Tav_HeroCombat(Tav_HeroRig& rig, Tav_HeroInputRoad& input, const Tav_HeroGravity& gravity,
                 const Tav_HeroModes& modes, Tav_HeroModeChangesListener& modeChanges,
                 const Tav_HeroBody& body, Tav_HeroGroundMoves& ground, Tav_HeroAirMoves& air,
                 Tav_HeroHang& hang, Listener& listener)
      : m_rig(rig),
        m_input(input),
        m_gravity(gravity),
        m_modes(modes),
        m_modeChanges(modeChanges),
        m_body(body),
        m_ground(ground),
        m_air(air),
        m_hang(hang),
        m_listener(listener) {}
  Tav_HeroCombat(const Tav_HeroCombat&) = delete;
  Tav_HeroCombat& operator=(const Tav_HeroCombat&) = delete;

  /// A punch stim his actor heard waits for the next update (the shape belongs to the sender: dropped).
  void storePendingPunch(const PunchStim& stim);
  void dropPendingPunch() { m_pendingPunchSet = false; }
  /// The waiting punch, received now; false when none waits. heldOutOfPlay: he is held out of play
  /// (disabled, in a level sequence, or walked to a point), and no punch reaches him.
  bool receivePendingPunch(bool heldOutOfPlay);
  /// No punch waits and no hit is recorded (his actor has loaded).
  void forgetHits();
  /// The hit cooldown and the hit protection run down.
  void updateHitTimers(float dt);
  /// The received-hit record; a pending hit (level above 0) is taken by the hit states.
  ReceivedHit& receivedHit() { return m_receivedHit; }
  /// A bounce that hurts him at that place: a pending push of that hit level (counted from 1).
  void takeHurtingBounce(Vector3 at, std::uint32_t hitLevel);
  bool hasPendingPunch() const { return m_pendingPunchSet; }
  const PunchStim& getPendingPunch() const { return m_pendingPunch; }
  /// Takes a received punch as the pending hit the states react to; ignored
  /// from the hero himself, while he is dead or disabled, while both the hit
  /// cooldown and the hit protection run, and when the factions say it does
  /// not hit him.
  void receivePunch(const PunchStim& stim, bool heldOutOfPlay);
  /// The hit reaction's hit point: one goes when loseHitPoint and the hero is
  /// alive and the hit cooldown has ended; the cooldown and the protection start again.
  void applyReceivedHitDamage(bool loseHitPoint);
  float getHitCooldown() const { return m_hitCooldown; }
  float getHitProtection() const { return m_hitProtection; }
  Tav_HeroAttackKind getAttackKind() const { return m_attackKind; }
  std::uint32_t getAttackLevel() const { return m_attackLevel; }
  /// Starts the buffered attack: the ground attack on an edge, else the air
  /// attack. False when no attack is buffered or none starts.
  bool tryStartAttack();
  /// The attack kind and its hit level; the aim follows.
  void setAttackKind(Tav_HeroAttackKind kind, std::uint32_t level);
  /// The attack chosen from the situation on the ground; false when none starts.
  bool startGroundAttack();
  /// The attack chosen from the situation in the air; false when none starts.
  bool startAirAttack();
  /// A charged punch at normal size; a shrunk hero's punch at once.
  bool startPunchCharge();
  /// The hit states' ground punch (a ground dash); false while the attack cooldown runs.
  bool startSprintAttack();
  /// The punch released from a charge begun in a U-turn (a turn punch).
  bool startChargeRelease();
  /// Where his punches start: the punch bone of his animation, else fallback.
  Vector3 getStimBonePosition(Vector3 fallback) const;
  /// The camera shake of a hit level (0 to 3; none for others).
  static void shakeByHitLevel(std::uint32_t level);
  float getAttackCooldown() const { return m_attackCooldown; }
  void setAttackCooldown(float seconds) { m_attackCooldown = seconds; }
  float getAirAttackCooldown() const { return m_airAttackCooldown; }
  bool isAirAttackUsed() const { return m_airAttackUsed; }
  void setAirAttackUsed(bool used) { m_airAttackUsed = used; }
  void setChargedAttack(bool on) { m_chargedAttack = on; }
  /// The punch every stim of one punch carries.
  std::uint32_t getPunchCounter() const { return m_punchCounter; }
  void setPunchCounter(std::uint32_t counter) { m_punchCounter = counter; }
  /// The actors hit by compact punches during the current air time (emptied on landing).
  std::vector<ObjectHandle>& airHitTargets() { return m_airHitTargets; }
  ComboPhase getComboPhase() const { return m_comboPhase; }
  float getComboScale() const { return m_comboScale; }
  void setCombo(ComboPhase phase, float scale) {
    m_comboPhase = phase;
    m_comboScale = scale;
  }
  std::uint32_t getQueuedPunches() const { return m_queuedPunches; }
  void setQueuedPunches(std::uint32_t count) { m_queuedPunches = count; }
  float getDownPunchDelay() const { return m_downPunchDelay; }
  void setDownPunchDelay(float seconds) { m_downPunchDelay = seconds; }
  /// The down punch's delay counts down; when it runs out, or as soon as he comes down, his speed along
  /// gravity is dropped and the template's push throws him down.
  void applyDelayedDownPush(float dt);
  float getAttackAimAngle() const { return m_attackAimAngle; }
  /// His last launch went up (the punch's attacks read it); a punch started afresh clears it.
  bool isLaunchingUp() const { return m_launchingUp; }
  void setLaunchingUp(bool up) { m_launchingUp = up; }
  /// The aim in degrees: 90 up, 0 straight.
  void setAttackAimAngle(float degrees) { m_attackAimAngle = degrees; }
  /// The punch aims up (90) for a ground punch with the input up, else straight (0).
  void updateAttackAim();
  void setHitCooldown(float seconds) { m_hitCooldown = seconds; }
  void setHitProtection(float seconds) { m_hitProtection = seconds; }
  /// The attack cooldowns run down; landing empties the air-time list.
  void updateAttackTimers(float dt);

 private:
  Tav_HeroRig& m_rig;
  Tav_HeroInputRoad& m_input;
  const Tav_HeroGravity& m_gravity;
  const Tav_HeroModes& m_modes;
  Tav_HeroModeChangesListener& m_modeChanges;
  const Tav_HeroBody& m_body;
  Tav_HeroGroundMoves& m_ground;
  Tav_HeroAirMoves& m_air;
  Tav_HeroHang& m_hang;
  Listener& m_listener;
  float m_hitCooldown = 0.0f;
  float m_hitProtection = 0.0f;
  float m_attackAimAngle = 0.0f;
  bool m_launchingUp = false;
  ReceivedHit m_receivedHit;
  Tav_HeroAttackKind m_attackKind = Tav_HeroAttackKind::ChargedPunch;
  std::uint32_t m_attackLevel = 0;
  float m_attackCooldown = 0.0f;
  float m_airAttackCooldown = 0.0f;
  bool m_airAttackUsed = false;
  bool m_chargedAttack = false;
  std::uint32_t m_punchCounter = 0;
  std::vector<ObjectHandle> m_airHitTargets;
  ComboPhase m_comboPhase = ComboPhase::None;
  float m_comboScale = 1.0f;
  std::uint32_t m_queuedPunches = 0;
  float m_downPunchDelay = 0.0f;
  mutable std::uint32_t m_punchBoneIndex = 0xFFFFFFFFu;
  PunchStim m_pendingPunch;
  bool m_pendingPunchSet = false;
};

}  // namespace ORV
