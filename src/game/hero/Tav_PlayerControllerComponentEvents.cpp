// The hero controller's events: one table from event class to his own
// reaction, in the order he registers the classes (on his actor, then on the
// event manager); the reaction runs before the event goes on to the current
// state and the power-up displays.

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
#include "engine/physics/CharacterPhysics.h"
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
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroPresence.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace ORV {

namespace {

/// The faction of an actor driven by a player controller; false for others.
bool controllerFaction(const Actor& actor, std::uint32_t& faction) {
  // An actor without a player controller, or with a controller component of another class, gives
  // false and leaves faction untouched.
  const auto* controller =
      dynamic_cast<const PlayerControllerComponent*>(actor.getPlayerControllerComponent());
  if (controller == nullptr) return false;
  faction = controller->getFaction();
  return true;
}

using Hero = Tav_PlayerControllerComponent;

/// The event as the class its row names (the table tests the class before the handler runs).
template <typename T>
T& as(Event& event) {
  // The cast itself checks nothing. The type a handler asks for must be the class of its own row,
  // so change both together.
  return static_cast<T&>(event);
}

}  // namespace

// One row serves both subscription and dispatch. The two register functions use global to pick
// where a class is heard, while reactToEvent looks at the class alone. A class without a row is
// not subscribed to here, so an event that only the states care about still needs one, with a null
// reaction.
struct Tav_PlayerControllerComponent::EventRoute {
  ClassId classId;
  /// Heard on his actor (in this order, when it has loaded) or on the event manager.
  bool global;
  /// His own reaction (null: the base and the states react alone).
  void (*react)(Tav_PlayerControllerComponent& hero, Event& event);
};

// The lambdas capture nothing, which lets them be stored as plain function pointers; all they work
// on comes in through hero and event. Moving a row changes the order of registration.
const Tav_PlayerControllerComponent::EventRoute Tav_PlayerControllerComponent::kEventRoutes[] = {
    {EventReset::kClassId, false, [](Hero& hero, Event&) {
       // A reset ends a scripted walk and lifts the disabled state, so a hero stopped by
       // EventStopPlayer can be played again.
       hero.m_scripted.cancelMoveToPoint();
       hero.life().setDisabled(false);
     }},
    {Tav_DoorTeleport::kClassId, false, nullptr},
    {PunchStim::kClassId, false, [](Hero& hero, Event& event) {
       // A rehit is a kind of punch and therefore lands in this row. It is dropped here, but
       // processEvent still passes it on to the current state.
       if (event.isKindOf(RehitStim::kClassId)) return;
       // A dead soul answers the punch at once; nothing is stored for the next update.
       if (hero.m_currentState == &hero.stateDeadSoul()) {
         hero.stateDeadSoul().onPunched();
         return;
       }
       // a copy waits for the next update; the shape belongs to the sender
       hero.combat().storePendingPunch(as<PunchStim>(event));
     }},
    {EventStickOnPolylineUpdate::kClassId, false, [](Hero& hero, Event& event) {
       hero.air().onStickOnPolylineUpdate(as<EventStickOnPolylineUpdate>(event));
     }},
    {AnimGameplayEvent::kClassId, false, [](Hero& hero, Event& event) {
       // his animations say when a fall's landing is over and when a turn flips him and ends
       hero.onAnimGameplayEvent(as<AnimGameplayEvent>(event).m_name);
     }},
    {AnimPolylineEvent::kClassId, false, nullptr},
    {Tav_EventQueryHitType::kClassId, false, nullptr},
    {EventInteractionQuery::kClassId, false, [](Hero& hero, Event& event) {
       // The answer is written either way, so a value already in the event is replaced by 0 when
       // he is not a dead soul.
       as<EventInteractionQuery>(event).m_answer = hero.m_currentState == &hero.stateDeadSoul() ? 1u : 0u;
     }},
    {EventCrushed::kClassId, false, nullptr},
    {EventDetach::kClassId, false, [](Hero& hero, Event& event) { hero.onDetach(as<EventDetach>(event)); }},
    {EventQueryIsSprinting::kClassId, false, [](Hero& hero, Event& event) {
       as<EventQueryIsSprinting>(event).m_sprinting = hero.ground().isSprinting() ? 1u : 0u;
     }},
    {Tav_EventQueryIsAccrobatic::kClassId, false, [](Hero& hero, Event& event) {
       // closed, the window leaves another listener's answer as it is
       if (hero.air().getAcrobaticCounter() != 0) as<Tav_EventQueryIsAccrobatic>(event).m_acrobatic = 1;
     }},
    {Tav_EventPowerUp::kClassId, false, [](Hero& hero, Event& event) {
       // a flag is set whatever the player, a power-up switched for this player only
       if (Tav_PowerUpManager* powerUps = Tav_PowerUpManager::instance())
         powerUps->onPowerUpEvent(as<Tav_EventPowerUp>(event), hero.m_playerIndex);
     }},
    {EventQuerySnapData::kClassId, false, [](Hero& hero, Event& event) {
       hero.answerSnapData(as<EventQuerySnapData>(event));
     }},
    {Tav_EventPlayLockAnim::kClassId, false, nullptr},
    {Tav_EventSwingLatch::kClassId, false, [](Hero& hero, Event& event) {
       hero.hang().latchSwing(as<Tav_EventSwingLatch>(event));
     }},
    {EventBlockedByPolyline::kClassId, false, [](Hero& hero, Event& event) {
       // The air moves are told whether an impulse is waiting, since that is kept by the impulses
       // part.
       hero.air().onBlockedByPolyline(as<EventBlockedByPolyline>(event), hero.impulses().hasPendingImpulse());
     }},
    {Tav_EventHangOnCharacter::kClassId, false, [](Hero& hero, Event& event) {
       hero.hang().onHangOnCharacter(as<Tav_EventHangOnCharacter>(event));
     }},
    {Tav_EventQueryHangInfo::kClassId, false, [](Hero& hero, Event& event) {
       hero.answerHangInfo(as<Tav_EventQueryHangInfo>(event));
     }},
    {Tav_EventMagnetTrigger::kClassId, false, [](Hero& hero, Event& event) {
       const auto& magnet = as<Tav_EventMagnetTrigger>(event);
       // Target and strength are set and cleared as a pair, so a magnet that is switched off
       // leaves no pull strength behind.
       if (magnet.isActivated()) {
         hero.m_magnetTarget = magnet.getSender();
         hero.m_magnetStrength = magnet.m_strength;
       } else {
         hero.m_magnetTarget = ObjectHandle(0u);
         hero.m_magnetStrength = 0.0f;
       }
     }},
    {Tav_EventQueryCanBeAttacked::kClassId, false, [](Hero& hero, Event& event) {
       // While the cooldown after a lost hit point runs he reports that he cannot be attacked,
       // although receivePunch may still let a punch knock him back.
       as<Tav_EventQueryCanBeAttacked>(event).m_canBeAttacked =
           hero.combat().getHitCooldown() > 0.0f ? 0 : (hero.isDeadOrDisabled() ? 0 : 1);
     }},
    {Tav_EventHangCoopJump::kClassId, false, [](Hero& hero, Event&) {
       // When he is already hanging the state is not entered a second time.
       if (hero.m_currentState != &hero.stateHanging()) hero.changeState(&hero.stateHanging());
     }},
    {Tav_EventQueryStanceInfo::kClassId, false, [](Hero& hero, Event& event) {
       // This is the answer that writeAnimInputs of a hanging partner reads back for its slots 23
       // and 24.
       auto& stance = as<Tav_EventQueryStanceInfo>(event);
       stance.m_moveMode = static_cast<std::uint32_t>(hero.modes().get());
       stance.m_stance = hero.hang().getHangStance();
     }},
    {Tav_EventQueryCanMurkleify::kClassId, false, [](Hero&, Event& event) {
       // He refuses in every state.
       as<Tav_EventQueryCanMurkleify>(event).m_canMurkleify = 0;
     }},
    {Tav_EventQueryMurklificationPosition::kClassId, false, [](Hero& hero, Event& event) {
       const float angle = hero.m_actor->getAngle();
       const float offset = hero.heroTemplate()->m_murklifyOffset;
       const Vector3 pos = hero.m_actor->getPos();
       // The point lies m_murklifyOffset away along his own upward axis. With an offset of 2 at
       // (5, 1), angle 0 gives (5, 3) and a quarter turn gives (3, 1).
       as<Tav_EventQueryMurklificationPosition>(event).m_position =
           Vector3(pos.x - offset * std::sin(angle), pos.y + offset * std::cos(angle), pos.z);
     }},
    {EventQueryBlocksHits::kClassId, false, [](Hero&, Event& event) {
       // He does not block hits, whatever his state.
       as<EventQueryBlocksHits>(event).m_blocks = 0;
     }},
    {EventQueryCanStickOrCollide::kClassId, false, [](Hero& hero, Event& event) {
       hero.answerCanStickOrCollide(as<EventQueryCanStickOrCollide>(event));
     }},
    {BounceStim::kClassId, false, [](Hero& hero, Event& event) { hero.onBounceStim(as<BounceStim>(event)); }},
    {Tav_EventMoveToPoint::kClassId, false, [](Hero& hero, Event& event) {
       hero.m_scripted.startMoveToPoint(as<Tav_EventMoveToPoint>(event).m_target);
     }},
    {Tav_EventResetMoveToPoint::kClassId, false, [](Hero& hero, Event&) { hero.m_scripted.cancelMoveToPoint(); }},
    {Tav_EventQueryReachedMoveToPoint::kClassId, false, [](Hero& hero, Event& event) {
       // The reached mark is kept by the scripted moves and only copied out, so asking does not
       // change it.
       as<Tav_EventQueryReachedMoveToPoint>(event).m_reached = hero.m_scripted.getMoveToPoint().reached ? 1 : 0;
     }},
    {EventStopPlayer::kClassId, false, [](Hero& hero, Event& event) {
       hero.life().setDisabled(as<EventStopPlayer>(event).m_stop != 0);
     }},
    {EventQueryIsDead::kClassId, false, [](Hero& hero, Event& event) {
       // The wider test: it answers 1 for all that isDeadOrDisabled covers, while the next row
       // reports only the disabled switch of his life part.
       as<EventQueryIsDead>(event).m_dead = hero.isDeadOrDisabled() ? 1u : 0u;
     }},
    {EventQueryIsDisabled::kClassId, false, [](Hero& hero, Event& event) {
       as<EventQueryIsDisabled>(event).m_disabled = hero.life().isDisabled() ? 1u : 0u;
     }},
    {EventQueryIsCaught::kClassId, false, nullptr},
    {EventSequenceActorActivate::kClassId, false, [](Hero& hero, Event& event) {
       hero.life().onSequenceActivate(as<EventSequenceActorActivate>(event));
     }},
    {EventSequenceActorPrepare::kClassId, false, [](Hero& hero, Event& event) {
       hero.life().onSequencePrepare(as<EventSequenceActorPrepare>(event));
     }},
    {EventSequenceActorReady::kClassId, false, [](Hero& hero, Event& event) {
       // A sequence may take him when he stands idle. A dead or disabled hero counts as ready too,
       // so that the sequence need not wait for him to become idle.
       as<EventSequenceActorReady>(event).m_word =
           (hero.m_currentState == &hero.stateIdle() || hero.isDeadOrDisabled()) ? 1u : 0u;
     }},
    {EventScaleChanged::kClassId, false, [](Hero& hero, Event&) { hero.body().applyActorScale(); }},
    {Tav_EventBounceToLayer::kClassId, false, nullptr},
    {Tav_EventJumpToPos::kClassId, false, nullptr},
    {EventPlayerModeChanged::kClassId, false, [](Hero& hero, Event& event) {
       hero.life().onPlayerModeChanged(as<EventPlayerModeChanged>(event));
     }},
    {EventPlayerModeSet::kClassId, false, nullptr},
    {EventPhysicsUpdated::kClassId, false, [](Hero& hero, Event&) {
       // his phantom keeps the place his own update gave it: touches (Vells, triggers, bouncers) are
       // timed from there in every level
       if (!hero.isDeadOrDisabled() && !hero.life().isDisabled() && !hero.m_scripted.isWalkingToPoint() &&
           hero.m_impulses.getImpulse().kind != Tav_HeroImpulseKind::WindTunnel)
         hero.life().testCrushed();
     }},
    {Tav_EventChangePage::kClassId, false, [](Hero& hero, Event& event) {
       // the scripted moves begin the change, his life is held out of play or let go, they end it
       const auto& page = as<Tav_EventChangePage>(event);
       const Tav_HeroScriptedMoves::PageChange change = hero.m_scripted.beginPageChange(page);
       // With no step to take, his disabled state must stay as it is; going on would let go a hero
       // who was stopped for another reason.
       if (change.step == Tav_HeroScriptedMoves::PageChange::None) return;
       // Entering holds him and the other step frees him. This sits between begin and end, so
       // endPageChange finds him already held or freed.
       hero.m_life.setDisabled(change.step == Tav_HeroScriptedMoves::PageChange::Enter);
       hero.m_scripted.endPageChange(page, change);
     }},
    {Tav_EventQueryAIData::kClassId, false, [](Hero& hero, Event& event) {
       auto& aiData = as<Tav_EventQueryAIData>(event);
       // The scaled radius times the soft collision factor: 0.5 with a factor of 1.2 gives 0.6.
       // Without physics the radius is 0.
       aiData.m_radius = (hero.physics() != nullptr ? hero.physics()->getScaledRadius() : 0.0f) *
                         hero.m_presence.getSoftCollisionRadiusFactor();
       aiData.m_pushable = hero.m_presence.getSoftCollisionWeight();
       aiData.m_shrunk = hero.body().isShrunk() ? 1 : 0;
     }},
    {Tav_EventInstantKill::kClassId, false, [](Hero& hero, Event&) { hero.m_instantKill = true; }},
    {Tav_EventHandsCaught::kClassId, false, nullptr},
    {Tav_EventHandsRelease::kClassId, false, nullptr},
    {Tav_EventSnapDance::kClassId, false, nullptr},
    {Tav_EventCaughtInPipe::kClassId, false, nullptr},
    {Tav_EventTriggerEnterDoor::kClassId, false, nullptr},
    {Tav_EventTriggerStargate::kClassId, false, nullptr},
    {Tav_EventTriggerChangePage::kClassId, false, nullptr},
    {Tav_EventPlayAnimState::kClassId, false, [](Hero& hero, Event& event) {
       const auto& play = as<Tav_EventPlayAnimState>(event);
       hero.m_playAnimSender = play.getSender();
       hero.m_requestedAnimation = play.getAnimation();
       // The request is only noted here. There is room for one, so a second event before it is
       // taken up replaces the first.
       hero.m_pendingPlayAnim = true;
     }},
    {Tav_EventScaleDoorTrigger::kClassId, false, nullptr},
    {Tav_EventScaleTunnelTrigger::kClassId, false, nullptr},
    {Tav_EventQueryIsInPedestal::kClassId, false, [](Hero& hero, Event& event) {
       as<Tav_EventQueryIsInPedestal>(event).m_isPedestal = hero.body().hasFlag(kFlagPedestal) ? 1 : 0;
     }},
    {Tav_EventAddSoftCollForce::kClassId, false, nullptr},
    {Tav_EventCheckPedestalSupport::kClassId, false, [](Hero& hero, Event& event) {
       hero.m_scripted.onCheckPedestalSupport(as<Tav_EventCheckPedestalSupport>(event));
     }},
    {Tav_EventQueryPedestalInfo::kClassId, false, [](Hero& hero, Event& event) {
       hero.m_scripted.answerPedestalInfo(as<Tav_EventQueryPedestalInfo>(event));
     }},
    {Tav_EventReleasePedestal::kClassId, false, [](Hero& hero, Event& event) {
       hero.m_scripted.onReleasePedestal(as<Tav_EventReleasePedestal>(event));
     }},
    {Tav_EventQueryPaintTrail::kClassId, false, [](Hero& hero, Event& event) {
       const PlayerControllerState* state = hero.m_currentState;
       // Only the idle, jump and helicopter states leave paint; in all others the answer is 0.
       as<Tav_EventQueryPaintTrail>(event).m_paint =
           (state == &hero.stateIdle() || state == &hero.stateJump() || state == &hero.stateHelicopter()) ? 1 : 0;
     }},
    {Tav_EventScaleFunnelTrigger::kClassId, false, [](Hero& hero, Event& event) {
       // the scripted moves pass the funnel, his life stops the player or lets him go, they end it
       const auto& funnel = as<Tav_EventScaleFunnelTrigger>(event);
       const Tav_HeroScriptedMoves::FunnelPass pass = hero.m_scripted.passScaleFunnel(funnel);
       if (pass == Tav_HeroScriptedMoves::FunnelPass::None) return;
       // In stops him and Out lets him go. The stop travels as an event to his own actor and so
       // comes back through the EventStopPlayer row before endScaleFunnel runs.
       hero.m_life.sendStopPlayer(pass == Tav_HeroScriptedMoves::FunnelPass::In);
       if (pass == Tav_HeroScriptedMoves::FunnelPass::Out) hero.m_scripted.endScaleFunnel(funnel);
     }},
    {Tav_EventReturnTeeth::kClassId, false, nullptr},
    {Tav_MoveOnPolylineFromNautilus::kClassId, false, [](Hero& hero, Event& event) {
       // During a wall run the shift along the edge is ignored.
       if (hero.modes().get() != kModeWallRun && hero.physics() != nullptr)
         hero.physics()->moveAlongEdge(as<Tav_MoveOnPolylineFromNautilus>(event).m_distance);
     }},
    {Tav_EventTriggerStartTimeAttack::kClassId, false, [](Hero& hero, Event& event) {
       hero.onStartTimeAttack(as<Tav_EventTriggerStartTimeAttack>(event).m_start != 0);
     }},
    // on the event manager
    {EventPlayerActivationChanged::kClassId, true, [](Hero& hero, Event& event) {
       hero.life().onPlayerActivationChanged(as<EventPlayerActivationChanged>(event));
     }},
    {EventPlayerHpChanged::kClassId, true, [](Hero& hero, Event& event) {
       const auto& hp = as<EventPlayerHpChanged>(event);
       // A revival is tested first and wins if both words are set: he goes to idle rather than
       // becoming a soul.
       if (hp.m_wasDead != 0) {
         hero.changeState(&hero.stateIdle());
       } else if (hp.m_nowDead != 0) {
         hero.changeState(&hero.stateDeadSoul());
       }
     }},
    {EventRevertToLastCheckpoint::kClassId, true, [](Hero& hero, Event&) { hero.life().revertToCheckpoint(); }},
    {Tav_EventTriggerVictory::kClassId, true, nullptr},
};

// Needs m_actor to be set. Only the rows of his own actor are taken; the global ones wait for
// registerGlobalListeners.
void Tav_PlayerControllerComponent::registerListeners() {
  for (const EventRoute& route : kEventRoutes) {
    if (!route.global) m_actor->registerEventListener(route.classId, this);
  }
}

void Tav_PlayerControllerComponent::registerGlobalListeners() {
  EventManager* events = EventManager::instance();
  // The flag keeps a second call from registering him twice. It is set only after the loop, so a
  // call made before the event manager exists leaves the way open for a later one.
  if (events == nullptr || m_globalListeners) return;
  for (const EventRoute& route : kEventRoutes) {
    if (route.global) events->registerListener(route.classId, this);
  }
  m_globalListeners = true;
}

void Tav_PlayerControllerComponent::unregisterGlobalListeners() {
  if (!m_globalListeners) return;
  // Cleared before the manager is asked for, so that the flag is right even if the manager has
  // already gone.
  m_globalListeners = false;
  EventManager* events = EventManager::instance();
  if (events == nullptr) return;
  for (const EventRoute& route : kEventRoutes) {
    if (route.global) events->unregisterListener(route.classId, this);
  }
}

// An event that the base has handled stops here and returns true. Any other returns false, even
// when a reaction, the state and the displays have all seen it.
bool Tav_PlayerControllerComponent::processEvent(Event* event) {
  if (event == nullptr) return false;
  if (Tav_BasicPlayerControllerComponent::processEvent(event)) return true;
  reactToEvent(*event);
  // The state is read after the reaction, which may have changed it: when a lost hit point makes
  // him a dead soul, it is the dead soul state that gets the event.
  if (m_currentState != nullptr) m_currentState->onEvent(event);
  for (Tav_PowerUpDisplay* display : m_displays) display->onEvent(event);
  return false;
}

void Tav_PlayerControllerComponent::reactToEvent(Event& event) {
  // no class of the table derives from another's, so the first row that matches is the only one
  for (const EventRoute& route : kEventRoutes) {
    // Rows without a reaction are passed over; their events still reach the state and the displays
    // through processEvent.
    if (route.react != nullptr && event.isKindOf(route.classId)) {
      route.react(*this, event);
      return;
    }
  }
}

void Tav_PlayerControllerComponent::answerCanStickOrCollide(EventQueryCanStickOrCollide& query) const {
  // The answer is no until all the conditions below hold, so each missing piece (asker, physics,
  // faction manager, controller) ends in a refusal.
  query.m_canStick = 0;
  query.m_canCollide = 0;
  const Actor* asker = isSet(query.getSender()) ? Actor::fromHandle(query.getSender()) : nullptr;
  const auto* physics =
      asker != nullptr ? static_cast<StickToPolylinePhysComponent*>(asker->getStickToPolylinePhysComponent())
                       : nullptr;
  std::uint32_t faction = 0;
  const FactionManager* factions = FactionManager::instance();
  // The asker must be in the air and driven by a player controller, and the flags between the two
  // factions must contain bit 8: flags of 12 pass, flags of 7 do not.
  if (physics != nullptr && !physics->isStuck() && factions != nullptr &&
      controllerFaction(*asker, faction) && (factions->interactionFlags(m_faction, faction) & 8u) != 0) {
    query.m_canStick = 1;
    query.m_canCollide = 1;
  }
}

void Tav_PlayerControllerComponent::onBounceStim(BounceStim& stim) {
  const std::int32_t mode = m_modes.get();
  // Dead, disabled or holding on to something, he cannot be thrown, and the refusal is written
  // into the stim for its sender to read.
  if (isDeadOrDisabled() || mode == kModeHanging || mode == kModeRope || mode == kModeSwing) {
    stim.m_refused = 1;
    return;
  }
  const Vector3 pos = m_actor->getPos();
  const Vector2 direction = stim.getDirectionFor(Vector2(pos.x, pos.y));
  // Without a direction there is nothing to throw him along. The stim is left unmarked here,
  // unlike in the refusal above.
  if (direction.x == 0.0f && direction.y == 0.0f) return;
  throwImpulse(0, impulseKindOf(stim.m_bounceType), NameId(), direction,
               physics() != nullptr ? physics()->getSpeed() : Vector2());
  // throwImpulse may leave no impulse behind; target, sender and factor are then not filled in.
  if (m_impulses.impulse().kind == Tav_HeroImpulseKind::None) return;
  // the bounce carries him onto the stim's place over the flight (the jump state's bounce motion)
  m_impulses.impulse().target = stim.m_position;
  // The details are added after the throw, onto the impulse it has just made, so these lines
  // cannot move above it.
  m_impulses.impulse().sender = stim.getSender();
  m_impulses.impulse().factor = stim.m_factor;
}

void Tav_PlayerControllerComponent::onDetach(const EventDetach& event) {
  const std::uint32_t handle = event.m_word;
  const std::int32_t edge = event.m_value;
  // A zero handle names no polyline and means all of them: he drops what he hangs on and leaves
  // the ground edge as well.
  if (handle == 0) {
    m_hang.releaseAllAttachments();
    if (physics() != nullptr) physics()->unstickFromEdge(false);
    return;
  }
  // Only one hold is compared, in the order hang, rope, ground edge. An edge of -1 stands for the
  // whole polyline: hanging on edge 3 of polyline 40, he lets go for (40, -1) and (40, 3) but not
  // for (40, 2).
  if (isSet(m_hang.getHangPolyline())) {
    if (handle == m_hang.getHangPolyline().value() && (edge == -1 || edge == m_hang.getHangEdge()))
      m_hang.releaseAllAttachments();
  } else if (!isSet(m_hang.getRopePolyline())) {
    // Reached only when he neither hangs nor holds a rope, so a detach meant for the ground cannot
    // shake him off those.
    if (physics() != nullptr && handle == physics()->getPolylineHandle() &&
        (edge == -1 || edge == physics()->getEdgeIndex())) {
      physics()->unstickFromEdge(false);
    }
  } else if (handle == m_hang.getRopePolyline().value() &&
             (edge == -1 || edge == m_hang.getRopeEdgeIndex())) {
    m_hang.releaseAllAttachments();
  }
}

void Tav_PlayerControllerComponent::answerSnapData(EventQuerySnapData& query) const {
  if (m_actor == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  if (animated() != nullptr && animated()->getInstance() != nullptr) {
    const NameId bone = heroTemplate()->m_snapBone;
    // An unset bone name gives -1, the same as a bone that is not found, and both end in the
    // fallback below.
    const std::int32_t index = bone.isValid() ? animated()->getBoneIndex(bone) : -1;
    const auto& bones = animated()->getInstance()->getPose().m_current.m_bones;
    // The sign is tested before the cast, as -1 would turn into a huge index. The size test covers
    // a pose with fewer bones than the index asks for.
    if (index >= 0 && std::size_t(index) < bones.size()) {
      const AnimBoneState& posed = bones[std::size_t(index)];
      // Position and angle come from the posed bone, so whoever snaps to him follows the
      // animation; the depth is still his actor's.
      query.setPlace(posed.m_worldOrigin, pos.z, posed.m_worldAngle);
      query.setNotFlipped(!m_actor->isFlipped());
      return;
    }
  }
  // without a usable snap bone his own place is the point held: a hero hanging on him hangs below him
  query.setPlace(Vector2(pos.x, pos.y), pos.z, m_actor->getAngle());
  // The facing is given the same way on both paths, so the asker need not know which one was
  // taken.
  query.setNotFlipped(!m_actor->isFlipped());
}

void Tav_PlayerControllerComponent::answerHangInfo(Tav_EventQueryHangInfo& query) const {
  // Hanging on another character he leaves the query as it came, including the position and stance
  // fields.
  if (m_hang.isOnCharacter()) return;
  // The rope goes before the hang edge, the reverse of onDetach; only one of the two marks is set.
  if (isSet(m_hang.getRopePolyline())) {
    query.m_onRope = 1;
    query.m_target = m_hang.getRopePolyline();
    query.m_edgeIndex = m_hang.getRopeEdgeIndex();
  } else if (isSet(m_hang.getHangPolyline())) {
    query.m_hangingOnEdge = 1;
    query.m_target = m_hang.getHangPolyline();
    query.m_edgeIndex = m_hang.getHangEdge();
  }
  // Written even when he holds neither, so the asker must look at the two marks before it trusts
  // the position.
  query.m_edgePosition = m_hang.getRopePosition();
  query.m_stance = m_hang.getHangStance();
}

// Both branches send events to his own actor instead of calling his parts, so other listeners on
// the actor hear them too. Detach and stop come back through the table above; trail and show have
// no row in it.
void Tav_PlayerControllerComponent::onStartTimeAttack(bool start) {
  if (start) {
    EventDetach detach;
    // He lets go before he is stopped, so the disabled state begins with no hold left.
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
    // He fades out over a quarter of a second when the time attack starts, and is shown again at
    // once, with a duration of 0, when it ends.
    hide.m_durationSec = 0.25f;
    m_actor->onEvent(&hide);
  } else {
    // Undoes the stop, the trail and the fade in the same order. The detach has no counterpart: he
    // does not get his old hold back.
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
