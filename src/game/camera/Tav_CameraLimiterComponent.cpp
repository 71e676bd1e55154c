/*
 * Answers a camera limiter query from template settings plus margins that can change during play.
 * Loading registers the two event listeners and copies the template's margins into the component.
 * A node event then overwrites those copies, and a query is answered from them. The switches, push
 * strength and delay are read from the template at each query, so node events cannot alter them.
 */
#include "game/camera/Tav_CameraLimiterComponent.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "game/events/Tav_EventNodeReached.h"
#include "game/events/Tav_EventQueryCameraLimiter.h"

namespace ORV {

namespace {

/// Four margins as one group, named by side (the group writes no bytes of its own).
void serializeMargins(CSerializerObject& serializer, const char* name, float (&margins)[4]) {
  // When the group does not open, the margins keep the values they had, and closeGroup is skipped
  // because nothing was opened.
  if (!serializer.openGroup(name)) return;
  serializer.serializeF32("left", margins[0]);
  serializer.serializeF32("right", margins[1]);
  serializer.serializeF32("top", margins[2]);
  serializer.serializeF32("bottom", margins[3]);
  serializer.closeGroup();
}

// Lets four zeros mean "no change". One non-zero value is enough: {0, 0, 0, 5} counts as a full
// set, zeros included.
bool anyNonZero(const float (&values)[4]) {
  return std::any_of(values, values + 4, [](float v) { return v != 0.0f; });
}

}  // namespace

void Tav_CameraLimiterComponent_Template::serializeFields(CSerializerObject& serializer,
                                                          std::uint32_t /*flags*/) {
  serializer.serializeI32("keepInEnabled", m_keepInEnabled);
  serializeMargins(serializer, "keepInMargins", m_keepInMargins);
  serializer.serializeI32("cancelHoverOnPush", m_cancelHoverOnPush);
  serializer.serializeF32("pushStrength", m_pushStrength);
  serializer.serializeI32("killEnabled", m_killEnabled);
  serializeMargins(serializer, "killMargins", m_killMargins);
  serializer.serializeI32("ignoreBounds", m_ignoreBounds);
  serializer.serializeF32("offscreenDelay", m_offscreenDelaySec);
  serializer.serializeI32("limiterFlag", m_limiterFlag);
}

ActorComponent* Tav_CameraLimiterComponent_Template::createComponent() const {
  return new Tav_CameraLimiterComponent();
}

ClassId Tav_CameraLimiterComponent_Template::getComponentClassId() const {
  return Tav_CameraLimiterComponent::kClassId;
}

// A null template and one of another type both make the cast give null, so callers get the shared
// defaults and need no null check.
const Tav_CameraLimiterComponent_Template& Tav_CameraLimiterComponent::limiterTemplate() const {
  static const Tav_CameraLimiterComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_CameraLimiterComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_CameraLimiterComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor != nullptr) {
    m_actor->registerEventListener(Tav_EventNodeReached::kClassId, this);
    m_actor->registerEventListener(Tav_EventQueryCameraLimiter::kClassId, this);
  }
  const Tav_CameraLimiterComponent_Template& data = limiterTemplate();
  // Node events write to these copies, so the template, which other components may share, stays as
  // loaded. Loading again resets the margins.
  std::copy(data.m_keepInMargins, data.m_keepInMargins + 4, m_keepInMargins);
  std::copy(data.m_killMargins, data.m_killMargins + 4, m_killMargins);
}

void Tav_CameraLimiterComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  if (event->isKindOf(Tav_EventNodeReached::kClassId)) {
    const auto& node = static_cast<const Tav_EventNodeReached&>(*event);
    // Each group is judged alone: with m_curve0 all zeros and m_curve1 {2, 2, 1, 1}, only the kill
    // margins change.
    if (anyNonZero(node.m_curve0)) std::copy(node.m_curve0, node.m_curve0 + 4, m_keepInMargins);
    if (anyNonZero(node.m_curve1)) std::copy(node.m_curve1, node.m_curve1 + 4, m_killMargins);
  } else if (event->isKindOf(Tav_EventQueryCameraLimiter::kClassId)) {
    answer(static_cast<Tav_EventQueryCameraLimiter&>(*event));
  }
}

void Tav_CameraLimiterComponent::answer(Tav_EventQueryCameraLimiter& query) const {
  const Tav_CameraLimiterComponent_Template& data = limiterTemplate();
  CameraLimiterData& limiter = query.m_data;
  limiter.marginsEnabled = std::uint32_t(data.m_keepInEnabled);
  if (data.m_keepInEnabled == 1) {
    limiter.leftMargin = m_keepInMargins[0];
    limiter.rightMargin = m_keepInMargins[1];
    limiter.topMargin = m_keepInMargins[2];
    limiter.bottomMargin = m_keepInMargins[3];
    // Without these flags a side would use 100.0 in place of its margin, so the default of -1,
    // just inside the visible rectangle, would have no effect.
    limiter.leftMarginSet = limiter.rightMarginSet = limiter.topMarginSet = limiter.bottomMarginSet = 1;
    limiter.pushInterrupts = std::uint32_t(data.m_cancelHoverOnPush);
    limiter.pushStrength = data.m_pushStrength;
  }
  limiter.extensionsEnabled = std::uint32_t(data.m_killEnabled);
  if (data.m_killEnabled == 1) {
    limiter.leftExtension = m_killMargins[0];
    limiter.rightExtension = m_killMargins[1];
    limiter.topExtension = m_killMargins[2];
    limiter.bottomExtension = m_killMargins[3];
  }
  // Clearing the side flags is enough to stop the clamping; the zone's rectangle itself stays in
  // the query.
  if (data.m_ignoreBounds == 1)
    limiter.limitLeft = limiter.limitRight = limiter.limitTop = limiter.limitBottom = 0;
  // Despite its name, factor carries a time in seconds here.
  limiter.factor = data.m_offscreenDelaySec;
  limiter.playerOption = std::uint32_t(data.m_limiterFlag);
  query.m_answered = 1;
}

}  // namespace ORV
