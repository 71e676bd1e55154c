#include "game/ai/rewards/Tav_VellMusicManagerAIComponent.h"

#include <array>

#include "engine/actors/Actor.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/scene/Scene.h"
#include "engine/sound/SoundComponent.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"
#include "game/events/Tav_VellQueryEvents.h"
#include "platform/Log.h"

namespace ORV {

namespace {

struct Entry {
  ObjectHandle scene{ObjectHandle::kNone};
  ObjectHandle actor{ObjectHandle::kNone};
};

std::array<Entry, Tav_VellMusicManagerAIComponent::kMaxManagers> g_managers;
std::uint32_t g_managerCount = 0;

}  // namespace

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
  if (!scene->isHeld(m_actor)) scene->setPickableHeld(m_actor, true);
  for (std::uint32_t i = 0; i < g_managerCount; ++i) {
    if (g_managers[i].actor == m_actor->getHandle()) return;
  }
  if (g_managerCount >= kMaxManagers) {
    Platform::logLine("AI", "more than %u Vell music managers: one is not registered", kMaxManagers);
    return;
  }
  g_managers[g_managerCount++] = Entry{scene->getHandle(), m_actor->getHandle()};
}

void Tav_VellMusicManagerAIComponent::onRemovedFromScene(BaseObject* sceneObject) {
  Tav_AIComponent::onRemovedFromScene(sceneObject);
  if (m_actor != nullptr) {
    if (auto* scene = dynamic_cast<Scene*>(sceneObject); scene != nullptr && scene->isHeld(m_actor))
      scene->setPickableHeld(m_actor, false);
  }
  unregister();
}

void Tav_VellMusicManagerAIComponent::unregister() {
  if (m_actor == nullptr) return;
  for (std::uint32_t i = 0; i < g_managerCount; ++i) {
    if (g_managers[i].actor != m_actor->getHandle()) continue;
    // the last entry moves into the freed place
    g_managers[i] = g_managers[g_managerCount - 1];
    g_managers[--g_managerCount] = Entry{};
    return;
  }
}

void Tav_VellMusicManagerAIComponent::update(float dt) {
  Tav_AIComponent::update(dt);
  const ObjectHandle score = Tav_AIScoreVellBehavior::s_scoreVellActor;
  Actor* scoreActor = score.isValid() ? resolveActorHandle(score) : nullptr;
  if (scoreActor == nullptr) return;
  Tav_EventQueryVellStage query;
  scoreActor->onEvent(&query);
  if (query.m_stage != 0 || m_stageSound == kNoSound) return;
  if (auto* sound = dynamic_cast<SoundComponent*>(m_actor->getSoundComponent()))
    sound->stopSound(m_stageSound, false);
  m_stageSound = kNoSound;
}

Actor* Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor() {
  return g_managerCount == 0 ? nullptr : resolveActorHandle(g_managers[0].actor);
}

std::uint32_t Tav_VellMusicManagerAIComponent::registeredCount() { return g_managerCount; }

}  // namespace ORV
