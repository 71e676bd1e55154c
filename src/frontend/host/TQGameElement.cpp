/*
 * Spawns one engine actor into the shared menu world and, on each paint, moves it to where the
 * element stands on the screen and queues it for drawing. load makes the actor and release
 * destroys it; in between, the methods that use it first check that the menu world still exists,
 * because the engine may go before the element does. The actor pointer isn't cleared when that
 * happens, so it must not be followed without that check.
 */
#include "frontend/host/TQGameElement.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/EngineStep.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/GFXAdapter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/spawn/ActorsManager.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Matrix4x4.h"
#include "frontend/host/EngineHost.h"
#include "frontend/host/TQGraphicWrapper.h"

TQGameElement::TQGameElement(EngineHost* engine, std::string actorPath)
    : m_engine(engine), m_actorPath(std::move(actorPath)) {}

TQGameElement::~TQGameElement() {
  // With an actor still held, release asks the EngineHost for the menu world, so the host object
  // must outlive the element even if its engine has been shut down.
  if (m_actor != nullptr) release();
}

ORV::World* TQGameElement::getMenuWorld() const {
  return m_engine != nullptr ? m_engine->getMenuWorld() : nullptr;
}

void TQGameElement::load() {
  // the running engine's managers (none: the engine is not running)
  ORV::ActorsManager* actors = ORV::ActorsManager::instance();
  // An element that already has an actor returns here, so a second load spawns nothing more.
  if (m_engine == nullptr || actors == nullptr || m_actor != nullptr) return;
  ORV::World* world = m_engine->getOrMakeMenuWorld();
  if (world == nullptr) return;
  ORV::Scene* scene = world->getFirstScene();
  if (scene == nullptr) return;
  m_actor = actors->spawnActor(ORV::Vector3(0.0f, 0.0f, 0.0f), scene,
                               ORV::FilePath::fromCString(m_actorPath.c_str()), true, nullptr);
  if (m_actor == nullptr) return;
  m_actor->requestResources();
  // drawn only through a wrapper, never by the menu world itself
  m_actor->setDrawnByOverlay(true);
  // Activation comes last, once the actor's resources are requested and it is marked as drawn by
  // the overlay.
  m_actor->onActivated();
}

void TQGameElement::release() {
  if (m_actor == nullptr) return;
  ORV::World* world = getMenuWorld();
  // the engine may already have taken the menu world and its actors down
  if (world != nullptr) {
    m_actor->requestDestroy();
    if (ORV::Scene* scene = world->getFirstScene()) scene->flushPending(true);
  }
  m_actor = nullptr;
}

bool TQGameElement::isActorReady() const {
  return m_actor != nullptr && getMenuWorld() != nullptr && m_actor->isResourcesReady();
}

bool TQGameElement::playAnimation(const char* name) {
  if (m_actor == nullptr || getMenuWorld() == nullptr) return false;
  // The cast gives null both for an actor without the component and for a component of another
  // type; either way the caller gets false.
  auto* anim = dynamic_cast<ORV::AnimLightComponent*>(m_actor->getAnimLightComponent());
  if (anim == nullptr) return false;
  anim->setAnim(ORV::NameId::fromCString(name), 0);
  return true;
}

void TQGameElement::paint(Vesk::Graphic* graphic) {
  if (!isVisible() || m_actor == nullptr || getMenuWorld() == nullptr) return;
  // Only a TQGraphicWrapper has a queue for actors, so painting through another graphic ends here,
  // before the actor is moved or updated.
  auto* wrapper = dynamic_cast<TQGraphicWrapper*>(graphic);
  if (wrapper == nullptr || !m_actor->isResourcesReady()) return;
  ORV::GFXAdapter* adapter = ORV::GFXAdapter::instance();
  const ORV::Camera* camera = ORV::cameraRegistry().getCurrentCamera();
  if (adapter == nullptr || camera == nullptr) return;
  const Vesk::Vector3 screen = graphic->transformByModelView(m_x, m_y, 0.0f);
  ORV::Vector3 world;
  // The world position is taken on the plane 10 below the camera's z, so the actor keeps its
  // distance when the camera moves.
  adapter->screenToWorldAtDepth(ORV::Vector2(screen.x, screen.y), world, camera->position.z - 10.0f);
  const Vesk::Matrix4x4 transform = graphic->getModelViewMatrix();
  // the image of the x axis (first column; rows are stored in order) gives the
  // transform's rotation and scale in the screen plane
  const float ax = transform.m[0];
  const float ay = transform.m[4];
  float scale = m_scale;
  // The length of the x axis image is the transform's scale: with ax = 0 and ay = 2 the factor is
  // 2, and the angle set below is -pi/2.
  if (m_followScale) scale *= std::sqrt(ax * ax + ay * ay);
  if (m_followRotation) m_actor->setAngle(-std::atan2(ay, ax));  // screen y runs down, world y up
  m_actor->setScale(ORV::Vector2(scale, scale));
  m_actor->teleportTo(world);
  // The actor is updated here and nowhere else in this class, after it was placed. An element that
  // isn't painted therefore stands still, and one painted twice in a frame advances twice.
  m_actor->update(m_timeFactor * ORV::kEngineStep);
  wrapper->queueActor(m_actor);
}
