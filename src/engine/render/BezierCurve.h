#pragma once
// BezierCurve: a poly-Bezier of points with two absolute tangent handles each,
// cut into cubic segments with arc-length tables, so that callers go from a
// distance along the curve to a segment and a curve parameter, and cut
// segments at distances.

#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"

namespace ORV {

class CSerializerObject;

struct BezierPoint {
  Vector3 position;
  Vector3 inTangent;
  Vector3 outTangent;
};

class BezierSegment {
 public:
  static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

  /// The point at t (Bernstein form).
  Vector3 pointAt(float t) const;
  /// Tabulates n samples: sample k is the distance from the curve's start to the point at
  /// t = (k + 1) / n, measured along straight steps; length is the segment's part. n = 0 empties it.
  void sample(std::uint32_t n);
  /// t of a distance from the curve's start; -1 past the last sample.
  float parameterAtDistance(float distance) const;
  /// The same from a caller-held sample hint, left on the sample found (kNotFound past the end).
  float parameterAtDistanceFrom(std::uint32_t& sampleIndex, float distance) const;
  /// de Casteljau subdivision at t.
  void split(float t, BezierSegment& left, BezierSegment& right) const;
  /// The part before the distance, starting where this one starts.
  void leftPartAt(float distance, BezierSegment& out) const;
  /// The part after the distance, starting at it.
  void rightPartAt(float distance, BezierSegment& out) const;
  /// The part between two distances, starting at the first.
  void extractBetweenDistances(float d0, float d1, BezierSegment& out) const;

  Vector3 controls[4];
  float length = 0.0f;
  /// Distance along the curve to the segment's start.
  float startDistance = 0.0f;
  std::vector<float> samples;
};

class BezierCurve {
 public:
  /// Rebuilds the segments from the points; with samplesPerSegment > 0 also their lengths.
  void rebuildSegments(std::uint32_t samplesPerSegment);
  void clear();
  /// Walks from segmentIndex to the segment holding distance; past the end: the last segment
  /// when within 1e-5 of its end, else BezierSegment::kNotFound (sampleIndex 0).
  void findSegmentAt(std::uint32_t& segmentIndex, std::uint32_t& sampleIndex, float distance) const;
  /// The points, only when flags has one of the bits 0xC3.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  std::vector<BezierPoint> points;
  std::vector<BezierSegment> segments;
  float totalLength = 0.0f;
};

}  // namespace ORV
