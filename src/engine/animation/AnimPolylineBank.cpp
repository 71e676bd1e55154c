/*
 * Turns polylines stored as positions on bones into points on a posed skeleton, and reads or
 * writes them. After loading, bindToSkeleton must run first, as it resolves each point's bone key
 * to the bone pointer with which computePoints picks a state. That state goes to evaluate together
 * with the pose frame, which must be finalized by then.
 */
#include "engine/animation/AnimPolylineBank.h"

#include <cmath>

namespace ORV {

Vector2 AnimPolylinePoint::evaluate(const AnimBoneState& s, const AnimPoseFrame& frame) const {
  const Vector2 d = s.m_worldEnd - s.m_worldOrigin;
  const float g = d.length();
  const Vector2 p0 = s.m_worldOrigin + d * m_t;
  // A mirrored pose and a negative scale product each flip the side, so both together cancel out.
  const float side =
      (frame.m_mirrored ? -1.0f : 1.0f) * (s.m_localScale.x * s.m_localScale.y >= 0.0f ? 1.0f : -1.0f);
  // The offset grows with the posed bone: length 2, scale (1, 1) and a posed length g of 6 turn an
  // offset of 0.5 into 1.5.
  const float o = m_offset * std::fabs(s.m_localScale.y * g / (s.m_localScale.x * s.m_length));
  Vector2 point(p0.x - (d.y / g) * side * o, p0.y + (d.x / g) * side * o);
  if (!frame.m_uniform) {
    // The part along the y axis is stretched by the ratio: with ratio 2 and unit axes along x and
    // y, (1, 3) from the origin becomes (1, 6).
    const Vector2 rel = point - frame.m_origin;
    point = frame.m_origin + frame.m_xAxis * rel.dot(frame.m_xAxis) +
            frame.m_yAxis * (frame.m_ratio * rel.dot(frame.m_yAxis));
  }
  return point;
}

void AnimPolyline::computePoints(const std::vector<AnimBoneState>& states, std::vector<Vector2>& out,
                                 const AnimPoseFrame& frame) const {
  out.resize(m_points.size());
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    const AnimBone* bone = m_points[i].m_bone;
    const bool hasState = bone != nullptr && bone->m_index >= 0 && std::size_t(bone->m_index) < states.size();
    out[i] = hasState ? m_points[i].evaluate(states[std::size_t(bone->m_index)], frame) : Vector2();
  }
}

void AnimPolyline::serialize(MemoryArchive& archive) {
  serializeRecordArray(archive, m_points, 12, "polyline points", [](MemoryArchive& a, AnimPolylinePoint& p) {
    a.serializeF32(p.m_t);
    a.serializeF32(p.m_offset);
    p.m_boneKey.serialize(a);
  });
  m_pointTable.serialize(archive, "polyline point table");
  m_name.serialize(archive);
  archive.serializeU32(m_storedValue);
  archive.serializeU32(m_type);
}

void AnimPolylineBank::serialize(MemoryArchive& archive, bool platformFlag) {
  // points count, point table (two counts), name, stored value, type: 24 bytes at least
  serializeRecordArray(archive, m_polylines, 24, "polylines",
                       [](MemoryArchive& a, AnimPolyline& polyline) { polyline.serialize(a); });
  m_polylineTable.serialize(archive, "polyline table");
}

bool AnimPolylineBank::bindToSkeleton(AnimSkeleton& skeleton) {
  bool allFound = true;
  if (skeleton.getBoneOrder().empty()) skeleton.computeBoneOrder();
  // Null for a skeleton without bones, so points stay unbound there.
  AnimBone* fallback = skeleton.getBoneOrder().empty() ? nullptr : skeleton.getBoneOrder().front();
  for (AnimPolyline& polyline : m_polylines) {
    for (AnimPolylinePoint& point : polyline.m_points) {
      const std::int32_t index = skeleton.m_polylineBoneTable.find(point.m_boneKey);
      if (index >= 0 && index < skeleton.getBoneCount()) {
        point.m_bone = &skeleton.m_bones[std::size_t(index)];
      } else {
        point.m_bone = fallback;
        allFound = false;
      }
    }
  }
  return allFound;
}

}  // namespace ORV
