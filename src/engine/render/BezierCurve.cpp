/*
 * Turns Bezier points into cubic segments and measures each with a table of running distances.
 * Rebuilding chains the segments, so each table continues where the previous one ended and
 * distances count from the start of the whole curve. A lookup first walks to the segment that
 * holds a distance, then searches its table for the curve parameter, and the cutting methods split
 * the controls at that parameter and measure the new part again. Just the points are serialized,
 * so the segments have to be rebuilt after reading.
 */
#include "engine/render/BezierCurve.h"

#include "engine/core/CSerializerObject.h"

namespace ORV {

namespace {

Vector3 lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// The bytes of one point in a stream: three vectors.
constexpr std::uint32_t kPointBytes = 36;

}  // namespace

// The four weights add up to 1 for each t, so t = 0 gives the first control and t = 1 the last. t
// is not clamped.
Vector3 BezierSegment::pointAt(float t) const {
  const float u = 1.0f - t;
  return controls[0] * (u * u * u) + controls[1] * (3.0f * t * u * u) + controls[2] * (3.0f * t * t * u) +
         controls[3] * (t * t * t);
}

// startDistance must be set before the call, because it is added to each table entry, while length
// leaves it out. With n = 4 the entries belong to t = 0.25, 0.5, 0.75 and 1; t = 0 needs none,
// since its distance is startDistance.
void BezierSegment::sample(std::uint32_t n) {
  samples.clear();
  length = 0.0f;
  if (n == 0) return;
  samples.resize(n);
  const float step = 1.0f / static_cast<float>(n);
  float t = step;
  float s = 0.0f;
  Vector3 previous = controls[0];
  for (std::uint32_t k = 0; k < n; ++k) {
    const Vector3 point = pointAt(t);
    s += (point - previous).length();
    samples[k] = s + startDistance;
    previous = point;
    t += step;
  }
  length = s;
}

float BezierSegment::parameterAtDistance(float distance) const {
  std::uint32_t hint = 0;
  return parameterAtDistanceFrom(hint, distance);
}

// The search runs forward from the hint, so one hint suits distances that do not decrease. With a
// start of 0 and samples 2, 4, 6, 8, distance 5 stops at k = 2, halfway from 4 to 6, and returns
// 2.5 / 4 = 0.625. An empty table gives -1.
float BezierSegment::parameterAtDistanceFrom(std::uint32_t& sampleIndex, float distance) const {
  const auto n = static_cast<std::uint32_t>(samples.size());
  for (std::uint32_t k = sampleIndex; k < n; ++k) {
    if (samples[k] < distance) continue;
    const float previous = k == 0 ? startDistance : samples[k - 1];
    const float span = samples[k] - previous;
    // Samples that coincide have no span to divide by, so the parameter stays at the start of the
    // step.
    const float fraction = span > 0.0f ? (distance - previous) / span : 0.0f;
    sampleIndex = k;
    return (static_cast<float>(k) + fraction) / static_cast<float>(n);
  }
  // A hint left at this value finds nothing in later calls either, so the caller must reset it
  // before searching again.
  sampleIndex = kNotFound;
  return -1.0f;
}

// Writes just the controls of the two parts; their start distance and samples are left to the
// caller. Both parts share b, the curve's point at t.
void BezierSegment::split(float t, BezierSegment& left, BezierSegment& right) const {
  const Vector3 l1 = lerp(controls[0], controls[1], t);
  const Vector3 m = lerp(controls[1], controls[2], t);
  const Vector3 r2 = lerp(controls[2], controls[3], t);
  const Vector3 l2 = lerp(l1, m, t);
  const Vector3 r1 = lerp(m, r2, t);
  const Vector3 b = lerp(l2, r1, t);
  // The end controls are copied before anything is written, so left or right may be this segment
  // itself.
  const Vector3 p0 = controls[0];
  const Vector3 p3 = controls[3];
  left.controls[0] = p0;
  left.controls[1] = l1;
  left.controls[2] = l2;
  left.controls[3] = b;
  right.controls[0] = b;
  right.controls[1] = r1;
  right.controls[2] = r2;
  right.controls[3] = p3;
}

// The distance has to lie within the sampled range, because the lookup's -1 would go into split
// unchanged. The part gets as many samples as the whole had, so its table is finer.
void BezierSegment::leftPartAt(float distance, BezierSegment& out) const {
  BezierSegment right;
  split(parameterAtDistance(distance), out, right);
  out.startDistance = startDistance;
  out.sample(static_cast<std::uint32_t>(samples.size()));
}

void BezierSegment::rightPartAt(float distance, BezierSegment& out) const {
  BezierSegment left;
  split(parameterAtDistance(distance), left, out);
  out.startDistance = distance;
  out.sample(static_cast<std::uint32_t>(samples.size()));
}

void BezierSegment::extractBetweenDistances(float d0, float d1, BezierSegment& out) const {
  const float t0 = parameterAtDistance(d0);
  const float t1 = parameterAtDistance(d1);
  BezierSegment scratch;
  if (t0 == 0.0f) {
    split(t1, out, scratch);
  } else if (t1 == 1.0f) {
    split(t0, scratch, out);
  } else {
    BezierSegment right;
    split(t0, scratch, right);
    BezierSegment rest;
    // The right piece covers t0 to 1 of the original, so t1 has to be rescaled to it: with t0 =
    // 0.25 and t1 = 0.75 the cut is at 0.5 / 0.75, about 0.667.
    right.split((t1 - t0) / (1.0f - t0), out, rest);
  }
  out.startDistance = d0;
  out.sample(static_cast<std::uint32_t>(samples.size()));
}

void BezierCurve::rebuildSegments(std::uint32_t samplesPerSegment) {
  if (points.empty()) {
    segments.clear();
    totalLength = 0.0f;
    return;
  }
  // One point gives no segments. Zero points returned above, since the unsigned size minus 1 would
  // wrap around.
  segments.resize(points.size() - 1);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    BezierSegment& segment = segments[i];
    segment.controls[0] = points[i].position;
    segment.controls[1] = points[i].outTangent;
    segment.controls[2] = points[i + 1].inTangent;
    segment.controls[3] = points[i + 1].position;
    segment.samples.clear();
    segment.length = 0.0f;
    segment.startDistance = 0.0f;
  }
  totalLength = 0.0f;
  // Without sampling the controls are ready but the lengths stay 0, so distance lookups need a
  // sample count above 0.
  if (samplesPerSegment == 0) return;
  for (BezierSegment& segment : segments) {
    // Set before sampling, which builds it into the table entries.
    segment.startDistance = totalLength;
    segment.sample(samplesPerSegment);
    totalLength += segment.length;
  }
}

void BezierCurve::clear() {
  points.clear();
  segments.clear();
  totalLength = 0.0f;
}

void BezierCurve::findSegmentAt(std::uint32_t& segmentIndex, std::uint32_t& sampleIndex,
                                float distance) const {
  const auto count = static_cast<std::uint32_t>(segments.size());
  if (count == 0) {
    segmentIndex = BezierSegment::kNotFound;
    sampleIndex = 0;
    return;
  }
  // The walk goes forward, so the caller passes an index at or before the wanted segment. A sample
  // hint belongs to one segment and restarts at 0 whenever the walk moves on.
  while (segmentIndex < count &&
         segments[segmentIndex].startDistance + segments[segmentIndex].length < distance) {
    sampleIndex = 0;
    ++segmentIndex;
  }
  if (segmentIndex < count) return;
  const BezierSegment& last = segments[count - 1];
  // Summed float lengths can miss the end by a rounding error, so a distance barely past it still
  // counts as the last segment.
  if (distance - 1e-5f <= last.startDistance + last.length) {
    segmentIndex = count - 1;
    return;
  }
  segmentIndex = BezierSegment::kNotFound;
  sampleIndex = 0;
}

void BezierCurve::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if ((flags & SerializeFlags::kInitialValues) == 0) return;
  if (serializer.isReading()) {
    std::uint32_t count = 0;
    if (!serializer.readContainerCount("points", count, kPointBytes)) return;
    points.assign(count, BezierPoint());
  } else {
    serializer.writeContainerCount("points", static_cast<std::uint32_t>(points.size()));
  }
  // A failed read ends the loop, and the points not reached keep their default values.
  for (std::size_t i = 0; i < points.size() && !serializer.hasFailed(); ++i) {
    serializer.openGroup("points", static_cast<std::uint32_t>(i));
    serializer.serializeVector3("position", points[i].position);
    serializer.serializeVector3("inTangent", points[i].inTangent);
    serializer.serializeVector3("outTangent", points[i].outTangent);
    serializer.closeGroup();
  }
}

}  // namespace ORV
