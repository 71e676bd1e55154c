/*
 * Takes the hero from a frame in the level to an exit point after a short absence. While nobody
 * passes, update() watches for his feet stepping from outside the frame to inside it and calls
 * enter(), which stores his handle in m_passer and sends the leaving event. A set m_passer marks
 * the passage, so later updates only run the clock until arrive() clears it, teleports him and
 * sends the arrival event. Frame size, pass time and animations come from the template, the exit
 * from the instance.
 */
#include "game/level/Tav_DoorComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/events/Tav_DoorEvents.h"
#include "game/events/Tav_PageEvents.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_DoorComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeF32("halfWidth", m_halfWidth);
  s.serializeF32("height", m_height);
  s.serializeF32("passTime", m_passTimeSec);
  s.serializeNameId("idleAnim", m_idleAnim);
  s.serializeNameId("passAnim", m_passAnim);
}

ActorComponent* Tav_DoorComponent_Template::createComponent() const { return new Tav_DoorComponent(); }

ClassId Tav_DoorComponent_Template::getComponentClassId() const { return Tav_DoorComponent::kClassId; }

// ============================================================================
// [SECTION] component
// ============================================================================

const Tav_DoorComponent_Template& Tav_DoorComponent::doorTemplate() const {
  // A null m_template, or one of another type, yields one shared set of defaults, so callers use
  // the reference unchecked.
  static const Tav_DoorComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_DoorComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_DoorComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // where it leads is level data: checkpoints keep nothing of it
  if ((flags & (SerializeFlags::kCheckpointLoad | SerializeFlags::kCheckpointSave)) != 0) return;
  s.serializeVector2("exit", m_exit);
  s.serializeVector2("walkTo", m_walkTo);
  s.serializeI32("hasExit", m_hasExit);
}

void Tav_DoorComponent::onOwnerLoaded(LoadMode mode) {
  ActorComponent::onOwnerLoaded(mode);
  m_anim = m_actor != nullptr ? dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent()) : nullptr;
  playAnim(doorTemplate().m_idleAnim);
}

void Tav_DoorComponent::onCheckpointLoaded() {
  // a return to a checkpoint ends a passage: the hero is placed anew
  m_passer = ObjectHandle(0u);
  m_passClockSec = 0.0f;
  // Counting him as already inside means he must be seen outside the frame once before the door
  // can take him.
  m_wasInFrame = true;
  playAnim(doorTemplate().m_idleAnim);
}

bool Tav_DoorComponent::isInFrame(const Vector2& feet) const {
  const Tav_DoorComponent_Template& t = doorTemplate();
  const Vector3 sill = m_actor->getPos();
  // The half unit below the sill tolerates feet slightly under it. With the default size and a
  // sill at (10, 4), x from 9.3 to 10.7 and y from 3.5 to 6.6 count as inside.
  return std::fabs(feet.x - sill.x) <= t.m_halfWidth && feet.y >= sill.y - 0.5f &&
         feet.y <= sill.y + t.m_height;
}

void Tav_DoorComponent::update(float dt) {
  if (m_actor == nullptr || m_hasExit == 0) return;
  if (isPassing()) {
    m_passClockSec += dt;
    // The update that enters adds no time: with steps of 0.25 and a pass time of 0.6, he arrives
    // on the third update after it.
    if (m_passClockSec >= doorTemplate().m_passTimeSec) arrive();
    return;
  }
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr) return;
  const ObjectHandle heroHandle = game->getPlayer().m_actor;
  const Actor* hero = resolveActorHandle(heroHandle);
  if (hero == nullptr) return;
  const bool inFrame = isInFrame(Vector2(hero->getPos().x, hero->getPos().y));
  // only a step into the frame opens it: one who stands on in it (after a return to a checkpoint too) is not
  // taken again
  const bool entering = inFrame && !m_wasInFrame;
  m_wasInFrame = inFrame;
  // m_wasInFrame is already stored, so stepping in while dead uses up the entry.
  if (entering && !game->getPlayer().isDead()) enter(heroHandle);
}

void Tav_DoorComponent::enter(ObjectHandle hero) {
  // Resolved before any state changes, so a stale handle starts no passage.
  Actor* actor = resolveActorHandle(hero);
  if (actor == nullptr) return;
  m_passer = hero;
  m_passClockSec = 0.0f;
  playAnim(doorTemplate().m_passAnim);
  Tav_EventChangePage leave;
  leave.setSender(m_actor->getHandle());
  leave.m_enter = 1;
  leave.m_pageActor = m_actor->getHandle();
  actor->onEvent(&leave);
}

void Tav_DoorComponent::arrive() {
  // The handle must be resolved before m_passer is cleared. Clearing comes before the events, so
  // isPassing() is already false while they are handled. If he no longer exists, the pass still
  // counts and the idle animation returns, but nothing is sent.
  Actor* actor = resolveActorHandle(m_passer);
  m_passer = ObjectHandle(0u);
  m_passClockSec = 0.0f;
  ++m_passCount;
  playAnim(doorTemplate().m_idleAnim);
  if (actor == nullptr) return;
  // a door teleport that resets him: on the ground his speed runs along the floor he arrives on
  Tav_DoorTeleport teleport;
  teleport.setSender(m_actor->getHandle());
  teleport.m_position = Vector3(m_exit.x, m_exit.y + 0.5f, actor->getPos().z);
  teleport.m_angleRad = 0.0f;
  teleport.m_reset = 1;
  actor->onEvent(&teleport);
  // Sent after the teleport, so that he is told to arrive and walk only once he has been told his
  // new place.
  Tav_EventChangePage come;
  come.setSender(m_actor->getHandle());
  come.m_arrive = 1;
  come.m_target = m_walkTo;
  come.m_pageActor = m_actor->getHandle();
  actor->onEvent(&come);
}

void Tav_DoorComponent::playAnim(NameId name) {
  if (m_anim != nullptr && name.isValid()) m_anim->setAnim(name, 0);
}

}  // namespace ORV
