/*
 * Connects a camera component to the camera director over its lifetime: loading registers it,
 * destruction takes it out, and setAsMainController moves it in or out of the main role in
 * between. The director may be absent, so each of these paths tests for it first.
 */
#include "engine/camera/BaseCameraComponent.h"

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/CSerializerObject.h"

namespace ORV {

void BaseCameraComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeI32("startAsMain", m_startAsMain);
  serializer.serializeF32("blendRate", m_blendRate);
  serializer.serializeF32("blendSmoothingRate", m_blendSmoothingRate);
}

BaseCameraComponent::~BaseCameraComponent() {
  // Both calls are needed, since the director keeps this pointer in its blend entries and in its
  // main stack. The pop also elects a successor, but does nothing if this controller was not
  // stacked.
  if (CameraControllerManager* director = CameraControllerManager::instance()) {
    director->unregisterController(this);
    director->popMainController(this, 1.0f, 1.0f);
  }
}

const BaseCameraComponent_Template* BaseCameraComponent::cameraTemplate() const {
  return m_template != nullptr && m_template->isKindOf(BaseCameraComponent_Template::kClassId)
             ? static_cast<const BaseCameraComponent_Template*>(m_template)
             : nullptr;
}

void BaseCameraComponent::onOwnerLoaded(LoadMode mode) {
  CameraControllerManager* director = CameraControllerManager::instance();
  if (director == nullptr) return;
  // Must precede setMainController, which gives target weights only to entries already registered.
  director->registerController(this);
  const BaseCameraComponent_Template* data = cameraTemplate();
  if (data != nullptr && data->m_startAsMain != 0) director->setMainController(this, 1.0f, 1.0f);
}

std::uint32_t BaseCameraComponent::getActorRef() {
  return m_actor != nullptr ? m_actor->getHandle().value() : ObjectHandle::kNone;
}

void BaseCameraComponent::setAsMainController(bool isMain) {
  CameraControllerManager* director = CameraControllerManager::instance();
  if (director == nullptr) return;
  const BaseCameraComponent_Template* data = cameraTemplate();
  // Without a matching template, the rates fall back to the template class's own defaults.
  const float rate = data != nullptr ? data->m_blendRate : 0.05f;
  const float smoothing = data != nullptr ? data->m_blendSmoothingRate : 0.03f;
  if (isMain) {
    director->setMainController(this, rate, smoothing);
  } else {
    director->popMainController(this, rate, smoothing);
  }
}

}  // namespace ORV
