/*
 * Drives a light animation component from a blend tree. Loading copies the input descriptions,
 * builds the tree on them and listens for input events; the tree is bound to the sub-animation set
 * once that set is ready. Each update then runs the tree on the inputs, reports the animations
 * that dropped out, and rebuilds the playing list and marker events from the tree's leaves. After
 * posing, an optional position blend shifts the actor and the finished pose together so that one
 * marked bone travels to a target.
 */
#include "engine/animation/AnimatedComponent.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/animation/tree/AnimTreePlayNodes.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"

namespace ORV {

namespace {

/// The bone a position blend moves to its target.
constexpr NameId kMarkedBoneName{0x0117AC92u};
/// The NameId of the word "root": the skeleton's root bone.
constexpr NameId kRootBoneName{0x0A22DD9Cu};
/// Marker events one leaf hands to the component per frame.
constexpr std::size_t kMaxEventsPerLeaf = 10;
/// Leaf names kept without allocating.
constexpr std::size_t kLeafNameReserve = 32;

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

AnimatedComponent_Template::AnimatedComponent_Template() { m_subtractPhysRadius = 1; }

void AnimatedComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AnimLightComponent_Template::serializeFields(s, flags);
  // The base class sees every pass, but inputs and tree are serialized only when one of the
  // kDataOrSnapshot bits is set.
  if ((flags & SerializeFlags::kDataOrSnapshot) == 0) return;
  serializeContainer(
      s, "inputs", m_inputs, [](CSerializerObject& c, InputDesc& desc) { desc.serialize(c); }, 8);
  if (s.openGroup("tree")) {
    m_tree.serializeFields(s, flags);
    s.closeGroup();
  }
}

ActorComponent* AnimatedComponent_Template::createComponent() const { return new AnimatedComponent(); }

ClassId AnimatedComponent_Template::getComponentClassId() const { return AnimatedComponent::kClassId; }

// ============================================================================
// [SECTION] life cycle
// ============================================================================

AnimatedComponent::AnimatedComponent() {
  m_namesBefore.reserve(kLeafNameReserve);
  m_namesAfter.reserve(kLeafNameReserve);
}

// Clearing in the body drops the tree while m_inputs still exists: m_inputs is declared after
// m_tree, so it would otherwise be destroyed first, and the tree was initialised with a pointer to
// it.
AnimatedComponent::~AnimatedComponent() { m_tree.clear(); }

const AnimatedComponent_Template* AnimatedComponent::getAnimatedTemplate() const {
  return dynamic_cast<const AnimatedComponent_Template*>(m_template);
}

void AnimatedComponent::onOwnerLoaded(LoadMode mode) {
  // the light component asks for the default animation: a tree of an earlier
  // load must not answer it
  m_tree.clear();
  // Lets resolveTreeWhenReady bind the new tree; with the old value it would return early and
  // leave the tree unbound.
  m_treeResolved = 0;
  m_inputs.clear();
  AnimLightComponent::onOwnerLoaded(mode);
  const AnimatedComponent_Template* t = getAnimatedTemplate();
  if (t == nullptr) return;
  // The inputs must be complete before m_tree.init, which receives a pointer to this vector
  // through the context. Their order follows the template, so an index means the same input in
  // both.
  for (const InputDesc& desc : t->m_inputs) {
    AnimInput input;
    input.m_type = desc.m_type;
    input.m_name = desc.m_name;
    m_inputs.push_back(input);
  }
  BlendTreeLoadContext context;
  context.m_inputs = &m_inputs;
  m_tree.init(t->m_tree, context);
  if (m_actor != nullptr) {
    m_actor->registerEventListener(EventReset::kClassId, this);
    m_actor->registerEventListener(EventSetFloatInput::kClassId, this);
    m_actor->registerEventListener(EventSetUintInput::kClassId, this);
  }
}

void AnimatedComponent::onResourcesReady() {
  AnimLightComponent::onResourcesReady();
  m_markedBoneIndex = getBoneIndex(kMarkedBoneName);
  resolveTreeWhenReady();
}

// Called when resources become ready and again on each tree update, because the set may become
// ready later. The flag makes the binding happen once per load, and the marked bone is looked up
// again if the first attempt did not find it.
void AnimatedComponent::resolveTreeWhenReady() {
  if (m_treeResolved != 0 || getSubAnimSet().isReady() == 0) return;
  m_tree.resolve(&getSubAnimSet());
  m_treeResolved = 1;
  if (m_markedBoneIndex < 0) m_markedBoneIndex = getBoneIndex(kMarkedBoneName);
}

// Input events with an unknown name are ignored. A reset only stops the position blend; inputs and
// tree keep their state.
void AnimatedComponent::onEvent(Event* event) {
  AnimLightComponent::onEvent(event);
  if (dynamic_cast<EventReset*>(event) != nullptr) {
    m_blendRunning = 0;
  } else if (auto* setFloat = dynamic_cast<EventSetFloatInput*>(event)) {
    const std::int32_t index = findInputIndex(setFloat->m_input);
    // the four bytes are stored whatever the input's type
    if (index >= 0) m_inputs[std::size_t(index)].setFloat(setFloat->m_value);
  } else if (auto* setUint = dynamic_cast<EventSetUintInput*>(event)) {
    const std::int32_t index = findInputIndex(setUint->m_input);
    if (index >= 0) m_inputs[std::size_t(index)].setU32(setUint->m_value);
  }
}

// ============================================================================
// [SECTION] requests
// ============================================================================

void AnimatedComponent::setAnim(NameId name, std::int32_t fadeFrames) {
  (void)fadeFrames;
  // The first name is a pending request that applyRequestedAnim clears; the second survives for
  // getLastRequestedAnim.
  m_requestedAnim = name;
  m_lastRequestedAnim = name;
}

// The first source with a name wins: a pending request, the template's default, the first built
// node, then the first node in the template. The last one matters during onOwnerLoaded, where the
// light component asks while the tree is still empty.
void AnimatedComponent::playDefaultAnim() {
  const AnimatedComponent_Template* t = getAnimatedTemplate();
  if (m_requestedAnim.isValid()) {
    setAnim(m_requestedAnim, -1);
  } else if (t != nullptr && t->m_defaultAnim.isValid()) {
    setAnim(t->m_defaultAnim, -1);
  } else if (BlendTreeNode* first = m_tree.getNode(0); first != nullptr && first->getTemplate() != nullptr) {
    setAnim(first->getTemplate()->m_name, -1);
  } else if (t != nullptr && !t->m_tree.m_nodes.empty() && t->m_tree.m_nodes.front() != nullptr) {
    setAnim(t->m_tree.m_nodes.front()->m_name, -1);
  }
}

void AnimatedComponent::applyRequestedAnim() {
  if (!m_requestedAnim.isValid()) return;
  m_tree.m_requestedNode = m_requestedAnim;
  const BlendTreeNode* current = m_tree.getCurrentNode();
  // A restart is forced only if the current node has a different name, so asking again for the
  // node already playing does not rewind it.
  if (current != nullptr && current->getTemplate() != nullptr &&
      current->getTemplate()->m_name != m_requestedAnim) {
    m_tree.m_restart = 1;
  }
  m_requestedAnim = NameId();
}

void AnimatedComponent::restart() {
  for (const AnimTreeResultLeaf& leaf : m_tree.getResult().m_leaves) {
    if (leaf.m_state != nullptr) leaf.m_state->rewind();
  }
}

// A running transition or a pending request counts as not finished. A tree without nodes has no
// result to ask, so the playing states decide instead.
bool AnimatedComponent::isAnimFinished() const {
  if (m_tree.getCurrentTransition() != nullptr) return false;
  const bool atEnd = m_tree.getNodeCount() == 0 ? isAnyAnimAtEnd() : m_tree.getResult().m_finished != 0;
  return atEnd && !m_requestedAnim.isValid();
}

// ============================================================================
// [SECTION] update
// ============================================================================

bool AnimatedComponent::stepCrossFade(float dt) {
  // The hook is skipped for a zero time step or while m_hookPaused is set, so the inputs then keep
  // their last values.
  if (m_hook != nullptr && dt != 0.0f && m_hookPaused == 0) m_hook->updateAnimInput();
  AnimLightComponent::stepCrossFade(dt);
  return true;
}

void AnimatedComponent::collectLeafNames(std::vector<NameId>& names) const {
  names.clear();
  for (const AnimTreeResultLeaf& leaf : m_tree.getResult().m_leaves) {
    const SubAnimEntry* entry = leaf.m_state != nullptr ? leaf.m_state->getSubAnim() : nullptr;
    // Leaves without a sub-animation still add an invalid name, which keeps one name per leaf.
    names.push_back(entry != nullptr && entry->m_subAnim != nullptr ? entry->m_subAnim->m_name : NameId());
  }
}

void AnimatedComponent::advanceSubAnims(float dt) {
  // In manual mode the base class advances the states, and the tree, its events and its leaves are
  // left out entirely.
  if (m_manualMode != 0) {
    AnimLightComponent::advanceSubAnims(dt);
    return;
  }
  resolveTreeWhenReady();
  collectLeafNames(m_namesBefore);
  // A zero step does not update the tree, yet the playing list below is still rebuilt from its
  // last result.
  if (dt != 0.0f) m_tree.update(m_inputs, dt);
  // -1 means that no blend was asked for; any other count, 0 included, is passed on. The call
  // comes before clearPlaying, while the list still holds the previous states.
  if (m_tree.m_transitionBlendFrames != -1) startCrossFade(m_tree.m_transitionBlendFrames);
  collectLeafNames(m_namesAfter);
  if (m_actor != nullptr) {
    for (NameId name : m_namesBefore) {
      // a leaf of an unbound play node has no name to report
      if (!name.isValid()) continue;
      // Only names that vanished are reported: with A and B before and B and C after, the actor
      // gets one event, for A.
      if (std::find(m_namesAfter.begin(), m_namesAfter.end(), name) != m_namesAfter.end()) continue;
      EventAnimChanged changed;
      changed.m_anim = name;
      m_actor->onEvent(&changed);
    }
  }
  std::vector<AnimMarkerEvent*>& events = collectedEvents();
  events.clear();
  clearPlaying();
  for (const AnimTreeResultLeaf& leaf : m_tree.getResult().m_leaves) {
    if (leaf.m_state == nullptr) continue;
    addPlayingState(*leaf.m_state, leaf.m_applyLayer, leaf.m_weight);
    // A leaf with its events switched off still plays; only its markers are held back.
    if (leaf.m_eventsEnabled == 0) continue;
    // A leaf with 14 events passes on its first 10, and the limit applies to each leaf separately.
    const std::size_t count = std::min(leaf.m_events.size(), kMaxEventsPerLeaf);
    events.insert(events.end(), leaf.m_events.begin(), leaf.m_events.begin() + std::ptrdiff_t(count));
  }
  rebuildBlendEntries();
}

// A running position blend needs a fresh pose, since its movement is done in onPosed.
bool AnimatedComponent::mustPoseNow() const {
  return AnimLightComponent::mustPoseNow() || m_blendRunning != 0;
}

// ============================================================================
// [SECTION] position blend
// ============================================================================

bool AnimatedComponent::getRootBonePosition(Vector3& out, bool relative) const {
  if (!isReady() || m_markedBoneIndex < 0 || getInstance() == nullptr) return false;
  const auto& bones = getInstance()->getPose().m_current.m_bones;
  if (std::size_t(m_markedBoneIndex) >= bones.size()) return false;
  Vector2 p = bones[std::size_t(m_markedBoneIndex)].m_worldOrigin;
  if (relative) {
    const std::int32_t root = getBoneIndex(kRootBoneName);
    if (root < 0 || std::size_t(root) >= bones.size()) return false;
    // With the marked bone at (5, 3) and the skeleton root at (4, 1) the relative result is (1,
    // 2). The z value is the actor's depth in both modes.
    p = p - bones[std::size_t(root)].m_worldOrigin;
  }
  out = Vector3(p.x, p.y, m_actor != nullptr ? m_actor->getPos().z : 0.0f);
  return true;
}

void AnimatedComponent::startPositionBlend(const Vector3& target, float durationSec) {
  // While a blend runs, a new call keeps the start point and remaining time and ignores its own
  // duration. The start point is captured in onPosed, where the bones of the current frame are
  // available.
  if (m_blendRunning == 0) {
    m_blendRunning = 1;
    m_blendRemaining = durationSec;
    m_blendTotal = durationSec;
    m_captureStart = 1;
  }
  m_blendTarget = target;
}

// ---- look-at target and sub-animation parameter --------------------------------------------

void AnimatedComponent::setTargetPoint(const Vector3& point, float blendSec) {
  m_targetPointEnabled = 1;
  m_targetPoint = point;
  m_targetPointBlend = blendSec;
}

void AnimatedComponent::clearTargetPoint() { m_targetPointEnabled = 0; }

void AnimatedComponent::setSubAnimParameter(float value) {
  // Reaches the entries that are playing at the time of the call; outside manual mode
  // advanceSubAnims rebuilds that list.
  for (AnimPlayingEntry& entry : getPlaying()) entry.m_state.m_parameter = value;
}

// The blend does not end itself: once the time is used up t stays 1, and each further call moves
// the bone back onto the target until EventReset clears m_blendRunning.
bool AnimatedComponent::onPosed(float dt) {
  if (m_blendRunning == 0 || m_actor == nullptr || getInstance() == nullptr) return true;
  if (m_captureStart != 0) {
    Vector3 start;
    if (getRootBonePosition(start, false)) m_blendStart = start;
    m_captureStart = 0;
  }
  m_blendRemaining = std::max(m_blendRemaining - dt, 0.0f);
  // With 2 seconds in total and 1.5 left, t is 0.25. A duration of zero or less gives 1, so the
  // target is reached on the first posed frame, and the division is avoided.
  const float t = m_blendTotal > 0.0f ? std::clamp(1.0f - m_blendRemaining / m_blendTotal, 0.0f, 1.0f) : 1.0f;
  Vector3 current(0.0f, 0.0f, 0.0f);
  if (!getRootBonePosition(current, false)) current = Vector3(0.0f, 0.0f, 0.0f);
  // The offset is the wanted point minus where the pose has put the bone, so movement by the
  // animation itself is cancelled out. From x = 0 to 10 at t = 0.25 the wanted x is 2.5; a bone at
  // 1 gives an offset of 1.5.
  const Vector3 d(m_blendStart.x + (m_blendTarget.x - m_blendStart.x) * t - current.x,
                  m_blendStart.y + (m_blendTarget.y - m_blendStart.y) * t - current.y,
                  m_blendStart.z + (m_blendTarget.z - m_blendStart.z) * t - current.z);
  const Vector3 pos = m_actor->getPos();
  const Vector3 moved(pos.x + d.x, pos.y + d.y, pos.z + d.z);
  m_actor->setPositionAndAngleFrom(moved, m_actor->getAngle(), this);
  AnimPose& pose = getInstance()->getPose();
  if (const AnimSkeleton* skeleton = pose.getSkeleton()) {
    // The bones were posed for the old actor position, so they are shifted by the same offset;
    // otherwise this frame would show them behind the actor.
    skeleton->translatePose(pose.m_current.m_bones, Vector2(d.x, d.y), pose.m_frame, pose.m_reduced != 0);
  }
  // Position and depth are read back from the actor, so the pose records what the actor really
  // holds after the move.
  const Vector3 now = m_actor->getPos();
  pose.m_position = now.xy() + getRotatedOffset();
  pose.m_depth = now.z;
  return true;
}

}  // namespace ORV
