/*
 * Frames the director's camera subjects in a side-on view and moves the owning actor to the
 * resulting camera position. An update refreshes a tracker per subject, picks zone settings from
 * the union of their boxes, springs the live settings towards them, moves the trackers, mixes
 * their positions by weight into a target and adds the constraint offset. State carries over
 * between updates: trackers read the view size, camera depth and speed scale that placeCamera
 * stored last time, so the order of the steps matters. Subjects and zones are remembered by actor
 * handle and resolved again, because their actors can disappear between updates.
 */
#include "engine/camera/InGameCameraComponent.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/camera/CameraSubjectComponent.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/PhysContact.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PhysWorld.h"

namespace ORV {

namespace {

/// The view height at depth 8 with a field of view of pi/4: 16 tan(pi/8).
constexpr float kNormalHeight = 6.6274f;

// A duration of zero becomes FLT_MAX, which updateWeights recognises by equality as "at once".
// Otherwise 0.5 s gives 2 per second, so a frame of 0.1 s moves a blend by 0.2.
float rateOf(float seconds) { return seconds != 0.0f ? 1.0f / seconds : FLT_MAX; }

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

/// Where x lies between low and high, clamped to [0, 1]; a step at high when the range is empty.
float ramp(float x, float low, float high) {
  // An empty range would divide by zero below.
  if (high == low) return x >= high ? 1.0f : 0.0f;
  // With low 2 and high 6, an x of 3 gives 0.25. A range with high below low also works and runs
  // the other way.
  return clamp01((x - low) / (high - low));
}

// Null covers both an invalid handle and one that no longer resolves, so callers need a single
// test.
Actor* liveActor(ObjectHandle handle) { return handle.isValid() ? resolveActorHandle(handle) : nullptr; }

// Takes the first modifier component on the actor. Null means that the actor is gone or carries
// none, and resolveZones then forgets the handle.
CameraModifierComponent* modifierOf(ObjectHandle handle) {
  Actor* actor = liveActor(handle);
  if (actor == nullptr) return nullptr;
  for (ActorComponent* component : actor->getComponents()) {
    if (component->isKindOf(CameraModifierComponent::kClassId))
      return static_cast<CameraModifierComponent*>(component);
  }
  return nullptr;
}

// Boxes are stored as min x, min y, max x, max y. Growing the inverted box that updateCamera
// starts from (FLT_MAX, -FLT_MAX) simply yields the other box.
void grow(float (&box)[4], const float (&other)[4]) {
  box[0] = std::min(box[0], other[0]);
  box[1] = std::min(box[1], other[1]);
  box[2] = std::max(box[2], other[2]);
  box[3] = std::max(box[3], other[3]);
}

// Moves a box without resizing it: 0..4 centred on 10 becomes 8..12. Both half sizes have to be
// read before the first write, since the writes overwrite the edges they come from.
void centreOn(float (&box)[4], float x, float y) {
  const float hw = (box[2] - box[0]) * 0.5f;
  const float hh = (box[3] - box[1]) * 0.5f;
  box[0] = x - hw;
  box[1] = y - hh;
  box[2] = x + hw;
  box[3] = y + hh;
}

// selectZone makes a newly entered zone the constraint zone only if this holds; a zone without
// enabled sides still supplies settings.
bool hasConstrainingSide(const CameraModifierComponent& zone) {
  for (int side = 0; side < 4; ++side) {
    if (zone.isSideEnabled(side)) return true;
  }
  return false;
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void InGameCameraComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  BaseCameraComponent_Template::serializeFields(serializer, flags);
  m_params.serialize(serializer, flags);
}

// Nothing here keeps the pointer, so ownership passes to the caller.
ActorComponent* InGameCameraComponent_Template::createComponent() const {
  return new InGameCameraComponent();
}

ClassId InGameCameraComponent_Template::getComponentClassId() const {
  return InGameCameraComponent::kClassId;
}

// ============================================================================
// [SECTION] life cycle
// ============================================================================

InGameCameraComponent::InGameCameraComponent() {
  m_blendCurve.inputMin = -10.0f;
  m_blendCurve.inputMax = 10.0f;
  // Up to ten trackers fit without the vector reallocating.
  m_trackers.reserve(10);
}

// Falls back to a shared block of defaults when the template is missing or of another class, so
// callers can use the reference without a null test.
const CameraParams& InGameCameraComponent::params() const {
  static const CameraParams kDefaults;
  const auto* data = m_template != nullptr && m_template->isKindOf(InGameCameraComponent_Template::kClassId)
                         ? static_cast<const InGameCameraComponent_Template*>(m_template)
                         : nullptr;
  return data != nullptr ? data->m_params : kDefaults;
}

// Drops zone overrides from the zone and border settings. m_blended and m_current stay as they
// are, so the live settings spring to the new values rather than jump.
void InGameCameraComponent::rebuildSettingsFromBlock() {
  m_zoneSettings.init(nullptr, &params());
  m_border.init(nullptr, &params());
}

// Converts the block's durations to rates per second. A later change to the durations has no
// effect on these rates until this runs again.
void InGameCameraComponent::setRates() {
  const CameraParams& p = params();
  m_blendInRate = rateOf(p.subjectBlendInSec);
  m_blendOutRate = rateOf(p.subjectBlendOutSec);
  m_leavingRate = rateOf(p.leavingMotionSec);
  m_driftRate = rateOf(p.driftSec);
  for (int axis = 0; axis < 3; ++axis) {
    const float release[3] = {p.constraintReleaseSec.x, p.constraintReleaseSec.y, p.constraintReleaseSec.z};
    m_releaseRate[axis] = rateOf(release[axis]);
  }
}

void InGameCameraComponent::onOwnerLoaded(LoadMode mode) {
  BaseCameraComponent::onOwnerLoaded(mode);
  // The settings and rates must be ready before the teleport below: it needs the field of view for
  // the view size, and manageTrackers needs m_blendInRate for new trackers.
  m_current.init(nullptr, &params());
  m_blended.init(nullptr, &params());
  rebuildSettingsFromBlock();
  setRates();
  m_areaExtra = params().horizontalZoneExtra;
  CameraControllerManager* director = CameraControllerManager::instance();
  // Subject 0 may be asked for only when there is one. Starting on it spares the camera a visible
  // journey from wherever the component was created.
  if (director != nullptr && director->countLeadSubjects() > 0) {
    CameraSubjectRecord first;
    director->getSubject(0, first);
    if (const Actor* subject = liveActor(first.actor)) teleportComponent(subject->getPos());
  }
  if (m_actor != nullptr) {
    m_actor->setLocalBoundingBox(BoundingBox2(Vector2(-1.0f, -1.0f), Vector2(1.0f, 1.0f)));
    m_actor->setAlwaysVisible(true);
  }
}

// The constraint zone outranks the zone that supplies the settings. Looking both up by handle
// avoids the cached pointers, which are refreshed only during an update.
CameraModifierComponent* InGameCameraComponent::getCurrentModifierComponent() {
  if (CameraModifierComponent* constraint = modifierOf(m_constraintActor)) return constraint;
  return modifierOf(m_zoneActor);
}

// Without a director the view counts as square.
float InGameCameraComponent::aspect() const {
  const CameraControllerManager* director = CameraControllerManager::instance();
  return director != nullptr ? director->getAspect() : 1.0f;
}

// Half the view height at a distance: 8 with a field of view of pi/4 gives about 3.31, half of
// kNormalHeight. The absolute value keeps the size positive if the camera is behind the plane.
float InGameCameraComponent::halfHeightAt(float distance) const {
  return std::fabs(distance * std::tan(m_current.fovRad * 0.5f));
}

// ============================================================================
// [SECTION] trackers
// ============================================================================

void InGameCameraComponent::resetTracker(SubjectTracker& t, const Vector3& pos) const {
  // Puts the whole tracker at one point with no motion, so that no old speed, hold or look-ahead
  // carries over. Boxes keep their size. Weight and blend state are left to the caller, which
  // decides whether the tracker fades in.
  centreOn(t.box, pos.x, pos.y);
  centreOn(t.deadZone, pos.x, pos.y);
  centreOn(t.view, pos.x, pos.y);
  t.centre = Vector2(pos.x, pos.y);
  t.previousCentre = t.centre;
  t.velocity = Vector2();
  t.deadZoneVelocity = Vector2();
  t.normalizedVelocity = Vector2();
  t.held = 0;
  t.heldHeight = pos.y;
  t.smoothedSpeed = Vector2();
  t.smoothedAbsSpeed = Vector2();
  t.smoothedSignedSpeed = Vector2();
  t.lookAheadDirection = 0.0f;
  t.lookAheadFirst = t.lookAheadFirstVelocity = 0.0f;
  t.lookAheadSecond = t.lookAheadSecondVelocity = 0.0f;
  t.lookAheadDistance = 0.0f;
  t.lowLinePush = 0.0f;
  t.forcedWeight = 0.0f;
  t.z = pos.z;
  t.look = Vector3(pos.x, pos.y, pos.z + params().offset.z);
  t.position = t.look;
  t.previousPosition = t.look;
  t.trackerVelocity = Vector3();
}

// Retires trackers whose subject has left the director's list, then adds trackers for new
// subjects. A retired tracker stays in the vector so that its weight can fade; updateCamera erases
// it once blendParam drops below zero.
void InGameCameraComponent::manageTrackers() {
  CameraControllerManager* director = CameraControllerManager::instance();
  if (director == nullptr) return;
  const std::vector<CameraSubjectRecord>& subjects = director->getActiveSubjects();
  for (SubjectTracker& t : m_trackers) {
    if (!t.isActive()) continue;
    bool present = false;
    for (const CameraSubjectRecord& s : subjects) present = present || s.actor == t.actor;
    if (present) continue;
    // The question needs the handle, so it comes before the handle is cleared. A kept tracker does
    // not fade in updateWeights, and its last box still counts in the union.
    t.keep = (t.isLead != 0 ? keepLeadSubject(t.actor) : keepLeavingSubject(t.actor)) ? 1u : 0u;
    t.actor = ObjectHandle(0u);
    t.state = 0.0f;
  }
  const bool snapped = director->wasSnappedThisFrame();
  for (const CameraSubjectRecord& s : subjects) {
    bool tracked = false;
    for (const SubjectTracker& t : m_trackers) tracked = tracked || (t.isActive() && t.actor == s.actor);
    const Actor* actor = liveActor(s.actor);
    // more subjects than slots: the extra ones are not framed
    if (tracked || actor == nullptr || m_trackers.size() >= kMaxTrackers) continue;
    SubjectTracker t;
    t.actor = s.actor;
    t.isLead = s.isLead;
    t.byEvent = s.byEvent;
    // After a snap there is nothing to blend from, so the tracker starts at full weight.
    if (snapped) {
      t.blendInRate = FLT_MAX;
      t.weight = 1.0f;
      t.blendParam = 1.0f;
    } else {
      // A subject's own blend time wins over the component's default: 0.25 s gives a rate of 4 per
      // second. Zero or less selects the default.
      t.blendInRate = s.blendTimeSec > 0.0f ? 1.0f / s.blendTimeSec : m_blendInRate;
    }
    resetTracker(t, actor->getPos());
    m_trackers.push_back(t);
  }
}

// Reads the subject's state for this update into the tracker. The actor must resolve, as it is
// used without a test; updateCamera retires dead ones just before the call.
void InGameCameraComponent::refreshTracker(SubjectTracker& t, float dt, bool snapped) {
  const CameraParams& p = params();
  const Actor* actor = liveActor(t.actor);
  // Starting from a fresh record keeps last frame's flags from lingering where fillSubjectData
  // sets nothing.
  t.data = SubjectCameraData();
  t.data.actor = t.actor;
  fillSubjectData(t.data);
  const Vector3 pos = actor->getPos();
  t.z = pos.z;
  if (const CameraSubjectComponent* subject = getCameraSubjectComponent(*actor)) {
    subject->worldBox(t.box);
  } else {
    // A subject without a camera subject component is framed as a box of one unit around its
    // position.
    const float box[4] = {pos.x - 0.5f, pos.y - 0.5f, pos.x + 0.5f, pos.y + 0.5f};
    std::copy(box, box + 4, t.box);
  }
  // The steps are per update, not per second: a forcedBlendIn of 0.1 takes ten updates to reach
  // full weight.
  if (t.data.forced != 0) {
    t.forcedWeight = snapped ? 1.0f : t.forcedWeight + p.forcedBlendIn;
  } else {
    t.forcedWeight -= p.forcedBlendOut;
  }
  t.forcedWeight = clamp01(t.forcedWeight);
  if (t.forcedWeight > 0.0f) {
    const float c = curve(t.forcedWeight);
    const float cx = (t.box[0] + t.box[2]) * 0.5f;
    const float cy = (t.box[1] + t.box[3]) * 0.5f;
    // Slides the box towards the forced position with its size unchanged; everything later in the
    // tracker follows from this box.
    centreOn(t.box, cx + (t.data.forcedPosition.x - cx) * c, cy + (t.data.forcedPosition.y - cy) * c);
  }
  // a subject behind the framed plane is seen where the line from the camera meets the plane
  if (t.z < m_planeDepth && m_cameraPos.z > m_planeDepth) {
    // With the camera at z 10, the plane at 0 and the subject at -10, s is 0.5, so the box shrinks
    // to half its size and distance from the camera axis. The test above keeps the divisor
    // positive and s below 1.
    const float s = (m_cameraPos.z - m_planeDepth) / (m_cameraPos.z - t.z);
    for (int i = 0; i < 4; ++i) {
      const float eye = (i % 2 == 0) ? m_cameraPos.x : m_cameraPos.y;
      t.box[i] = eye + (t.box[i] - eye) * s;
    }
  }
  t.centre = Vector2((t.box[0] + t.box[2]) * 0.5f, (t.box[1] + t.box[3]) * 0.5f);
  // Both flags mark a change of support and last one update. wasSupported may be overwritten only
  // after both have been derived from it.
  t.data.landed = (t.data.supported != 0 && t.wasSupported == 0) ? 1u : 0u;
  t.data.leftSupport = (t.data.supported == 0 && t.wasSupported != 0) ? 1u : 0u;
  t.wasSupported = t.data.supported;
  // Landing and forced framing move the box in ways that should not count as speed. previousCentre
  // still advances, so the next update does not see the suppressed move as a burst.
  const bool still = t.data.landed != 0 || t.data.forced != 0;
  t.velocity = still ? Vector2() : (t.centre - t.previousCentre) * kEngineStepsPerSecond;
  t.previousCentre = t.centre;
}

// FLT_MAX means that nothing was hit or that there is no physics world. Otherwise the result is
// the nearest entry along the segment, which moveTracker scales as a fraction of the probe.
float InGameCameraComponent::probeBodies(Vector2 from, Vector2 to, float z) {
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return FLT_MAX;
  PhysRayHitList hits;
  if (!world->rayCastBodies(from, to, kProbeMask, hits, z)) return FLT_MAX;
  float nearest = FLT_MAX;
  for (std::uint32_t i = 0; i < hits.m_count; ++i) nearest = std::min(nearest, hits.m_hits[i].m_tEnter);
  return nearest;
}

// Turns one subject's box into the camera position that would frame it. The dead zone yields a
// centre and a speed; these drive the follow and the vertical hold of t.look, and look-ahead adds
// a lead in x. The view sizes used are those of the previous placeCamera, and t.weight that of the
// previous updateWeights.
void InGameCameraComponent::moveTracker(SubjectTracker& t, float dt, bool snapped, int activeCount) {
  const CameraParams& p = params();
  CameraControllerManager* director = CameraControllerManager::instance();

  // dead zone: the box plus the margin, shifted as little as holds the box
  const float halfX = (t.box[2] - t.box[0]) * 0.5f + m_deadZoneMargin.x;
  const float halfY = (t.box[3] - t.box[1]) * 0.5f + m_deadZoneMargin.y;
  const Vector2 oldCentre((t.deadZone[0] + t.deadZone[2]) * 0.5f, (t.deadZone[1] + t.deadZone[3]) * 0.5f);
  Vector2 centre = oldCentre;
  const float lows[2] = {t.box[0], t.box[1]};
  const float highs[2] = {t.box[2], t.box[3]};
  const float halves[2] = {halfX, halfY};
  float* axes[2] = {&centre.x, &centre.y};
  for (int axis = 0; axis < 2; ++axis) {
    float& c = *axes[axis];
    // With a half size of 2 around 0, a box from -1 to 3 pokes out on the high side by 1, so the
    // centre moves to 1. A box poking out on both sides, possible with a negative margin, leaves
    // the centre where it is.
    const bool pokesLow = lows[axis] < c - halves[axis];
    const bool pokesHigh = highs[axis] > c + halves[axis];
    if (pokesLow && !pokesHigh) c = lows[axis] + halves[axis];
    if (pokesHigh && !pokesLow) c = highs[axis] - halves[axis];
  }
  t.deadZone[0] = centre.x - halfX;
  t.deadZone[1] = centre.y - halfY;
  t.deadZone[2] = centre.x + halfX;
  t.deadZone[3] = centre.y + halfY;
  // A forced move shifts the dead zone too, but must not raise the follow rates, so it counts as
  // no speed.
  if (t.forcedWeight > 0.0f) {
    t.deadZoneVelocity = Vector2();
  } else {
    t.deadZoneVelocity = (centre - oldCentre) * kEngineStepsPerSecond;
  }
  // Speeds are scaled to the normal view height, so the thresholds mean the same at any zoom: in a
  // view twice as high a subject counts as half as fast.
  t.normalizedVelocity = t.deadZoneVelocity * m_speedNormalizer;

  // low line
  const float viewBottom = m_view[1];
  const float viewHeight = m_view[3] - m_view[1];
  const float line = viewBottom + viewHeight * p.lowLineHeight;
  t.lowLinePush = 0.0f;
  if (line > viewBottom && t.centre.y < line) {
    // The push grows from 0 at the line to its full size at the bottom edge. With the bottom at 0,
    // the line at 3 and the subject at 1.5, it is 0.5 * lowLinePush * 3. It later lowers the look
    // point, which lifts the subject in the view.
    t.lowLinePush =
        clamp01(1.0f - (t.centre.y - viewBottom) / (line - viewBottom)) * p.lowLinePush * (line - viewBottom);
  }

  // horizontal follow
  const float eventFactor = t.byEvent != 0 ? p.eventSubjectSmoothingFactor : 1.0f;
  t.smoothedSpeed.x +=
      (std::fabs(t.normalizedVelocity.x) - t.smoothedSpeed.x) * p.followSpeedSmoothing.x * eventFactor;
  t.smoothedSpeed.y +=
      (std::fabs(t.normalizedVelocity.y) - t.smoothedSpeed.y) * p.followSpeedSmoothing.y * eventFactor;
  // The rate is the share of the remaining distance covered per update, and faster subjects get a
  // larger share. With rates 0.1 and 0.5, a speed midway between the thresholds gives 0.3, so a
  // gap of 10 closes by 3. The clamp to 1 prevents overshoot.
  t.rateX = clamp01(p.followRateLow.x +
                    (p.followRateHigh.x - p.followRateLow.x) *
                        ramp(t.smoothedSpeed.x, p.followLowThreshold.x, p.followHighThreshold.x));
  t.look.x += t.rateX * (centre.x - t.look.x);

  // vertical hold
  const CameraSubjectFrameFlags frame =
      director != nullptr ? director->getSubjectFrameFlags(t.actor) : CameraSubjectFrameFlags();
  const bool launchedOrHit = frame.launched != 0 || frame.hit != 0;
  // Shared by the whole component: one launched or hit subject sets it, and updateCamera clears it
  // before the trackers move.
  if (launchedOrHit) m_launched = 1;
  // a jump that would put the head into a ceiling drops the hold at once
  const bool ceilingAhead = frame.jumped != 0 && (t.data.stateFlags[3] != 0 || t.data.stateFlags[4] != 0) &&
                            t.velocity.y > 0.0f &&
                            probeBodies(t.centre, t.centre + t.velocity, t.z) < FLT_MAX;
  // While held, the camera keeps aiming at heldHeight, so a jump does not drag the view up and
  // down. The first matching case wins, which puts the ceiling test ahead of the normal start of a
  // hold.
  if (ceilingAhead) {
    t.held = 0;
    t.smoothedSpeed.y = 0.0f;
  } else if (t.data.leftSupport != 0 || (frame.jumped != 0 && t.data.holdOnJump != 0)) {
    t.held = 1;
    // The centre before this update's move is the height the subject left, not one already raised
    // by the jump.
    t.heldHeight = oldCentre.y;
  } else if (launchedOrHit && t.held == 0) {
    t.held = 1;
    t.heldHeight = centre.y;
  } else if (frame.jumped != 0 || t.data.landed != 0) {
    // Landing ends the hold, and so does a jump that does not ask for one.
    t.held = 0;
  }
  // When free, heldHeight tracks the centre, so the follow below can use one formula for both
  // states.
  if (t.held == 0) {
    t.heldHeight = centre.y;
  } else if (centre.y < t.heldHeight) {
    // Dropping below the held height ends the hold at once, since the subject would otherwise sink
    // out of view. Halving the smoothed speed softens the start of the follow.
    t.held = 0;
    t.heldHeight = centre.y;
    t.smoothedSpeed.y *= 0.5f;
  } else if (t.normalizedVelocity.y > t.lowLinePush && t.normalizedVelocity.y > 0.0f &&
             t.lowLinePush > 0.0f) {
    // Inside the low band, a rise faster than the push also frees the camera. Clearing the
    // smoothed speed makes the follow start from its low rate.
    t.held = 0;
    t.heldHeight = centre.y;
    t.smoothedSpeed.y = 0.0f;
    m_releasedUpwards = 1;
  } else if (t.normalizedVelocity.y > 0.0f && t.data.lastValues[1] > 0.0f) {
    t.held = 0;
    t.heldHeight = centre.y;
    t.smoothedSpeed.y = 0.0f;
  }

  // vertical follow
  if (t.held == 0 && t.data.supported != 0 && m_halfHeight > 0.0f) {
    // On the ground, a large gap can ask for a higher rate than speed alone gives. t.rateY still
    // holds last update's rate here, so the smoothed speed grows step by step until the rate has
    // caught up.
    const float distanceRate = p.followRateLow.y + (p.followRateHigh.y - p.followRateLow.y) *
                                                       clamp01(std::fabs(centre.y - t.look.y) / m_halfHeight);
    if (distanceRate > t.rateY) t.smoothedSpeed.y += p.verticalCatchUpGrowth * m_speedNormalizer;
  }
  // a falling subject: the catch-up never exceeds the drop left to the ground below
  if (t.data.supported == 0 && centre.y < oldCentre.y && p.groundProbeLength > 0.0f && t.velocity.y < 0.0f) {
    // The probe covers one second of motion, cut to groundProbeLength view heights with its
    // direction kept. For a length of 0.5 and a half height of 4 the reach is 4. If the cut probe
    // falls 4 and hits at 0.25, the smoothed speed is capped at 1.
    const float reach = p.groundProbeLength * m_halfHeight * 2.0f;
    const float speed = t.velocity.length();
    const Vector2 probe = speed > reach ? t.velocity * (reach / speed) : t.velocity;
    const float t0 = probeBodies(t.centre, t.centre + probe, t.z);
    if (t0 < FLT_MAX) t.smoothedSpeed.y = std::min(t.smoothedSpeed.y, std::fabs(probe.y) * t0);
  }
  t.rateY = clamp01(p.followRateLow.y +
                    (p.followRateHigh.y - p.followRateLow.y) *
                        ramp(t.smoothedSpeed.y, p.followLowThreshold.y, p.followHighThreshold.y));
  t.look.y += t.rateY * (t.heldHeight - t.lowLinePush - t.look.y);
  // Depth needs no smoothing here, because m_current has already been sprung by blendSettings.
  t.look.z = m_planeDepth + m_current.offset.z;

  // look-ahead
  const CameraModifierComponent* zone = m_zone;
  // With several subjects, a lead in favour of one could push the others out of view.
  const bool noLookAhead = activeCount > 1 || t.data.forced != 0 ||
                           (zone != nullptr && zone->getZoneParams().lookAheadAllowed == 0);
  float direction = t.data.facing;
  // The first matching case wins. With flags 1 and 2 both set, the direction stored by the
  // previous update is kept, so lookAheadDirection may be overwritten only after this choice.
  if (t.data.overrideDirection != 0.0f && t.data.stateFlags[0] != 0) {
    direction = t.data.overrideDirection;
  } else if (t.data.stateFlags[1] != 0) {
    direction = t.data.stateFlags[2] != 0 ? t.lookAheadDirection : -t.data.facing;
  } else if (t.data.stateFlags[3] != 0) {
    direction = -t.data.facing;
  } else if (t.data.forced != 0) {
    direction = 0.0f;
  }
  t.lookAheadDirection = direction;
  // The absolute average sets how strong the look-ahead is, the signed one where it points. A
  // subject darting left and right keeps the first high while the second stays near zero.
  t.smoothedAbsSpeed.x += (std::fabs(t.normalizedVelocity.x) - t.smoothedAbsSpeed.x) * p.speedSmoothing.x;
  t.smoothedAbsSpeed.y += (std::fabs(t.normalizedVelocity.y) - t.smoothedAbsSpeed.y) * p.speedSmoothing.y;
  t.smoothedSignedSpeed.x += (t.normalizedVelocity.x - t.smoothedSignedSpeed.x) * p.speedSmoothing.x;
  t.smoothedSignedSpeed.y += (t.normalizedVelocity.y - t.smoothedSignedSpeed.y) * p.speedSmoothing.y;
  const float k = ramp(t.smoothedAbsSpeed.x, p.lowSpeed.x, p.highSpeed.x);
  // Facing and actual motion add up: 0.5 from facing and 0.8 from motion clamp to 1.
  const float aim = std::clamp(direction * p.facingWeight.x + t.smoothedSignedSpeed.x, -1.0f, 1.0f);
  // The lead distance is renewed while the wanted side differs from the side now shown, on
  // landing, or under an override. In between it stays fixed, so changes of speed do not make the
  // view swing in and out.
  const bool signChanged = (aim > 0.0f) != (t.lookAheadSecond > 0.0f);
  if (t.data.overrideDirection != 0.0f || signChanged || t.data.landed != 0) {
    t.lookAheadDistance = p.lookAheadLow.x + (p.lookAheadHigh.x - p.lookAheadLow.x) * k;
  }
  // Look-ahead weakens as the camera moves back: with a fade from 10 to 20, depth 15 leaves half.
  // An empty range means no fade.
  const float fade = p.lookAheadFadeEndDepth > p.lookAheadFadeStartDepth
                         ? clamp01(1.0f - (m_cameraDepth - p.lookAheadFadeStartDepth) /
                                              (p.lookAheadFadeEndDepth - p.lookAheadFadeStartDepth))
                         : 1.0f;
  // Switching look-ahead off only sets its target to 0; the springs below bring the present lead
  // back gradually.
  const float target = noLookAhead ? 0.0f : fade * t.lookAheadDistance * m_halfWidth * aim;
  const float s =
      clamp01(p.lookAheadStiffnessLow.x + (p.lookAheadStiffnessHigh.x - p.lookAheadStiffnessLow.x) * k);
  const float d = clamp01(p.lookAheadDampingLow.x + (p.lookAheadDampingHigh.x - p.lookAheadDampingLow.x) * k);
  // Two springs in series: the first chases the target, the second chases the first. The second
  // one's gentler start is what reaches the camera. Both advance by a fixed step per update.
  t.lookAheadFirstVelocity = (target - t.lookAheadFirst) * s + t.lookAheadFirstVelocity * d;
  t.lookAheadFirst += t.lookAheadFirstVelocity;
  t.lookAheadSecondVelocity = (t.lookAheadFirst - t.lookAheadSecond) * s + t.lookAheadSecondVelocity * d;
  t.lookAheadSecond += t.lookAheadSecondVelocity;

  // tracker position and view
  t.position = Vector3(t.look.x + t.lookAheadSecond + m_current.offset.x,
                       t.look.y + m_current.offset.y + m_current.sideOffset, t.look.z);
  // A tracker that is fading in is drawn towards the target of the previous update, so a distant
  // newcomer cannot yank the view. At weight 0.25, a position 8 away counts as 2 away.
  if (t.weight < 1.0f) {
    t.position.x = m_target.x + (t.position.x - m_target.x) * t.weight;
    t.position.y = m_target.y + (t.position.y - m_target.y) * t.weight;
  }
  const float hh = halfHeightAt(t.position.z - m_planeDepth);
  const float hw = hh * aspect();
  t.view[0] = t.position.x - hw;
  t.view[1] = t.position.y - hh;
  t.view[2] = t.position.x + hw;
  t.view[3] = t.position.y + hh;
}

void InGameCameraComponent::updateWeights(float dt) {
  for (SubjectTracker& t : m_trackers) {
    if (t.isActive()) {
      // Testing for FLT_MAX completes the blend even when dt is 0, where the product would add
      // nothing.
      t.blendParam = t.blendInRate == FLT_MAX ? 1.0f : std::min(1.0f, t.blendParam + t.blendInRate * dt);
    } else if (t.keep == 0) {
      // A negative value is what updateCamera takes as the end of the fade, so -1 removes the
      // tracker on the next pass.
      t.blendParam = m_blendOutRate == FLT_MAX ? -1.0f : t.blendParam - m_blendOutRate * dt;
    }
    t.weight = curve(t.blendParam);
  }
}

// ============================================================================
// [SECTION] zones and settings
// ============================================================================

void InGameCameraComponent::resolveZones() {
  // The cached pointers are renewed from the handles, and a handle that no longer leads to a
  // modifier is cleared together with its pointer.
  m_constraintZone = modifierOf(m_constraintActor);
  if (m_constraintZone == nullptr) m_constraintActor = ObjectHandle();
  m_zone = modifierOf(m_zoneActor);
  if (m_zone == nullptr) m_zoneActor = ObjectHandle();
}

// Uses the union box of the tracker pass, so it must run after that pass. A zone found there
// supplies the settings; failing that, the constraint zone stays in charge while it is active and
// this camera counts; failing that too, the plain parameter block applies.
void InGameCameraComponent::selectZone(bool snapped) {
  CameraControllerManager* director = CameraControllerManager::instance();
  resolveZones();
  CameraModifierComponent* previous = m_zone;
  CameraModifierComponent* zone =
      director != nullptr
          ? director->findModifier(m_union[0], m_union[1], m_union[2], m_union[3], m_unionMinZ)
          : nullptr;
  if (zone != nullptr) {
    m_zone = zone;
    m_zoneActor = zone->getActor()->getHandle();
    // Rebuilding from the block first means that values the new zone does not override do not
    // linger from the old one.
    m_zoneSettings.init(nullptr, &params());
    zone->applyOverrides(m_zoneSettings);
    if (zone != previous) {
      m_changed = 1;
      bool keepConstraint = false;
      // A zone without enabled sides keeps the old constraint if all four target edges agree
      // within 1 unit. Edges at 10 and 10.5 pass; a single edge differing by 2 ends the
      // constraint.
      if (m_constraintZone != nullptr && !hasConstrainingSide(*zone)) {
        float a[4];
        float b[4];
        m_constraintZone->getTargetRect(a);
        zone->getTargetRect(b);
        keepConstraint = true;
        for (int i = 0; i < 4; ++i) keepConstraint = keepConstraint && std::fabs(a[i] - b[i]) <= 1.0f;
      }
      if (!keepConstraint) {
        if (hasConstrainingSide(*zone)) {
          m_constraintZone = zone;
          m_constraintActor = m_zoneActor;
          // These event flags stay set through placeCamera, where the constraints are updated, and
          // are cleared at the end of updateCamera.
          m_entered = 1;
        } else {
          if (m_constraintZone != nullptr) m_left = 1;
          m_constraintZone = nullptr;
          m_constraintActor = ObjectHandle();
        }
      }
    }
  } else if (m_constraintZone != nullptr && director != nullptr &&
             director->isModifierActive(m_constraintZone) &&
             (director->isTopMainController(this) || director->hasControllerWeight(this))) {
    m_zone = m_constraintZone;
    m_zoneActor = m_constraintActor;
    m_zoneSettings.init(nullptr, &params());
    m_zone->applyOverrides(m_zoneSettings);
  } else {
    if (m_constraintZone != nullptr) m_left = 1;
    if (previous != nullptr) m_changed = 1;
    m_constraintZone = nullptr;
    m_constraintActor = ObjectHandle();
    m_zone = nullptr;
    m_zoneActor = ObjectHandle();
    m_zoneSettings.init(nullptr, &params());
  }
  m_zoneSettings.chooseSideOffset();
  if (m_hasEventSubject != 0) m_zoneSettings.sideOffset = 0.0f;
  // a maximum depth of 0 is none; the zone constraints' maximum caps it
  float limit = m_zoneSettings.depthLimits.z > 0.0f ? m_zoneSettings.depthLimits.z : FLT_MAX;
  // FLT_MAX stands for no limit. With no zone maximum and a constraint maximum of 12, an offset of
  // 15 is cut to 12.
  limit = std::min(limit, m_maxConstraintDepth);
  if (limit < FLT_MAX) {
    m_zoneSettings.depthLimits.z = limit;
    m_zoneSettings.offset.z = std::min(m_zoneSettings.offset.z, limit);
  }
  // Copying the finished settings leaves the springs no distance to travel. It comes after the
  // depth cap so that the copies are capped too.
  if (snapped) {
    m_blended = m_zoneSettings;
    m_current = m_zoneSettings;
    m_border = m_zoneSettings;
    m_borderWeight = 1.0f;
  }
}

void InGameCameraComponent::updateDeadZoneMargin(bool snapped) {
  const CameraParams& p = params();
  // a parameter block without a depth range keeps the margin the cameras share (the director's);
  // a camera framing with no director has none to share
  CameraControllerManager* director = CameraControllerManager::instance();
  Vector2 v = director != nullptr ? director->getSharedDeadZoneMargin() : Vector2();
  if (p.deadZoneFarDepth > p.deadZoneNearDepth) {
    const float t =
        clamp01((m_cameraDepth - p.deadZoneNearDepth) / (p.deadZoneFarDepth - p.deadZoneNearDepth));
    v = p.deadZoneNearSize + (p.deadZoneFarSize - p.deadZoneNearSize) * t;
    // Stored before the zone's override, so a margin special to one zone does not spread to other
    // cameras.
    if (director != nullptr) director->setSharedDeadZoneMargin(v);
  }
  if (m_zone != nullptr) {
    const Vector2 own = m_zone->getZoneParams().cameraPairOverride;
    // Zero means no override, separately for x and y.
    if (own.x != 0.0f) v.x = own.x;
    if (own.y != 0.0f) v.y = own.y;
  }
  if (snapped) {
    m_deadZoneMargin = v;
  } else {
    m_deadZoneMargin += (v - m_deadZoneMargin) * p.deadZoneSmoothing;
  }
}

// An event subject found by the tracker pass is already main. Otherwise the subject farthest along
// the camera direction wins, first among those touching the zone, then among all active ones.
// Equal distances keep the earlier tracker.
void InGameCameraComponent::chooseMainTracker() {
  if (m_mainTracker >= 0) {
    m_trackers[std::size_t(m_mainTracker)].selected = 1;
    return;
  }
  const Vector2 dir = m_current.direction;
  // The dot product measures progress along the direction: for (1, 0) the rightmost subject leads.
  const auto along = [&dir](const SubjectTracker& t) { return t.centre.x * dir.x + t.centre.y * dir.y; };
  int best = -1;
  const bool sideDistance = m_constraintZone != nullptr && m_constraintZone->hasSideExtensions();
  if (!sideDistance && m_zone != nullptr) {
    float rect[4];
    m_zone->getZoneRect(rect);
    for (std::size_t i = 0; i < m_trackers.size(); ++i) {
      const SubjectTracker& t = m_trackers[i];
      if (!t.isActive()) continue;
      const bool inside =
          !(rect[0] > t.box[2] || rect[1] > t.box[3] || rect[2] < t.box[0] || rect[3] < t.box[1]);
      // A tracker selected in the last update stays eligible outside the zone, so the main subject
      // does not flip at the zone's edge.
      if (!inside && t.previouslySelected == 0) continue;
      if (best < 0 || along(t) > along(m_trackers[std::size_t(best)])) best = int(i);
    }
  }
  if (best < 0) {
    for (std::size_t i = 0; i < m_trackers.size(); ++i) {
      if (!m_trackers[i].isActive()) continue;
      if (best < 0 || along(m_trackers[i]) > along(m_trackers[std::size_t(best)])) best = int(i);
    }
  }
  m_mainTracker = best;
  if (best >= 0) m_trackers[std::size_t(best)].selected = 1;
}

// Settings pass through two stages: m_blended approaches the zone or border mix, and m_current
// springs after m_blended. The second spring also smooths out jumps in the first stage.
void InGameCameraComponent::blendSettings() {
  const float stiffness = m_zoneSettings.stiffness;
  const float damping = m_zoneSettings.damping;
  if (m_zone != nullptr && m_zone->hasBorderBands() && m_mainTracker >= 0) {
    const SubjectTracker& main = m_trackers[std::size_t(m_mainTracker)];
    float strip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float weight = m_zone->getBorderWeight(main.centre.x, main.centre.y, strip);
    // The neighbour across the border is looked up only on entering the band, when the last weight
    // was still 1. Its settings are then reused until the weight returns to 1. Without a
    // neighbour, the band blends with the plain block.
    if (weight < 1.0f && m_borderWeight == 1.0f) {
      CameraControllerManager* director = CameraControllerManager::instance();
      CameraModifierComponent* across =
          director != nullptr ? director->findModifier(strip[0], strip[1], strip[2], strip[3], main.z)
                              : nullptr;
      m_border.init(nullptr, &params());
      if (across != nullptr && across != m_zone) across->applyOverrides(m_border);
      m_border.chooseSideOffset();
    }
    m_borderWeight = weight;
    // Inside a band the mix follows the subject's position directly, so stopping midway holds a
    // midway setting.
    CameraSettings::mix(m_blended, m_zoneSettings, m_border, weight);
  } else {
    m_borderWeight = 1.0f;
    CameraSettings::springTo(m_blended, m_zoneSettings, stiffness, damping);
  }
  CameraSettings::springTo(m_current, m_blended, stiffness, damping);
}

// ============================================================================
// [SECTION] update
// ============================================================================

void InGameCameraComponent::updateCamera(float dt) {
  CameraControllerManager* director = CameraControllerManager::instance();
  const bool snapped = director != nullptr && director->wasSnappedThisFrame();
  if (director != nullptr && director->subjectsChangedThisFrame()) manageTrackers();
  m_releasedUpwards = 0;
  m_launched = 0;
  // A zero step keeps the last inverse instead of dividing by zero.
  if (dt > 0.0f) m_inverseDt = 1.0f / dt;

  // tracker pass
  m_previousTrackerCount = m_trackerCount;
  m_trackerCount = 0;
  m_union[0] = m_union[1] = FLT_MAX;
  m_union[2] = m_union[3] = -FLT_MAX;
  m_unionMinZ = FLT_MAX;
  m_mainTracker = -1;
  m_hasEventSubject = 0;
  float largestZ = -FLT_MAX;
  for (std::size_t i = 0; i < m_trackers.size();) {
    SubjectTracker& t = m_trackers[i];
    // An actor can vanish without the director reporting a change of subjects, so this check
    // precedes refreshTracker on every pass.
    if (t.isActive() && liveActor(t.actor) == nullptr) {
      t.actor = ObjectHandle(0u);
      t.state = 0.0f;
    }
    if (!t.isActive()) {
      if (t.blendParam < 0.0f) {
        // The next element moves into slot i, so the index must not advance.
        m_trackers.erase(m_trackers.begin() + std::ptrdiff_t(i));
        continue;
      }
      if (t.keep != 0) grow(m_union, t.box);
      ++i;
      continue;
    }
    ++m_trackerCount;
    refreshTracker(t, dt, snapped);
    t.previouslySelected = t.selected;
    t.selected = 0;
    // The first event subject becomes main, and active trackers after it no longer widen the
    // union. If a zone is set, its box also replaces what earlier trackers added.
    if (m_hasEventSubject == 0) {
      if (t.byEvent != 0) {
        // The index stays valid, because erasures later in this loop happen at higher positions.
        m_mainTracker = int(i);
        m_hasEventSubject = 1;
        if (m_zone != nullptr)
          std::copy(t.box, t.box + 4, m_union);
        else
          grow(m_union, t.box);
      } else {
        grow(m_union, t.box);
      }
    }
    m_unionMinZ = std::min(m_unionMinZ, t.z);
    largestZ = std::max(largestZ, t.z);
    ++i;
  }
  // The plane lies at the subject with the largest z. The flag comes from the previous update's
  // settings, since selectZone has yet to run.
  if (m_trackerCount > 0 && m_zoneSettings.fixedPlaneDepth == 0) m_planeDepth = largestZ;

  if (m_trackerCount > 0) {
    selectZone(snapped);
    updateDeadZoneMargin(snapped);
    chooseMainTracker();
    blendSettings();
    for (SubjectTracker& t : m_trackers) {
      if (t.isActive()) {
        moveTracker(t, dt, snapped, m_trackerCount);
        // Remembered so that a tracker whose subject leaves can glide on at its last speed,
        // slowing as motionFactor falls to zero.
        t.trackerVelocity = (t.position - t.previousPosition) * m_inverseDt;
        t.previousPosition = t.position;
      } else {
        if (t.motionFactor > 0.0f) t.motionFactor -= m_leavingRate * dt;
        t.position += t.trackerVelocity * (dt * curve(std::max(t.motionFactor, 0.0f)));
      }
    }
    updateWeights(dt);
    updateTarget(dt, snapped);
  } else {
    // Weights keep fading without active subjects, so leaving trackers still reach their end and
    // are erased.
    updateWeights(dt);
    drift(dt);
  }
  placeCamera(dt, snapped);
  m_entered = 0;
  m_left = 0;
  m_changed = 0;
  if (m_actor != nullptr) m_actor->setPos(m_cameraPos);
}

void InGameCameraComponent::updateTarget(float dt, bool snapped) {
  m_previousTarget = m_target;
  float sum = 0.0f;
  Vector2 mean;
  for (const SubjectTracker& t : m_trackers) {
    sum += t.weight;
    mean += Vector2(t.position.x, t.position.y) * t.weight;
  }
  // With weights 1 and 0.25 at x 0 and 10, the target is 2.5 / 1.25 = 2. A zero sum keeps the
  // previous target and avoids the division.
  if (sum > 0.0f) {
    m_target.x = mean.x / sum;
    m_target.y = mean.y / sum;
  }
  updateFramingArea(dt, snapped);
  updateFittingDepth(dt, snapped);
  updateScreenOffset(dt, snapped);
  m_target.x += m_screenOffset.x;
  m_target.y += m_screenOffset.y;
  // The depth comes from the main tracker alone; the fitting depth just updated is added to it.
  const float mainZ = m_mainTracker >= 0 ? m_trackers[std::size_t(m_mainTracker)].position.z : m_target.z;
  m_target.z = mainZ + m_fitSecond;
  // drift continues at this speed once the subjects are gone. A snap counts as none, so the jump
  // does not turn into a glide.
  m_targetVelocity = snapped ? Vector3() : (m_target - m_previousTarget) * m_inverseDt;
  const float hh = halfHeightAt(m_target.z - m_planeDepth);
  const float hw = hh * aspect();
  m_targetView[0] = m_target.x - hw;
  m_targetView[1] = m_target.y - hh;
  m_targetView[2] = m_target.x + hw;
  m_targetView[3] = m_target.y + hh;
}

// Lets the camera coast after the last subject disappears. The factor restarts at 1 on the first
// update without subjects and then runs down: with a driftSec of 2 the motion ends after two
// seconds.
void InGameCameraComponent::drift(float dt) {
  resolveZones();
  if (m_previousTrackerCount > 0) m_driftFactor = 1.0f;
  m_driftFactor = std::max(0.0f, m_driftFactor - m_driftRate * dt);
  m_target += m_targetVelocity * (dt * curve(m_driftFactor));
}

void InGameCameraComponent::placeCamera(float dt, bool snapped) {
  // A snap moves the camera first, so that the constraint step does not start from the old place.
  if (snapped) m_cameraPos = m_target + m_constraintOffset;
  updateZoneConstraints(dt, snapped);
  m_cameraPos = m_target + m_constraintOffset;
  m_cameraDepth = m_cameraPos.z - m_planeDepth;
  m_halfHeight = halfHeightAt(m_cameraDepth);
  m_halfWidth = m_halfHeight * aspect();
  m_view[0] = m_cameraPos.x - m_halfWidth;
  m_view[1] = m_cameraPos.y - m_halfHeight;
  m_view[2] = m_cameraPos.x + m_halfWidth;
  m_view[3] = m_cameraPos.y + m_halfHeight;
  const float viewHeight = m_halfHeight * 2.0f;
  // A view 13.25 high gives 0.5. Heights below 1 count as 1, which bounds the factor and avoids
  // dividing by zero.
  m_speedNormalizer = viewHeight >= 1.0f ? kNormalHeight / viewHeight : kNormalHeight;
}

// ============================================================================
// [SECTION] teleport
// ============================================================================

void InGameCameraComponent::teleportComponent(const Vector3& p) {
  // Run first, so that subjects just registered with the director have trackers to reset.
  manageTrackers();
  const float d = params().offset.z;
  m_current.offset.z = d;
  resetConstraintState();
  for (std::size_t i = 0; i < m_trackers.size();) {
    SubjectTracker& t = m_trackers[i];
    if (!t.isActive()) {
      // Leaving trackers are dropped without a fade, as they belong to the place being left.
      m_trackers.erase(m_trackers.begin() + std::ptrdiff_t(i));
      continue;
    }
    resetTracker(t, p);
    t.weight = 1.0f;
    t.blendParam = 1.0f;
    t.blendInRate = FLT_MAX;
    // The next refresh copies this to previouslySelected, so all active trackers are eligible as
    // main subject even outside the zone.
    t.selected = 1;
    ++i;
  }
  m_entered = 0;
  m_left = 0;
  m_zone = nullptr;
  m_zoneActor = ObjectHandle();
  m_borderWeight = 1.0f;
  m_planeDepth = p.z;
  centreOn(m_union, p.x, p.y);
  rebuildSettingsFromBlock();
  m_target = Vector3(p.x, p.y, p.z + d);
  m_previousTarget = m_target;
  // Without this, the drift after a loss of subjects would carry on with motion from before the
  // teleport.
  m_targetVelocity = Vector3();
  m_driftFactor = 1.0f;
  m_fitExtension = m_fitHeld = m_fitHoldTimer = 0.0f;
  m_fitFirst = m_fitFirstVelocity = m_fitSecond = m_fitSecondVelocity = 0.0f;
  m_cameraPos = m_target;
  // The view is worked out here as well, because the next update's trackers read it before
  // placeCamera runs.
  m_cameraDepth = m_cameraPos.z - m_planeDepth;
  m_halfHeight = halfHeightAt(m_cameraDepth);
  m_halfWidth = m_halfHeight * aspect();
  m_view[0] = m_cameraPos.x - m_halfWidth;
  m_view[1] = m_cameraPos.y - m_halfHeight;
  m_view[2] = m_cameraPos.x + m_halfWidth;
  m_view[3] = m_cameraPos.y + m_halfHeight;
  m_screenOffset = Vector2();
  m_screenOffsetVelocity = Vector2();
  m_screenOffsetStart = Vector2();
  m_screenOffsetParam = 1.0f;
  m_screenOffsetRate = 1.0f;
  m_areaStart = m_area;
  m_areaExtra = params().horizontalZoneExtra;
  m_easedConstraintDepth = 0.0f;
  m_easedConstraintParam = 0.0f;
  m_areaParam = 1.0f;
  if (m_actor != nullptr) m_actor->setPos(m_cameraPos);
}

}  // namespace ORV
