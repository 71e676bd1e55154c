/*
 * Moves an actor along a chain of linked node actors, one stretch at a time. The follower holds a
 * window of four nodes and the three links between them; the middle link is the stretch being
 * travelled, and the outer nodes shape the rounded corners at its ends. Each update eases the
 * speed, adds to the distance along the stretch and builds a fresh segment from the window to get
 * position and direction. When the distance passes the segment's end the window shifts by one
 * node, and the resulting pose is finally written to the actor. Starting needs a node among the
 * follower's own linked children.
 */
#include "engine/tween/Trajectory.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CubicBezier.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"
#include "engine/tween/TweenTransform.h"

namespace ORV {

// ============================================================================
// [SECTION] nodes and links
// ============================================================================

void TrajectoryNodeComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeI32("roundCorner", m_roundCorner);
  serializer.serializeNameId("name", m_name);
}

ActorComponent* TrajectoryNodeComponent_Template::createComponent() const {
  return new TrajectoryNodeComponent();
}

ClassId TrajectoryNodeComponent_Template::getComponentClassId() const {
  return TrajectoryNodeComponent::kClassId;
}

void TrajectoryNodeComponent::onOwnerLoaded(LoadMode mode) {
  // nextNodeAfter walks the path through this pointer, so a node whose load has not run, or which
  // has no link component, ends the path.
  m_link = m_actor != nullptr ? dynamic_cast<LinkComponent*>(m_actor->getLinkComponent()) : nullptr;
}

// Without a template of this type the corner counts as rounded.
bool TrajectoryNodeComponent::roundsCorner() const {
  const auto* data = dynamic_cast<const TrajectoryNodeComponent_Template*>(m_template);
  return data == nullptr || data->m_roundCorner != 0;
}

TrajectoryNodeComponent* findTrajectoryNodeComponent(Actor* actor) {
  if (actor == nullptr) return nullptr;
  // The lookup by this class id is what justifies the static_cast.
  return static_cast<TrajectoryNodeComponent*>(actor->findComponent(TrajectoryNodeComponent::kClassId));
}

namespace {

// The window keeps handles, not pointers, and resolves them at each use, so callers have to check
// for null every time.
Actor* actorOf(ObjectHandle handle) { return handle.isValid() ? resolveActorHandle(handle) : nullptr; }

ObjectHandle handleOf(Actor* actor) {
  return actor != nullptr ? actor->getHandle() : ObjectHandle(ObjectHandle::kNone);
}

/// The node after node: its first link not marked to skip that leads to a node actor.
Actor* nextNodeAfter(Actor* node) {
  // A null node gives a null result, which lets callers nest this function to look two nodes ahead
  // without a check in between.
  TrajectoryNodeComponent* component = findTrajectoryNodeComponent(node);
  LinkComponent* link = component != nullptr ? component->getLinkComponent() : nullptr;
  if (link == nullptr) return nullptr;
  for (LinkChildEntry& entry : link->children()) {
    bool skip = false;
    // The tag's value decides, not its presence: an entry tagged with false is still followed.
    if (entry.getBoolTag(TrajectoryTags::kSkip, skip) && skip) continue;
    auto* child = dynamic_cast<Actor*>(link->resolveChild(entry));
    if (child != nullptr && findTrajectoryNodeComponent(child) != nullptr) return child;
  }
  return nullptr;
}

/// The link entry of from that leads to to, or null.
const LinkChildEntry* linkEntryBetween(Actor& from, Actor& to) {
  // The result points into the link component's own list, so TrajectoryLinkData::build copies the
  // entry at once and does not keep the pointer.
  auto* link = dynamic_cast<LinkComponent*>(from.getLinkComponent());
  if (link == nullptr) return nullptr;
  for (LinkChildEntry& entry : link->children()) {
    if (link->resolveChild(entry) == &to) return &entry;
  }
  return nullptr;
}

// An invalid link refuses rounding, so a corner at an open end of the path, where there is no link
// on one side, stays sharp.
bool allowsRounding(const TrajectoryLinkData& link) {
  const NameId t = link.moveType;
  return link.valid && (t == TrajectoryMove::kDefault || t == TrajectoryMove::kPlainB ||
                        t == TrajectoryMove::kPlainC || t == TrajectoryMove::kFacingRounded);
}

bool isJump(NameId t) { return t == TrajectoryMove::kJumpFlat || t == TrajectoryMove::kJumpHigh; }

Vector3 normalizedOrZero(const Vector3& v) {
  const float length = v.length();
  return length > 1e-5f ? v * (1.0f / length) : Vector3();
}

Vector3 quadraticPoint(const Vector3 (&q)[3], float t) {
  return q[0] * ((1.0f - t) * (1.0f - t)) + q[1] * (2.0f * t * (1.0f - t)) + q[2] * (t * t);
}

Vector3 quadraticDerivative(const Vector3 (&q)[3], float t) {
  // The usual derivative with its factor 2 taken outside. It is not of unit length; the follower
  // uses just its angle.
  return (q[0] * (t - 1.0f) + q[1] * (1.0f - 2.0f * t) + q[2] * t) * 2.0f;
}

// chords must be above zero, since the step is its inverse. The sum of chords comes out slightly
// short of the true arc on a bent curve.
float quadraticLength(const Vector3 (&q)[3], std::uint32_t chords) {
  float length = 0.0f;
  const float step = 1.0f / float(chords);
  float t = 0.0f;
  Vector3 previous = quadraticPoint(q, 0.0f);
  for (std::uint32_t i = 1; i <= chords; ++i) {
    // the step accumulates in f32, as the chords were always measured
    t += step;
    const Vector3 point = quadraticPoint(q, t);
    length += (point - previous).length();
    previous = point;
  }
  return length;
}

/// The halves of the quadratic (a, b, c) split at its middle.
void splitQuadratic(const Vector3& a, const Vector3& b, const Vector3& c, Vector3 (&first)[3],
                    Vector3 (&second)[3]) {
  // Each half is a quadratic of its own and both share the middle point. On a line with a = 0, b =
  // 1, c = 2 the halves are 0, 0.5, 1 and 1, 1.5, 2.
  const Vector3 ab = (a + b) * 0.5f;
  const Vector3 bc = (b + c) * 0.5f;
  const Vector3 middle = (ab + bc) * 0.5f;
  first[0] = a;
  first[1] = ab;
  first[2] = middle;
  second[0] = middle;
  second[1] = bc;
  second[2] = c;
}

Vector3 positionOf(Actor& actor) { return actor.getPos(); }

}  // namespace

void TrajectoryLinkData::reset() { *this = TrajectoryLinkData(); }

void TrajectoryLinkData::build(Actor* a, Actor* b) {
  // Resetting first means that a pair without a link entry leaves nothing of the earlier link
  // behind. valid is set last, once an entry has been found and read.
  reset();
  if (a == nullptr || b == nullptr) return;
  const LinkChildEntry* found = linkEntryBetween(*a, *b);
  // The entry is also looked up from b to a, so a pair linked just the other way round still gets
  // its tags.
  if (found == nullptr) found = linkEntryBetween(*b, *a);
  if (found == nullptr) return;
  entry = *found;
  leftward = a->getPos().x > b->getPos().x;
  entry.getNameIdTag(TrajectoryTags::kMoveType, moveType);
  entry.getFloatTag(TrajectoryTags::kSpeed, speed);
  entry.getNameIdTag(TrajectoryTags::kAnimation, animation);
  entry.getBoolTag(TrajectoryTags::kFlipAtMiddle, flipAtMiddle);
  valid = true;
}

void TrajectoryNodeWindow::set(ObjectHandle previous, ObjectHandle current, ObjectHandle next,
                               ObjectHandle afterNext) {
  Actor* actors[4] = {actorOf(previous), actorOf(current), actorOf(next), actorOf(afterNext)};
  if (actors[1] == nullptr) {
    // Losing the current node clears the whole window except these two: the distance along the
    // stretch and the reversed state survive.
    const float keptDistance = distance;
    const bool keptReversed = reversed;
    *this = TrajectoryNodeWindow();
    distance = keptDistance;
    reversed = keptReversed;
    return;
  }
  for (int i = 0; i < 4; ++i) nodes[i] = handleOf(actors[i]);
  // links[i] joins nodes[i] and nodes[i + 1], so links[1] is the stretch from the current node to
  // the next, and links[0] and links[2] matter for its corners. A missing node leaves the links
  // beside it invalid.
  for (int i = 0; i < 3; ++i) links[i].build(actors[i], actors[i + 1]);
  currentPosition = actors[1]->getPos().xy();
  currentDepth = actors[1]->getPos().z;
  // Progress starts over for the new stretch. distance is not touched here; advance sets it to
  // zero when a stretch ends.
  progress = 0.0f;
}

TrajectoryNodeComponent* TrajectoryNodeWindow::getCurrentNode() const {
  return findTrajectoryNodeComponent(actorOf(nodes[1]));
}

TrajectoryNodeComponent* TrajectoryNodeWindow::getNextNode() const {
  return findTrajectoryNodeComponent(actorOf(nodes[2]));
}

// ============================================================================
// [SECTION] segment
// ============================================================================

void TrajectorySegment::build(const TrajectoryNodeWindow& window) {
  *this = TrajectorySegment();
  Actor* previous = actorOf(window.nodes[0]);
  Actor* current = actorOf(window.nodes[1]);
  Actor* next = actorOf(window.nodes[2]);
  Actor* after = actorOf(window.nodes[3]);
  // With either end missing the segment stays as freshly made.
  if (current == nullptr || next == nullptr) return;
  moveType = window.links[1].moveType;
  p0 = positionOf(*current);
  p1 = positionOf(*next);
  const float l = (p1 - p0).length();
  // Nodes at the same place give a zero direction, which avoids dividing by zero.
  direction = l > 0.0f ? (p1 - p0) * (1.0f / l) : Vector3();

  TrajectoryNodeComponent* currentNode = findTrajectoryNodeComponent(current);
  TrajectoryNodeComponent* nextNode = findTrajectoryNodeComponent(next);
  // A corner is shared by two stretches, so both links meeting at the node have to allow rounding,
  // as well as the node itself. The stretches on either side thus reach the same decision about
  // it.
  roundStart = currentNode != nullptr && currentNode->roundsCorner() && allowsRounding(window.links[0]) &&
               allowsRounding(window.links[1]);
  roundEnd = nextNode != nullptr && nextNode->roundsCorner() && allowsRounding(window.links[1]) &&
             allowsRounding(window.links[2]);
  // a corner needs the node on its far side
  roundStart = roundStart && previous != nullptr;
  roundEnd = roundEnd && after != nullptr;
  // A corner's radius is the x scale of its node actor: the curve begins and ends that far from
  // the node along the two stretches.
  r0 = roundStart ? current->getScale().x : 0.0f;
  r1 = roundEnd ? next->getScale().x : 0.0f;

  if (isJump(moveType)) {
    const bool high = moveType == TrajectoryMove::kJumpHigh;
    const float k = high ? 0.2f : 0.4f;
    const float h = high ? 0.5f * l : 0.0f;
    // A cubic whose handles rise with the distance l. From (0, 0) to (10, 0) the inner points are
    // (5, 5) and (6, 0) for the flat jump, (5, 5) and (8, 5) for the high one.
    jump[0] = p0;
    jump[1] = Vector3(p0.x + 0.5f * (p1.x - p0.x), p0.y + 0.5f * l, p0.z);
    jump[2] = Vector3(p1.x - k * (p1.x - p0.x), p1.y + h, p1.z);
    jump[3] = p1;
  } else {
    Vector3 unused[3];
    if (roundStart) {
      const Vector3 e = normalizedOrZero(p0 - positionOf(*previous));
      // The corner curve runs from r0 before the node to r0 past it, with the node as its control
      // point. This stretch takes the second half; the stretch before builds the same curve as its
      // end and takes the first half, so the two meet at the curve's middle without a gap.
      splitQuadratic(p0 - e * r0, p0, p0 + direction * r0, unused, startCurve);
    }
    if (roundEnd) {
      const Vector3 f = normalizedOrZero(positionOf(*after) - p1);
      splitQuadratic(p1 - direction * r1, p1, p1 + f * r1, endCurve, unused);
    }
  }
  startLength = roundStart ? quadraticLength(startCurve, 10) : 0.0f;
  straightStart = roundStart ? startCurve[2] : p0;
  straightEnd = roundEnd ? endCurve[0] : p1;
  straightLength = (straightEnd - straightStart).length();
  endLength = roundEnd ? quadraticLength(endCurve, 10) : 0.0f;
  // For a jump both corner lengths are 0, so the total is the straight distance between the nodes
  // and not the length of the arc. The follower's speed is therefore measured along that straight
  // line.
  totalLength = startLength + straightLength + endLength;

  Vector2 wayIn(1.0f, 0.0f);
  // With no previous node the way in is taken as pointing along positive x.
  if (previous != nullptr) wayIn = (p0 - positionOf(*previous)).xy();
  wayInAngle = tweenDirectionAngle(wayIn.x, wayIn.y) + kPi;
  wayOnAngle = tweenDirectionAngle(p1.x - p0.x, p1.y - p0.y);
}

Vector3 TrajectorySegment::positionAt(float s) const {
  // a stretch of no length (coincident nodes) stands at its end
  if (isJump(moveType)) {
    return cubicBezierPoint(jump, totalLength > 0.0f ? s / totalLength : 1.0f);
  }
  // s passes through start corner, straight part and end corner in turn. With lengths 1, 8 and 1,
  // s = 0.5 is halfway through the first corner, s = 5 halfway along the straight and s = 9.5
  // halfway through the last corner. A start corner of no length fails the test, so it is not
  // divided by.
  if (roundStart && s < startLength) return quadraticPoint(startCurve, s / startLength);
  if (roundEnd && s > totalLength - endLength) {
    return quadraticPoint(endCurve, (s - startLength - straightLength) / endLength);
  }
  const float t = straightLength > 0.0f ? (s - startLength) / straightLength : 1.0f;
  return straightStart + (straightEnd - straightStart) * t;
}

Vector3 TrajectorySegment::directionAt(float s) const {
  const NameId t = moveType;
  if (t == TrajectoryMove::kFacingRounded || t == TrajectoryMove::kFacing || isJump(t)) {
    // These moves look purely left or right, whatever the slope of the path. Equal x counts as
    // left.
    return p1.x > p0.x ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(-1.0f, -0.0f, -0.0f);
  }
  if (t == TrajectoryMove::kTurnReversed || t == TrajectoryMove::kTurnForward) {
    // The turning moves ignore the path's own direction and sweep evenly from one angle to the
    // other. Both angles are used as build left them, with no search for the shorter way round.
    const float fraction = totalLength > 0.0f ? s / totalLength : 1.0f;
    const float angle = wayInAngle + fraction * (wayOnAngle - wayInAngle);
    return Vector3(std::cos(angle), std::sin(angle), 0.0f);
  }
  // Split at the same distances as positionAt, so position and direction come from the same piece;
  // the two have to be changed together.
  if (roundStart && s < startLength) return quadraticDerivative(startCurve, s / startLength);
  if (roundEnd && s > totalLength - endLength) {
    return quadraticDerivative(endCurve, (s - startLength - straightLength) / endLength);
  }
  return direction;
}

// ============================================================================
// [SECTION] follower
// ============================================================================

void TrajectoryFollowerComponent_Template::serializeFields(CSerializerObject& serializer,
                                                           std::uint32_t flags) {
  serializer.serializeF32("speed", m_speed);
  serializer.serializeF32("speedSmoothing", m_speedSmoothing);
  serializer.serializeI32("followCamera", m_followCamera);
  serializer.serializeI32("noRestartWhileFollowing", m_noRestartWhileFollowing);
  serializer.serializeI32("destroyAtEnd", m_destroyAtEnd);
  serializer.serializeI32("driveAnimInput", m_driveAnimInput);
  serializer.serializeI32("startOnLoad", m_startOnLoad);
  serializer.serializeI32("useTrajectoryAngle", m_useTrajectoryAngle);
  serializer.serializeI32("useTrajectoryDepth", m_useTrajectoryDepth);
  serializer.serializeF32("keepSpeed", m_keepSpeed);
  serializer.serializeF32("unusedA", m_unusedA);
  serializer.serializeF32("unusedB", m_unusedB);
}

ActorComponent* TrajectoryFollowerComponent_Template::createComponent() const {
  return new TrajectoryFollowerComponent();
}

ClassId TrajectoryFollowerComponent_Template::getComponentClassId() const {
  return TrajectoryFollowerComponent::kClassId;
}

const TrajectoryFollowerComponent_Template* TrajectoryFollowerComponent::followerTemplate() const {
  // Shared defaults stand in when the template is missing or of another type, so callers can
  // dereference the result without a check.
  static const TrajectoryFollowerComponent_Template kDefaults;
  const auto* data = dynamic_cast<const TrajectoryFollowerComponent_Template*>(m_template);
  return data != nullptr ? data : &kDefaults;
}

void TrajectoryFollowerComponent::onOwnerLoaded(LoadMode mode) {
  if (m_actor == nullptr) return;
  const TrajectoryFollowerComponent_Template& data = *followerTemplate();
  m_actor->registerEventListener(EventTrigger::kClassId, this);
  m_link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
  m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
  if (m_animated != nullptr && data.m_driveAnimInput != 0) m_animated->setInputCriteriaHook(this);
  m_window.position = m_actor->getPos().xy();
  m_window.depth = m_actor->getPos().z;
  m_window.angle = m_actor->getAngle();
  m_window.flip = m_actor->isFlipped();
  m_angleFlip = m_actor->isFlipped();
  // The follower starts at rest and eases up to the template's speed through the smoothing in
  // step.
  m_currentSpeed = 0.0f;
  m_targetSpeed = data.m_speed;
  // Starting is put off to the first update. start walks from node to node through pointers that
  // each node fetches in its own onOwnerLoaded.
  m_startPending = data.m_startOnLoad != 0;
}

void TrajectoryFollowerComponent::setSpeed(bool immediate, float speed) {
  m_targetSpeed = speed;
  if (immediate) m_currentSpeed = speed;
  // From here on step leaves the target alone, so neither link speeds nor the template's speed
  // replace the given one. Without immediate, the current speed eases towards it.
  m_speedOverridden = true;
}

void TrajectoryFollowerComponent::start() {
  if (m_link == nullptr || m_actor == nullptr) return;
  LinkChildIterator children(*m_link, true);
  Actor* first = nullptr;
  // The first linked child that is a node begins the path; other linked actors are passed over. If
  // there is none, start changes nothing, and a path already being followed goes on.
  while (Actor* child = children.nextActor()) {
    if (findTrajectoryNodeComponent(child) != nullptr) {
      first = child;
      break;
    }
  }
  if (first == nullptr) return;
  Actor* next = nextNodeAfter(first);
  // The first node has no previous one, so the first stretch begins without a rounded corner.
  m_window.set(ObjectHandle(ObjectHandle::kNone), first->getHandle(), handleOf(next),
               handleOf(nextNodeAfter(next)));
  m_window.flip = m_actor->isFlipped();
  m_angleFlip = m_actor->isFlipped();
  const Camera* camera = cameraRegistry().getCurrentCamera();
  // Camera movement counts from the moment of starting, so a restart drops the shift gathered
  // before.
  m_lastCameraPosition = camera != nullptr ? camera->position.xy() : Vector2(0.0f, 0.0f);
  m_cameraMovement = Vector2(0.0f, 0.0f);
  m_following = true;
}

void TrajectoryFollowerComponent::onEvent(Event* event) {
  auto* trigger = dynamic_cast<EventTrigger*>(event);
  if (trigger == nullptr || !trigger->isActivated()) return;
  if (m_following && followerTemplate()->m_noRestartWhileFollowing != 0) return;
  start();
}

void TrajectoryFollowerComponent::updateAnimInput() {
  // step sets this flag when it enters a stretch that names no animation. The input then keeps its
  // old value for one call before progress is written again.
  if (m_animInputSkip) {
    m_animInputSkip = false;
    return;
  }
  if (m_animated == nullptr) return;
  const std::int32_t index = m_animated->findInputIndex(kProgressInput);
  if (index >= 0) m_animated->getInputs()[std::size_t(index)].setFloat(m_window.progress);
}

bool TrajectoryFollowerComponent::advance(bool& flip, Vector3& position, Vector3& tangent) {
  TrajectorySegment segment;
  // Built anew from the node actors on each call, so a node that moves takes the path with it.
  segment.build(m_window);
  // The reversed state outlasts the stretch that set it and holds until one with the opposite move
  // type is reached. It is set before the end test, so it takes effect even when the distance is
  // already past the end.
  if (segment.moveType == TrajectoryMove::kTurnReversed) m_window.reversed = true;
  if (segment.moveType == TrajectoryMove::kTurnForward) m_window.reversed = false;
  if (segment.moveType == TrajectoryMove::kSkipStretch || m_window.distance > segment.totalLength) {
    // the overshoot is dropped: the next stretch starts at its beginning
    m_window.progress = 1.0f;
    m_window.distance = 0.0f;
    return true;
  }
  position = segment.positionAt(m_window.distance);
  tangent = segment.directionAt(m_window.distance);
  // A stretch of no length counts as complete, matching positionAt, which then answers its end.
  const float progress = segment.totalLength > 0.0f ? m_window.distance / segment.totalLength : 1.0f;
  if (m_window.reversed) tangent = -tangent;
  // The earlier progress is compared with the new one, so the mirror changes once, on the frame
  // that crosses the middle, such as from 0.48 to 0.52. That is why m_window.progress is written
  // after this line.
  if (progress >= 0.5f && m_window.progress < 0.5f && m_window.links[1].flipAtMiddle) flip = !flip;
  m_window.progress = progress;
  return false;
}

void TrajectoryFollowerComponent::step(float dt, Vector2 offset) {
  TrajectoryNodeComponent* current = m_window.getCurrentNode();
  TrajectoryNodeComponent* next = m_window.getNextNode();
  if (current == nullptr) return;
  // At the end of the path the follower takes the last node's own position, depth and angle on
  // every update, without the camera offset.
  if (next == nullptr) {
    const Actor* node = current->getActor();
    m_window.position = node->getPos().xy();
    m_window.depth = node->getPos().z;
    m_window.angle = node->getAngle();
    return;
  }
  const TrajectoryFollowerComponent_Template& data = *followerTemplate();
  if (!m_speedOverridden) {
    const float linkSpeed = m_window.links[1].speed;
    // A link speed of -1 means the link gives none. After a link with speed 4, such a link goes
    // back to the template's speed, or stays at 4 when m_keepSpeed is above zero.
    if (linkSpeed != -1.0f) {
      m_targetSpeed = linkSpeed;
    } else if (!(data.m_keepSpeed > 0.0f)) {
      m_targetSpeed = data.m_speed;
    }
  }
  // smoothing is a per-frame factor, not scaled by dt
  m_currentSpeed += data.m_speedSmoothing * (m_targetSpeed - m_currentSpeed);
  m_window.distance += m_currentSpeed * dt;
  bool flip = m_actor->isFlipped();
  Vector3 position;
  Vector3 tangent;
  // Each true answer moves the window one node on. Since distance is then zero, another pass
  // follows just for a stretch that is to be skipped, or the path runs out and step returns.
  while (advance(flip, position, tangent)) {
    // The angle takes over the mirror state only between stretches. A flip at the middle mirrors
    // the actor at once, while the half turn added below waits for the next stretch.
    m_angleFlip = flip;
    Actor* nextActor = next->getActor();
    // Fetched before set, which overwrites the node handles.
    Actor* after = actorOf(m_window.nodes[3]);
    m_window.set(current->getActor()->getHandle(), nextActor->getHandle(), handleOf(after),
                 handleOf(nextNodeAfter(after)));
    // After the shift links[1] is the stretch just entered, so this starts that stretch's
    // animation.
    if (m_animated != nullptr && m_window.links[1].animation.isValid()) {
      m_animated->setAnim(m_window.links[1].animation, -1);
    } else {
      m_animInputSkip = true;
    }
    current = next;
    next = findTrajectoryNodeComponent(after);
    // No further node: the pose from the last step stays for this frame, and unless the actor is
    // destroyed the next step places it on the final node.
    if (next == nullptr) {
      if (data.m_destroyAtEnd != 0) m_actor->requestDestroy();
      return;
    }
  }
  const Vector2 d = Vector2(tangent.x, tangent.y);
  const float length = d.length();
  float angle = length > 1e-5f ? tweenDirectionAngle(d.x, d.y) : 0.0f;
  // A flipped actor gets half a turn more. fmod keeps the sign of its argument, so a negative rest
  // is lifted by a full turn and the angle ends between 0 and two pi: minus a quarter turn becomes
  // three quarters.
  if (m_angleFlip) angle += kPi;
  angle = std::fmod(angle, kTwoPi);
  if (angle < 0.0f) angle += kTwoPi;
  float depth = position.z;
  // An actor with a template depth keeps its own depth offset on top of the path's depth.
  if (m_actor->hasTemplateDepth()) depth += m_actor->getLocalInitialDepth();
  m_window.position = position.xy() + offset;
  m_window.depth = depth;
  m_window.angle = angle;
  m_window.flip = flip;
}

void TrajectoryFollowerComponent::update(float dt) {
  if (m_actor == nullptr) return;
  if (m_startPending) {
    m_startPending = false;
    start();
  }
  if (!m_following) return;
  const TrajectoryFollowerComponent_Template& data = *followerTemplate();
  if (data.m_followCamera != 0) {
    if (const Camera* camera = cameraRegistry().getCurrentCamera()) {
      // The movement is summed up from the start and not applied frame by frame, because step
      // works out the position from the path each time and a single frame's shift would be lost on
      // the next.
      m_cameraMovement += camera->position.xy() - m_lastCameraPosition;
      m_lastCameraPosition = camera->position.xy();
    }
  }
  step(dt, m_cameraMovement);
  // With either option off, the actor's present value is written back, so something else can steer
  // the angle or the depth while the path drives x and y.
  const float angle = data.m_useTrajectoryAngle != 0 ? m_window.angle : m_actor->getAngle();
  const float depth = data.m_useTrajectoryDepth != 0 ? m_window.depth : m_actor->getPos().z;
  m_actor->setPositionAndAngleFrom(Vector3(m_window.position, depth), angle, nullptr);
  m_actor->setFlipped(m_window.flip);
}

}  // namespace ORV
