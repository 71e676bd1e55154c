#pragma once
// The first state: one colour, then state 0 from its second update.

#include "frontend/PlainColourState.h"

class SplashState final : public PlainColourState {
 public:
  /// Dark blue.
  static constexpr Colour kColour{16, 40, 96};
  static constexpr int16_t kId = 1;

  SplashState() : PlainColourState(kColour) {}

  /// -1 on the first update, 0 (IdleState) from the second on.
  int32_t update(int64_t stepMs) override;

 private:
  int32_t m_updates = 0;
};
