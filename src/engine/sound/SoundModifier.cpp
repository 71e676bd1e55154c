/*
 * Computes the volume factors of playing sounds and reads the settings behind them. A screen or
 * depth rule measures a distance and passes it to the shared roll-off function, while the input
 * rule converts decibels to a gain. Where a volume rule lacks what it needs, such as a screen or
 * the actor's inputs, it answers 1 and leaves the volume as it was. Loading runs through the base
 * class, which opens a group and lets the concrete class read its own fields inside it.
 */
#include "engine/sound/SoundModifier.h"

#include <cmath>

#include "engine/core/CSerializerObject.h"
#include "engine/render/GFXAdapter.h"
#include "engine/sound/SoundInstance.h"

namespace ORV {

namespace {

/// The instance's position in screen pixels (y down), with the screen size;
/// false without a graphics adapter or a screen.
bool screenPosition(const SoundInstance& instance, float& sx, float& sy, float& width, float& height) {
  const GFXAdapter* adapter = GFXAdapter::instance();
  // A zero size counts as no screen because the callers divide by the width and height returned
  // here.
  if (adapter == nullptr || adapter->getScreenWidth() == 0 || adapter->getScreenHeight() == 0) return false;
  Vector3 screen;
  adapter->projectToScreen(instance.position, screen);
  sx = screen.x;
  sy = screen.y;
  width = float(adapter->getScreenWidth());
  height = float(adapter->getScreenHeight());
  return true;
}

}  // namespace

// With a = 2 and b = 6, a distance of 3 gives t = 0.25 and a factor of 0.75; at 6 and beyond the
// factor is 0.
float soundRollOff(float d, float a, float b) {
  if (d <= a) return 1.0f;
  // equal distances: an infinite t, a step at a
  const float t = b != a ? std::fmax((d - a) / (b - a), 0.0f) : INFINITY;
  // With b below a, t is clamped to 0 for d beyond a, so reversed limits give 1 at every distance.
  return t >= 1.0f ? 0.0f : 1.0f - t;
}

// ============================================================================
// [SECTION] SoundModifier
// ============================================================================

void SoundModifier::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // When the group can't be opened, the fields keep the values they had and there is no group to
  // close.
  if (!serializer.openGroup("SoundModifier")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

float SoundModifier::getVolume(const SoundInstance& /*instance*/, float /*runningVolume*/) { return 1.0f; }

// ============================================================================
// [SECTION] Volume rules
// ============================================================================

void ScreenRollOff::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeF32("distanceMin", m_minDistance);
  serializer.serializeF32("distanceMax", m_maxDistance);
}

float ScreenRollOff::getVolume(const SoundInstance& instance, float /*runningVolume*/) {
  float sx = 0.0f, sy = 0.0f, width = 0.0f, height = 0.0f;
  // nothing projects without a screen: no roll-off
  if (!screenPosition(instance, sx, sy, width, height)) return 1.0f;
  // both axes are scaled by the width
  const float x = sx * 2.0f / width - 1.0f;
  const float y = sy * 2.0f / width - 1.0f;
  // The distance is in half screen widths: with the default limits 0 and 2, a distance of 1 gives
  // 0.5.
  return soundRollOff(std::sqrt(x * x + y * y), m_minDistance, m_maxDistance);
}

void ScreenRollOffXY::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeF32("xMin", m_xMin);
  serializer.serializeF32("xMax", m_xMax);
  serializer.serializeF32("yMin", m_yMin);
  serializer.serializeF32("yMax", m_yMax);
  serializer.serializeI32("useX", m_useX);
  serializer.serializeI32("useY", m_useY);
}

float ScreenRollOffXY::getVolume(const SoundInstance& instance, float /*runningVolume*/) {
  // Width and height start at 1 so that the divisions below stay defined without a screen;
  // onScreen then keeps their results from being used.
  float sx = 0.0f, sy = 0.0f, width = 1.0f, height = 1.0f;
  const bool onScreen = screenPosition(instance, sx, sy, width, height);
  const float x = sx * 2.0f / width - 1.0f;
  const float y = sy * 2.0f / height - 1.0f;
  const float gx = m_useX != 0 && onScreen ? soundRollOff(std::fabs(x), m_xMin, m_xMax) : 1.0f;
  const float gy = m_useY != 0 && onScreen ? soundRollOff(std::fabs(y), m_yMin, m_yMax) : 1.0f;
  // With limits 0 and 2, x = 1.5 gives gx = 0.25; if useY is 0, the result is (0.25 + 1) / 2 =
  // 0.625. A single active axis therefore can't bring the factor below 0.5.
  return (gx + gy) * 0.5f;
}

void ZRollOff::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeF32("near", m_nearDistance);
  serializer.serializeF32("far", m_farDistance);
}

float ZRollOff::getVolume(const SoundInstance& instance, float /*runningVolume*/) {
  // The absolute value treats a sound in front of the camera like one equally far behind it. With
  // near 10 and far 30, a depth distance of 15 gives 0.75.
  return soundRollOff(std::fabs(instance.position.z - instance.cameraPosition.z), m_nearDistance,
                      m_farDistance);
}

void ControlVolume::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  // The mapping is all the data this class reads, inside the group that serialize opened.
  m_mapping.serialize(serializer);
}

float ControlVolume::getVolume(const SoundInstance& instance, float runningVolume) {
  // Without inputs the level is 0 dB, which the next step turns into a factor of exactly 1.
  const float decibels =
      instance.inputs != nullptr ? evaluateInput(m_mapping, *instance.inputs, runningVolume, 0.0f) : 0.0f;
  // For example, -20 dB gives 0.1 and 20 dB gives 10, so this factor can also amplify.
  return std::pow(10.0f, 0.05f * decibels);
}

// ============================================================================
// [SECTION] Pan, pitch and filter rules (not applied to players)
// ============================================================================

void SpatializedPanning::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeF32("deadZone", m_deadZone);
  serializer.serializeF32("fullPanDistance", m_fullPanDistance);
}

float SpatializedPanning::getPan(const SoundInstance& /*instance*/) {
  // the screen position is not computed: every sound sits at -1
  const float x = -1.0f;
  // The full-pan tests come before the dead-zone test, so they win when the two ranges overlap.
  if (x >= m_fullPanDistance) return 1.0f;
  if (x <= -m_fullPanDistance) return -1.0f;
  if (x >= -m_deadZone && x <= m_deadZone) return 0.0f;
  // Getting here means the size of x is above the dead zone and below the full-pan distance, so
  // span is greater than 0. With the defaults 0.5 and 2, x = -1 gives (-1 + 0.5) / 1.5, about
  // -0.33.
  const float span = m_fullPanDistance - m_deadZone;
  return x > m_deadZone ? (x - m_deadZone) / span : (x + m_deadZone) / span;
}

void Doppler::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeF32("factor", m_factor);
}

void ControlPitch::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  m_mapping.serialize(serializer);
}

void ControlFilter::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  m_mapping.serialize(serializer);
}

}  // namespace ORV
