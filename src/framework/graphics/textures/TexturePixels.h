#pragma once
// TexturePixels: the CPU passes that prepare a decoded RGBA8 image for alpha
// blending before it is uploaded as a texture.
//
// The image decoder hands over premultiplied pixels (colour already scaled by
// alpha). Textures are blended with (source alpha, one minus source alpha), so
// the colour is divided back by alpha (un-premultiply), and fully transparent
// pixels take the average colour of their visible neighbours (bleed) so that
// linear filtering at a sprite's edge does not pull in black fringes.
//
// Buffers are tightly packed rows of width x 4 bytes (R, G, B, A).

#include <cstddef>
#include <cstdint>

namespace Vesk {

/// What the rows of an image hold by alpha, for a renderer to leave out what cannot
/// show: the longest run of rows whose every pixel has alpha 0 (clear), and the
/// longest run of rows whose every pixel has alpha 255 (opaque), as [first, end).
/// An empty run has first == end. Rows count from the top.
struct TextureAlphaRows {
  uint32_t height = 0;
  uint32_t clearFirst = 0;
  uint32_t clearEnd = 0;
  uint32_t opaqueFirst = 0;
  uint32_t opaqueEnd = 0;
};

/// Measures the alpha rows of an image of tightly packed RGBA rows.
TextureAlphaRows measureAlphaRows(const uint8_t* rgba, size_t width, size_t height);

/// Scales R, G and B of every pixel by alpha / 255, rounded to nearest, the way the
/// platform decoder draws an image. Alpha is unchanged.
void premultiplyPixels(uint8_t* rgba, size_t width, size_t height);

/// For every pixel whose alpha a is neither 0 nor 255, each of R, G, B becomes
/// min(255, integer part of c / (a / 255)) in single precision.
/// Returns true when at least one such pixel was found (the image is translucent).
bool unpremultiplyPixels(uint8_t* rgba, size_t width, size_t height);

/// premultiplyPixels then unpremultiplyPixels, in one pass and byte for byte the
/// same, by a table of the two steps' result for every colour and alpha; answers
/// what unpremultiplyPixels does.
bool premultiplyAndBack(uint8_t* rgba, size_t width, size_t height);

/// Row by row from the top, left to right: every pixel with alpha 0 takes the
/// integer mean R, G, B of those of its eight neighbours whose alpha is above 0
/// (coordinates past an edge are clamped to it, so a neighbour can count twice).
/// A pixel without a visible neighbour is left unchanged; alpha stays 0. Only clear
/// pixels change and only visible ones are read, so the order does not matter: the
/// pass skips at once the clear pixels far from any visible one.
void bleedTransparentPixels(uint8_t* rgba, size_t width, size_t height);

}  // namespace Vesk
