/*
 * Runs a pickable coin through its states: idle, carried after the hero who took it, returning on
 * a spring, paying out, and done. This code leaves the actor's position alone and moves m_offset,
 * the drawn displacement from it; the tether is drawn between the two points. onEvent starts a
 * carry or an instant pay-out, update advances the current state, and enterState makes each change
 * with its side effects. A carry ends in a pay-out at the time or distance limit, or in a return
 * when the carrier is lost or hurt. The checkpointed m_collected decides whether reset leads to
 * Idle or Done.
 */
#include "game/level/Tav_SkullCoinComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenComponent.h"
#include "framework/Assert.h"
#include "game/ai/core/FollowTargetBySpeed.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

constexpr NameId kIdleAnim = NameId::fromCString("Idle");
constexpr NameId kPickUpAnim = NameId::fromCString("PickUp");
constexpr NameId kCarriedAnim = NameId::fromCString("Carried");
constexpr NameId kStarFx = NameId::fromCString("star");
constexpr NameId kFollowFx = NameId::fromCString("followPlayer");

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float length3(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector2 rotated(Vector2 v, float angleRad) {
  const float c = std::cos(angleRad);
  const float s = std::sin(angleRad);
  return Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
}

/// White with alpha, packed red first as the batch's vertices take it; opaque above 1.
std::uint32_t whiteWithAlpha(float alpha) {
  // An alpha of 0.5 gives 127, as the fraction is cut off. Negative values are raised to 0 first,
  // because a float of -1 or less has no defined unsigned value.
  const std::uint32_t a = alpha >= 1.0f ? 255u : std::uint32_t(std::max(alpha, 0.0f) * 255.0f);
  return a << 24 | 0x00FFFFFFu;
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_SkullCoinComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  GraphicComponent_Template::serializeFields(serializer, flags);
  serializer.serializeU32("vellCount", m_vellCount);
  serializer.serializeF32("carryTime", m_carryTimeSec);
  serializer.serializeF32("textureRepeat", m_textureRepeat);
  serializer.serializeF32("reserved1", m_reserved1);
  serializer.serializeF32("reserved2", m_reserved2);
  serializer.serializeF32("reserved3", m_reserved3);
  serializer.serializeU32("blendMode", m_blendMode);
  serializer.serializeFilePath("tetherTexture", m_tetherTexture);
  serializer.serializeF32("reserved4", m_reserved4);
  serializer.serializeF32("pulseFreqStart", m_pulseFreqStart);
  serializer.serializeF32("pulseFreqEnd", m_pulseFreqEnd);
  serializer.serializeF32("scaleLowStart", m_scaleLowStart);
  serializer.serializeF32("scaleHighStart", m_scaleHighStart);
  serializer.serializeF32("scaleLowEnd", m_scaleLowEnd);
  serializer.serializeF32("scaleHighEnd", m_scaleHighEnd);
  serializer.serializeF32("reserved5", m_reserved5);
  serializer.serializeF32("reserved6", m_reserved6);
  serializer.serializeVector2("followOffset", m_followOffset);
  serializer.serializeF32("followSmoothing", m_followSmoothing);
  serializer.serializeF32("followSpeedLow", m_followSpeedLow);
  serializer.serializeF32("followSpeedHigh", m_followSpeedHigh);
  serializer.serializeF32("followFactorLow", m_followFactorLow);
  serializer.serializeF32("followFactorHigh", m_followFactorHigh);
  serializer.serializeF32("springDamping", m_springDampingSec);
  serializer.serializeF32("springStiffness", m_springStiffness);
  serializer.serializeF32("returnSpeed", m_returnSpeed);
  serializer.serializeF32("maxCarryDistance", m_maxCarryDistance);
  serializer.serializeF32("tetherRadius", m_tetherRadius);
  serializer.serializeF32("tetherWaist", m_tetherWaist);
  serializer.serializeF32("tetherWaistDistance", m_tetherWaistDistance);
  serializer.serializeVector2("tetherUv", m_tetherUv);
  serializer.serializeF32("fadeInFraction", m_fadeInFraction);
  serializer.serializeF32("fadeOutFraction", m_fadeOutFraction);
  serializer.serializeF32("tetherOpacity", m_tetherOpacity);
}

ActorComponent* Tav_SkullCoinComponent_Template::createComponent() const {
  return new Tav_SkullCoinComponent();
}

ClassId Tav_SkullCoinComponent_Template::getComponentClassId() const {
  return Tav_SkullCoinComponent::kClassId;
}

// ============================================================================
// [SECTION] pulse, spring and tether
// ============================================================================

float Tav_SkullCoinComponent::pulseScale(const Tav_SkullCoinComponent_Template& data, float stateTimeSec) {
  // The floor of 0.01 s keeps the division valid. updateCarried applies the same floor to its time
  // limit, so ratio reaches 1 just when the carry pays out.
  const float carry = std::max(data.m_carryTimeSec, 0.01f);
  const float ratio = std::min(stateTimeSec / carry, 1.0f);
  // Squaring holds the change back: halfway through the carry u is 0.25, so frequency and scale
  // limits have moved only a quarter of the way to their end values.
  const float u = ratio * ratio;
  const float w = std::sin(lerp(data.m_pulseFreqStart, data.m_pulseFreqEnd, u) * stateTimeSec);
  const float low = lerp(data.m_scaleLowStart, data.m_scaleLowEnd, u);
  const float high = lerp(data.m_scaleHighStart, data.m_scaleHighEnd, u);
  // The cube keeps the scale near low with short peaks towards high: a sine of 0.5 adds only 0.125
  // of the range. The absolute value gives two peaks in each sine period.
  return low + std::fabs(w * w * w) * (high - low);
}

void Tav_SkullCoinComponent::springStep(const Tav_SkullCoinComponent_Template& data, Vector2& offset,
                                        Vector2& velocity, float dt) {
  // The damping time counted in steps, at least 1. A dt of 0 also gives 1, which makes pairs 0 and
  // leaves through the branch below before anything is divided by dt.
  const float n = dt > 0.0f ? std::max(data.m_springDampingSec / dt, 1.0f) : 1.0f;
  const float pairs = n * (n - 1.0f) * 0.5f;
  if (pairs <= 0.0f) {
    // a damping time no longer than the step makes the spring infinitely stiff: the coin is home at once
    offset = Vector2();
    velocity = Vector2();
    return;
  }
  // The added 1 pulls the coin home even at stiffness 0. With that, a damping time of 0.1 s and a
  // step of 0.02 s, n is 5, pairs 10 and c 250: a coin at rest 1 unit out gets velocity -5 and
  // moves to 0.9.
  const float k = data.m_springStiffness + 1.0f;
  const float c = 1.0f / (dt * dt * pairs);
  velocity = Vector2(velocity.x + (-k * offset.x - n * dt * velocity.x) * c * dt,
                     velocity.y + (-k * offset.y - n * dt * velocity.y) * c * dt);
  // Uses the velocity just computed, not the old one (semi-implicit Euler), so the order of these
  // two assignments matters.
  offset = Vector2(offset.x + velocity.x * dt, offset.y + velocity.y * dt);
}

void Tav_SkullCoinComponent::buildTether(const Tav_SkullCoinComponent_Template& data, const Vector3& home,
                                         const Vector3& coin, float alpha, std::vector<TetherPoint>& out) {
  out.clear();
  const float r = data.m_tetherRadius;
  const Vector3 towards(coin.x - home.x, coin.y - home.y, coin.z - home.z);
  const float distance = length3(towards);
  // the strip starts on the home circle's rim, towards the coin
  const Vector3 dir =
      distance > 0.0f ? Vector3(towards.x / distance, towards.y / distance, towards.z / distance) : Vector3();
  // Lies one radius beyond home on the side away from the coin, which puts the home circle's
  // centre at s = r in the loop. With the coin exactly at home dir is zero and the strip starts at
  // home itself.
  const Vector3 h(home.x - dir.x * r, home.y - dir.y * r, home.z - 0.001f);
  const Vector3 c(coin.x, coin.y, coin.z - 0.001f);
  const Vector3 span(c.x - h.x, c.y - h.y, c.z - h.z);
  const float length = length3(span);
  // Runs from 1 for a strip of no length down to 0 at the waist distance and beyond. A waist
  // distance of 0 turns it off, which leaves the full narrowing.
  const float closeness =
      data.m_tetherWaistDistance != 0.0f ? std::max(1.0f - length / data.m_tetherWaistDistance, 0.0f) : 0.0f;
  // The strip thins as it stretches. With a waist factor of 0.4 and closeness 0.5, the factor is 1
  // - 0.6 * 0.75 = 0.55 of the radius; at closeness 1 it is the whole radius.
  const float waist = r * (1.0f + (data.m_tetherWaist - 1.0f) * (1.0f - closeness * closeness));
  // Half the distance between the two end circles' centres. It is negative when the strip is
  // shorter than two radii, and then no sample falls in the middle section.
  const float middleHalf = (length - 2.0f * r) * 0.5f;
  // The floors keep the ramp divisions below valid for a very short strip.
  const float fadeIn = std::max(length * data.m_fadeInFraction, 0.01f);
  const float fadeOut = std::max(length * data.m_fadeOutFraction, 0.01f);
  // the strip's sides run across the centre line in the plane
  const float planar = std::sqrt(span.x * span.x + span.y * span.y);
  // A strip with no extent in the plane has no perpendicular, so a fixed upward side stands in for
  // it.
  const Vector2 across = planar > 0.0f ? Vector2(-span.y / planar, span.x / planar) : Vector2(0.0f, 1.0f);
  out.reserve(kTetherQuads + 1);
  for (std::uint32_t i = 0; i <= kTetherQuads; ++i) {
    const float s = float(i) * length / float(kTetherQuads);
    // Squared half width of two circles of radius r, centred at s = r and s = length - r; the
    // larger one wins. Both ends of the strip therefore close to a point.
    float square = std::max(r * r - (s - r) * (s - r), r * r - (length - r - s) * (length - r - s));
    if (r <= s && length - r - s > 0.0f) {
      // Goes from -1 at one circle's centre to 1 at the other, so the half width follows a
      // parabola: r at both centres and waist midway. When the centres are very close o stays 0,
      // which avoids dividing by almost nothing.
      const float o = middleHalf > 0.1f ? (s - length * 0.5f) / middleHalf : 0.0f;
      const float middle = waist + o * o * (r - waist);
      square = std::max(square, middle * middle);
    }
    // At the tips the square is zero and rounding may take it slightly below, so it is floored
    // before the root.
    const float half = std::sqrt(std::max(square, 0.0f));
    const float t = length > 0.0f ? s / length : 0.0f;
    const Vector3 centre(h.x + span.x * t, h.y + span.y * t, h.z + span.z * t);
    float ramp = 1.0f;
    // With length 4 and a fraction of 0.25 the ramp covers the first unit, so s = 0.5 gets half
    // the alpha. Where both fades would overlap, the fade in takes precedence.
    if (s < length * data.m_fadeInFraction) {
      ramp = s / fadeIn;
    } else if (s > length - length * data.m_fadeOutFraction) {
      ramp = (length - s) / fadeOut;
    }
    TetherPoint point;
    point.left = Vector3(centre.x + across.x * half, centre.y + across.y * half, centre.z);
    point.right = Vector3(centre.x - across.x * half, centre.y - across.y * half, centre.z);
    point.alpha = std::max(alpha * data.m_tetherOpacity * ramp, 0.0f);
    // Grows with the strip's length, so the texture repeats along a longer tether instead of
    // stretching: length 4 with a repeat of 0.5 ends at u = 2.
    point.u = float(i) * length * data.m_textureRepeat / float(kTetherQuads);
    out.push_back(point);
  }
}

// ============================================================================
// [SECTION] life cycle and events
// ============================================================================

const Tav_SkullCoinComponent_Template& Tav_SkullCoinComponent::coinTemplate() const {
  static const Tav_SkullCoinComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_SkullCoinComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_SkullCoinComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  GraphicComponent::serializeFields(serializer, flags);
  // Only checkpoint data carries the collected mark; other streams leave m_collected untouched.
  if ((flags & SerializeFlags::kCheckpoint) == 0) return;
  std::int32_t collected = std::int32_t(m_collected);
  serializer.serializeI32("collected", collected);
  m_collected = std::uint32_t(collected);
}

void Tav_SkullCoinComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  // The row numbers are dropped first, so that the enterState call inside reset does not stop
  // effects by rows from an earlier load.
  m_starFx = m_followFx = FXControllerComponent::kNoRow;
  if (m_actor == nullptr) return;
  m_actor->registerEventListener(EventQueryBlocksHits::kClassId, this);
  m_actor->registerEventListener(Tav_EventRewardPickedUp::kClassId, this);
  m_fx = static_cast<FXControllerComponent*>(m_actor->findFXControllerComponent());
  m_anim = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_tween = dynamic_cast<TweenComponent*>(m_actor->getTweenComponent());
  const Tav_SkullCoinComponent_Template& data = coinTemplate();
  // The flag keeps the batch from being initialised twice if the owner is loaded again.
  if (!data.m_tetherTexture.isEmpty() && !m_hasTether) {
    m_tether.init(m_actor->getResourceGroup(), data.m_tetherTexture, kTetherQuads);
    m_hasTether = true;
  }
  // Comes last because entering a state already uses the effect, animation and tween components
  // found above.
  reset();
}

void Tav_SkullCoinComponent::onCheckpointLoaded() {
  GraphicComponent::onCheckpointLoaded();
  reset();
}

void Tav_SkullCoinComponent::reset() {
  // With no current name, playAnim starts the animation again even if it is the one that was
  // playing.
  m_currentAnim = NameId();
  m_lastHitPoints = -1;
  m_offset = Vector2();
  // the state changes even when it is the same, so that its entry runs again
  m_state = State::Idle;
  enterState(m_collected != 0 ? State::Done : State::Idle);
}

void Tav_SkullCoinComponent::onEvent(Event* event) {
  GraphicComponent::onEvent(event);
  if (event == nullptr) return;
  if (event->isKindOf(EventQueryBlocksHits::kClassId)) {
    // The answer is written into the event itself, and it is the same in every state.
    static_cast<EventQueryBlocksHits*>(event)->m_blocks = 1;
  } else if (event->isKindOf(Tav_EventRewardPickedUp::kClassId)) {
    const auto& picked = static_cast<const Tav_EventRewardPickedUp&>(*event);
    pickUp(picked.m_picker, picked.m_altCollect != 0);
  }
}

void Tav_SkullCoinComponent::onRemovedFromScene(BaseObject* scene) {
  GraphicComponent::onRemovedFromScene(scene);
  setHeld(false);
}

void Tav_SkullCoinComponent::pickUp(ObjectHandle activator, bool instant) {
  // Accepting a pick-up only in Idle keeps a second hero from taking over a carried coin, and a
  // coin being paid out from paying again.
  if (m_state != State::Idle) return;
  m_carrier = activator;
  if (m_collected != 0) return;
  enterState(instant ? State::PayOut : State::Carried);
}

// ============================================================================
// [SECTION] states
// ============================================================================

void Tav_SkullCoinComponent::setHeld(bool held) {
  if (m_actor == nullptr) return;
  if (auto* scene = dynamic_cast<Scene*>(m_actor->getSceneObject())) {
    // Carried to Returning or PayOut keeps the coin held, so the scene is told only when the
    // answer really changes.
    if (scene->isHeld(m_actor) != held) scene->setPickableHeld(m_actor, held);
  }
}

void Tav_SkullCoinComponent::setScale(float scale) {
  if (m_actor != nullptr) m_actor->setScale(Vector2(scale, scale));
}

void Tav_SkullCoinComponent::playAnim(NameId anim) {
  if (m_anim == nullptr || anim == m_currentAnim) return;
  m_anim->setAnim(anim, 0);
  m_currentAnim = anim;
}

Vector3 Tav_SkullCoinComponent::drawnPoint() const {
  if (m_actor == nullptr) return Vector3();
  const Vector3 pos = m_actor->getPos();
  // The animation component is given m_offset in update and does the turning itself; without one
  // the offset is turned by the actor's angle here.
  const Vector2 offset =
      m_anim != nullptr ? m_anim->getRotatedOffset() : rotated(m_offset, m_actor->getAngle());
  return Vector3(pos.x + offset.x, pos.y + offset.y, pos.z);
}

void Tav_SkullCoinComponent::enterState(State state) {
  // Effects of the state being left are stopped before their rows are forgotten; the new state may
  // then start its own.
  if (m_fx != nullptr) {
    if (m_starFx != FXControllerComponent::kNoRow) m_fx->stopFx(m_starFx, false);
    if (m_followFx != FXControllerComponent::kNoRow) m_fx->stopFx(m_followFx, false);
  }
  m_starFx = m_followFx = FXControllerComponent::kNoRow;
  // Entering the current state again keeps its time running.
  if (state != m_state) m_stateTimeSec = 0.0f;
  m_state = state;
  const Vector2 initial = m_actor != nullptr ? m_actor->getWorldInitialScale() : Vector2(1.0f, 1.0f);
  const float meanScale = m_actor != nullptr ? (initial.x + m_actor->getScale().x) * 0.5f : 1.0f;
  switch (state) {
    case State::Idle:
      if (m_actor != nullptr) m_actor->setScale(initial);
      m_carrier = ObjectHandle(0u);
      m_offset = Vector2();
      playAnim(kIdleAnim);
      break;
    case State::PayOut:
      setScale(meanScale);
      payOut();
      playAnim(kPickUpAnim);
      break;
    case State::Returning: {
      const float speed =
          std::sqrt(m_followVelocity.x * m_followVelocity.x + m_followVelocity.y * m_followVelocity.y);
      // Keeps the direction of the last follow movement but gives it the return speed: a velocity
      // of (3, 4) with a return speed of 10 becomes (6, 8). A coin that was not moving starts from
      // rest, and the spring alone brings it back.
      const float scale = speed > 0.0f ? coinTemplate().m_returnSpeed / speed : 0.0f;
      m_returnVelocity = Vector2(m_followVelocity.x * scale, m_followVelocity.y * scale);
      break;
    }
    case State::Carried:
      playAnim(kCarriedAnim);
      if (m_fx != nullptr) m_followFx = m_fx->playFxDefault(kFollowFx);
      m_followVelocity = Vector3();
      m_followLastTarget = m_actor != nullptr ? m_actor->getPos() : Vector3();
      m_offset = Vector2();
      // Marks the hit points as not yet read, so the first check of this carry only records them
      // and does not compare with an earlier carrier's.
      m_lastHitPoints = -1;
      break;
    case State::Done:
      m_offset = Vector2();
      if (m_actor != nullptr) m_actor->pause();
      break;
  }
  // the tween bobs an idle coin only
  if (m_tween != nullptr) {
    // Returning already lets the tween run again, while the spring is still bringing the coin
    // home.
    if (state == State::PayOut || state == State::Carried) {
      m_tween->pause();
    } else if (m_tween->isPaused()) {
      m_tween->unpause();
    }
  }
  setHeld(state == State::PayOut || state == State::Returning || state == State::Carried);
}

void Tav_SkullCoinComponent::payOut() {
  // Holds because PayOut is entered from Idle, where pickUp has tested the mark, or from Carried,
  // which starts there too.
  VESK_ASSERT(m_collected == 0);
  const Tav_SkullCoinComponent_Template& data = coinTemplate();
  if (Tav_GameManager* game = Tav_GameManager::instance(); game != nullptr && m_actor != nullptr) {
    Tav_EventSpawnRewardVell request;
    request.setSender(m_actor->getHandle());
    request.m_scene = dynamic_cast<Scene*>(m_actor->getSceneObject());
    request.m_count = data.m_vellCount;
    request.m_receiver = m_carrier;
    request.m_position = drawnPoint();
    game->spawnVellReward(request);
  }
  // Set at the start of the pay-out, so a checkpoint reload with this mark goes straight to Done
  // and gives no second reward. It is set even when there is no game manager to spawn one.
  m_collected = 1;
  if (m_fx != nullptr) m_starFx = m_fx->playFxDefault(kStarFx);
}

bool Tav_SkullCoinComponent::carrierLost() {
  Tav_GameManager* game = Tav_GameManager::instance();
  Tav_Player* player = game != nullptr ? game->getPlayerForActor(m_carrier) : nullptr;
  // Passing this test also guarantees that the handle resolves, which updateCarried relies on when
  // it uses the carrier without a null check.
  if (player == nullptr || resolveActorHandle(m_carrier) == nullptr || player->isDead()) return true;
  // Compares with the previous call: going from 3 to 2 counts as a hit, while going from 2 to 3
  // only raises the mark.
  const bool hit = m_lastHitPoints >= 0 && player->m_hitPoints < m_lastHitPoints;
  m_lastHitPoints = player->m_hitPoints;
  return hit;
}

void Tav_SkullCoinComponent::updateCarried(float dt) {
  const Tav_SkullCoinComponent_Template& data = coinTemplate();
  // Closes nine tenths of the gap to 1 in each update, whatever dt is: from 0 it goes 0.9, 0.99,
  // 0.999.
  m_tetherAlpha = std::min(0.1f * m_tetherAlpha + 0.9f, 1.0f);
  const Vector3 drawn = drawnPoint();
  const Vector3 pos = m_actor->getPos();
  const Vector3 away(drawn.x - pos.x, drawn.y - pos.y, drawn.z - pos.z);
  // Tested before the carrier, so a hit taken in the very step that reaches the limit still pays
  // out.
  if (std::max(data.m_carryTimeSec, 0.01f) <= m_stateTimeSec || length3(away) > data.m_maxCarryDistance) {
    enterState(State::PayOut);
    return;
  }
  if (carrierLost()) {
    enterState(State::Returning);
    return;
  }
  setScale(pulseScale(data, m_stateTimeSec));
  const Actor* carrier = resolveActorHandle(m_carrier);
  const Vector2 carrierScale = carrier->getScale();
  const Vector3 carrierPos = carrier->getPos();
  const float side = carrier->isFlipped() ? -1.0f : 1.0f;
  // The side offset mirrors with the carrier and shrinks with him: an x offset of -1 on a flipped
  // carrier at scale 0.5 lies 0.5 to his right.
  const Vector3 target(carrierPos.x + data.m_followOffset.x * side * carrierScale.x,
                       carrierPos.y + data.m_followOffset.y * carrierScale.y, carrierPos.z);
  const FollowBySpeed follow{data.m_followSmoothing, data.m_followSpeedLow, data.m_followSpeedHigh,
                             data.m_followFactorLow, data.m_followFactorHigh};
  const Vector3 point = followTargetBySpeed(drawn, m_followVelocity, m_followLastTarget, target, follow, dt);
  const float visualAngle = getGraphicTemplate() != nullptr ? getGraphicTemplate()->m_visualAngle : 0.0f;
  // Turns the world displacement back into the coin's own frame, as drawing turns it forward
  // again. At a total angle of 90 degrees a displacement of (0, 1) is stored as (1, 0).
  m_offset = rotated(Vector2(point.x - pos.x, point.y - pos.y), -(m_actor->getAngle() + visualAngle));
}

void Tav_SkullCoinComponent::update(float dt) {
  GraphicComponent::update(dt);
  if (m_actor == nullptr) return;
  m_stateTimeSec += dt;
  const Vector3 drawn = drawnPoint();
  if (m_fx != nullptr) {
    if (m_starFx != FXControllerComponent::kNoRow) m_fx->setFxPosition(m_starFx, drawn);
    if (m_followFx != FXControllerComponent::kNoRow) m_fx->setFxPosition(m_followFx, drawn);
  }
  // Handed over before the state step, so an offset computed below reaches the animation component
  // in the next update.
  if (m_anim != nullptr) m_anim->m_extraOffset = m_offset;
  const Tav_SkullCoinComponent_Template& data = coinTemplate();
  switch (m_state) {
    case State::PayOut: {
      m_tetherAlpha *= 0.5f;
      m_actor->unpause();
      // A missing animation or effect component counts as finished, so a coin without them still
      // reaches Done.
      const bool animDone = m_anim == nullptr || m_anim->isAnimFinished();
      if (animDone && (m_fx == nullptr || !m_fx->isPlaying())) enterState(State::Done);
      break;
    }
    case State::Carried:
      updateCarried(dt);
      break;
    case State::Returning: {
      const Vector2 initial = m_actor->getWorldInitialScale();
      // Halves the remaining difference in each update: from 2 towards 1 it goes 1.5, then 1.25.
      setScale((initial.x + m_actor->getScale().x) * 0.5f);
      springStep(data, m_offset, m_returnVelocity, dt);
      m_tetherAlpha *= 0.9f;
      // Entering Idle clears the small offset that is left and makes the coin ready to be picked
      // up again.
      if (m_offset.x * m_offset.x + m_offset.y * m_offset.y < kHomeSquared) enterState(State::Idle);
      break;
    }
    case State::Idle:
    case State::Done:
      break;
  }
  if (m_anim != nullptr) m_anim->setPlayRate(1.0f);
}

void Tav_SkullCoinComponent::draw() {
  // A zero offset means the coin is at home, so there is no tether to draw.
  if (!m_hasTether || m_actor == nullptr || (m_offset.x == 0.0f && m_offset.y == 0.0f)) return;
  const Tav_SkullCoinComponent_Template& data = coinTemplate();
  buildTether(data, m_actor->getPos(), drawnPoint(), m_tetherAlpha, m_tetherPoints);
  m_tether.getMaterial().blendMode = data.m_blendMode;
  m_tether.colorMultiplier = getSecondaryColor();
  auto* vertices = static_cast<QuadBatch::Vertex*>(m_tether.lockNext());
  if (vertices == nullptr) return;
  for (std::uint32_t i = 0; i < kTetherQuads; ++i) {
    const TetherPoint& a = m_tetherPoints[i];
    // Neighbouring quads share a cross-section, which closes the strip without gaps; this is why
    // buildTether gives one point more than there are quads.
    const TetherPoint& b = m_tetherPoints[i + 1];
    QuadBatch::Vertex* quad = vertices + i * 4;
    quad[0] = {a.left.x, a.left.y, a.left.z, whiteWithAlpha(a.alpha), a.u, 0.0f};
    quad[1] = {a.right.x, a.right.y, a.right.z, whiteWithAlpha(a.alpha), a.u, 1.0f};
    quad[2] = {b.right.x, b.right.y, b.right.z, whiteWithAlpha(b.alpha), b.u, 1.0f};
    quad[3] = {b.left.x, b.left.y, b.left.z, whiteWithAlpha(b.alpha), b.u, 0.0f};
  }
  m_tether.unlock();
  m_tether.draw(kTetherQuads, m_actor->getPos().z - 0.001f);
}

}  // namespace ORV
