/*
 * Takes an actor out of play in two stages. Activation can strip it down to the components that
 * have to finish, then update() polls until the effects stop or the countdown set at activation
 * runs out. Both stages share the effectsPlaying() test, and completion is reported before the
 * actor is destroyed or paused.
 */
#include "engine/ai/AIDestroyAction.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/ai/AIComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/sound/SoundComponent.h"

namespace ORV {

void AIDestroyAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AIDestroyAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  s.serializeI32("waitForFx", m_waitForFx);
}

AIAction* AIDestroyAction_Template::createAction() const { return new AIDestroyAction(); }

// Without an actor or an FX controller nothing counts as playing, so there is no wait.
bool AIDestroyAction::effectsPlaying() const {
  ActorComponent* fx = m_actor != nullptr ? m_actor->findFXControllerComponent() : nullptr;
  if (fx == nullptr) return false;
  // the controller's flag also covers an effect started since its last update
  if (auto* controller = dynamic_cast<FXControllerComponent*>(fx);
      controller && controller->areEffectsPlaying())
    return true;
  return fx->isPlaying();
}

// The base activate() is not called, so m_progress is reset here.
void AIDestroyAction::activate() {
  m_progress = 0.0f;
  const auto* t = dynamic_cast<const AIDestroyAction_Template*>(m_template);
  if (t != nullptr && m_actor != nullptr && t->m_waitForFx != 0 && effectsPlaying()) {
    // the actor vanishes from play while its effects, sounds and AI finish
    for (ActorComponent* component : m_actor->getComponents()) {
      // These kinds keep running: update() polls the FX controller, and the AI component forwards
      // the frame update to the current behaviour.
      if (component->isKindOf(FXControllerComponent::kClassId) ||
          component->isKindOf(FxBankComponent::kClassId) || component->isKindOf(SoundComponent::kClassId) ||
          component->isKindOf(AIComponent::kClassId))
        continue;
      component->pause();
    }
    m_actor->unbindAll(true);
  }
  m_fxTimeout = kFxTimeout;
}

void AIDestroyAction::update(float dt) {
  // Clamped at zero. With dt 0.5 the tenth update brings 5.0 down to 0, and removal goes ahead
  // even if effects still play.
  m_fxTimeout = std::max(m_fxTimeout - dt, 0.0f);
  const auto* t = dynamic_cast<const AIDestroyAction_Template*>(m_template);
  if (m_actor == nullptr) return;
  if (t != nullptr && t->m_waitForFx != 0 && m_actor->findFXControllerComponent() != nullptr &&
      effectsPlaying() && m_fxTimeout > 0.0f)
    return;
  m_actor->getAttachedList().detachAll();
  // Copied before reportDone() passes control out, so the removal below doesn't depend on this
  // action's members afterwards.
  Actor* actor = m_actor;
  reportDone();
  if (actor->isSpawned())
    actor->requestDestroy();
  else
    actor->pause();
}

}  // namespace ORV
