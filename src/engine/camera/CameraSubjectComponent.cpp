/*
 * Computes an actor's camera box in world space from its template and actor, and tests that box
 * against the area the camera director reports as visible. Missing pieces are replaced by defaults
 * or by the caller's fallback, so both queries also answer for a component without an actor or a
 * matching template.
 */
#include "engine/camera/CameraSubjectComponent.h"

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/CSerializerObject.h"

namespace ORV {

void CameraSubjectComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeVector2("boxMin", m_boxMin);
  serializer.serializeVector2("boxMax", m_boxMax);
  serializer.serializeVector2("boxOffset", m_boxOffset);
}

ActorComponent* CameraSubjectComponent_Template::createComponent() const {
  return new CameraSubjectComponent();
}

ClassId CameraSubjectComponent_Template::getComponentClassId() const {
  return CameraSubjectComponent::kClassId;
}

void CameraSubjectComponent::worldBox(float (&out)[4]) const {
  // Stands in when the template is missing or of another kind, giving a box from -1 to 1 with no
  // offset.
  static const CameraSubjectComponent_Template kDefaults;
  const auto* data = m_template != nullptr && m_template->isKindOf(CameraSubjectComponent_Template::kClassId)
                         ? static_cast<const CameraSubjectComponent_Template*>(m_template)
                         : &kDefaults;
  const Vector3 pos = m_actor != nullptr ? m_actor->getPos() : Vector3();
  const Vector2 scale = m_actor != nullptr ? m_actor->getScale() : Vector2(1.0f, 1.0f);
  // The offset is scaled along with the corners. With minimum y -1, maximum y 1, offset 1, scale 2
  // and position 5, the box spans 5 to 9.
  const Vector2 low = data->m_boxOffset + data->m_boxMin;
  const Vector2 high = data->m_boxOffset + data->m_boxMax;
  out[0] = low.x * scale.x + pos.x;
  out[1] = low.y * scale.y + pos.y;
  out[2] = high.x * scale.x + pos.x;
  out[3] = high.y * scale.y + pos.y;
}

bool CameraSubjectComponent::isInVisibleRect(bool fallback) const {
  const CameraControllerManager* director = CameraControllerManager::instance();
  float visible[4];
  // The order matters: the actor's depth is read only after the null checks have passed.
  if (director == nullptr || m_actor == nullptr || !director->getVisibleRect(visible, m_actor->getPos().z)) {
    return fallback;
  }
  float box[4];
  worldBox(box);
  // True unless one rectangle lies wholly past a side of the other. Touching counts: a box
  // starting at 10 is in view when the visible area ends at 10.
  return !(visible[0] > box[2] || visible[1] > box[3] || visible[2] < box[0] || visible[3] < box[1]);
}

CameraSubjectComponent* getCameraSubjectComponent(const Actor& actor) {
  for (ActorComponent* component : actor.getComponents()) {
    // This check is what makes the static_cast valid.
    if (component->isKindOf(CameraSubjectComponent::kClassId))
      return static_cast<CameraSubjectComponent*>(component);
  }
  return nullptr;
}

}  // namespace ORV
