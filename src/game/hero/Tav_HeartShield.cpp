/*
 * Shows a heart actor beside the owner while the player's hit points are at their maximum, and
 * switches the power-up to match. Loading registers the heart's template in the spawn pool; update
 * moves a shown heart, then compares the full state with the last one and spawns or sends off the
 * heart on a change. The heart is held by handle and resolved at each use, because it may be gone
 * before the shield forgets it. Deactivation and destruction destroy it at once instead of letting
 * it play its leaving.
 */
#include "game/hero/Tav_HeartShield.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/spawn/SpawnPool.h"
#include "game/ai/core/FollowTargetBySpeed.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

void Tav_HeartShield_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Tav_PowerUpDisplay_Template::serializeFields(serializer, flags);
  serializer.serializeFilePath("actorPath", m_actorPath);
  serializer.serializeNameId("lostBehaviour", m_lostBehaviour);
  serializer.serializeVector2("offset", m_offset);
  serializeFollowBySpeed(serializer, m_follow);
}

// ---- the shield ------------------------------------------------------------------------

namespace {

Actor* resolveActor(ObjectHandle handle) { return handle.value() != 0 ? Actor::fromHandle(handle) : nullptr; }

}  // namespace

Tav_HeartShield::~Tav_HeartShield() {
  removeShieldActor(true);
  // The pool may already be gone when the shield is destroyed, so it is tested before the entry is
  // released.
  if (m_spawnEntry != SpawnPool::kNoEntry && SpawnPool::instance() != nullptr)
    SpawnPool::releaseHandle(m_spawnEntry);
}

const Tav_HeartShield_Template* Tav_HeartShield::heartTemplate() const {
  if (m_template == nullptr || !m_template->isKindOf(Tav_HeartShield_Template::kClassId)) return nullptr;
  return static_cast<const Tav_HeartShield_Template*>(m_template);
}

void Tav_HeartShield::onOwnerLoaded() {
  const Tav_HeartShield_Template* data = heartTemplate();
  if (data == nullptr || m_owner == nullptr || data->m_actorPath.isEmpty()) return;
  SpawnPool::registerForActor(m_owner, m_spawnEntry, data->m_actorPath);
}

void Tav_HeartShield::onActivated() { m_initialised = 0; }

void Tav_HeartShield::onDeactivated() { removeShieldActor(true); }

void Tav_HeartShield::update(float dtSec) {
  if (m_owner == nullptr) return;
  const Tav_HeartShield_Template* data = heartTemplate();
  if (data != nullptr) {
    if (Actor* heart = resolveActor(m_shieldActor)) {
      const Vector3 ownerPos = m_owner->getPos();
      const Vector2 scale = m_owner->getScale();
      // With offset x 0.5 and scale 2, a flipped owner's heart aims 1 unit to his left, an
      // unflipped one's 1 unit to his right.
      const float offsetX = m_owner->isFlipped() ? -data->m_offset.x : data->m_offset.x;
      const Vector3 target(ownerPos.x + offsetX * scale.x, ownerPos.y + data->m_offset.y * scale.y,
                           ownerPos.z);
      heart->setPos(followTargetBySpeed(heart->getPos(), m_targetVelocity, m_lastTarget, target,
                                        data->m_follow, dtSec));
    }
  }

  // Starts from the last state, so that without a game manager or a player record no change is
  // seen below.
  std::int32_t full = m_full;
  Tav_GameManager* game = Tav_GameManager::instance();
  if (const Tav_Player* player = game != nullptr ? game->getPlayerForActor(m_owner->getHandle()) : nullptr)
    full = player->m_hitPoints == static_cast<std::int32_t>(player->m_maxHitPoints) ? 1 : 0;

  // Acts on a change, not on the state itself. A spawn that gives no heart is therefore not tried
  // again until the state changes or an activation clears m_initialised.
  if (m_initialised == 0 || full != m_full) {
    if (full != 0) {
      setPowerUpOn(1);
      if (m_shieldActor.value() == 0) spawnShieldActor();
    } else {
      setPowerUpOn(0);
      if (m_shieldActor.value() != 0) removeShieldActor(false);
    }
    m_initialised = 1;
  }
  m_full = full;
}

void Tav_HeartShield::spawnShieldActor() {
  if (m_owner == nullptr) return;
  WorldManager* worlds = WorldManager::instance();
  World* world = worlds != nullptr ? worlds->getActiveWorld() : nullptr;
  Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  if (scene == nullptr) return;
  const Vector3 ownerPos = m_owner->getPos();
  Actor* heart = SpawnPool::instantiate(m_spawnEntry, scene, ownerPos, 0.0f);
  if (heart == nullptr) return;
  heart->unpause();
  m_shieldActor = heart->getHandle();
  m_owner->getAttachedList().attach(m_shieldActor);
  // The follow measures the target's movement from this point, so a new heart does not start from
  // the place where the last one was left.
  m_lastTarget = ownerPos;
}

void Tav_HeartShield::removeShieldActor(bool destroy) {
  if (m_shieldActor.value() == 0) return;
  Actor* heart = resolveActor(m_shieldActor);
  // Forgotten before anything else happens, so a second call returns at once, also when the actor
  // no longer exists.
  m_shieldActor = ObjectHandle(0u);
  if (heart == nullptr) return;
  // Both ways of leaving need this: a heart that plays its leaving must no longer belong to the
  // owner's attached actors.
  heart->getAttachedList().detachFromParent();
  if (destroy) {
    heart->pause();
    heart->requestDestroy();
    return;
  }
  // the heart plays its own leaving and removes itself
  const Tav_HeartShield_Template* data = heartTemplate();
  EventChangeBehaviourQuery sendOff;
  sendOff.setSender(ObjectHandle(0u));
  sendOff.m_name = data != nullptr ? data->m_lostBehaviour : NameId();
  heart->onEvent(&sendOff);
}

void Tav_HeartShield::setShieldActorRunning(bool running) {
  Actor* heart = resolveActor(m_shieldActor);
  if (heart == nullptr) return;
  if (running) {
    heart->unpause();
  } else {
    heart->pause();
  }
}

}  // namespace ORV
