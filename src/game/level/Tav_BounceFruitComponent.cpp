/*
 * Carries a fruit through four states, Clinging, Flying, Floating and Taken, held in m_state.
 * attach() finds a linking actor that accepts the fruit and listens on it; the bounce event heard
 * there runs letGo(), which starts the flight that update() then advances through fly(). Once the
 * fruit is loose, update() also reads the player detector and ends in take(). m_from and m_landing
 * together define the flight and the resting spot, so a checkpoint can rebuild the position from
 * them.
 */
#include "game/level/Tav_BounceFruitComponent.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkManager.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_EventTriggerBounce.h"
#include "game/events/Tav_FruitEvents.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_BounceFruitComponent_Template::~Tav_BounceFruitComponent_Template() { delete m_reward; }

void Tav_BounceFruitComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  s.serializeF32("flightTime", m_flightTime);
  s.serializeF32("arcHeight", m_arcHeight);
  serializeSpawnRewardEventPtr(s, "reward", m_reward, actorServices().eventFactory, flags);
  s.serializeNameId("hangAnim", m_hangAnim);
  s.serializeNameId("flyAnim", m_flyAnim);
  s.serializeNameId("floatAnim", m_floatAnim);
}

ActorComponent* Tav_BounceFruitComponent_Template::createComponent() const {
  return new Tav_BounceFruitComponent();
}

ClassId Tav_BounceFruitComponent_Template::getComponentClassId() const {
  return Tav_BounceFruitComponent::kClassId;
}

// ============================================================================
// [SECTION] life
// ============================================================================

Tav_BounceFruitComponent::~Tav_BounceFruitComponent() {
  // The bouncer's actor holds this component as a listener, so it must be unregistered before the
  // object goes away.
  stopListening();
  delete m_reward;
}

// Falls back to one shared set of default values when m_template is null or of another type, so
// callers need no null check.
const Tav_BounceFruitComponent_Template& Tav_BounceFruitComponent::fruitTemplate() const {
  static const Tav_BounceFruitComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_BounceFruitComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_BounceFruitComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  if ((flags & (SerializeFlags::kCheckpoint | SerializeFlags::kDataOrSnapshot)) != 0)
    s.serializeVector2("landing", m_landing);
  // Level data carries the landing offset alone; state, start point and clock belong to
  // checkpoints. The bouncer is not stored, so it has to be found again after a reload.
  if ((flags & SerializeFlags::kCheckpoint) == 0) return;
  // The state goes through a plain integer so that a read value can be checked before it becomes a
  // State: a stored 7 is above Taken (3) and falls back to Clinging.
  auto state = static_cast<std::uint32_t>(m_state);
  s.serializeU32("state", state);
  s.serializeVector2("from", m_from);
  s.serializeF32("clock", m_clock);
  if (s.isReading())
    m_state = state <= static_cast<std::uint32_t>(State::Taken) ? State(state) : State::Clinging;
}

void Tav_BounceFruitComponent::onOwnerLoaded(LoadMode mode) {
  ActorComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_anim = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_detector =
      dynamic_cast<PlayerDetectorComponent*>(m_actor->findComponent(PlayerDetectorComponent::kClassId));
  // Copied once per fruit, because take() writes placement and receiver into the event and the
  // template's reward is shared. The null check keeps a repeated load from leaking the first copy.
  if (m_reward == nullptr) m_reward = cloneSpawnRewardEvent(fruitTemplate().m_reward);
}

void Tav_BounceFruitComponent::onActivated() {
  // ask before the bouncer's next update, which would take a fruit inside its zone for a newcomer
  if (m_state == State::Clinging && m_bouncer.value() == 0) attach();
}

void Tav_BounceFruitComponent::onCheckpointLoaded() {
  if (m_actor == nullptr) return;
  // Drops the bouncer held before the reload, whatever state was restored; a clinging fruit asks
  // for one again below.
  stopListening();
  if (m_state == State::Taken) {
    m_actor->pause();
    return;
  }
  // take() may have paused the actor after the save was made, and the restored state says the
  // fruit is still there.
  m_actor->unpause();
  // the fruit's own state says where it is: under its bouncer, on its way, or at its spot
  Vector3 pos = m_actor->getPos();
  // Only x and y are put back; z stays as the actor has it. The fruit is moved before attach(), so
  // the bouncer is asked about a fruit already hanging in its place.
  if (m_state == State::Clinging) {
    const Vector3 hang = m_actor->getWorldInitialPos();
    pos.x = hang.x;
    pos.y = hang.y;
    m_actor->setPos(pos);
    attach();
    playAnim(fruitTemplate().m_hangAnim);
  } else if (m_state == State::Floating) {
    // m_from keeps the start of the flight after landing, so start plus offset gives the resting
    // spot again.
    pos.x = m_from.x + m_landing.x;
    pos.y = m_from.y + m_landing.y;
    m_actor->setPos(pos);
    playAnim(fruitTemplate().m_floatAnim);
  } else {
    // a flight goes on from where it started
    playAnim(fruitTemplate().m_flyAnim);
  }
}

// ============================================================================
// [SECTION] on the bouncer
// ============================================================================

bool Tav_BounceFruitComponent::attach() {
  // Sends the query to each linking actor in turn and stops at the first that sets m_attached. If
  // none does, m_bouncer stays 0 and update() tries again on its next call while the fruit clings.
  const LinkManager* links = LinkManager::instance();
  if (m_actor == nullptr || links == nullptr) return false;
  const LinkManager::HandleList* parents = links->parentsOf(m_actor->getHandle().value());
  if (parents == nullptr) return false;
  for (std::uint32_t i = 0; i < parents->size(); ++i) {
    Actor* parent = resolveActorHandle(ObjectHandle((*parents)[i]));
    if (parent == nullptr) continue;
    Tav_EventFruitAttachQuery query;
    query.setSender(m_actor->getHandle());
    query.m_fruit = m_actor->getHandle();
    parent->onEvent(&query);
    if (query.m_attached == 0) continue;
    m_bouncer = parent->getHandle();
    // the bouncer tells its own actor when it throws someone
    parent->registerEventListener(Tav_EventTriggerBounce::kClassId, this);
    return true;
  }
  return false;
}

// Clearing the handle makes a second call do nothing. A bouncer that no longer resolves is simply
// forgotten.
void Tav_BounceFruitComponent::stopListening() {
  if (m_bouncer.value() == 0) return;
  if (Actor* bouncer = resolveActorHandle(m_bouncer))
    bouncer->unregisterEventListener(Tav_EventTriggerBounce::kClassId, this);
  m_bouncer = ObjectHandle(0u);
}

void Tav_BounceFruitComponent::onEvent(Event* event) {
  // heard on its bouncer's actor only: the bouncer threw someone
  if (dynamic_cast<Tav_EventTriggerBounce*>(event) != nullptr && m_state == State::Clinging &&
      m_bouncer.value() != 0)
    letGo();
}

void Tav_BounceFruitComponent::letGo() {
  // Resolved first, because stopListening() clears m_bouncer. If the bouncer is already gone, the
  // fruit stays Clinging without a holder and update() looks for a new one.
  Actor* bouncer = resolveActorHandle(m_bouncer);
  stopListening();
  if (bouncer == nullptr || m_actor == nullptr) return;
  Tav_EventFruitDetach detach;
  detach.setSender(m_actor->getHandle());
  detach.m_fruit = m_actor->getHandle();
  bouncer->onEvent(&detach);
  // The flight is measured from where the fruit is after the bouncer has handled the detach.
  m_from = m_actor->getPos().xy();
  m_clock = 0.0f;
  m_state = State::Flying;
  playAnim(fruitTemplate().m_flyAnim);
}

// ============================================================================
// [SECTION] loose
// ============================================================================

void Tav_BounceFruitComponent::fly(float dt) {
  // Computes the position from the start point and the elapsed time rather than adding steps, so
  // frame length does not change the path and a restored clock resumes it. With the default 0.5 s,
  // height 1 and landing (0, 1.5), a clock of 0.25 gives u 0.5, along 0.75 and rise 1, so y is
  // 1.125 + 1 = 2.125 above the start.
  const Tav_BounceFruitComponent_Template& t = fruitTemplate();
  m_clock += dt;
  // A flight time of zero or less lands at once, without dividing by it. The cap at 1 makes the
  // last step end exactly on the landing spot, where the rise is 0.
  const float u = t.m_flightTime > 0.0f ? std::min(m_clock / t.m_flightTime, 1.0f) : 1.0f;
  // quick off the bouncer, slowing as it comes to rest, over an arc
  const float along = 1.0f - (1.0f - u) * (1.0f - u);
  const float rise = 4.0f * t.m_arcHeight * u * (1.0f - u);
  Vector3 pos = m_actor->getPos();
  pos.x = m_from.x + m_landing.x * along;
  pos.y = m_from.y + m_landing.y * along + rise;
  m_actor->setPos(pos);
  if (u < 1.0f) return;
  m_state = State::Floating;
  playAnim(t.m_floatAnim);
}

void Tav_BounceFruitComponent::take(ObjectHandle hero) {
  m_state = State::Taken;
  if (m_reward != nullptr) {
    // The same event object is used again if a checkpoint brings the fruit back, so the placement
    // of an earlier use is cleared first.
    m_reward->resetPlacement();
    placeRewardEvent(*m_reward, *m_actor, 0.0f, 0.0f, 0.0f);
    m_reward->m_receiver = hero;
    sendRewardToGameManager(*m_reward);
  }
  m_actor->pause();
}

void Tav_BounceFruitComponent::playAnim(NameId anim) {
  if (m_anim != nullptr && anim.isValid()) m_anim->setAnim(anim, -1);
}

void Tav_BounceFruitComponent::update(float dt) {
  if (m_actor == nullptr) return;
  switch (m_state) {
    case State::Clinging:
      // a bouncer that loaded after the fruit is asked again
      if (m_bouncer.value() == 0) attach();
      return;
    case State::Flying:
      fly(dt);
      break;
    case State::Floating:
      break;
    case State::Taken:
      return;
  }
  // Reached while flying as well as floating, so a fruit can be caught in mid-air; Clinging and
  // Taken have returned above. When several are detected, the last in the list gets it.
  if (m_detector != nullptr && m_detector->getDetected().size() > 0)
    take(ObjectHandle(m_detector->getDetected()[m_detector->getDetected().size() - 1]));
}

}  // namespace ORV
