/*
 * Keeps a checkpoint's look in step with whether it has been reached. onPlayerReached() sets
 * m_lit, reports to the game flow host and starts the reached animation; update() then waits for
 * that animation to end and switches to the lit one. m_lit is saved with checkpoints, while
 * m_kindling, which marks the wait, is not, so both load paths clear it and choose the animation
 * from m_lit alone.
 */
#include "game/level/Tav_CheckpointComponent.h"

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/fx/FXControllerComponent.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_CheckpointComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  CheckpointComponent_Template::serializeFields(s, flags);
  s.serializeNameId("idleAnim", m_idleAnim);
  s.serializeNameId("reachedAnim", m_reachedAnim);
  s.serializeNameId("litAnim", m_litAnim);
  s.serializeNameId("reachedFx", m_reachedFx);
}

ActorComponent* Tav_CheckpointComponent_Template::createComponent() const {
  return new Tav_CheckpointComponent();
}

ClassId Tav_CheckpointComponent_Template::getComponentClassId() const {
  return Tav_CheckpointComponent::kClassId;
}

// ============================================================================
// [SECTION] component
// ============================================================================

const Tav_CheckpointComponent_Template* Tav_CheckpointComponent::checkpointTemplate() const {
  return dynamic_cast<const Tav_CheckpointComponent_Template*>(m_template);
}

void Tav_CheckpointComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  CheckpointComponent::serializeFields(s, flags);
  // Written for checkpoints only, so level data cannot place a checkpoint already lit.
  if ((flags & SerializeFlags::kCheckpoint) != 0) s.serializeI32("lit", m_lit);
}

void Tav_CheckpointComponent::onOwnerLoaded(LoadMode mode) {
  CheckpointComponent::onOwnerLoaded(mode);
  m_anim = m_actor != nullptr ? dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent()) : nullptr;
  // No transition survives a load: a checkpoint saved while its reached animation was playing
  // comes back directly in the lit one.
  m_kindling = false;
  const Tav_CheckpointComponent_Template* t = checkpointTemplate();
  if (t != nullptr) playAnim(m_lit != 0 ? t->m_litAnim : t->m_idleAnim);
}

void Tav_CheckpointComponent::onCheckpointLoaded() {
  CheckpointComponent::onCheckpointLoaded();
  // Cleared so that a wait begun before the reload cannot switch a checkpoint that is dark again
  // to its lit animation.
  m_kindling = false;
  const Tav_CheckpointComponent_Template* t = checkpointTemplate();
  if (t != nullptr) playAnim(m_lit != 0 ? t->m_litAnim : t->m_idleAnim);
}

void Tav_CheckpointComponent::update(float /*dt*/) {
  if (!m_kindling || m_anim == nullptr || !m_anim->isAnimFinished()) return;
  // Cleared before the switch, so the lit animation is started once and not again on later
  // updates.
  m_kindling = false;
  if (const Tav_CheckpointComponent_Template* t = checkpointTemplate()) playAnim(t->m_litAnim);
}

void Tav_CheckpointComponent::onPlayerReached(ObjectHandle /*activator*/) {
  const Tav_CheckpointComponent_Template* t = checkpointTemplate();
  // Without a template of this type nothing happens at all: the flag stays unset and the host is
  // not told.
  if (m_actor == nullptr || t == nullptr) return;
  // lit before the save, so the saved state has it lit
  m_lit = 1;
  Tav_GameManager* game = Tav_GameManager::instance();
  // The manager or its host may be absent; the checkpoint still lights up and plays its effect,
  // but no save is requested.
  if (Tav_GameFlowHost* host = game != nullptr ? game->getGameFlowHost() : nullptr)
    host->onCheckpointReached(getSpawnPosition(), isSpawnFlipped() != 0);
  playAnim(t->m_reachedAnim);
  // Hands over to update(), which brings in the lit animation when the reached one has finished.
  m_kindling = true;
  if (auto* fx = dynamic_cast<FXControllerComponent*>(m_actor->findFXControllerComponent()))
    fx->playFxDefault(t->m_reachedFx);
}

// An invalid name leaves the current animation running, so a template can do without one of them.
void Tav_CheckpointComponent::playAnim(NameId name) {
  if (m_anim != nullptr && name.isValid()) m_anim->setAnim(name, 0);
}

}  // namespace ORV
