#pragma once
// Tav_EventSpawnReward and its three forms: a request to the game manager to
// spawn reward actors (Vells, hearts) where an enemy died or a prize popped.
//
// Templates carry the reward as an owned event naming one of the forms; the
// owner clones it at load and, before each send, clears the placement
// (resetPlacement), places it at its actor and names the receiver. Only the
// counts, the ejection values and (for Vells) the kind are stored; the scene,
// position, receiver, direction and the spawned list are run-time only, so a
// clone starts with them at their defaults.
//
// The base is never created by id (it is not registered; its createNew is the
// plain Event's): data always names a form.
//
// Stored: count, giveToReceiver, speedVariation, angleVariation (radians),
// ejectionTime, speed, gravityAngle (radians); the Vell form then vellKind.

#include <cstdint>

#include "engine/core/EngineArray.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/events/Event.h"

namespace ORV {

class Scene;

class Tav_EventSpawnReward : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventSpawnReward, 0x08acf93fu, Event)
  ORV_EVENT_STORED_FIELDS

  /// Empties the spawned list and clears receiver, scene and position: what a
  /// sender does to its copy before placing it. Stored fields keep their values.
  void resetPlacement();
  /// The ejection velocity for the random draws r1 (speed) and r2 (angle), each
  /// in [0, 1): speed + (2 r1 - 1) x speedVariation along direction turned by
  /// (2 r2 - 1) x angleVariation.
  Vector2 ejectionVelocity(float r1, float r2) const;
  /// ejectionVelocity with two draws of the engine's shared generator, the
  /// speed's first. One call per spawned actor.
  Vector2 drawEjectionVelocity() const;

  /// Reward actors to spawn.
  std::uint32_t m_count = 1;
  /// Non-zero: each spawned reward is handed to the receiver at once.
  std::int32_t m_giveToReceiver = 1;
  /// Where the rewards are spawned (set by the sender; not owned).
  Scene* m_scene = nullptr;
  Vector3 m_position{0.0f, 0.0f, 0.0f};
  /// The actor that earned the reward; 0 for nobody.
  ObjectHandle m_receiver{0u};
  /// Filled by the game manager with every actor it spawned for this request.
  EngineArray<ObjectHandle> m_spawnedActors;
  /// Base direction of the ejection (the hit direction when an enemy dies of a hit).
  Vector2 m_direction{1.0f, 0.0f};
  /// Mean ejection speed.
  float m_speed = 200.0f;
  /// The speed varies by up to this much either way.
  float m_speedVariation = 100.0f;
  /// The direction turns by up to this angle either way (pi/6).
  float m_angleVariationRad = 0.5235988f;
  /// Non-zero: each spawned Vell is thrown and its flight advanced by this time.
  float m_ejectionTimeSec = 0.0f;
  /// Rotation of the gravity a thrown Vell feels.
  float m_gravityAngleRad = 0.0f;

 protected:
  Tav_EventSpawnReward() = default;
};

/// Vells from the Vell spawn pool. Stored after the base: vellKind.
class Tav_EventSpawnRewardVell final : public Tav_EventSpawnReward {
  ORV_DECLARE_EVENT(Tav_EventSpawnRewardVell, Tav_EventSpawnReward)
  ORV_EVENT_STORED_FIELDS

  Tav_EventSpawnRewardVell() = default;

  /// Passed on to the Vell's pick-up and from there to the score.
  std::int32_t m_vellKind = 0;
};

/// Hearts from the heart spawn pool.
class Tav_EventSpawnRewardHeart final : public Tav_EventSpawnReward {
  ORV_DECLARE_EVENT(Tav_EventSpawnRewardHeart, Tav_EventSpawnReward)
 public:
  Tav_EventSpawnRewardHeart() = default;
};

/// Read from data like the others; nothing spawns for it.
class Tav_EventSpawnRewardTun final : public Tav_EventSpawnReward {
  ORV_DECLARE_EVENT(Tav_EventSpawnRewardTun, Tav_EventSpawnReward)
 public:
  Tav_EventSpawnRewardTun() = default;
};

}  // namespace ORV
