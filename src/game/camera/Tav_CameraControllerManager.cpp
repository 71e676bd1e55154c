#include "game/camera/Tav_CameraControllerManager.h"

#include "engine/actors/Pickable.h"
#include "engine/camera/CameraRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"

namespace ORV {

Tav_CameraControllerManager::~Tav_CameraControllerManager() {
  if (WorldManager* worlds = WorldManager::instance()) worlds->removeListener(this);
}

void Tav_CameraControllerManager::init() {
  if (WorldManager* worlds = WorldManager::instance()) worlds->addListener(this);
}

void Tav_CameraControllerManager::onEndOfUpdate(float /*dt*/) {
  if (Camera* camera = CameraRegistry::getCurrentCamera()) follow(*camera);
}

void Tav_CameraControllerManager::follow(Camera& camera) {
  WorldManager* worlds = WorldManager::instance();
  World* world = worlds != nullptr ? worlds->getActiveWorld() : nullptr;
  Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  Pickable* player = scene != nullptr ? scene->getPlayerActor() : nullptr;
  if (player == nullptr) return;
  const Vector3 pos = player->getPos();
  camera.setPosition(pos.x, pos.y + kOffsetY, pos.z + kDistance);
}

}  // namespace ORV
