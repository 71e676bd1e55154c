#pragma once
// BaseCurveParams: the engine's small value curve, a mapping of one float to
// one float: the input is scaled, offset and brought into the input range
// (clamped, or wrapped), shaped by the class's computeShape, scaled and offset
// again, optionally mirrored about the output maximum, and clamped to the
// output range. Camera blends, modifier zones, shakes and game effects feed
// it a normalised time. Plain value objects, copied field by field.
//
// LogisticParams shapes with a logistic over -6..6 scaled to run from about
// 0.0000123 at 0 to about 1.0000123 at 1 (every value sits 0.0000123 above
// the exactly normalised logistic; the default output clamp bounds it to 1).

#include <cstdint>

#include "engine/core/CSerializerObject.h"
#include "engine/core/IRTTIObject.h"

namespace ORV {

class BaseCurveParams : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(BaseCurveParams)
  ORV_DECLARE_CREATABLE(BaseCurveParams)

 public:
  BaseCurveParams() = default;
  BaseCurveParams(const BaseCurveParams&) = default;
  BaseCurveParams& operator=(const BaseCurveParams&) = default;
  ~BaseCurveParams() override = default;

  /// The whole mapping of x.
  float evaluate(float x) const;
  /// The shape alone, on an input already transformed and ranged; 0 here.
  virtual float computeShape(float x) const { return 0.0f; }
  /// Input offset, output offset, input scale, output scale, input range,
  /// output range (f32 each), then the wrap flag (i32). The invert flag is set by code.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags);

  float inputOffset = 0.0f;
  float outputOffset = 0.0f;
  float inputScale = 1.0f;
  float outputScale = 1.0f;
  float inputMin = 0.0f;
  float inputMax = 1.0f;
  float outputMin = 0.0f;
  /// Also the mirror of the inversion.
  float outputMax = 1.0f;
  /// Non-zero: the input wraps around its range; zero: it is clamped to it.
  std::uint32_t wrapInput = 0;
  /// Non-zero: the result becomes outputMax - value before the clamp.
  std::uint32_t invertOutput = 0;
};

class LogisticParams : public BaseCurveParams {
  ORV_DECLARE_CLASS(LogisticParams, BaseCurveParams)
  ORV_DECLARE_CREATABLE(LogisticParams)

 public:
  float computeShape(float x) const override;
  /// 2 x the input range.
  virtual float getSpan() const { return 2.0f * (inputMax - inputMin); }

  /// The logistic's numerator; set by code, not serialized.
  float gain = 1.0f;
};

}  // namespace ORV
