/*
 * Moves the boss plant along a chain of linked node actors, each giving an animation, its rate and
 * a step that one played cycle covers. An event picks the first node; goToNode, startNode and
 * enterNode put the plant on it, and update then replays the animation, follows the link or takes
 * a requested node. While it travels, the position is worked out anew from the node, the cycle
 * count and the animation's root offset, so errors do not add up. A checkpoint is read into a
 * stored stage first and applied in onCheckpointLoaded, after which the plant waits for the player
 * to move.
 */
#include "game/bosses/Tav_BossPlantAIComponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimTrack.h"
#include "engine/animation/SubAnimSet.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"
#include "game/bosses/Tav_BossPlantNodeComponent.h"
#include "game/events/Tav_BossEvents.h"
#include "game/events/Tav_EventNodeReached.h"
#include "game/level/Tav_StimComponent.h"

namespace ORV {

namespace {

/// Growth markers of the plant's animations and the camera shakes they start.
struct MarkerShake {
  std::uint32_t marker;
  std::uint32_t shake;
};
constexpr MarkerShake kMarkerShakes[] = {
    {0x02b3bf30u, 0xf3348c4du},
    {0x5fd65145u, 0xe7dcde4du},
    {0xdfc4c4d6u, 0xb54c0ab4u},
    {0xe8e390a9u, 0x7c66cd3au},
};

// A node whose step is this small on both axes leaves the plant where it stands: entering it does
// not teleport the plant, and update neither counts cycles nor places it.
bool isZeroStep(Vector2 step) { return std::fabs(step.x) <= 0.00001f && std::fabs(step.y) <= 0.00001f; }

Vector2 position2D(const Actor& actor) {
  const Vector3 p = actor.getPos();
  return Vector2(p.x, p.y);
}

// Also null when the component has no node template, so callers may use nodeTemplate() on the
// result without testing it.
Tav_BossPlantNodeComponent* nodeOf(const Actor* actor) {
  if (actor == nullptr) return nullptr;
  auto* node =
      dynamic_cast<Tav_BossPlantNodeComponent*>(actor->findComponent(Tav_BossPlantNodeComponent::kClassId));
  return node != nullptr && node->nodeTemplate() != nullptr ? node : nullptr;
}

// A handle of zero means no node here and is not looked up.
Actor* resolveNode(ObjectHandle handle) { return handle.value() != 0 ? resolveActorHandle(handle) : nullptr; }

/// The first actor linked from actor that is a node; null when none.
Actor* firstLinkedNode(const Actor& actor) {
  auto* link = dynamic_cast<LinkComponent*>(actor.getLinkComponent());
  if (link == nullptr) return nullptr;
  LinkChildIterator it(*link, false);
  while (Actor* child = it.nextActor()) {
    // Links to other kinds of actor are passed over, so the order of the links decides which node
    // follows.
    if (nodeOf(child) != nullptr) return child;
  }
  return nullptr;
}

}  // namespace

// ---- template ----------------------------------------------------------------------------

void Tav_BossPlantAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIComponent_Template::serializeFields(s, flags);
  s.serializeVector2("playerOffset", m_playerOffset);
  s.serializeF32("nearDistance", m_nearDistance);
  s.serializeF32("farDistance", m_farDistance);
  s.serializeF32("nearRateFactor", m_nearRateFactor);
  s.serializeF32("farRateFactor", m_farRateFactor);
  s.serializeF32("rateUpSpeed", m_rateUpSpeed);
  s.serializeF32("rateDownSpeed", m_rateDownSpeed);
}

ActorComponent* Tav_BossPlantAIComponent_Template::createComponent() const {
  return new Tav_BossPlantAIComponent();
}

ClassId Tav_BossPlantAIComponent_Template::getComponentClassId() const {
  return Tav_BossPlantAIComponent::kClassId;
}

// ---- rules -------------------------------------------------------------------------------

std::uint32_t Tav_BossPlantAIComponent::stepsBetween(Vector2 from, Vector2 to, Vector2 step) {
  // Each moving axis gives its own ratio and the smaller is used. From (0, 0) to (10, 4) with a
  // step of (2, 1) the ratios are 5 and 4, so the result is 4. A step of zero on both axes gives 0
  // and divides by nothing.
  const Vector2 d(to.x - from.x, to.y - from.y);
  float r = 0.0f;
  if (step.x != 0.0f) {
    r = d.x / step.x;
    if (step.y != 0.0f) r = std::min(r, d.y / step.y);
  } else if (step.y != 0.0f) {
    r = d.y / step.y;
  }
  const float whole = std::floor(std::fabs(r));
  // A remainder above kWholeStepFraction costs one more cycle; a smaller one is dropped, so a
  // slight rounding error above a whole number adds none.
  const float n = std::fabs(r) - whole > kWholeStepFraction ? whole + 1.0f : whole;
  // a far node with a tiny step: the count stays a count
  return n < 4294967040.0f ? std::uint32_t(n) : 0xFFFFFF00u;
}

// Moves towards the target at a limited speed and stops on it. With a target of 1.5, up 2 and dt
// 0.1, a factor of 1.0 becomes 1.2, while 1.45 becomes 1.5 and not 1.65.
float Tav_BossPlantAIComponent::approachRate(float factor, float target, float up, float down, float dt) {
  if (factor < target) return std::min(target, factor + up * dt);
  if (factor > target) return std::max(target, factor - down * dt);
  return factor;
}

NameId Tav_BossPlantAIComponent::shakeForMarker(NameId marker) {
  for (const MarkerShake& entry : kMarkerShakes) {
    if (marker.value() == entry.marker) return NameId(entry.shake);
  }
  // An unlisted marker gives an empty name, which onEvent tests before starting a shake.
  return NameId();
}

// ---- life --------------------------------------------------------------------------------

const Tav_BossPlantAIComponent_Template& Tav_BossPlantAIComponent::plantTemplate() const {
  // Stands in when the template is missing or of another class. It is static because the function
  // returns a reference to it.
  static const Tav_BossPlantAIComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_BossPlantAIComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_BossPlantAIComponent::onOwnerLoaded(LoadMode mode) {
  AIComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  // May be null; enterNode tests it before turning the stim.
  m_stim = dynamic_cast<Tav_StimComponent*>(m_actor->findComponent(Tav_StimComponent::kClassId));
  m_actor->registerEventListener(Tav_EventSetInitialNode::kClassId, this);
  m_actor->registerEventListener(AnimGameplayEvent::kClassId, this);
  m_pendingNode = ObjectHandle(0u);
  m_nextNode = ObjectHandle(0u);
}

void Tav_BossPlantAIComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIComponent::serializeFields(s, flags);
  // The stage belongs to checkpoints only; other streams hold just the base class's fields.
  if ((flags & SerializeFlags::kCheckpoint) == 0) return;
  // One set of calls below serves both directions: when writing, the stage is filled from the live
  // state first, and when reading it is filled by the stream.
  Stage stage;
  if (!s.isReading()) {
    stage.currentNode = m_currentNode.value();
    stage.nextNode = m_nextNode.value();
    stage.pendingNode = m_pendingNode.value();
    stage.cycle = m_cycle;
    stage.rateFactor = m_rateFactor;
    if (m_actor != nullptr) stage.pos = position2D(*m_actor);
  }
  // the handles name actors of this level, which live as long as its checkpoints do
  s.serializeU32("stageNode", stage.currentNode);
  s.serializeU32("stageNextNode", stage.nextNode);
  s.serializeU32("stagePendingNode", stage.pendingNode);
  s.serializeU32("stageCycle", stage.cycle);
  s.serializeF32("stageRateFactor", stage.rateFactor);
  s.serializeVector2("stagePos", stage.pos);
  // Only stored here. The nodes are looked up in onCheckpointLoaded, so reading the stream moves
  // nothing.
  if (s.isReading()) {
    m_checkpointStage = stage;
    m_hasCheckpointStage = true;
  }
}

void Tav_BossPlantAIComponent::onCheckpointLoaded() {
  AIComponent::onCheckpointLoaded();
  // Cleared before the early returns, so that a load without a stored stage leaves the plant with
  // no node, and update then does nothing.
  m_pendingNode = ObjectHandle(0u);
  m_currentNode = ObjectHandle(0u);
  m_nextNode = ObjectHandle(0u);
  m_waitingForPlayer = 0;
  if (!m_hasCheckpointStage || m_actor == nullptr) return;
  // A stage is used once; a later load needs a newly read one.
  m_hasCheckpointStage = false;
  const Stage& stage = m_checkpointStage;
  // where it died is no place to wait: back where the checkpoint saw it
  m_actor->setPos2D(stage.pos);
  m_actor->onTeleport();
  Actor* current = resolveNode(ObjectHandle(stage.currentNode));
  const Tav_BossPlantNodeComponent* node = nodeOf(current);
  // If the node can no longer be found, the plant stays at the saved position without a path.
  if (node == nullptr) return;
  m_currentNode = current->getHandle();
  const Actor* next = resolveNode(ObjectHandle(stage.nextNode));
  // The next and pending handles are looked up again too, and kept only if they still lead to a
  // node.
  m_nextNode = nodeOf(next) != nullptr ? next->getHandle() : ObjectHandle(0u);
  const Actor* pending = resolveNode(ObjectHandle(stage.pendingNode));
  m_pendingNode = nodeOf(pending) != nullptr ? pending->getHandle() : ObjectHandle(0u);
  m_cycle = stage.cycle;
  m_rateFactor = stage.rateFactor;
  // the cycle starts again: the plant stands at its start, a step at most behind where it was
  const Vector2 step = node->nodeTemplate()->m_step;
  if (!isZeroStep(step)) {
    const Vector2 at = position2D(*current);
    // Whole cycles only, without the offset inside the current one: a node at (10, 0) with a step
    // of (4, 0) and cycle 3 puts the plant at (22, 0).
    const float cycles = float(m_cycle);
    m_actor->setPos2D(Vector2(at.x + step.x * cycles, at.y + step.y * cycles));
    m_actor->onTeleport();
  }
  m_waitingForPlayer = 1;
  // Makes holdForPlayer restart the animation and take a new starting point for the player.
  m_waitFromKnown = false;
}

// True tells update to do nothing more this frame. False means there is nothing to wait at, so the
// wait is given up and update goes on.
bool Tav_BossPlantAIComponent::holdForPlayer() {
  const Tav_BossPlantNodeComponent* node = nodeOf(resolveNode(m_currentNode));
  if (node == nullptr || m_actor == nullptr) {
    m_waitingForPlayer = 0;
    return false;
  }
  const Tav_BossPlantNodeComponent_Template& data = *node->nodeTemplate();
  if (m_animLight != nullptr && data.m_nodeAnim.isValid()) {
    // the animation went back to its default with the checkpoint: the stage's, held on its first frame
    if (!m_waitFromKnown) {
      restartNodeAnim();
      m_animLight->setAnim(data.m_nodeAnim, -1);
    }
    m_animLight->setPlayRate(0.0f);
  }
  const Actor* player = findPlayerNearActor(*m_actor);
  if (player == nullptr) return true;
  const float x = player->getPos().x;
  if (!m_waitFromKnown) {
    m_waitFromKnown = true;
    // The first x seen is what later movement is measured from. Only sideways movement counts, so
    // a jump on the spot does not set the plant off.
    m_waitFromX = x;
    return true;
  }
  if (std::fabs(x - m_waitFromX) <= kSetOffDistance) return true;
  m_waitingForPlayer = 0;
  m_justStarted = 1;
  // The rate was held at zero during the wait, so it is set again with the restored factor. This
  // call still returns true, and the plant moves on from the next update.
  if (m_animLight != nullptr) m_animLight->setPlayRate(data.m_nodeAnimRate * m_rateFactor);
  return true;
}

void Tav_BossPlantAIComponent::onEvent(Event* event) {
  AIComponent::onEvent(event);
  if (auto* initial = dynamic_cast<Tav_EventSetInitialNode*>(event)) {
    onSetInitialNode(*initial);
  } else if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    const NameId shake = shakeForMarker(marker->m_name);
    CameraControllerManager* director = CameraControllerManager::instance();
    if (shake.isValid() && director != nullptr) director->startShake(shake);
  }
}

void Tav_BossPlantAIComponent::onSetInitialNode(const Tav_EventSetInitialNode& event) {
  const bool immediate = event.m_value != 0;
  // There are two ways to choose: the first node linked from the sender, or the plant's own linked
  // nodes taken in turn.
  if (event.m_fromSender != 0) {
    const Actor* sender = resolveNode(event.getSender());
    if (sender == nullptr) return;
    if (Actor* node = firstLinkedNode(*sender)) goToNode(*node, immediate);
    return;
  }
  if (m_actor == nullptr) return;
  auto* link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
  if (link == nullptr) return;
  // a ninth node and the ones after it are left out of the round
  std::vector<Actor*> nodes;
  LinkChildIterator it(*link, false);
  while (Actor* child = it.nextActor()) {
    if (nodeOf(child) == nullptr) continue;
    nodes.push_back(child);
    if (nodes.size() == kMaxOwnNodes) break;
  }
  if (nodes.empty()) return;
  std::int32_t index = m_lastNodeIndex + 1;
  // Wraps the round: with three nodes, index 2 is followed by 3, which becomes 0. It also copes
  // with a list that has become shorter since the last request.
  if (index < 0 || std::size_t(index) >= nodes.size()) index = 0;
  m_lastNodeIndex = index;
  goToNode(*nodes[std::size_t(index)], immediate);
}

void Tav_BossPlantAIComponent::goToNode(Actor& node, bool immediate) {
  // While the plant is on a node, a request that is not immediate only waits, and a later one
  // replaces it. update takes it when the running animation ends.
  if (!immediate && resolveNode(m_currentNode) != nullptr) {
    m_pendingNode = node.getHandle();
    return;
  }
  m_pendingNode = ObjectHandle(0u);
  m_rateFactor = 1.0f;
  startNode(node);
}

void Tav_BossPlantAIComponent::startNode(Actor& node) {
  m_currentNode = node.getHandle();
  const Actor* next = firstLinkedNode(node);
  // Set before enterNode, which reads it at once when the node has no animation.
  m_nextNode = next != nullptr ? next->getHandle() : ObjectHandle(0u);
  enterNode(node);
}

void Tav_BossPlantAIComponent::enterNode(Actor& node) {
  const Tav_BossPlantNodeComponent* component = nodeOf(&node);
  if (component == nullptr || m_actor == nullptr) return;
  const Tav_BossPlantNodeComponent_Template& data = *component->nodeTemplate();

  // A copy, because the sender and activator are filled in below and the template's event has to
  // stay as it was read.
  Tav_EventNodeReached reached = data.m_reachedEvent;
  reached.setSender(node.getHandle());
  reached.setActivated(true);
  reached.setActivator(m_actor->getHandle());
  m_actor->onEvent(&reached);
  if (LinkComponent* link = component->getLink()) link->sendEventToChildren(&reached, false);

  if (!isZeroStep(data.m_step)) {
    m_actor->setPos2D(position2D(node));
    m_actor->onTeleport();
    if (m_stim != nullptr) {
      // Not zero here, since the step passed isZeroStep, so the divisions hold. A step of (3, 3)
      // gives an angle of about 0.785 radians.
      const float length = std::sqrt(data.m_step.x * data.m_step.x + data.m_step.y * data.m_step.y);
      m_stim->setFixedAngle(std::atan2(data.m_step.y / length, data.m_step.x / length));
    }
  }
  // The count belongs to the node being entered; a leftover one would place the plant too far
  // along the new stretch.
  m_cycle = 0;

  // A node without an animation is passed straight through: it has sent its event and, if it has a
  // step, moved the plant, and the next node starts in the same call.
  if (!data.m_nodeAnim.isValid()) {
    if (Actor* next = resolveNode(m_nextNode)) startNode(*next);
    return;
  }
  // The next update skips its end test, so the end of the previous animation is not taken for the
  // end of this one.
  m_justStarted = 1;
  restartNodeAnim();
  if (m_animLight != nullptr) {
    m_animLight->setAnim(data.m_nodeAnim, -1);
    m_animLight->setPlayRate(data.m_nodeAnimRate);
  }
}

void Tav_BossPlantAIComponent::restartNodeAnim() {
  if (m_animLight != nullptr) m_animLight->restart();
}

// False means that no request is waiting or that its node is gone, and the caller carries on along
// the path.
bool Tav_BossPlantAIComponent::takePendingNode() {
  Actor* pending = resolveNode(m_pendingNode);
  if (pending == nullptr) return false;
  m_pendingNode = ObjectHandle(0u);
  m_rateFactor = 1.0f;
  startNode(*pending);
  return true;
}

void Tav_BossPlantAIComponent::update(float dt) {
  AIComponent::update(dt);
  if (m_waitingForPlayer != 0 && holdForPlayer()) return;
  const bool justStarted = m_justStarted != 0;
  // Read and cleared together, so the end test is skipped for one update only.
  m_justStarted = 0;
  Actor* current = resolveNode(m_currentNode);
  const Tav_BossPlantNodeComponent* node = nodeOf(current);
  if (node == nullptr) return;
  const Vector2 step = node->nodeTemplate()->m_step;
  const bool atEnd = !justStarted && isNodeAnimAtEnd();

  Actor* next = resolveNode(m_nextNode);
  // A node without a next one neither adapts the rate nor moves the plant; its animation repeats
  // until a request comes.
  if (next == nullptr) {
    // the last stretch plays on until another node is asked for
    if (atEnd && !takePendingNode()) restartNodeAnim();
    return;
  }
  if (atEnd) {
    // A request is taken before the cycle is counted, so it cuts the stretch short at the end of
    // any cycle.
    if (takePendingNode()) return;
    if (!isZeroStep(step)) {
      // With nodes 12 apart and a step of 4, n is 3: the first two ends raise m_cycle to 1 and 2
      // and replay the animation, the third reaches 3 and starts the next node.
      const std::uint32_t n = stepsBetween(position2D(*current), position2D(*next), step);
      ++m_cycle;
      if (m_cycle < n) {
        restartNodeAnim();
        return;
      }
    }
    startNode(*next);
    return;
  }
  if (isZeroStep(step)) return;
  adaptRate(*node, dt);
  place(*current, step);
}

void Tav_BossPlantAIComponent::adaptRate(const Tav_BossPlantNodeComponent& node, float dt) {
  if (m_actor == nullptr) return;
  const Actor* player = findPlayerNearActor(*m_actor);
  // With no player near, the factor keeps its last value.
  if (player == nullptr) return;
  const Tav_BossPlantAIComponent_Template& t = plantTemplate();
  const Vector2 at = position2D(*m_actor);
  const Vector2 p = position2D(*player);
  // The offset shifts the point from which the player's distance is measured. Distances are
  // compared squared, which needs no root.
  const float dx = p.x - at.x - t.m_playerOffset.x;
  const float dy = p.y - at.y - t.m_playerOffset.y;
  const float d2 = dx * dx + dy * dy;
  // Between the near and far distances the plant aims for the node's plain rate.
  float target = 1.0f;
  if (d2 < t.m_nearDistance * t.m_nearDistance) {
    target = t.m_nearRateFactor;
  } else if (d2 > t.m_farDistance * t.m_farDistance) {
    target = t.m_farRateFactor;
  }
  m_rateFactor = approachRate(m_rateFactor, target, t.m_rateUpSpeed, t.m_rateDownSpeed, dt);
  if (m_animLight != nullptr) m_animLight->setPlayRate(node.nodeTemplate()->m_nodeAnimRate * m_rateFactor);
}

void Tav_BossPlantAIComponent::place(const Actor& node, Vector2 step) {
  // The offset within the cycle comes on top of the whole cycles. With a node at x 10, step 4,
  // cycle 2 and a root offset of 1, the plant stands at 19; reversed the offset becomes 4 - 1,
  // giving 21; mirrored it becomes -1, giving 17; with both it is 4 + 1, giving 23.
  Vector2 o = nodeAnimRootOffset();
  bool reversed = false;
  bool mirrored = false;
  nodeAnimFlags(reversed, mirrored);
  if (reversed) {
    o = mirrored ? Vector2(step.x + o.x, step.y + o.y) : Vector2(step.x - o.x, step.y - o.y);
  } else if (mirrored) {
    o = Vector2(-o.x, -o.y);
  }
  const Vector2 at = position2D(node);
  const float cycles = float(m_cycle);
  m_actor->setPos2D(Vector2(at.x + step.x * cycles + o.x, at.y + step.y * cycles + o.y));
}

// ---- the animation ---------------------------------------------------------------------

bool Tav_BossPlantAIComponent::isNodeAnimAtEnd() const {
  // Without an animation component the end is never reported, so update does not leave the node by
  // itself.
  return m_animLight != nullptr && m_animLight->isAnyAnimAtEnd();
}

Vector2 Tav_BossPlantAIComponent::nodeAnimRootOffset() const {
  if (m_animLight == nullptr || m_animLight->getPlaying().empty()) return Vector2();
  const SubAnimState& state = m_animLight->getPlaying().front().m_state;
  const SubAnimEntry* entry = state.getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return Vector2();
  const AnimTrack* track = entry->m_subAnim->getTrack();
  // An empty track has to be ruled out here, because the last index below is its size minus one.
  if (track == nullptr || track->m_rootPositions.empty()) return Vector2();
  const auto& roots = track->m_rootPositions;
  const float last = float(roots.size() - 1);
  const float start = std::clamp(float(animFrameOf(entry->m_subAnim->m_start)), 0.0f, last);
  // Clamped to no less than start and no more than the last root, so the frame and both indices
  // below stay inside the track.
  const float end = std::clamp(float(animFrameOf(entry->m_subAnim->m_end)), start, last);
  // between whole frames the root moves on evenly, so that a slow rate still glides
  const float frame = std::clamp(state.m_cursor * kAnimFramesPerSecond, start, end);
  const std::size_t below = std::size_t(std::floor(frame));
  // On the last root both indices are the same, so nothing past the end is read.
  const std::size_t above = std::min(below + 1, roots.size() - 1);
  const float t = frame - float(below);
  // With roots at x 2 and 6 for frames 10 and 11, frame 10.25 gives x 3.
  const Vector2 at(roots[below].x + (roots[above].x - roots[below].x) * t,
                   roots[below].y + (roots[above].y - roots[below].y) * t);
  // Measured from the first frame of the sub-animation, so a cycle begins with no offset wherever
  // its roots lie in the track.
  const Vector2 first = roots[std::size_t(start)];
  const Vector2 scale = m_actor != nullptr ? m_actor->getScale() : Vector2(1.0f, 1.0f);
  const float factor = m_animLight->m_scaleFactor;
  return Vector2((at.x - first.x) * factor * scale.x, (at.y - first.y) * factor * scale.y);
}

void Tav_BossPlantAIComponent::nodeAnimFlags(bool& reversed, bool& mirrored) const {
  // Set before the early returns, so that with nothing playing place uses the offset unchanged.
  reversed = false;
  mirrored = false;
  if (m_animLight == nullptr || m_animLight->getPlaying().empty()) return;
  const SubAnimEntry* entry = m_animLight->getPlaying().front().m_state.getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return;
  reversed = entry->m_subAnim->m_reverse != 0;
  mirrored = entry->m_subAnim->m_mirror != 0;
}

}  // namespace ORV
