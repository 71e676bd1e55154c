/*
 * Runs an explosion as a single AI action. finishSetup obtains the spawn entry and a private
 * reward event; activate zeroes the health, resets the timers, starts the effect, throws the
 * actors and gives the reward, all in one call. Each update then grows the radius and sends a stim
 * until the expansion time is used up, and waits for the animation if there is one. After that the
 * action either reports that it is done or counts down in m_endTimer to the actor's removal.
 */
#include "game/ai/core/Tav_AIExplodeAction.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_VellQueryEvents.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_AIExplodeAction_Template::~Tav_AIExplodeAction_Template() { delete m_rewardEvent; }

void Tav_AIExplodeAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIExplodeAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // The base fields come first in the stream, so this call has to stay ahead of the ones below.
  AIAction_Template::serializeFields(s, flags);
  s.serializeF32("startRadius", m_startRadius);
  s.serializeF32("endRadius", m_endRadius);
  s.serializeF32("expandTime", m_expandTime);
  s.serializeI32("spare", m_spare);
  s.serializeI32("explosionHitType", m_explosionHitType);
  s.serializeU32("explosionLevel", m_explosionLevel);
  s.serializeI32("removeActorAtEnd", m_removeActorAtEnd);
  s.serializeNameId("explosionFx", m_explosionFx);
  s.serializeFilePath("spawnPath", m_spawnPath);
  s.serializeU32("spawnCount", m_spawnCount);
  s.serializeAngle("spawnAngleRange", m_spawnAngleRange);
  s.serializeAngle("spawnStartAngle", m_spawnStartAngle);
  serializeSpawnRewardEventPtr(s, "rewardEvent", m_rewardEvent, actorServices().eventFactory, flags);
  serializeContainer(
      s, "rewardCountByLevel", m_rewardCountByLevel,
      [](CSerializerObject& c, std::uint32_t& value) { c.serializeU32("VAL", value); }, 4);
}

AIAction* Tav_AIExplodeAction_Template::createAction() const { return new Tav_AIExplodeAction(); }

// ============================================================================
// [SECTION] action
// ============================================================================

Tav_AIExplodeAction::~Tav_AIExplodeAction() {
  // Deletes only the action's own copy; the template deletes the event it was cloned from.
  delete m_ownRewardEvent;
  if (m_spawnEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(m_spawnEntry);
}

const Tav_AIExplodeAction_Template& Tav_AIExplodeAction::explodeTemplate() const {
  // Stands in when the template is missing or of another type, so callers need no null test. Its
  // values give no stims and no thrown actors, and remove the actor at the end.
  static const Tav_AIExplodeAction_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIExplodeAction_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AIExplodeAction::finishSetup() {
  AIAction::finishSetup();
  if (m_actor != nullptr && m_aiComponent != nullptr)
    m_actor->registerEventListener(Tav_EventQueryVellCount::kClassId, m_aiComponent);
  const Tav_AIExplodeAction_Template& t = explodeTemplate();
  // Needs both a path and a count above zero; activate relies on this flag alone to decide whether
  // to throw.
  m_spawnsActors = !t.m_spawnPath.isEmpty() && t.m_spawnCount != 0 ? 1u : 0u;
  if (m_spawnsActors != 0 && m_spawnEntry == SpawnPool::kNoEntry)
    SpawnPool::registerForActor(m_actor, m_spawnEntry, t.m_spawnPath);
  // giveReward writes into this event, so it cannot use the template's, which is reached through a
  // const reference.
  if (m_ownRewardEvent == nullptr) m_ownRewardEvent = cloneSpawnRewardEvent(t.m_rewardEvent);
}

void Tav_AIExplodeAction::activate() {
  AIAction::activate();
  const Tav_AIExplodeAction_Template& t = explodeTemplate();
  // Done ahead of the actor test, so the health drops to zero even when the rest of the activation
  // is skipped.
  if (m_aiComponent != nullptr) m_aiComponent->m_health = 0;
  m_radius = t.m_startRadius;
  m_elapsed = 0.0f;
  // Zero means that the countdown has not begun, a positive value is the time left, and -1 means
  // that the removal has been carried out.
  m_endTimer = 0.0f;
  if (m_actor == nullptr) return;
  if (auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController)) {
    const NameId effect =
        t.m_explosionFx.isValid() ? t.m_explosionFx : Tav_AIExplodeAction_Template::kDefaultFx;
    const std::uint32_t row = fx->playFxDefault(effect);
    // The effect is moved to the actor only if it really started and has a row.
    if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, m_actor->getPos());
  }
  if (m_spawnsActors != 0) throwActors();
  giveReward();
}

void Tav_AIExplodeAction::throwActors() {
  const Tav_AIExplodeAction_Template& t = explodeTemplate();
  // A fan of n actors has n - 1 gaps, so the first and last lie on the edges of the range: five
  // actors over pi stand pi/4 apart. A single actor gets step 0, which avoids a division by zero.
  const float step = t.m_spawnCount > 1 ? t.m_spawnAngleRange / static_cast<float>(t.m_spawnCount - 1) : 0.0f;
  Vector2 direction(std::cos(t.m_spawnStartAngle), std::sin(t.m_spawnStartAngle));
  const float c = std::cos(step);
  const float s = std::sin(step);
  const Vector3 p0 = m_actor->getPos();
  auto* scene = dynamic_cast<Scene*>(m_actor->getSceneObject());
  for (std::uint32_t i = 0; i < t.m_spawnCount; ++i) {
    if (Actor* thrown = SpawnPool::instantiate(m_spawnEntry, scene, p0, m_actor->getAngle())) {
      EventSetupBezier bezier;
      bezier.setSender(m_actor->getHandle());
      // The four points lie on a straight line at about thirds of the way: an end radius of 3 puts
      // them at 0, 0.999, 1.998 and 3 from the start, all at the actor's depth.
      const float fractions[4] = {0.0f, 0.333f, 0.666f, 1.0f};
      for (int k = 0; k < 4; ++k) {
        const float reach = t.m_endRadius * fractions[k];
        bezier.m_points[k] = Vector3(p0.x + direction.x * reach, p0.y + direction.y * reach, p0.z);
      }
      // Both events are locals of this loop, so the thrown actor must take what it needs from them
      // during the call.
      thrown->onEvent(&bezier);
      EventSetDirection turn;
      turn.setSender(m_actor->getHandle());
      turn.m_direction = direction;
      thrown->onEvent(&turn);
    }
    // Turns the direction by one step using the sine and cosine worked out once above: (1, 0) with
    // a step of pi/2 becomes (0, 1). It stands outside the test, so a failed spawn leaves a gap in
    // the fan and does not shift the actors after it.
    direction = Vector2(direction.x * c - direction.y * s, direction.x * s + direction.y * c);
  }
}

void Tav_AIExplodeAction::giveReward() {
  const Tav_AIExplodeAction_Template& t = explodeTemplate();
  if (m_ownRewardEvent == nullptr || m_aiComponent == nullptr || m_actor == nullptr) return;
  const ObjectHandle sender = m_aiComponent->m_lastHitSender;
  const std::uint32_t level = m_aiComponent->m_lastHitLevel;
  // A sender of 0 means that there is nobody to reward. The level is tested before it is used as
  // an index: in a list of four, level 4 gives nothing.
  if (sender.value() == 0 || level >= t.m_rewardCountByLevel.size()) return;
  m_ownRewardEvent->resetPlacement();
  placeRewardEvent(*m_ownRewardEvent, *m_actor, 0.0f, 0.0f, 0.0f);
  m_ownRewardEvent->m_count = t.m_rewardCountByLevel[level];
  m_ownRewardEvent->m_receiver = sender;
  // Replaces the last attacker with the receiver the component names, when it is of the game's own
  // type.
  if (const auto* ai = dynamic_cast<const Tav_AIComponent*>(m_aiComponent))
    m_ownRewardEvent->m_receiver = ai->getRewardReceiver();
  m_ownRewardEvent->m_direction = m_aiComponent->m_lastHitDirection;
  sendRewardToGameManager(*m_ownRewardEvent);
}

void Tav_AIExplodeAction::sendExplosionStim() {
  const Tav_AIExplodeAction_Template& t = explodeTemplate();
  StimsManager* stims = StimsManager::instance();
  if (stims == nullptr || m_actor == nullptr) return;
  // The radius must be current before the request, which passes the address of this shape.
  m_explosionShape.setRadius(m_radius);
  HitStim* stim = stims->requestPunchStim(&m_explosionShape);
  // an empty pool drops this update's stim
  if (stim == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  stim->setSender(m_actor->getHandle());
  stim->m_position = Vector2(pos.x, pos.y);
  // Equal positions give the stim no movement of its own; only the radius changes from one update
  // to the next.
  stim->m_previousPosition = stim->m_position;
  stim->m_direction = Vector2(1.0f, 0.0f);
  stim->m_angleRad = m_actor->getAngle();
  stim->m_depth = pos.z;
  stim->m_hitPosition = pos;
  stim->m_level = t.m_explosionLevel;
  // The hit type exists only on a punch stim; another kind goes out without it.
  if (auto* punch = dynamic_cast<PunchStim*>(stim)) punch->m_hitType = t.m_explosionHitType;
  stim->m_faction = m_aiComponent != nullptr ? static_cast<std::int32_t>(m_aiComponent->m_faction) : -1;
  stims->queueStim(stim);
}

void Tav_AIExplodeAction::update(float dt) {
  AIAction::update(dt);
  const Tav_AIExplodeAction_Template& t = explodeTemplate();
  if (m_actor == nullptr) return;
  bool finished = true;
  // An expansion time of 0 skips this block, so no stim is sent and finished stays true.
  if (t.m_expandTime > 0.0f && m_elapsed < t.m_expandTime) {
    // Clamped so that the last step lands exactly on the expansion time and its stim has the full
    // end radius. Growing from 1 to 3 over 0.5 seconds, the radius is 2 after 0.25.
    m_elapsed = std::min(m_elapsed + dt, t.m_expandTime);
    m_radius = t.m_startRadius + (m_elapsed / t.m_expandTime) * (t.m_endRadius - t.m_startRadius);
    sendExplosionStim();
    finished = m_elapsed >= t.m_expandTime;
  }
  if (!t.m_animation.isValid()) {
    // nothing to watch: the actor vanishes at once
    if (ActorComponent* graphic = m_actor->getGraphicComponent()) {
      EventShow hide;
      hide.m_alpha = 0.0f;
      hide.m_durationSec = 0.0f;
      graphic->onEvent(&hide);
    }
  } else {
    // Both the expansion and the animation must be over, whichever takes longer.
    finished = finished && isAnimationFinished();
  }
  // Stands before the code that starts the timer, so the first step is taken off in the following
  // update. With a dt of 0.25 the actor goes four updates after the start.
  if (m_endTimer > 0.0f) {
    m_endTimer -= dt;
    if (m_endTimer <= 0.0f) {
      m_endTimer = -1.0f;
      if (m_actor->isSpawned())
        m_actor->requestDestroy();
      else
        m_actor->pause();
      return;
    }
  }
  // The test for exactly zero lets the countdown start once; without it each update would set the
  // timer back to 1 and the actor would never be removed.
  if (finished && m_endTimer == 0.0f) {
    if (t.m_removeActorAtEnd == 0)
      reportDone();
    else
      m_endTimer = 1.0f;
  }
}

void Tav_AIExplodeAction::onEvent(Event* event) {
  AIAction::onEvent(event);
  auto* query = dynamic_cast<Tav_EventQueryVellCount*>(event);
  if (query == nullptr || m_actor == nullptr || m_actor->isSpawned()) return;
  const Tav_AIExplodeAction_Template& t = explodeTemplate();
  // Only the type of the template's event matters here. A missing event fails the cast as well and
  // adds nothing.
  if (dynamic_cast<const Tav_EventSpawnRewardVell*>(t.m_rewardEvent) == nullptr) return;
  // the most Vells the explosion can give
  std::uint32_t most = 0;
  for (std::uint32_t count : t.m_rewardCountByLevel) most = std::max(most, count);
  // Added to what the query already holds; the list 0, 1, 2, 4 adds 4, and an empty list adds 0.
  query->m_count += most;
}

}  // namespace ORV
