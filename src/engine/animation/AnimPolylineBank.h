#pragma once
// AnimPolylineBank: the named animation polylines of a skeleton, stored inside
// the skeleton file after its has-polyline-bank flag. Each point rides on a
// bone (found through the skeleton's polyline bone table) at a position along
// it and an offset across it; posed polylines give gameplay and physics their
// animated lines.
//
// Layout: polylines: u32 count, per polyline {points: u32 count, per point
// f32 t, f32 offset, NameId bone key; point table; NameId name; u32 stored
// value; u32 type word}; then the polyline table.

#include <cstdint>
#include <vector>

#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimationSerialize.h"

namespace ORV {

struct AnimPolylinePoint {
  /// Position along the bone: 0 at its origin, 1 at its end.
  float m_t = 0.0f;
  /// Distance across the bone.
  float m_offset = 0.0f;
  /// Key in the skeleton's polyline bone table.
  NameId m_boneKey;
  /// Set by binding; never null once a skeleton with bones bound the bank.
  AnimBone* m_bone = nullptr;

  /// The posed point from the state of its bone.
  Vector2 evaluate(const AnimBoneState& state, const AnimPoseFrame& frame) const;
};

class AnimPolyline {
 public:
  std::vector<AnimPolylinePoint> m_points;
  NameIdIndexTable m_pointTable;
  NameId m_name;
  std::uint32_t m_storedValue = 0;
  /// Handed to the users of posed polylines.
  std::uint32_t m_type = 1;

  /// World points of the polyline, one per point in order, from the bone states.
  /// A point whose bone is unbound or has no state gives (0, 0).
  void computePoints(const std::vector<AnimBoneState>& states, std::vector<Vector2>& out,
                     const AnimPoseFrame& frame) const;
  void serialize(MemoryArchive& archive);
  /// A closed polyline: its last point rides where its first does (same bone, place and offset).
  bool isLoop() const {
    return m_points.size() > 2 && m_points.front().m_boneKey == m_points.back().m_boneKey &&
           m_points.front().m_t == m_points.back().m_t &&
           m_points.front().m_offset == m_points.back().m_offset;
  }
};

class AnimPolylineBank final : public AnimationSerialize {
 public:
  void serialize(MemoryArchive& archive, bool platformFlag) override;
  void clear() override {}

  /// Binds every point to its bone of skeleton; a point whose key is unknown
  /// rides on the first bone of the bone order. true when every point found its bone.
  bool bindToSkeleton(AnimSkeleton& skeleton);

  std::vector<AnimPolyline> m_polylines;
  NameIdIndexTable m_polylineTable;
};

}  // namespace ORV
