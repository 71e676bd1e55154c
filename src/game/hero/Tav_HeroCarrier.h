#pragma once
// Tav_HeroCarrier: the carrier under the hero, the moving edge or actor he
// stands on, hangs from or climbs. Every update it measures how far the
// carrier's point at his stored place moved since the last one (its speed),
// then chooses the carrier again: what he hangs from, his rope, else the edge
// under him. A jump takes part of that speed along, by the shares the carrier
// edge's game material gives.
//
// His controller owns it and runs it once an update; it reads the hero through
// the controller's public face.

#include <cstdint>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Tav_PlayerControllerComponent;

class Tav_HeroCarrier final {
 public:
  explicit Tav_HeroCarrier(Tav_PlayerControllerComponent& hero) : m_hero(hero) {}
  Tav_HeroCarrier(const Tav_HeroCarrier&) = delete;
  Tav_HeroCarrier& operator=(const Tav_HeroCarrier&) = delete;

  /// Measures the carrier's speed since the last update (dt seconds), then chooses the carrier again.
  void update(float dt);
  /// The carrier's speed over the last update (units a second): its point at the
  /// stored place now, less the point there an update ago, over dt.
  Vector2 getSpeed() const { return m_carrier.speed; }
  /// The shares of the carrier's speed a jump takes along (horizontal) and
  /// against gravity (vertical), from the carrier edge's game material.
  Vector2 getTransferFactors() const { return m_carrier.factors; }
  /// What a jump adds to its impulse from the carrier's speed (a force over one step).
  Vector2 jumpBoost() const;

 private:
  struct Carrier {
    ObjectHandle polyline{0u};
    std::int32_t edge = -1;
    ObjectHandle actor{0u};
    /// His place along the carrier edge when it was chosen.
    float position = 0.0f;
    Vector2 previousPoint;
    Vector2 speed;
    Vector2 factors;
  };
  /// The carrier's point now: on its edge at the stored place, or the actor's snap point; false when it
  /// is gone.
  bool carrierPoint(const Carrier& carrier, Vector2& point) const;

  Tav_PlayerControllerComponent& m_hero;
  Carrier m_carrier;
};

}  // namespace ORV
