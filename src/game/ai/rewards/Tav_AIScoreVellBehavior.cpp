/*
 * Keeps the books for collected Vells and runs the red stage. A Tav_EventAddVell is given its
 * credit at once, which waits in m_pending while the Vell flies; Tav_EventVellReachesScore then
 * moves the amount into the level count. The stage changes the credit, ends by its timer and is
 * dropped on a checkpoint revert. finishSetup must run first, as it makes the actor known to the
 * game manager, through which the lookup functions at the end find it.
 */
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/ai/AIComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/ai/rewards/Tav_ScoreVellAIComponent.h"
#include "game/events/Tav_EventAddVell.h"
#include "game/events/Tav_EventVellReachesScore.h"
#include "game/events/Tav_VellQueryEvents.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

Tav_AIScoreVellBehavior_Template::~Tav_AIScoreVellBehavior_Template() = default;

void Tav_AIScoreVellBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

// The stream order is the order of these calls, after the base fields.
void Tav_AIScoreVellBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  s.serializeF32("stageDuration", m_stageDuration);
  s.serializeU32("plainValue", m_plainValue);
  s.serializeU32("stageValue", m_stageValue);
  s.serializeU32("orbitCount", m_orbitCount);
  serializePolymorphicEvent(s, "spareEventA", m_spareEventA, nullptr, flags);
  serializePolymorphicEvent(s, "spareEventB", m_spareEventB, nullptr, flags);
}

AIBehavior* Tav_AIScoreVellBehavior_Template::createBehavior() const { return new Tav_AIScoreVellBehavior(); }

const Tav_AIScoreVellBehavior_Template& Tav_AIScoreVellBehavior::tpl() const {
  static const Tav_AIScoreVellBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIScoreVellBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

Tav_AIScoreVellBehavior::~Tav_AIScoreVellBehavior() {
  if (Tav_GameManager* game = Tav_GameManager::instance(); game != nullptr && m_actor != nullptr)
    game->forgetScoreVellActor(m_actor->getHandle());
  // m_listening is set only after a registration, so a behaviour that never got that far
  // unregisters nothing.
  if (m_listening && EventManager::instance() != nullptr && m_aiComponent != nullptr)
    EventManager::instance()->unregisterListener(EventRevertToLastCheckpoint::kClassId, m_aiComponent);
}

void Tav_AIScoreVellBehavior::finishSetup() {
  if (m_actor == nullptr || m_aiComponent == nullptr) return;
  m_actor->registerEventListener(Tav_EventVellReachesScore::kClassId, m_aiComponent);
  m_actor->registerEventListener(Tav_EventAddVell::kClassId, m_aiComponent);
  m_actor->registerEventListener(Tav_EventQueryVellStage::kClassId, m_aiComponent);
  m_actor->setAlwaysVisible(true);
  m_stage = Tav_VellStage::Normal;
  m_pending = 0;
  if (Tav_GameManager* game = Tav_GameManager::instance()) game->setScoreVellActor(m_actor->getHandle());
  if (EventManager* events = EventManager::instance()) {
    events->registerListener(EventRevertToLastCheckpoint::kClassId, m_aiComponent);
    m_listening = true;
  }
}

void Tav_AIScoreVellBehavior::update(float dt) {
  AIBehavior::update(dt);
  // The timer runs in the normal stage too, where nothing reads it; the start of a stage sets it
  // to zero.
  m_stageTimer += dt;
  if (m_stage == Tav_VellStage::Red && m_stageTimer > tpl().m_stageDuration) {
    m_stage = Tav_VellStage::Normal;
    m_stageTimer = 0.0f;
  }
}

void Tav_AIScoreVellBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* add = dynamic_cast<Tav_EventAddVell*>(event)) {
    const Tav_AIScoreVellBehavior_Template& t = tpl();
    std::uint32_t credit = t.m_plainValue;
    // A Vell that starts the stage is credited with the orbit count, even if the stage is already
    // red, in which case the timer begins anew. An ordinary Vell gets the stage value only while
    // the stage is red; others keep the plain value.
    if (add->m_startsStage != 0) {
      m_stageTimer = 0.0f;
      m_stage = Tav_VellStage::Red;
      credit = t.m_orbitCount;
    } else if (add->m_vellKind == kOrdinaryVellKind && m_stage == Tav_VellStage::Red) {
      credit = t.m_stageValue;
    }
    Tav_GameManager* game = Tav_GameManager::instance();
    // Only a player's pick-up is credited; for another picker m_credited is left as it came,
    // though a stage started above goes on.
    if (game != nullptr && game->getPlayerForActor(add->m_picker) != nullptr) {
      // The credit is written back into the event for its sender, and the same amount becomes
      // pending, to be worked off by arrivals.
      add->m_credited = credit;
      m_pending += credit;
    }
  } else if (auto* reach = dynamic_cast<Tav_EventVellReachesScore*>(event)) {
    // an arrival with no credit in flight (a record from before a revert) counts nothing
    const std::uint32_t n = reach->m_count;
    // The test has to precede the subtraction because the counter is unsigned: 2 pending less 3
    // would wrap to 4294967295.
    if (m_pending < n) return;
    m_pending -= n;
    Tav_GameManager* game = Tav_GameManager::instance();
    Tav_GameFlowHost* host = game != nullptr ? game->getGameFlowHost() : nullptr;
    if (host == nullptr) return;
    // Adding in 64 bits keeps the sum from overflowing before it is cut to kMaxLevelVells, after
    // which it fits the 32-bit count again.
    const std::int64_t count = static_cast<std::int64_t>(host->getLevelVellCount()) + n;
    host->setLevelVellCount(static_cast<std::int32_t>(std::min<std::int64_t>(count, kMaxLevelVells)));
  } else if (dynamic_cast<EventRevertToLastCheckpoint*>(event) != nullptr) {
    m_stage = Tav_VellStage::Normal;
    // Credits still in flight are dropped, so their later arrivals fail the pending test above
    // unless new credits have come in.
    m_pending = 0;
    m_stageTimer = 0.0f;
  } else if (auto* query = dynamic_cast<Tav_EventQueryVellStage*>(event)) {
    query->m_inStage = isInStage() ? 1 : 0;
    query->m_stage = static_cast<std::int32_t>(m_stage);
  }
}

Actor* getScoreVellActor() {
  const Tav_GameManager* game = Tav_GameManager::instance();
  const ObjectHandle handle = game != nullptr ? game->getScoreVellActor() : ObjectHandle{ObjectHandle::kNone};
  // Resolved anew on each call instead of caching a pointer; callers must expect null.
  return handle.isValid() ? resolveActorHandle(handle) : nullptr;
}

Tav_ScoreVellAIComponent* getScoreVellComponent() {
  const Actor* actor = getScoreVellActor();
  if (actor == nullptr) return nullptr;
  for (ActorComponent* component : actor->getComponents()) {
    if (auto* score = dynamic_cast<Tav_ScoreVellAIComponent*>(component)) return score;
  }
  return nullptr;
}

Tav_AIScoreVellBehavior* getScoreVellBehavior() {
  const Actor* actor = getScoreVellActor();
  if (actor == nullptr) return nullptr;
  // its flying-Vell component, or else a plain fixed AI playing the bookkeeping
  const Tav_FixedAIComponent* ai = getScoreVellComponent();
  if (ai == nullptr) {
    for (ActorComponent* component : actor->getComponents()) {
      // The assignment in the condition leaves ai null after each component that doesn't match, so
      // a loop without a hit ends with null.
      if ((ai = dynamic_cast<const Tav_FixedAIComponent*>(component)) != nullptr) break;
    }
  }
  // the behaviour it runs now: a score behaviour it holds but has switched away from is not counting
  return ai != nullptr ? dynamic_cast<Tav_AIScoreVellBehavior*>(ai->getCurrentBehavior()) : nullptr;
}

}  // namespace ORV
