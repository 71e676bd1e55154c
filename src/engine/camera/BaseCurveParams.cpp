/*
 * Evaluates and serializes the value curve; evaluate does the ranging and scaling and leaves the
 * shape to the virtual computeShape.
 */
#include "engine/camera/BaseCurveParams.h"

#include <cmath>

namespace ORV {

namespace {

/// The logistic at -6 and +6, as f32 constants, and the scale between them.
constexpr float kLogisticLow = 0.0024726237f;
constexpr float kLogisticHigh = 0.9975274f;
constexpr float kLogisticScale = 1.0f / (kLogisticHigh - kLogisticLow);
constexpr float kE = 2.7182817f;

}  // namespace

float BaseCurveParams::evaluate(float x) const {
  float t = inputScale * x + inputOffset;
  const float range = inputMax - inputMin;
  // Wrapping carries the overshoot in from the opposite end. With range 0..1, -0.25 becomes 1 -
  // 0.25 = 0.75, and 1.25 becomes 0 + 0.25 = 0.25.
  if (t < inputMin) t = wrapInput != 0 ? inputMax - std::fmod(inputMin - t, range) : inputMin;
  if (t > inputMax) t = wrapInput != 0 ? inputMin + std::fmod(t - inputMax, range) : inputMax;
  float y = computeShape(t) * outputScale + outputOffset;
  if (invertOutput != 0) y = outputMax - y;
  if (y < outputMin) return outputMin;
  if (y > outputMax) return outputMax;
  return y;
}

void BaseCurveParams::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeF32("inputOffset", inputOffset);
  serializer.serializeF32("outputOffset", outputOffset);
  serializer.serializeF32("inputScale", inputScale);
  serializer.serializeF32("outputScale", outputScale);
  serializer.serializeF32("inputMin", inputMin);
  serializer.serializeF32("inputMax", inputMax);
  serializer.serializeF32("outputMin", outputMin);
  serializer.serializeF32("outputMax", outputMax);
  // The unsigned flag passes through a signed local, and the copy back keeps a value that was
  // read.
  std::int32_t wrap = std::int32_t(wrapInput);
  serializer.serializeI32("wrapInput", wrap);
  wrapInput = std::uint32_t(wrap);
}

float LogisticParams::computeShape(float x) const {
  // a float power, as the curve was tuned with
  const float e = std::pow(kE, -(12.0f * x - 6.0f));
  // With gain 1, x = 0.5 gives e = 1, and 1.00497 x 0.5 - 0.00247 is about 0.50001. Gain scales
  // the logistic before the low end is subtracted.
  return kLogisticScale * (gain / (1.0f + e)) - kLogisticLow;
}

}  // namespace ORV
