/*
 * Switches a trajectory follower between standing still and its template speed, according to where
 * the camera's left edge lies at the follower's depth. The base update runs first, so the test
 * sees the position that update leaves behind.
 */
#include "game/level/Tav_ScreenSideTrajectoryFollowerComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"

namespace ORV {

void Tav_ScreenSideTrajectoryFollowerComponent_Template::serializeFields(CSerializerObject& serializer,
                                                                         std::uint32_t flags) {
  TrajectoryFollowerComponent_Template::serializeFields(serializer, flags);
  serializer.serializeF32("screenMargin", m_screenMargin);
}

ActorComponent* Tav_ScreenSideTrajectoryFollowerComponent_Template::createComponent() const {
  return new Tav_ScreenSideTrajectoryFollowerComponent();
}

ClassId Tav_ScreenSideTrajectoryFollowerComponent_Template::getComponentClassId() const {
  return Tav_ScreenSideTrajectoryFollowerComponent::kClassId;
}

void Tav_ScreenSideTrajectoryFollowerComponent::update(float dt) {
  TrajectoryFollowerComponent::update(dt);
  const auto* data = dynamic_cast<const Tav_ScreenSideTrajectoryFollowerComponent_Template*>(m_template);
  const Camera* camera = cameraRegistry().getCurrentCamera();
  // Without a camera or the right template the speed target stays as it was last set.
  if (m_actor == nullptr || data == nullptr || camera == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  // the screen's left edge where the sight lines meet the follower's depth
  Vector2 corners[4] = {pos.xy(), pos.xy(), pos.xy(), pos.xy()};
  camera->getCornersAtDepth(corners, pos.z);
  const float leftEdge = std::min(corners[0].x, corners[2].x);
  // With a margin of 1 and the edge at 10, a follower at 12 gives 1 + 10 - 12 = -1 and stops; at
  // 10.5 it gives 0.5 and travels.
  setSpeed(false, waitsForScreen(pos.x, leftEdge, data->m_screenMargin) ? 0.0f : data->m_speed);
}

}  // namespace ORV
