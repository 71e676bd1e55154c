#pragma once
// Stored pictures for headless screenshot tests: a frame read back from the
// bound framebuffer, and its comparison with a picture kept in the source tree.
//
// Rasterisers may differ by a step on edges, so a small share of channel values
// may stray from the stored picture, none of them by much. Run the tests with
// TAVRIN_UPDATE_REFERENCES=1 to store this run's frames as the new pictures,
// then look at them and check them in.

#include <gtest/gtest.h>

#include <string>

#include "platform/image/Png.h"

namespace Vesk {
class OGLGraphic;
}

namespace TestSupport {

/// The framebuffer's top-left width x height pixels, rows from the top, fully opaque.
Platform::RgbaImage readFrame(Vesk::OGLGraphic& graphic, int width, int height);

/// Success when at most `strayShare` of the frame's colour channel values differ by more
/// than `tolerance` from the picture at `referencePath`. On a failure this run's
/// frame is written to GoogleTest's temporary folder as <name>_actual.png.
::testing::AssertionResult matchesReferencePicture(const Platform::RgbaImage& frame,
                                                   const std::string& referencePath, int tolerance = 3,
                                                   double strayShare = 0.01);

}  // namespace TestSupport
