/*
 * Places child actors relative to a parent actor or one of its animation bones, and converts
 * between world positions and the offsets stored in the child's ActorBindData. addChild and
 * removeChild keep the parent's handle list, the child's m_parent and the attached list in step.
 * On update the parent copies scale and flip, resolves bone indices to names, applies each bind
 * that is not released and grows its own box. The Actor methods at the end reach the same
 * calculations from the child's side, through liveParentOf, and fall back to scene owner or local
 * values when there is no bind.
 */
#include "engine/actors/ActorBinding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/actors/AnimLightBones.h"
#include "engine/core/CSerializerObject.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

const IAnimLightBones* playingBonesOf(const Actor& parent) {
  // The cast gives null both for a parent without the component and for a component that does not
  // offer bones, so callers need only one null test. A null result means "no bone data at the
  // moment" and can change once a sub-animation plays.
  const auto* bones = dynamic_cast<const IAnimLightBones*>(parent.getAnimLightComponent());
  if (bones == nullptr || !bones->isReady() || !bones->hasPlayingSubAnim()) return nullptr;
  return bones;
}

/// The bone frame of a name bind: start point and angle of the bone.
bool boneFrame(const Actor& parent, const ActorBindData& bind, Vector2& start, float& angle) {
  // start and angle are written only after every lookup has succeeded, so a caller's values
  // survive a false return.
  const IAnimLightBones* bones = playingBonesOf(parent);
  if (bones == nullptr) return false;
  const std::int32_t index = bones->getBoneIndex(NameId(bind.m_bone));
  if (index < 0) return false;
  const float* state = bones->getBoneWorldState(index);
  if (state == nullptr) return false;
  // The state holds the bone's start point in elements 0 and 1 and its end point in 2 and 3.
  start = Vector2(state[0], state[1]);
  const Vector2 end(state[2], state[3]);
  const Vector2 along = end - start;
  // A bone of almost no length has no usable direction, and normalizing it would divide by a value
  // near zero.
  const Vector2 direction = along.length() <= 1e-5f ? Vector2() : along.normalized();
  // For a bone from (0, 0) to (0, 2) the direction is (0, 1): the dot product is 0, the cross term
  // is -1, and the angle comes out as +pi/2.
  angle = signedAngleBetween(direction, Vector2(1.0f, 0.0f));
  return true;
}

// Returns null when the handle is well formed but its actor is gone. Most callers skip such a
// child; update asserts instead.
Actor* liveChild(std::uint32_t handle) {
  VESK_ASSERT_TEXT(ObjectHandle(handle).isValid(), "invalid handle among the bound children");
  Actor* child = Actor::fromHandle(ObjectHandle(handle));
  return child;
}

}  // namespace

// The order is flip, scale, turn, move, so scale acts along the parent's own axes and not the
// world's. With angle 0, offset (2, 1), scale (2, 1), flip and origin (10, 0), the point goes (-2,
// 1), (-4, 1), (6, 1). Depth is only added, never scaled.
Vector3 transformBindOffset(float angle, const Vector3& offset, const Vector3& origin, Vector2 scale,
                            bool flip) {
  Vector2 p = offset.xy();
  if (flip) p.x = -p.x;
  p = Vector2(p.x * scale.x, p.y * scale.y).rotated(angle);
  return Vector3(p + origin.xy(), origin.z + offset.z);
}

float signedAngleBetween(Vector2 u, Vector2 v) {
  // Both vectors are expected to have unit length, as the dot product is used directly as the
  // cosine.
  const float d = u.dot(v);
  float angle = 0.0f;
  // Rounding can push the dot product of unit vectors just outside -1..1, where acos returns NaN.
  // Below -1 becomes pi, and above 1 keeps the 0 set before.
  if (d < -1.0f) {
    angle = std::numbers::pi_v<float>;
  } else if (d <= 1.0f) {
    angle = std::acos(d);
  }
  // A cross term of exactly 0 takes the negative branch, so opposite vectors can give -pi, and a
  // zero vector (dot 0, cross 0) gives -pi/2.
  return u.x * v.y - u.y * v.x >= 0.0f ? -angle : angle;
}

// ============================================================================
// [SECTION] ActorBindData
// ============================================================================

void ActorBindData::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("parentBind")) return;
  // The two flag groups are independent: a caller can pass the bind itself, the options, or both.
  // Only the initial offsets are serialized, so changes made to m_offset and m_angleOffset at run
  // time are not written.
  if ((flags & SerializeFlags::kBindParent) != 0) {
    serializer.serializeScenePath("parentPath", m_parentPath);
    serializer.serializeVector3("offsetPos", m_initialOffset);
    serializer.serializeAngle("offsetAngle", m_initialAngleOffset);
    // The value goes through a signed local and is stored back afterwards, which lets the same
    // code serve reading and writing. After resolveBoneName has run, the type and typeData written
    // here are the name form, not the original index.
    std::int32_t type = static_cast<std::int32_t>(m_type);
    serializer.serializeEnumBegin("type", type);
    serializer.serializeEnumLabel(0, "RootPosition");
    serializer.serializeEnumLabel(static_cast<std::int32_t>(BindType::BoneIndex), "BoneIndex");
    serializer.serializeEnumLabel(static_cast<std::int32_t>(BindType::BoneName), "BoneName");
    serializer.serializeEnumEnd();
    m_type = static_cast<BindType>(static_cast<std::uint32_t>(type));
    serializer.serializeU32("typeData", m_bone);
  }
  if ((flags & SerializeFlags::kBindOptions) != 0) {
    std::int32_t copyFlip = static_cast<std::int32_t>(m_copyFlip);
    std::int32_t copyScale = static_cast<std::int32_t>(m_copyScale);
    std::int32_t destroyWithParent = static_cast<std::int32_t>(m_destroyWithParent);
    serializer.serializeI32("useParentFlip", copyFlip);
    serializer.serializeI32("useParentScale", copyScale);
    serializer.serializeI32("removeWithParent", destroyWithParent);
    m_copyFlip = static_cast<std::uint32_t>(copyFlip);
    m_copyScale = static_cast<std::uint32_t>(copyScale);
    m_destroyWithParent = static_cast<std::uint32_t>(destroyWithParent);
  }
  // Loading data restarts the live offsets from the initial ones. Writing must not do this, or
  // saving would move a child whose offset was changed during play.
  if (serializer.isReading() && (flags & SerializeFlags::kData) != 0) {
    m_offset = m_initialOffset;
    m_angleOffset = m_initialAngleOffset;
  }
  serializer.closeGroup();
}

// Replaces the index by the name in place. On failure neither m_type nor m_bone changes, so update
// can try again on its next run; false is also returned for binds that are not of type BoneIndex.
bool ActorBindData::resolveBoneName(const Actor& parent) {
  if (m_type != BindType::BoneIndex) return false;
  const IAnimLightBones* bones = playingBonesOf(parent);
  if (bones == nullptr) return false;
  NameId name;
  if (!bones->getBoneNameId(static_cast<std::int32_t>(m_bone), name)) return false;
  // m_bone changes meaning here from index to name value, so m_type has to change along with it.
  m_bone = name.value();
  m_type = BindType::BoneName;
  return true;
}

// ============================================================================
// [SECTION] ActorBoundChildren
// ============================================================================

ActorBoundChildren::ActorBoundChildren(Actor* owner) : m_owner(owner) {
  VESK_ASSERT_TEXT(owner != nullptr, "bound children without owner");
}

// The child must already carry bind data and must not be in the list. A bind still of type
// BoneIndex is linked here but not placed, because applyBind cannot compute it until update has
// resolved the name.
void ActorBoundChildren::addChild(Actor& child) {
  const std::uint32_t handle = child.getHandle().value();
  VESK_ASSERT_TEXT(!m_children.contains(handle), "child bound twice");
  ActorBindData* bind = child.getBindData();
  VESK_ASSERT_TEXT(bind != nullptr, "child bound without bind data");
  // Children of update group 0 go to the front, others to the back. Adding C to [A, B] pushes to
  // [A, B, C], then shifts from the end down to [C, A, B]; the newest group 0 child is therefore
  // visited first.
  if (child.getUpdateGroup() == 0) {
    m_children.push(handle);
    for (std::uint32_t i = m_children.size() - 1; i > 0; --i) m_children[i] = m_children[i - 1];
    m_children[0] = handle;
  } else {
    m_children.push(handle);
  }
  bind->m_parent = m_owner->getHandle();
  if (bind->m_copyFlip != 0) child.setFlipped(m_owner->isFlipped());
  if (bind->m_copyScale != 0) child.setScale(m_owner->getScale());
  m_owner->getAttachedList().attach(child.getHandle());
  applyBind(child);
  // Taken after applyBind, so the initial position and angle describe the child where the bind has
  // put it.
  child.setInitialPosFromWorld(child.getPos());
  child.setInitialAngleFromWorld(child.getAngle());
}

// The child keeps its bind data and offsets; only the link to the parent is cut.
void ActorBoundChildren::removeChild(Actor& child) {
  const std::uint32_t handle = child.getHandle().value();
  const std::uint32_t index = m_children.indexOf(handle);
  VESK_ASSERT_TEXT(index != EngineArray<std::uint32_t>::kNotFound, "removing a child that is not bound");
  VESK_ASSERT_TEXT(child.getBindData() != nullptr, "bound child without bind data");
  // Shifts the later entries down instead of swapping in the last one, which keeps the order set
  // up by addChild.
  for (std::uint32_t i = index; i + 1 < m_children.size(); ++i) m_children[i] = m_children[i + 1];
  m_children.popBack();
  // With a zero handle liveParentOf returns null, so the child's bind methods no longer reach this
  // owner.
  child.getBindData()->m_parent = ObjectHandle(0u);
  // queued: the attached list may be walking
  AttachedList& list = child.getAttachedList();
  // The child may have been attached to another actor in the meantime; that attachment is left
  // alone.
  if (list.getParent() == m_owner->getHandle()) list.detachFromParent();
}

// When the transform cannot be computed, for example because the parent's animation is not
// playing, the child keeps its last position and angle. m_released is not tested here, so an
// explicit reapply also places a released child.
void ActorBoundChildren::applyBind(Actor& child) const {
  const ActorBindData* bind = child.getBindData();
  if (bind == nullptr) return;
  Vector3 pos;
  float angle = 0.0f;
  if (computeChildTransform(bind->m_angleOffset, *bind, bind->m_offset, pos, angle)) {
    child.setAngle(angle);
    child.setPos(pos);
  }
}

void ActorBoundChildren::update(float dt) {
  // The box is gathered in world space, since the children's boxes are world boxes, and is turned
  // back to the owner's local space at the end.
  BoundingBox2 box = m_owner->getLocalBox().translated(m_owner->getPos().xy());
  for (std::uint32_t i = 0; i < m_children.size(); ++i) {
    Actor* child = liveChild(m_children[i]);
    VESK_ASSERT_TEXT(child != nullptr && child->getBindData() != nullptr,
                     "dead child among the bound children");
    ActorBindData& bind = *child->getBindData();
    // A released child is neither moved nor counted in the owner's box.
    if (bind.m_released != 0) continue;
    if (bind.m_copyScale != 0) child->setScale(m_owner->getScale());
    if (bind.m_copyFlip != 0) child->setFlipped(m_owner->isFlipped());
    // Retried on each update until the parent has a playing animation. Until then the child is not
    // placed, but its box still counts.
    if (bind.m_type == BindType::BoneIndex) bind.resolveBoneName(*m_owner);
    if (bind.m_type != BindType::BoneIndex) applyBind(*child);
    child->refreshWorldBox();
    box.addBox(child->getWorldBox());
  }
  if (m_children.size() > 0) m_owner->setLocalBoundingBox(box.translated(-m_owner->getPos().xy()));
}

void ActorBoundChildren::unbindAll() {
  // Iterates over a copy because removeChild shifts m_children during the loop.
  const EngineArray<std::uint32_t> children = m_children;
  for (std::uint32_t handle : children) {
    Actor* child = liveChild(handle);
    // The list is checked again before each removal, since removeChild asserts that the child is
    // still bound. Handles skipped here, such as those of dead actors, are dropped by the clear
    // below.
    if (child != nullptr && child->getBindData() != nullptr && m_children.contains(handle))
      removeChild(*child);
  }
  m_children.clear();
}

void ActorBoundChildren::destroyChildrenWithParent() {
  // A copy keeps the loop valid if a destroy request changes the child list.
  const EngineArray<std::uint32_t> children = m_children;
  for (std::uint32_t handle : children) {
    Actor* child = liveChild(handle);
    if (child == nullptr || child->getBindData() == nullptr) continue;
    const ActorBindData& bind = *child->getBindData();
    if (bind.m_released == 0 && bind.m_destroyWithParent != 0) child->requestDestroy();
  }
}

void ActorBoundChildren::refreshCheckpointRegistration() {
  const EngineArray<std::uint32_t> children = m_children;
  for (std::uint32_t handle : children) {
    if (Actor* child = liveChild(handle)) child->refreshCheckpointRegistration();
  }
}

bool ActorBoundChildren::computeChildTransform(float angleOffset, const ActorBindData& bind,
                                               const Vector3& offset, Vector3& outPos,
                                               float& outAngle) const {
  // Flip counts only when the bind copies it; otherwise a flipped parent leaves the offset
  // unmirrored.
  const bool flip = bind.m_copyFlip != 0 && m_owner->isFlipped();
  if (bind.m_type == BindType::Parent) {
    outAngle = m_owner->getAngle() + angleOffset;
    outPos = transformBindOffset(m_owner->getAngle(), offset, m_owner->getPos(), m_owner->getScale(), flip);
    return true;
  }
  // An unresolved BoneIndex bind is not computable; it has to pass through resolveBoneName first.
  if (bind.m_type != BindType::BoneName) return false;
  Vector2 start;
  float boneAngle = 0.0f;
  if (!boneFrame(*m_owner, bind, start, boneAngle)) return false;
  Vector3 o = offset;
  float a = angleOffset;
  if (flip) {
    // transformBindOffset negates x once more under flip, so the net effect is a mirrored y:
    // offset (3, 1) becomes (-3, -1) here and (3, -1) there. The angle offset is mirrored to
    // match, 0.5 becoming pi - 0.5.
    o = Vector3(-o.x, -o.y, o.z);
    a = std::numbers::pi_v<float> - a;
  }
  outAngle = a + boneAngle;
  // A bone gives only a 2D start point, so depth comes from the owner.
  outPos = transformBindOffset(boneAngle, o, Vector3(start, m_owner->getPos().z), m_owner->getScale(), flip);
  return true;
}

bool ActorBoundChildren::getParentFrame(const ActorBindData& bind, ParentFrame& out) const {
  if (bind.m_type == BindType::Parent) {
    out.origin = m_owner->getPos();
    out.angle = m_owner->getAngle();
    return true;
  }
  if (bind.m_type != BindType::BoneName) return false;
  Vector2 start;
  float angle = 0.0f;
  if (!boneFrame(*m_owner, bind, start, angle)) return false;
  out.origin = Vector3(start, m_owner->getPos().z);
  out.angle = angle;
  return true;
}

// For a Parent bind this undoes transformBindOffset in reverse order. With origin (10, 0), angle
// 0, scale (2, 1) and flip, world (6, 1) becomes (-4, 1), then (-2, 1), then offset (2, 1).
bool ActorBoundChildren::computeOffsetsFromWorld(float angle, const ActorBindData& bind,
                                                 const Vector3& worldPos, Vector3& outOffset,
                                                 float& outAngleOffset) const {
  ParentFrame frame;
  if (!getParentFrame(bind, frame)) return false;
  outAngleOffset = angle - frame.angle;
  Vector2 p = (worldPos.xy() - frame.origin.xy()).rotated(-frame.angle);
  const Vector2 scale = m_owner->getScale();
  p = Vector2(p.x / scale.x, p.y / scale.y);
  if (bind.m_copyFlip != 0 && m_owner->isFlipped()) p.x = -p.x;
  outOffset = Vector3(p, worldPos.z - frame.origin.z);
  return true;
}

// ============================================================================
// [SECTION] actor side of binding
// ============================================================================

namespace {
// Null covers three cases: no bind data, a child not currently bound (handle 0), and a parent that
// no longer exists.
Actor* liveParentOf(const ActorBindData* bind) {
  if (bind == nullptr || bind->m_parent.value() == 0) return nullptr;
  VESK_ASSERT_TEXT(bind->m_parent.isValid(), "invalid bind parent handle");
  return Actor::fromHandle(bind->m_parent);
}
}  // namespace

void Actor::unbindFromParent(bool deleteData) {
  if (m_bindData != nullptr) {
    Actor* parent = liveParentOf(m_bindData.get());
    // removeChild asserts on a child it does not hold, so membership is tested first. The data is
    // released only afterwards, because removeChild still writes to it.
    if (parent != nullptr && parent->m_boundChildren.getChildren().contains(getHandle().value())) {
      parent->m_boundChildren.removeChild(*this);
    }
    if (deleteData) m_bindData.reset();
  }
}

// deleteData concerns this actor's own bind; its children are unbound but keep their records.
void Actor::unbindAll(bool deleteData) {
  unbindFromParent(deleteData);
  m_boundChildren.unbindAll();
}

void Actor::reapplyBind() {
  VESK_ASSERT_TEXT(m_bindData != nullptr, "reapplying a bind without bind data");
  Actor* parent = liveParentOf(m_bindData.get());
  if (parent != nullptr) parent->m_boundChildren.applyBind(*this);
}

// Uses the initial offsets with the parent's present transform, so the result follows the parent
// but ignores offset changes made during play. If the bind cannot be computed, the stored world
// initial position is returned.
Vector3 Actor::getBoundOrInitialPosition() const {
  if (m_bindData != nullptr) {
    Actor* parent = liveParentOf(m_bindData.get());
    Vector3 pos;
    float angle = 0.0f;
    if (parent != nullptr &&
        parent->m_boundChildren.computeChildTransform(m_bindData->m_initialAngleOffset, *m_bindData,
                                                      m_bindData->m_initialOffset, pos, angle)) {
      return pos;
    }
    return getWorldInitialPos();
  }
  const Actor* owner = getSceneOwner();
  if (owner == nullptr) return Vector3(m_initialPos, getLocalInitialDepth());
  const Vector2 p = m_initialPos.rotated(owner->getAngle()) + owner->getPos().xy();
  return Vector3(p, getLocalInitialDepth() + owner->getPos().z);
}

float Actor::getBoundOrInitialAngle() const {
  if (m_bindData != nullptr) {
    if (Actor* parent = liveParentOf(m_bindData.get())) {
      Vector3 pos;
      float angle = 0.0f;
      if (parent->m_boundChildren.computeChildTransform(m_bindData->m_initialAngleOffset, *m_bindData,
                                                        m_bindData->m_initialOffset, pos, angle)) {
        return angle;
      }
    }
  }
  // Also reached by a bound actor whose bind cannot be computed, unlike the position version,
  // which returns earlier in that case.
  const Actor* owner = getSceneOwner();
  return m_initialAngle + (owner != nullptr ? owner->getAngle() : 0.0f);
}

// For a bound actor this only stores the offset matching pos; the actor moves when the bind is
// next applied. Without a live parent or a usable bone the request has no effect.
void Actor::setPositionRespectingBind(const Vector3& pos) {
  if (m_bindData == nullptr) {
    setPos(pos);
    return;
  }
  Actor* parent = liveParentOf(m_bindData.get());
  if (parent == nullptr) return;
  Vector3 offset;
  float angleOffset = 0.0f;
  // The angle offset is computed along the way and dropped, so setting a position does not alter
  // the bound angle.
  if (parent->m_boundChildren.computeOffsetsFromWorld(m_angle, *m_bindData, pos, offset, angleOffset)) {
    m_bindData->m_offset = offset;
  }
}

Vector3 Actor::getBindOrInitialOffset() const {
  if (m_bindData != nullptr) return m_bindData->m_initialOffset;
  return Vector3(m_initialPos, getLocalInitialDepth());
}

// Takes an offset in the parent's frame, not a world position, and applies it at once. The initial
// offset stays as it was, so getBindOrInitialOffset does not reflect the change.
void Actor::setBindOrLocalOffset(const Vector3& offset) {
  if (m_bindData != nullptr) {
    m_bindData->m_offset = offset;
    reapplyBind();
  } else {
    setLocalPos(offset);
  }
}

float Actor::getBindOrInitialAngleOffset() const {
  return m_bindData != nullptr ? m_bindData->m_initialAngleOffset : m_initialAngle;
}

void Actor::setAngleRespectingBind(float angleRad) {
  if (m_bindData == nullptr) {
    setAngle(angleRad);
    return;
  }
  Actor* parent = liveParentOf(m_bindData.get());
  if (parent == nullptr) return;
  Vector3 offset;
  float angleOffset = 0.0f;
  // The mirror case of setPositionRespectingBind: only the angle offset is kept, and it takes
  // effect when the bind is next applied.
  if (parent->m_boundChildren.computeOffsetsFromWorld(angleRad, *m_bindData, m_pos, offset, angleOffset)) {
    m_bindData->m_angleOffset = angleOffset;
  }
}

void Actor::setBindOrLocalAngle(float angleRad) {
  if (m_bindData != nullptr) {
    m_bindData->m_angleOffset = angleRad;
    reapplyBind();
  } else {
    setLocalAngle(angleRad);
  }
}

// A bound actor with no computable parent frame gets a default frame and does not fall back to its
// scene owner.
ParentFrame Actor::getParentFrame() const {
  ParentFrame frame;
  if (m_bindData != nullptr) {
    Actor* parent = liveParentOf(m_bindData.get());
    if (parent == nullptr || !parent->m_boundChildren.getParentFrame(*m_bindData, frame))
      return ParentFrame();
    return frame;
  }
  if (const Actor* owner = getSceneOwner()) {
    frame.origin = owner->getPos();
    frame.angle = owner->getAngle();
  }
  return frame;
}

// Applies only turn and translation; the parent's scale and flip play no part, unlike in
// transformBindOffset.
Vector3 Actor::parentFrameToWorld(const Vector3& local) const {
  const ParentFrame frame = getParentFrame();
  return Vector3(frame.origin.xy() + local.xy().rotated(frame.angle), frame.origin.z + local.z);
}

void Actor::notifyDestruction(std::uint32_t flag) {
  IPickableHost* host = actorServices().host;
  if (m_bindData != nullptr && host != nullptr) {
    // The parent is looked up by scene path and not through m_parent, so it can be told even when
    // this actor is not in its child list.
    BaseObject* found = host->resolveScenePath(m_bindData->m_parentPath, *this);
    if (found != nullptr) {
      if (Actor* parent = Actor::fromHandle(found->getHandle())) parent->onChildDestroyed(getHandle(), flag);
    }
  }
  // Copied because a child reacting to the call may unbind itself and change the list.
  const EngineArray<std::uint32_t> children = m_boundChildren.getChildren();
  for (std::uint32_t handle : children) {
    VESK_ASSERT_TEXT(ObjectHandle(handle).isValid(), "invalid handle among the bound children");
    if (Actor* child = Actor::fromHandle(ObjectHandle(handle))) child->onParentDestroyed(getHandle(), flag);
  }
}

}  // namespace ORV
