/*
 * Reads the list of camera shakes, prepares the entries whose timings fit, and evaluates their
 * curves as a sine under a fade envelope. Each entry is serialized first and configured right
 * after, because configure copies the entry's duration, intensity and fades into its three curves,
 * where computeShape uses them.
 */
#include "engine/camera/CameraShake.h"

#include <cmath>

#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
/// An entry in the file: name, four floats, three curves of twelve words.
constexpr std::uint32_t kEntryBytes = 164;

/// A raised cosine from 0 (at 0) to 1 (at 1).
float rise(float u) { return (1.0f + std::cos((1.0f - u) * kPi)) * 0.5f; }

}  // namespace

// ---- curve ----------------------------------------------------------------------------------

float CameraShakeCurveParams::computeShape(float t) const {
  // Both ends of the range are inclusive; outside it the shake adds nothing.
  if (t < inputMin || t > inputMax) return 0.0f;
  // a zero fade time is no ramp on that side (an input below 0 would otherwise divide by it)
  float envelope = 1.0f;
  if (fadeInSec > 0.0f && t < fadeInSec) {
    envelope = rise(t / fadeInSec);
  } else if (fadeOutSec > 0.0f && t > inputMax - fadeOutSec) {
    // Mirrors the fade-in by measuring the time left. With inputMax 2 and a fade of 0.5, t = 1.75
    // gives rise(0.5) = 0.5, and t = 2 gives 0.
    envelope = rise((inputMax - t) / fadeOutSec);
  }
  // The peak is amplitude x intensity; the output range is not applied here. At frequency 5 one
  // oscillation takes 0.2 of input.
  return envelope * amplitude * intensity * std::sin(t * kTwoPi * frequency + phaseRad);
}

void CameraShakeCurveParams::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  BaseCurveParams::serializeFields(serializer, flags);
  serializer.serializeF32("frequency", frequency);
  serializer.serializeF32("amplitude", amplitude);
  serializer.serializeF32("phase", phaseRad);
}

// ---- entry ----------------------------------------------------------------------------------

void CameraShakeEntry::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // Name and four floats make 20 bytes and the curves 3 x 48 = 144, which is the 164 of
  // kEntryBytes; a field added here must change that constant too.
  serializer.serializeNameId("name", name);
  serializer.serializeF32("intensity", intensity);
  serializer.serializeF32("duration", durationSec);
  serializer.serializeF32("fadeIn", fadeInSec);
  serializer.serializeF32("fadeOut", fadeOutSec);
  CameraShakeCurveParams* curves[] = {&curveX, &curveY, &curveZ};
  const char* names[] = {"curveX", "curveY", "curveZ"};
  for (int i = 0; i < 3; ++i) {
    // A curve whose group does not open keeps its values, and the remaining curves are still
    // tried.
    if (!serializer.openGroup(names[i])) continue;
    curves[i]->serializeFields(serializer, flags);
    serializer.closeGroup();
  }
}

void CameraShakeEntry::configure() {
  // Fades of 0.4 and 0.5 fit a duration of 1; 0.7 and 0.5 do not. This keeps the two ramps from
  // overlapping.
  const bool fits = name.isValid() && intensity >= 0.0f && durationSec >= 0.0f && fadeInSec >= 0.0f &&
                    fadeOutSec >= 0.0f && durationSec >= fadeInSec + fadeOutSec;
  if (!fits) return;
  for (CameraShakeCurveParams* curve : {&curveX, &curveY, &curveZ}) {
    // Replaces the inputMax read from the data, so this must run after the curves are serialized;
    // inputMin stays as read.
    curve->inputMax = durationSec;
    curve->outputMin = -1.0f;
    curve->outputMax = 1.0f;
    curve->intensity = intensity;
    curve->fadeInSec = fadeInSec;
    curve->fadeOutSec = fadeOutSec;
  }
  configured = 1;
}

// ---- template -------------------------------------------------------------------------------

void CameraShakeConfig_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializeContainer(
      serializer, "entries", m_entries,
      [flags](CSerializerObject& s, CameraShakeEntry& entry) {
        entry.serialize(s, flags);
        // Configuring waits for a data read without failure, so an entry cut short is not marked
        // as ready.
        if (s.isReading() && (flags & SerializeFlags::kData) != 0 && s.runsLoadSteps() && !s.hasFailed()) {
          entry.configure();
        }
      },
      kEntryBytes);
}

// The pointer refers into m_entries, so it lasts only until that list changes.
const CameraShakeEntry* CameraShakeConfig_Template::findEntry(NameId name) const {
  for (const CameraShakeEntry& entry : m_entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace ORV
