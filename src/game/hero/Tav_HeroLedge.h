#pragma once
// Tav_HeroLedge: the hero at the end of the edge he stands on. It finds
// whether that edge ends close ahead of him or behind him (over a drop, where
// he may lower himself into a hang), steps him back from such an end, finds
// the hang he takes from standing there, and the low ceiling that keeps him in
// his compact shape; and it gives a jump from a hang its side push.
//
// His controller owns it; the states ask it. It stands on the hold floor
// (Tav_HeroRig.h), on the base, his ground and air moves and his hang; whether
// he is outside the camera's limits its callers hand it.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "game/hero/Tav_HeroHang.h"

namespace ORV {

class Tav_HeroAirMoves;
class Tav_HeroBody;
class Tav_HeroGravity;
class Tav_HeroGroundMoves;
class Tav_HeroInputRoad;
class Tav_HeroRig;

class Tav_HeroLedge final {
 public:
  Tav_HeroLedge(Tav_HeroRig& rig, const Tav_HeroInputRoad& input, const Tav_HeroGravity& gravity,
                Tav_HeroBody& body, Tav_HeroGroundMoves& ground, Tav_HeroAirMoves& air, Tav_HeroHang& hang)
      : m_rig(rig),
        m_input(input),
        m_gravity(gravity),
        m_body(body),
        m_ground(ground),
        m_air(air),
        m_hang(hang) {}
  Tav_HeroLedge(const Tav_HeroLedge&) = delete;
  Tav_HeroLedge& operator=(const Tav_HeroLedge&) = delete;

  /// The end of the edge he stands on within the look-ahead distance, where the ground turns down into a
  /// wall (or a wall into the ground): 0 none, 2 ahead of him, 1 behind him (on a wall edge the other way
  /// round). Never while he turns, or on a material that says so.
  std::int32_t findEdgeEndAhead() const;
  /// The end the idle state found last (the hand-set flag of its inputs).
  std::int32_t getEdgeEndAhead() const { return m_edgeEndAhead; }
  bool isEdgeEndAhead() const { return m_edgeEndAhead != 0; }
  void setEdgeEndAhead(std::int32_t value) { m_edgeEndAhead = value; }
  /// Moves him by distance along the edge he stands on, forward (the edge's way) for side 1 facing
  /// right or side 2 facing left, backward otherwise, keeping his depth and angle: with the side
  /// findEdgeEndAhead gives on ground, away from the edge's end. Nothing without a current edge.
  void stepAlongEdge(std::int32_t side, float distance);
  /// The step away from an edge end he stands still at: his physics radius, which brings the whole of
  /// his body back over the ground from anywhere within the look-ahead distance of its end.
  float edgeEndStepDistance() const;
  /// Standing: a solid, roughly level ceiling that touches the top of his query shape (and crosses it
  /// over at least 0.1 unit) puts him in his alternative (compact) shape; none takes him out of it.
  void updateLowCeilingShape();
  /// The ledge corner at the nearer end of the edge he stands on (or one edge further that way) he can
  /// lower himself to hang from; none while offCamera (he is outside the camera's limits).
  bool findHangFromStanding(bool offCamera, Tav_HeroHang::HangRecord& out);
  /// A jump from a hang: the impulse is scaled by the profile's x with a side input away from the wall,
  /// by its y without, and that side input adds a push that brings his side speed to the profile's
  /// extra (a force, as the jump impulse) within one step. False for any other jump.
  bool applyHangJumpHorizontal(Vector2& impulse, float& up);

 private:
  Tav_HeroRig& m_rig;
  const Tav_HeroInputRoad& m_input;
  const Tav_HeroGravity& m_gravity;
  Tav_HeroBody& m_body;
  Tav_HeroGroundMoves& m_ground;
  Tav_HeroAirMoves& m_air;
  Tav_HeroHang& m_hang;
  std::int32_t m_edgeEndAhead = 0;
};

}  // namespace ORV
