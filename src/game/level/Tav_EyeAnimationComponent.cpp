/*
 * Steers two animation inputs so that an actor's eyes follow the hero. onOwnerLoaded() finds the
 * animated component and centres the gaze, and onPostResourcesReady() looks up the input indices
 * by name. After that update() finds the hero and gazeAt() moves m_gaze part of the way to the
 * point gazeGoal() computes, then writes it to the inputs. With no hero found, neither the gaze
 * nor the inputs change.
 */
#include "game/level/Tav_EyeAnimationComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/gameplay/ActorQueries.h"

namespace ORV {

namespace {

// A positive angle turns the x axis towards the y axis: (1, 0) turned by a quarter turn becomes
// (0, 1).
Vector2 rotated(Vector2 v, float angleRad) {
  const float c = std::cos(angleRad);
  const float s = std::sin(angleRad);
  return Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
}

}  // namespace

void Tav_EyeAnimationComponent_Template::serializeFields(CSerializerObject& serializer,
                                                         std::uint32_t /*flags*/) {
  serializer.serializeF32("smoothing", m_smoothing);
  serializer.serializeNameId("inputXName", m_inputXName);
  serializer.serializeNameId("inputYName", m_inputYName);
  serializer.serializeVector2("gazeMin", m_gazeMin);
  serializer.serializeVector2("gazeMax", m_gazeMax);
  serializer.serializeVector2("targetOffset", m_targetOffset);
  serializer.serializeVector2("eyeOffset", m_eyeOffset);
  serializer.serializeF32("sensitivity", m_sensitivity);
}

ActorComponent* Tav_EyeAnimationComponent_Template::createComponent() const {
  return new Tav_EyeAnimationComponent();
}

ClassId Tav_EyeAnimationComponent_Template::getComponentClassId() const {
  return Tav_EyeAnimationComponent::kClassId;
}

const Tav_EyeAnimationComponent_Template& Tav_EyeAnimationComponent::eyeTemplate() const {
  static const Tav_EyeAnimationComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_EyeAnimationComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_EyeAnimationComponent::onOwnerLoaded(LoadMode /*mode*/) {
  m_animated =
      m_actor != nullptr ? dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent()) : nullptr;
  m_gaze = Vector2(0.5f, 0.5f);
}

void Tav_EyeAnimationComponent::onPostResourcesReady() {
  // The horizontal index stands for both: once it differs from -1, neither input is looked up
  // again.
  if (m_animated == nullptr || m_inputX != -1) return;
  m_inputX = m_animated->findInputIndex(eyeTemplate().m_inputXName);
  m_inputY = m_animated->findInputIndex(eyeTemplate().m_inputYName);
}

// Brings the offset from eyes to target into the actor's unrotated space, scales it to gaze units
// and limits it to the ellipse that fits the gaze range. With the defaults, eyes at (0, 0) and a
// hero at (3, 3.5), the offset is (3, 4), the scaled one (0.3, -0.4) and the goal (0.8, 0.1).
Vector2 Tav_EyeAnimationComponent::gazeGoal(const Tav_EyeAnimationComponent_Template& data,
                                            const Vector3& pos, float angleRad, Vector2 scale,
                                            const Vector3& hero) {
  const Vector2 eyes = Vector2(pos.x, pos.y) +
                       rotated(Vector2(data.m_eyeOffset.x * scale.x, data.m_eyeOffset.y * scale.y), angleRad);
  const Vector2 toHero(hero.x + data.m_targetOffset.x - eyes.x, hero.y + data.m_targetOffset.y - eyes.y);
  Vector2 local = rotated(toHero, -angleRad);
  // the vertical input runs from up to down
  local = Vector2(local.x * data.m_sensitivity, -local.y * data.m_sensitivity);
  const Vector2 halfRange((data.m_gazeMax.x - data.m_gazeMin.x) * 0.5f,
                          (data.m_gazeMax.y - data.m_gazeMin.y) * 0.5f);
  // Dividing by the half range turns the ellipse into a unit circle, so one length test limits
  // both axes. A range of zero width pins its axis to the middle instead of dividing by zero.
  Vector2 c(halfRange.x != 0.0f ? local.x / halfRange.x : 0.0f,
            halfRange.y != 0.0f ? local.y / halfRange.y : 0.0f);
  const float length = std::sqrt(c.x * c.x + c.y * c.y);
  // Shortening both parts alike keeps the direction. (1.2, -1.6) has length 2 and becomes (0.6,
  // -0.8).
  if (length > 1.0f) c = Vector2(c.x / length, c.y / length);
  return Vector2((data.m_gazeMin.x + data.m_gazeMax.x) * 0.5f + c.x * halfRange.x,
                 (data.m_gazeMin.y + data.m_gazeMax.y) * 0.5f + c.y * halfRange.y);
}

void Tav_EyeAnimationComponent::gazeAt(const Vector3& hero) {
  if (m_actor == nullptr) return;
  const Tav_EyeAnimationComponent_Template& data = eyeTemplate();
  const Vector2 goal = gazeGoal(data, m_actor->getPos(), m_actor->getAngle(), m_actor->getScale(), hero);
  // The share is taken per update, whatever the time step. With 0.5, a gaze at 0.5 heading for 0.8
  // goes to 0.65 and then 0.725.
  m_gaze = Vector2(m_gaze.x + (goal.x - m_gaze.x) * data.m_smoothing,
                   m_gaze.y + (goal.y - m_gaze.y) * data.m_smoothing);
  if (m_animated == nullptr) return;
  AnimInputVector& inputs = m_animated->getInputs();
  // The index stays negative until a lookup succeeds, and the size check guards against an index
  // beyond the current inputs.
  if (m_inputX >= 0 && std::size_t(m_inputX) < inputs.size())
    inputs[std::size_t(m_inputX)].setFloat(m_gaze.x);
  if (m_inputY >= 0 && std::size_t(m_inputY) < inputs.size())
    inputs[std::size_t(m_inputY)].setFloat(m_gaze.y);
}

void Tav_EyeAnimationComponent::update(float /*dt*/) {
  if (m_actor == nullptr) return;
  if (const Actor* hero = findPlayerNearActor(*m_actor)) gazeAt(hero->getPos());
}

}  // namespace ORV
