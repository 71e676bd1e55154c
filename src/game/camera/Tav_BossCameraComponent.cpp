/*
 * Builds a camera position from an anchor, the actor or one of its bones, plus an offset and a
 * depth that events change over time. onNodeReached sets up a move from the present value, update
 * advances it and getCameraPosition reads the result. A move runs while its time is below its
 * duration, and the loading and checkpoint code rely on that same test.
 */
#include "game/camera/Tav_BossCameraComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/CSerializerObject.h"
#include "game/events/Tav_EventNodeReached.h"

namespace ORV {

void Tav_BossCameraComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  BaseCameraComponent_Template::serializeFields(serializer, flags);
  serializer.serializeNameId("boneName", m_boneName);
}

ActorComponent* Tav_BossCameraComponent_Template::createComponent() const {
  return new Tav_BossCameraComponent();
}

ClassId Tav_BossCameraComponent_Template::getComponentClassId() const {
  return Tav_BossCameraComponent::kClassId;
}

Tav_BossCameraComponent::Tav_BossCameraComponent() {
  for (LogisticParams* curve : {&m_depthCurve, &m_offsetCurve}) {
    curve->outputMin = -kCurveClamp;
    curve->outputMax = kCurveClamp;
  }
}

void Tav_BossCameraComponent::onOwnerLoaded(LoadMode mode) {
  BaseCameraComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_actor->registerEventListener(Tav_EventNodeReached::kClassId, this);
  const auto* data = dynamic_cast<const Tav_BossCameraComponent_Template*>(m_template);
  m_boneName = data != nullptr ? data->m_boneName : NameId();
  m_anim = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  finishMoves();
}

// Needs the animation and bone name that onOwnerLoaded stored, so it must run after it.
void Tav_BossCameraComponent::onPostResourcesReady() {
  if (m_anim != nullptr) m_boneIndex = m_anim->getBoneIndex(m_boneName);
}

void Tav_BossCameraComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BaseCameraComponent::serializeFields(s, flags);
  if ((flags & SerializeFlags::kCheckpoint) == 0) return;
  // The targets are stored, not the values on the way: a checkpoint during a move from depth 10 to
  // 16 keeps 16. A read only parks the values until onCheckpointLoaded applies them.
  float depth = depthTarget();
  Vector2 offset = offsetTarget();
  std::int32_t main = isMainCamera() ? 1 : 0;
  s.serializeF32("viewDepth", depth);
  s.serializeVector2("viewOffset", offset);
  s.serializeI32("viewMain", main);
  if (s.isReading()) {
    m_hasCheckpointView = true;
    m_checkpointDepth = depth;
    m_checkpointOffset = offset;
    m_checkpointMain = main;
  }
}

void Tav_BossCameraComponent::onCheckpointLoaded() {
  // Ends the moves before the view is put back, otherwise the next update would overwrite it with
  // a point on the old curve.
  finishMoves();
  if (!m_hasCheckpointView) {
    m_depth = kInitialDepth;
    m_offset = Vector2();
    return;
  }
  // The kept view serves one reload; a later one without a new read takes the defaults above.
  m_hasCheckpointView = false;
  m_depth = m_checkpointDepth;
  m_offset = m_checkpointOffset;
  // a death after the fight took the view (or gave it back) does not keep it so
  if ((m_checkpointMain != 0) != isMainCamera()) setAsMainController(m_checkpointMain != 0);
}

bool Tav_BossCameraComponent::isMainCamera() const {
  const CameraControllerManager* director = CameraControllerManager::instance();
  return director != nullptr && director->isTopMainController(this);
}

float Tav_BossCameraComponent::depthTarget() const {
  return isDepthMoving() ? m_depthCurve.outputOffset + m_depthCurve.outputScale : m_depth;
}

Vector2 Tav_BossCameraComponent::offsetTarget() const {
  if (!isOffsetMoving()) return m_offset;
  return Vector2(m_offsetStart.x + m_offsetDir.x * m_offsetCurve.outputScale,
                 m_offsetStart.y + m_offsetDir.y * m_offsetCurve.outputScale);
}

// Makes both moves count as ended but leaves depth and offset where they are, so the caller sets
// them if they must change.
void Tav_BossCameraComponent::finishMoves() {
  m_depthTime = m_depthDuration;
  m_offsetTime = m_offsetDuration;
}

void Tav_BossCameraComponent::onEvent(Event* event) {
  if (event != nullptr && event->isKindOf(Tav_EventNodeReached::kClassId))
    onNodeReached(static_cast<const Tav_EventNodeReached&>(*event));
}

void Tav_BossCameraComponent::onNodeReached(const Tav_EventNodeReached& event) {
  // With both flags set, switching on wins; with neither, the main-camera role stays as it is.
  if (event.m_cameraOn != 0) {
    setAsMainController(true);
  } else if (event.m_cameraOff != 0) {
    setAsMainController(false);
  }

  const float depth = event.m_depth;
  // A depth of 0 means no change, so a depth move already running goes on.
  if (depth != 0.0f) {
    // Starts from the present depth, so an event during a move causes no jump. From 10 to 16 the
    // curve gets offset 10 and scale 6, and ends on 10 + 6 = 16.
    m_depthCurve.outputOffset = m_depth;
    m_depthCurve.outputScale = depth - m_depth;
    m_depthTime = 0.0f;
    m_depthDuration = event.m_depthDurationSec;
    if (m_depthDuration <= 0.0f) m_depth = depth;
  }

  const Vector2 target = event.m_offset;
  // Only (0, 0) means no change; a target with one zero axis still starts a move.
  if (target.x != 0.0f || target.y != 0.0f) {
    const Vector2 delta(target.x - m_offset.x, target.y - m_offset.y);
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    m_offsetStart = m_offset;
    m_offsetTime = 0.0f;
    m_offsetDuration = event.m_offsetDurationSec;
    if (length <= 0.0f) {
      // already there: no direction to move along, the move has arrived
      m_offsetDuration = 0.0f;
    } else {
      // The curve runs along the distance, which keeps the path straight. From (1, 0) to (4, 4)
      // the length is 5 and the direction (0.6, 0.8).
      m_offsetDir = Vector2(delta.x / length, delta.y / length);
      m_offsetCurve.outputOffset = 0.0f;
      m_offsetCurve.outputScale = length;
    }
    if (m_offsetDuration <= 0.0f) {
      m_offsetDuration = 0.0f;
      m_offset = target;
    }
  }
}

void Tav_BossCameraComponent::update(float dt) {
  if (m_depthTime < m_depthDuration) {
    m_depthTime += dt;
    // The last step takes the end value itself: at 1.9 of 2 seconds, a dt of 0.2 passes the end
    // and gives exactly the target depth.
    m_depth = m_depthTime < m_depthDuration ? m_depthCurve.evaluate(m_depthTime / m_depthDuration)
                                            : m_depthCurve.outputOffset + m_depthCurve.outputScale;
  }
  if (m_offsetTime < m_offsetDuration) {
    m_offsetTime += dt;
    // a finished move stands exactly on its end point
    const float along = m_offsetTime < m_offsetDuration
                            ? m_offsetCurve.evaluate(m_offsetTime / m_offsetDuration)
                            : m_offsetCurve.outputScale;
    m_offset = Vector2(m_offsetStart.x + m_offsetDir.x * along, m_offsetStart.y + m_offsetDir.y * along);
  }
}

Vector3 Tav_BossCameraComponent::getCameraPosition() {
  Vector3 base = m_actor != nullptr ? m_actor->getPos() : Vector3();
  // The actor's position stays the anchor when the bone has no valid name or index, or when its
  // position cannot be had.
  if (m_anim != nullptr && m_boneName.isValid() && m_boneIndex != -1) {
    Vector3 bone;
    if (m_anim->getBonePosition3D(m_boneIndex, bone, false)) base = bone;
  }
  return Vector3(base.x + m_offset.x, base.y + m_offset.y, base.z + m_depth);
}

void Tav_BossCameraComponent::processQuery(Event* query) {
  if (m_actor != nullptr && query != nullptr) m_actor->onEvent(query);
}

}  // namespace ORV
