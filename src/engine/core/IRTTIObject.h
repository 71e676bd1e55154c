#pragma once
// IRTTIObject: the root interface of engine classes. It answers the object's
// ClassId, whether the object is of a class or derives from it, and makes a new
// default object of the same class. It has no id and no state of its own.
//
// The macros below give a class its id constant, its name (kClassName, the
// text data files and tools use for it), its static kind test (usable
// before an object exists, same answer as isKindOf) and, for concrete classes,
// its static creator (same as createNew):
//
//   class Actor : public Pickable {
//     ORV_DECLARE_CLASS(Actor, Pickable)        // id of "Actor", kind of Actor or any Pickable kind
//     ORV_DECLARE_CREATABLE(Actor)              // createInstance() and createNew()
//   };
//   class BaseObject : public IRTTIObject {
//     ORV_DECLARE_ROOT_CLASS(BaseObject)        // first engine class above IRTTIObject
//   };
//   ORV_DECLARE_CLASS_NAMED(BlendTreeNodeTemplate, "BlendTreeNodeTemplate", Base)  // templates
//   ORV_DECLARE_CLASS_WITH_ID(SomeEvent, 0x12345678u, Event)                      // a fixed id

#include "engine/core/NameId.h"

namespace ORV {

class IRTTIObject {
 public:
  virtual ~IRTTIObject() = default;
  /// True for the object's own class id and the id of every engine base class;
  /// false otherwise, also for the invalid id.
  virtual bool isKindOf(ClassId id) const = 0;
  virtual ClassId getClassId() const = 0;
  /// A new, default-constructed object of the same class, owned by the caller.
  virtual IRTTIObject* createNew() const = 0;
};

/// The static creator of a registered class.
using CreateObjectFn = IRTTIObject* (*)();
/// The static kind test of a registered class.
using IsKindOfFn = bool (*)(ClassId);

}  // namespace ORV

#define ORV_DETAIL_CLASS_BODY(Class, nameText, idValue, baseTest)                                       \
 public:                                                                                                \
  static constexpr ::ORV::ClassId kClassId = idValue;                                                   \
  [[maybe_unused]] static constexpr const char* kClassName = nameText;                                  \
  static bool isClassKindOf(::ORV::ClassId id) { return (id.isValid() && id == kClassId) || baseTest; } \
  ::ORV::ClassId getClassId() const override { return kClassId; }                                       \
  bool isKindOf(::ORV::ClassId id) const override { return isClassKindOf(id); }                         \
                                                                                                        \
 private:

/// First engine class under IRTTIObject: kind of itself only.
#define ORV_DECLARE_ROOT_CLASS(Class) \
  ORV_DETAIL_CLASS_BODY(Class, #Class, ::ORV::NameId::fromCString(#Class), false)
/// A class whose id is the NameId of its own name.
#define ORV_DECLARE_CLASS(Class, Base) \
  ORV_DETAIL_CLASS_BODY(Class, #Class, ::ORV::NameId::fromCString(#Class), Base::isClassKindOf(id))
/// A class template (or a class whose C++ name differs from its engine name).
#define ORV_DECLARE_CLASS_NAMED(Class, nameText, Base) \
  ORV_DETAIL_CLASS_BODY(Class, nameText, ::ORV::NameId::fromCString(nameText), Base::isClassKindOf(id))
/// A class whose id is fixed by the data format instead of derived from its name.
#define ORV_DECLARE_CLASS_WITH_ID(Class, idU32, Base) \
  ORV_DETAIL_CLASS_BODY(Class, #Class, ::ORV::ClassId(idU32), Base::isClassKindOf(id))

/// Static creator and createNew of a concrete, default-constructible class.
#define ORV_DECLARE_CREATABLE(Class)                                     \
 public:                                                                 \
  static ::ORV::IRTTIObject* createInstance() { return new Class(); }    \
  ::ORV::IRTTIObject* createNew() const override { return new Class(); } \
                                                                         \
 private:
