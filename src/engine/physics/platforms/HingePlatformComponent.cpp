/*
 * Makes a skeleton's bones swing and stretch under weight, hits and force fields, and keeps
 * collision polylines on them. build() pairs the template entries with bones, then update() turns
 * loads into target angles, turns outside influences into torques and integrates damped springs.
 * The resulting angles reach the pose through beforeWorldBones(), and once the pose is refreshed
 * onAnimUpdated() moves the collision pieces and feeds the bones' own motion back as speed. Events
 * between updates add to m_torques or to speeds, which the next update() uses. Hinges, links and
 * their template entries share indices throughout.
 */
#include "engine/physics/platforms/HingePlatformComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimPolylineBank.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/PhysContact.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

namespace {

constexpr std::uint32_t kNone = HingeState::kNone;
constexpr float kPi = 3.1415927f;

// Positive angles turn counter-clockwise with y up: (1, 0) turned by pi/2 becomes (0, 1).
Vector2 rotate(Vector2 v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A vector too short to have a direction becomes zero rather than being divided by almost nothing.
Vector2 normalized(Vector2 v) {
  const float length = v.length();
  return length <= 1e-5f ? Vector2() : v / length;
}

/// acos of x, 0 above 1 and pi below -1.
float safeAcos(float x) {
  // Rounding can push a unit vector's component slightly past 1, where acos would return NaN and
  // spoil the angles computed from it.
  if (x > 1.0f) return 0.0f;
  if (x < -1.0f) return kPi;
  return std::acos(x);
}

// Expects a unit vector and returns -pi to pi: (0, 1) gives pi/2, (0, -1) gives -pi/2.
float signedAngle(Vector2 d) { return d.y > 0.0f ? safeAcos(d.x) : -safeAcos(d.x); }

/// Share of outside torques a resistance lets through.
float outside(float resistance) { return 1.0f - std::clamp(resistance / 20.0f, 0.0f, 1.0f); }

Actor* resolveActor(std::uint32_t handle) { return dynamic_cast<Actor*>(ObjectHandle(handle).getObject()); }
Actor* resolveActor(ObjectHandle handle) { return dynamic_cast<Actor*>(handle.getObject()); }

/// ratio / maxAngle, 0 for a link that gives no tilt (maxAngle 0).
float shareOfMax(float value, float maxAngle) {
  // Values past maxAngle count as the full share: with maxAngle 0.6, a value of 0.3 gives 0.5 and
  // 0.9 gives 1.
  return maxAngle > 0.0f ? std::min(value, maxAngle) / maxAngle : 0.0f;
}

}  // namespace

// ---- template ---------------------------------------------------------------------------------

void HingeParameters::serialize(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeNameId("bone", m_bone);
  s.serializeNameId("bone2", m_bone2);
  s.serializeAngle("minAngle", m_minAngle);
  s.serializeAngle("maxAngle", m_maxAngle);
  s.serializeF32("weight", m_weight);
  s.serializeF32("resistance", m_resistance);
  s.serializeF32("hitFactor", m_hitFactor);
  s.serializeF32("forceFieldFactor", m_forceFieldFactor);
  s.serializeF32("float9", m_float9);
  s.serializeF32("stiffness", m_stiffness);
  s.serializeF32("damping", m_damping);
  s.serializeF32("motionFactor", m_motionFactor);
  s.serializeI32("keepBoneScale", m_keepBoneScale);
  s.serializeI32("noPolyline", m_noPolyline);
  s.serializeI32("rampOn", m_rampOn);
  s.serializeAngle("rampStart", m_rampStart);
  s.serializeAngle("rampEnd", m_rampEnd);
  s.serializeF32("rampFactor", m_rampFactor);
  s.serializeI32("rampOnlyWhenReturning", m_rampOnlyWhenReturning);
  s.serializeI32("clampTarget", m_clampTarget);
}

void HingeLinkParameters::serialize(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeNameId("polylineId", m_polylineId);
  s.serializeNameId("boneA", m_boneA);
  s.serializeNameId("boneB", m_boneB);
  s.serializeAngle("maxAngle", m_maxAngle);
  s.serializeF32("lowWeight", m_lowWeight);
  s.serializeF32("shrinkAtLowWeight", m_shrinkAtLowWeight);
  s.serializeF32("highWeight", m_highWeight);
  s.serializeF32("shrinkAtHighWeight", m_shrinkAtHighWeight);
  s.serializeF32("minLength", m_minLength);
  s.serializeF32("stiffness", m_stiffness);
  s.serializeF32("damping", m_damping);
  s.serializeF32("tiltWeight", m_tiltWeight);
  s.serializeI32("noPolyline", m_noPolyline);
  s.serializeF32("hitImpulse", m_hitImpulse);
  s.serializeI32("downHitsOnly", m_downHitsOnly);
}

// Interpolates between two shrink amounts and holds the end values outside the range. With weights
// 1 to 3 and shrinks 0.1 to 0.5, a weight of 2 gives t = 0.5 and a shrink of 0.3. Equal weights
// take the low shrink, which avoids dividing by zero.
float HingeLinkParameters::shrinkFor(float weight) const {
  const float t = m_highWeight == m_lowWeight
                      ? 0.0f
                      : (std::min(std::max(weight, m_lowWeight), m_highWeight) - m_lowWeight) /
                            (m_highWeight - m_lowWeight);
  return m_shrinkAtLowWeight + (m_shrinkAtHighWeight - m_shrinkAtLowWeight) * t;
}

void HingeSensorParameters::serialize(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeNameId("polylineId", m_polylineId);
  s.serializeF32("resistance", m_resistance);
  s.serializeF32("factor", m_factor);
}

void HingePlatformComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  PolylineComponent_Template::serializeFields(s, flags);
  // The last arguments equal four times the number of values each element serializes: 20 for a
  // hinge, 15 for a link and 3 for a sensor. Adding a value to one of them breaks that match.
  serializeObjectContainer(s, "hinges", m_hinges, flags, 80);
  serializeObjectContainer(s, "links", m_links, flags, 60);
  serializeObjectContainer(s, "sensors", m_sensors, flags, 12);
}

ActorComponent* HingePlatformComponent_Template::createComponent() const {
  return new HingePlatformComponent();
}

ClassId HingePlatformComponent_Template::getComponentClassId() const {
  return HingePlatformComponent::kClassId;
}

// ---- structure --------------------------------------------------------------------------------

HingePiece::HingePiece() = default;
// Defaulted here, where PolyLine and PhysShapePolyline are complete types, as deleting them
// through unique_ptr requires. The phantom belongs to the physics world and is released by
// destroyPiece(), not by this destructor.
HingePiece::~HingePiece() = default;
HingePiece::HingePiece(HingePiece&&) noexcept = default;
HingePiece& HingePiece::operator=(HingePiece&&) noexcept = default;

HingePlatformComponent::HingePlatformComponent() = default;

// The pose keeps a plain pointer to this component, so it has to be withdrawn before the object
// goes. It is cleared only if it still points here, since another modifier may have replaced it.
HingePlatformComponent::~HingePlatformComponent() {
  if (m_animComponent != nullptr && m_animComponent->getInstance() != nullptr &&
      m_animComponent->getInstance()->getPose().m_modifier == this) {
    m_animComponent->getInstance()->getPose().m_modifier = nullptr;
  }
  releaseStructure();
}

void HingePlatformComponent::onActorClearComponents() {
  if (m_animComponent != nullptr && m_animComponent->getInstance() != nullptr &&
      m_animComponent->getInstance()->getPose().m_modifier == this) {
    m_animComponent->getInstance()->getPose().m_modifier = nullptr;
  }
  // Forgetting the component keeps the destructor from reaching into it later, and clearing
  // m_built stops update() and beforeWorldBones() from running without it.
  m_animComponent = nullptr;
  m_built = 0;
}

// Null when the template is of another class. Methods that run only once m_built is set use the
// result unchecked, because build() does not set the flag without a template.
const HingePlatformComponent_Template* HingePlatformComponent::hingeTemplate() const {
  return dynamic_cast<const HingePlatformComponent_Template*>(m_template);
}

void HingePlatformComponent::onOwnerLoaded(LoadMode mode) {
  PolylineComponent::onOwnerLoaded(mode);
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  // Sizes are fixed here from the template, so index i means the same hinge or link in the state
  // and in the template. build() relies on this when it reads tpl->m_hinges[i].
  m_hinges.resize(tpl != nullptr ? tpl->m_hinges.size() : 0);
  m_links.resize(tpl != nullptr ? tpl->m_links.size() : 0);
}

// Releases from the outside in: the phantom refers to the shape and the shape to the polyline, so
// the phantom goes first. It leaves the world before being destroyed if the pieces are currently
// inserted.
void HingePlatformComponent::destroyPiece(HingePiece& piece) {
  if (piece.m_phantom != nullptr) {
    if (PhysWorld* world = PhysWorld::instance()) {
      if (m_inWorld != 0) world->removePhantom(piece.m_phantom);
      world->destroyPhantom(piece.m_phantom);
    }
    piece.m_phantom = nullptr;
  }
  piece.m_shape.reset();
  piece.m_polyline.reset();
}

// Clears what build() derives but keeps m_hinges and m_links at their size, since onOwnerLoaded()
// sets that size and build() fills the entries in place.
void HingePlatformComponent::releaseStructure() {
  for (HingeState& hinge : m_hinges) destroyPiece(hinge.m_piece);
  for (HingeLinkState& link : m_links) destroyPiece(link.m_piece);
  m_weights.clear();
  m_torques.clear();
  m_chains.clear();
  m_order.clear();
}

// Creates polyline, shape and phantom for one hinge or link. Without a world, an actor or points
// nothing is made. If the phantom cannot be created, the polyline and shape remain, which is why
// later code tests m_phantom before moving or inserting a piece.
bool HingePlatformComponent::makePiece(HingePiece& piece, const Vector2* points, std::uint32_t count) {
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || points == nullptr || count == 0 || m_actor == nullptr) return false;
  piece.m_polyline = std::make_unique<PolyLine>();
  piece.m_polyline->setOwner(m_actor);
  for (std::uint32_t i = 0; i < count; ++i) piece.m_polyline->points().insertPoint(points[i]);
  piece.m_polyline->forceUpdate();
  piece.m_polyline->update();
  piece.m_shape = std::make_unique<PhysShapePolyline>();
  piece.m_shape->setPolyline(piece.m_polyline.get());
  const Vector3 pos = m_actor->getPos();
  PhysPhantomDesc desc;
  desc.m_pos = {pos.x, pos.y};
  desc.m_angle = m_actor->getAngle();
  // Contacts report this handle as their owner, and onQueryBlocksHits() compares against it to
  // recognise a piece.
  desc.m_ownerId = piece.m_polyline->getHandle().value();
  desc.m_shape = piece.m_shape.get();
  desc.m_group = 2;
  piece.m_phantom = world->createPhantom(desc);
  if (piece.m_phantom == nullptr) return false;
  piece.m_phantom->updateBounds();
  // Pieces built while the component is inactive stay out of the world until onActivated() inserts
  // them.
  if (m_inWorld != 0) world->insertPhantom(piece.m_phantom, pos.z);
  return true;
}

// Returns null for a hinge without a bone, a missing instance or an index past the pose. The
// pointer leads into the pose's bone vector, so fetch it anew instead of keeping it.
const AnimBoneState* HingePlatformComponent::boneState(std::uint32_t boneIndex) const {
  if (m_animComponent == nullptr || boneIndex == kNone) return nullptr;
  const AnimMeshInstance* instance = m_animComponent->getInstance();
  if (instance == nullptr) return nullptr;
  const auto& bones = instance->getPose().m_current.m_bones;
  return boneIndex < bones.size() ? &bones[boneIndex] : nullptr;
}

bool HingePlatformComponent::isPosed() const {
  const AnimMeshInstance* instance = m_animComponent != nullptr ? m_animComponent->getInstance() : nullptr;
  return instance != nullptr && !instance->getPose().m_current.m_bones.empty();
}

// If several hinges name the same bone, the first one wins.
std::uint32_t HingePlatformComponent::hingeOfBone(std::uint32_t boneIndex) const {
  if (boneIndex == kNone) return kNone;
  for (std::uint32_t i = 0; i < m_hinges.size(); ++i) {
    if (m_hinges[i].m_boneIndex == boneIndex) return i;
  }
  return kNone;
}

// The index found serves both m_links and the template's links. A result of 0 or more also proves
// that the template exists, which the event handlers use.
std::int32_t HingePlatformComponent::linkOfPolyline(NameId polylineId) const {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  if (tpl == nullptr) return -1;
  for (std::size_t l = 0; l < tpl->m_links.size() && l < m_links.size(); ++l) {
    if (tpl->m_links[l].m_polylineId == polylineId) return std::int32_t(l);
  }
  return -1;
}

void HingePlatformComponent::initFromAnimation() {
  PolylineComponent::initFromAnimation();
  // Without hinges nothing is built, links included, because links act through hinges.
  if (m_animReady == 0 || m_hinges.empty()) return;
  build();
}

// Works in passes: bones and pieces for all hinges, then parents, then chains, then links, and
// finally the processing order. Each pass needs the results of those before it.
void HingePlatformComponent::build() {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  if (tpl == nullptr || m_animComponent == nullptr) return;
  // a second build starts from nothing rather than appending children, chains and order again
  releaseStructure();
  for (HingeState& hinge : m_hinges) hinge.m_children.clear();
  const std::size_t count = m_hinges.size();
  m_weights.assign(count, 0.0f);
  m_torques.assign(count, 0.0f);
  AnimMeshInstance* instance = m_animComponent->getInstance();
  const AnimSkeleton* skeleton = instance != nullptr ? instance->getPose().getSkeleton() : nullptr;

  for (std::size_t i = 0; i < count; ++i) {
    HingeState& hinge = m_hinges[i];
    const HingeParameters& params = tpl->m_hinges[i];
    // Overwriting the state would lose a live phantom, so releaseStructure() must already have
    // destroyed it.
    hinge = HingeState();
    const std::int32_t index = m_animComponent->getBoneIndex(params.m_bone);
    const AnimBoneState* state = index >= 0 ? boneState(std::uint32_t(index)) : nullptr;
    // A hinge whose bone is missing stays in the list without a bone, so that the indices keep
    // matching the template.
    if (skeleton == nullptr || state == nullptr || skeleton->getBone(index) == nullptr) continue;
    hinge.m_boneIndex = std::uint32_t(index);
    hinge.m_scale = state->m_localScale;
    // Starting from the current end keeps the first refreshAfterPose() from taking the distance
    // from the origin as motion.
    hinge.m_prevEnd = state->m_worldEnd;
    const AnimBone* parent = skeleton->getBone(index)->m_parent;
    hinge.m_parentBone = parent != nullptr && parent->m_index >= 0 ? std::uint32_t(parent->m_index) : kNone;
    if (params.m_noPolyline == 0) {
      const Vector2 points[2] = {state->m_worldOrigin, state->m_worldEnd};
      makePiece(hinge.m_piece, points, 2);
    }
  }
  // A separate pass, because a child may stand before its parent in the template and hingeOfBone()
  // needs all bone indices filled in.
  for (std::uint32_t j = 0; j < count; ++j) {
    HingeState& hinge = m_hinges[j];
    if (!hinge.hasBone()) continue;
    const std::uint32_t parent = hingeOfBone(hinge.m_parentBone);
    hinge.m_parentHinge = parent;
    // Only a hinge on the direct parent bone counts. If the bone in between has no hinge, this
    // hinge becomes the root of its own group.
    if (parent != kNone) {
      m_hinges[parent].m_children.push_back(j);
    } else {
      hinge.m_parentBone = kNone;
    }
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    // A chain belongs to a hinge without children, and only such hinges get a chain index here.
    // Link tilt and pushes test that index, so they act on end hinges alone.
    if (!m_hinges[k].m_children.empty()) continue;
    m_hinges[k].m_chainIndex = std::uint32_t(m_chains.size());
    m_chains.push_back({k, {}});
  }
  for (std::size_t l = 0; l < m_links.size(); ++l) {
    HingeLinkState& link = m_links[l];
    const HingeLinkParameters& params = tpl->m_links[l];
    link = HingeLinkState();
    const std::int32_t boneB = m_animComponent->getBoneIndex(params.m_boneB);
    const std::int32_t boneA = m_animComponent->getBoneIndex(params.m_boneA);
    link.m_boneB = boneB >= 0 ? std::uint32_t(boneB) : kNone;
    link.m_boneA = boneA >= 0 ? std::uint32_t(boneA) : kNone;
    if (params.m_noPolyline == 0) {
      std::uint32_t pointCount = 0, type = 0;
      // An unknown polyline name may yield no points; makePiece() then declines and the link works
      // without a collision piece.
      const Vector2* points = m_animComponent->getPolylinePoints(params.m_polylineId, &pointCount, &type);
      makePiece(link.m_piece, points, pointCount);
    }
    link.m_hingeB = hingeOfBone(link.m_boneB);
    link.m_hingeA = hingeOfBone(link.m_boneA);
  }
  // post-order: every child before its parent
  std::vector<std::uint8_t> placed(count, 0);
  const auto visit = [&](auto&& self, std::uint32_t i) -> void {
    if (placed[i] != 0) return;
    // Marked before descending, so no hinge is placed twice. For hinge 0 with child 1 and
    // grandchild 2, the order becomes 2, 1, 0.
    placed[i] = 1;
    for (std::uint32_t child : m_hinges[i].m_children) self(self, child);
    m_order.push_back(i);
  };
  for (std::uint32_t i = 0; i < count; ++i) visit(visit, i);
  // From here on the pose can call beforeWorldBones(), so this comes after all states are filled.
  if (instance != nullptr) instance->getPose().m_modifier = this;
  m_built = 1;
}

// Does not look at m_inWorld itself; onActivated() checks the flag so that no phantom is inserted
// twice.
void HingePlatformComponent::insertPieces() {
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_actor == nullptr) return;
  const float z = m_actor->getPos().z;
  for (HingeState& hinge : m_hinges) {
    if (hinge.m_piece.m_phantom != nullptr) world->insertPhantom(hinge.m_piece.m_phantom, z);
  }
  for (HingeLinkState& link : m_links) {
    if (link.m_piece.m_phantom != nullptr) world->insertPhantom(link.m_piece.m_phantom, z);
  }
}

void HingePlatformComponent::removePieces() {
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return;
  for (HingeState& hinge : m_hinges) {
    if (hinge.m_piece.m_phantom != nullptr) world->removePhantom(hinge.m_piece.m_phantom);
  }
  for (HingeLinkState& link : m_links) {
    if (link.m_piece.m_phantom != nullptr) world->removePhantom(link.m_piece.m_phantom);
  }
}

void HingePlatformComponent::onActivated() {
  if (m_inWorld == 0) {
    insertPieces();
    m_inWorld = 1;
  }
  PolylineComponent::onActivated();
}

void HingePlatformComponent::onDeactivated() {
  if (m_inWorld != 0) {
    removePieces();
    // makePiece() and destroyPiece() read this flag to decide whether a phantom has to be inserted
    // or removed, so it must change together with the actual insertion.
    m_inWorld = 0;
  }
  PolylineComponent::onDeactivated();
}

// ---- frames -----------------------------------------------------------------------------------

Vector2 HingePlatformComponent::toActor(Vector2 v) const {
  // Undoes the actor's rotation but not its position, so it fits directions and offsets, not world
  // points.
  return m_actor != nullptr ? rotate(v, -m_actor->getAngle()) : v;
}

// Takes a vector from the actor's frame into that of the chain's end bone by undoing the local
// angles from the root down. With angles 0.2 and 0.3 the vector turns by -0.5 in all. An index
// outside the list returns the vector unchanged.
Vector2 HingePlatformComponent::toChain(std::uint32_t chain, Vector2 v) const {
  if (chain >= m_chains.size()) return v;
  const std::vector<float>& angles = m_chains[chain].m_angles;
  for (auto it = angles.rbegin(); it != angles.rend(); ++it) v = rotate(v, -*it);
  return v;
}

// The order matters: loads feed targets, sensors and force fields fill the torques,
// propagateTorques() turns those into speed, and stepLinks() adds tilt to the fresh targets before
// integrate() uses both.
void HingePlatformComponent::update(float dt) {
  if (m_animReady == 0 || m_built == 0 || m_actor == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  PhysWorld* world = PhysWorld::instance();
  m_gravityDir =
      normalized(world != nullptr ? world->getGravityAt({pos.x, pos.y}, pos.z) : Vector2(0.0f, -1.0f));
  // Kept for refreshAfterPose(), which is reached through an event that brings no time step to it.
  m_stepDt = dt;
  // refreshChains() uses the animation instance unchecked, so it may run only when a pose exists.
  if (isPosed()) refreshChains();
  computeLoads();
  computeTargets();
  applySensors();
  applyForceFields();
  propagateTorques(dt);
  stepLinks(dt);
  if (m_animComponent != nullptr && m_animComponent->isReady()) integrate(dt);
  // Cleared at the end, not at the start, so that torques added by events since the previous
  // update still count.
  std::fill(m_torques.begin(), m_torques.end(), 0.0f);
}

void HingePlatformComponent::refreshChains() {
  const AnimMeshInstance* instance = m_animComponent->getInstance();
  const AnimSkeleton* skeleton = instance->getPose().getSkeleton();
  if (skeleton == nullptr) return;
  for (HingeChain& chain : m_chains) {
    chain.m_angles.clear();
    const HingeState& leaf = m_hinges[chain.m_leafHinge];
    if (!leaf.hasBone()) continue;
    // Walks from the end bone up to the skeleton's root, passing bones without hinges too, since
    // their angles also turn the end bone. The stored order is end bone first.
    for (const AnimBone* bone = skeleton->getBone(std::int32_t(leaf.m_boneIndex)); bone != nullptr;
         bone = bone->m_parent) {
      const AnimBoneState* state = boneState(std::uint32_t(bone->m_index));
      chain.m_angles.push_back(state != nullptr ? state->m_localAngle : 0.0f);
    }
  }
}

// Gathers the weight each hinge carries: actors standing or hanging, its own weight, and
// everything further down its branch.
void HingePlatformComponent::computeLoads() {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  std::fill(m_weights.begin(), m_weights.end(), 0.0f);
  for (const StandingActor& s : m_standingActors) {
    const std::int32_t l = linkOfPolyline(s.m_polylineId);
    PolylineEntry* entry = findEntry(s.m_polylineId);
    const float factor = entry != nullptr ? parametersForPoint(*entry, s.m_edgeIndex).m_weightFactor : 1.0f;
    if (l >= 0) {
      const std::uint32_t b = m_links[std::size_t(l)].m_hingeB;
      // On a link the whole weight goes to hinge B, wherever on the link the actor stands.
      if (b != kNone) m_weights[b] += factor * s.m_weight;
      continue;
    }
    if (entry == nullptr || s.m_edgeIndex >= entry->m_points.size()) continue;
    const std::uint32_t k = hingeOfBone(entry->m_points[s.m_edgeIndex].m_boneIndex);
    const PolyLine& polyline = *entry->m_polyline;
    Actor* actor = resolveActor(s.m_actor);
    if (k == kNone || polyline.getPosCount() == 0 || s.m_edgeIndex + 1 >= polyline.getPosCount() ||
        actor == nullptr) {
      continue;
    }
    const PolyLineEdge& e = polyline.getEdgeAt(s.m_edgeIndex);
    const float theta = signedAngle(e.m_direction);
    const Vector3 at = actor->getPos();
    // Projects the actor onto the edge and shares its weight between the hinges at the two ends.
    // On an edge of length 4, an actor 1 from the start gives t = 0.25, so the first hinge takes
    // 75% and the second 25%.
    const float along = (at.x - e.m_pos.x) * std::cos(theta) + (at.y - e.m_pos.y) * std::sin(theta);
    const float t = e.m_length > 0.0f ? std::clamp(along / e.m_length, 0.0f, 1.0f) : 0.0f;
    m_weights[k] += (1.0f - t) * factor * s.m_weight;
    if (t != 0.0f && s.m_edgeIndex + 1 < entry->m_points.size()) {
      const std::uint32_t k2 = hingeOfBone(entry->m_points[s.m_edgeIndex + 1].m_boneIndex);
      if (k2 != kNone) m_weights[k2] += t * factor * s.m_weight;
    }
  }
  for (const HangingActor& n : m_hangingActors) {
    const std::int32_t l = linkOfPolyline(n.m_polylineId);
    // Hanging weight counts only on links with a hinge B; on other polylines it is left out.
    if (l < 0 || m_links[std::size_t(l)].m_hingeB == kNone) continue;
    PolylineEntry* entry = findEntry(n.m_polylineId);
    const float factor = entry != nullptr ? parametersForPoint(*entry, n.m_edgeIndex).m_weightFactor : 1.0f;
    m_weights[m_links[std::size_t(l)].m_hingeB] += factor * n.m_weight;
  }
  // Children come first in m_order, so their totals are complete when the parent adds them. Three
  // hinges of weight 1 in a row end up with 1, 2 and 3 from tip to root.
  for (std::uint32_t i : m_order) {
    m_weights[i] += tpl->m_hinges[i].m_weight;
    for (std::uint32_t c : m_hinges[i].m_children) m_weights[i] += m_weights[c];
  }
}

void HingePlatformComponent::computeTargets() {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  const Vector2 g = toActor(m_gravityDir);
  for (std::uint32_t i : m_order) {
    HingeState& hinge = m_hinges[i];
    // An end hinge has no child to pull on it, so it rests at 0. stepLinks() may add tilt to it
    // later in the same update.
    if (hinge.m_children.empty()) {
      hinge.m_target = 0.0f;
      hinge.m_downDir = toChain(hinge.m_chainIndex, g);
      continue;
    }
    const HingeState& first = m_hinges[hinge.m_children[0]];
    const AnimBoneState* firstState = boneState(first.m_boneIndex);
    if (!first.hasBone() || firstState == nullptr) continue;
    // Turns the first child's down direction back by that child's angle, which gives gravity in
    // this hinge's own frame. This needs the child to be finished already, as m_order ensures.
    hinge.m_downDir = rotate(first.m_downDir, firstState->m_localAngle);
    float sum = 0.0f;
    for (std::uint32_t k : hinge.m_children) {
      const HingeState& child = m_hinges[k];
      const AnimBoneState* state = boneState(child.m_boneIndex);
      if (!child.hasBone() || state == nullptr) continue;
      const float a = state->m_localAngle + child.m_target;
      float term = kLoadFactor * m_weights[k];
      // The sign says to which side gravity pulls the child. A child at angle 0 with down at (0,
      // -1) gives 0 + 1 > 0, so its load turns clockwise. The size depends on the weight alone,
      // not on the angle.
      if (std::sin(a) * hinge.m_downDir.x - std::cos(a) * hinge.m_downDir.y > 0.0f) term = -term;
      sum += term;
    }
    if (sum == 0.0f) {
      hinge.m_target = 0.0f;
      continue;
    }
    const HingeParameters& params = tpl->m_hinges[i];
    const float r = kLoadFactor * params.m_resistance;
    // Resistance works as a dead zone: it takes r off the load without crossing zero. With r = 2,
    // a sum of -5 becomes -3 and a sum of -1 becomes 0.
    sum = sum > 0.0f ? std::max(sum - r, 0.0f) : std::min(sum + r, 0.0f);
    hinge.m_target = clampAngleToArc(sum, params.m_minAngle, params.m_maxAngle);
  }
}

// Lets actors touching a sensor polyline push the hinge beneath them by moving. The sensor's
// phantom is tested where it stands, from its position to the same position.
void HingePlatformComponent::applySensors() {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_actor == nullptr) return;
  for (const HingeSensorParameters& sensor : tpl->m_sensors) {
    PolylineEntry* entry = findEntry(sensor.m_polylineId);
    if (entry == nullptr || entry->m_phantom == nullptr) continue;
    PhysPhantom& phantom = *entry->m_phantom;
    PhysContactList contacts;
    world->collidePhantoms(phantom.getPos(), phantom.getPos(), phantom.getShape(), 4, contacts,
                           phantom.getAngle(), m_actor->getPos().z);
    for (std::uint32_t c = 0; c < contacts.m_count && c < PhysContactList::kCapacity; ++c) {
      const PhysContact& contact = contacts.m_contacts[c];
      if (contact.m_edgeIndex == -1) continue;
      Actor* actor = resolveActor(contact.m_ownerId);
      if (actor == nullptr) continue;
      EventQueryPhysicsData query;
      actor->onEvent(&query);
      // The movement comes from the actor's own physics by way of the query event. An actor that
      // did not move adds nothing.
      const Vector2 m = query.m_lastMove;
      if (m.x == 0.0f && m.y == 0.0f) continue;
      if (contact.m_edgeIndex < 0 || std::size_t(contact.m_edgeIndex) >= entry->m_points.size()) continue;
      const std::uint32_t k = hingeOfBone(entry->m_points[std::size_t(contact.m_edgeIndex)].m_boneIndex);
      // a hinge without a polyline of its own has no edge to measure the motion against
      if (k == kNone || m_hinges[k].m_piece.m_polyline == nullptr) continue;
      const float theta = signedAngle(m_hinges[k].m_piece.m_polyline->getEdgeAt(0).m_direction);
      // Uses only the movement across the hinge's edge. For an edge along x, a move of (0, -0.1),
      // factor 10 and resistance 5, outside() lets 0.75 through and the torque is -0.75. From
      // resistance 20 on nothing gets through.
      m_torques[k] +=
          outside(sensor.m_resistance) * (std::cos(theta) * m.y - std::sin(theta) * m.x) * sensor.m_factor;
    }
  }
}

void HingePlatformComponent::applyForceFields() {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_actor == nullptr) return;
  const float z = m_actor->getPos().z;
  for (std::size_t i = 0; i < m_hinges.size(); ++i) {
    const AnimBoneState* state = boneState(m_hinges[i].m_boneIndex);
    if (state == nullptr) continue;
    PhysForceFieldHitList hits;
    // Fields are sampled at the bone's far end only, so a field covering just the middle of a bone
    // has no effect.
    world->getForceFieldsAt(state->m_worldEnd, Vector2(), hits, z);
    Vector2 force;
    for (std::uint32_t h = 0; h < hits.m_count && h < PhysForceFieldHitList::kCapacity; ++h)
      force += hits.m_hits[h].m_force;
    if (force.x == 0.0f && force.y == 0.0f) continue;
    const float theta = signedAngle(normalized(state->m_worldEnd - state->m_worldOrigin));
    const HingeParameters& params = tpl->m_hinges[i];
    // As with sensors, only the part of the force across the bone turns it; a pull along the bone
    // gives 0.
    m_torques[i] += outside(params.m_resistance) * params.m_forceFieldFactor *
                    (std::cos(theta) * force.y - std::sin(theta) * force.x);
  }
}

void HingePlatformComponent::propagateTorques(float dt) {
  for (std::uint32_t i : m_order) {
    if (m_torques[i] == 0.0f) continue;
    // The hinge and every hinge above it receive the same change of speed, so a torque on the tip
    // of three hinges in a row speeds up all three by torque times dt.
    for (std::uint32_t h = i; h != kNone; h = m_hinges[h].m_parentHinge)
      m_hinges[h].m_speed += m_torques[i] * dt;
  }
}

// Sets each link's wanted length and the tilt of its hinge B from the actors on it, then moves the
// length like a damped spring. Runs after computeTargets(), because the tilt is added to the
// targets set there.
void HingePlatformComponent::stepLinks(float dt) {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  for (HingeLinkState& link : m_links) link.m_lengthTarget = 1.0f;
  if (!isPosed()) return;
  for (const StandingActor& s : m_standingActors) {
    Actor* actor = resolveActor(s.m_actor);
    if (actor == nullptr) continue;
    const std::int32_t l = linkOfPolyline(s.m_polylineId);
    if (l < 0) continue;
    HingeLinkState& link = m_links[std::size_t(l)];
    const HingeLinkParameters& params = tpl->m_links[std::size_t(l)];
    // Shrinks add up over the actors: two actors worth 0.2 each bring the target from 1 to 0.6,
    // and minLength stops it from going lower.
    link.m_lengthTarget = std::max(link.m_lengthTarget - params.shrinkFor(s.m_weight), params.m_minLength);
    // An actor lighter than tiltWeight still shortens the link but does not tilt it.
    if (s.m_weight < params.m_tiltWeight || link.m_hingeB == kNone || findEntry(s.m_polylineId) == nullptr)
      continue;
    HingeState& b = m_hinges[link.m_hingeB];
    const AnimBoneState* state = boneState(b.m_boneIndex);
    if (b.m_chainIndex == kNone || state == nullptr) continue;
    const Vector3 at = actor->getPos();
    // The direction from the bone's origin to the actor, in the bone's own frame. Its angle from
    // the x axis, limited to maxAngle, becomes the tilt, and y decides the side.
    const Vector2 v =
        normalized(toChain(b.m_chainIndex, toActor(Vector2(at.x, at.y) - state->m_worldOrigin)));
    const float sign = v.y > 0.0f ? 1.0f : -1.0f;
    b.m_target += sign * std::min(safeAcos(v.x), params.m_maxAngle);
  }
  for (const HangingActor& n : m_hangingActors) {
    std::int32_t found = -1;
    for (std::size_t l = 0; l < m_links.size() && found < 0; ++l) {
      if (m_links[l].m_hingeB != kNone && tpl->m_links[l].m_polylineId == n.m_polylineId)
        found = std::int32_t(l);
    }
    if (found < 0) continue;
    HingeLinkState& link = m_links[std::size_t(found)];
    const HingeLinkParameters& params = tpl->m_links[std::size_t(found)];
    link.m_lengthTarget = std::max(link.m_lengthTarget - params.shrinkFor(n.m_weight), params.m_minLength);
    // The place along the edge sets the tilt directly: ratio 0 adds maxAngle, 0.5 adds nothing and
    // 1 takes maxAngle away.
    m_hinges[link.m_hingeB].m_target -= params.m_maxAngle * (2.0f * n.m_edgeRatio - 1.0f);
  }
  for (std::size_t l = 0; l < m_links.size(); ++l) {
    HingeLinkState& link = m_links[l];
    if (link.m_hingeA == kNone) continue;
    const HingeLinkParameters& params = tpl->m_links[l];
    HingeState& a = m_hinges[link.m_hingeA];
    // The spring acts on the x scale of hinge A's bone, so a link without hinge A does not change
    // length.
    const float e = link.m_lengthTarget - a.m_scale.x;
    if (link.m_speed == 0.0f && e == 0.0f) continue;
    // Speed is updated before the scale. From rest with scale 1, target 0.8, stiffness 100 and dt
    // 0.01, the speed becomes -0.2 and the scale 0.998.
    link.m_speed += (e * params.m_stiffness - link.m_speed * params.m_damping) * dt;
    a.m_scale.x += link.m_speed * dt;
    // Keeps a hard push from shrinking the bone to nothing or flipping it. The speed is dropped
    // too, or it would go on pressing against the limit.
    if (a.m_scale.x < kMinLinkScale) {
      a.m_scale.x = kMinLinkScale;
      link.m_speed = 0.0f;
    }
  }
}

void HingePlatformComponent::integrate(float dt) {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  for (std::size_t i = 0; i < m_hinges.size(); ++i) {
    HingeState& hinge = m_hinges[i];
    const HingeParameters& params = tpl->m_hinges[i];
    // computeTargets() has already limited the angle, but stepLinks() may have added tilt since,
    // so hinges with this flag are limited again.
    if (params.m_clampTarget != 0)
      hinge.m_target = std::min(std::max(hinge.m_target, params.m_minAngle), params.m_maxAngle);
    float k = params.m_stiffness;
    // The ramp changes the stiffness as the angle grows. The product is negative when the target
    // pulls the hinge back towards 0 or past it; with m_rampOnlyWhenReturning set, the ramp
    // applies just then.
    if (params.m_rampOn != 0 &&
        (hinge.m_angle * (hinge.m_target - hinge.m_angle) < 0.0f || params.m_rampOnlyWhenReturning == 0)) {
      const float x = std::min(std::max(std::fabs(hinge.m_angle), params.m_rampStart), params.m_rampEnd);
      const float width = params.m_rampEnd - params.m_rampStart;
      // an empty ramp switches from the plain stiffness to the full factor at its end
      const float share =
          width > 0.0f ? (params.m_rampEnd - x) / width : (x >= params.m_rampEnd ? 0.0f : 1.0f);
      // With a ramp from 0.2 to 0.6 and factor 3, an angle of 0.4 gives share 0.5 and doubles the
      // stiffness. Up to 0.2 it stays plain, and from 0.6 on it is three times as large.
      k *= params.m_rampFactor + (1.0f - params.m_rampFactor) * share;
    }
    // The new speed is used for the angle in the same step, which keeps the spring steadier than
    // using the old one.
    hinge.m_speed += ((hinge.m_target - hinge.m_angle) * k - hinge.m_speed * params.m_damping) * dt;
    hinge.m_angle += hinge.m_speed * dt;
    // A step that runs off to infinity or NaN starts again from rest; otherwise the bad value
    // would stay in the state and spread to the bones.
    if (!std::isfinite(hinge.m_angle) || !std::isfinite(hinge.m_speed)) {
      hinge.m_angle = 0.0f;
      hinge.m_speed = 0.0f;
    }
  }
}

// Adds the simulated angle to the animated one, so the animation still shows underneath. Called by
// the pose, not by update(), hence its own checks of the template, m_built and the bone count.
void HingePlatformComponent::beforeWorldBones(std::vector<AnimBoneState>& bones) {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  if (tpl == nullptr || m_built == 0) return;
  for (std::size_t i = 0; i < m_hinges.size() && i < tpl->m_hinges.size(); ++i) {
    const HingeState& hinge = m_hinges[i];
    if (!hinge.hasBone() || hinge.m_boneIndex >= bones.size()) continue;
    AnimBoneState& bone = bones[hinge.m_boneIndex];
    bone.m_localAngle += hinge.m_angle;
    // The scale is replaced, not added, and this is how a link's stretch reaches the bone. With
    // m_keepBoneScale set the animated scale stays, and the stretch does not show on that bone.
    if (tpl->m_hinges[i].m_keepBoneScale == 0) bone.m_localScale = hinge.m_scale;
  }
}

void HingePlatformComponent::onAnimUpdated(EventAnimUpdated& event) {
  PolylineComponent::onAnimUpdated(event);
  if (m_animReady != 0 && m_built != 0) refreshAfterPose();
}

// Brings the collision pieces onto the new bone positions and turns the movement of each bone's
// end into speed for its hinge.
void HingePlatformComponent::refreshAfterPose() {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  for (std::size_t i = 0; i < m_hinges.size(); ++i) {
    HingeState& hinge = m_hinges[i];
    const AnimBoneState* state = boneState(hinge.m_boneIndex);
    if (state == nullptr) continue;
    const Vector2 start = state->m_worldOrigin;
    const Vector2 end = state->m_worldEnd;
    if (hinge.m_piece.m_phantom != nullptr) {
      PolyLine& polyline = *hinge.m_piece.m_polyline;
      // Point 0 is the bone's origin and point 1 its end, the same order in which build() created
      // them.
      polyline.points().setPointPosition(start, 0);
      polyline.points().setPointPosition(end, 1);
      polyline.forceUpdate();
      polyline.update();
      hinge.m_piece.m_phantom->markBoundsDirty();
      hinge.m_piece.m_phantom->updateBounds();
    }
    if (std::fabs(end.x - hinge.m_prevEnd.x) > 0.001f || std::fabs(end.y - hinge.m_prevEnd.y) > 0.001f) {
      const Vector2 a = normalized(hinge.m_prevEnd - start);
      const Vector2 b = normalized(end - start);
      // Compares the old and new end as seen from the bone's present origin; positive means it
      // turned counter-clockwise. The kick goes the other way, so the bone lags behind the
      // movement. Motion straight along the bone gives no kick.
      const float c = a.x * b.y - a.y * b.x;
      const float d = (end - hinge.m_prevEnd).length();
      const float kick = d * m_stepDt * tpl->m_hinges[i].m_motionFactor;
      if (c < -1e-5f) {
        hinge.m_speed += kick;
      } else if (c > 1e-5f) {
        hinge.m_speed -= kick;
      }
    }
    // Updated even when the movement was too small to count, so slow drift does not pile up into a
    // sudden kick.
    hinge.m_prevEnd = end;
  }
  for (std::size_t l = 0; l < m_links.size(); ++l) {
    HingeLinkState& link = m_links[l];
    if (link.m_piece.m_phantom == nullptr) continue;
    std::uint32_t count = 0, type = 0;
    const Vector2* points = m_animComponent->getPolylinePoints(tpl->m_links[l].m_polylineId, &count, &type);
    PolyLine& polyline = *link.m_piece.m_polyline;
    if (points != nullptr) {
      // The polyline keeps the number of points it was built with, so the loop stops at the
      // smaller of the two counts.
      for (std::uint32_t j = 0; j < count && j < polyline.getPosCount(); ++j)
        polyline.points().setPointPosition(points[j], j);
    }
    polyline.forceUpdate();
    polyline.update();
    link.m_piece.m_phantom->markBoundsDirty();
    link.m_piece.m_phantom->updateBounds();
  }
}

// ---- reactions --------------------------------------------------------------------------------

void HingePlatformComponent::applyPush(Vector2 point, Vector2 force, std::uint32_t linkIndex,
                                       float maxAngle) {
  // Turns a push in world space into a change of length and a turn of the link's hinge B. Does
  // nothing without a pose, a hinge B or a chain.
  if (linkIndex >= m_links.size()) return;
  HingeLinkState& link = m_links[linkIndex];
  const std::uint32_t b = link.m_hingeB;
  if (b == kNone || !isPosed()) return;
  HingeState& hinge = m_hinges[b];
  const AnimBoneState* state = boneState(hinge.m_boneIndex);
  if (hinge.m_chainIndex == kNone || state == nullptr) return;
  const Vector2 f = toChain(hinge.m_chainIndex, toActor(force));
  // In the bone's frame x runs along the link, so this part stretches or squeezes it at once,
  // while the part across goes into m_torques and waits for the next update().
  link.m_speed += f.x;
  const Vector2 n = normalized(f);
  const Vector2 r = toChain(hinge.m_chainIndex, toActor(point - state->m_worldOrigin));
  const float c = safeAcos(r.x);
  const float sign = n.y > 0.0f ? 1.0f : -1.0f;
  m_torques[b] += sign * f.y * kLoadFactor * shareOfMax(std::fabs(c), maxAngle);
}

void HingePlatformComponent::onStickOnPolyline(EventStickOnPolyline& event) {
  PolylineComponent::onStickOnPolyline(event);
  // Only the moment of attaching pushes the link; leaving does not. The continuing weight is
  // handled by computeLoads().
  if (event.m_stuck == 0) return;
  PolylineEntry* entry = findEntryByPolyline(ObjectHandle(event.m_polyline));
  if (entry == nullptr) return;
  const std::int32_t l = linkOfPolyline(entry->m_polylineId);
  if (l < 0) return;
  const PolylineParameters& p = parametersForPoint(*entry, std::uint32_t(event.m_edge));
  // The push grows with the landing speed and the weight: speed (0, -2), push factor 0.5, weight 3
  // and weight factor 1 give (0, -3).
  applyPush(event.m_actorPosition, event.m_speed * (p.m_pushFactor * event.m_weight * p.m_weightFactor),
            std::uint32_t(l), hingeTemplate()->m_links[std::size_t(l)].m_maxAngle);
}

void HingePlatformComponent::onHanging(EventHanging& event) {
  PolylineComponent::onHanging(event);
  if (event.m_hanging == 0) return;
  PolylineEntry* entry = findEntryByPolyline(ObjectHandle(event.m_polyline));
  if (entry == nullptr) return;
  const std::int32_t l = linkOfPolyline(entry->m_polylineId);
  if (l < 0) return;
  const PolylineParameters& p = parametersForPoint(*entry, std::uint32_t(event.m_edge));
  // Works like a landing, but the point comes from the grip's ratio along the edge instead of the
  // actor's position.
  applyPush(pointOnEdge(*entry, event.m_edge, event.m_ratio),
            event.m_speed * (p.m_pushFactor * event.m_weight * p.m_weightFactor), std::uint32_t(l),
            hingeTemplate()->m_links[std::size_t(l)].m_maxAngle);
}

// Delivers a force to a named point of a link's polyline. The polyline and the point are found by
// their names, and the first point that matches ends the search.
void HingePlatformComponent::onForceTransfer(EventForceTransfer& event) {
  const std::int32_t l = linkOfPolyline(event.m_name0);
  PolylineEntry* entry = findEntry(event.m_name0);
  if (l < 0 || entry == nullptr) return;
  for (std::size_t j = 0; j < entry->m_points.size(); ++j) {
    if (entry->m_points[j].m_pointId != event.m_name1) continue;
    if (j >= entry->m_polyline->getPosCount()) return;
    applyPush(entry->m_polyline->getPosAt(std::uint32_t(j)), event.m_force, std::uint32_t(l),
              hingeTemplate()->m_links[std::size_t(l)].m_maxAngle);
    return;
  }
}

// Handles each contact twice: against the hinge pieces, where a hit adds torque, and against the
// link pieces, where it changes the speed of hinge B directly.
void HingePlatformComponent::onHit(HitStim& stim) {
  const HingePlatformComponent_Template* tpl = hingeTemplate();
  if (tpl == nullptr || m_built == 0) return;
  const Vector2 d = stim.getDirection();
  const float level = float(stim.m_level);
  for (std::uint32_t c = 0; c < stim.m_contacts.m_count && c < PhysContactList::kCapacity; ++c) {
    const PhysContact& contact = stim.m_contacts.m_contacts[c];
    for (std::size_t i = 0; i < m_hinges.size(); ++i) {
      const HingePiece& piece = m_hinges[i].m_piece;
      if (piece.m_phantom == nullptr || piece.m_phantom->getHandle().value() != contact.m_collidable)
        continue;
      const PolyLine& polyline = *piece.m_polyline;
      // A contact without an edge is treated as being on the first one, which is the only edge of
      // a hinge piece.
      const std::uint32_t edge = contact.m_edgeIndex >= 0 ? std::uint32_t(contact.m_edgeIndex) : 0u;
      const float theta =
          edge < polyline.getPosCount() ? signedAngle(polyline.getEdgeAt(edge).m_direction) : 0.0f;
      const HingeParameters& params = tpl->m_hinges[i];
      // Only the part of the hit across the edge counts. The level is raised by one so that level
      // 0 still has an effect; level 2 hits three times as hard as level 0.
      m_torques[i] += outside(params.m_resistance) * params.m_hitFactor *
                      (std::cos(theta) * d.y - std::sin(theta) * d.x) * (level + 1.0f);
      break;
    }
    if (!isPosed()) continue;
    for (std::size_t l = 0; l < m_links.size(); ++l) {
      const HingeLinkState& link = m_links[l];
      if (link.m_piece.m_phantom == nullptr ||
          link.m_piece.m_phantom->getHandle().value() != contact.m_collidable) {
        continue;
      }
      const HingeLinkParameters& params = tpl->m_links[l];
      if (link.m_hingeB == kNone) break;
      HingeState& b = m_hinges[link.m_hingeB];
      const AnimBoneState* state = boneState(b.m_boneIndex);
      // Down means straight down within a tiny tolerance, so a slanted hit does not count for
      // links with m_downHitsOnly.
      const bool down = std::fabs(d.x) < 1e-5f && d.y < -1e-5f;
      if (b.m_chainIndex == kNone || state == nullptr || (params.m_downHitsOnly != 0 && !down)) break;
      const Vector2 v = normalized(toChain(b.m_chainIndex, toActor(contact.m_point - state->m_worldOrigin)));
      const float a = safeAcos(v.x);
      const float sign = v.y > 0.0f ? 1.0f : -1.0f;
      // The further the hit lies off the bone's axis, the stronger it works, with full strength at
      // maxAngle.
      const float reach = shareOfMax(a, params.m_maxAngle);
      const float held = std::min(std::fabs(b.m_angle), params.m_maxAngle);
      // A hinge already turned to the side of the hit gives way less. With maxAngle 0.6 and an
      // angle of 0.3 half the impulse remains, and at 0.6 none does. Hits from the other side act
      // in full.
      const float k = b.m_angle * sign > 0.0f && params.m_maxAngle > 0.0f
                          ? (params.m_maxAngle - held) / params.m_maxAngle
                          : 1.0f;
      // An impulse, so it is not scaled by dt, and it stays with this hinge instead of passing up
      // to its parents.
      b.m_speed += sign * reach * k * params.m_hitImpulse;
      break;
    }
  }
}

void HingePlatformComponent::onQueryBlocksHits(EventQueryBlocksHits& event) {
  const auto* contacts = static_cast<const PhysContactList*>(event.m_hitData);
  if (contacts != nullptr) {
    for (std::uint32_t c = 0; c < contacts->m_count && c < PhysContactList::kCapacity; ++c) {
      const PhysContact& contact = contacts->m_contacts[c];
      if (contact.m_edgeIndex == -1) continue;
      for (const HingeState& hinge : m_hinges) {
        if (hinge.m_piece.m_polyline != nullptr &&
            hinge.m_piece.m_polyline->getHandle().value() == contact.m_ownerId) {
          // One contact on a hinge piece settles the answer for the whole query, and the base
          // class is then not asked. Contacts on link pieces do not count here.
          event.m_blocks = 0;
          return;
        }
      }
    }
  }
  PolylineComponent::onQueryBlocksHits(event);
}

}  // namespace ORV
