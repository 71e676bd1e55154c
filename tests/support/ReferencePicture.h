#pragma once
// Stored pictures for headless screenshot tests: a frame read back from the
// bound framebuffer, and its comparison with a picture kept in the source tree.
//
// A headless run draws the same frame every time, so a frame must match its
// picture nearly exactly: a pixel strays when one of its colour channels differs
// by more than a small step, and strays pass only while they are few and
// scattered. Any connected group of more than a few stray pixels fails, so a
// missing button, a moved label or a wrong colour fails however small its share
// of the frame. Run the tests with TAVRIN_UPDATE_REFERENCES=1 to store this
// run's frames as the new pictures, then look at them and check them in.

#include <gtest/gtest.h>

#include <string>

#include "platform/image/Png.h"

namespace Vesk {
class OGLGraphic;
}

namespace TestSupport {

/// How far a frame may stray from its stored picture.
struct PictureTolerance {
  /// A colour channel differing by at most this much is the same (0..255).
  int channel = 3;
  /// The most stray pixels in one group of pixels touching at sides or corners.
  int groupPixels = 4;
  /// The most stray pixels in the whole frame.
  int strayPixels = 32;
};

/// The stray pixels of a frame against a stored picture of the same size.
struct PictureDifference {
  int strayPixels = 0;
  /// The largest group of stray pixels touching at sides or corners, and its bounds (pixels, inclusive).
  int largestGroup = 0;
  int groupLeft = 0;
  int groupTop = 0;
  int groupRight = 0;
  int groupBottom = 0;
};

/// The framebuffer's top-left width x height pixels, rows from the top, fully opaque.
Platform::RgbaImage readFrame(Vesk::OGLGraphic& graphic, int width, int height);

/// Compares the colour channels of two pictures of one size (alpha is not compared).
PictureDifference comparePictures(const Platform::RgbaImage& frame, const Platform::RgbaImage& stored,
                                  int channelTolerance);

/// Success when the frame strays from the picture at `referencePath` within `tolerance`.
/// On a failure this run's frame is written to GoogleTest's temporary folder as
/// <name>_actual.png, and the stray pixels, in red over a faded frame, as <name>_strays.png.
::testing::AssertionResult matchesReferencePicture(const Platform::RgbaImage& frame,
                                                   const std::string& referencePath,
                                                   const PictureTolerance& tolerance = {});

}  // namespace TestSupport
