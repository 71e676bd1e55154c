/*
 * Places an actor's light animation on the actor at each update and passes the draw calls on to
 * it. onOwnerLoaded finds the light animation and marks it as drawn by another; if none was found,
 * the other methods draw nothing and send nothing. update moves the pose first and sends
 * EventAnimUpdated last, so that receivers see the placed pose.
 */
#include "engine/animation/RenderSimpleAnimComponent.h"

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/events/DisplayEvents.h"

namespace ORV {

ActorComponent* RenderSimpleAnimComponent_Template::createComponent() const {
  return new RenderSimpleAnimComponent();
}

ClassId RenderSimpleAnimComponent_Template::getComponentClassId() const {
  return RenderSimpleAnimComponent::kClassId;
}

void RenderSimpleAnimComponent::onOwnerLoaded(LoadMode /*mode*/) {
  m_animLight =
      m_actor != nullptr ? dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent()) : nullptr;
  if (m_animLight != nullptr) m_animLight->m_drawnByOther = 1;
}

bool RenderSimpleAnimComponent::needsDraw() const {
  const AnimLightComponent_Template* t = m_animLight != nullptr ? m_animLight->getAnimTemplate() : nullptr;
  return t != nullptr && t->m_is2D == 0;
}

bool RenderSimpleAnimComponent::needsDraw2D() const {
  const AnimLightComponent_Template* t = m_animLight != nullptr ? m_animLight->getAnimTemplate() : nullptr;
  return t != nullptr && t->m_is2D != 0;
}

void RenderSimpleAnimComponent::update(float dt) {
  if (m_animLight == nullptr || m_actor == nullptr || !m_animLight->isReady()) return;
  AnimMeshInstance* instance = m_animLight->getInstance();
  // A pose without bones has no root to place, but the event below is still sent.
  if (m_posePlacement != 0 && instance != nullptr && !instance->getPose().m_current.m_bones.empty()) {
    AnimPose& pose = instance->getPose();
    const GraphicComponent_Template* g = m_animLight->getGraphicTemplate();
    const Vector3 pos = m_actor->getPos();
    pose.m_position = pos.xy() + m_animLight->getRotatedOffset();
    pose.m_depth = pos.z;
    // The template's visual angle turns the mesh against the actor: an actor at 1.0 with a visual
    // angle of 0.5 gives 1.5.
    pose.m_angle = m_actor->getAngle() + (g != nullptr ? g->m_visualAngle : 0.0f);
    pose.m_scale = m_actor->getScale() * m_animLight->m_scaleFactor;
    // the root placed afresh from the local bones, then the parts hanging on it
    pose.placeRoot(true);
    if (!pose.m_current.m_polylineIds.empty()) {
      // The polylines follow the bones just placed, so they are updated after placeRoot.
      pose.updatePolylines();
      m_animLight->updatePolylinesIfVisible();
    }
  }
  EventAnimUpdated event;
  event.setSender(ObjectHandle(0u));
  event.m_dt = dt;
  m_actor->onEvent(&event);
}

void RenderSimpleAnimComponent::draw() {
  if (m_animLight != nullptr) m_animLight->draw();
}

void RenderSimpleAnimComponent::draw2D() {
  if (m_animLight != nullptr) m_animLight->draw2D();
}

}  // namespace ORV
