/*
 * Turns a finished cairo surface into straight RGBA with bled edges, and supplies the shapes and
 * fills that drawing code puts on it. The path helpers only add to the context's current path and
 * leave the filling to the caller, while the painting helpers set a source and paint at once.
 * Those leave their source, and some their line width, behind on the context, so a caller sets its
 * own before drawing on. Conversion copies the pixels, so it comes after the last drawing call.
 */
#include "CairoPicture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace TavrinContent {

RgbaPicture pictureWithBleed(cairo_surface_t* surface) {
  // cairo may hold back drawing, so the flush must come before the pixels are read.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  RgbaPicture out(w, h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* o = out.at(x, y);
      o[3] = static_cast<uint8_t>(a);
      // Alpha 0 would divide by zero; the pixel keeps its zeros until the bleed below colours it.
      if (a == 0) continue;
      // cairo stores colour already multiplied by alpha. Dividing undoes that, and a / 2 rounds to
      // nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
      o[0] = static_cast<uint8_t>((((p >> 16) & 0xFF) * 255 + a / 2) / a);
      o[1] = static_cast<uint8_t>((((p >> 8) & 0xFF) * 255 + a / 2) / a);
      o[2] = static_cast<uint8_t>(((p & 0xFF) * 255 + a / 2) / a);
    }
  }
  // Three passes: each empty pixel next to coloured ones takes their average colour.
  std::vector<uint8_t> filled(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < filled.size(); ++i) filled[i] = out.pixels[i * 4 + 3] != 0;
  for (int pass = 0; pass < 3; ++pass) {
    // Pixels coloured in this pass are marked only in next, so a pass reaches one pixel further
    // and no more, whatever the scan order.
    std::vector<uint8_t> next = filled;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (filled[static_cast<size_t>(y) * w + x]) continue;
        int sum[3] = {0, 0, 0};
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int sx = x + dx;
            const int sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h || !filled[static_cast<size_t>(sy) * w + sx]) continue;
            const uint8_t* p = out.at(sx, sy);
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
          }
        }
        if (n == 0) continue;
        uint8_t* o = out.at(x, y);
        for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(sum[c] / n);
        next[static_cast<size_t>(y) * w + x] = 1;
      }
    }
    filled.swap(next);
  }
  return out;
}

// The unit circle is drawn under a scale that is undone before the caller strokes, so an outline
// keeps an even width. Both radii must be non-zero, as cairo rejects a scale of 0.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979);
  cairo_restore(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * 3.14159265358979);
  cairo_close_path(cr);
}

void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void fillOutlined(cairo_t* cr, const std::function<void()>& path, const Colour& fill, double width,
                  const Colour& line) {
  cairo_new_path(cr);
  path();
  if (width > 0) {
    setColour(cr, line);
    // Width 1.5 strokes 3 wide; the fill then hides the inner 1.5, which takes an opaque fill
    // colour.
    cairo_set_line_width(cr, width * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  setColour(cr, fill);
  cairo_fill(cr);
}

void softGlow(cairo_t* cr, double cx, double cy, double r, const Colour& c, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 0.35, c.r, c.g, c.b, alpha * 0.6);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  circlePath(cr, cx, cy, r);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this drops only ours.
  cairo_pattern_destroy(g);
}

// At height 100 the base is 44 wide, and the shoulders sit 75 up on the left and 70 up on the
// right, moved by half the lean.
void shardPath(cairo_t* cr, double x, double base, double height, double lean) {
  const double half = height * 0.22;
  cairo_move_to(cr, x - half, base);
  cairo_line_to(cr, x - half * 0.8 + lean * 0.5, base - height * 0.75);
  cairo_line_to(cr, x + lean, base - height);
  cairo_line_to(cr, x + half * 0.8 + lean * 0.5, base - height * 0.7);
  cairo_line_to(cr, x + half, base);
  cairo_close_path(cr);
}

void shardLitFace(cairo_t* cr, double x, double base, double height, double lean, double lift) {
  // The same 0.22 as in shardPath: change both together or the face no longer fits its shard.
  const double half = height * 0.22;
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_move_to(cr, x - half * 0.45, base - lift);
  cairo_line_to(cr, x - half * 0.35 + lean * 0.5, base - height * 0.7);
  cairo_line_to(cr, x + lean * 0.8, base - height * 0.92);
  cairo_line_to(cr, x, base - lift);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void forkedRoot(cairo_t* cr, double x, double y, double len, double sway, const Colour& c) {
  setColour(cr, c);
  cairo_set_line_width(cr, 3.5);
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + sway * 2, y + len * 0.3, x - sway, y + len * 0.6, x + sway, y + len);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, x + sway * 0.6, y + len * 0.4);
  cairo_line_to(cr, x + sway * 0.6 + 14, y + len * 0.55);
  cairo_stroke(cr);
}

void fadeDown(cairo_t* cr, double w, double top, double bottom, const Colour& c) {
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgba(fade, 0, c.r, c.g, c.b, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, c.r, c.g, c.b, 0);
  cairo_rectangle(cr, 0, top, w, bottom - top);
  cairo_set_source(cr, fade);
  cairo_fill(cr);
  cairo_pattern_destroy(fade);
}

void layeredBands(cairo_t* cr, double w, double h, const Colour& middle, const Colour& others) {
  constexpr double kTwoPi = 2 * 3.14159265358979323846;
  for (int b = 0; b < 3; ++b) {
    const double y0 = h * (0.1 + b / 3.0);
    const double thick = h * (0.06 + 0.03 * b);
    const Colour c = b == 1 ? middle : others;
    for (double dy : {-h, 0.0, h}) {
      cairo_new_path(cr);
      for (int x = 0; x <= int(w); x += 4) {
        // Band b's upper edge makes b + 1 whole periods across w, so its height at x = 0 equals
        // that at x = w and the tiles join.
        cairo_line_to(cr, x, y0 + dy + h * 0.03 * std::sin(kTwoPi * (b + 1) * x / w + b));
      }
      for (int x = int(w); x >= 0; x -= 4) {
        cairo_line_to(cr, x, y0 + dy + thick + h * 0.02 * std::sin(kTwoPi * (b + 2) * x / w + b * 2));
      }
      cairo_close_path(cr);
      setColour(cr, c.withAlpha(0.8));
      cairo_fill(cr);
    }
  }
}

void frondTuft(cairo_t* cr, double x, double baseY, double size, double reach, const Colour& light,
               const Colour& dark, const Colour& line) {
  // Odd b, negative ones too, leaves a non-zero remainder, so -3, -1, 1 and 3 are light. Tips
  // stand at 0.55 of size in the middle and 0.40 at the outermost, and later fronds overlap
  // earlier ones.
  for (int b = -3; b <= 3; ++b) {
    fillOutlined(
        cr,
        [&] {
          cairo_move_to(cr, x + b * size * 0.04 - size * 0.03, baseY);
          cairo_curve_to(cr, x + b * size * 0.06, baseY - size * 0.3, x + b * size * 0.15, baseY - size * 0.5,
                         x + b * size * reach, baseY - size * (0.55 - 0.05 * std::abs(b)));
          cairo_curve_to(cr, x + b * size * 0.1, baseY - size * 0.4, x + b * size * 0.05, baseY - size * 0.2,
                         x + b * size * 0.04 + size * 0.03, baseY);
          cairo_close_path(cr);
        },
        b % 2 ? light : dark, 1.5, line);
  }
}

}  // namespace TavrinContent
