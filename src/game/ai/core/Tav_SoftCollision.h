#pragma once
// Tav_SoftCollision: embedded in a component, it makes the owner's actor push
// the other actors of its depth layer softly apart instead of colliding hard.
// Each update it measures how deeply every neighbour overlaps and sends that
// neighbour a Tav_EventAddSoftCollForce (receivers add it to their physics);
// it answers Tav_EventQueryAIData on its own actor with its soft radius, so
// other pushers see it.
//
// Push direction by the pusher's facing (k = cos 65 degrees): upside down
// (cos a < -k) pushes nobody; on its side (|cos a| < k) pushes along -x when
// its wrapped angle is positive, +x when negative; upright pushes away from
// itself, along the edge the receiver stands on when it stands on one. The
// push fades as 1 - (dist / R)^2 (R the two radii) and a receiver already
// moving along it loses at most a tenth.
//
// Template stream (one group): radiusFactor f32 (1), speedScale f32 (5),
// pushStrength f32 (100), centerOffset Vector2 (0, 0; kept, unused).

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class ActorComponent;
class AnimLightComponent;
class CSerializerObject;
class Event;

enum class SoftCollisionFacing : std::uint32_t {
  SidePositive = 0,
  SideNegative = 1,
  Upright = 2,
  UpsideDown = 3,
};

class Tav_SoftCollision_Template {
 public:
  virtual ~Tav_SoftCollision_Template() = default;

  /// The four fields inside one group named name.
  void serializeFields(CSerializerObject& serializer, const char* name = "softCollision");

  /// Soft radius = actor scale y x this.
  float m_radiusFactor = 1.0f;
  static constexpr float kDefaultSpeedScale = 5.0f;

  /// Divisor of the receiver's speed along the push; above 0 (a file's 0 or less is replaced by the default).
  float m_speedScale = kDefaultSpeedScale;
  /// The push at full overlap.
  float m_pushStrength = 100.0f;
  Vector2 m_centerOffset{0.0f, 0.0f};
};

class Tav_SoftCollision {
 public:
  Tav_SoftCollision() = default;
  virtual ~Tav_SoftCollision() = default;
  Tav_SoftCollision(const Tav_SoftCollision&) = delete;
  Tav_SoftCollision& operator=(const Tav_SoftCollision&) = delete;

  /// From the owner's onOwnerLoaded: listens to the radius query on the owner's actor.
  void init(const Tav_SoftCollision_Template* softTemplate, ActorComponent* owner);
  /// Answers Tav_EventQueryAIData (0 while disabled); true when the event was that query.
  bool onEvent(Event* event);
  /// Pushes the overlapping actors of the layer; once per owner update.
  void update();
  SoftCollisionFacing getFacing() const;
  /// The force for other when it is to be pushed (true).
  bool computePushForce(SoftCollisionFacing facing, Actor& other, float ownRadius, Vector2& outForce) const;

  void setDisabled(bool disabled) { m_disabled = disabled ? 1u : 0u; }
  bool isDisabled() const { return m_disabled != 0; }
  /// Actor scale y x the radius factor.
  float getRadius() const;

 private:
  const Tav_SoftCollision_Template* m_template = nullptr;
  Actor* m_actor = nullptr;
  AnimLightComponent* m_animComponent = nullptr;
  std::uint32_t m_disabled = 0;
  float m_currentRadiusFactor = 0.0f;
  /// The actors at its depth, gathered at each update (capacity kept).
  std::vector<Actor*> m_neighbours;
};

}  // namespace ORV
