/*
 * Ties an actor's place in the game manager's list to its life in a scene: loading holds and
 * registers it, and removal or destruction takes it out. The list itself belongs to the game
 * manager, so the static lookups need no component at hand. Meanwhile update asks the score actor
 * for its stage and stops the noted sound once that stage is Normal again.
 */
#include "game/ai/rewards/Tav_VellMusicManagerAIComponent.h"

#include "engine/actors/Actor.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/scene/Scene.h"
#include "engine/sound/SoundComponent.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"
#include "game/events/Tav_VellQueryEvents.h"
#include "platform/Log.h"

namespace ORV {

ActorComponent* Tav_VellMusicManagerAIComponent_Template::createComponent() const {
  return new Tav_VellMusicManagerAIComponent();
}

ClassId Tav_VellMusicManagerAIComponent_Template::getComponentClassId() const {
  return Tav_VellMusicManagerAIComponent::kClassId;
}

Tav_VellMusicManagerAIComponent::~Tav_VellMusicManagerAIComponent() { unregister(); }

void Tav_VellMusicManagerAIComponent::onOwnerLoaded(LoadMode mode) {
  Tav_AIComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  auto* scene = dynamic_cast<Scene*>(m_actor->getSceneObject());
  if (scene == nullptr) {
    Platform::logLine("AI", "a Vell music manager outside a scene is not registered");
    return;
  }
  // Holding comes before registration, so an actor that the full list turns away is still held
  // until it leaves the scene.
  if (!scene->isHeld(m_actor)) scene->setPickableHeld(m_actor, true);
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr) {
    Platform::logLine("AI", "a Vell music manager without the game's rules is not registered");
    return;
  }
  if (!game->registerVellMusicManager(m_actor->getHandle()))
    Platform::logLine("AI", "more than %u Vell music managers: one is not registered", kMaxManagers);
}

void Tav_VellMusicManagerAIComponent::onRemovedFromScene(BaseObject* sceneObject) {
  Tav_AIComponent::onRemovedFromScene(sceneObject);
  if (m_actor != nullptr) {
    if (auto* scene = dynamic_cast<Scene*>(sceneObject); scene != nullptr && scene->isHeld(m_actor))
      scene->setPickableHeld(m_actor, false);
  }
  unregister();
}

// Reached from both scene removal and the destructor, so it may run twice for one actor. Without
// an actor there is no handle to take out.
void Tav_VellMusicManagerAIComponent::unregister() {
  if (m_actor == nullptr) return;
  if (Tav_GameManager* game = Tav_GameManager::instance())
    game->unregisterVellMusicManager(m_actor->getHandle());
}

void Tav_VellMusicManagerAIComponent::update(float dt) {
  Tav_AIComponent::update(dt);
  Actor* scoreActor = getScoreVellActor();
  if (scoreActor == nullptr) return;
  Tav_EventQueryVellStage query;
  scoreActor->onEvent(&query);
  // The score actor answers by filling in the query during onEvent, so the stage is read only
  // afterwards.
  if (query.m_stage != static_cast<std::int32_t>(Tav_VellStage::Normal) || m_stageSound == kNoSound) return;
  if (auto* sound = dynamic_cast<SoundComponent*>(m_actor->getSoundComponent()))
    sound->stopSound(m_stageSound, false);
  // Forgotten even when the actor has no sound component, so later frames do not try to stop the
  // same sound again.
  m_stageSound = kNoSound;
}

Actor* Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor() {
  const Tav_GameManager* game = Tav_GameManager::instance();
  return game != nullptr ? resolveActorHandle(game->getFirstVellMusicManager()) : nullptr;
}

std::uint32_t Tav_VellMusicManagerAIComponent::registeredCount() {
  const Tav_GameManager* game = Tav_GameManager::instance();
  return game != nullptr ? game->getVellMusicManagerCount() : 0;
}

}  // namespace ORV
