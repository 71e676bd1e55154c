#pragma once
// Tav_HeartShield: the hero's heart shield. While the player's hit points are
// at their maximum, a heart actor flies along with the hero; when a hit takes
// a hit point away the heart is sent off (switched to its "lost" behaviour,
// which plays its leaving and removes it), and a new one comes when the hit
// points are full again. The shield also keeps its power-up on while the hit
// points are full and off otherwise. It reads the player record the game
// manager keeps for the hero's actor; with no record for the actor nothing
// switches.
//
// Tav_HeartShield_Template: the heart shield's data. The heart follows its
// target (the hero's position plus the offset) by a fraction of the distance
// each update: the target's velocity is eased by the smoothing factor, its
// speed mapped to [0, 1] between the slow and fast speeds, and the fraction
// interpolated between the two follow factors.
//
// Template stream (big-endian), after the power-up id: actorPath FilePath,
// lostBehaviour NameId, offset Vector2, velocitySmoothing, slowSpeed,
// fastSpeed, followFactorSlow, followFactorFast (f32 each).

#include <cstdint>

#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/hero/Tav_PowerUpDisplay.h"

namespace ORV {

class Tav_HeartShield_Template : public Tav_PowerUpDisplay_Template {
  ORV_DECLARE_CLASS(Tav_HeartShield_Template, Tav_PowerUpDisplay_Template)
  ORV_DECLARE_CREATABLE(Tav_HeartShield_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  /// The heart actor's template; empty: no heart is shown.
  FilePath m_actorPath;
  /// The behaviour the heart is switched to when it is sent off.
  NameId m_lostBehaviour;
  /// From the hero's position, x mirrored when he faces left, scaled by his scale.
  Vector2 m_offset;
  FollowBySpeed m_follow;
};

class Tav_HeartShield final : public Tav_PowerUpDisplay {
  ORV_DECLARE_CLASS(Tav_HeartShield, Tav_PowerUpDisplay)
  ORV_DECLARE_CREATABLE(Tav_HeartShield)

 public:
  Tav_HeartShield() = default;
  /// Destroys a shown heart and releases the heart's spawn-pool entry.
  ~Tav_HeartShield() override;

  /// Registers the heart actor's template in the spawn pool for the owner (its
  /// resources join the owner's); an empty path or a template that fails to
  /// load leaves no entry, and the shield then shows no heart.
  void onOwnerLoaded() override;
  /// The next update applies the full-health state again, whatever it was.
  void onActivated() override;
  /// Destroys a shown heart.
  void onDeactivated() override;
  /// Moves the heart towards the hero, then follows the player's full health:
  /// a change (or the first update) switches the power-up and shows or sends off the heart.
  void update(float dtSec) override;

  /// A heart in the hero's current scene at his position, attached to him; nothing without a scene or an
  /// entry.
  void spawnShieldActor();
  /// Forgets the heart: destroyed when destroy, else sent off with the lost behaviour.
  void removeShieldActor(bool destroy);
  /// Pauses the heart (not running) or lets it run again.
  void setShieldActorRunning(bool running);

  /// The heart actor while it is shown (0: none).
  ObjectHandle getShieldActor() const { return m_shieldActor; }
  bool isFull() const { return m_full != 0; }
  std::uint32_t getSpawnEntry() const { return m_spawnEntry; }

 private:
  const Tav_HeartShield_Template* heartTemplate() const;

  std::int32_t m_initialised = 0;
  std::int32_t m_full = 0;
  /// The follow state: the previous target and the eased estimate of its velocity.
  Vector3 m_lastTarget;
  Vector3 m_targetVelocity;
  std::uint32_t m_spawnEntry = 0xFFFFFFFFu;
  ObjectHandle m_shieldActor{0u};
};

}  // namespace ORV
