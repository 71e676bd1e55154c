#pragma once
// Binding of an actor (the child) to another actor (its parent): the child
// follows the parent's transform, or one bone of the parent's skeletal
// animation, at an offset. ActorBindData is the child's record (read from its
// scene record); ActorBoundChildren is the parent's list of child handles,
// applied after every update of the parent.

#include <cstdint>

#include "engine/core/EngineArray.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/ScenePath.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

class Actor;
class CSerializerObject;

enum class BindType : std::uint32_t {
  /// The parent's transform.
  Parent = 0,
  /// A bone given by its index in the parent's skeleton.
  BoneIndex = 1,
  /// A bone given by its NameId.
  BoneName = 2,
};

struct ActorBindData {
  ScenePath m_parentPath;
  std::uint32_t m_copyScale = 0;
  std::uint32_t m_copyFlip = 0;
  std::uint32_t m_destroyWithParent = 0;
  BindType m_type = BindType::Parent;
  /// Bone index (type 1) or bone NameId (type 2).
  std::uint32_t m_bone = 0;
  /// Set while the child is in the parent's bound children, 0 otherwise.
  ObjectHandle m_parent{0u};
  Vector3 m_initialOffset;
  Vector3 m_offset;
  float m_initialAngleOffset = 0.0f;
  float m_angleOffset = 0.0f;
  /// Set by gameplay: the parent no longer moves or destroys the child.
  std::uint32_t m_released = 0;

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// Type 1 -> type 2 when the parent plays and the index is in its skeleton.
  bool resolveBoneName(const Actor& parent);
};

/// Origin and angle of the frame a child is placed in.
struct ParentFrame {
  Vector3 origin;
  float angle = 0.0f;
};

class ActorBoundChildren final {
 public:
  /// owner must not be null.
  explicit ActorBoundChildren(Actor* owner);
  ActorBoundChildren(const ActorBoundChildren&) = delete;
  ActorBoundChildren& operator=(const ActorBoundChildren&) = delete;

  void addChild(Actor& child);
  void removeChild(Actor& child);
  /// Moves every bound child; the owner's box grows to cover them.
  void update(float dt);
  void unbindAll();
  void destroyChildrenWithParent();
  void refreshCheckpointRegistration();

  /// The child's world position and angle for offsets (angleOffset, offset); false when not computable.
  bool computeChildTransform(float angleOffset, const ActorBindData& bind, const Vector3& offset,
                             Vector3& outPos, float& outAngle) const;
  /// Offsets of a world position and angle; false when not computable.
  bool computeOffsetsFromWorld(float angle, const ActorBindData& bind, const Vector3& worldPos,
                               Vector3& outOffset, float& outAngleOffset) const;
  bool getParentFrame(const ActorBindData& bind, ParentFrame& out) const;

  /// Applies the bind of child (current offsets) to its transform.
  void applyBind(Actor& child) const;

  const EngineArray<std::uint32_t>& getChildren() const { return m_children; }
  Actor* getOwner() const { return m_owner; }

 private:
  Actor* m_owner;
  EngineArray<std::uint32_t> m_children;
};

/// p = offset, x negated under flip, scaled, turned by angle, moved by origin; z = origin z + offset z.
Vector3 transformBindOffset(float angle, const Vector3& offset, const Vector3& origin, Vector2 scale,
                            bool flip);
/// Angle from u to v, sign after the binding convention.
float signedAngleBetween(Vector2 u, Vector2 v);

}  // namespace ORV
