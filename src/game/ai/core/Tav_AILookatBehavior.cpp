/*
 * Switches an enemy between idling, watching the hero and a close action, according to how far
 * away he is. Each update picks its tests by the current action; the try methods fetch the vector
 * to the hero afresh, compare squared distances and, when they return true, have already switched
 * the action. Two timers, one for losing the hero and one for spacing the close action, run down
 * only while the watch action is current. Animation markers stop the head tracking and start or
 * stop the effect, and the eased head angle reaches the animation through writeAnimInputs.
 */
#include "game/ai/core/Tav_AILookatBehavior.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_AIUtils.h"

namespace ORV {

namespace {

constexpr NameId kMarkerStopTracking{0xdaa3b36bu};
constexpr NameId kMarkerStopFx{0x392a0783u};
constexpr NameId kMarkerPlayFx{0x1d49ac62u};
constexpr NameId kCloseFx{0xa1de63d9u};
constexpr NameId kInputHeadAngle{0x57d7bb36u};
constexpr float kPi = 3.14159265f;
constexpr float kDegreesPerRadian = 57.295776f;

// Brings an angle into one turn around zero. fmod keeps the sign of its input, so a single
// correction is enough: 4 becomes about -2.28 and -4 about 2.28. Exactly -pi comes out as pi.
float wrapAngle(float a) {
  if (a > -kPi && a < kPi) return a;
  a = std::fmod(a, 2.0f * kPi);
  if (a > kPi) a -= 2.0f * kPi;
  if (a <= -kPi) a += 2.0f * kPi;
  return a;
}

}  // namespace

Tav_AILookatBehavior_Template::~Tav_AILookatBehavior_Template() {
  delete m_idleAction;
  delete m_uturnAction;
  delete m_watchAction;
  delete m_closeAction;
}

void Tav_AILookatBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AILookatBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  const ClassFactoryMap* actions = aiActionTemplateFactory();
  serializePolymorphicActionTemplate(s, "idleAction", m_idleAction, actions, flags);
  serializePolymorphicActionTemplate(s, "uturnAction", m_uturnAction, actions, flags);
  serializePolymorphicActionTemplate(s, "watchAction", m_watchAction, actions, flags);
  serializePolymorphicActionTemplate(s, "closeAction", m_closeAction, actions, flags);
  s.serializeF32("noticeRadius", m_noticeRadius);
  s.serializeF32("loseTime", m_loseTime);
  s.serializeF32("closeRadius", m_closeRadius);
  s.serializeF32("closeCooldown", m_closeCooldown);
  s.serializeI32("trackDuringClose", m_trackDuringClose);
  s.serializeF32("headTurnRate", m_headTurnRate);
  s.serializeI32("wallWalk", m_wallWalk);
}

AIBehavior* Tav_AILookatBehavior_Template::createBehavior() const { return new Tav_AILookatBehavior(); }

// Falls back to one shared default template when m_template is null or of another class, so
// callers read settings without a null test.
const Tav_AILookatBehavior_Template& Tav_AILookatBehavior::tpl() const {
  static const Tav_AILookatBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AILookatBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AILookatBehavior::finishSetup() {
  const Tav_AILookatBehavior_Template& t = tpl();
  m_idleAction = createActionFromTemplate(t.m_idleAction);
  m_uturnAction = createActionFromTemplate(t.m_uturnAction);
  m_watchAction = createActionFromTemplate(t.m_watchAction);
  m_closeAction = createActionFromTemplate(t.m_closeAction);
  if (m_actor == nullptr) return;
  m_physComponent = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  m_actor->registerEventListener(AnimGameplayEvent::kClassId, m_aiComponent);
}

// Only m_wallRun follows the argument. The other two flags are set to 1 on both calls, so
// switching off leaves them set.
void Tav_AILookatBehavior::setWallWalk(bool on) {
  if (m_physComponent == nullptr) return;
  m_physComponent->m_wallRun = on ? 1u : 0u;
  m_physComponent->m_wallRunLeaveOnConvexDown = 1;
  m_physComponent->m_wallRunGravity = 1;
}

void Tav_AILookatBehavior::activate() {
  if (tpl().m_wallWalk != 0) setWallWalk(true);
  m_cooldown = 0.0f;
  switchAction(m_idleAction, 0);
}

void Tav_AILookatBehavior::stopFx() {
  if (auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController)) {
    // kNoRow marks that no effect is running. The row is reset below even without a controller, so
    // a repeated call does nothing.
    if (m_fxRow != FXControllerComponent::kNoRow) fx->stopFx(m_fxRow, false);
  }
  m_fxRow = FXControllerComponent::kNoRow;
}

void Tav_AILookatBehavior::deactivate() {
  AIBehavior::deactivate();
  if (tpl().m_wallWalk != 0) setWallWalk(false);
  stopFx();
}

// d is written only when a hero is returned, so callers must test the pointer before reading it.
// Depth plays no part in the vector.
Actor* Tav_AILookatBehavior::findHero(Vector2& d) const {
  if (m_actor == nullptr) return nullptr;
  Actor* hero = findPlayerNearActor(*m_actor);
  if (hero == nullptr) return nullptr;
  const Vector3 h = hero->getPos();
  const Vector3 p = m_actor->getPos();
  d = Vector2(h.x - p.x, h.y - p.y);
  return hero;
}

// A negative dot product means more than 90 degrees off the look direction: looking along (1, 0),
// a hero at (-2, 1) is behind, one at (0, 3) is not. m_actor is not tested here; callers get a
// hero from findHero first, which proves it.
bool Tav_AILookatBehavior::isBehind(Vector2 d) const {
  const Vector2 look = lookDirectionFromAngle(m_actor->isFlipped(), m_actor->getAngle());
  return d.x * look.x + d.y * look.y < 0.0f;
}

void Tav_AILookatBehavior::turnAround() { m_actor->setFlipped(!m_actor->isFlipped()); }

bool Tav_AILookatBehavior::tryNotice() {
  const Tav_AILookatBehavior_Template& t = tpl();
  Vector2 d;
  if (findHero(d) == nullptr) return false;
  const float squared = d.x * d.x + d.y * d.y;
  // With the default radii only squared distances between 3.24 and 25 count. A nearer hero is left
  // to tryClose, which update calls next.
  if (squared >= t.m_noticeRadius * t.m_noticeRadius || squared <= t.m_closeRadius * t.m_closeRadius)
    return false;
  if (isBehind(d)) turnAround();
  m_loseTimer = t.m_loseTime;
  switchAction(m_watchAction, 0);
  return true;
}

bool Tav_AILookatBehavior::tryClose() {
  const Tav_AILookatBehavior_Template& t = tpl();
  Vector2 d;
  // Comparing with exactly zero works because update clamps the cooldown there with fmax.
  if (findHero(d) == nullptr || m_cooldown != 0.0f) return false;
  if (d.x * d.x + d.y * d.y >= t.m_closeRadius * t.m_closeRadius) return false;
  m_tracking = t.m_trackDuringClose != 0 ? 1u : 0u;
  if (m_closeAction != nullptr) {
    if (m_animLight != nullptr) m_animLight->restart();
    switchAction(m_closeAction, 1);
  } else {
    // With no action to play, no onActionDone will follow, so the timers it would set are set
    // here.
    m_cooldown = t.m_closeCooldown;
    m_loseTimer = t.m_loseTime;
    switchAction(m_watchAction, 0);
  }
  return true;
}

// The timer is refilled while the hero is inside noticeRadius, so only an unbroken absence counts.
// With the default 0.5 s, 0.3 s away, a moment inside and 0.3 s away again do not end the watch.
bool Tav_AILookatBehavior::tryLose(float dt) {
  const Tav_AILookatBehavior_Template& t = tpl();
  Vector2 d;
  if (findHero(d) != nullptr && d.x * d.x + d.y * d.y < t.m_noticeRadius * t.m_noticeRadius) {
    m_loseTimer = t.m_loseTime;
    return false;
  }
  m_loseTimer = std::fmax(m_loseTimer - dt, 0.0f);
  if (m_loseTimer > 0.0f) return false;
  switchAction(m_idleAction, 0);
  return true;
}

void Tav_AILookatBehavior::trackHead() {
  Vector2 d;
  Actor* hero = findHero(d);
  if (hero == nullptr) return;
  m_target = hero->getHandle().value();
  if (isBehind(d)) turnAround();
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  float a = length > 0.0f ? wrapAngle(std::atan2(d.y / length, d.x / length)) : 0.0f;
  // atan2 jumps between pi and -pi at straight left, where a flipped enemy looks. Shifting
  // negative angles by a turn keeps its range continuous: -3.04 becomes about 3.24, close to pi,
  // so the head does not swing the long way round.
  if (m_actor->isFlipped() && a < 0.0f) a += 2.0f * kPi;
  // Closes a share of the gap per update, whatever dt is: a rate of 1 reaches the target at once,
  // 0.25 leaves three quarters of the gap.
  m_headAngle += (a - m_headAngle) * tpl().m_headTurnRate;
}

void Tav_AILookatBehavior::update(float dt) {
  AIBehavior::update(dt);
  if (m_currentAction == nullptr) return;
  if (m_currentAction == m_watchAction) {
    m_cooldown = std::fmax(m_cooldown - dt, 0.0f);
    // The short circuit allows one action switch per update at most, and the head turns only if
    // the watch goes on.
    if (!tryClose() && !tryLose(dt)) trackHead();
  } else if (m_currentAction == m_idleAction) {
    if (!tryNotice()) tryClose();
  } else if (m_currentAction == m_closeAction && m_tracking != 0) {
    trackHead();
  }
}

void Tav_AILookatBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  auto* marker = dynamic_cast<AnimGameplayEvent*>(event);
  if (marker == nullptr) return;
  if (marker->m_name == kMarkerStopTracking) {
    m_tracking = 0;
  } else if (marker->m_name == kMarkerStopFx) {
    stopFx();
  } else if (marker->m_name == kMarkerPlayFx) {
    if (auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController))
      m_fxRow = fx->playFxDefault(kCloseFx);
  }
}

void Tav_AILookatBehavior::onActionDone() {
  if (m_currentAction == nullptr) return;
  if (m_currentAction == m_uturnAction) {
    turnAround();
  } else if (m_currentAction == m_closeAction) {
    const Tav_AILookatBehavior_Template& t = tpl();
    // The cooldown starts when the close action ends, so the length of the action is not counted
    // in it.
    m_cooldown = t.m_closeCooldown;
    m_loseTimer = t.m_loseTime;
    switchAction(m_watchAction, 0);
  }
}

void Tav_AILookatBehavior::writeAnimInputs() {
  AIBehavior::writeAnimInputs();
  if (m_actor == nullptr) return;
  const float diff = m_headAngle - m_actor->getAngle();
  // A flipped actor faces pi, so its difference is mirrored: at actor angle 0, a head angle of
  // 3.24 gives about -0.10, or -5.6 degrees, the sign an unflipped actor gets for looking down.
  const float relative = wrapAngle(m_actor->isFlipped() ? kPi - diff : diff);
  setAnimInputFloat(m_animated, kInputHeadAngle, relative * kDegreesPerRadian);
}

}  // namespace ORV
