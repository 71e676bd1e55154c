// The hero controller's events: the classes it listens to, in the order it
// registers them, and its own reaction to each before the event goes on to
// the current state.

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "game/events/BounceStim.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_DoorEvents.h"
#include "game/events/Tav_EventAddSoftCollForce.h"
#include "game/events/Tav_EventBounceToLayer.h"
#include "game/events/Tav_EventInstantKill.h"
#include "game/events/Tav_EventJumpToPos.h"
#include "game/events/Tav_EventMagnetTrigger.h"
#include "game/events/Tav_EventPlayAnimState.h"
#include "game/events/Tav_EventPowerUp.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "game/events/Tav_HangEvents.h"
#include "game/events/Tav_HeroNoticeEvents.h"
#include "game/events/Tav_HeroQueryEvents.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/events/Tav_LevelEndEvents.h"
#include "game/events/Tav_MoveOnPolylineFromNautilus.h"
#include "game/events/Tav_MoveToPointEvents.h"
#include "game/events/Tav_PageEvents.h"
#include "game/events/Tav_PedestalEvents.h"
#include "game/events/Tav_ScaleTriggerEvents.h"
#include "game/events/Tav_StargateEvents.h"
#include "game/events/Tav_SwingEvents.h"
#include "game/events/Tav_ToothMedalEvents.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace ORV {

namespace {

/// The classes the hero listens to on his actor, in registration order.
constexpr ClassId kActorEventClasses[] = {
    EventReset::kClassId,
    Tav_DoorTeleport::kClassId,
    PunchStim::kClassId,
    EventStickOnPolylineUpdate::kClassId,
    AnimGameplayEvent::kClassId,
    AnimPolylineEvent::kClassId,
    Tav_EventQueryHitType::kClassId,
    EventInteractionQuery::kClassId,
    EventCrushed::kClassId,
    EventDetach::kClassId,
    EventQueryIsSprinting::kClassId,
    Tav_EventQueryIsAccrobatic::kClassId,
    Tav_EventPowerUp::kClassId,
    EventQuerySnapData::kClassId,
    Tav_EventPlayLockAnim::kClassId,
    Tav_EventSwingLatch::kClassId,
    EventBlockedByPolyline::kClassId,
    Tav_EventHangOnCharacter::kClassId,
    Tav_EventQueryHangInfo::kClassId,
    Tav_EventMagnetTrigger::kClassId,
    Tav_EventQueryCanBeAttacked::kClassId,
    Tav_EventHangCoopJump::kClassId,
    Tav_EventQueryStanceInfo::kClassId,
    Tav_EventQueryCanMurkleify::kClassId,
    Tav_EventQueryMurklificationPosition::kClassId,
    EventQueryBlocksHits::kClassId,
    EventQueryCanStickOrCollide::kClassId,
    BounceStim::kClassId,
    Tav_EventMoveToPoint::kClassId,
    Tav_EventResetMoveToPoint::kClassId,
    Tav_EventQueryReachedMoveToPoint::kClassId,
    EventStopPlayer::kClassId,
    EventQueryIsDead::kClassId,
    EventQueryIsDisabled::kClassId,
    EventQueryIsCaught::kClassId,
    EventSequenceActorActivate::kClassId,
    EventSequenceActorPrepare::kClassId,
    EventSequenceActorReady::kClassId,
    EventScaleChanged::kClassId,
    Tav_EventBounceToLayer::kClassId,
    Tav_EventJumpToPos::kClassId,
    EventPlayerModeChanged::kClassId,
    EventPlayerModeSet::kClassId,
    EventPhysicsUpdated::kClassId,
    Tav_EventChangePage::kClassId,
    Tav_EventQueryAIData::kClassId,
    Tav_EventInstantKill::kClassId,
    Tav_EventHandsCaught::kClassId,
    Tav_EventHandsRelease::kClassId,
    Tav_EventSnapDance::kClassId,
    Tav_EventCaughtInPipe::kClassId,
    Tav_EventTriggerEnterDoor::kClassId,
    Tav_EventTriggerStargate::kClassId,
    Tav_EventTriggerChangePage::kClassId,
    Tav_EventPlayAnimState::kClassId,
    Tav_EventScaleDoorTrigger::kClassId,
    Tav_EventScaleTunnelTrigger::kClassId,
    Tav_EventQueryIsInPedestal::kClassId,
    Tav_EventAddSoftCollForce::kClassId,
    Tav_EventCheckPedestalSupport::kClassId,
    Tav_EventQueryPedestalInfo::kClassId,
    Tav_EventReleasePedestal::kClassId,
    Tav_EventQueryPaintTrail::kClassId,
    Tav_EventScaleFunnelTrigger::kClassId,
    Tav_EventReturnTeeth::kClassId,
    Tav_MoveOnPolylineFromNautilus::kClassId,
    Tav_EventTriggerStartTimeAttack::kClassId,
};
static_assert(std::size(kActorEventClasses) == 67);

/// The classes the hero listens to on the event manager.
constexpr ClassId kGlobalEventClasses[] = {
    EventPlayerActivationChanged::kClassId,
    EventPlayerHpChanged::kClassId,
    EventRevertToLastCheckpoint::kClassId,
    Tav_EventTriggerVictory::kClassId,
};

template <typename T>
T* as(Event* event) {
  return event->isKindOf(T::kClassId) ? static_cast<T*>(event) : nullptr;
}

/// The faction of an actor driven by a player controller; false for others.
bool controllerFaction(const Actor& actor, std::uint32_t& faction) {
  const auto* controller =
      dynamic_cast<const PlayerControllerComponent*>(actor.getPlayerControllerComponent());
  if (controller == nullptr) return false;
  faction = controller->getFaction();
  return true;
}

}  // namespace

void Tav_PlayerControllerComponent::registerListeners() {
  for (ClassId classId : kActorEventClasses) m_actor->registerEventListener(classId, this);
}

void Tav_PlayerControllerComponent::registerGlobalListeners() {
  EventManager* events = EventManager::instance();
  if (events == nullptr || m_globalListeners) return;
  for (ClassId classId : kGlobalEventClasses) events->registerListener(classId, this);
  m_globalListeners = true;
}

void Tav_PlayerControllerComponent::unregisterGlobalListeners() {
  if (!m_globalListeners) return;
  m_globalListeners = false;
  EventManager* events = EventManager::instance();
  if (events == nullptr) return;
  for (ClassId classId : kGlobalEventClasses) events->unregisterListener(classId, this);
}

bool Tav_PlayerControllerComponent::processEvent(Event* event) {
  if (event == nullptr) return false;
  if (Tav_BasicPlayerControllerComponent::processEvent(event)) return true;
  reactToEvent(event);
  if (m_currentState != nullptr) m_currentState->onEvent(event);
  for (Tav_PowerUpDisplay* display : m_displays) display->onEvent(event);
  return false;
}

void Tav_PlayerControllerComponent::reactToEvent(Event* event) {
  if (auto* bounce = as<BounceStim>(event)) {
    onBounceStim(*bounce);
  } else if (auto* punch = as<PunchStim>(event)) {
    if (punch->isKindOf(RehitStim::kClassId)) return;
    if (m_currentState == m_stateDeadSoul) {
      m_stateDeadSoul->onPunched();
      return;
    }
    // a copy waits for the next update; the shape belongs to the sender
    m_pendingPunch = *punch;
    m_pendingPunch.m_shape = nullptr;
    m_pendingPunchSet = true;
  } else if (auto* isDead = as<EventQueryIsDead>(event)) {
    isDead->m_dead = isDeadOrDisabled() ? 1u : 0u;
  } else if (auto* marker = as<AnimGameplayEvent>(event)) {
    // his animations say when a fall's landing is over and when a turn flips him and ends
    onAnimGameplayEvent(marker->m_name);
  } else if (auto* stick = as<EventStickOnPolylineUpdate>(event)) {
    onStickOnPolylineUpdate(*stick);
  } else if (auto* blocked = as<EventBlockedByPolyline>(event)) {
    onBlockedByPolyline(*blocked);
  } else if (as<EventPhysicsUpdated>(event) != nullptr) {
    // his phantom keeps the place his own update gave it: touches (Vells, triggers, bouncers) are
    // timed from there in every level
    if (!isDeadOrDisabled() && !m_disabled && !m_moveToPoint.active && m_impulse.kind != 5) testCrushed();
  } else if (auto* acrobatic = as<Tav_EventQueryIsAccrobatic>(event)) {
    // closed, the window leaves another listener's answer as it is
    if (m_acrobaticCounter != 0) acrobatic->m_acrobatic = 1;
  } else if (auto* aiData = as<Tav_EventQueryAIData>(event)) {
    aiData->m_radius = (m_stickToPolyline != nullptr ? m_stickToPolyline->getScaledRadius() : 0.0f) *
                       m_softCollisionRadiusFactor;
    aiData->m_pushable = m_softCollisionWeight;
    aiData->m_shrunk = isShrunk() ? 1 : 0;
  } else if (as<EventScaleChanged>(event) != nullptr) {
    applyActorScale();
  } else if (as<EventRevertToLastCheckpoint>(event) != nullptr) {
    revertToCheckpoint();
  } else if (auto* interaction = as<EventInteractionQuery>(event)) {
    interaction->m_answer = m_currentState == m_stateDeadSoul ? 1u : 0u;
  } else if (as<EventCrushed>(event) != nullptr) {
  } else if (auto* detach = as<EventDetach>(event)) {
    onDetach(*detach);
  } else if (auto* powerUp = as<Tav_EventPowerUp>(event)) {
    // a flag is set whatever the player, a power-up switched for this player only
    if (Tav_PowerUpManager* powerUps = Tav_PowerUpManager::instance())
      powerUps->onPowerUpEvent(*powerUp, m_playerIndex);
  } else if (auto* snap = as<EventQuerySnapData>(event)) {
    answerSnapData(*snap);
  } else if (as<Tav_EventPlayLockAnim>(event) != nullptr) {
  } else if (auto* latch = as<Tav_EventSwingLatch>(event)) {
    m_swingActor = latch->getSender();
    m_swingHeightOffset = latch->m_ropeLength;
    m_swingValue = latch->m_maxAngleRad;
    m_swingSpeedScale = latch->m_speedScale;
  } else if (auto* hangOn = as<Tav_EventHangOnCharacter>(event)) {
    if (hangOn->m_hanging != 0) {
      m_coopHangState = isSet(m_hangActor) ? 3 : 1;
      m_coopPartner = hangOn->getSender();
    } else {
      m_coopPartner = ObjectHandle(0u);
      m_coopHangState = m_coopHangState == 3 ? 2 : 0;
    }
  } else if (auto* hangInfo = as<Tav_EventQueryHangInfo>(event)) {
    answerHangInfo(*hangInfo);
  } else if (auto* magnet = as<Tav_EventMagnetTrigger>(event)) {
    if (magnet->isActivated()) {
      m_magnetTarget = magnet->getSender();
      m_magnetStrength = magnet->m_strength;
    } else {
      m_magnetTarget = ObjectHandle(0u);
      m_magnetStrength = 0.0f;
    }
  } else if (auto* activation = as<EventPlayerActivationChanged>(event)) {
    onPlayerActivationChanged(*activation);
  } else if (auto* hp = as<EventPlayerHpChanged>(event)) {
    if (hp->m_wasDead != 0) {
      changeState(m_stateIdle);
    } else if (hp->m_nowDead != 0) {
      changeState(m_stateDeadSoul);
    }
  } else if (auto* canBeAttacked = as<Tav_EventQueryCanBeAttacked>(event)) {
    canBeAttacked->m_canBeAttacked = m_hitCooldown > 0.0f ? 0 : (isDeadOrDisabled() ? 0 : 1);
  } else if (as<Tav_EventHangCoopJump>(event) != nullptr) {
    if (m_currentState != m_stateHanging) changeState(m_stateHanging);
  } else if (auto* stance = as<Tav_EventQueryStanceInfo>(event)) {
    stance->m_moveMode = static_cast<std::uint32_t>(m_movementMode);
    stance->m_stance = m_hangStance;
  } else if (auto* murklifyAt = as<Tav_EventQueryMurklificationPosition>(event)) {
    const float angle = m_actor->getAngle();
    const float offset = heroTemplate()->m_murklifyOffset;
    const Vector3 pos = m_actor->getPos();
    murklifyAt->m_position =
        Vector3(pos.x - offset * std::sin(angle), pos.y + offset * std::cos(angle), pos.z);
  } else if (auto* canMurkleify = as<Tav_EventQueryCanMurkleify>(event)) {
    canMurkleify->m_canMurkleify = 0;
  } else if (auto* blocksHits = as<EventQueryBlocksHits>(event)) {
    blocksHits->m_blocks = 0;
  } else if (auto* stick = as<EventQueryCanStickOrCollide>(event)) {
    stick->m_canStick = 0;
    stick->m_canCollide = 0;
    const Actor* asker = isSet(stick->getSender()) ? Actor::fromHandle(stick->getSender()) : nullptr;
    const auto* physics =
        asker != nullptr
            ? static_cast<StickToPolylinePhysComponent*>(asker->getStickToPolylinePhysComponent())
            : nullptr;
    std::uint32_t faction = 0;
    const FactionManager* factions = FactionManager::instance();
    if (physics != nullptr && !physics->isStuck() && factions != nullptr &&
        controllerFaction(*asker, faction) && (factions->interactionFlags(m_faction, faction) & 8u) != 0) {
      stick->m_canStick = 1;
      stick->m_canCollide = 1;
    }
  } else if (auto* page = as<Tav_EventChangePage>(event)) {
    onChangePage(*page);
  } else if (auto* mode = as<EventPlayerModeChanged>(event)) {
    onPlayerModeChanged(*mode);
  } else if (auto* move = as<Tav_EventMoveToPoint>(event)) {
    startMoveToPoint(move->m_target);
  } else if (as<Tav_EventResetMoveToPoint>(event) != nullptr) {
    cancelMoveToPoint();
  } else if (auto* reached = as<Tav_EventQueryReachedMoveToPoint>(event)) {
    reached->m_reached = m_moveToPoint.reached ? 1 : 0;
  } else if (auto* prepare = as<EventSequenceActorPrepare>(event)) {
    onSequencePrepare(*prepare);
  } else if (auto* activate = as<EventSequenceActorActivate>(event)) {
    onSequenceActivate(*activate);
  } else if (auto* support = as<Tav_EventCheckPedestalSupport>(event)) {
    onCheckPedestalSupport(*support);
  } else if (auto* pedestal = as<Tav_EventQueryPedestalInfo>(event)) {
    answerPedestalInfo(*pedestal);
  } else if (auto* release = as<Tav_EventReleasePedestal>(event)) {
    onReleasePedestal(*release);
  } else if (auto* funnel = as<Tav_EventScaleFunnelTrigger>(event)) {
    onScaleFunnelTrigger(*funnel);
  } else if (as<EventReset>(event) != nullptr) {
    cancelMoveToPoint();
    setDisabled(false);
  } else if (auto* stop = as<EventStopPlayer>(event)) {
    setDisabled(stop->m_stop != 0);
  } else if (auto* isDisabled = as<EventQueryIsDisabled>(event)) {
    isDisabled->m_disabled = m_disabled ? 1u : 0u;
  } else if (auto* ready = as<EventSequenceActorReady>(event)) {
    ready->m_word = (m_currentState == m_stateIdle || isDeadOrDisabled()) ? 1u : 0u;
  } else if (as<Tav_EventInstantKill>(event) != nullptr) {
    m_instantKill = true;
  } else if (auto* inPedestal = as<Tav_EventQueryIsInPedestal>(event)) {
    inPedestal->m_isPedestal = (m_stateFlags & kFlagPedestal) != 0 ? 1 : 0;
  } else if (auto* sprinting = as<EventQueryIsSprinting>(event)) {
    sprinting->m_sprinting = isSprinting() ? 1u : 0u;
  } else if (auto* paint = as<Tav_EventQueryPaintTrail>(event)) {
    paint->m_paint = (m_currentState == m_stateIdle || m_currentState == m_stateJump ||
                      m_currentState == m_stateHelicopter)
                         ? 1
                         : 0;
  } else if (auto* play = as<Tav_EventPlayAnimState>(event)) {
    m_playAnimSender = play->getSender();
    m_requestedAnimation = play->getAnimation();
    m_pendingPlayAnim = true;
  } else if (auto* nautilus = as<Tav_MoveOnPolylineFromNautilus>(event)) {
    if (m_movementMode != kModeWallRun && m_stickToPolyline != nullptr) {
      m_stickToPolyline->moveAlongEdge(nautilus->m_distance);
    }
  } else if (auto* timeAttack = as<Tav_EventTriggerStartTimeAttack>(event)) {
    onStartTimeAttack(timeAttack->m_start != 0);
  }
}

void Tav_PlayerControllerComponent::onBounceStim(BounceStim& stim) {
  if (isDeadOrDisabled() || m_movementMode == kModeHanging || m_movementMode == kModeRope ||
      m_movementMode == kModeSwing) {
    stim.m_refused = 1;
    return;
  }
  const Vector3 pos = m_actor->getPos();
  const Vector2 direction = stim.getDirectionFor(Vector2(pos.x, pos.y));
  if (direction.x == 0.0f && direction.y == 0.0f) return;
  setImpulse(0, stim.m_bounceType, NameId(), direction,
             m_stickToPolyline != nullptr ? m_stickToPolyline->getSpeed() : Vector2());
  m_impulse.sender = stim.getSender();
  m_impulse.factor = stim.m_factor;
}

void Tav_PlayerControllerComponent::onDetach(const EventDetach& event) {
  const std::uint32_t handle = event.m_word;
  const std::int32_t edge = event.m_value;
  if (handle == 0) {
    releaseAllAttachments();
    if (m_stickToPolyline != nullptr) m_stickToPolyline->unstickFromEdge(false);
    return;
  }
  if (isSet(m_hangPolyline)) {
    if (handle == m_hangPolyline.value() && (edge == -1 || edge == m_hangEdge)) releaseAllAttachments();
  } else if (!isSet(m_ropePolyline)) {
    if (m_stickToPolyline != nullptr && handle == m_stickToPolyline->getPolylineHandle() &&
        (edge == -1 || edge == m_stickToPolyline->getEdgeIndex())) {
      m_stickToPolyline->unstickFromEdge(false);
    }
  } else if (handle == m_ropePolyline.value() && (edge == -1 || edge == m_ropeEdge)) {
    releaseAllAttachments();
  }
}

void Tav_PlayerControllerComponent::answerSnapData(EventQuerySnapData& query) const {
  if (m_actor == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  if (m_animated != nullptr && m_animated->getInstance() != nullptr) {
    const NameId bone = heroTemplate()->m_snapBone;
    const std::int32_t index = bone.isValid() ? m_animated->getBoneIndex(bone) : -1;
    const auto& bones = m_animated->getInstance()->getPose().m_current.m_bones;
    if (index >= 0 && std::size_t(index) < bones.size()) {
      const AnimBoneState& posed = bones[std::size_t(index)];
      query.setPlace(posed.m_worldOrigin, pos.z, posed.m_worldAngle);
      query.setNotFlipped(!m_actor->isFlipped());
      return;
    }
  }
  // without a usable snap bone his own place is the point held: a hero hanging on him hangs below him
  query.setPlace(Vector2(pos.x, pos.y), pos.z, m_actor->getAngle());
  query.setNotFlipped(!m_actor->isFlipped());
}

void Tav_PlayerControllerComponent::answerHangInfo(Tav_EventQueryHangInfo& query) const {
  if (m_coopHangState == 2 || m_coopHangState == 3) return;
  if (isSet(m_ropePolyline)) {
    query.m_onRope = 1;
    query.m_target = m_ropePolyline;
    query.m_edgeIndex = m_ropeEdge;
  } else if (isSet(m_hangPolyline)) {
    query.m_hangingOnEdge = 1;
    query.m_target = m_hangPolyline;
    query.m_edgeIndex = m_hangEdge;
  }
  query.m_edgePosition = m_ropePosition;
  query.m_stance = m_hangStance;
}

void Tav_PlayerControllerComponent::onStartTimeAttack(bool start) {
  if (start) {
    EventDetach detach;
    m_actor->onEvent(&detach);
    EventStopPlayer stop;
    stop.m_stop = 1;
    m_actor->onEvent(&stop);
    EventTrail trail;
    trail.m_on = 1;
    trail.m_word0 = 1;
    trail.m_word1 = 0;
    m_actor->onEvent(&trail);
    EventShow hide;
    hide.m_alpha = 0.0f;
    hide.m_durationSec = 0.25f;
    m_actor->onEvent(&hide);
  } else {
    EventStopPlayer go;
    go.m_stop = 0;
    m_actor->onEvent(&go);
    EventTrail trail;
    trail.m_on = 0;
    trail.m_word0 = 0;
    trail.m_word1 = 0;
    m_actor->onEvent(&trail);
    EventShow show;
    show.m_alpha = 1.0f;
    show.m_durationSec = 0.0f;
    m_actor->onEvent(&show);
  }
}

}  // namespace ORV
