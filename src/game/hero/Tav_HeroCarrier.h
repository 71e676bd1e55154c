#pragma once
// Tav_HeroCarrier: the carrier under the hero, the moving edge or actor he
// stands on, hangs from or climbs. Every update it measures how far the
// carrier's point at his stored place moved since the last one (its speed),
// then chooses the carrier again: what he hangs from, his rope, else the edge
// under him. A jump takes part of that speed along, by the shares the carrier
// edge's game material gives.
//
// His controller owns it and runs it once an update, handing it what he holds
// (his hold stands floors above it). It stands on the floor around him
// (Tav_HeroRig.h), on gravity.

#include <cstdint>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Tav_HeroGravity;
class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroCarrier final {
 public:
  Tav_HeroCarrier(Tav_HeroRig& rig, const Tav_HeroGravity& gravity) : m_rig(rig), m_gravity(gravity) {}
  Tav_HeroCarrier(const Tav_HeroCarrier&) = delete;
  Tav_HeroCarrier& operator=(const Tav_HeroCarrier&) = delete;

  /// What he holds this frame (all unset: nothing): the ledge he hangs from (its polyline and edge,
  /// and the corner his hands hold), the actor he hangs on, or the rope he climbs (its polyline and
  /// edge, and the place along it).
  struct Hold {
    ObjectHandle ledgePolyline{0u};
    std::int32_t ledgeEdge = -1;
    Vector2 ledgePoint;
    ObjectHandle actor{0u};
    ObjectHandle ropePolyline{0u};
    std::int32_t ropeEdge = -1;
    float ropePosition = 0.0f;
  };
  /// Measures the carrier's speed since the last update (the step's time), then chooses the carrier
  /// again: what he holds, else the edge under him. A carrier gone keeps its speed while keepSpeed
  /// (the fall grace after he left the ground runs, for its jump).
  void update(const Tav_HeroStep& step, const Hold& hold, bool keepSpeed);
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

  Tav_HeroRig& m_rig;
  const Tav_HeroGravity& m_gravity;
  Carrier m_carrier;
};

}  // namespace ORV
