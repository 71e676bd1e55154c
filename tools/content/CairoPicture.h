#pragma once
// Pictures drawn with cairo, made ready for the game: straight (not premultiplied)
// RGBA, with the colour of the drawn pixels bled into the empty ones around them, so
// that texture filtering never shows a dark seam around a cut-out.

#include <cairo.h>

#include "PngWriter.h"

namespace TavrinContent {

/// The surface (ARGB32) as straight RGBA, its empty pixels up to three pixels from a
/// drawn one taking the average colour of their drawn neighbours (alpha stays 0).
RgbaPicture pictureWithBleed(cairo_surface_t* surface);

/// An ellipse about (cx, cy) as a sub-path of its own, to be filled.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

}  // namespace TavrinContent
