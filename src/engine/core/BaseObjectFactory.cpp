#include "engine/core/BaseObjectFactory.h"

#include "engine/core/ClassFactory.h"

namespace ORV {

BaseObjectFactory::BaseObjectFactory() {
  // Scene, Actor, SubSceneActor, Zodud, PolyLine, Sound and Texture register
  // here, in that order, with registerClass<...>(m_map) as each class is built.
}

BaseObjectFactory::~BaseObjectFactory() { m_map.destroyNodes(); }

namespace {
BaseObject* asBaseObject(IRTTIObject* object) {
  if (object == nullptr) return nullptr;
  BaseObject* base = dynamic_cast<BaseObject*>(object);
  if (base == nullptr) delete object;
  return base;
}
}  // namespace

BaseObject* BaseObjectFactory::createObjectByClassId(ClassId id) const {
  return asBaseObject(createObjectOfKind(m_map, id, RequiredBase::kPickable));
}

BaseObject* BaseObjectFactory::createSceneByClassId(ClassId id) const {
  return asBaseObject(createObjectOfKind(m_map, id, RequiredBase::kScene));
}

}  // namespace ORV
