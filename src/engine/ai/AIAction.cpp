#include "engine/ai/AIAction.h"

#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

namespace {
const NameId kNoAnimation = NameId::fromCString("-");
}  // namespace

void AIAction_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeNameId("animation", m_animation);
  s.serializeNameId("endMarker", m_endMarker);
  s.serializeI32("rootMotion", m_rootMotion);
  s.serializeI32("finishOnLanding", m_finishOnLanding);
  s.serializeVector2("rootMotionScale", m_rootMotionScale);
  s.serializeF32("landingDelay", m_landingDelay);
}

void AIAction::attach(Actor* actor, AIComponent* component, AIBehavior* behavior) {
  m_actor = actor;
  m_aiComponent = component;
  m_behavior = behavior;
  if (m_actor != nullptr) {
    m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
    m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
    m_fxController = m_actor->findFXControllerComponent();
    m_stickPhys = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  }
  finishSetup();
}

void AIAction::finishSetup() {
  if (m_actor != nullptr && m_aiComponent != nullptr)
    m_actor->registerEventListener(AnimGameplayEvent::kClassId, m_aiComponent);
}

void AIAction::update(float dt) { moveByRootMotion(dt); }

void AIAction::onEvent(Event* event) {
  auto* marker = dynamic_cast<AnimGameplayEvent*>(event);
  if (marker != nullptr && m_template != nullptr && marker->m_name == m_template->m_endMarker) reportDone();
}

void AIAction::activate() {
  m_progress = 0.0f;
  if (m_template == nullptr) return;
  setRootMotion(m_template->m_rootMotion != 0 ? 1u : 0u);
  m_landingTimer = m_template->m_landingDelay;
  playAnimation(m_template->m_animation);
}

void AIAction::deactivate() {
  if (m_rootMotionOn == 0) return;
  m_rootMotionOn = 0;
  if (m_template != nullptr && m_template->m_rootMotion != 0 && m_stickPhys != nullptr)
    m_stickPhys->setDisabled(false);
}

void AIAction::reportDone() {
  m_progress = 1.0f;
  if (m_behavior != nullptr) m_behavior->onActionDone();
}

void AIAction::playAnimation(NameId name) {
  if (!name.isValid() || name == kNoAnimation) return;
  if (m_animated != nullptr)
    m_animated->setAnim(name, -1);
  else if (m_animLight != nullptr)
    m_animLight->setAnim(name, -1);
}

bool AIAction::isAnimationFinished() const {
  if (m_animated != nullptr) return m_animated->isAnimFinished();
  if (m_animLight != nullptr) return m_animLight->isAnyAnimAtEnd();
  return false;
}

void AIAction::setRootMotion(std::uint32_t on) {
  if (on == m_rootMotionOn) return;
  m_rootMotionOn = on;
  if (m_template == nullptr || m_template->m_rootMotion == 0 || m_stickPhys == nullptr) return;
  if (on != 0) {
    // the sticky physics stops moving the actor while the animation does
    m_stickPhys->setSpeed(Vector2{0.0f, 0.0f});
    m_stickPhys->setForce(Vector2{0.0f, 0.0f});
    m_stickPhys->setDisabled(true);
  } else {
    m_stickPhys->setDisabled(false);
  }
}

void AIAction::moveByRootMotion(float dt) {
  // the displacement itself is applied by the actions that use root motion;
  // here only the landing delay runs while a root-motion animation plays
  if (m_rootMotionOn == 0 || m_animLight == nullptr || !m_animLight->hasRootMotion()) return;
  m_landingTimer = m_landingTimer - dt > 0.0f ? m_landingTimer - dt : 0.0f;
}

void serializePolymorphicActionTemplate(CSerializerObject& serializer, const char* name,
                                        AIAction_Template*& object, const ClassFactoryMap* factory,
                                        std::uint32_t flags) {
  serializePolymorphicObject(serializer, name, object, factory, flags);
}

}  // namespace ORV
