#include "game/camera/Tav_CameraControllerManager.h"

#include "engine/actors/Pickable.h"
#include "engine/camera/View.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"

namespace ORV {

Tav_CameraControllerManager::~Tav_CameraControllerManager() {
  for (const char* name : {"Main View"}) {
    if (View* view = View::findView(name)) view->setCameraUpdater(nullptr);
  }
}

void Tav_CameraControllerManager::init() {
  if (View* view = View::getCurrentView()) view->setCameraUpdater(&Tav_CameraControllerManager::follow);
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
