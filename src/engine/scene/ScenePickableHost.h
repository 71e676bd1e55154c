/*
 * Declares the bridge through which placed objects reach scenes and worlds while depending only on
 * the IPickableHost interface. It has no fields: answers are worked out from the arguments and the
 * world manager on every call, so a single instance can serve all objects.
 */
#pragma once
// ScenePickableHost: the scene and world services of placed objects
// (actorServices().host), answered from their scene, its world and the world
// manager.

#include "engine/actors/ActorServices.h"

namespace ORV {

class ScenePickableHost final : public IPickableHost {
 public:
  bool isInActiveWorld(const Pickable& object) override;
  bool worldTakesBoxChanges(const Pickable& object) override;
  void registerInWorldCells(Pickable& object) override;
  void unregisterFromWorldCells(Pickable& object) override;
  void addToSceneVisibleList(Pickable& object) override;
  void addToDrawList(Pickable& object, std::uint32_t group) override;
  bool isBoxVisibleInCamera(const BoundingBox2& box, float z) override;
  void queueForDestruction(Pickable& object) override;
  void registerDraw2DActor(Actor& actor) override;
  void queueDeactivation(Actor& actor) override;
  // The actor from matters only for relative paths, where its scene is the starting point.
  BaseObject* resolveScenePath(const ScenePath& path, Actor& from) override;
  Actor* findSceneOwner(const Pickable& object) override;
  void addToSceneAndFlush(BaseObject& scene, Pickable& object) override;
  bool isSceneActive(const Pickable& object) override;
  void requestLinkRebuild(const Pickable& object) override;
  bool isIn2DPass() override;
};

}  // namespace ORV
