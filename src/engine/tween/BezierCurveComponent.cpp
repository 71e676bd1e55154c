/*
 * Reads a curve, samples it into segments when the owner has loaded, and on each update hands its
 * points and tangents to the actor so that the bounding box covers them.
 */
#include "engine/tween/BezierCurveComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/CSerializerObject.h"

namespace ORV {

void BezierCurveComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeI32("unusedFlag", m_unusedFlag);
  serializer.serializeU32("unusedCount", m_unusedCount);
}

ActorComponent* BezierCurveComponent_Template::createComponent() const { return new BezierCurveComponent(); }

ClassId BezierCurveComponent_Template::getComponentClassId() const { return BezierCurveComponent::kClassId; }

void BezierCurveComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  if ((flags & (SerializeFlags::kLiveEdit | SerializeFlags::kDataOrSnapshot)) == 0) return;
  m_curve.serialize(serializer, flags);
}

// The length is a copy taken right after sampling, so a later change to the curve shows in it only
// after this runs again.
void BezierCurveComponent::onOwnerLoaded(LoadMode mode) {
  m_curve.rebuildSegments(100);
  m_curveLength = m_curve.totalLength;
}

// The flip comes before the rotation; the other order would mirror the angle too. Without an actor
// the point comes back unchanged.
Vector3 BezierCurveComponent::localToWorld(const Vector3& p, bool addPosition) const {
  if (m_actor == nullptr) return p;
  const Vector2 xy =
      Vector2(m_actor->isFlipped() ? -p.x : p.x, p.y).rotated(m_actor->getBoundOrInitialAngle());
  Vector3 out(xy, p.z);
  if (addPosition) out += m_actor->getBoundOrInitialPosition();
  return out;
}

void BezierCurveComponent::update(float dt) {
  if (m_actor == nullptr) return;
  const Vector2 at = m_actor->getPos().xy();
  // Starting from the actor's position keeps that point in the box even when the curve is empty.
  BoundingBox2 box{at, at};
  for (const BezierPoint& point : m_curve.points) {
    for (const Vector3* p : {&point.position, &point.inTangent, &point.outTangent}) {
      const Vector3 w = localToWorld(*p, true);
      box.addPoint(w.xy());
    }
  }
  m_actor->growBoundingBoxToWorldBox(box);
}

}  // namespace ORV
