#pragma once
// Tav_HeroImpulses: the impulses that throw the hero. A bounce (a stim, a
// bouncy edge, a stomp) or a wind tunnel waits here as an impulse until the
// jump state takes it: the bounce's height and air-control lock come from the
// template by the impulse's kind and strength, the wind tunnel's launch from
// the tunnel's axis and end. A bounce that hurts becomes a hit the hit states
// take. After an impulse the impulse lock keeps his attacks and the next
// bounce waiting.
//
// His controller owns it and runs down its lock every update; it moves him
// only through his physics. It stands on the top floor (Tav_HeroRig.h), on
// the base, his effects, his ground moves and his air moves; whether his
// attack is a down punch is handed in by the controller, and the hit a hurting
// bounce deals is handed back to it.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/events/Tav_HeroImpulseKind.h"
#include "game/hero/Tav_HeroModeChangesListener.h"

namespace ORV {

class Tav_HeroAirMoves;
class Tav_HeroEffects;
class Tav_HeroGravity;
class Tav_HeroGroundMoves;
class Tav_HeroInputRoad;
class Tav_HeroModes;
class Tav_HeroRig;

class Tav_HeroImpulses final {
 public:
  /// A bounce or wind-tunnel impulse the jump state applies on entry (zero direction: none).
  struct Impulse {
    ObjectHandle sender{0u};
    Vector2 direction;
    Vector2 speed;
    Vector2 target;
    Tav_HeroImpulseKind kind = Tav_HeroImpulseKind::None;
    NameId material;
    /// 1 small, 2 medium (a jump was buffered), 3 large (a bounce out of a punch).
    std::int32_t strength = 0;
    /// What the jump state moves the actor by over the flight time.
    Vector2 targetOffset;
    /// The physics speed once a wind tunnel's displacement is done.
    Vector2 windTunnelSpeeds;
    float flightTime = 0.0f;
    float windTunnelFlightTime = 0.0f;
    float factor = 1.0f;
    std::uint32_t hitLevel = 0;
    float jumpWindow = 0.0f;
    float attackWindow = 0.0f;
  };
  /// The height (units) and air-control lock (seconds) an impulse gives.
  struct ImpulseTuning {
    float height = 0.0f;
    float lock = 0.0f;
  };
  /// The effect played on the material of a bounce.
  static constexpr NameId kImpulseFx{0x0d46f8e2u};

  /// A bounce that hurts him: his place and its hit level (counted from 1), which his caller hands
  /// to the hit states (Tav_HeroCombat::takeHurtingBounce); hurts false for any other.
  struct HurtingBounce {
    bool hurts = false;
    Vector3 at;
    std::uint32_t hitLevel = 0;
  };

  Tav_HeroImpulses(Tav_HeroRig& rig, Tav_HeroInputRoad& input, const Tav_HeroGravity& gravity,
                   const Tav_HeroModes& modes, Tav_HeroModeChangesListener& modeChanges,
                   Tav_HeroEffects& effects, Tav_HeroGroundMoves& ground, Tav_HeroAirMoves& air)
      : m_rig(rig),
        m_input(input),
        m_gravity(gravity),
        m_modes(modes),
        m_modeChanges(modeChanges),
        m_effects(effects),
        m_ground(ground),
        m_air(air) {}
  Tav_HeroImpulses(const Tav_HeroImpulses&) = delete;
  Tav_HeroImpulses& operator=(const Tav_HeroImpulses&) = delete;

  /// An impulse of that kind (None: ignored) along direction, at his speed; a hit level above 0 makes
  /// it a hit the hit states take (the bounce that hurts, returned). downPunch: his attack is a down
  /// punch (a bounce out of its release is the strongest).
  HurtingBounce setImpulse(std::uint32_t hitLevel, Tav_HeroImpulseKind kind, NameId material,
                           Vector2 direction, Vector2 speed, bool downPunch);
  void clearImpulse();
  /// The impulse set last took: it is pending, or it hurts him.
  bool isTaken() const { return hasPendingImpulse() || m_impulse.hitLevel > 0; }
  /// A stomp on an enemy throws him up, toward that point.
  void takeStompBounce(Vector2 direction, Vector2 speed, Vector2 point, bool downPunch);
  /// A pushing hit: the impulse the hit reaction reads, from that sender along direction at his
  /// speed, toward target, of that hit level and factor.
  void takePushingHit(ObjectHandle sender, Vector2 direction, Vector2 speed, Vector2 target,
                      std::uint32_t hitLevel, float factor);
  bool hasPendingImpulse() const { return m_impulse.direction.x != 0.0f || m_impulse.direction.y != 0.0f; }
  /// A bounce impulse waiting for the states (zero direction: none).
  Vector2 getPendingImpulseDirection() const { return m_impulse.direction; }
  const Impulse& getImpulse() const { return m_impulse; }
  Impulse& impulse() { return m_impulse; }
  ImpulseTuning getImpulseTuning() const;
  /// The jump state's entry with an impulse pending: the bounce or the wind tunnel, then the impulse lock.
  void applyPendingImpulse();
  void applyBounceImpulse();
  void applyWindTunnelImpulse();
  /// What is left of the impulse lock (seconds).
  float getImpulseLockTime() const { return m_impulseLockTime; }
  void runDownImpulseLock(float dt);

 private:
  Tav_HeroRig& m_rig;
  Tav_HeroInputRoad& m_input;
  const Tav_HeroGravity& m_gravity;
  const Tav_HeroModes& m_modes;
  Tav_HeroModeChangesListener& m_modeChanges;
  Tav_HeroEffects& m_effects;
  Tav_HeroGroundMoves& m_ground;
  Tav_HeroAirMoves& m_air;
  Impulse m_impulse;
  float m_impulseLockTime = 0.0f;
};

}  // namespace ORV
