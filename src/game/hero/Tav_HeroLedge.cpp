// The hero at a ledge's edge: whether the edge he stands on ends close ahead
// of him or behind him (over a drop, where he may step down into a hang), and
// the hang he takes from standing there, and the low ceiling that keeps him
// in his compact shape.

#include "game/hero/Tav_HeroLedge.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

using Hero = Tav_HeroNumbers;
constexpr std::int32_t kDirRight = Hero::kDirRight;

constexpr std::uint32_t kCeilingBodyMask = 2u;
/// How much of a ceiling edge must lie inside his shape to hold him low: a corner that
/// only grazes it does not.
constexpr float kCeilingMinOverlap = 0.1f;

/// The length of the segment a..b (in the shape's own frame) that lies inside shape; 0 for a
/// shape that is neither a circle nor a polygon.
float insideLength(const PhysShape& shape, Vector2 a, Vector2 b) {
  const Vector2 d = b - a;
  const float length = d.length();
  if (length <= 0.0f) return 0.0f;
  float t0 = 0.0f;
  float t1 = 1.0f;
  if (shape.isKindOf(PhysShapeCircle::kClassId)) {
    // |a + t d|^2 = r^2
    const float r = static_cast<const PhysShapeCircle&>(shape).getRadius();
    const float qa = d.dot(d);
    const float qb = 2.0f * a.dot(d);
    const float qc = a.dot(a) - r * r;
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc <= 0.0f) return 0.0f;
    const float root = std::sqrt(disc);
    t0 = std::max(t0, (-qb - root) / (2.0f * qa));
    t1 = std::min(t1, (-qb + root) / (2.0f * qa));
  } else if (shape.isKindOf(PhysShapePolygon::kClassId)) {
    // clipped against each edge's outward normal
    const auto& polygon = static_cast<const PhysShapePolygon&>(shape);
    const std::uint32_t count = polygon.getEdgeCount();
    if (count < 3) return 0.0f;
    for (std::uint32_t i = 0; i < count; ++i) {
      const Vector2 n = polygon.getNormals()[i];
      const float outside = (a - polygon.getPoints()[i]).dot(n);
      const float rate = d.dot(n);
      if (rate == 0.0f) {
        if (outside > 0.0f) return 0.0f;
        continue;
      }
      const float t = -outside / rate;
      if (rate > 0.0f) {
        t1 = std::min(t1, t);
      } else {
        t0 = std::max(t0, t);
      }
    }
  } else {
    return 0.0f;
  }
  return t1 > t0 ? (t1 - t0) * length : 0.0f;
}

}  // namespace

std::int32_t Tav_HeroLedge::findEdgeEndAhead() const {
  if (m_ground.isUTurning() || m_rig.physics() == nullptr || m_rig.actor() == nullptr) return 0;
  PolyLine* polyline = m_rig.physics()->getCurrentPolyline();
  const PolyLineEdge* edge = m_rig.physics()->getCurrentEdge();
  if (polyline == nullptr || edge == nullptr) return 0;
  if (const Tav_GameMaterial_Template* material =
          Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
      material != nullptr && material->m_noEdgeEndTest != 0) {
    return 0;
  }
  const float x = m_rig.physics()->getDistanceAlongEdge();
  const float length = edge->m_length;
  const float look = m_rig.tuning().m_edgeLookAheadDistance;
  const bool nearStart = x <= look;
  const bool nearEnd = x >= length - look;
  if (!nearStart && !nearEnd) return 0;
  // on an edge shorter than twice the look-ahead the nearer end counts
  const bool atStart = nearStart && (!nearEnd || x < length * 0.5f);
  std::int32_t w = 0;
  PolyLine* nextPolyline = nullptr;
  std::int32_t nextEdge = -1;
  if (adjacentPolylineEdge(polyline, std::uint32_t(m_rig.physics()->getEdgeIndex()), !atStart, nextPolyline,
                           nextEdge) &&
      nextPolyline != nullptr) {
    const Vector2 e = edge->m_direction;
    const Vector2 n = nextPolyline->getEdgeAt(std::uint32_t(nextEdge)).m_direction;
    // only a corner that turns away from him is an end: a hollow is not
    const bool convex = atStart ? n.x * e.y - n.y * e.x < 0.0f : e.x * n.y - e.y * n.x < 0.0f;
    if (!convex) return 0;
    const Hero::EdgeKind own = Hero::edgeKind(m_rig.physics()->getEdgeOrientation(e));
    const Hero::EdgeKind beyond = Hero::edgeKind(m_rig.physics()->getEdgeOrientation(n));
    if (own == Hero::EdgeKind::Wall && beyond == Hero::EdgeKind::Ground) {
      w = 1;
    } else if (own != Hero::EdgeKind::Ground || beyond != Hero::EdgeKind::Wall) {
      return 0;
    }
  }
  const bool facingRight = !m_rig.actor()->isFlipped();
  if (atStart) return facingRight ? 1 + w : 2 - w;
  return facingRight ? 2 - w : 1 + w;
}

void Tav_HeroLedge::stepAlongEdge(std::int32_t side, float distance) {
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return;
  const PolyLineEdge* edge = m_rig.physics()->getCurrentEdge();
  if (edge == nullptr) return;
  const bool facingRight = !m_rig.actor()->isFlipped();
  const bool forward = (side == 1 && facingRight) || (side == 2 && !facingRight);
  const Vector2 step = edge->m_direction * (forward ? distance : -distance);
  const Vector3 pos = m_rig.actor()->getPos();
  m_rig.actor()->setPositionAndAngleFrom(Vector3(pos.x + step.x, pos.y + step.y, pos.z),
                                         m_rig.actor()->getAngle(), nullptr);
}

void Tav_HeroLedge::updateLowCeilingShape() {
  PhysWorld* world = PhysWorld::instance();
  if (m_body.queryShape() == nullptr || world == nullptr || m_rig.actor() == nullptr ||
      m_rig.physics() == nullptr)
    return;
  const Vector3 pos3 = m_rig.actor()->getPos();
  const Vector2 pos(pos3.x, pos3.y);
  const Vector2 at = m_rig.phantom() != nullptr ? m_rig.phantom()->getPos() : pos;
  const float angle = m_rig.actor()->getAngle();
  PhysContactList contacts;
  world->collideBodies(at, at, m_body.queryShape(), kCeilingBodyMask, contacts, angle, pos3.z);
  const Vector2 up(-std::sin(angle), std::cos(angle));
  const float above = 0.8f * m_rig.physics()->getScaledRadius();
  const float c = std::cos(-angle);
  const float s = std::sin(-angle);
  // into the query shape's own frame, placed at his position and angle
  const auto local = [&](Vector2 p) {
    const Vector2 r = p - pos;
    return Vector2(r.x * c - r.y * s, r.x * s + r.y * c);
  };
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    if (contact.m_edgeIndex < 0 || (contact.m_point - pos).dot(up) <= above) continue;
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
    if (polyline == nullptr || edge == nullptr || polyline->getOwner() == m_rig.actor()) continue;
    const Tav_GameMaterial_Template* material =
        Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
    if (material != nullptr && (!material->isSolid() || material->m_noLowCeilingTest != 0)) continue;
    // a wall steeper than 60 degrees is no ceiling
    const Vector2 e = edge->m_direction;
    if (std::fabs(m_gravity.getDir().x * e.y - m_gravity.getDir().y * e.x) < 0.5f) continue;
    if (insideLength(*m_body.queryShape(), local(edge->m_pos), local(edge->m_pos + edge->m_vector)) <
        kCeilingMinOverlap)
      continue;
    m_body.setAltShapeBit(true);
    return;
  }
  m_body.setAltShapeBit(false);
}

float Tav_HeroLedge::edgeEndStepDistance() const {
  return m_rig.physics() != nullptr ? m_rig.physics()->getScaledRadius() : 0.0f;
}

bool Tav_HeroLedge::findHangFromStanding(bool offCamera, Tav_HeroHang::HangRecord& out) {
  if (m_rig.physics() == nullptr) return false;
  PolyLine* polyline = m_rig.physics()->getCurrentPolyline();
  const PolyLineEdge* edge = m_rig.physics()->getCurrentEdge();
  if (polyline == nullptr || edge == nullptr) return false;
  if (const Tav_GameMaterial_Template* material =
          Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
      material != nullptr && material->m_hangAllowed == 0) {
    return false;
  }
  const std::int32_t index = m_rig.physics()->getEdgeIndex();
  const bool useEnd = m_rig.physics()->getDistanceAlongEdge() > edge->m_length * 0.5f;
  if (m_hang.testHangEdgeCandidate(polyline->getHandle(), index, useEnd, offCamera, out)) return true;
  // the corner may lie one edge further, past a small bend of the ledge's top
  const std::int32_t count = std::int32_t(polyline->getPosCount()) - (polyline->isLoop() ? 0 : 1);
  const std::int32_t beside = useEnd ? index + 1 : index - 1;
  if (beside < 0 || beside >= count) return false;
  return m_hang.testHangEdgeCandidate(polyline->getHandle(), beside, useEnd, offCamera, out);
}

bool Tav_HeroLedge::applyHangJumpHorizontal(Vector2& impulse, float& up) {
  const Tav_HeroHang::HangJump jump = m_hang.takeHangJump();
  if (!jump.pending) return false;
  const bool sideInput = m_input.getDirection() == jump.awaySide;
  if (!sideInput) {
    impulse = impulse * m_air.getJumpProfile().y;
    up *= m_air.getJumpProfile().y;
    return true;
  }
  impulse = impulse * m_air.getJumpProfile().x;
  up *= m_air.getJumpProfile().x;
  const Vector2 side = m_gravity.getSideAxis();
  // the stick's side as a sign along the side axis
  const float input = (m_input.getDirection() == kDirRight) == (side.x >= 0.0f) ? 1.0f : -1.0f;
  const float speed = m_rig.physics() != nullptr ? m_rig.physics()->getSpeed().dot(side) : 0.0f;
  const float target = m_air.getJumpProfileExtra();
  float boost = 0.0f;
  if (speed * input >= 0.0f) {
    if (std::fabs(speed) < Tav_HeroStep::perStep(target))
      boost = Tav_HeroStep::perSecond(Tav_HeroStep::perStep(input * target) - speed);
  } else {
    boost = target * input;
  }
  const float push = m_ground.getRunPush().dot(side);
  if (m_ground.getRunPush().x != 0.0f || m_ground.getRunPush().y != 0.0f) boost *= push;
  impulse = impulse + side * boost;
  return true;
}

}  // namespace ORV
