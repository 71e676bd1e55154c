#pragma once
// BaseObjectFactory: the factory of scene objects (scenes, actors, sub-scene
// actors, terrain pieces, polylines) that scene files name by class id. One
// instance exists from engine start-up to shut-down.

#include "engine/core/BaseObject.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/core/TemplateSingleton.h"

namespace ORV {

class BaseObjectFactory final : public TemplateSingleton<BaseObjectFactory> {
 public:
  /// Sets the singleton and registers the scene-object classes.
  BaseObjectFactory();
  /// Frees the map; the singleton is cleared after.
  ~BaseObjectFactory() override;

  ClassFactoryMap& getMap() { return m_map; }
  const ClassFactoryMap& getMap() const { return m_map; }

  /// A new pickable (an object placed in a scene's lists) of class id, or null
  /// when the id is unknown or names no pickable.
  BaseObject* createObjectByClassId(ClassId id) const;
  /// A new scene of class id, or null.
  BaseObject* createSceneByClassId(ClassId id) const;

 private:
  ClassFactoryMap m_map;
};

}  // namespace ORV
