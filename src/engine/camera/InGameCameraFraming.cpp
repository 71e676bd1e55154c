// The in-game camera's framing and zone constraints: the framing area around
// the main subject and the fitting depth, which back the camera away so that
// every subject stays in frame; the screen offset, which shifts the target when
// the main subject's framing area reaches the outer view; and the zone
// constraints, which correct the camera position and depth against the
// constraining sides of the current camera modifier zone.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/camera/CameraModifierComponent.h"
#include "engine/camera/InGameCameraComponent.h"

namespace ORV {

namespace {

// Sine of 45 degrees: for a unit direction, a y component beyond it means the direction is closer
// to vertical than to horizontal.
constexpr float kDiagonal = 0.70710677f;

// Turns a duration into a rate per second, so 0.5 s gives 2. FLT_MAX marks an immediate change;
// users compare with it exactly instead of multiplying by it.
float rateOf(float seconds, bool instant) { return instant || seconds == 0.0f ? FLT_MAX : 1.0f / seconds; }

float component(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Returns a reference so that the axis loops can assign through it. As in the const overload, an
// axis other than 0 or 1 selects z.
float& component(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

void centreOn(float (&box)[4], float x, float y) {
  // Both half sizes are taken before the first write, because the edges they come from are
  // overwritten below.
  const float hw = (box[2] - box[0]) * 0.5f;
  const float hh = (box[3] - box[1]) * 0.5f;
  box[0] = x - hw;
  box[1] = y - hh;
  box[2] = x + hw;
  box[3] = y + hh;
}

/// Advances a blend parameter, keeping it finite.
void advance(float& parameter, float rate, float dt) {
  // There is no upper clamp, so a timed parameter may pass 1. The immediate case lifts it to at
  // least 1 and never lowers a larger value.
  parameter = rate == FLT_MAX ? std::max(parameter, 1.0f) : parameter + rate * dt;
}

}  // namespace

// ============================================================================
// [SECTION] framing area
// ============================================================================

void InGameCameraComponent::updateFramingArea(float dt, bool snapped) {
  const CameraParams& p = params();
  // Both blends restart from the values in use now, so a change of settings does not make the area
  // or the eased depth jump.
  if (m_changed != 0) {
    m_areaExtra = std::fabs(m_current.direction.y) > kDiagonal ? p.verticalZoneExtra : p.horizontalZoneExtra;
    m_areaStart = m_area;
    m_easedConstraintStart = m_easedConstraintDepth;
    m_easedConstraintParam = 0.0f;
    m_areaParam = 0.0f;
  }
  if (snapped) {
    m_areaParam = 1.0f;
    m_easedConstraintParam = 1.0f;
    m_easedConstraintDepth = m_constraintDepth;
  } else if (m_easedConstraintParam < 1.0f) {
    // At 0.5 per second this blend takes two seconds. Its end point is the live m_constraintDepth,
    // so the value meets the constraint depth even if that moves meanwhile.
    m_easedConstraintParam = std::min(1.0f, m_easedConstraintParam + 0.5f * dt);
    m_easedConstraintDepth =
        m_easedConstraintStart + (m_constraintDepth - m_easedConstraintStart) * curve(m_easedConstraintParam);
  } else {
    m_easedConstraintDepth = m_constraintDepth;
  }
  // The inner view is what the camera sees at its normal depth, the outer view what it sees at the
  // greatest depth. updateFittingDepth measures subjects between the two, so both are centred on
  // the same target.
  const float innerH = halfHeightAt(m_current.offset.z);
  const float innerW = innerH * aspect();
  const float outerH = halfHeightAt(maxDepth() + m_easedConstraintDepth);
  const float outerW = outerH * aspect();
  const float inner[4] = {m_target.x - innerW, m_target.y - innerH, m_target.x + innerW, m_target.y + innerH};
  const float outer[4] = {m_target.x - outerW, m_target.y - outerH, m_target.x + outerW, m_target.y + outerH};
  std::copy(inner, inner + 4, m_inner);
  std::copy(outer, outer + 4, m_outer);

  m_areaParam = std::min(1.0f, m_areaParam + p.framingAreaBlendRate * dt);
  const Vector2 g = m_areaExtra + m_deadZoneMargin;
  // The half size is cut so that half of g stays free up to the outer half size. With an outer
  // half width of 5, g.x = 2 stays 2, as 5 - 1 = 4 is larger, while g.x = 4 is cut to 5 - 2 = 3.
  Vector2 area(std::min(g.x, outerW - g.x * 0.5f), std::min(g.y, outerH - g.y * 0.5f));
  if (m_areaParam < 1.0f) area = m_areaStart + (area - m_areaStart) * curve(m_areaParam);
  m_area = area;
  // A main tracker index below 0 means there is none; the area then sits on the target.
  const Vector3 main = m_mainTracker >= 0 ? m_trackers[std::size_t(m_mainTracker)].position : m_target;
  m_framing[0] = main.x - area.x;
  m_framing[1] = main.y - area.y;
  m_framing[2] = main.x + area.x;
  m_framing[3] = main.y + area.y;
}

// With the fallback, the room in updateFittingDepth shrinks to the constraint depth alone, since
// the two offset.z terms cancel.
float InGameCameraComponent::maxDepth() const {
  // without a maximum depth the camera keeps its own
  return m_current.depthLimits.z > 0.0f ? m_current.depthLimits.z : m_current.offset.z;
}

// ============================================================================
// [SECTION] fitting depth
// ============================================================================

void InGameCameraComponent::updateFittingDepth(float dt, bool snapped) {
  const CameraParams& p = params();
  // How far the camera may back away from its normal depth: a maximum of 20, a normal depth of 13
  // and no constraint depth leave 7.
  const float room = maxDepth() + m_constraintDepth - m_current.offset.z;
  if (room <= 0.0f) {
    // Clearing the held value too skips the hold time; the springs below still ease the depth
    // back.
    m_fitExtension = 0.0f;
    m_fitHeld = 0.0f;
  } else {
    float ratio[2] = {0.0f, 0.0f};
    for (const SubjectTracker& t : m_trackers) {
      if (!t.isActive() && t.keep == 0) continue;
      // The weight scales the frame, so a subject blending in grows from a point to the full area
      // and pulls the camera back gradually.
      const float frame[4] = {t.position.x - t.weight * m_area.x, t.position.y - t.weight * m_area.y,
                              t.position.x + t.weight * m_area.x, t.position.y + t.weight * m_area.y};
      for (int axis = 0; axis < 2; ++axis) {
        // Distance from an inner edge to the matching outer edge. Without any, backing away gains
        // nothing on this axis and the division below would fail.
        const float spare =
            ((m_outer[axis + 2] - m_outer[axis]) - (m_inner[axis + 2] - m_inner[axis])) * 0.5f;
        if (spare <= 0.0f) continue;
        const float over = std::max(m_inner[axis] - frame[axis], frame[axis + 2] - m_inner[axis + 2]);
        ratio[axis] = std::max(ratio[axis], over / spare);
      }
    }
    // The axis needing more depth decides, and each is capped at the full room. With inner half
    // size 4, outer 10 and a frame reaching 3 past the inner edge, the ratio is 3 / 6 = 0.5; a
    // room of 7 then gives 3.5.
    m_fitExtension = room * std::max(std::min(1.0f, ratio[0]), std::min(1.0f, ratio[1]));
  }
  if (snapped) {
    m_fitHeld = m_fitFirst = m_fitSecond = m_fitExtension;
    m_fitFirstVelocity = m_fitSecondVelocity = 0.0f;
    m_fitHoldTimer = 0.0f;
    return;
  }
  if (m_launched != 0 || (m_releasedUpwards != 0 && m_trackerCount > 1)) m_fitHoldTimer = 0.0f;
  // Backing away is taken at once, but coming closer waits for depthHoldSec, so a short dip in the
  // needed depth does not pump the camera. A constraint depth that has just shrunk ends the wait
  // immediately.
  if (m_fitHeld > m_fitExtension) {
    if (m_constraintDepth < m_previousConstraintDepth) {
      m_fitHoldTimer = p.depthHoldSec;
    } else {
      m_fitHoldTimer += dt;
    }
    // The timer is not cleared here, so while the needed depth keeps falling the held value
    // follows it every frame. It restarts once the need stops falling.
    if (m_fitHoldTimer >= p.depthHoldSec) m_fitHeld = m_fitExtension;
  } else {
    m_fitHoldTimer = 0.0f;
    m_fitHeld = m_fitExtension;
  }
  // One step per call, not scaled by dt, so the tuning depends on the call rate. Damping is the
  // share of velocity kept: from 0 towards 10 with stiffness 0.1 and damping 0.5, the value goes
  // to 1, then by 0.9 + 0.5 to 2.4.
  const auto spring = [&p](float& value, float& velocity, float target) {
    const bool closing = target <= value;
    const float stiffness = closing ? p.depthClosingStiffness : p.depthOpeningStiffness;
    const float damping = closing ? p.depthClosingDamping : p.depthOpeningDamping;
    velocity = (target - value) * stiffness + velocity * damping;
    value += velocity;
  };
  // The springs are chained: the second chases the first's new value, which softens the start of a
  // move. The second is the result given out by getFittingDepth.
  spring(m_fitFirst, m_fitFirstVelocity, m_fitHeld);
  spring(m_fitSecond, m_fitSecondVelocity, m_fitFirst);
}

// ============================================================================
// [SECTION] screen offset
// ============================================================================

void InGameCameraComponent::updateScreenOffset(float dt, bool snapped) {
  const bool mainWasSelected =
      m_mainTracker >= 0 && m_trackers[std::size_t(m_mainTracker)].previouslySelected != 0;
  // Restarts the blend from the current offset. Without a main tracker this happens on every call.
  if (!mainWasSelected || (m_changed != 0 && m_current.screenConstraint == 0)) {
    m_screenOffsetStart = m_screenOffset;
    m_screenOffsetParam = 0.0f;
    const float c = std::max({std::fabs(m_screenOffset.x), std::fabs(m_screenOffset.y), 1.0f});
    // Larger offsets blend more slowly: a largest component up to 1 takes one second, 1.5 gives a
    // rate of 0.75, and 2 or more takes two seconds.
    m_screenOffsetRate = c >= 2.0f ? 0.5f : 1.0f - (c - 1.0f) * 0.5f;
    // Must be read before m_screenOffsetPrevious is overwritten below, or the velocity would be
    // zero.
    m_screenOffsetVelocity = (m_screenOffset - m_screenOffsetPrevious) * m_inverseDt;
  }
  m_screenOffsetPrevious = m_screenOffset;
  // The start point keeps drifting with the old motion, losing a tenth of its speed per call, so
  // the offset does not stop dead when a blend begins.
  m_screenOffsetVelocity *= 0.9f;
  m_screenOffsetStart += m_screenOffsetVelocity * dt;

  Vector2 target;
  if (m_current.screenConstraint != 0) {
    float* axes[2] = {&target.x, &target.y};
    for (int axis = 0; axis < 2; ++axis) {
      const float fLow = m_framing[axis];
      const float fHigh = m_framing[axis + 2];
      const float oLow = m_outer[axis];
      const float oHigh = m_outer[axis + 2];
      // A quarter of the framing area's size is the band inside the outer edge where the offset
      // starts to act. An empty area gives 0, which the tests below exclude before dividing.
      const float m = (fHigh - fLow) * 0.25f;
      float offset = 0.0f;
      if (m > 0.0f && fLow < oLow + m) {
        const float o = (oLow + m) - fLow;
        // Quadratic at first, then linear, meeting with equal value and slope at o = 2m. With m =
        // 1, o = 1 gives -0.25, o = 2 gives -1 and o = 3 gives -2, the full distance past the
        // outer edge.
        offset = o <= 2.0f * m ? -o * o / (4.0f * m) : fLow - oLow;
      } else if (m > 0.0f && fHigh > oHigh - m) {
        const float o = fHigh - (oHigh - m);
        offset = o <= 2.0f * m ? o * o / (4.0f * m) : fHigh - oHigh;
      }
      *axes[axis] = offset;
    }
  }
  m_screenOffsetTarget = target;
  if (m_screenOffsetParam < 1.0f) {
    m_screenOffsetParam = std::min(1.0f, m_screenOffsetParam + m_screenOffsetRate * dt);
    m_screenOffset = m_screenOffsetStart + (target - m_screenOffsetStart) * curve(m_screenOffsetParam);
  } else {
    m_screenOffset = target;
  }
  // Equal offsets make the next velocity sample zero, so a snap is not mistaken for motion.
  if (snapped) m_screenOffsetPrevious = m_screenOffset;
}

// ============================================================================
// [SECTION] zone constraints
// ============================================================================

void InGameCameraComponent::resetConstraintState() {
  // m_constraintOffset and the release state are left untouched here, so the last correction is
  // not dropped by this reset.
  m_constraintZone = nullptr;
  m_constraintActor = ObjectHandle();
  for (float& parameter : m_sideParam) parameter = 0.0f;
  for (std::uint32_t& flag : m_sideEntry) flag = 0;
  for (float& rate : m_sideRate) rate = 0.0f;
  // FLT_MAX stands for no depth limit.
  m_maxConstraintDepth = FLT_MAX;
  m_constraintDepth = 0.0f;
  m_previousConstraintDepth = 0.0f;
}

// On entering or leaving a zone, the correction in force becomes the free offset. It fades out on
// unconstrained axes, while constrained axes blend from it to the zone's own correction.
// constrainDepth fills in the depth values that are cleared first.
void InGameCameraComponent::updateZoneConstraints(float dt, bool snapped) {
  m_maxConstraintDepth = FLT_MAX;
  m_previousConstraintDepth = m_constraintDepth;
  m_constraintDepth = 0.0f;
  const Vector3 releaseTimes = m_current.constraintReleaseSec;
  if (m_entered != 0 || m_left != 0) {
    m_freeOffset = m_constraintOffset;
    // Uses the previous offset before it is updated below, so the free offset carries on at the
    // speed the correction had.
    m_freeVelocity = (m_constraintOffset - m_previousConstraintOffset) * m_inverseDt;
    // The release parameter runs from 1 down to 0; an immediate rate puts it at 0 in the loop
    // below.
    for (int axis = 0; axis < 3; ++axis) {
      m_releaseParam[axis] = 1.0f;
      m_releaseRate[axis] = rateOf(component(releaseTimes, axis), snapped);
    }
  }
  m_previousConstraintOffset = m_constraintOffset;
  for (int axis = 0; axis < 3; ++axis) {
    m_releaseParam[axis] = m_releaseRate[axis] == FLT_MAX
                               ? 0.0f
                               : std::max(0.0f, m_releaseParam[axis] - m_releaseRate[axis] * dt);
  }
  m_freeVelocity = m_freeVelocity * 0.9f;
  m_freeOffset += m_freeVelocity * dt;

  const auto released = [this](int axis) {
    return component(m_freeOffset, axis) * curve(m_releaseParam[axis]);
  };
  CameraModifierComponent* zone = m_constraintZone;
  if (zone == nullptr) {
    m_constraintOffset = Vector3(released(0), released(1), released(2));
    if (snapped) m_previousConstraintOffset = m_constraintOffset;
    return;
  }

  computeConstraintRects();
  // The flags are ordered left, right, top, bottom, but m_sideParam and m_sideEntry are ordered
  // left, right, bottom, top, hence the swapped indices for y.
  const std::uint32_t* sides = m_current.sideFlags;
  // sides per axis: x left and right, y bottom and top
  const bool constrains[2][2] = {{sides[0] != 0, sides[1] != 0}, {sides[3] != 0, sides[2] != 0}};

  if (m_entered != 0) {
    const Vector3 blendIn = m_current.constraintBlendInSec;
    for (int axis = 0; axis < 3; ++axis) m_sideRate[axis] = rateOf(component(blendIn, axis), snapped);
    for (int axis = 0; axis < 2; ++axis) {
      const int low = axis * 2;
      const int high = axis * 2 + 1;
      // Both sides start as finished, then at most one is set back to 0 to carry the free offset.
      // Setting back both would count that offset twice in the sum made by constrainAxis.
      m_sideParam[low] = m_sideParam[high] = 1.0f;
      m_sideEntry[low] = m_sideEntry[high] = 1;
      const bool lowC = constrains[axis][0];
      const bool highC = constrains[axis][1];
      const float vLow = m_targetView[axis];
      const float vHigh = m_targetView[axis + 2];
      const float viewCentre = (vLow + vHigh) * 0.5f;
      const float innerCentre = (m_innerRect[axis] + m_innerRect[axis + 2]) * 0.5f;
      const bool over = (vHigh - vLow) > (m_constraintRect[axis + 2] - m_constraintRect[axis]) ||
                        (axis == 0 ? m_overWide : m_overTall) != 0;
      const float free = component(m_freeOffset, axis);
      if (highC && lowC && over) {
        // A view that must move up the axis is corrected by the low side, otherwise by the high
        // side. constrainAxis splits its centring correction by the same sign.
        m_sideParam[innerCentre > viewCentre ? low : high] = 0.0f;
        m_sideEntry[low] = m_sideEntry[high] = 0;
      } else if (highC && vHigh > m_innerRect[axis + 2]) {
        m_sideParam[high] = 0.0f;
        // With the view centre already within this edge, only time drives the blend. Beyond the
        // edge the entry flag stays set, and constrainAxis also advances the blend by position.
        if (viewCentre < m_constraintRect[axis + 2]) m_sideEntry[high] = 0;
      } else if (lowC && vLow < m_innerRect[axis]) {
        m_sideParam[low] = 0.0f;
        if (viewCentre > m_constraintRect[axis]) m_sideEntry[low] = 0;
      } else if (free > 0.00001f) {
        m_sideParam[low] = 0.0f;
        m_sideEntry[low] = 0;
      } else if (free < -0.00001f) {
        m_sideParam[high] = 0.0f;
        m_sideEntry[high] = 0;
      }
    }
    m_sideParam[4] = 0.0f;
  }
  // side / 2 maps left and right to the x rate, bottom and top to the y rate.
  for (int side = 0; side < 4; ++side) advance(m_sideParam[side], m_sideRate[side / 2], dt);
  advance(m_sideParam[4], m_sideRate[2], dt);

  for (int axis = 0; axis < 2; ++axis) {
    if (constrains[axis][0] || constrains[axis][1]) {
      constrainAxis(axis, dt, snapped);
    } else {
      component(m_constraintOffset, axis) = released(axis);
    }
  }
  // Runs after both axes, because they may push the zone's sides and recompute the rectangles this
  // step reads.
  constrainDepth();
  if (snapped) m_previousConstraintOffset = m_constraintOffset;
}

void InGameCameraComponent::computeConstraintRects() {
  centreOn(m_targetView, m_target.x, m_target.y);
  m_constraintZone->getCurrentRect(m_constraintRect);
  const float hh = halfHeightAt(m_current.offset.z);
  const float hw = hh * aspect();
  // The inner rectangle lies a quarter of the normal view's size inside each edge; corrections
  // start there rather than at the constraint edge.
  const float shrink[2] = {hw * 0.5f, hh * 0.5f};
  for (int axis = 0; axis < 2; ++axis) {
    m_innerRect[axis] = m_constraintRect[axis] + shrink[axis];
    m_innerRect[axis + 2] = m_constraintRect[axis + 2] - shrink[axis];
  }
  const std::uint32_t* sides = m_current.sideFlags;
  // sides per axis: x left and right, y bottom and top
  const bool constrains[2][2] = {{sides[0] != 0, sides[1] != 0}, {sides[3] != 0, sides[2] != 0}};
  for (int axis = 0; axis < 2; ++axis) {
    if (!constrains[axis][0] || !constrains[axis][1]) continue;
    const float viewSize = m_targetView[axis + 2] - m_targetView[axis];
    const float innerSize = m_innerRect[axis + 2] - m_innerRect[axis];
    const float constraintSize = m_constraintRect[axis + 2] - m_constraintRect[axis];
    if (viewSize > innerSize) {
      // Widens the inner rectangle to fit the view, but not past the constraint. With constraint
      // 12 and inner 8, a view of 10 adds 1 per side and gives 10; a view of 14 adds 2 and stops
      // at 12.
      const float widen = std::min(viewSize - innerSize, constraintSize - innerSize) * 0.5f;
      m_innerRect[axis] -= widen;
      m_innerRect[axis + 2] += widen;
    }
  }
  m_overWide = 0;
  m_overTall = 0;
  const float constraintHeight = m_constraintRect[3] - m_constraintRect[1];
  if (m_current.fifthFlag != 0 && constraintHeight > 0.0f) {
    // Compares shapes, not sizes. With an aspect of 1.78, a 20 by 10 zone has ratio 2, so d is
    // negative and the height is the limiting side; an equal shape sets both flags.
    const float d = aspect() - (m_constraintRect[2] - m_constraintRect[0]) / constraintHeight;
    if (std::fabs(d) < 0.00001f) {
      m_overWide = 1;
      m_overTall = 1;
    } else if (d > 0.0f) {
      m_overWide = 1;
    } else {
      m_overTall = 1;
    }
  }
}

void InGameCameraComponent::constrainAxis(int axis, float dt, bool snapped) {
  CameraModifierComponent& zone = *m_constraintZone;
  const std::uint32_t* sides = m_current.sideFlags;
  const int lowSide = axis == 0 ? CameraModifierComponent::kLeft : CameraModifierComponent::kBottom;
  const int highSide = axis == 0 ? CameraModifierComponent::kRight : CameraModifierComponent::kTop;
  const bool lowC = sides[lowSide] != 0;
  const bool highC = sides[highSide] != 0;
  const int low = axis * 2;
  const int high = axis * 2 + 1;

  // subjects crossing a side with an extension push it out
  float zoneBox[4];
  zone.getWorldBox(zoneBox);
  float overLow = 0.0f;
  float overHigh = 0.0f;
  for (const SubjectTracker& t : m_trackers) {
    if (!t.isActive() && t.keep == 0) continue;
    // Starting from 0, only the farthest crossing on each side counts, and subjects inside the box
    // add nothing.
    overLow = std::max(overLow, zoneBox[axis] - t.box[axis]);
    overHigh = std::max(overHigh, t.box[axis + 2] - zoneBox[axis + 2]);
  }
  const bool pushLow = lowC && zone.sideDistance(lowSide) != 0.0f && overLow > 0.0f;
  const bool pushHigh = highC && zone.sideDistance(highSide) != 0.0f && overHigh > 0.0f;
  if (pushLow) zone.pushSide(lowSide, overLow);
  if (pushHigh) zone.pushSide(highSide, overHigh);
  // a snapped frame frames the grown zone at once
  if (snapped && (pushLow || pushHigh)) {
    if (pushLow) zone.snapSide(lowSide);
    if (pushHigh) zone.snapSide(highSide);
    // The rectangles were computed before the push, so they are refreshed before the copies below
    // are taken.
    computeConstraintRects();
  }

  const float cLow = m_constraintRect[axis];
  const float cHigh = m_constraintRect[axis + 2];
  const float iLow = m_innerRect[axis];
  const float iHigh = m_innerRect[axis + 2];
  const float vLow = m_targetView[axis];
  const float vHigh = m_targetView[axis + 2];
  const float viewCentre = (vLow + vHigh) * 0.5f;
  const bool over = (vHigh - vLow) > (cHigh - cLow) || (axis == 0 ? m_overWide : m_overTall) != 0;
  float lowCorrection = 0.0f;
  float highCorrection = 0.0f;
  if (lowC && highC && over) {
    const float c = (iLow + iHigh) * 0.5f - viewCentre;
    lowCorrection = std::max(c, 0.0f);
    highCorrection = std::min(c, 0.0f);
  } else {
    const float halfConstraint = (cHigh - cLow) * 0.5f;
    if (halfConstraint > 0.0f) {
      // e is -1 at the low edge, 0 in the middle and 1 at the high edge. For a constraint from 0
      // to 20 and a view centre at 5, e is -0.5: the low side is at least 0.5 done, the high side
      // 1.5.
      const float e = (viewCentre - (cLow + cHigh) * 0.5f) / halfConstraint;
      if (m_sideEntry[low] != 0) m_sideParam[low] = std::max(m_sideParam[low], 1.0f + e);
      if (m_sideEntry[high] != 0) m_sideParam[high] = std::max(m_sideParam[high], 1.0f - e);
    }
    const float g = cHigh - iHigh;
    // Rises as o * o / (4g) and reaches g at o = 2g, where the full correction takes over without
    // a step. With g = 2, an overlap of 2 gives 0.5 and 4 gives 2; 6 gives 4, which puts the view
    // edge on the constraint edge.
    const auto soft = [g](float o) { return g > 0.0f ? o * std::min(0.5f, o / (4.0f * g)) : o; };
    if (lowC && iLow - vLow > 0.0f) {
      const float o = iLow - vLow;
      lowCorrection = o <= 2.0f * g ? soft(o) : cLow - vLow;
    } else if (highC && vHigh - iHigh > 0.0f) {
      const float o = vHigh - iHigh;
      highCorrection = o <= 2.0f * g ? -soft(o) : cHigh - vHigh;
    }
  }
  const float free = component(m_freeOffset, axis);
  // Each side blends from the free offset to its own correction and the two are added. A finished
  // side without a violation adds 0, so the other side alone carries the free offset.
  component(m_constraintOffset, axis) = (free + (lowCorrection - free) * curve(m_sideParam[low])) +
                                        (free + (highCorrection - free) * curve(m_sideParam[high]));
}

void InGameCameraComponent::constrainDepth() {
  const CameraModifierComponent& zone = *m_constraintZone;
  const std::uint32_t* sides = m_current.sideFlags;
  const float a = aspect();
  // Converts a width into the half height of a view that wide: at aspect 2 a width of 20 becomes
  // 5, comparable with half of a height.
  const float g = a != 0.0f ? 0.5f / a : 0.5f;
  float zoneBox[4];
  zone.getWorldBox(zoneBox);
  const float viewW = m_targetView[2] - m_targetView[0];
  const float viewH = m_targetView[3] - m_targetView[1];
  const float constraintW = m_constraintRect[2] - m_constraintRect[0];
  const float constraintH = m_constraintRect[3] - m_constraintRect[1];
  float h = FLT_MAX;
  if (sides[0] != 0 && sides[1] != 0) {
    m_maxConstraintDepth = (zoneBox[2] - zoneBox[0]) * g;
    // Negative when the view is wider than the constraint, by the half height it must lose. The
    // height test below keeps the smaller value, so the tighter axis wins.
    if (viewW > constraintW || m_overWide != 0) h = g * (constraintW - viewW);
  }
  if (sides[3] != 0 && sides[2] != 0) {
    m_maxConstraintDepth = std::min(m_maxConstraintDepth, (zoneBox[3] - zoneBox[1]) * 0.5f);
    if (viewH > constraintH || m_overTall != 0) h = std::min(h, (constraintH - viewH) * 0.5f);
  }
  const float tanHalf = std::fabs(std::tan(m_current.fovRad * 0.5f));
  const float free = m_freeOffset.z;
  if (h == FLT_MAX || tanHalf == 0.0f) {
    m_constraintOffset.z = free * curve(m_releaseParam[2]);
  } else {
    const float t = 1.0f / tanHalf;
    m_constraintOffset.z = free + (t * h - free) * curve(m_sideParam[4]);
  }
  // m_constraintDepth then stays at the 0 set by updateZoneConstraints.
  if (tanHalf == 0.0f) return;
  const float t = 1.0f / tanHalf;
  // Dividing a half height by the tangent of half the field of view gives the depth showing it.
  // FLT_MAX is left alone so that it still reads as no limit.
  if (m_maxConstraintDepth != FLT_MAX) m_maxConstraintDepth *= t;
  const float horizontal = (zone.currentOffset(CameraModifierComponent::kLeft) +
                            zone.currentOffset(CameraModifierComponent::kRight)) *
                           g;
  const float vertical = (zone.currentOffset(CameraModifierComponent::kBottom) +
                          zone.currentOffset(CameraModifierComponent::kTop)) *
                         0.5f;
  // The extra depth matching how far the sides are offset; it enlarges the room in
  // updateFittingDepth. With t = 2 and g = 0.25, left and right adding up to 4 give 1, bottom and
  // top adding up to 1 give 0.5, so the depth is 2.
  m_constraintDepth = t * std::max(horizontal, vertical);
}

}  // namespace ORV
