#pragma once
// Stored pictures for headless screenshot tests: a frame read back from the
// bound framebuffer, and its comparison with a picture kept in the source tree.
//
// A picture is kept at half the frame's size (each of its pixels the mean of a
// block of 2 x 2), so that a retaken one adds tens of kilobytes to the
// repository rather than hundreds; a button, a label or a creature still covers
// hundreds of its pixels.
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

/// How far a frame may stray from its stored picture, in the picture's (half-size) pixels.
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

/// The picture kept for a frame: half its width and height (rounded up), each pixel the
/// rounded mean of the frame's block of 2 x 2 (of what of it lies in the frame), opaque.
Platform::RgbaImage halfSize(const Platform::RgbaImage& frame);

/// Compares the colour channels of two pictures of one size (alpha is not compared).
PictureDifference comparePictures(const Platform::RgbaImage& frame, const Platform::RgbaImage& stored,
                                  int channelTolerance);

/// The folder of the build that receives the frames of failed comparisons (made when missing).
std::string pictureEvidenceFolder();

/// Success when the frame, at half its size, strays from the picture at `referencePath`
/// within `tolerance`. On a failure this run's frame is written to pictureEvidenceFolder()
/// whole as <name>_actual.png, and the stray pixels of its half size, in red over it
/// faded, as <name>_strays.png.
::testing::AssertionResult matchesReferencePicture(const Platform::RgbaImage& frame,
                                                   const std::string& referencePath,
                                                   const PictureTolerance& tolerance = {});

}  // namespace TestSupport
