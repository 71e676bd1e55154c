#pragma once
// Camera shakes: named, timed displacements of the camera along x, y and
// depth, each axis a damped sine (CameraShakeCurveParams). The game's shakes
// are authored once in "vesk/gameconfig/camerashakeconfig.isg", a list of
// entries held by CameraShakeConfig_Template; the camera director starts one
// by name and adds the three curve values to its position while it runs.
//
// An entry read from data is configured at once: it qualifies when its name is
// valid, every time and the intensity are >= 0 and the duration holds both
// fades; only configured entries ever start. Per entry the file holds 164
// bytes: name, intensity, duration, fade-in, fade-out, then three curves of
// the curve's nine base fields plus frequency, amplitude and phase.

#include <cstdint>
#include <vector>

#include "engine/camera/BaseCurveParams.h"
#include "engine/core/NameId.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

class CameraShakeCurveParams : public BaseCurveParams {
  ORV_DECLARE_CLASS(CameraShakeCurveParams, BaseCurveParams)
  ORV_DECLARE_CREATABLE(CameraShakeCurveParams)

 public:
  /// envelope x amplitude x intensity x sin(t x 2 pi x frequency + phase); 0 outside the input range.
  float computeShape(float t) const override;
  /// The input range.
  virtual float getSpan() const { return inputMax - inputMin; }
  /// The base fields, then frequency, amplitude and phase.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags);

  /// Oscillations per second of curve input.
  float frequency = 5.0f;
  float amplitude = 1.0f;
  float phaseRad = 0.0f;
  /// Copied from the entry when it is configured (not in the file).
  float intensity = 1.0f;
  float fadeInSec = 0.0f;
  float fadeOutSec = 1.0f;
};

struct CameraShakeEntry {
  /// The fields of the file, in its order.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// Checks the timings and, when they fit, prepares the curves and sets configured.
  void configure();

  NameId name;
  float intensity = 1.0f;
  float durationSec = 0.0f;
  float fadeInSec = 0.0f;
  float fadeOutSec = 0.0f;
  CameraShakeCurveParams curveX;
  CameraShakeCurveParams curveY;
  CameraShakeCurveParams curveZ;
  /// Set when the entry passed configure; only configured entries start.
  std::uint32_t configured = 0;
};

class CameraShakeConfig_Template final : public TemplateObj {
  ORV_DECLARE_CLASS(CameraShakeConfig_Template, TemplateObj)
  ORV_DECLARE_CREATABLE(CameraShakeConfig_Template)

 public:
  static constexpr const char* kConfigPath = "vesk/gameconfig/camerashakeconfig.isg";

  CameraShakeConfig_Template() = default;
  explicit CameraShakeConfig_Template(const FilePath& path) : TemplateObj(path) {}

  /// The entry list; entries read with data flags are configured unless the
  /// serializer skips the load steps.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// The first entry named name (configured or not), or null.
  const CameraShakeEntry* findEntry(NameId name) const;

  std::vector<CameraShakeEntry> m_entries;
};

}  // namespace ORV
