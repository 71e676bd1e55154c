#pragma once
// Told of every touch at once by the input manager, in logical coordinates.

#include <cstdint>

namespace Vesk {

class TouchScreenListener {
 public:
  virtual ~TouchScreenListener() = default;
  virtual void touchBegan(int16_t x, int16_t y) = 0;
  virtual void touchMoved(int16_t previousX, int16_t previousY, int16_t x, int16_t y) = 0;
  /// Ended and cancelled touches both arrive here.
  virtual void touchEnded(int16_t x, int16_t y) = 0;
};

}  // namespace Vesk
