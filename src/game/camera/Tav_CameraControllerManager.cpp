/*
 * Keeps the camera framed on the player and stores the camera limiter of the moment, renewed in
 * each update. The update registers the player first, then runs the base director, then queries
 * the main controller. The rectangle methods are separate from that: they work on the limiter data
 * the caller passes in.
 */
#include "game/camera/Tav_CameraControllerManager.h"

#include <algorithm>
#include <vector>

#include "engine/actors/Pickable.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/camera/ICameraController.h"
#include "engine/render/CameraRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "game/events/Tav_EventQueryCameraLimiter.h"

namespace ORV {

namespace {

// Null as soon as one link from the world manager to the player is absent.
Pickable* activePlayer() {
  WorldManager* worlds = WorldManager::instance();
  World* world = worlds != nullptr ? worlds->getActiveWorld() : nullptr;
  Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  return scene != nullptr ? scene->getPlayerActor() : nullptr;
}

}  // namespace

void Tav_CameraControllerManager::registerPlayerAsSubject() {
  const Pickable* player = activePlayer();
  // a level loaded again brings a new hero: the one of the world before is no subject any more
  if (player != nullptr && findSubject(player->getHandle()) < 0) {
    // The handles are copied first because removeSubject changes the list being walked.
    std::vector<ObjectHandle> stale;
    for (const CameraSubjectRecord& subject : getSubjects()) stale.push_back(subject.actor);
    for (ObjectHandle actor : stale) removeSubject(actor);
  }
  if (countLeadSubjects() > 0) return;
  if (player != nullptr) addSubject(player->getHandle(), true, true, false, 0.0f);
}

void Tav_CameraControllerManager::update(float dt) {
  registerPlayerAsSubject();
  CameraControllerManager::update(dt);
  if (ICameraController* main = getMainController()) {
    // A fresh query each time, so an unanswered one leaves the defaults and not the last
    // controller's limits.
    Tav_EventQueryCameraLimiter query;
    main->processQuery(&query);
    m_limiter = query.m_data;
  } else {
    m_limiter = CameraLimiterData();
  }
  // The direct view applies only while the director has no blend entries.
  if (getBlendEntries().empty()) {
    if (Camera* camera = cameraRegistry().getCurrentCamera()) follow(*camera);
  }
}

void Tav_CameraControllerManager::follow(Camera& camera) {
  const Pickable* player = activePlayer();
  if (player == nullptr) return;
  const Vector3 pos = player->getPos();
  camera.setPosition(pos.x, pos.y + kOffsetY, pos.z + kDistance);
}

bool Tav_CameraControllerManager::getExtendedVisibleRect(const CameraLimiterData& data, float (&out)[4],
                                                         float z) const {
  float visible[4];
  if (!getVisibleRect(visible, z)) return false;
  const float left = data.leftMarginSet != 0 ? data.leftMargin : kUnsetMargin;
  const float right = data.rightMarginSet != 0 ? data.rightMargin : kUnsetMargin;
  const float top = data.topMarginSet != 0 ? data.topMargin : kUnsetMargin;
  const float bottom = data.bottomMarginSet != 0 ? data.bottomMargin : kUnsetMargin;
  out[0] = visible[0] - left;
  // The limiter can only pull the side inwards. With a visible left of -8 and a set margin of 2
  // the side is -10; a limiter left of -5 allows -5 - 2 = -7, so -7 is kept.
  if (data.limitLeft != 0) out[0] = std::max(out[0], data.limiterRect[0] - data.leftMargin);
  out[2] = visible[2] + right;
  if (data.limitRight != 0) out[2] = std::min(out[2], data.limiterRect[2] + data.rightMargin);
  // The bottom takes no limit here; limitBottom acts in getLimitedVisibleRect.
  out[1] = visible[1] - bottom;
  out[3] = visible[3] + top;
  if (data.limitTop != 0) out[3] = std::min(out[3], data.limiterRect[3] + data.topMargin);
  return true;
}

bool Tav_CameraControllerManager::getLimitedVisibleRect(const CameraLimiterData& data, float (&out)[4],
                                                        float z) const {
  float visible[4];
  // On failure out is left unwritten, so the caller must test the result before using it.
  if (!getVisibleRect(visible, z)) return false;
  out[0] = visible[0] - data.leftExtension;
  out[1] = visible[1] - data.bottomExtension;
  out[2] = visible[2] + data.rightExtension;
  out[3] = visible[3] + data.topExtension;
  if (data.limitBottom != 0) out[1] = std::max(out[1], data.limiterRect[1]);
  return true;
}

// Writes only the rectangle and the four limit flags; margins and extensions keep their values.
// The side flags run left, right, top, bottom, unlike the rectangle's min x, min y, max x, max y.
void Tav_CameraControllerManager::fillLimiterFromModifier(CameraLimiterData& data,
                                                          const CameraModifierComponent& modifier) {
  modifier.getZoneRect(data.limiterRect);
  const CameraSettings& settings = modifier.getSettings();
  data.limitLeft = settings.sideFlags[0];
  data.limitRight = settings.sideFlags[1];
  data.limitTop = settings.sideFlags[2];
  data.limitBottom = settings.sideFlags[3];
}

}  // namespace ORV
