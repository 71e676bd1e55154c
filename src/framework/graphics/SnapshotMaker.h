#pragma once
// SnapshotMaker: reads the screen back from GL into an upright RGBA image (the
// screenshot of headless runs). GL rows run bottom-up; the image's run top-down.

#include "platform/image/Png.h"

namespace Vesk {

class SnapshotMaker final {
 public:
  /// Largest accepted side of a snapshot, in pixels.
  static constexpr int kMaxSide = 16384;

  /// The screen rectangle (x, y, width, height in points, GL's origin) at `scale`
  /// pixels per point: (width * scale) x (height * scale) pixels, rows top-down,
  /// alpha opaque (the screen has none). Reads the screen even while a render
  /// target is applied. An empty or oversized rectangle gives an empty image.
  static Platform::RgbaImage glToImage(float x, float y, float width, float height, float scale = 1.0f);
};

}  // namespace Vesk
