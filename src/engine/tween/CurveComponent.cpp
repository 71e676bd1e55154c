/*
 * Finds the point and direction at a distance along a chain of cubic Bezier segments, using
 * lengths measured beforehand. measure fills a length table per segment from the same world-space
 * curves that pointAt and tangentAt evaluate, and sampleAtDistance turns a distance into a segment
 * and a parameter through those tables. The tables are not serialized, so measure has to run after
 * the points are loaded or edited and before a distance is asked for.
 */
#include "engine/tween/CurveComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CubicBezier.h"
#include "engine/core/SerializeContainers.h"
#include "framework/Assert.h"

namespace ORV {

ActorComponent* CurveComponent_Template::createComponent() const { return new CurveComponent(); }

ClassId CurveComponent_Template::getComponentClassId() const { return CurveComponent::kClassId; }

void CurveComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  if ((flags & (SerializeFlags::kLiveEdit | SerializeFlags::kDataOrSnapshot)) == 0) return;
  serializeContainer(
      serializer, "points", m_points,
      [](CSerializerObject& s, CurvePoint& point) {
        s.serializeVector3("position", point.position);
        s.serializeVector3("inHandle", point.inHandle);
        s.serializeVector3("outHandle", point.outHandle);
      },
      36);
}

// Mirroring comes before turning; the other order would give a different point for an actor that
// is both turned and flipped. Nothing here scales, so the lengths that measure stored still hold
// when the actor moves, turns or flips.
Vector3 CurveComponent::localToWorld(const Vector3& p, bool addPosition) const {
  if (m_actor == nullptr) return p;
  const Vector2 xy =
      Vector2(m_actor->isFlipped() ? -p.x : p.x, p.y).rotated(m_actor->getBoundOrInitialAngle());
  Vector3 out(xy, p.z);
  if (addPosition) out += m_actor->getBoundOrInitialPosition();
  return out;
}

void CurveComponent::controlPoints(std::uint32_t segment, Vector3 (&out)[4]) const {
  VESK_ASSERT_TEXT(m_points.size() >= 2 && segment + 1 < m_points.size(), "curve segment out of range");
  out[0] = m_points[segment].position;
  out[1] = m_points[segment].outHandle;
  out[2] = m_points[segment + 1].inHandle;
  out[3] = m_points[segment + 1].position;
}

void CurveComponent::measure() {
  if (m_points.size() < 2) return;
  m_totalLength = 0.0f;
  // The last point starts no segment, so its own length and samples are left alone.
  for (std::uint32_t i = 0; i + 1 < m_points.size(); ++i) {
    CurvePoint& point = m_points[i];
    point.samples.clear();
    point.segmentLength = 0.0f;
    Vector3 p[4];
    controlPoints(i, p);
    for (Vector3& v : p) v = localToWorld(v, true);
    Vector3 previous = p[0];
    for (std::uint32_t j = 1; j <= kSamplesPerSegment; ++j) {
      const Vector3 b = cubicBezierPoint(p, float(j) * 0.01f);
      point.segmentLength += (b - previous).length();
      point.samples.push_back(point.segmentLength);
      previous = b;
    }
    m_totalLength += point.segmentLength;
  }
}

void CurveComponent::sampleAtDistance(float distance, Vector3& position, Vector3& tangent,
                                      std::uint32_t& segment, float& u) const {
  if (m_points.size() < 2) return;
  float d = distance;
  // the very end is never answered exactly
  if (d >= m_totalLength) d = m_totalLength - 0.01f;
  for (std::uint32_t i = 0; i + 1 < m_points.size(); ++i) {
    const CurvePoint& point = m_points[i];
    if (d <= point.segmentLength && !point.samples.empty()) {
      // samples[j] is the length up to u = (j + 1) * 0.01, so the search finds the step holding d
      // and u is interpolated inside it. With samples 0.2 and 0.6 and d = 0.3, j is 1, fraction is
      // 0.25 and u is 0.0125.
      std::size_t j = 0;
      while (j + 1 < point.samples.size() && d > point.samples[j]) ++j;
      const float previous = j == 0 ? 0.0f : point.samples[j - 1];
      const float base = j == 0 ? 0.0f : float(j) * 0.01f;
      const float interval = point.samples[j] - previous;
      // a sample interval of no length (coincident points) is taken at its end
      const float fraction = interval > 0.0f ? (d - previous) / interval : 1.0f;
      u = base + fraction * 0.01f;
      position = pointAt(i, u);
      tangent = tangentAt(i, u);
      segment = i;
      return;
    }
    // The rest is counted from the next segment's start: with lengths 4 and 6, distance 7 becomes
    // 3 on the second segment.
    d -= point.segmentLength;
  }
}

Vector3 CurveComponent::pointAt(std::uint32_t segment, float u) const {
  Vector3 p[4];
  controlPoints(segment, p);
  return localToWorld(cubicBezierPoint(p, u), true);
}

Vector3 CurveComponent::tangentAt(std::uint32_t segment, float u) const {
  Vector3 p[4];
  controlPoints(segment, p);
  return localToWorld(cubicBezierDerivative(p, u), false);
}

}  // namespace ORV
