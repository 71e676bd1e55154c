#pragma once
// BaseObject: base of every scene object (scenes, worlds, actors, terrain
// pieces, polylines, physics bodies). Each one gets an ObjectHandle from the
// IdServer at construction, keeps it until its destructor, and carries a 64-bit
// unique id that is serialized with it; spawned and cloned copies take a fresh
// one with regenerateObjectId. The IdServer must exist before the first object.

#include <cstdint>

#include "engine/core/IRTTIObject.h"
#include "engine/core/ObjectHandle.h"

namespace ORV {

class CSerializerObject;

/// What a base object is; set by the constructors of the derived classes.
/// Types 2, 3 and 7 live in the world's update cells.
enum class ObjectType : std::uint32_t {
  PolyLine = 0,
  Zodud = 2,
  Actor = 3,
  Scene = 5,
  Plain = 8,
};

class BaseObject : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(BaseObject)
  ORV_DECLARE_CREATABLE(BaseObject)

 public:
  static constexpr std::uint32_t kAliveMarker = 0xbbaaffddu;
  static constexpr std::uint32_t kDeadMarker = 0xbabefeedu;

  /// Marker alive, type Plain, the next unique id, a handle from the IdServer.
  BaseObject();
  /// Marker dead, then the handle goes back to the IdServer.
  ~BaseObject() override;
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;

  /// Opens a group, serializeFields, closes it (nothing when the group is refused).
  virtual void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// The unique id as a u64, under every flag.
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags);
  /// Takes the next unique id (a copy's serialized id is its source's).
  virtual void regenerateObjectId();

  ObjectHandle getHandle() const { return m_handle; }
  std::uint64_t getUniqueId() const { return m_uniqueId; }
  ObjectType getObjectType() const { return m_objectType; }
  std::uint32_t getMarker() const { return m_marker; }
  bool isAlive() const { return m_marker == kAliveMarker; }

 protected:
  void setObjectType(ObjectType type) { m_objectType = type; }

 private:
  static std::uint64_t nextUniqueId();

  std::uint32_t m_marker = kAliveMarker;
  ObjectHandle m_handle;
  std::uint64_t m_uniqueId = 0;
  ObjectType m_objectType = ObjectType::Plain;
};

/// The live object of handle when it is a T (its kind test answers T's id),
/// else null. handle must not be ObjectHandle::kNone.
template <class T>
T* resolveHandleAs(ObjectHandle handle) {
  BaseObject* object = handle.getObject();
  return object != nullptr && object->isKindOf(T::kClassId) ? static_cast<T*>(object) : nullptr;
}

}  // namespace ORV
