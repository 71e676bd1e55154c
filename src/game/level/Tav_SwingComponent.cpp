/*
 * Runs ropes that reach for a nearby hero, latch him when the player detector sees him inside an
 * arc under the actor, and spring back when he is gone. update first tries to latch detected
 * heroes, then counts down the wait of a hero who let go, then moves each active rope through
 * followHero or freeRope. A rope's spring values are kept apart from its shown ones, which
 * updateAnimInput hands to the animation. Animation markers return through onEvent and finish the
 * state changes that updateRope begins. onOwnerLoaded has to run first, as it makes the rope
 * records and finds the detector and the animation.
 */
#include "game/level/Tav_SwingComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineStep.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PlayerControllerComponent.h"
#include "game/events/Tav_SwingEvents.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

/// The markers that move each rope's animation state on.
constexpr std::uint32_t kRopeMarkers[Tav_SwingComponent::kMaxRopes] = {0x99ab9c65u, 0xf31cb64cu, 0x8d0f0877u,
                                                                       0xbfb38088u};
/// The anim inputs by name id: the state, angle and busy inputs of ropes 0 to 3, then the shared one.
constexpr std::uint32_t kInputNames[Tav_SwingComponent::kInputCount] = {
    0xdf0f011eu, 0x4f143462u, 0x0252109cu, 0x758dd307u,  // state
    0xf6f06b15u, 0xa9ee3b87u, 0xa5b99e2au, 0xa7d992dcu,  // angle
    0xc5b445ffu, 0x5e6f5f70u, 0x02623752u, 0x55399ba2u,  // busy
    0x892d18cdu};
/// The shown length of each rope, which the animation stretches the rope to.
constexpr const char* kLengthInputNames[Tav_SwingComponent::kMaxRopes] = {"ropeLength0", "ropeLength1",
                                                                          "ropeLength2", "ropeLength3"};

Vector2 position2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

// Depths are compared after rounding to the nearest whole number: 0.6 and 1.4 both give 1 and
// match, while 1.4 and 1.5 give 1 and 2 and do not.
bool sameDepth(const Actor& a, const Actor& b) {
  return std::floor(a.getPos().z + 0.5f) == std::floor(b.getPos().z + 0.5f);
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_SwingComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeF32("heroSwingRadius", m_heroSwingRadius);
  serializer.serializeAngle("latchHalfAngle", m_latchHalfAngle);
  serializer.serializeF32("heroSwingFactor", m_heroSwingFactor);
  serializer.serializeF32("relatchDelay", m_relatchDelay);
  serializer.serializeF32("maxReach", m_maxReach);
  serializer.serializeF32("ropeLength", m_ropeLength);
  serializer.serializeF32("lengthStiffness", m_lengthStiffness);
  serializer.serializeF32("lengthDamping", m_lengthDamping);
  serializer.serializeF32("angleStiffness", m_angleStiffness);
  serializer.serializeF32("angleDamping", m_angleDamping);
  serializer.serializeF32("blendDuration", m_blendDuration);
  serializer.serializeU32("startActive", m_startActive);
  serializeContainer(
      serializer, "restAngles", m_restAngles,
      [](CSerializerObject& s, float& angle) { s.serializeAngle("VAL", angle); }, 4);
}

ActorComponent* Tav_SwingComponent_Template::createComponent() const { return new Tav_SwingComponent(); }

ClassId Tav_SwingComponent_Template::getComponentClassId() const { return Tav_SwingComponent::kClassId; }

// ============================================================================
// [SECTION] component
// ============================================================================

const Tav_SwingComponent_Template& Tav_SwingComponent::swingTemplate() const {
  // The default-built template stands in when m_template is missing or of another type, so callers
  // need no null test.
  static const Tav_SwingComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_SwingComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

// The angle of v from the x axis in radians, from -pi to pi: (0, 1) gives pi/2 and (0, -1) gives
// -pi/2. acos only yields 0 to pi, so the sign is taken from y. The clamp matters because rounding
// can push a unit x just past 1, where acos returns NaN. A zero vector counts as pointing along x.
float Tav_SwingComponent::directionAngle(Vector2 v) {
  Vector2 unit(1.0f, 0.0f);
  if (v.x != 0.0f || v.y != 0.0f) {
    const float length = v.length();
    unit = length > 1e-5f ? v * (1.0f / length) : Vector2();
  }
  const float a = std::acos(std::clamp(unit.x, -1.0f, 1.0f));
  return unit.y > 0.0f ? a : -a;
}

Vector2 Tav_SwingComponent::position() const { return m_actor != nullptr ? position2D(*m_actor) : Vector2(); }

// The arc is centred a quarter turn below the actor's own x axis and is latchHalfAngle wide to
// either side. With the actor at 0 and a half angle of 0.5 it runs from about -2.07 to -1.07.
void Tav_SwingComponent::latchArc(float& start, float& end) const {
  const float angle = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
  const float half = swingTemplate().m_latchHalfAngle;
  start = angle - kPi / 2.0f - half;
  end = angle - kPi / 2.0f + half;
}

void Tav_SwingComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  m_playerDetector = nullptr;
  for (ActorComponent* component : m_actor->getComponents()) {
    // With several player detectors on the actor, the last one in the list is used.
    if (auto* detector = dynamic_cast<PlayerDetectorComponent*>(component)) m_playerDetector = detector;
  }
  m_animComponent = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
  const Tav_SwingComponent_Template& data = swingTemplate();
  // Loading starts over with a single rope record; the loops elsewhere take their count from
  // m_ropes.
  m_ropes.assign(1, SwingRopeRecord());
  m_ignoreList.clear();
  SwingRopeRecord& rope = m_ropes[0];
  if (data.m_startActive != 0) {
    rope.state = RopeState::Idle;
    rope.angle = rope.shownAngle =
        m_animComponent != nullptr && !data.m_restAngles.empty() ? data.m_restAngles[0] : 0.0f;
  }
  m_actor->registerEventListener(Tav_EventSwingDetach::kClassId, this);
  m_actor->registerEventListener(AnimGameplayEvent::kClassId, this);
  if (m_animComponent != nullptr) m_animComponent->setInputCriteriaHook(this);
}

Tav_SwingComponent::~Tav_SwingComponent() = default;

void Tav_SwingComponent::onActorClearComponents() {
  // the animated component may outlive this one while the actor takes its components apart
  if (m_animComponent != nullptr) m_animComponent->setInputCriteriaHook(nullptr);
  // Clearing the pointer turns the later animation steps into no-ops, since they test it first.
  m_animComponent = nullptr;
}

void Tav_SwingComponent::onPostResourcesReady() {
  // The shared input is looked up last, so an index other than -1 there means the whole table has
  // been filled and the search can be skipped.
  if (m_animComponent == nullptr || m_inputIndex[kInputCount - 1] != -1) return;
  for (std::uint32_t i = 0; i < kInputCount; ++i)
    m_inputIndex[i] = m_animComponent->findInputIndex(NameId(kInputNames[i]));
  for (std::uint32_t i = 0; i < kMaxRopes; ++i)
    m_lengthInputIndex[i] = m_animComponent->findInputIndex(NameId::fromCString(kLengthInputNames[i]));
}

// Brings an angle into the range from 0 up to, but not including, 2pi, mirrored left to right for
// a flipped actor. Flipped, 0 (right) becomes -pi and then pi (left), while straight down, -pi/2,
// ends at 3pi/2 either way.
float Tav_SwingComponent::animAngle(float shownAngle, bool flipped) {
  float angle = flipped ? -(shownAngle + kPi) : shownAngle;
  if (angle < 0.0f) {
    angle = std::fmod(angle, kTwoPi) + kTwoPi;
  } else if (angle >= kTwoPi) {
    angle = std::fmod(angle, kTwoPi);
  }
  // fmod of a tiny negative angle plus 2pi rounds to 2pi itself
  return angle < kTwoPi ? angle : 0.0f;
}

void Tav_SwingComponent::updateAnimInput() {
  if (m_animComponent == nullptr || m_actor == nullptr) return;
  AnimInputVector& inputs = m_animComponent->getInputs();
  // each input takes the value in the type the animation declared it with
  const auto write = [&inputs](std::int32_t index, float value) {
    // An input whose index is negative or past the end is skipped, so an animation need not
    // declare them all.
    if (index >= 0 && std::size_t(index) < inputs.size()) inputs[std::size_t(index)].setValue(value);
  };
  const bool flipped = m_actor->isFlipped();
  for (std::uint32_t i = 0; i < kMaxRopes && i < m_ropes.size(); ++i) {
    const SwingRopeRecord& rope = m_ropes[i];
    write(m_inputIndex[i], float(static_cast<std::int32_t>(rope.state)));
    const bool busy = rope.state != RopeState::Inactive && rope.state != RopeState::Idle;
    write(m_inputIndex[2 * kMaxRopes + i], busy ? 1.0f : 0.0f);
    // An inactive rope still reports its state and busy inputs, but its angle and length inputs
    // keep their last values.
    if (rope.state == RopeState::Inactive) continue;
    write(m_inputIndex[kMaxRopes + i], animAngle(rope.shownAngle, flipped));
    write(m_lengthInputIndex[i], rope.shownLength);
  }
  write(m_inputIndex[kInputCount - 1], 0.0f);
}

void Tav_SwingComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  if (event->isKindOf(Tav_EventSwingDetach::kClassId)) {
    const ObjectHandle hero = event->getSender();
    for (SwingRopeRecord& rope : m_ropes) {
      // Only the rope that has latched the sender lets go. rope.actor is left set, which is what
      // sends updateRope down the reaching branch next time.
      if (rope.state == RopeState::Inactive || !rope.latched || rope.actor.value() != hero.value()) continue;
      // the rope goes on following him as a hero nearby
      rope.latched = false;
      rope.hangPoint = Vector2();
      rope.blendTime = 0.0f;
    }
    // He is most likely still inside the detector when he lets go; without this wait latchTest
    // could catch him again on the next update.
    m_ignoreList.assign(1, IgnoredHero{hero, swingTemplate().m_relatchDelay});
  } else if (const auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    for (std::uint32_t i = 0; i < 4 && i < m_ropes.size(); ++i) {
      if (marker->m_name != NameId(kRopeMarkers[i])) continue;
      SwingRopeRecord& rope = m_ropes[i];
      // A marker moves a rope one step at most: Opening or GoingBack ends in Idle, ReachingOut in
      // Holding. In the other states it changes nothing.
      if (rope.state == RopeState::Opening || rope.state == RopeState::GoingBack)
        rope.state = RopeState::Idle;
      if (rope.state == RopeState::ReachingOut) rope.state = RopeState::Holding;
    }
  }
}

void Tav_SwingComponent::setHangPoint(Vector2 point, ObjectHandle actor) {
  for (SwingRopeRecord& rope : m_ropes) {
    // Free ropes carry handle 0, so a null actor is refused here; otherwise it would pin each of
    // them. A point of exactly (0, 0) reads as no hang point in followHero.
    if (rope.state != RopeState::Inactive && rope.actor.value() == actor.value() && actor.value() != 0)
      rope.hangPoint = point;
  }
}

void Tav_SwingComponent::update(float dt) {
  if (m_actor == nullptr) return;
  latchTest();
  for (std::size_t i = 0; i < m_ignoreList.size();) {
    m_ignoreList[i].seconds -= dt;
    if (m_ignoreList[i].seconds <= 0.0f) {
      // The last entry fills the gap and i stays put, so the moved entry is counted down in this
      // same pass.
      m_ignoreList[i] = m_ignoreList.back();
      m_ignoreList.pop_back();
    } else {
      ++i;
    }
  }
  for (std::uint32_t i = 0; i < m_ropes.size(); ++i) {
    if (m_ropes[i].state != RopeState::Inactive) updateRope(m_ropes[i], i, dt);
  }
}

void Tav_SwingComponent::latchTest() {
  if (m_playerDetector == nullptr) return;
  const Tav_SwingComponent_Template& data = swingTemplate();
  for (std::uint32_t handle : m_playerDetector->getDetected()) {
    const ObjectHandle player(handle);
    // A hero already latched by one rope must not be given a second.
    const bool held = std::any_of(m_ropes.begin(), m_ropes.end(), [&](const SwingRopeRecord& rope) {
      return rope.state != RopeState::Inactive && rope.latched && rope.actor.value() == handle;
    });
    const bool ignored = std::any_of(m_ignoreList.begin(), m_ignoreList.end(),
                                     [&](const IgnoredHero& entry) { return entry.actor.value() == handle; });
    if (held || ignored) continue;
    // his own rope, else the last free one, else the last one only reaching out
    SwingRopeRecord* chosen = nullptr;
    for (SwingRopeRecord& rope : m_ropes) {
      if (rope.state != RopeState::Inactive && rope.actor.value() == handle) chosen = &rope;
    }
    if (chosen == nullptr) {
      for (SwingRopeRecord& rope : m_ropes) {
        if (rope.state != RopeState::Inactive && rope.actor.value() == 0) chosen = &rope;
      }
    }
    if (chosen == nullptr) {
      for (SwingRopeRecord& rope : m_ropes) {
        if (rope.state != RopeState::Inactive && !rope.latched) chosen = &rope;
      }
    }
    // Getting here means that each active rope is latched to someone, so the remaining heroes
    // cannot get one either and the loop ends.
    if (chosen == nullptr) return;
    Actor* hero = resolveActorHandle(player);
    if (hero == nullptr) continue;
    float start = 0.0f;
    float end = 0.0f;
    latchArc(start, end);
    const float angle = directionAngle(position2D(*hero) - position());
    // The clamp serves as the inside test: an angle within the arc comes back unchanged, so a
    // different result means he is outside.
    if (clampAngleToArc(angle, start, end) != angle) continue;
    // The event gives the hero the radius, the angle limit and the speed factor for his swing. The
    // rope's length, angle and speeds are left alone, so it carries on from where it was.
    Tav_EventSwingLatch latch;
    latch.setSender(m_actor->getHandle());
    latch.m_ropeLength = data.m_heroSwingRadius;
    latch.m_maxAngleRad = data.m_latchHalfAngle;
    latch.m_speedScale = data.m_heroSwingFactor;
    hero->onEvent(&latch);
    chosen->latched = true;
    chosen->actor = player;
  }
}

// True for a hero who resolves, shares the actor's rounded depth, is no farther than maxReach and
// has a player controller that is neither dead nor disabled. followHero relies on this when it
// resolves the same handle again without a null test.
bool Tav_SwingComponent::canReach(ObjectHandle handle) const {
  Actor* hero = handle.value() != 0 ? resolveActorHandle(handle) : nullptr;
  if (hero == nullptr || m_actor == nullptr || !sameDepth(*hero, *m_actor)) return false;
  const float reach = swingTemplate().m_maxReach;
  if ((position2D(*hero) - position()).lengthSquared() > reach * reach) return false;
  const auto* controller = dynamic_cast<PlayerControllerComponent*>(hero->getPlayerControllerComponent());
  return controller != nullptr && !controller->isDeadOrDisabled();
}

void Tav_SwingComponent::updateRope(SwingRopeRecord& rope, std::uint32_t index, float dt) {
  if (rope.latched) {
    // A latched rope follows the hero wherever he swings, so its goal is not clamped to the arc; a
    // rope only reaching out passes true.
    if (followHero(rope, false, dt)) {
      Tav_GameManager* game = Tav_GameManager::instance();
      if (Tav_GameFlowHost* host = game != nullptr ? game->getGameFlowHost() : nullptr) {
        // Straight down is -pi/2, so the test splits left from right there: a rope angle of -1.0
        // sets the run to the right, -2.0 to the left.
        host->setRunDirection(
            std::fabs(rope.angle) < kPi / 2.0f ? Tav_GameFlowHost::kRunRight : Tav_GameFlowHost::kRunLeft,
            Tav_GameFlowHost::kMoveDirectionHoldMs, Tav_GameFlowHost::kFromMove);
      }
    }
  } else if (rope.actor.value() != 0) {
    followHero(rope, true, dt);
  } else {
    freeRope(rope, index, dt);
  }
  // Runs after the movement above, so a hero taken or lost there changes the state in the same
  // update. A rope whose hero leaves during ReachingOut first waits for its marker to reach
  // Holding, and goes back from there.
  if (rope.state == RopeState::Idle && rope.actor.value() != 0) {
    rope.state = RopeState::ReachingOut;
  } else if (rope.state == RopeState::Holding && rope.actor.value() == 0) {
    rope.state = RopeState::GoingBack;
  } else if (rope.state == RopeState::Starting) {
    rope.state = RopeState::Opening;
  }
}

bool Tav_SwingComponent::followHero(SwingRopeRecord& rope, bool clamp, float dt) {
  const Tav_SwingComponent_Template& data = swingTemplate();
  if (!canReach(rope.actor)) {
    rope.actor = ObjectHandle(0u);
    rope.latched = false;
    rope.hangPoint = Vector2();
    rope.blendTime = 0.0f;
    return false;
  }
  const bool blending = rope.hangPoint.x != 0.0f || rope.hangPoint.y != 0.0f;
  const Vector2 target = blending ? rope.hangPoint : position2D(*resolveActorHandle(rope.actor));
  const Vector2 d = target - position();
  const float goalLength = std::min(d.length(), data.m_ropeLength);
  // A damped spring: the speed is changed first and the new speed then moves the length. With
  // stiffness 100, damping 10, a step of 0.01, length 2 at rest and goal 3, the speed becomes 1
  // and the length 2.01. The angle below works the same way.
  rope.lengthSpeed +=
      (data.m_lengthStiffness * (goalLength - rope.length) - rope.lengthSpeed * data.m_lengthDamping) * dt;
  rope.length += rope.lengthSpeed * dt;
  float goalAngle = normalizeAngle(directionAngle(d) - m_actor->getAngle());
  if (clamp) {
    float start = 0.0f;
    float end = 0.0f;
    latchArc(start, end);
    goalAngle = clampAngleToArc(goalAngle, start, end);
  }
  rope.angleSpeed +=
      (data.m_angleStiffness * angleDelta(rope.angle, goalAngle) - rope.angleSpeed * data.m_angleDamping) *
      dt;
  rope.angle += rope.angleSpeed * dt;
  if (!blending) {
    rope.shownLength = rope.length;
    rope.shownAngle = rope.angle;
  } else if (rope.blendTime != data.m_blendDuration) {
    const float t = data.m_blendDuration > 0.0f ? rope.blendTime / data.m_blendDuration : 1.0f;
    rope.shownLength = rope.length + (goalLength - rope.length) * t;
    rope.shownAngle = rope.angle + angleDelta(rope.angle, goalAngle) * t;
    rope.blendTime = std::min(rope.blendTime + dt, data.m_blendDuration);
  } else {
    // pinned to the hang point: the speeds keep his last motion for when he lets go
    rope.lengthSpeed = (goalLength - rope.shownLength) / kEngineStep;
    rope.angleSpeed = angleDelta(rope.shownAngle, goalAngle) / kEngineStep;
    rope.length = rope.shownLength = goalLength;
    rope.angle = rope.shownAngle = goalAngle;
  }
  return true;
}

void Tav_SwingComponent::freeRope(SwingRopeRecord& rope, std::uint32_t index, float dt) {
  const Tav_SwingComponent_Template& data = swingTemplate();
  if (rope.length != 0.0f) {
    rope.lengthSpeed +=
        (-rope.length * data.m_lengthStiffness - rope.lengthSpeed * data.m_lengthDamping) * dt;
    // The floor stops the spring from overshooting into a negative length. With stiffness 100,
    // damping 10 and a step of 0.01, a length of 0.1 at speed -12 gets speed -10.9 and would end
    // at -0.009, so it becomes 0. From then on the length spring is skipped.
    rope.length = std::max(rope.length + rope.lengthSpeed * dt, 0.0f);
  }
  // Without an animation, or without a rest angle for this index, the rope keeps the angle it had.
  if (m_animComponent != nullptr && index < data.m_restAngles.size()) {
    rope.angleSpeed += (data.m_angleStiffness * angleDelta(rope.angle, data.m_restAngles[index]) -
                        rope.angleSpeed * data.m_angleDamping) *
                       dt;
    rope.angle += rope.angleSpeed * dt;
  }
  // the game's player, when he is near, is taken
  Tav_GameManager* game = Tav_GameManager::instance();
  const ObjectHandle player = game != nullptr ? game->getMainPlayerActor() : ObjectHandle(0u);
  if (canReach(player)) {
    const float a = directionAngle(position2D(*resolveActorHandle(player)) - position()) -
                    (m_actor->getAngle() - kPi / 2.0f);
    bool taken = false;
    bool closer = false;
    // This rope passes him up if another active rope has him already, or if a free one has an
    // angle nearer to his. On a tie neither counts as closer, so the rope updated first takes him
    // and the next finds him taken.
    for (const SwingRopeRecord& other : m_ropes) {
      if (&other == &rope || other.state == RopeState::Inactive) continue;
      if (other.actor.value() == player.value()) taken = true;
      if ((m_animComponent != nullptr || rope.length != 0.0f) && other.actor.value() == 0 &&
          std::fabs(angleDelta(other.angle, a)) < std::fabs(angleDelta(rope.angle, a))) {
        closer = true;
      }
    }
    if (!taken && !closer) {
      rope.actor = player;
      // A rope with no animation and no length starts afresh, with speeds, hang point and blend
      // cleared so that nothing is left over from its last hero.
      if (m_animComponent == nullptr && rope.length == 0.0f) {
        float start = 0.0f;
        float end = 0.0f;
        latchArc(start, end);
        rope.angle = clampAngleToArc(a, start, end);
        rope.angleSpeed = rope.lengthSpeed = 0.0f;
        rope.hangPoint = Vector2();
        rope.blendTime = 0.0f;
      }
    }
  }
  rope.shownLength = rope.length;
  rope.shownAngle = rope.angle;
}

}  // namespace ORV
