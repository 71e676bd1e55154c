#pragma once
// RotScaleFX: an effect that spins, grows and darkens the element it wraps around
// the screen centre. Per millisecond (a frame counts at most 16 ms): scale +0.003125,
// angle -0.9375 degrees, every colour component -0.0009375 (red, green and blue
// stop at 0, the opacity does not). It never resets itself: reset() before each use.
// The loading screen puts it on the main view while it closes.

#include <cstdint>

#include "framework/ui/GameElementFX.h"

class RotScaleFX final : public Vesk::GameElementFX {
 public:
  /// Reads the logical screen size.
  RotScaleFX();

  /// Scale 1, angle 0, colour white and opaque.
  void reset();
  float getScale() const { return m_scale; }
  float getAngle() const { return m_angle; }
  const float* getColor() const { return m_color; }

  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  float m_scale = 1.0f;
  float m_scaleSpeed = 0.003125f;
  float m_angle = 0.0f;
  float m_angleSpeed = -0.9375f;
  float m_screenWidth = 1024.0f;
  float m_screenHeight = 768.0f;
  float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_colorSpeed = -0.0009375f;
};
