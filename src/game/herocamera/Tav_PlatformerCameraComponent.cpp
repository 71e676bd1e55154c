/*
 * Describes the hero to the follow camera and answers queries about how far he may stray from the
 * view. For the first, fillSubjectData resolves the subject's actor to a hero controller, fills a
 * fresh record and copies it into the engine's one. For the second, answerLimiter offers the query
 * to the current zone's actor and, if that leaves it unanswered, derives the margins from the
 * zone's direction. A global event, listened for from owner load until destruction, makes this the
 * main controller again.
 */
#include "game/herocamera/Tav_PlatformerCameraComponent.h"

#include <bit>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/events/Tav_EventQueryCameraLimiter.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_PlatformerCameraComponent_Template::serializeFields(CSerializerObject& serializer,
                                                             std::uint32_t flags) {
  InGameCameraComponent_Template::serializeFields(serializer, flags);
  serializer.serializeI32("keepInEnabled", m_keepInEnabled);
  serializer.serializeF32("keepInMargin", m_keepInMargin);
  serializer.serializeI32("cancelHoverOnPush", m_cancelHoverOnPush);
  serializer.serializeF32("pushStrength", m_pushStrength);
  serializer.serializeI32("killEnabled", m_killEnabled);
  serializer.serializeF32("killMargin", m_killMargin);
  serializer.serializeF32("offscreenDelay", m_offscreenDelaySec);
  serializer.serializeI32("limiterFlag", m_limiterFlag);
  serializer.serializeI32("killEnabledMultiSubject", m_killEnabledMultiSubject);
  serializer.serializeF32("killMarginMultiSubject", m_killMarginMultiSubject);
  serializer.serializeF32("offscreenDelayMultiSubject", m_offscreenDelayMultiSubjectSec);
}

ActorComponent* Tav_PlatformerCameraComponent_Template::createComponent() const {
  return new Tav_PlatformerCameraComponent();
}

ClassId Tav_PlatformerCameraComponent_Template::getComponentClassId() const {
  return Tav_PlatformerCameraComponent::kClassId;
}

// ============================================================================
// [SECTION] subject record
// ============================================================================

void Tav_CameraSubjectData::writeTo(SubjectCameraData& out) const {
  out.facing = m_facing.x;
  out.secondFacing = m_facing.y;
  out.supported = m_isStuck;
  // Index 0 is not written here and keeps what the caller had; the game's four flags start at
  // index 1.
  out.stateFlags[1] = m_isWallSliding;
  out.stateFlags[2] = m_wallTimerRunning;
  out.stateFlags[3] = m_isHanging;
  out.stateFlags[4] = m_isClimbing;
  // The bits of the floats are carried over, not their numeric value: 1.0f travels as 0x3F800000.
  // A plain conversion would drop fractions, so a reader has to cast the bits back the same way.
  out.gameWords[0] = std::bit_cast<std::uint32_t>(m_heroDirection.x);
  out.gameWords[1] = std::bit_cast<std::uint32_t>(m_heroDirection.y);
  out.forced = m_hasAnchor;
  out.forcedPosition = m_anchor;
  out.lastValues[0] = m_windForce.x;
  out.lastValues[1] = m_windForce.y;
}

void Tav_PlatformerCameraComponent::updateSubjectData(Tav_CameraSubjectData& record) {
  // An invalid or unresolved handle, or an actor without a hero controller, leaves the record
  // exactly as passed in.
  Actor* actor = record.m_actor.isValid() ? resolveActorHandle(record.m_actor) : nullptr;
  if (actor == nullptr) return;
  auto* hero = dynamic_cast<Tav_PlayerControllerComponent*>(actor->getPlayerControllerComponent());
  if (hero == nullptr) return;
  const CharacterPhysics* physics = hero->physics();

  // the point he swings from, then the rope he hangs on (which wins)
  if (Tav_PlayerControllerComponent::isSet(hero->hang().getSwingActor())) {
    if (const Actor* swing = resolveActorHandle(hero->hang().getSwingActor())) {
      record.m_hasAnchor = 1;
      // The anchor lies below the swing actor's position by the height offset: a swing at y 10
      // with an offset of 3 gives an anchor at y 7.
      record.m_anchor = Vector2(swing->getPos().x, swing->getPos().y - hero->hang().getSwingHeightOffset());
    }
  }
  if (Tav_PlayerControllerComponent::isSet(hero->hang().getRopePolyline())) {
    const PolyLine* rope = resolvePolylineHandle(hero->hang().getRopePolyline());
    // Point 0 can only be read from a rope that has points. If the rope is unresolved or empty, an
    // anchor found from the swing stays.
    if (rope != nullptr && rope->getPosCount() > 0) {
      record.m_hasAnchor = 1;
      record.m_anchor = rope->getPosAt(0);
    }
  }

  const bool hanging = Tav_PlayerControllerComponent::isSet(hero->hang().getHangPolyline()) ||
                       Tav_PlayerControllerComponent::isSet(hero->hang().getHangActor());
  const bool wallSliding = hero->getMovementMode() == Tav_PlayerControllerComponent::kModeWallRun;
  // Has to come after the anchor search, because an anchor alone is enough to count as supported.
  // For the rope a set handle suffices, even when it gave no anchor above.
  const bool stuck = (physics != nullptr && physics->isStuck()) || hanging ||
                     Tav_PlayerControllerComponent::isSet(hero->hang().getRopePolyline()) || wallSliding ||
                     record.m_hasAnchor != 0;
  if (stuck) {
    record.m_isStuck = 1;
  } else {
    // Wind is summed only for an unsupported hero; otherwise the record keeps the wind it came
    // with, which is the reset value when called from fillSubjectData.
    record.m_windForce = hero->regions().sumForceFieldPush();
  }
  record.m_isHanging = hanging ? 1u : 0u;
  // Compares addresses: the current state must be the very climbing state object this hero owns.
  record.m_isClimbing = hero->getCurrentState() == &hero->stateClimbing() ? 1u : 0u;
  // Without this component the facing keeps its reset value. With it, angle 0 gives (1, 0), and a
  // flipped actor gives (-1, 0).
  if (actor->getAnimLightComponent() != nullptr) {
    const float angle = actor->getAngle();
    record.m_facing = Vector2(std::cos(angle), std::sin(angle));
    if (actor->isFlipped()) record.m_facing = Vector2(-record.m_facing.x, -record.m_facing.y);
  }
  record.m_heroDirection = hero->input().getMoveInput();
  record.m_isWallSliding = wallSliding ? 1u : 0u;
  // the hero keeps no wall timer: m_wallTimerRunning stays 0
}

// ============================================================================
// [SECTION] life cycle and events
// ============================================================================

Tav_PlatformerCameraComponent::~Tav_PlatformerCameraComponent() {
  // Only a component that did register has anything to remove, and the manager is looked up again
  // because it may no longer exist.
  if (!m_listening) return;
  if (EventManager* events = EventManager::instance())
    events->unregisterListener(EventPlayerModeChanged::kClassId, this);
}

const Tav_PlatformerCameraComponent_Template* Tav_PlatformerCameraComponent::platformerTemplate() const {
  // Null when the template is missing or of another type; answerLimiter then falls back on default
  // data.
  return dynamic_cast<const Tav_PlatformerCameraComponent_Template*>(m_template);
}

void Tav_PlatformerCameraComponent::onOwnerLoaded(LoadMode mode) {
  InGameCameraComponent::onOwnerLoaded(mode);
  EventManager* events = EventManager::instance();
  // The flag prevents a second registration if the owner loads again. It is set only after
  // registering, so a load without a manager leaves a later load free to try.
  if (events == nullptr || m_listening) return;
  events->registerListener(EventPlayerModeChanged::kClassId, this);
  m_listening = true;
}

void Tav_PlatformerCameraComponent::onEvent(Event* event) {
  if (event != nullptr && event->isKindOf(EventPlayerModeChanged::kClassId)) setAsMainController(true);
}

void Tav_PlatformerCameraComponent::fillSubjectData(SubjectCameraData& data) {
  // A new record for each call matters: updateSubjectData sets the anchor and stuck flags to 1 but
  // never clears them, so a reused record would hold on to an old swing or rope.
  Tav_CameraSubjectData record;
  record.m_actor = data.actor;
  updateSubjectData(record);
  record.writeTo(data);
}

// ============================================================================
// [SECTION] limiter
// ============================================================================

void Tav_PlatformerCameraComponent::onControllerEvent(Event* event) {
  // The kind check is what makes the static_cast below valid. Without a director the query is
  // answered as for a single subject.
  if (event == nullptr || !event->isKindOf(Tav_EventQueryCameraLimiter::kClassId)) return;
  const CameraControllerManager* director = CameraControllerManager::instance();
  answerLimiter(static_cast<Tav_EventQueryCameraLimiter&>(*event), getCurrentModifierComponent(),
                director != nullptr && director->hasEventSubject());
}

void Tav_PlatformerCameraComponent::answerLimiter(Tav_EventQueryCameraLimiter& query,
                                                  CameraModifierComponent* zone, bool multi) const {
  if (zone == nullptr) return;
  // Built on the first call and then shared; it supplies the member defaults declared in the
  // header.
  static const Tav_PlatformerCameraComponent_Template kDefaults;
  const Tav_PlatformerCameraComponent_Template* found = platformerTemplate();
  const Tav_PlatformerCameraComponent_Template& data = found != nullptr ? *found : kDefaults;
  CameraLimiterData& limiter = query.m_data;
  // The delay and the zone's values go in before the zone's actor sees the query, so a limiter
  // there finds them in place.
  limiter.factor = multi ? data.m_offscreenDelayMultiSubjectSec : data.m_offscreenDelaySec;
  Tav_CameraControllerManager::fillLimiterFromModifier(limiter, *zone);

  // a limiter on the zone's actor answers first and wins
  if (Actor* zoneActor = zone->getActor()) {
    // The event is handled within this call, and m_answered is read straight after it, so a
    // limiter must set it before returning.
    zoneActor->onEvent(&query);
    if (query.m_answered != 0) return;
  }

  answerForDirection(limiter, zone->getSettings().direction, multi, data);
  query.m_answered = 1;
}

void Tav_PlatformerCameraComponent::answerForDirection(CameraLimiterData& limiter, Vector2 direction,
                                                       bool multi,
                                                       const Tav_PlatformerCameraComponent_Template& data) {
  // Normalising makes the thresholds depend on direction alone: (3, 4) has length 5 and becomes
  // (0.6, 0.8). A direction too short to divide by becomes the zero vector, which passes no
  // threshold and so tightens no side.
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  const Vector2 d =
      length > kNoDirectionLength ? Vector2(direction.x / length, direction.y / length) : Vector2();

  limiter.marginsEnabled = std::uint32_t(data.m_keepInEnabled);
  // Only the value 1 fills in the keep-in fields. Any other value is still passed on in
  // marginsEnabled, with the fields below left as they came.
  if (data.m_keepInEnabled == 1) {
    limiter.leftMargin = limiter.rightMargin = limiter.topMargin = limiter.bottomMargin = data.m_keepInMargin;
    // The guarded side is the one behind the movement: a zone travelling right with d.x = 0.6 sets
    // the left margin and not the right.
    limiter.leftMarginSet = d.x > kSideThreshold ? 1u : 0u;
    limiter.rightMarginSet = d.x < -kSideThreshold ? 1u : 0u;
    // the hero may always leave by the top and the bottom
    limiter.topMarginSet = 0;
    limiter.bottomMarginSet = 0;
    limiter.pushStrength = data.m_pushStrength;
    limiter.pushInterrupts = std::uint32_t(data.m_cancelHoverOnPush);
  }

  // With extra subjects the kill switch and margin come from their own pair of fields; the keep-in
  // values above are the same in both cases.
  const std::int32_t kill = multi ? data.m_killEnabledMultiSubject : data.m_killEnabled;
  const float margin = multi ? data.m_killMarginMultiSubject : data.m_killMargin;
  limiter.extensionsEnabled = std::uint32_t(kill);
  if (kill == 1) {
    // Unlike keep-in, the kill rectangle also tightens vertically. With the default margin of 1,
    // direction (1, 1) becomes about (0.71, 0.71), so left and bottom get 1 while right and top
    // get 100. A purely rightward zone tightens the left only.
    limiter.leftExtension = d.x > kSideThreshold ? margin : kLooseMargin;
    limiter.rightExtension = d.x < -kSideThreshold ? margin : kLooseMargin;
    limiter.topExtension = d.y < -kSideThreshold ? margin : kLooseMargin;
    limiter.bottomExtension = d.y > kSideThreshold ? margin : kLooseMargin;
  }
  // Set whether or not keep-in and kill are enabled.
  limiter.playerOption = std::uint32_t(data.m_limiterFlag);
}

}  // namespace ORV
