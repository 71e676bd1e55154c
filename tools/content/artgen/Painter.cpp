#include "Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "CairoPicture.h"
#include "CaveLookPainter.h"
#include "LookBook.h"
#include "LookPainter.h"

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979323846;

int toInt(const std::vector<std::string>& words, size_t index, int fallback = 0) {
  return index < words.size() ? std::atoi(words[index].c_str()) : fallback;
}
std::string word(const std::vector<std::string>& words, size_t index, const char* fallback = "") {
  return index < words.size() ? words[index] : std::string(fallback);
}

// Small deterministic generator, so the pictures never change between builds.
struct Random {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

// The sky, ground and accent colours of each world's landscapes.
struct WorldLook {
  const char* skyTop;
  const char* skyBottom;
  const char* ground;
  const char* groundDark;
  bool night;
  bool snow;
  /// Under the ground: a roof of hanging rocks and a glow of lava in place of the sun and clouds,
  /// and rocks rising where a tree would stand.
  bool cave = false;
};
constexpr WorldLook kWorlds[7] = {
    {"sky_dark", "sky", "leaf", "leaf_dark", false, false},
    {"outline", "danger_dark", "stone_dark", "outline", false, false, true},
    {"stone_dark", "stone", "earth", "earth_dark", false, false},
    {"sky", "cream", "accent", "accent_dark", false, false},
    {"purple_dark", "pink", "stone", "stone_dark", false, false},
    {"sky_dark", "white", "white", "stone", false, true},
    {"night_dark", "night", "purple", "purple_dark", true, false},
};

// The mood of a backdrop layer's texture kind: "backdrop<mood><layer>" ("backdrophills" is
// the day's, "backdropnighthills" the night's); empty when the kind is not that layer's.
std::string backdropMood(const std::string& kind, const std::string& layer) {
  for (const char* mood : {"", "night", "storm", "wood"}) {
    if (kind == "backdrop" + std::string(mood) + layer) return *mood != 0 ? mood : "day";
  }
  return std::string();
}

}  // namespace

// ---- primitives -------------------------------------------------------------------------------------------

void Painter::set(const Colour& c) { setColour(m_cr, c); }

void Painter::roundRect(double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(m_cr);
  cairo_arc(m_cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(m_cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(m_cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(m_cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(m_cr);
}

void Painter::circle(double cx, double cy, double r) { circlePath(m_cr, cx, cy, r); }

void Painter::star(double cx, double cy, double outer, double inner, int points, double turnRad) {
  cairo_new_sub_path(m_cr);
  for (int i = 0; i < points * 2; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = turnRad - kPi / 2 + i * kPi / points;
    if (i == 0) {
      cairo_move_to(m_cr, cx + r * std::cos(a), cy + r * std::sin(a));
    } else {
      cairo_line_to(m_cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
  }
  cairo_close_path(m_cr);
}

void Painter::solid(const Path& path, const Colour& fill, double outline, bool shadow) {
  cairo_new_path(m_cr);
  path();
  double x1, y1, x2, y2;
  cairo_path_extents(m_cr, &x1, &y1, &x2, &y2);
  const double h = y2 - y1;
  cairo_new_path(m_cr);
  if (shadow) {
    // A soft shadow: the shape lowered, in a few widening translucent layers.
    cairo_save(m_cr);
    cairo_translate(m_cr, 0, std::max(3.0, h * 0.05));
    for (int k = 3; k >= 1; --k) {
      path();
      set(colour("outline").withAlpha(0.12));
      cairo_set_line_width(m_cr, outline + 3.0 * k);
      cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(m_cr);
      cairo_fill(m_cr);
    }
    cairo_restore(m_cr);
  }
  // The outline goes behind the fill at twice its width: only its outer half shows, and
  // shapes made of overlapping parts get one outline around the whole.
  if (outline > 0) {
    path();
    stroke([] {}, 2 * outline, colour("outline"));
  }
  path();
  set(fill);
  cairo_fill_preserve(m_cr);
  cairo_save(m_cr);
  cairo_clip(m_cr);
  // Shade: the part of the shape that a copy moved up does not cover (a lower crescent).
  cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(m_cr, x1 - 2, y1 - 2, x2 - x1 + 4, h + 4);
  cairo_save(m_cr);
  cairo_translate(m_cr, 0, -std::max(2.0, h * 0.14));
  path();
  cairo_restore(m_cr);
  set(fill.shade(-0.22));
  cairo_fill(m_cr);
  // Highlight: the upper crescent, lighter.
  cairo_rectangle(m_cr, x1 - 2, y1 - 2, x2 - x1 + 4, h + 4);
  cairo_save(m_cr);
  cairo_translate(m_cr, 0, std::max(1.5, h * 0.09));
  path();
  cairo_restore(m_cr);
  set(fill.shade(0.35));
  cairo_fill(m_cr);
  cairo_restore(m_cr);
  cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(m_cr);
}

void Painter::stroke(const Path& path, double width, const Colour& c) {
  path();
  set(c);
  cairo_set_line_width(m_cr, width);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(m_cr);
}

void Painter::glow(double cx, double cy, double r, const Colour& c, double alpha) {
  softGlow(m_cr, cx, cy, r, c, alpha);
}

void Painter::text(const std::string& s, double cx, double cy, double size, const Colour& fill,
                   double outline) {
  cairo_select_font_face(m_cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(m_cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(m_cr, s.c_str(), &e);
  cairo_new_path(m_cr);
  cairo_move_to(m_cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_text_path(m_cr, s.c_str());
  cairo_path_t* path = cairo_copy_path(m_cr);
  cairo_new_path(m_cr);
  solid([&] { cairo_append_path(m_cr, path); }, fill, outline);
  cairo_path_destroy(path);
}

// ---- pictures
// ----------------------------------------------------------------------------------------------

bool Painter::paintPicture(const std::vector<std::string>& words, double w, double h, std::string& error) {
  const std::string kind = word(words, 0);
  const double m = 4;  // room for the outline and the shadow
  if (kind == "panel") {
    panel(word(words, 1), w, h);
  } else if (kind == "round" || kind == "pill") {
    button(kind == "round", word(words, 1), word(words, 2), w, h);
  } else if (kind == "icon") {
    const std::string name = word(words, 1);
    if (name == "tap" || name == "jump" || name == "fly" || name == "fist") {
      // the HUD's touch hints stand on a pad of their own, so they read as controls on the
      // screen and never as something standing in the level behind them
      hintPad(w, h);
      icon(name, w / 2, h / 2, (std::min(w, h) - 2 * m) * 0.8, false);
    } else {
      icon(name, w / 2, h / 2, std::min(w, h) - 2 * m, false);
    }
  } else if (kind == "hero") {
    if (!hero(word(words, 1), word(words, 2) == "cheer", w, h, error)) return false;
  } else if (kind == "face") {
    face(toInt(words, 1), w, h);
  } else if (kind == "thumb") {
    thumb(toInt(words, 1), w, h);
  } else if (kind == "world") {
    worldBadge(toInt(words, 1), w, h);
  } else if (kind == "disc") {
    disc(word(words, 1), w, h);
  } else if (kind == "deco") {
    deco(word(words, 1), w, h);
  } else if (kind == "padbtn") {
    padButton(word(words, 1), w, h);
  } else if (kind == "bird") {
    bird(toInt(words, 1), w, h);
  } else if (kind == "medal") {
    medal(word(words, 1), w, h);
  } else if (!paintEffect(kind, words, w, h) && !paintPlate(kind, words, w, h)) {
    error = "unknown picture \"" + kind + "\"";
    return false;
  }
  return true;
}

// glows, sparkles, confetti, puffs, gems, the trophy, the level's plates, ribbons and frames;
// false for another kind
bool Painter::paintEffect(const std::string& kind, const std::vector<std::string>& words, double w,
                          double h) {
  const double m = 4;  // room for the outline and the shadow
  if (kind == "glow") {
    const std::string tint = word(words, 1);
    const Colour c = tint == "warm"   ? colour("cream")
                     : tint == "cool" ? colour("sky").shade(0.6)
                                      : colour("white");
    glow(w / 2, h / 2, std::min(w, h) / 2 - 1, c, 1.0);
  } else if (kind == "sparkle" || kind == "star4") {
    const double r = std::min(w, h) / 2 - 1;
    glow(w / 2, h / 2, r * 0.7, colour("white"), 0.7);
    star(w / 2, h / 2, r, r * (kind == "sparkle" ? 0.22 : 0.35), 4, kind == "sparkle" ? 0 : kPi / 4);
    set(colour("white"));
    cairo_fill(m_cr);
  } else if (kind == "confetti") {
    const std::string name = word(words, 1);
    const Colour c = colour(name == "red" ? "danger" : name == "sky" ? "sky" : name);
    roundRect(1, 1, w - 2, h - 2, 3);
    set(c);
    cairo_fill(m_cr);
    roundRect(2, 2, w - 4, (h - 4) / 2, 2);
    set(c.shade(0.4));
    cairo_fill(m_cr);
  } else if (kind == "puff") {
    const int k = toInt(words, 1);
    const double r = std::min(w, h) / 2 - 1;
    glow(w / 2, h / 2, r, colour("white"), 0.5);
    // A tiny light skull: round head, two eye holes.
    circle(w / 2, h / 2 - 1, r * 0.55);
    set(colour("white").withAlpha(0.9));
    cairo_fill(m_cr);
    set(colour("stone").withAlpha(0.9));
    circle(w / 2 - r * 0.22, h / 2 - 2 + (k % 2), r * 0.14);
    circle(w / 2 + r * 0.22, h / 2 - 2 + (k / 2), r * 0.14);
    cairo_fill(m_cr);
  } else if (kind == "gem") {
    static const char* kGems[] = {"danger", "accent", "leaf", "sky", "purple", "pink"};
    const Colour c = colour(kGems[toInt(words, 1) % 6]);
    solid([&] { star(w / 2, h / 2, std::min(w, h) / 2 - 3, std::min(w, h) / 2 - 7, 6, 0); }, c, 2);
  } else if (kind == "trophy") {
    const Colour gold = colour("accent");
    solid([&] { roundRect(w * 0.3, h * 0.78, w * 0.4, h * 0.16, 4); }, colour("earth"), 3, true);
    solid([&] { cairo_rectangle(m_cr, w * 0.45, h * 0.6, w * 0.1, h * 0.2); }, gold, 3);
    solid(
        [&] {
          cairo_new_sub_path(m_cr);
          cairo_move_to(m_cr, w * 0.2, h * 0.1);
          cairo_line_to(m_cr, w * 0.8, h * 0.1);
          cairo_curve_to(m_cr, w * 0.8, h * 0.5, w * 0.65, h * 0.62, w * 0.5, h * 0.62);
          cairo_curve_to(m_cr, w * 0.35, h * 0.62, w * 0.2, h * 0.5, w * 0.2, h * 0.1);
          cairo_close_path(m_cr);
        },
        gold, 3);
    stroke([&] { cairo_arc(m_cr, w * 0.2, h * 0.26, w * 0.12, kPi / 2, 3 * kPi / 2); }, 4,
           colour("accent_dark"));
    stroke([&] { cairo_arc(m_cr, w * 0.8, h * 0.26, w * 0.12, -kPi / 2, kPi / 2); }, 4,
           colour("accent_dark"));
    solid([&] { star(w / 2, h * 0.32, w * 0.14, w * 0.06, 5, 0); }, colour("white"), 2);
  } else if (kind == "levelbg") {
    const std::string v = word(words, 1);
    const Colour c = v == "locked" ? colour("stone") : v == "dark" ? colour("purple") : colour("cream");
    solid([&] { roundRect(m, m, w - 2 * m, h - 2 * m - 3, 22); }, c, 3, true);
    if (v == "locked") icon("lock", w / 2, h / 2, h * 0.45, true);
  } else if (kind == "levelframe") {
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    solid(
        [&] {
          roundRect(m, m, w - 2 * m, h - 2 * m - 3, 24);
          roundRect(m + 10, m + 10, w - 2 * m - 20, h - 2 * m - 23, 16);
        },
        colour("border_light"), 3);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
  } else if (kind == "ribbon" && word(words, 1) == "slanted") {
    // the results' caption ribbon, turned as its caption is (35 degrees, clockwise), about its centre
    const double length = std::min(w, h) * 1.25;
    const double thickness = length * 0.24;
    cairo_save(m_cr);
    cairo_translate(m_cr, w / 2, h / 2);
    cairo_rotate(m_cr, 35.0 * kPi / 180.0);
    // the ribbon's face, not its folds, centred on the anchor
    cairo_translate(m_cr, -length / 2, -(thickness * 0.39 + 4));
    banner(colour("accent"), length, thickness);
    cairo_restore(m_cr);
  } else if (kind == "ribbon" || kind == "banner") {
    banner(kind == "ribbon"            ? colour("accent")
           : word(words, 1) == "small" ? colour("sky_dark")
                                       : colour("danger"),
           w, h);
  } else if (kind == "frame") {
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    solid(
        [&] {
          roundRect(m, m, w - 2 * m, h - 2 * m - 3, 14);
          roundRect(m + 14, m + 14, w - 2 * m - 28, h - 2 * m - 31, 8);
        },
        colour("earth"), 3, true);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
    roundRect(m + 16, m + 16, w - 2 * m - 32, h - 2 * m - 35, 6);
    set(colour("cream").withAlpha(0.5));
    cairo_fill(m_cr);
    // a picture still to earn: its frame with a lock in the middle
    if (word(words, 1) == "locked") icon("lock", w / 2, h / 2 - 2, std::min(w, h) * 0.45, false);
  } else {
    return false;
  }
  return true;
}

// the logo, signs, medallions, bubbles, the death screen's pictures, cards, dots and the
// cursor; false for another kind
bool Painter::paintPlate(const std::string& kind, const std::vector<std::string>& words, double w, double h) {
  const double m = 4;  // room for the outline and the shadow
  if (kind == "logo") {
    solid([&] { roundRect(m + 10, h * 0.18, w - 2 * m - 20, h * 0.64, 30); }, colour("leaf"), 3, true);
    text("TAVRIN", w / 2, h / 2, h * 0.42, colour("accent"), 4);
  } else if (kind == "sign") {
    solid([&] { cairo_rectangle(m_cr, w * 0.47, h * 0.6, w * 0.06, h * 0.38); }, colour("earth_dark"), 3);
    solid([&] { roundRect(m, m, w - 2 * m, h * 0.66, 16); }, colour("earth"), 3, true);
    for (int k = 1; k < 3; ++k) {
      stroke(
          [&] {
            cairo_move_to(m_cr, m + 18, m + h * 0.22 * k);
            cairo_line_to(m_cr, w - m - 18, m + h * 0.22 * k);
          },
          2, colour("earth_dark"));
    }
  } else if (kind == "medallion") {
    solid([&] { circle(w / 2, h / 2, std::min(w, h) / 2 - m - 2); }, colour("accent"), 3, true);
    solid([&] { circle(w / 2, h / 2, std::min(w, h) / 2 - m - 22); }, colour("cream"), 3);
    solid([&] { star(w / 2, h / 2, w * 0.22, w * 0.1, 5, 0); }, colour("accent"), 3);
  } else if (kind == "bubble") {
    const double r = std::min(w, h) / 2 - 2;
    circle(w / 2, h / 2, r);
    set(colour("white").withAlpha(0.25));
    cairo_fill_preserve(m_cr);
    set(colour("white").withAlpha(0.9));
    cairo_set_line_width(m_cr, 2);
    cairo_stroke(m_cr);
    circle(w / 2 - r * 0.35, h / 2 - r * 0.35, r * 0.2);
    set(colour("white"));
    cairo_fill(m_cr);
  } else if (kind == "tomb" || kind == "mound" || kind == "skull" || kind == "grass" || kind == "crown" ||
             kind == "lantern" || kind == "cloud" || kind == "gift") {
    deco(kind, w, h);
  } else if (kind == "skullsign") {
    solid([&] { roundRect(m, m, w - 2 * m, h - 2 * m - 4, 18); }, colour("purple"), 3, true);
    deco("skull", w, h);
  } else if (kind == "deathcurtain") {
    solid(
        [&] {
          cairo_move_to(m_cr, m, h - m);
          cairo_line_to(m_cr, m, h * 0.35);
          cairo_curve_to(m_cr, m, m, w - m, m, w - m, h * 0.2);
          cairo_line_to(m_cr, w - m, h - m);
          cairo_close_path(m_cr);
        },
        colour("purple_dark"), 3);
    for (int k = 0; k < 4; ++k) {
      stroke(
          [&] {
            cairo_move_to(m_cr, w * (0.2 + 0.2 * k), h * 0.3);
            cairo_curve_to(m_cr, w * (0.15 + 0.2 * k), h * 0.6, w * (0.25 + 0.2 * k), h * 0.8,
                           w * (0.2 + 0.2 * k), h - m - 2);
          },
          3, colour("purple"));
    }
    cairo_save(m_cr);
    cairo_translate(m_cr, w * 0.25, h * 0.05);
    deco("skull", w * 0.5, h * 0.3);
    cairo_restore(m_cr);
  } else if (kind == "card") {
    solid([&] { roundRect(m, m, w - 2 * m, h - 2 * m - 4, 26); }, colour("purple"), 3, true);
    solid([&] { roundRect(m + 16, m + 16, w - 2 * m - 32, h * 0.55, 18); }, colour("night"), 3);
    landscape(6, m + 19, m + 19, w - 2 * m - 38, h * 0.55 - 6, 7);
  } else if (kind == "dot" && word(words, 1) == "marked") {
    // a page that has something new: a red dot with a white star
    const double r = std::min(w, h) / 2 - m;
    solid([&] { circle(w / 2, h / 2, r); }, colour("danger"), 3, true);
    solid([&] { star(w / 2, h / 2, r * 0.6, r * 0.26, 5, 0); }, colour("white"), 2);
  } else if (kind == "dot") {
    solid([&] { circle(w / 2, h / 2, std::min(w, h) / 2 - 2); }, colour("accent"), 2);
  } else if (kind == "cursor") {
    // A pointing glove, fingertip at the top left where the anchor is.
    solid(
        [&] {
          cairo_move_to(m_cr, w * 0.25, h * 0.1);
          cairo_line_to(m_cr, w * 0.85, h * 0.62);
          cairo_line_to(m_cr, w * 0.55, h * 0.66);
          cairo_line_to(m_cr, w * 0.75, h * 0.92);
          cairo_line_to(m_cr, w * 0.55, h * 0.97);
          cairo_line_to(m_cr, w * 0.4, h * 0.72);
          cairo_line_to(m_cr, w * 0.2, h * 0.86);
          cairo_close_path(m_cr);
        },
        colour("white"), 3, true);
  } else {
    return false;
  }
  return true;
}

void Painter::panel(const std::string& kind, double w, double h) {
  const double m = 6;
  if (kind == "results") {
    // the results' backdrop is round, as its spiral is: a cream disc in a two-tone border
    const double cx = w / 2;
    const double cy = h / 2 - 2;
    const double r = std::min(w, h) / 2 - 3;
    const double ring = r * 0.05;
    solid([&] { circle(cx, cy, r); }, colour("border"), 3, true);
    solid([&] { circle(cx, cy, r - ring * 0.5); }, colour("border_light"), 0);
    solid([&] { circle(cx, cy, r - ring); }, colour("cream"), 2);
    return;
  }
  const double r = std::min(36.0, std::min(w, h) * 0.2);
  Colour outer = colour("border");
  Colour inner = colour("border_light");
  Colour face = colour("cream");
  if (kind == "hud" || kind == "score") {
    outer = colour("night_dark");
    inner = colour("night");
    face = colour("night").shade(0.15).withAlpha(0.85);
  } else if (kind == "world") {
    outer = colour("sky_dark");
    inner = colour("sky");
    face = colour("sky").shade(0.5);
  }
  solid([&] { roundRect(m, m, w - 2 * m, h - 2 * m - 4, r); }, outer, 3, true);
  const double ring = std::min(14.0, std::min(w, h) * 0.08);
  solid([&] { roundRect(m + ring * 0.5, m + ring * 0.5, w - 2 * m - ring, h - 2 * m - 4 - ring, r * 0.8); },
        inner, 0);
  solid([&] { roundRect(m + ring, m + ring, w - 2 * m - 2 * ring, h - 2 * m - 4 - 2 * ring, r * 0.65); },
        face, 2);
  if (kind == "popup") {
    // A ribbon across the top of the popup, under its title. The results and gallery cards
    // have no title there: a ribbon would stand empty.
    cairo_save(m_cr);
    cairo_translate(m_cr, w * 0.25, 0);
    banner(colour("danger"), w * 0.5, std::min(70.0, h * 0.16));
    cairo_restore(m_cr);
  }
  if (kind == "hud") {
    icon("vell", 45, h / 2 - 2, h * 0.55, false);
    icon("tooth", w * 0.55, h / 2 - 2, h * 0.55, false);
  } else if (kind == "score") {
    icon("clock", 40, h / 2 - 2, h * 0.55, false);
  }
}

void Painter::banner(const Colour& fill, double w, double h) {
  const double fold = std::min(30.0, w * 0.12);
  solid(
      [&] {
        cairo_move_to(m_cr, 2, h * 0.3);
        cairo_line_to(m_cr, fold + 8, h * 0.3);
        cairo_line_to(m_cr, fold + 8, h - 4);
        cairo_line_to(m_cr, 2, h - 4);
        cairo_line_to(m_cr, fold * 0.5, h * 0.65);
        cairo_close_path(m_cr);
        cairo_move_to(m_cr, w - 2, h * 0.3);
        cairo_line_to(m_cr, w - fold - 8, h * 0.3);
        cairo_line_to(m_cr, w - fold - 8, h - 4);
        cairo_line_to(m_cr, w - 2, h - 4);
        cairo_line_to(m_cr, w - fold * 0.5, h * 0.65);
        cairo_close_path(m_cr);
      },
      fill.shade(-0.3), 3);
  solid([&] { roundRect(fold, 4, w - 2 * fold, h * 0.78, 8); }, fill, 3, true);
}

void Painter::button(bool round, const std::string& colourName, const std::string& iconName, double w,
                     double h) {
  const std::string name = colourName == "red"     ? "danger"
                           : colourName == "blue"  ? "sky_dark"
                           : colourName == "green" ? "leaf"
                           : colourName == "warm"  ? "accent"
                                                   : colourName;
  const Colour c = colour(name);
  const double m = 5;
  if (round) {
    const double r = std::min(w, h) / 2 - m - 2;
    solid([&] { circle(w / 2, h / 2 - 2, r); }, c, 3, true);
    icon(iconName, w / 2, h / 2 - 3, r * 1.05, true);
  } else {
    solid([&] { roundRect(m, m, w - 2 * m, h - 2 * m - 4, (h - 2 * m - 4) / 2); }, c, 3, true);
    if (iconName != "bar" && iconName != "tag") icon(iconName, w / 2, h / 2 - 3, (h - 2 * m) * 0.62, true);
  }
}

void Painter::icon(const std::string& name, double cx, double cy, double size, bool onButton) {
  const double s = size / 2;
  const double o = size > 40 ? 3 : 2;
  const Colour white = colour("white");
  auto fillOr = [&](const char* natural) { return onButton ? white : colour(natural); };
  if (iconMenus(name, cx, cy, size, onButton) || iconSounds(name, cx, cy, size, onButton) ||
      iconMoves(name, cx, cy, size, onButton))
    return;
  solid([&] { circle(cx, cy, s * 0.5); }, fillOr("accent"), o);
}

// the menus' buttons (play, pause, restart, the arrows and back, options, gallery, heroes,
// info, home, quit); false for another name
bool Painter::iconMenus(const std::string& name, double cx, double cy, double size, bool onButton) {
  const double s = size / 2;
  const double o = size > 40 ? 3 : 2;
  const Colour white = colour("white");
  auto fillOr = [&](const char* natural) { return onButton ? white : colour(natural); };
  if (name == "play" || name == "playbig" || name == "next") {
    solid(
        [&] {
          cairo_move_to(m_cr, cx - s * 0.45, cy - s * 0.6);
          cairo_line_to(m_cr, cx + s * 0.6, cy);
          cairo_line_to(m_cr, cx - s * 0.45, cy + s * 0.6);
          cairo_close_path(m_cr);
        },
        fillOr("leaf"), o);
  } else if (name == "pause") {
    solid([&] { roundRect(cx - s * 0.45, cy - s * 0.55, s * 0.3, s * 1.1, 4); }, fillOr("stone"), o);
    solid([&] { roundRect(cx + s * 0.15, cy - s * 0.55, s * 0.3, s * 1.1, 4); }, fillOr("stone"), o);
  } else if (name == "restart") {
    cairo_new_path(m_cr);
    // An open ring with an arrow head where it ends.
    stroke([&] { cairo_arc(m_cr, cx, cy, s * 0.58, -kPi * 0.25, kPi * 1.4); }, s * 0.3 + 2 * o,
           colour("outline"));
    stroke([&] { cairo_arc(m_cr, cx, cy, s * 0.58, -kPi * 0.25, kPi * 1.4); }, s * 0.3, fillOr("sky"));
    solid(
        [&] {
          const double ax = cx + s * 0.58 * std::cos(-kPi * 0.25);
          const double ay = cy + s * 0.58 * std::sin(-kPi * 0.25);
          cairo_move_to(m_cr, ax - s * 0.42, ay - s * 0.12);
          cairo_line_to(m_cr, ax + s * 0.3, ay - s * 0.3);
          cairo_line_to(m_cr, ax + s * 0.18, ay + s * 0.45);
          cairo_close_path(m_cr);
        },
        fillOr("sky"), o);
  } else if (name == "up" || name == "down" || name == "left" || name == "right" || name == "back" ||
             name == "arrow" || name == "download") {
    const double turn = name == "up"                           ? -kPi / 2
                        : name == "down" || name == "download" ? kPi / 2
                        : name == "left" || name == "back"     ? kPi
                                                               : 0;
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_rotate(m_cr, turn);
    solid(
        [&] {
          cairo_move_to(m_cr, -s * 0.6, -s * 0.2);
          cairo_line_to(m_cr, 0, -s * 0.2);
          cairo_line_to(m_cr, 0, -s * 0.55);
          cairo_line_to(m_cr, s * 0.65, 0);
          cairo_line_to(m_cr, 0, s * 0.55);
          cairo_line_to(m_cr, 0, s * 0.2);
          cairo_line_to(m_cr, -s * 0.6, s * 0.2);
          cairo_close_path(m_cr);
        },
        fillOr("accent"), o);
    cairo_restore(m_cr);
  } else if (name == "gear") {
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    solid(
        [&] {
          star(cx, cy, s * 0.78, s * 0.56, 8, 0);
          circle(cx, cy, s * 0.22);
        },
        fillOr("stone"), o);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
  } else if (name == "gallery") {
    solid([&] { roundRect(cx - s * 0.7, cy - s * 0.55, s * 1.4, s * 1.1, 6); }, fillOr("cream"), o);
    solid(
        [&] {
          cairo_move_to(m_cr, cx - s * 0.55, cy + s * 0.4);
          cairo_line_to(m_cr, cx - s * 0.15, cy - s * 0.1);
          cairo_line_to(m_cr, cx + s * 0.1, cy + s * 0.15);
          cairo_line_to(m_cr, cx + s * 0.3, cy - s * 0.05);
          cairo_line_to(m_cr, cx + s * 0.55, cy + s * 0.4);
          cairo_close_path(m_cr);
        },
        colour("leaf"), 2);
    solid([&] { circle(cx + s * 0.3, cy - s * 0.28, s * 0.12); }, colour("accent"), 2);
  } else if (name == "heroes") {
    solid([&] { roundRect(cx - s * 0.45, cy, s * 0.9, s * 0.65, s * 0.3); }, fillOr("leaf"), o);
    solid([&] { circle(cx, cy - s * 0.25, s * 0.32); }, onButton ? white : colour("skin"), o);
  } else if (name == "info") {
    solid([&] { roundRect(cx - s * 0.14, cy - s * 0.15, s * 0.28, s * 0.75, 4); }, fillOr("sky_dark"), o);
    solid([&] { circle(cx, cy - s * 0.45, s * 0.16); }, fillOr("sky_dark"), o);
  } else if (name == "home") {
    solid(
        [&] {
          cairo_move_to(m_cr, cx, cy - s * 0.65);
          cairo_line_to(m_cr, cx + s * 0.65, cy - s * 0.05);
          cairo_line_to(m_cr, cx + s * 0.45, cy - s * 0.05);
          cairo_line_to(m_cr, cx + s * 0.45, cy + s * 0.55);
          cairo_line_to(m_cr, cx - s * 0.45, cy + s * 0.55);
          cairo_line_to(m_cr, cx - s * 0.45, cy - s * 0.05);
          cairo_line_to(m_cr, cx - s * 0.65, cy - s * 0.05);
          cairo_close_path(m_cr);
        },
        fillOr("danger"), o);
  } else if (name == "quit") {
    // a door frame, and an arrow leaving through it to the right
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    solid(
        [&] {
          roundRect(cx - s * 0.85, cy - s * 0.75, s * 0.8, s * 1.5, 5);
          roundRect(cx - s * 0.68, cy - s * 0.58, s * 0.46, s * 1.16, 3);
        },
        colour("white"), o);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
    solid(
        [&] {
          cairo_move_to(m_cr, cx - s * 0.45, cy - s * 0.16);
          cairo_line_to(m_cr, cx + s * 0.3, cy - s * 0.16);
          cairo_line_to(m_cr, cx + s * 0.3, cy - s * 0.5);
          cairo_line_to(m_cr, cx + s * 0.9, cy);
          cairo_line_to(m_cr, cx + s * 0.3, cy + s * 0.5);
          cairo_line_to(m_cr, cx + s * 0.3, cy + s * 0.16);
          cairo_line_to(m_cr, cx - s * 0.45, cy + s * 0.16);
          cairo_close_path(m_cr);
        },
        colour("white"), o);
  } else {
    return false;
  }
  return true;
}

// sounds and counts (skull, music, sound, stars, tooth, Vell, counter, the hands); false for
// another name
bool Painter::iconSounds(const std::string& name, double cx, double cy, double size, bool onButton) {
  const double s = size / 2;
  const double o = size > 40 ? 3 : 2;
  const Colour white = colour("white");
  auto fillOr = [&](const char* natural) { return onButton ? white : colour(natural); };
  if (name == "skull") {
    solid(
        [&] {
          circle(cx, cy - s * 0.1, s * 0.55);
          roundRect(cx - s * 0.32, cy + s * 0.2, s * 0.64, s * 0.42, 4);
        },
        fillOr("white"), o);
    set(colour("outline"));
    circle(cx - s * 0.22, cy - s * 0.1, s * 0.14);
    circle(cx + s * 0.22, cy - s * 0.1, s * 0.14);
    cairo_fill(m_cr);
  } else if (name == "music") {
    solid(
        [&] {
          circle(cx - s * 0.3, cy + s * 0.35, s * 0.22);
          circle(cx + s * 0.35, cy + s * 0.2, s * 0.22);
          cairo_rectangle(m_cr, cx - s * 0.16, cy - s * 0.55, s * 0.1, s * 0.9);
          cairo_rectangle(m_cr, cx + s * 0.49, cy - s * 0.7, s * 0.1, s * 0.9);
          cairo_move_to(m_cr, cx - s * 0.16, cy - s * 0.55);
          cairo_line_to(m_cr, cx + s * 0.59, cy - s * 0.7);
          cairo_line_to(m_cr, cx + s * 0.59, cy - s * 0.5);
          cairo_line_to(m_cr, cx - s * 0.16, cy - s * 0.35);
          cairo_close_path(m_cr);
        },
        fillOr("purple"), o);
  } else if (name == "sound") {
    solid(
        [&] {
          cairo_move_to(m_cr, cx - s * 0.6, cy - s * 0.2);
          cairo_line_to(m_cr, cx - s * 0.3, cy - s * 0.2);
          cairo_line_to(m_cr, cx + s * 0.05, cy - s * 0.55);
          cairo_line_to(m_cr, cx + s * 0.05, cy + s * 0.55);
          cairo_line_to(m_cr, cx - s * 0.3, cy + s * 0.2);
          cairo_line_to(m_cr, cx - s * 0.6, cy + s * 0.2);
          cairo_close_path(m_cr);
        },
        fillOr("stone"), o);
    for (int k = 1; k <= 2; ++k) {
      stroke([&] { cairo_arc(m_cr, cx + s * 0.05, cy, s * 0.28 * k, -kPi / 4, kPi / 4); }, o + 2,
             colour("outline"));
      stroke([&] { cairo_arc(m_cr, cx + s * 0.05, cy, s * 0.28 * k, -kPi / 4, kPi / 4); }, o,
             fillOr("stone"));
    }
  } else if (name == "star" || name == "staroff") {
    solid([&] { star(cx, cy + s * 0.05, s * 0.9, s * 0.42, 5, 0); },
          name == "star" ? colour("accent") : colour("stone"), o);
  } else if (name == "tooth") {
    solid(
        [&] {
          cairo_move_to(m_cr, cx - s * 0.6, cy - s * 0.35);
          cairo_curve_to(m_cr, cx - s * 0.6, cy - s * 0.8, cx - s * 0.1, cy - s * 0.7, cx, cy - s * 0.55);
          cairo_curve_to(m_cr, cx + s * 0.1, cy - s * 0.7, cx + s * 0.6, cy - s * 0.8, cx + s * 0.6,
                         cy - s * 0.35);
          cairo_curve_to(m_cr, cx + s * 0.6, cy + s * 0.1, cx + s * 0.4, cy + s * 0.3, cx + s * 0.3,
                         cy + s * 0.8);
          cairo_curve_to(m_cr, cx + s * 0.15, cy + s * 0.8, cx + s * 0.1, cy + s * 0.3, cx, cy + s * 0.3);
          cairo_curve_to(m_cr, cx - s * 0.1, cy + s * 0.3, cx - s * 0.15, cy + s * 0.8, cx - s * 0.3,
                         cy + s * 0.8);
          cairo_curve_to(m_cr, cx - s * 0.4, cy + s * 0.3, cx - s * 0.6, cy + s * 0.1, cx - s * 0.6,
                         cy - s * 0.35);
          cairo_close_path(m_cr);
        },
        colour("white"), o);
  } else if (name == "vell") {
    solid([&] { circle(cx, cy, s * 0.8); }, colour("accent"), o);
    solid([&] { star(cx, cy, s * 0.42, s * 0.2, 4, 0); }, colour("white"), 1.5);
  } else if (name == "counter") {
    // The HUD's Vell beside the count: half the box, so that the count drawn on its right stays clear.
    icon("vell", cx, cy, size * 0.55, onButton);
  } else if (name == "hand") {
    tappingHand(cx, cy, s, o);
  } else if (name == "tap") {
    // The tapping hand, ring included, centred in its box.
    tappingHand(cx, cy + s * 0.17, s, o);
  } else {
    return false;
  }
  return true;
}

// the hero's moves and the rest (jump, fly, fist, clock, heart, lock, new, bar); false for
// another name
bool Painter::iconMoves(const std::string& name, double cx, double cy, double size, bool onButton) {
  const double s = size / 2;
  const double o = size > 40 ? 3 : 2;
  const Colour white = colour("white");
  auto fillOr = [&](const char* natural) { return onButton ? white : colour(natural); };
  if (name == "jump") {
    // The hand taps below, an arrow above it leaps up and forward.
    tappingHand(cx - s * 0.32, cy + s * 0.3, s * 0.78, o);
    stroke([&] { cairo_arc(m_cr, cx + s * 0.1, cy + s * 0.1, s * 0.55, -kPi * 0.95, -kPi * 0.3); },
           s * 0.16 + 2 * o, colour("outline"));
    stroke([&] { cairo_arc(m_cr, cx + s * 0.1, cy + s * 0.1, s * 0.55, -kPi * 0.95, -kPi * 0.3); }, s * 0.16,
           colour("accent"));
    solid(
        [&] {
          const double ax = cx + s * 0.1 + s * 0.55 * std::cos(-kPi * 0.3);
          const double ay = cy + s * 0.1 + s * 0.55 * std::sin(-kPi * 0.3);
          cairo_move_to(m_cr, ax - s * 0.28, ay - s * 0.16);
          cairo_line_to(m_cr, ax + s * 0.22, ay - s * 0.2);
          cairo_line_to(m_cr, ax + s * 0.12, ay + s * 0.32);
          cairo_close_path(m_cr);
        },
        colour("accent"), o);
  } else if (name == "fly") {
    // A tapping hand with a wing on each side of the palm.
    for (int side = -1; side <= 1; side += 2) {
      solid(
          [&] {
            const double x0 = cx + side * s * 0.3;
            const double y0 = cy + s * 0.1;
            cairo_move_to(m_cr, x0, y0 - s * 0.1);
            cairo_curve_to(m_cr, x0 + side * s * 0.35, y0 - s * 0.75, x0 + side * s * 0.7, y0 - s * 0.7,
                           x0 + side * s * 0.75, y0 - s * 0.55);
            cairo_curve_to(m_cr, x0 + side * s * 0.65, y0 - s * 0.35, x0 + side * s * 0.7, y0 - s * 0.2,
                           x0 + side * s * 0.55, y0 - s * 0.05);
            cairo_curve_to(m_cr, x0 + side * s * 0.5, y0 + s * 0.1, x0 + side * s * 0.35, y0 + s * 0.2, x0,
                           y0 + s * 0.25);
            cairo_close_path(m_cr);
          },
          colour("white"), o);
    }
    tappingHand(cx, cy + s * 0.1, s * 0.85, o);
  } else if (name == "fist") {
    // A clenched fist seen from the front: the back of the hand, four knuckles, the thumb across.
    solid(
        [&] {
          roundRect(cx - s * 0.6, cy - s * 0.35, s * 1.1, s * 1.0, s * 0.3);
          for (int k = 0; k < 4; ++k) circle(cx - s * 0.42 + k * s * 0.26, cy - s * 0.4, s * 0.19);
        },
        colour("skin"), o);
    solid([&] { roundRect(cx - s * 0.75, cy + s * 0.05, s * 0.95, s * 0.34, s * 0.17); }, colour("skin"), o);
    for (int k = 1; k < 4; ++k) {
      stroke(
          [&] {
            cairo_move_to(m_cr, cx - s * 0.55 + k * s * 0.26, cy - s * 0.45);
            cairo_line_to(m_cr, cx - s * 0.55 + k * s * 0.26, cy - s * 0.1);
          },
          o * 0.8, colour("skin_dark"));
    }
    // Speed lines behind the punch.
    for (int k = -1; k <= 1; ++k) {
      stroke(
          [&] {
            cairo_move_to(m_cr, cx + s * 0.6, cy + s * 0.15 + k * s * 0.3);
            cairo_line_to(m_cr, cx + s * 0.9, cy + s * 0.15 + k * s * 0.3);
          },
          o, colour("outline"));
    }
  } else if (name == "clock") {
    solid([&] { circle(cx, cy, s * 0.8); }, colour("cream"), o);
    stroke(
        [&] {
          cairo_move_to(m_cr, cx, cy - s * 0.55);
          cairo_line_to(m_cr, cx, cy);
          cairo_line_to(m_cr, cx + s * 0.4, cy);
        },
        o, colour("outline"));
  } else if (name == "heart") {
    solid(
        [&] {
          cairo_move_to(m_cr, cx, cy + s * 0.7);
          cairo_curve_to(m_cr, cx - s * 1.1, cy - s * 0.1, cx - s * 0.5, cy - s * 0.95, cx, cy - s * 0.35);
          cairo_curve_to(m_cr, cx + s * 0.5, cy - s * 0.95, cx + s * 1.1, cy - s * 0.1, cx, cy + s * 0.7);
          cairo_close_path(m_cr);
        },
        fillOr("danger"), o);
  } else if (name == "lock") {
    stroke([&] { cairo_arc(m_cr, cx, cy - s * 0.15, s * 0.35, kPi, 2 * kPi); }, s * 0.22, colour("outline"));
    stroke([&] { cairo_arc(m_cr, cx, cy - s * 0.15, s * 0.35, kPi, 2 * kPi); }, s * 0.12,
           colour("stone_dark"));
    solid([&] { roundRect(cx - s * 0.55, cy - s * 0.15, s * 1.1, s * 0.8, 6); },
          onButton ? white : colour("accent"), o);
  } else if (name == "new") {
    solid([&] { star(cx, cy, s * 0.95, s * 0.7, 12, 0); }, colour("danger"), o);
    solid([&] { star(cx, cy, s * 0.4, s * 0.18, 5, 0); }, colour("white"), 1.5);
  } else if (name == "bar" || name == "tag") {
  } else {
    return false;
  }
  return true;
}

void Painter::tappingHand(double cx, double cy, double s, double o) {
  solid(
      [&] {
        roundRect(cx - s * 0.15, cy - s * 0.8, s * 0.3, s * 0.9, s * 0.15);
        roundRect(cx - s * 0.45, cy - s * 0.1, s * 0.9, s * 0.85, s * 0.3);
      },
      colour("skin"), o);
  stroke([&] { circle(cx, cy - s * 0.8, s * 0.3); }, o, colour("white"));
}

void Painter::hintPad(double w, double h) {
  const double r = std::min(w, h) / 2 - 3;
  // a see-through pale disc in a white ring edged in the outline's colour; each part
  // replaces what is under it, so the disc stays as see-through as it is drawn
  cairo_save(m_cr);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
  set(colour("outline").withAlpha(0.5));
  circle(w / 2, h / 2, r);
  cairo_fill(m_cr);
  set(colour("white").withAlpha(0.85));
  circle(w / 2, h / 2, r - 1.5);
  cairo_fill(m_cr);
  set(colour("sky").towards(colour("white"), 0.6).withAlpha(0.4));
  circle(w / 2, h / 2, r - 4.5);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

bool Painter::hero(const std::string& look, bool cheer, double w, double h, std::string& error) {
  if (!m_drawHero) {
    error = "no hero to draw \"" + look + "\" from";
    return false;
  }
  cairo_save(m_cr);
  const bool drawn = m_drawHero(look, cheer, w, h, error);
  cairo_restore(m_cr);
  return drawn;
}

void Painter::face(int frame, double w, double h) {
  const double cx = w / 2;
  const double cy = h / 2;
  const double r = std::min(w, h) / 2 - 12;
  solid([&] { circle(cx, cy + 2, r); }, colour("skin"), 3, true);
  solid(
      [&] {
        cairo_arc(m_cr, cx, cy - 2, r + 2, kPi * 1.05, kPi * 1.95);
        cairo_close_path(m_cr);
      },
      colour("leaf_dark"), 3);
  // Eyes close over frames 1 to 3 and open again at 4.
  const double open = frame == 0 || frame == 4 ? 1.0 : frame == 1 ? 0.55 : frame == 2 ? 0.1 : 0.5;
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(m_cr);
    cairo_translate(m_cr, cx + side * r * 0.35, cy + r * 0.05);
    cairo_scale(m_cr, 1, std::max(0.12, open));
    circle(0, 0, r * 0.16);
    cairo_restore(m_cr);
    set(colour("outline"));
    cairo_fill(m_cr);
  }
  stroke([&] { cairo_arc(m_cr, cx, cy + r * 0.3, r * 0.3, kPi * 0.15, kPi * 0.85); }, 3, colour("outline"));
  glow(cx - r * 0.55, cy + r * 0.4, r * 0.2, colour("pink"), 0.6);
  glow(cx + r * 0.55, cy + r * 0.4, r * 0.2, colour("pink"), 0.6);
}

void Painter::landscape(int world, double x, double y, double w, double h, int seed) {
  const WorldLook& look = kWorlds[((world % 7) + 7) % 7];
  Random rnd{static_cast<uint32_t>(seed * 7919 + world * 104729 + 17)};
  const Draw draw = [&rnd] { return rnd.next(); };
  cairo_save(m_cr);
  cairo_rectangle(m_cr, x, y, w, h);
  cairo_clip(m_cr);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, y, 0, y + h);
  const Colour top = colour(look.skyTop);
  const Colour bottom = colour(look.skyBottom);
  cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(m_cr, sky);
  cairo_paint(m_cr);
  cairo_pattern_destroy(sky);
  if (look.cave) {
    caveRoof(draw, x, y, w, h);
  } else {
    landscapeSky(look.night, draw, x, y, w, h);
  }
  // Two layers of rounded hills.
  const double lw = std::max(1.5, h * 0.015);
  for (int layer = 0; layer < 2; ++layer) {
    const Colour c = layer == 0 ? colour(look.groundDark).shade(0.15) : colour(look.ground);
    const double base = y + h * (layer == 0 ? 0.62 : 0.75);
    const double phase = rnd.next() * 6.28;
    solid(
        [&] {
          cairo_move_to(m_cr, x - 5, y + h + 5);
          for (int i = 0; i <= 24; ++i) {
            const double px = x - 5 + (w + 10) * i / 24.0;
            const double py =
                base - h * 0.08 * std::sin(phase + i * 0.55) - h * 0.04 * std::sin(phase * 2 + i * 1.3);
            cairo_line_to(m_cr, px, py);
          }
          cairo_line_to(m_cr, x + w + 5, y + h + 5);
          cairo_close_path(m_cr);
        },
        c, lw);
  }
  // A tree or a pine and a few flowers or snow caps on the front hill; in a cave, a rock
  // rising from it and embers.
  const double tx = x + w * (0.15 + 0.7 * rnd.next());
  const double ty = y + h * 0.74;
  if (look.cave) {
    caveFloor(draw, tx, ty, x, y, w, h, lw);
    cairo_restore(m_cr);
    return;
  }
  solid([&] { roundRect(tx - h * 0.02, ty - h * 0.12, h * 0.04, h * 0.14, 2); }, colour("earth_dark"), lw);
  if (look.snow) {
    solid(
        [&] {
          cairo_move_to(m_cr, tx, ty - h * 0.32);
          cairo_line_to(m_cr, tx + h * 0.1, ty - h * 0.08);
          cairo_line_to(m_cr, tx - h * 0.1, ty - h * 0.08);
          cairo_close_path(m_cr);
        },
        colour("leaf_dark"), lw);
  } else {
    solid([&] { circle(tx, ty - h * 0.17, h * 0.09); }, colour(world == 6 ? "purple" : "leaf"), lw);
  }
  for (int k = 0; k < 3; ++k) {
    const double fx = x + w * rnd.next();
    const double fy = y + h * (0.82 + 0.12 * rnd.next());
    set(look.snow ? colour("white") : colour(k % 2 ? "pink" : "accent"));
    circle(fx, fy, h * 0.018 + 1);
    cairo_fill(m_cr);
  }
  cairo_restore(m_cr);
}

void Painter::landscapeSky(bool night, const Draw& rnd, double x, double y, double w, double h) {
  // Sun or moon.
  const double sx = x + w * (0.2 + 0.6 * rnd());
  const double sy = y + h * (0.15 + 0.15 * rnd());
  glow(sx, sy, h * 0.25, night ? colour("white") : colour("accent"), 0.5);
  solid([&] { circle(sx, sy, h * 0.09); }, night ? colour("cream") : colour("accent"),
        std::max(1.5, h * 0.012));
  if (night) {
    for (int k = 0; k < 12; ++k) {
      set(colour("white").withAlpha(0.8));
      circle(x + w * rnd(), y + h * 0.5 * rnd(), 1 + h * 0.006);
      cairo_fill(m_cr);
    }
  }
  // Clouds.
  for (int k = 0; k < 2; ++k) {
    const double cx = x + w * rnd();
    const double cy = y + h * (0.2 + 0.2 * rnd());
    const double cr = h * 0.06;
    solid(
        [&] {
          circle(cx, cy, cr);
          circle(cx + cr, cy - cr * 0.5, cr * 1.2);
          circle(cx + cr * 2.2, cy, cr);
        },
        colour("white").withAlpha(0.9), std::max(1.5, h * 0.01));
  }
}

void Painter::caveRoof(const Draw& rnd, double x, double y, double w, double h) {
  // the lava's glow low down, then the roof's rocks hanging from the top edge
  glow(x + w * (0.3 + 0.4 * rnd()), y + h * 0.7, h * 0.5, colour("accent_dark"), 0.45);
  const double lw = std::max(1.5, h * 0.012);
  for (int k = 0; k < 7; ++k) {
    const double cx = x + w * (k + 0.3 + 0.4 * rnd()) / 7.0;
    const double half = w * (0.035 + 0.02 * rnd());
    const double length = h * (0.18 + 0.2 * rnd());
    solid(
        [&] {
          cairo_move_to(m_cr, cx - half, y - 2);
          cairo_line_to(m_cr, cx + half, y - 2);
          cairo_line_to(m_cr, cx, y + length);
          cairo_close_path(m_cr);
        },
        colour("stone_dark"), lw);
  }
  for (int k = 0; k < 5; ++k) {
    set(colour("accent").withAlpha(0.85));
    circle(x + w * rnd(), y + h * (0.3 + 0.3 * rnd()), 1 + h * 0.008);
    cairo_fill(m_cr);
  }
}

void Painter::caveFloor(const Draw& rnd, double tx, double ty, double x, double y, double w, double h,
                        double lw) {
  solid(
      [&] {
        cairo_move_to(m_cr, tx - h * 0.07, ty + h * 0.02);
        cairo_line_to(m_cr, tx, ty - h * 0.26);
        cairo_line_to(m_cr, tx + h * 0.07, ty + h * 0.02);
        cairo_close_path(m_cr);
      },
      colour("stone"), lw);
  // cracks of lava across the front rock
  set(colour("accent_dark"));
  cairo_set_line_width(m_cr, std::max(1.0, h * 0.01));
  for (int k = 0; k < 3; ++k) {
    const double fx = x + w * (0.1 + 0.8 * rnd());
    const double fy = y + h * (0.85 + 0.08 * rnd());
    cairo_move_to(m_cr, fx - h * 0.1, fy);
    cairo_line_to(m_cr, fx - h * 0.03, fy + h * 0.02);
    cairo_line_to(m_cr, fx + h * 0.03, fy - h * 0.01);
    cairo_line_to(m_cr, fx + h * 0.1, fy + h * 0.01);
    cairo_stroke(m_cr);
  }
}

void Painter::thumb(int index, double w, double h) {
  const double m = 5;
  solid([&] { roundRect(m, m, w - 2 * m, h - 2 * m - 3, 12); }, colour("earth"), 3, true);
  landscape(index % 7, m + 8, m + 8, w - 2 * m - 16, h - 2 * m - 19, index);
  stroke([&] { roundRect(m + 8, m + 8, w - 2 * m - 16, h - 2 * m - 19, 4); }, 2, colour("outline"));
}

void Painter::worldBadge(int world, double w, double h) {
  const double r = std::min(w, h) / 2 - 6;
  solid([&] { circle(w / 2, h / 2, r); }, colour("accent"), 3, true);
  cairo_save(m_cr);
  circle(w / 2, h / 2, r - 10);
  cairo_clip(m_cr);
  if (world == 2) {
    caveLandscape(w / 2 - r, h / 2 - r, 2 * r, 2 * r);
  } else {
    landscape(world - 1, w / 2 - r, h / 2 - r, 2 * r, 2 * r, world * 3);
  }
  cairo_restore(m_cr);
  stroke([&] { circle(w / 2, h / 2, r - 10); }, 3, colour("outline"));
}

void Painter::disc(const std::string& kind, double w, double h) {
  const double r = std::min(w, h) / 2 - 6;
  const Colour c = kind == "sky" ? colour("sky") : colour("purple");
  solid([&] { circle(w / 2, h / 2, r); }, c, 3, true);
  // Rays from the centre.
  cairo_save(m_cr);
  circle(w / 2, h / 2, r - 3);
  cairo_clip(m_cr);
  set(colour("white").withAlpha(0.18));
  for (int k = 0; k < 12; ++k) {
    const double a = k * kPi / 6;
    cairo_move_to(m_cr, w / 2, h / 2);
    cairo_arc(m_cr, w / 2, h / 2, r, a, a + kPi / 14);
    cairo_close_path(m_cr);
  }
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

void Painter::deco(const std::string& kind, double w, double h) {
  const double cx = w / 2;
  const double cy = h / 2;
  const double s = std::min(w, h) / 2 - 3;
  const double o = s > 30 ? 3 : 2;
  if (decoLand(kind, w, h) || decoWild(kind, w, h) || decoKeepsakes(kind, w, h)) return;
  solid([&] { star(cx, cy, s * 0.8, s * 0.5, 5, 0); }, colour("accent"), o);
}

// the land and its sky (trees, bushes, flowers, mushrooms, rocks, clouds, the sun and moon,
// houses, fences, signs); false for another kind
bool Painter::decoLand(const std::string& kind, double w, double h) {
  const double cx = w / 2;
  const double cy = h / 2;
  const double s = std::min(w, h) / 2 - 3;
  const double o = s > 30 ? 3 : 2;
  if (kind == "tree" || kind == "apple") {
    solid([&] { roundRect(cx - s * 0.15, cy, s * 0.3, s * 0.9, 3); }, colour("earth"), o);
    solid(
        [&] {
          circle(cx, cy - s * 0.25, s * 0.6);
          circle(cx - s * 0.45, cy + s * 0.05, s * 0.4);
          circle(cx + s * 0.45, cy + s * 0.05, s * 0.4);
        },
        colour("leaf"), o);
    if (kind == "apple") {
      solid([&] { circle(cx + s * 0.2, cy - s * 0.1, s * 0.16); }, colour("danger"), 1.5);
      solid([&] { circle(cx - s * 0.3, cy + s * 0.1, s * 0.16); }, colour("danger"), 1.5);
    }
  } else if (kind == "bush") {
    solid(
        [&] {
          circle(cx - s * 0.4, cy + s * 0.2, s * 0.45);
          circle(cx + s * 0.4, cy + s * 0.2, s * 0.45);
          circle(cx, cy - s * 0.1, s * 0.55);
        },
        colour("leaf_dark").shade(0.2), o);
  } else if (kind == "flower") {
    stroke(
        [&] {
          cairo_move_to(m_cr, cx, cy);
          cairo_line_to(m_cr, cx, cy + s);
        },
        3, colour("leaf_dark"));
    solid([&] { star(cx, cy - s * 0.2, s * 0.7, s * 0.45, 6, 0); }, colour("pink"), o);
    solid([&] { circle(cx, cy - s * 0.2, s * 0.22); }, colour("accent"), 1.5);
  } else if (kind == "mushroom") {
    solid([&] { roundRect(cx - s * 0.22, cy, s * 0.44, s * 0.85, 5); }, colour("cream"), o);
    solid(
        [&] {
          cairo_arc(m_cr, cx, cy + s * 0.1, s * 0.8, kPi, 2 * kPi);
          cairo_close_path(m_cr);
        },
        colour("danger"), o);
    set(colour("white"));
    circle(cx - s * 0.35, cy - s * 0.25, s * 0.12);
    circle(cx + s * 0.25, cy - s * 0.4, s * 0.1);
    cairo_fill(m_cr);
  } else if (kind == "rock" || kind == "hill" || kind == "mound") {
    const Colour c = kind == "rock" ? colour("stone") : kind == "hill" ? colour("leaf") : colour("earth");
    solid(
        [&] {
          cairo_move_to(m_cr, 3, h - 4);
          cairo_curve_to(m_cr, w * 0.1, h * 0.2, w * 0.9, h * 0.2, w - 3, h - 4);
          cairo_close_path(m_cr);
        },
        c, o);
    if (kind == "mound") {
      for (int k = 0; k < 5; ++k) {
        set(colour("leaf"));
        circle(w * (0.2 + 0.15 * k), h * 0.45 + (k % 2) * 4, 5);
        cairo_fill(m_cr);
      }
    }
  } else if (kind == "cloud") {
    solid(
        [&] {
          circle(cx - s * 0.45, cy + s * 0.15, s * 0.4);
          circle(cx + s * 0.45, cy + s * 0.15, s * 0.4);
          circle(cx, cy - s * 0.1, s * 0.55);
        },
        colour("white"), o);
  } else if (kind == "sun") {
    solid([&] { star(cx, cy, s * 0.95, s * 0.7, 10, 0); }, colour("accent"), o);
    solid([&] { circle(cx, cy, s * 0.5); }, colour("accent").shade(0.3), o);
  } else if (kind == "moon") {
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    solid(
        [&] {
          circle(cx, cy, s * 0.8);
          circle(cx + s * 0.35, cy - s * 0.2, s * 0.6);
        },
        colour("cream"), o);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
  } else if (kind == "house" || kind == "tower") {
    const double hw = kind == "tower" ? s * 0.45 : s * 0.7;
    solid([&] { cairo_rectangle(m_cr, cx - hw, cy - s * 0.1, 2 * hw, s * 0.95); }, colour("cream_dark"), o);
    solid(
        [&] {
          cairo_move_to(m_cr, cx - hw - 4, cy - s * 0.1);
          cairo_line_to(m_cr, cx, cy - s * 0.9);
          cairo_line_to(m_cr, cx + hw + 4, cy - s * 0.1);
          cairo_close_path(m_cr);
        },
        colour("danger"), o);
    solid([&] { roundRect(cx - s * 0.15, cy + s * 0.35, s * 0.3, s * 0.5, 3); }, colour("earth"), 1.5);
  } else if (kind == "fence" || kind == "bridge") {
    for (int k = 0; k < 3; ++k) {
      solid([&] { roundRect(w * (0.15 + 0.3 * k), cy - s * 0.5, s * 0.25, s * 1.3, 3); }, colour("earth"), o);
    }
    solid([&] { cairo_rectangle(m_cr, 3, cy - s * 0.2, w - 6, s * 0.25); }, colour("earth").shade(0.15), o);
  } else if (kind == "sign" || kind == "flag") {
    solid([&] { cairo_rectangle(m_cr, cx - s * 0.6, cy - s * 0.8, s * 0.15, s * 1.75); },
          colour("earth_dark"), o);
    solid(
        [&] {
          cairo_move_to(m_cr, cx - s * 0.45, cy - s * 0.8);
          cairo_line_to(m_cr, cx + s * 0.8, cy - s * 0.5);
          cairo_line_to(m_cr, cx - s * 0.45, cy - s * 0.1);
          cairo_close_path(m_cr);
        },
        kind == "flag" ? colour("danger") : colour("accent"), o);
  } else {
    return false;
  }
  return true;
}

// the wild (birds, fish, waves and boats, snow, pines and cacti, gems, stars, leaves); false for
// another kind
bool Painter::decoWild(const std::string& kind, double w, double h) {
  const double cx = w / 2;
  const double cy = h / 2;
  const double s = std::min(w, h) / 2 - 3;
  const double o = s > 30 ? 3 : 2;
  if (kind == "bird") {
    bird(1, w, h);
  } else if (kind == "fish") {
    solid(
        [&] {
          cairo_save(m_cr);
          cairo_translate(m_cr, cx - s * 0.15, cy);
          cairo_scale(m_cr, 1, 0.6);
          circle(0, 0, s * 0.6);
          cairo_restore(m_cr);
          cairo_move_to(m_cr, cx + s * 0.35, cy);
          cairo_line_to(m_cr, cx + s * 0.9, cy - s * 0.4);
          cairo_line_to(m_cr, cx + s * 0.9, cy + s * 0.4);
          cairo_close_path(m_cr);
        },
        colour("sky"), o);
    set(colour("outline"));
    circle(cx - s * 0.45, cy - s * 0.05, s * 0.08);
    cairo_fill(m_cr);
  } else if (kind == "wave" || kind == "boat") {
    if (kind == "boat") {
      solid(
          [&] {
            cairo_move_to(m_cr, cx - s * 0.8, cy);
            cairo_line_to(m_cr, cx + s * 0.8, cy);
            cairo_line_to(m_cr, cx + s * 0.5, cy + s * 0.45);
            cairo_line_to(m_cr, cx - s * 0.5, cy + s * 0.45);
            cairo_close_path(m_cr);
          },
          colour("earth"), o);
      solid(
          [&] {
            cairo_move_to(m_cr, cx, cy - s * 0.9);
            cairo_line_to(m_cr, cx + s * 0.6, cy - s * 0.1);
            cairo_line_to(m_cr, cx, cy - s * 0.1);
            cairo_close_path(m_cr);
          },
          colour("white"), o);
    }
    solid(
        [&] {
          cairo_move_to(m_cr, 3, h - 3);
          for (int k = 0; k <= 8; ++k) {
            cairo_line_to(m_cr, 3 + (w - 6) * k / 8.0, cy + s * 0.5 + (k % 2 ? -s * 0.15 : s * 0.1));
          }
          cairo_line_to(m_cr, w - 3, h - 3);
          cairo_close_path(m_cr);
        },
        colour("sky_dark"), o);
  } else if (kind == "snow") {
    for (int k = 0; k < 3; ++k) {
      stroke(
          [&] {
            const double a = k * kPi / 3;
            cairo_move_to(m_cr, cx - s * 0.8 * std::cos(a), cy - s * 0.8 * std::sin(a));
            cairo_line_to(m_cr, cx + s * 0.8 * std::cos(a), cy + s * 0.8 * std::sin(a));
          },
          o + 3, colour("outline"));
    }
    for (int k = 0; k < 3; ++k) {
      stroke(
          [&] {
            const double a = k * kPi / 3;
            cairo_move_to(m_cr, cx - s * 0.8 * std::cos(a), cy - s * 0.8 * std::sin(a));
            cairo_line_to(m_cr, cx + s * 0.8 * std::cos(a), cy + s * 0.8 * std::sin(a));
          },
          o, colour("white"));
    }
  } else if (kind == "pine" || kind == "cactus") {
    if (kind == "pine") {
      solid(
          [&] {
            cairo_move_to(m_cr, cx, cy - s);
            cairo_line_to(m_cr, cx + s * 0.7, cy + s * 0.7);
            cairo_line_to(m_cr, cx - s * 0.7, cy + s * 0.7);
            cairo_close_path(m_cr);
          },
          colour("leaf_dark"), o);
    } else {
      solid(
          [&] {
            roundRect(cx - s * 0.22, cy - s * 0.85, s * 0.44, s * 1.8, s * 0.22);
            roundRect(cx - s * 0.75, cy - s * 0.3, s * 0.3, s * 0.6, s * 0.15);
            roundRect(cx + s * 0.45, cy - s * 0.5, s * 0.3, s * 0.6, s * 0.15);
          },
          colour("leaf"), o);
    }
  } else if (kind == "gem") {
    solid([&] { star(cx, cy, s * 0.85, s * 0.6, 6, kPi / 6); }, colour("purple"), o);
  } else if (kind == "star") {
    solid([&] { star(cx, cy, s * 0.9, s * 0.42, 5, 0); }, colour("accent"), o);
  } else if (kind == "leaf") {
    solid(
        [&] {
          cairo_move_to(m_cr, cx - s * 0.8, cy + s * 0.6);
          cairo_curve_to(m_cr, cx - s * 0.6, cy - s * 0.7, cx + s * 0.5, cy - s * 0.8, cx + s * 0.8,
                         cy - s * 0.7);
          cairo_curve_to(m_cr, cx + s * 0.7, cy + s * 0.3, cx - s * 0.2, cy + s * 0.7, cx - s * 0.8,
                         cy + s * 0.6);
          cairo_close_path(m_cr);
        },
        colour("leaf"), o);
  } else {
    return false;
  }
  return true;
}

// keepsakes (shells, skulls, bones, keys, lanterns, crowns, hearts, tombs, grass, gifts); false
// for another kind
bool Painter::decoKeepsakes(const std::string& kind, double w, double h) {
  const double cx = w / 2;
  const double cy = h / 2;
  const double s = std::min(w, h) / 2 - 3;
  const double o = s > 30 ? 3 : 2;
  if (kind == "shell") {
    solid([&] { star(cx, cy + s * 0.2, s * 0.85, s * 0.7, 7, 0); }, colour("pink"), o);
  } else if (kind == "skull") {
    icon("skull", cx, cy, 2 * s, false);
  } else if (kind == "bone") {
    solid(
        [&] {
          roundRect(cx - s * 0.6, cy - s * 0.15, s * 1.2, s * 0.3, 4);
          circle(cx - s * 0.7, cy - s * 0.18, s * 0.2);
          circle(cx - s * 0.7, cy + s * 0.18, s * 0.2);
          circle(cx + s * 0.7, cy - s * 0.18, s * 0.2);
          circle(cx + s * 0.7, cy + s * 0.18, s * 0.2);
        },
        colour("cream"), o);
  } else if (kind == "key") {
    solid(
        [&] {
          circle(cx - s * 0.45, cy, s * 0.35);
          cairo_rectangle(m_cr, cx - s * 0.2, cy - s * 0.1, s * 1.0, s * 0.22);
          cairo_rectangle(m_cr, cx + s * 0.5, cy, s * 0.15, s * 0.35);
        },
        colour("accent"), o);
  } else if (kind == "lantern") {
    stroke(
        [&] {
          cairo_move_to(m_cr, cx, 2);
          cairo_line_to(m_cr, cx, h * 0.25);
        },
        3, colour("outline"));
    glow(cx, h * 0.55, s * 0.9, colour("accent"), 0.5);
    solid([&] { roundRect(cx - w * 0.28, h * 0.25, w * 0.56, h * 0.6, 10); }, colour("accent"), o);
    solid([&] { roundRect(cx - w * 0.35, h * 0.2, w * 0.7, h * 0.1, 4); }, colour("earth_dark"), o);
    solid([&] { roundRect(cx - w * 0.35, h * 0.82, w * 0.7, h * 0.1, 4); }, colour("earth_dark"), o);
  } else if (kind == "crown") {
    solid(
        [&] {
          cairo_move_to(m_cr, cx - s * 0.8, cy + s * 0.5);
          cairo_line_to(m_cr, cx - s * 0.8, cy - s * 0.4);
          cairo_line_to(m_cr, cx - s * 0.4, cy);
          cairo_line_to(m_cr, cx, cy - s * 0.6);
          cairo_line_to(m_cr, cx + s * 0.4, cy);
          cairo_line_to(m_cr, cx + s * 0.8, cy - s * 0.4);
          cairo_line_to(m_cr, cx + s * 0.8, cy + s * 0.5);
          cairo_close_path(m_cr);
        },
        colour("accent"), o);
  } else if (kind == "heart") {
    icon("heart", cx, cy, 2 * s, false);
  } else if (kind == "tomb") {
    solid(
        [&] {
          cairo_move_to(m_cr, w * 0.12, h - 6);
          cairo_line_to(m_cr, w * 0.12, h * 0.4);
          cairo_curve_to(m_cr, w * 0.12, 4, w * 0.88, 4, w * 0.88, h * 0.4);
          cairo_line_to(m_cr, w * 0.88, h - 6);
          cairo_close_path(m_cr);
        },
        colour("stone"), 3, true);
    stroke(
        [&] {
          cairo_move_to(m_cr, w * 0.35, h * 0.55);
          cairo_line_to(m_cr, w * 0.45, h * 0.65);
          cairo_line_to(m_cr, w * 0.4, h * 0.75);
        },
        2, colour("stone_dark"));
  } else if (kind == "grass") {
    for (int k = 0; k < 9; ++k) {
      const double gx = w * (0.08 + 0.105 * k);
      solid(
          [&] {
            cairo_move_to(m_cr, gx - 8, h - 4);
            cairo_line_to(m_cr, gx + (k % 2 ? 4 : -4), h * 0.15 + (k % 3) * 6);
            cairo_line_to(m_cr, gx + 8, h - 4);
            cairo_close_path(m_cr);
          },
          colour("leaf"), 2);
    }
  } else if (kind == "gift") {
    solid([&] { roundRect(cx - s * 0.8, cy - s * 0.3, s * 1.6, s * 1.1, 8); }, colour("purple"), 3, true);
    solid([&] { roundRect(cx - s * 0.9, cy - s * 0.55, s * 1.8, s * 0.35, 6); }, colour("purple").shade(0.15),
          3);
    solid([&] { cairo_rectangle(m_cr, cx - s * 0.12, cy - s * 0.55, s * 0.24, s * 1.35); }, colour("accent"),
          2);
    solid(
        [&] {
          circle(cx - s * 0.25, cy - s * 0.7, s * 0.2);
          circle(cx + s * 0.25, cy - s * 0.7, s * 0.2);
        },
        colour("accent"), 2);
  } else {
    return false;
  }
  return true;
}

void Painter::padButton(const std::string& label, double w, double h) {
  const bool shoulder = label == "L" || label == "R";
  const Colour c = label == "A"   ? colour("leaf")
                   : label == "B" ? colour("danger")
                   : label == "X" ? colour("sky_dark")
                   : label == "Y" ? colour("accent")
                                  : colour("stone_dark");
  if (shoulder) {
    solid([&] { roundRect(3, 3, w - 6, h - 8, (h - 8) / 2); }, c, 2.5, true);
  } else {
    const double r = std::min(w, h) / 2 - 4;
    solid([&] { circle(w / 2, std::min(w, h) / 2 - 1, r); }, c, 2.5, true);
  }
  text(label, w / 2, shoulder ? h / 2 - 2 : std::min(w, h) / 2 - 2, std::min(w, h) * 0.5, colour("white"), 2);
}

void Painter::bird(int frame, double w, double h) {
  const double cx = w / 2;
  const double cy = h / 2 + 4;
  const double s = std::min(w, h) / 2 - 3;
  // The wing turns about the shoulder: up, level, down.
  const double wingTurn = frame == 0 ? -0.9 : frame == 1 ? -0.1 : 0.7;
  solid(
      [&] {
        cairo_save(m_cr);
        cairo_translate(m_cr, cx - s * 0.05, cy - s * 0.1);
        cairo_rotate(m_cr, kPi + wingTurn);
        cairo_translate(m_cr, s * 0.45, 0);
        cairo_scale(m_cr, 1, 0.38);
        circle(0, 0, s * 0.5);
        cairo_restore(m_cr);
      },
      colour("sky"), 2);
  solid(
      [&] {
        cairo_save(m_cr);
        cairo_translate(m_cr, cx, cy);
        cairo_scale(m_cr, 1, 0.7);
        circle(0, 0, s * 0.55);
        cairo_restore(m_cr);
        circle(cx + s * 0.55, cy - s * 0.3, s * 0.32);
      },
      colour("white"), 2);
  solid(
      [&] {
        cairo_move_to(m_cr, cx + s * 0.82, cy - s * 0.35);
        cairo_line_to(m_cr, cx + s * 1.15, cy - s * 0.25);
        cairo_line_to(m_cr, cx + s * 0.82, cy - s * 0.15);
        cairo_close_path(m_cr);
      },
      colour("accent"), 1.5);
  set(colour("outline"));
  circle(cx + s * 0.6, cy - s * 0.35, s * 0.07);
  cairo_fill(m_cr);
}

void Painter::medal(const std::string& kind, double w, double h) {
  const Colour c = kind == "bronze"   ? colour("earth").shade(0.2)
                   : kind == "silver" ? colour("stone").shade(0.3)
                   : kind == "gold"   ? colour("accent")
                                      : colour("danger");
  solid(
      [&] {
        cairo_move_to(m_cr, w * 0.3, 4);
        cairo_line_to(m_cr, w * 0.45, h * 0.45);
        cairo_line_to(m_cr, w * 0.2, h * 0.45);
        cairo_line_to(m_cr, w * 0.1, 4);
        cairo_close_path(m_cr);
        cairo_move_to(m_cr, w * 0.7, 4);
        cairo_line_to(m_cr, w * 0.55, h * 0.45);
        cairo_line_to(m_cr, w * 0.8, h * 0.45);
        cairo_line_to(m_cr, w * 0.9, 4);
        cairo_close_path(m_cr);
      },
      colour("sky_dark"), 2.5);
  solid([&] { circle(w / 2, h * 0.62, std::min(w, h * 0.7) * 0.4); }, c, 3, true);
  solid([&] { star(w / 2, h * 0.63, w * 0.2, w * 0.09, 5, 0); }, c.shade(0.45), 2);
}

// ---- backgrounds
// ---------------------------------------------------------------------------------------------

bool Painter::paintBackground(const std::string& kind, double w, double h, std::string& error) {
  if (kind == "atlas") return true;
  if (kind.rfind("look-", 0) == 0) {
    // a level look's texture: "look-<look>-<layer>"
    const std::size_t dash = kind.find('-', 5);
    const LevelLook* look = dash == std::string::npos ? nullptr : m_looks.findLevel(kind.substr(5, dash - 5));
    if (look == nullptr) {
      error = "no level look in \"" + kind + "\"";
      return false;
    }
    LookPainter painter(m_cr, m_palette, *look);
    if (!painter.paint(kind.substr(dash + 1), w, h)) {
      error = "a level look has no layer \"" + kind.substr(dash + 1) + "\"";
      return false;
    }
    return true;
  }
  if (kind.rfind("cavelook-", 0) == 0) {
    // a cave look's texture (world 2): "cavelook-<look>-<layer>"
    const std::size_t dash = kind.find('-', 9);
    const CaveLook* look = dash == std::string::npos ? nullptr : m_looks.findCave(kind.substr(9, dash - 9));
    if (look == nullptr) {
      error = "no cave look in \"" + kind + "\"";
      return false;
    }
    CaveLookPainter painter(m_cr, m_palette, *look);
    if (!painter.paint(kind.substr(dash + 1), w, h)) {
      error = "a cave look has no layer \"" + kind.substr(dash + 1) + "\"";
      return false;
    }
    return true;
  }
  // the backgrounds a function of their own draws, by name
  static const std::pair<const char*, void (Painter::*)(double, double)> kNamed[] = {
      {"splash", &Painter::splash},
      {"launch", &Painter::launch},
      {"tiles", &Painter::tiles},
      {"terraingrass", &Painter::terrainGrass},
      {"terrainrock", &Painter::terrainRock},
      {"terraincliff", &Painter::terrainCliff},
      {"terrainthorns", &Painter::terrainThorns},
      {"terrainthornsend", &Painter::terrainThornsEnd},
      {"terraintiles", &Painter::terrainTiles},
      {"terrainwater", &Painter::terrainWater},
      {"terrainplatform", &Painter::terrainPlatform},
      {"backdropclouds", &Painter::backdropClouds},
      {"backdropnightsky", &Painter::backdropNightSky},
      {"backdropnightmoon", &Painter::backdropNightMoon},
      {"backdropstormsky", &Painter::backdropStormSky},
      {"backdropwoodsky", &Painter::backdropWoodSky},
      {"particledot", &Painter::particleDot},
      {"particlespark", &Painter::particleSpark},
      {"particleleaf", &Painter::particleLeaf},
      {"rope", &Painter::rope},
      {"ropebranch", &Painter::ropeBranch},
      {"tether", &Painter::tether},
      {"vinestrip", &Painter::vineStrip},
      // the vine's body alone, tiling along u: the platform tree's branches
      {"vinebody", &Painter::vineBody},
      {"firestrip", &Painter::fireStrip},
      {"geysercolumn", &Painter::geyserColumn},
      {"windtunnel", &Painter::windTunnel},
      {"geyservent", &Painter::geyserVent},
      {"particledrop", &Painter::particleDrop},
      {"crate", &Painter::crate},
      {"goalflag", &Painter::goalFlag},
      {"deathpattern", &Painter::deathPattern},
      {"gradient", &Painter::darkGradient},
      {"gamepad", &Painter::gamePad},
  };
  for (const auto& [name, draw] : kNamed) {
    if (kind == name) {
      (this->*draw)(w, h);
      return true;
    }
  }
  if (const std::string mood = backdropMood(kind, "hills"); !mood.empty()) {
    backdropHills(w, h, mood);
  } else if (const std::string mood = backdropMood(kind, "bushes"); !mood.empty()) {
    backdropBushes(w, h, mood);
  } else if (caveBackground(kind, w, h) || cragBackground(kind, w, h)) {
    // world 2's caves, and the crags over world 1's pools
  } else if (kind == "lavafall" || kind == "waterfall") {
    fluidFall(kind == "lavafall", w, h);
  } else if (kind == "vell" || kind == "heart") {
    rewardSprite(kind, w, h);
  } else if (kind == "bubblevell" || kind == "bubbleheart") {
    bubbleSprite(kind.substr(6), w, h);
  } else if (kind == "title1" || kind == "title2") {
    titleCard(kind == "title1" ? 0 : 1, w, h);
  } else if (kind.rfind("tuto", 0) == 0) {
    if (!tutorial(std::atoi(kind.c_str() + 4), w, h, error)) return false;
  } else {
    error = "unknown background \"" + kind + "\"";
    return false;
  }
  return true;
}

void Painter::deathPattern(double w, double h) {
  set(colour("night_dark"));
  cairo_paint(m_cr);
  // A tiling pattern: the drawing repeats every 128 px both ways. The tooth screen shows
  // it 2.5 times wider and 3 times taller: the shapes are squashed to look round there.
  // dim, so that the keeper and his row of teeth stay in front
  const Colour ink = colour("purple_dark").shade(-0.4);
  const Colour line = colour("night_dark");
  for (double y = 0; y < h; y += 128) {
    for (double x = 0; x < w; x += 128) {
      cairo_save(m_cr);
      cairo_scale(m_cr, 1.0, 2.5 / 3.0);
      const double sy = 3.0 / 2.5;
      // a little skull
      solid(
          [&] {
            circle(x + 32, (y + 30) * sy, 13);
            roundRect(x + 24, (y + 30) * sy + 6, 16, 11, 3);
          },
          ink, 2);
      set(line);
      circle(x + 27, (y + 30) * sy + 1, 3.8);
      circle(x + 37, (y + 30) * sy + 1, 3.8);
      cairo_fill(m_cr);
      // two crossed bones
      for (const double turn : {0.6, -0.6}) {
        cairo_save(m_cr);
        cairo_translate(m_cr, x + 96, (y + 96) * sy);
        cairo_rotate(m_cr, turn);
        solid(
            [&] {
              roundRect(-15, -3, 30, 6, 3);
              circle(-15, -4, 4);
              circle(-15, 4, 4);
              circle(15, -4, 4);
              circle(15, 4, 4);
            },
            ink, 2);
        cairo_restore(m_cr);
      }
      // and two sparks of light between them
      set(colour("purple").withAlpha(0.5));
      star(x + 96, (y + 32) * sy, 6, 2.2, 4, 0);
      star(x + 32, (y + 96) * sy, 6, 2.2, 4, 0);
      cairo_fill(m_cr);
      cairo_restore(m_cr);
    }
  }
}

void Painter::darkGradient(double w, double h) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  const Colour c = colour("night_dark");
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.95);
  cairo_set_source(m_cr, g);
  cairo_paint(m_cr);
  cairo_pattern_destroy(g);
}

void Painter::splash(double w, double h) {
  // Only the top 1024 x 768 is on screen.
  const double sh = std::min(h, w * 0.75);
  landscape(0, 0, 0, w, sh, 3);
  cairo_save(m_cr);
  cairo_translate(m_cr, w * 0.5 - 300, sh * 0.18);
  solid([&] { roundRect(0, 0, 600, 230, 50); }, colour("leaf"), 4, true);
  solid([&] { roundRect(16, 16, 568, 198, 38); }, colour("cream"), 3);
  cairo_restore(m_cr);
  text("TAVRIN", w * 0.5, sh * 0.18 + 115, 130, colour("accent"), 5);
  // Three round badges: the makers of the game.
  static const char* kIcons[] = {"heart", "star", "music"};
  static const char* kColours[] = {"danger", "sky_dark", "purple"};
  for (int k = 0; k < 3; ++k) {
    const double cx = w * 0.5 + (k - 1) * 210;
    const double cy = sh * 0.72;
    solid([&] { circle(cx, cy, 80); }, colour(kColours[k]), 4, true);
    icon(kIcons[k], cx, cy - 2, 95, true);
  }
}

void Painter::launch(double w, double h) {
  const double u = std::min(w / 1024.0, h / 768.0);
  landscape(0, 0, 0, w, h, 5);
  cairo_save(m_cr);
  cairo_translate(m_cr, w / 2, h * 0.4);
  cairo_scale(m_cr, u, u);
  solid([&] { roundRect(-300, -115, 600, 230, 50); }, colour("leaf"), 4, true);
  solid([&] { roundRect(-284, -99, 568, 198, 38); }, colour("cream"), 3);
  text("TAVRIN", 0, 0, 130, colour("accent"), 5);
  cairo_restore(m_cr);
}

void Painter::tiles(double w, double h) {
  // Terrain tiles of 64 px: grass top, earth fill, rock fill, snow top, in rows.
  const double t = 64;
  for (int k = 0; k < 4; ++k) {
    const double x = k * t;
    cairo_rectangle(m_cr, x, t, t, t);
    set(colour("earth"));
    cairo_fill(m_cr);
    for (int d = 0; d < 4; ++d) {
      set(colour("earth_dark"));
      circle(x + 10 + 15 * d, t + 20 + (d % 2) * 24, 5);
      cairo_fill(m_cr);
    }
    cairo_rectangle(m_cr, x, 2 * t, t, t);
    set(colour("stone"));
    cairo_fill(m_cr);
    stroke(
        [&] {
          roundRect(x + 8, 2 * t + 8, 26, 20, 6);
          roundRect(x + 30, 2 * t + 36, 26, 20, 6);
        },
        2, colour("stone_dark"));
    const bool snow = k >= 2;
    solid(
        [&] {
          cairo_move_to(m_cr, x - 2, t * 0.5);
          for (int i = 0; i <= 8; ++i) cairo_line_to(m_cr, x + i * t / 8, t * 0.45 + (i % 2 ? 4 : -2));
          cairo_line_to(m_cr, x + t + 2, t * 0.5);
          cairo_line_to(m_cr, x + t + 2, t);
          cairo_line_to(m_cr, x - 2, t);
          cairo_close_path(m_cr);
        },
        snow ? colour("white") : colour("leaf"), 3);
    cairo_rectangle(m_cr, x, 3 * t, t, t);
    set(snow ? colour("sky").shade(0.6) : colour("earth_dark"));
    cairo_fill(m_cr);
  }
}

void Painter::terrainGrass(double w, double h) {
  // The top edge of ground: blades above, a grass band with its outline, then
  // earth that fades out so the fill below shows through. Every shape repeats
  // with a period that divides the width, so the strip tiles along u. The
  // ground's polyline (and its collision line) runs at 0.4 of the strip's
  // height from the bottom, 60% of the way down the picture: the grass top
  // lies there, so feet meet the grass and the blades rise above the line.
  const double top = h * 0.54;
  const double grassBottom = h * 0.86;
  const int blades = 16;
  const double step = w / blades;
  // the earth is gone two rows before the bottom: a strip drawn with its v repeating
  // would otherwise pick up the bottom row's trace of earth along its top edge, a seam
  const double earthEnd = h - 2;
  cairo_pattern_t* earth = cairo_pattern_create_linear(0, grassBottom - 4, 0, earthEnd);
  const Colour e = colour("earth");
  cairo_pattern_add_color_stop_rgba(earth, 0, e.r, e.g, e.b, 1);
  cairo_pattern_add_color_stop_rgba(earth, 1, e.r, e.g, e.b, 0);
  cairo_rectangle(m_cr, 0, grassBottom - 4, w, earthEnd - grassBottom + 4);
  cairo_set_source(m_cr, earth);
  cairo_fill(m_cr);
  cairo_pattern_destroy(earth);
  set(colour("earth_dark").withAlpha(0.7));
  for (int k = 0; k < 8; ++k) {
    circle((k + 0.5) * w / 8, grassBottom + 4 + (k % 2) * 2, 2.5);
    cairo_fill(m_cr);
  }
  auto grass = [&] {
    cairo_move_to(m_cr, -1, grassBottom);
    cairo_line_to(m_cr, -1, top + 4);
    for (int i = 0; i < blades; ++i) {
      const double x = i * step;
      cairo_line_to(m_cr, x + step * 0.5, top - (i % 3 == 0 ? 6 : 2));
      cairo_line_to(m_cr, x + step, top + 4);
    }
    cairo_line_to(m_cr, w + 1, grassBottom);
    cairo_curve_to(m_cr, w * 0.75, grassBottom + 5, w * 0.25, grassBottom + 5, -1, grassBottom);
    cairo_close_path(m_cr);
  };
  solid(grass, colour("leaf"), 3);
  set(colour("leaf_dark").withAlpha(0.8));
  for (int i = 0; i < blades; i += 2) {
    cairo_move_to(m_cr, i * step + step * 0.3, grassBottom - 4);
    cairo_line_to(m_cr, i * step + step * 0.6, top + 8);
    cairo_line_to(m_cr, i * step + step * 0.9, grassBottom - 4);
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
  }
}

void Painter::terrainRock(double w, double h) {
  // Rock that tiles both ways: stones drawn again across each border.
  set(colour("stone_dark"));
  cairo_paint(m_cr);
  const double cell = w / 4;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const double cx = col * cell + (row % 2) * cell * 0.5 + cell * 0.5;
      const double cy = row * (h / 4) + h / 8;
      for (double dx : {-w, 0.0, w}) {
        for (double dy : {-h, 0.0, h}) {
          solid([&] { roundRect(cx + dx - cell * 0.42, cy + dy - h / 10, cell * 0.84, h / 5, 10); },
                (row + col) % 3 == 0 ? colour("earth") : colour("stone"), 2.5);
        }
      }
    }
  }
}

void Painter::terrainCliff(double w, double h) {
  // A cliff side: layered stone between two outlines, cracks at fixed steps.
  cairo_rectangle(m_cr, 0, h * 0.1, w, h * 0.8);
  set(colour("stone"));
  cairo_fill(m_cr);
  cairo_rectangle(m_cr, 0, h * 0.55, w, h * 0.35);
  set(colour("stone_dark"));
  cairo_fill(m_cr);
  set(colour("outline"));
  cairo_rectangle(m_cr, 0, h * 0.1, w, 3);
  cairo_rectangle(m_cr, 0, h * 0.9 - 3, w, 3);
  cairo_fill(m_cr);
  for (int k = 0; k < 4; ++k) {
    const double x = (k + 0.3) * w / 4;
    stroke(
        [&] {
          cairo_move_to(m_cr, x, h * 0.1);
          cairo_line_to(m_cr, x + 6, h * 0.35);
          cairo_line_to(m_cr, x - 2, h * 0.6);
        },
        2, colour("outline"));
  }
}

void Painter::terrainThorns(double w, double h) {
  // Ground that hurts: a bramble bush. Two rounded clumps of dark leaves a
  // tile rise over the ground's line (60% of the way down the picture), red
  // thorns stand out of their tops and poke from their sides, and two twisted
  // thorny stems run along the line, so what hurts is what the feet meet. Under
  // the line only the clumps' feet show, so the bush stands on the ground's grass
  // instead of sinking into it; the last rows stay clear: the strip's top edge,
  // filtered across the wrap, would take on their colour as a dark line. The
  // strip is drawn much narrower along u than the picture, so shapes are drawn
  // wide; every shape repeats with a period that divides the width, so the
  // strip tiles along u.
  const double line = h * 0.6;
  const int spikes = 4;
  const double step = w / spikes;
  const Colour stem = colour("purple_dark").shade(-0.35);
  const Colour spike = colour("danger");
  const Colour spikeDark = colour("danger_dark");
  const Colour bramble = colour("leaf_dark").shade(-0.35);
  const Colour shade = colour("leaf_dark").shade(-0.6);
  const Colour leaf = colour("leaf_dark");
  const double pi = 3.14159265358979;
  // thorns behind the clumps, leaning alternately, tall and short
  for (int i = 0; i < spikes; ++i) {
    const double x = (i + 0.5) * step;
    const double lean = (i % 2 == 0 ? -1 : 1) * step * 0.1;
    const double tall = i % 2 == 0 ? h * 0.55 : h * 0.45;
    solid(
        [&] {
          cairo_move_to(m_cr, x - step * 0.12, line - h * 0.1);
          cairo_line_to(m_cr, x + lean, line - tall);
          cairo_line_to(m_cr, x + step * 0.12, line - h * 0.1);
          cairo_close_path(m_cr);
        },
        spike, 2.5);
    set(spikeDark);
    cairo_move_to(m_cr, x + step * 0.02, line - h * 0.1);
    cairo_line_to(m_cr, x + lean, line - tall + 6);
    cairo_line_to(m_cr, x + step * 0.1, line - h * 0.1);
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
  }
  // the clumps over the line and the bush under it, one outline round them all
  const int clumps = 2;
  const double period = w / clumps;
  const auto oval = [&](double cx, double cy, double rx, double ry) {
    cairo_new_sub_path(m_cr);
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(m_cr);
  };
  solid(
      [&] {
        for (int i = -1; i <= clumps; ++i) oval((i + 0.5) * period, line - h * 0.02, period * 0.56, h * 0.2);
        cairo_rectangle(m_cr, -4, line, w + 8, h * 0.08);
      },
      bramble, 2.5);
  // the bush stands on the ground rather than sinking into it: under the line only the
  // clumps' rounded feet, in the bush's shade; on each clump, a light leaf
  set(shade);
  cairo_rectangle(m_cr, 0, line + h * 0.02, w, h * 0.04);
  cairo_fill(m_cr);
  for (int i = -1; i <= clumps; ++i) {
    set(leaf);
    oval((i + 0.5) * period - period * 0.18, line - h * 0.1, period * 0.16, h * 0.06);
    cairo_fill(m_cr);
  }
  // small thorns poking out of the bush
  for (int i = 0; i < 2 * spikes; ++i) {
    const double x = (i + 0.5) * w / (2 * spikes);
    const double y = line - (i % 2 == 0 ? h * 0.06 : h * 0.14);
    const double dx = (i % 2 == 0 ? 1 : -1) * w / (2 * spikes) * 0.35;
    set(spike);
    cairo_move_to(m_cr, x - dx * 0.3, y - 3);
    cairo_line_to(m_cr, x + dx, y - 7);
    cairo_line_to(m_cr, x - dx * 0.3, y + 2);
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
  }
  // two stems twisting round each other along the line: sine waves whose period divides w
  for (int k = 0; k < 2; ++k) {
    const double phase = k * pi;
    auto wave = [&] {
      cairo_move_to(m_cr, -2, line + std::sin(phase) * 4);
      for (int x = 0; x <= int(w) + 2; x += 4) {
        cairo_line_to(m_cr, x, line + std::sin(phase + x * 2 * pi * 2 / w) * 4);
      }
    };
    stroke(wave, 9, colour("outline"));
    stroke(wave, 5, stem);
    stroke(wave, 2, stem.shade(0.35));
  }
}

void Painter::terrainThornsEnd(double w, double h) {
  // The rounded end of a bramble hedge, laid over each end of a thorny strip so the hedge
  // ends in a bush, not a straight cut: one round clump of dark leaves standing on the
  // ground's line (60% of the way down, as in the strip), a smaller one leaning out, red
  // thorns out of its top and sides and a light leaf on it; transparent round it.
  const double line = h * 0.6;
  const Colour spike = colour("danger");
  const Colour bramble = colour("leaf_dark").shade(-0.35);
  const Colour shade = colour("leaf_dark").shade(-0.6);
  const double pi = 3.14159265358979;
  const auto oval = [&](double cx, double cy, double rx, double ry) {
    cairo_new_sub_path(m_cr);
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(m_cr);
  };
  // thorns behind the clump, fanning out of its top
  for (int i = 0; i < 5; ++i) {
    const double angle = -pi / 2 + (i - 2) * 0.5;
    const double bx = w * 0.5 + std::cos(angle) * w * 0.22;
    const double by = line - h * 0.2 + std::sin(angle) * h * 0.14;
    const double tall = i % 2 == 0 ? h * 0.2 : h * 0.14;
    solid(
        [&] {
          cairo_move_to(m_cr, bx - w * 0.05, by);
          cairo_line_to(m_cr, bx + std::cos(angle) * tall, by + std::sin(angle) * tall);
          cairo_line_to(m_cr, bx + w * 0.05, by);
          cairo_close_path(m_cr);
        },
        spike, 2.5);
  }
  solid(
      [&] {
        oval(w * 0.5, line - h * 0.14, w * 0.34, h * 0.24);
        oval(w * 0.32, line - h * 0.05, w * 0.2, h * 0.13);
        oval(w * 0.7, line - h * 0.04, w * 0.19, h * 0.12);
      },
      bramble, 2.5);
  set(shade);
  oval(w * 0.52, line - h * 0.02, w * 0.3, h * 0.05);
  cairo_fill(m_cr);
  set(colour("leaf_dark"));
  oval(w * 0.4, line - h * 0.26, w * 0.1, h * 0.05);
  cairo_fill(m_cr);
  // small thorns poking out of its sides
  for (int i = 0; i < 4; ++i) {
    const double side = i % 2 == 0 ? -1.0 : 1.0;
    const double x = w * 0.5 + side * w * (0.3 + 0.04 * (i / 2));
    const double y = line - h * (0.1 + 0.1 * (i / 2));
    set(spike);
    cairo_move_to(m_cr, x, y - 3);
    cairo_line_to(m_cr, x + side * w * 0.09, y - 6);
    cairo_line_to(m_cr, x, y + 2);
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
  }
}

void Painter::terrainTiles(double w, double h) {
  // A sheet of 4 x 4 square tiles for the tile-based terrain: each row its own
  // material (grass, earth, stone, dark stone), each tile a rounded block with
  // the shared outline and a highlight, so bands, corners and caps cut from any
  // area read as terrain.
  const char* fills[4] = {"leaf", "earth", "stone", "stone_dark"};
  const char* shades[4] = {"leaf_dark", "earth_dark", "stone_dark", "outline"};
  const double cw = w / 4;
  const double ch = h / 4;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const double x = col * cw;
      const double y = row * ch;
      cairo_rectangle(m_cr, x, y, cw, ch);
      set(colour(shades[row]));
      cairo_fill(m_cr);
      solid([&] { roundRect(x + 3, y + 3, cw - 6, ch - 6, 10); }, colour(fills[row]), 3);
      set(colour("white").withAlpha(0.25));
      roundRect(x + 10, y + 9, cw - 20, ch * 0.22, 6);
      cairo_fill(m_cr);
    }
  }
}

void Painter::terrainWater(double w, double h) {
  // Water that tiles both ways: two blues with soft wave crests.
  set(colour("sky_dark").withAlpha(0.85));
  cairo_paint(m_cr);
  set(colour("sky").withAlpha(0.6));
  for (int row = 0; row < 4; ++row) {
    const double y = (row + 0.5) * h / 4;
    cairo_move_to(m_cr, 0, y);
    for (int k = 0; k < 4; ++k) {
      const double x = k * w / 4;
      cairo_curve_to(m_cr, x + w / 16, y - 6, x + w * 3 / 16, y - 6, x + w / 4, y);
    }
    cairo_line_to(m_cr, w, y + 5);
    cairo_line_to(m_cr, 0, y + 5);
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
  }
}

namespace {}  // namespace

void Painter::clearStripEdges(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, 0, 0, w, 2);
  cairo_rectangle(cr, 0, h - 2, w, 2);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Painter::layStripProps(cairo_t* cr, const std::vector<int>& kinds, double w, double h,
                            const StripProp& prop) {
  const double baseY = h * 0.85;
  const double slot = w / double(kinds.size());
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    if (kinds[k] < 0) continue;
    prop(kinds[k], (k + 0.5) * slot, baseY, h * 0.62 * (0.85 + 0.15 * double((k * 3) % 4) / 3.0));
  }
  clearStripEdges(cr, w, h);
}

void Painter::shadowBank(const Colour& top, const Colour& deep, double base, double band, double w,
                         double h) {
  cairo_pattern_t* bank = cairo_pattern_create_linear(0, base, 0, base + band * 1.2);
  cairo_pattern_add_color_stop_rgb(bank, 0.0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(bank, 0.15, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(bank, 1.0, deep.r, deep.g, deep.b);
  cairo_rectangle(m_cr, 0, base, w, h - base);
  cairo_set_source(m_cr, bank);
  cairo_fill(m_cr);
  cairo_pattern_destroy(bank);
}

void Painter::terrainPlatform(double w, double h) {
  // A floating platform's strip: blades above the ground's line at 60% of the height,
  // the grass band, then a thin earth slab with its outlined underside, opaque to both
  // ends of a repeat so a platform's ends are cut clean, never faded.
  const double half = h;
  const double top = half * 0.54;
  const double grassBottom = half * 0.72;
  const double slabBottom = half * 0.93;
  const int blades = std::max(4, int(w / 16));
  const double step = w / blades;
  const Colour earth = colour("earth");
  const Colour grass = colour("leaf");
  auto slab = [&](double x0, double x1, double y0, int rounded) {
    // rounded: 0 none, -1 at x0, 1 at x1
    const double r = (slabBottom - top) * 0.9;
    cairo_move_to(m_cr, rounded == -1 ? x0 + r : x0, y0 + top + 2);
    cairo_line_to(m_cr, rounded == 1 ? x1 - r : x1, y0 + top + 2);
    if (rounded == 1) {
      cairo_curve_to(m_cr, x1 - r * 0.2, y0 + top + 2, x1 - 4, y0 + grassBottom, x1 - r * 0.7,
                     y0 + slabBottom);
    } else {
      cairo_line_to(m_cr, x1, y0 + slabBottom);
    }
    cairo_line_to(m_cr, rounded == -1 ? x0 + r * 0.7 : x0, y0 + slabBottom);
    if (rounded == -1) {
      cairo_curve_to(m_cr, x0 + 4, y0 + grassBottom, x0 + r * 0.2, y0 + top + 2, x0 + r, y0 + top + 2);
    }
    cairo_close_path(m_cr);
  };
  auto band = [&](double x0, double x1, double y0, int rounded) {
    const double r = (slabBottom - top) * 0.9;
    const double a = rounded == -1 ? x0 + r * 0.45 : x0 - 1;
    const double b = rounded == 1 ? x1 - r * 0.45 : x1 + 1;
    cairo_move_to(m_cr, a, y0 + grassBottom);
    if (rounded == -1) {
      cairo_curve_to(m_cr, x0 + 2, y0 + grassBottom, x0 + 2, y0 + top + 4, x0 + r * 0.5, y0 + top + 4);
    } else {
      cairo_line_to(m_cr, a, y0 + top + 4);
    }
    for (int i = 0; i < blades; ++i) {
      const double x = i * step;
      const double bladeX = x + step * 0.5;
      if (bladeX < a + step * 0.3 || bladeX > b - step * 0.3) continue;
      cairo_line_to(m_cr, std::max(a, x), y0 + top + 4);
      cairo_line_to(m_cr, bladeX, y0 + top - (i % 3 == 0 ? 6 : 2));
      cairo_line_to(m_cr, std::min(b, x + step), y0 + top + 4);
    }
    if (rounded == 1) {
      cairo_line_to(m_cr, x1 - r * 0.5, y0 + top + 4);
      cairo_curve_to(m_cr, x1 - 2, y0 + top + 4, x1 - 2, y0 + grassBottom, b, y0 + grassBottom);
    } else {
      cairo_line_to(m_cr, b, y0 + top + 4);
      cairo_line_to(m_cr, b, y0 + grassBottom);
    }
    cairo_curve_to(m_cr, (a + b) * 0.5 + (b - a) * 0.25, y0 + grassBottom + 4, (a + b) * 0.5 - (b - a) * 0.25,
                   y0 + grassBottom + 4, a, y0 + grassBottom);
    cairo_close_path(m_cr);
  };
  auto piece = [&](double x0, double x1, double y0, int rounded) {
    cairo_save(m_cr);
    cairo_rectangle(m_cr, x0, y0, x1 - x0, half);
    cairo_clip(m_cr);
    solid([&] { slab(x0, x1, y0, rounded); }, earth, 3);
    set(colour("earth_dark"));
    for (int k = 0; k < 8; ++k) {
      const double cx = (k + 0.5) * w / 8;
      if (cx < x0 + 8 || cx > x1 - 8) continue;
      circle(cx, y0 + (grassBottom + slabBottom) * 0.5 + (k % 2) * 3, 2.5);
      cairo_fill(m_cr);
    }
    solid([&] { band(x0, x1, y0, rounded); }, grass, 3);
    set(colour("leaf_dark").withAlpha(0.8));
    for (int i = 0; i < blades; i += 2) {
      const double x = i * step;
      if (x + step * 0.3 < x0 + 10 || x + step * 0.9 > x1 - 10) continue;
      cairo_move_to(m_cr, x + step * 0.3, y0 + grassBottom - 3);
      cairo_line_to(m_cr, x + step * 0.6, y0 + top + 8);
      cairo_line_to(m_cr, x + step * 0.9, y0 + grassBottom - 3);
      cairo_close_path(m_cr);
      cairo_fill(m_cr);
    }
    cairo_restore(m_cr);
  };
  piece(0, w, 0, 0);
}

void Painter::backdropClouds(double w, double h) {
  // The farthest layer: soft pale clouds high in a transparent strip, no outline.
  const Colour sky = colour("sky");
  const Colour cloud = colour("white").towards(sky, 0.15);
  const double puffs[][3] = {{0.12, 0.30, 0.07}, {0.20, 0.26, 0.09}, {0.28, 0.31, 0.06}, {0.58, 0.46, 0.06},
                             {0.65, 0.42, 0.08}, {0.72, 0.47, 0.05}, {0.88, 0.20, 0.05}, {0.93, 0.18, 0.06}};
  for (const auto& p : puffs) {
    for (double dx : {-w, 0.0, w}) {
      set(cloud.shade(-0.06));
      circle(p[0] * w + dx, p[1] * h + h * 0.02, p[2] * w);
      cairo_fill(m_cr);
      set(cloud);
      circle(p[0] * w + dx, p[1] * h, p[2] * w);
      cairo_fill(m_cr);
    }
  }
  clearStripEdges(w, h);
}

void Painter::backdropHills(double w, double h, const std::string& mood) {
  // The middle layer: rolling hills, pale with haze, a lighter crest line and a few
  // hazy round trees; the hill curve is a sum of sines whose periods divide the width.
  // The hills stand in the top band of the picture (half as high as it is wide); below
  // it the nearer hill goes on down to the bottom, so the layer shows no sky under it.
  // Away from the day the haze is the mood's own (the dusk, the storm's mist, the wood's
  // green gloom) and the hills are darker.
  const bool day = mood == "day";
  const bool night = mood == "night";
  const Colour haze = backdropHaze(mood);
  // the storm's hills stand grey in its rain; the wood's are dark under its canopy
  const Colour ground = mood == "wood" ? colour("leaf_dark").shade(-0.3) : colour("leaf_dark");
  const double amount = night ? 0.72 : mood == "storm" ? 0.8 : 0.5;
  const Colour hill = day ? colour("leaf").towards(haze, 0.55) : ground.towards(haze, amount);
  const Colour back = ground.towards(haze, day ? 0.6 : night ? 0.82 : mood == "storm" ? 0.9 : 0.7);
  const double band = w / 2;
  const double pi = 3.14159265358979;
  auto ridge = [&](double base, double a1, double a2, double phase) {
    return [=](double x) {
      return base - a1 * std::sin(2 * pi * x / w + phase) - a2 * std::sin(2 * pi * 3 * x / w + phase * 2);
    };
  };
  auto fillRidge = [&](const std::function<double(double)>& y, const Colour& c, double outline) {
    cairo_move_to(m_cr, -2, h + 2);
    for (int x = -2; x <= int(w) + 2; x += 4) cairo_line_to(m_cr, x, y(x));
    cairo_line_to(m_cr, w + 2, h + 2);
    cairo_close_path(m_cr);
    set(c);
    cairo_fill_preserve(m_cr);
    cairo_new_path(m_cr);
    if (outline > 0) {
      for (int x = -2; x <= int(w) + 2; x += 4) {
        if (x == -2) {
          cairo_move_to(m_cr, x, y(x));
        } else {
          cairo_line_to(m_cr, x, y(x));
        }
      }
      set(c.shade(-0.12));
      cairo_set_line_width(m_cr, outline);
      cairo_stroke(m_cr);
    }
  };
  const auto far = ridge(band * 0.45, band * 0.12, band * 0.05, 0.8);
  fillRidge(far, back, 0);
  for (int k = 0; k < 5; ++k) {
    const double x = (k + 0.3) * w / 5;
    const double y = far(x);
    set(back.shade(-0.05));
    cairo_rectangle(m_cr, x - 2, y - band * 0.05, 4, band * 0.06);
    cairo_fill(m_cr);
    circle(x, y - band * 0.08, band * 0.05);
    cairo_fill(m_cr);
  }
  const auto near = ridge(band * 0.62, band * 0.1, band * 0.04, 2.1);
  fillRidge(near, hill, 2);
  set(hill.shade(day ? 0.18 : 0.1));
  for (int k = 0; k < 3; ++k) {
    const double x = (k + 0.6) * w / 3;
    ellipsePath(m_cr, x, near(x) + band * 0.08, w * 0.08, band * 0.025);
    cairo_fill(m_cr);
  }
  clearStripEdges(w, h);
}

void Painter::backdropBushes(double w, double h, const std::string& mood) {
  // The nearest backdrop layer: round bushes and a few trees standing on a low bank,
  // hazed less than the hills but still paler than the play layer, with a soft outline.
  // They stand in the top band of the picture (half as high as it is wide); the bank goes
  // on down to the bottom, darkening into shadow, so what a pit shows of it reads as
  // depth. Every shape is drawn again a width to each side, so the picture tiles along u.
  const bool day = mood == "day";
  const Colour haze = backdropHaze(mood);
  const double amount = day ? 0.38 : mood == "night" ? 0.6 : mood == "storm" ? 0.5 : 0.3;
  // the wood's bushes grow in its shade: their light side is the day's dark leaf
  const Colour leaf = colour(mood == "wood" ? "leaf_dark" : "leaf").towards(haze, amount);
  const Colour leafDark =
      (mood == "wood" ? colour("leaf_dark").shade(-0.35) : colour("leaf_dark")).towards(haze, amount);
  const Colour trunk = colour("earth").towards(haze, amount);
  const Colour line = colour("outline").towards(haze, day ? 0.45 : 0.3);
  const double band = w / 2;
  const double base = band * 0.82;
  for (int k = 0; k < 3; ++k) {
    const double th = band * (k == 1 ? 0.5 : 0.38);
    for (double dx : {-w, 0.0, w}) {
      const double x = (k + 0.25) * w / 3 + dx;
      solid([&] { roundRect(x - w * 0.012, base - th, w * 0.024, th + 4, 4); }, trunk, 2);
      solid(
          [&] {
            circle(x, base - th, band * 0.16);
            cairo_new_sub_path(m_cr);
            circle(x - band * 0.12, base - th + band * 0.08, band * 0.11);
            cairo_new_sub_path(m_cr);
            circle(x + band * 0.12, base - th + band * 0.07, band * 0.12);
          },
          leafDark, 0);
      set(line);
      cairo_set_line_width(m_cr, 2);
      circle(x, base - th, band * 0.16);
      cairo_stroke(m_cr);
      set(leaf);
      circle(x - band * 0.03, base - th - band * 0.03, band * 0.1);
      cairo_fill(m_cr);
    }
  }
  for (int k = 0; k < 8; ++k) {
    const double x = (k + 0.5) * w / 8;
    const double r = band * (k % 3 == 0 ? 0.13 : 0.09);
    for (double dx : {-w, 0.0, w}) {
      solid([&] { circle(x + dx, base - r * 0.4, r); }, leafDark, 0);
      set(line);
      cairo_set_line_width(m_cr, 2);
      circle(x + dx, base - r * 0.4, r);
      cairo_stroke(m_cr);
      set(leaf);
      circle(x + dx - r * 0.25, base - r * 0.65, r * 0.55);
      cairo_fill(m_cr);
    }
  }
  // the bank: its own green at the top, then down into a deep shadow a band lower, with
  // a pale wisp of mist lying over the shadow
  shadowBank(leafDark, leafDark.towards(colour("outline"), 0.8), base, band, w, h);
  const Colour mist = haze.towards(colour("white"), 0.3);
  cairo_pattern_t* wisp = cairo_pattern_create_linear(0, base + band * 0.35, 0, base + band * 0.75);
  cairo_pattern_add_color_stop_rgba(wisp, 0.0, mist.r, mist.g, mist.b, 0.0);
  cairo_pattern_add_color_stop_rgba(wisp, 0.5, mist.r, mist.g, mist.b, 0.18);
  cairo_pattern_add_color_stop_rgba(wisp, 1.0, mist.r, mist.g, mist.b, 0.0);
  cairo_rectangle(m_cr, 0, base + band * 0.35, w, band * 0.4);
  cairo_set_source(m_cr, wisp);
  cairo_fill(m_cr);
  cairo_pattern_destroy(wisp);
  set(line);
  cairo_rectangle(m_cr, 0, base, w, 2);
  cairo_fill(m_cr);
  clearStripEdges(w, h);
}

Colour Painter::nightHorizon() const { return colour("night").towards(colour("purple_dark"), 0.45); }

Colour Painter::backdropHaze(const std::string& mood) const {
  if (mood == "night") return nightHorizon();
  // the storm's mist: a grey-teal, lighter than the sky the storm clouds darken
  if (mood == "storm")
    return colour("stone").towards(colour("leaf_dark"), 0.2).towards(colour("stone_dark"), 0.4);
  // the wood's gloom: a mossy green mist between the trunks
  if (mood == "wood") return colour("leaf_dark").towards(colour("night"), 0.5).towards(colour("stone"), 0.15);
  return colour("sky");
}

void Painter::backdropStormSky(double w, double h) {
  // The farthest layer of the storm: the whole sky, opaque, a dark grey-teal at the top
  // lightening to the mist at the horizon, a heavy bank of low clouds, a paler band of
  // torn cloud under it and thin rain slanting across. Every shape is drawn again a
  // width to each side, so the picture tiles along u.
  const Colour mist = backdropHaze("storm");
  const Colour high = colour("night")
                          .towards(colour("leaf_dark"), 0.5)
                          .towards(colour("sky_dark"), 0.3)
                          .towards(colour("stone_dark"), 0.3);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  const Colour top = high.shade(-0.25);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.45, high.r, high.g, high.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.85, mist.r, mist.g, mist.b);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, mist.r, mist.g, mist.b);
  cairo_set_source(m_cr, sky);
  cairo_paint(m_cr);
  cairo_pattern_destroy(sky);
  std::uint32_t seed = 20261218u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  // the rain first, so the clouds hang in front of where it starts
  const Colour rain = mist.towards(colour("white"), 0.35);
  cairo_set_line_width(m_cr, 1.5);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 140; ++k) {
    const double x = next() * w;
    const double y = h * (0.38 + 0.6 * next());
    const double len = h * (0.05 + 0.06 * next());
    for (double dx : {-w, 0.0, w}) {
      set(rain.withAlpha(0.35));
      cairo_move_to(m_cr, x + dx, y);
      cairo_line_to(m_cr, x + dx - len * 0.35, y + len);
      cairo_stroke(m_cr);
    }
  }
  // the heavy bank: big dark puffs with a lighter rim on top, in two rows
  auto bank = [&](double row, double size, double stretch, const Colour& body, int count) {
    for (int k = 0; k < count; ++k) {
      const double x = (k + 0.5 * next()) * w / count;
      const double y = h * row + h * 0.05 * (next() - 0.5);
      const double r = h * size * (0.7 + 0.5 * next());
      for (double dx : {-w, 0.0, w}) {
        set(body.shade(0.1));
        ellipsePath(m_cr, x + dx, y - r * 0.1, r * stretch, r);
        cairo_fill(m_cr);
        set(body);
        ellipsePath(m_cr, x + dx, y + r * 0.08, r * stretch * 0.96, r * 0.92);
        cairo_fill(m_cr);
      }
    }
  };
  cairo_rectangle(m_cr, 0, 0, w, h * 0.26);
  set(high.shade(-0.22));
  cairo_fill(m_cr);
  bank(0.26, 0.1, 1.3, high.shade(-0.22), 14);
  bank(0.36, 0.07, 1.5, high.shade(-0.1), 16);
  // low mist drifting over the horizon, soft, with no edge
  for (const auto& band : {std::pair<double, double>{0.56, 0.28}, std::pair<double, double>{0.72, 0.22}}) {
    cairo_pattern_t* drift =
        cairo_pattern_create_linear(0, h * (band.first - 0.07), 0, h * (band.first + 0.07));
    const Colour c = mist.towards(colour("white"), 0.25);
    cairo_pattern_add_color_stop_rgba(drift, 0.0, c.r, c.g, c.b, 0.0);
    cairo_pattern_add_color_stop_rgba(drift, 0.5, c.r, c.g, c.b, band.second);
    cairo_pattern_add_color_stop_rgba(drift, 1.0, c.r, c.g, c.b, 0.0);
    cairo_rectangle(m_cr, 0, h * (band.first - 0.07), w, h * 0.14);
    cairo_set_source(m_cr, drift);
    cairo_fill(m_cr);
    cairo_pattern_destroy(drift);
  }
  clearStripEdges(w, h);
}

void Painter::backdropWoodSky(double w, double h) {
  // The farthest layer of the deep wood: the whole sky, opaque, the canopy's dark green at
  // the top lightening to the green mist at the horizon, pale far trunks standing in the
  // mist (the farther, the paler), shafts of light slanting down between them and leaves
  // hanging from the canopy. Every shape is drawn again a width to each side, so the
  // picture tiles along u.
  const Colour mist = backdropHaze("wood");
  const Colour canopy = colour("leaf_dark").towards(colour("night"), 0.72);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, canopy.r, canopy.g, canopy.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.3, canopy.r, canopy.g, canopy.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.75, mist.r, mist.g, mist.b);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, mist.r, mist.g, mist.b);
  cairo_set_source(m_cr, sky);
  cairo_paint(m_cr);
  cairo_pattern_destroy(sky);
  std::uint32_t seed = 20261219u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  // the trunks, in two rows: the far row pale in the mist, the nearer darker
  const Colour bark = colour("earth_dark").towards(colour("leaf_dark"), 0.3);
  for (const auto& row : {std::pair<double, int>{0.7, 9}, std::pair<double, int>{0.45, 6}}) {
    const Colour c = bark.towards(mist, row.first);
    for (int k = 0; k < row.second; ++k) {
      const double x = (k + 0.2 + 0.6 * next()) * w / row.second;
      const double half = w * (row.first > 0.5 ? 0.006 : 0.011) * (0.8 + 0.4 * next());
      const double lean = w * 0.01 * (next() - 0.5);
      for (double dx : {-w, 0.0, w}) {
        set(c);
        cairo_move_to(m_cr, x + dx - half + lean, 0);
        cairo_line_to(m_cr, x + dx + half + lean, 0);
        cairo_line_to(m_cr, x + dx + half * 1.4, h);
        cairo_line_to(m_cr, x + dx - half * 1.4, h);
        cairo_close_path(m_cr);
        cairo_fill(m_cr);
        set(c.shade(0.08));
        cairo_rectangle(m_cr, x + dx - half * 0.6 + lean * 0.5, 0, half * 0.4, h);
        cairo_fill(m_cr);
      }
    }
  }
  // the light: soft slanting shafts from the canopy
  const Colour light = colour("cream").towards(colour("leaf"), 0.3);
  for (int k = 0; k < 5; ++k) {
    const double x = (k + 0.3 + 0.4 * next()) * w / 5;
    const double width = w * (0.02 + 0.025 * next());
    for (double dx : {-w, 0.0, w}) {
      cairo_pattern_t* shaft = cairo_pattern_create_linear(0, h * 0.3, 0, h * 0.95);
      cairo_pattern_add_color_stop_rgba(shaft, 0.0, light.r, light.g, light.b, 0.16);
      cairo_pattern_add_color_stop_rgba(shaft, 1.0, light.r, light.g, light.b, 0.0);
      cairo_move_to(m_cr, x + dx, h * 0.3);
      cairo_line_to(m_cr, x + dx + width, h * 0.3);
      cairo_line_to(m_cr, x + dx + width * 2.2 + h * 0.2, h * 0.95);
      cairo_line_to(m_cr, x + dx + h * 0.2, h * 0.95);
      cairo_close_path(m_cr);
      cairo_set_source(m_cr, shaft);
      cairo_fill(m_cr);
      cairo_pattern_destroy(shaft);
    }
  }
  // the canopy's edge: clumps of leaves hanging from the top, darker than the wood, each
  // with a lighter tuft where the light catches it
  const Colour leaves = canopy.shade(-0.25).towards(colour("leaf_dark"), 0.15);
  cairo_rectangle(m_cr, 0, 0, w, h * 0.22);
  set(leaves);
  cairo_fill(m_cr);
  for (int k = 0; k < 24; ++k) {
    const double x = (k + next()) * w / 24;
    const double y = h * (0.22 + 0.1 * next());
    const double r = h * (0.04 + 0.035 * next());
    for (double dx : {-w, 0.0, w}) {
      cairo_rectangle(m_cr, x + dx - r, h * 0.2, r * 2, y - h * 0.2);
      set(leaves);
      cairo_fill(m_cr);
      circle(x + dx, y, r);
      cairo_fill(m_cr);
      set(leaves.towards(colour("leaf"), 0.25));
      circle(x + dx - r * 0.3, y + r * 0.2, r * 0.45);
      cairo_fill(m_cr);
    }
  }
  clearStripEdges(w, h);
}

void Painter::backdropNightSky(double w, double h) {
  // The farthest layer of the night: the whole sky, opaque, black at the top (the colour
  // the screen is cleared with around it) darkening down from the dusk at the horizon,
  // and stars thinning out towards the horizon. Every star is drawn again a width to each
  // side, so the picture tiles along u. The moon is a layer of its own, shown once.
  const Colour horizon = nightHorizon();
  const Colour mid = colour("night");
  const Colour high = colour("night_dark");
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgb(sky, 0.2, high.r * 0.6, high.g * 0.6, high.b * 0.6);
  cairo_pattern_add_color_stop_rgb(sky, 0.45, high.r, high.g, high.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.65, mid.r, mid.g, mid.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.8, horizon.r, horizon.g, horizon.b);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, horizon.r, horizon.g, horizon.b);
  cairo_set_source(m_cr, sky);
  cairo_paint(m_cr);
  cairo_pattern_destroy(sky);
  // the stars: a fixed scatter (a small linear congruential sequence), fewer and fainter
  // towards the horizon, a few of them larger with four points
  std::uint32_t seed = 20261217u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  const Colour starlight = colour("white").towards(colour("cream"), 0.3);
  for (int k = 0; k < 260; ++k) {
    const double x = next() * w;
    const double t = next();
    const double y = h * (0.03 + 0.72 * t * t);
    const double size = next();
    const double alpha = 0.95 - 0.8 * (y / h);
    for (double dx : {-w, 0.0, w}) {
      if (size > 0.93) {
        glow(x + dx, y, 7, starlight, alpha * 0.5);
        set(starlight.withAlpha(alpha));
        star(x + dx, y, 5, 1.2, 4, 0);
        cairo_fill(m_cr);
      } else {
        set(starlight.withAlpha(alpha * (0.5 + 0.5 * size)));
        circle(x + dx, y, 0.7 + 1.1 * size);
        cairo_fill(m_cr);
      }
    }
  }
  clearStripEdges(w, h);
}

void Painter::backdropNightMoon(double w, double h) {
  // The night's moon, a picture of its own laid once in front of the stars: a pale disc
  // with a few darker seas in the middle of its glow, which fades out before the
  // picture's borders, so nothing of the square shows around it.
  const double mx = w * 0.5;
  const double my = h * 0.5;
  const double mr = std::min(w, h) * 0.14;
  glow(mx, my, mr * 3.2, colour("cream"), 0.35);
  set(colour("cream"));
  circle(mx, my, mr);
  cairo_fill(m_cr);
  set(colour("cream_dark").withAlpha(0.8));
  circle(mx - mr * 0.3, my - mr * 0.2, mr * 0.28);
  cairo_fill(m_cr);
  circle(mx + mr * 0.35, my + mr * 0.3, mr * 0.2);
  cairo_fill(m_cr);
  circle(mx + mr * 0.1, my - mr * 0.5, mr * 0.12);
  cairo_fill(m_cr);
}

void Painter::rope(double w, double h) {
  // A twisted rope along u, tiling every w: two strands wound round each other,
  // each a slanted band of tan with a lighter ridge, between dark grooves; the
  // rope draws one tile per width of its length, so the twist reads at any
  // length. Transparent above and below the band.
  const double top = h * 0.2;
  const double bottom = h * 0.8;
  const double slant = w * 0.4;
  cairo_save(m_cr);
  cairo_rectangle(m_cr, 0, top, w, bottom - top);
  cairo_clip(m_cr);
  set(colour("border_light"));
  cairo_paint(m_cr);
  // each strand once a half tile, and again one tile to either side so the wrap is seamless
  for (int k = -2; k < 4; ++k) {
    const double x = k * w / 2;
    cairo_move_to(m_cr, x, bottom);
    cairo_line_to(m_cr, x + slant, top);
    cairo_line_to(m_cr, x + slant + w * 0.16, top);
    cairo_line_to(m_cr, x + w * 0.16, bottom);
    cairo_close_path(m_cr);
    set(colour("cream_dark"));
    cairo_fill(m_cr);
    stroke(
        [&] {
          cairo_move_to(m_cr, x + w * 0.3, bottom);
          cairo_line_to(m_cr, x + w * 0.3 + slant, top);
        },
        w * 0.1, colour("border"));
    stroke(
        [&] {
          cairo_move_to(m_cr, x + w * 0.38, bottom);
          cairo_line_to(m_cr, x + w * 0.38 + slant, top);
        },
        w * 0.05, colour("earth_dark"));
  }
  cairo_restore(m_cr);
  set(colour("outline"));
  cairo_rectangle(m_cr, 0, top, w, 3);
  cairo_rectangle(m_cr, 0, bottom - 3, w, 3);
  cairo_fill(m_cr);
}

void Painter::ropeBranch(double w, double h) {
  // The bough a swing's or a climbing rope's top is tied to, twice as wide as high: a
  // thick branch across the picture, gnarled, with a twig forking up from it, under a
  // crown of leaf clumps that hides where it leaves the tree, and the rope's knot wound
  // round it at the middle, hanging down to the tie point three quarters of the way down
  // the picture (the actor's own point, where the rope leaves it).
  const double y = h * 0.58;
  const double thick = h * 0.14;
  const double tie = h * 0.75;
  const Colour bark = colour("earth");
  const auto clump = [&](double cx, double cy, double r, const Colour& c) {
    solid(
        [&] {
          circle(cx - r * 0.75, cy + r * 0.25, r * 0.7);
          circle(cx, cy - r * 0.15, r);
          circle(cx + r * 0.8, cy + r * 0.2, r * 0.75);
        },
        c, 3);
  };
  // the crown behind the bough: darker clumps at the back, lighter in front
  const Colour back = colour("leaf_dark");
  const Colour front = colour("leaf");
  clump(w * 0.16, h * 0.38, h * 0.19, back);
  clump(w * 0.5, h * 0.3, h * 0.2, back);
  clump(w * 0.84, h * 0.36, h * 0.18, back);
  // the bough, thick at both ends where the leaves hide it, a knob where a twig broke off
  const auto bough = [&] {
    cairo_move_to(m_cr, w * 0.03, y - thick * 0.7);
    cairo_curve_to(m_cr, w * 0.3, y - thick * 0.9, w * 0.45, y - thick * 0.3, w * 0.62, y - thick * 0.55);
    cairo_curve_to(m_cr, w * 0.78, y - thick * 0.8, w * 0.9, y - thick * 1.1, w * 0.97, y - thick * 0.9);
    cairo_line_to(m_cr, w * 0.97, y + thick * 0.5);
    cairo_curve_to(m_cr, w * 0.85, y + thick * 0.6, w * 0.7, y + thick * 0.45, w * 0.55, y + thick * 0.6);
    cairo_curve_to(m_cr, w * 0.4, y + thick * 0.75, w * 0.25, y + thick * 0.4, w * 0.03, y + thick * 0.6);
    cairo_close_path(m_cr);
    // a twig forking up and to the right
    cairo_move_to(m_cr, w * 0.66, y - thick * 0.5);
    cairo_curve_to(m_cr, w * 0.7, y - thick * 1.6, w * 0.74, y - thick * 2.2, w * 0.79, y - thick * 2.6);
    cairo_line_to(m_cr, w * 0.81, y - thick * 2.3);
    cairo_curve_to(m_cr, w * 0.77, y - thick * 1.6, w * 0.75, y - thick * 1.0, w * 0.74, y - thick * 0.4);
    cairo_close_path(m_cr);
    circle(w * 0.3, y + thick * 0.55, thick * 0.3);
  };
  solid(bough, bark, 3);
  // bark: grooves along the bough and the knob's broken end
  for (int k = 0; k < 5; ++k) {
    stroke(
        [&] {
          const double x = w * (0.08 + 0.19 * k);
          cairo_move_to(m_cr, x, y - thick * 0.05 * (k % 2));
          cairo_curve_to(m_cr, x + w * 0.03, y - thick * 0.25, x + w * 0.06, y + thick * 0.1, x + w * 0.1,
                         y - thick * 0.1);
        },
        2.5, colour("earth_dark"));
  }
  set(colour("cream_dark"));
  circle(w * 0.3, y + thick * 0.62, thick * 0.16);
  cairo_fill(m_cr);
  // light clumps over the bough's ends, so it grows out of the crown
  clump(w * 0.07, h * 0.44, h * 0.15, front);
  clump(w * 0.93, h * 0.42, h * 0.14, front);
  clump(w * 0.79, h * 0.2, h * 0.12, front);
  clump(w * 0.33, h * 0.22, h * 0.13, front);
  // the knot: three turns of rope round the bough, the last hanging down to the tie point
  const double turn = w * 0.022;
  for (int k = 0; k < 3; ++k) {
    solid([&] { roundRect(w * 0.5 + (k - 1.5) * turn, y - thick * 0.8, turn, thick * 1.6, turn * 0.4); },
          colour("border_light"), 2);
  }
  solid(
      [&] {
        roundRect(w * 0.5 - turn * 0.6, y + thick * 0.5, turn * 1.2, tie - y - thick * 0.5 + 3, turn * 0.4);
      },
      colour("border_light"), 2);
}

void Painter::vineStrip(double w, double h) {
  // The vine tree's branch along u, in the three cells of its atlas
  // (vine_strip_atl.atl.json): the body in the left half, the tip cap in the
  // third quarter and the base cap in the last; transparent above and below the
  // stem. The caps meet the body's stem at its height on the side they join it.
  const double body = w / 2;
  const double cap = w / 4;
  vineBody(body, h);
  cairo_save(m_cr);
  cairo_translate(m_cr, body, 0);
  vineTip(cap, h);
  cairo_restore(m_cr);
  cairo_save(m_cr);
  cairo_translate(m_cr, body + cap, 0);
  vineBase(cap, h);
  cairo_restore(m_cr);
}

void Painter::vineBody(double w, double h) {
  // Tiling every w: a green stem between two outlines, a lighter stripe along
  // its upper half, a leaf bud at each half tile on alternate edges.
  const double top = h * 0.18;
  const double bottom = h * 0.82;
  cairo_rectangle(m_cr, 0, top, w, bottom - top);
  set(colour("leaf_dark"));
  cairo_fill(m_cr);
  cairo_rectangle(m_cr, 0, top + (bottom - top) * 0.15, w, (bottom - top) * 0.3);
  set(colour("leaf"));
  cairo_fill(m_cr);
  for (int k = 0; k < 2; ++k) {
    const double x = k * w / 2 + w / 4;
    const double y = k == 0 ? top : bottom;
    const double dir = k == 0 ? -1.0 : 1.0;
    solid(
        [&] {
          cairo_move_to(m_cr, x - w * 0.08, y);
          cairo_curve_to(m_cr, x - w * 0.04, y + dir * h * 0.16, x + w * 0.08, y + dir * h * 0.16,
                         x + w * 0.12, y);
          cairo_close_path(m_cr);
        },
        colour("leaf"), 2);
  }
  for (int k = 0; k < 3; ++k) {
    const double x = k * w / 3 + w / 6;
    stroke(
        [&] {
          cairo_move_to(m_cr, x, top + (bottom - top) * 0.55);
          cairo_line_to(m_cr, x + w / 10, top + (bottom - top) * 0.75);
        },
        2, colour("outline"));
  }
  set(colour("outline"));
  cairo_rectangle(m_cr, 0, top, w, 2);
  cairo_rectangle(m_cr, 0, bottom - 2, w, 2);
  cairo_fill(m_cr);
}

void Painter::stemShade(double w, double top, double bottom, const Path& inside) {
  // Fills the current path with the stem's dark green and lights a band along its
  // upper part; inside draws more within the stem's outline.
  set(colour("leaf_dark"));
  cairo_fill_preserve(m_cr);
  cairo_save(m_cr);
  cairo_clip(m_cr);
  cairo_rectangle(m_cr, 0, top + (bottom - top) * 0.15 - 1, w, (bottom - top) * 0.3);
  set(colour("leaf"));
  cairo_fill(m_cr);
  if (inside) inside();
  cairo_restore(m_cr);
}

void Painter::vineTip(double w, double h) {
  // The growing end: the stem, entering on the left, narrows to a curled point
  // a few pixels short of the right edge, with a last leaf on its upper side.
  const double top = h * 0.18 + 1;
  const double bottom = h * 0.82 - 1;
  const double tipX = w - 4;
  const double tipY = h * 0.46;
  const auto outlinePath = [&] {
    cairo_move_to(m_cr, 0, top);
    cairo_curve_to(m_cr, w * 0.45, top, w * 0.8, tipY - h * 0.12, tipX, tipY);
    cairo_curve_to(m_cr, w * 0.75, tipY + h * 0.06, w * 0.45, bottom, 0, bottom);
  };
  solid(
      [&] {
        cairo_move_to(m_cr, w * 0.3, top);
        cairo_curve_to(m_cr, w * 0.34, top - h * 0.18, w * 0.52, top - h * 0.16, w * 0.6, top + h * 0.02);
        cairo_close_path(m_cr);
      },
      colour("leaf"), 2);
  outlinePath();
  cairo_close_path(m_cr);
  stemShade(w, top, bottom);
  // the outline along the stem's edges and round the point, open where the body joins
  stroke(outlinePath, 2, colour("outline"));
}

void Painter::vineBase(double w, double h) {
  // Where the branch leaves the root: the stem, leaving on the right at the
  // body's height, swells towards the left edge and is ringed twice.
  const double top = h * 0.18 + 1;
  const double bottom = h * 0.82 - 1;
  const double flare = h * 0.12;
  const auto edges = [&] {
    cairo_move_to(m_cr, w, top);
    cairo_curve_to(m_cr, w * 0.5, top, w * 0.3, top - flare, 0, top - flare);
    cairo_move_to(m_cr, w, bottom);
    cairo_curve_to(m_cr, w * 0.5, bottom, w * 0.3, bottom + flare, 0, bottom + flare);
  };
  cairo_move_to(m_cr, w, top);
  cairo_curve_to(m_cr, w * 0.5, top, w * 0.3, top - flare, 0, top - flare);
  cairo_line_to(m_cr, 0, bottom + flare);
  cairo_curve_to(m_cr, w * 0.3, bottom + flare, w * 0.5, bottom, w, bottom);
  cairo_close_path(m_cr);
  stemShade(w, top, bottom, [&] {
    for (double x : {w * 0.22, w * 0.42}) {
      cairo_rectangle(m_cr, x, 0, 3, h);
      set(colour("outline").withAlpha(0.7));
      cairo_fill(m_cr);
    }
  });
  stroke(edges, 2, colour("outline"));
}

void Painter::tether(double w, double h) {
  // The skull coin's elastic tether along u, tiling every w: a soft purple band
  // fading out to the strip's edges (v 0 and 1), with a bright core and a bead
  // every quarter of the tile.
  for (int k = 0; k < 8; ++k) {
    const double inset = h * 0.06 * k;
    set(colour("purple").withAlpha(0.12 + 0.08 * k));
    cairo_rectangle(m_cr, 0, inset, w, h - 2 * inset);
    cairo_fill(m_cr);
  }
  set(colour("pink").withAlpha(0.8));
  cairo_rectangle(m_cr, 0, h * 0.44, w, h * 0.12);
  cairo_fill(m_cr);
  for (int k = 0; k < 4; ++k) {
    set(colour("cream"));
    circle(k * w / 4 + w / 8, h * 0.5, h * 0.12);
    cairo_fill(m_cr);
  }
}

// ---- hazards ------------------------------------------------------------------------------------------

void Painter::flame(double cx, double base, double width, double height, double lean) {
  // One tongue of fire standing on base: a teardrop of danger red round an accent
  // middle and a cream core, its tip leaning by lean (a fraction of its height).
  const auto tongue = [&](double scale) {
    const double hw = width * 0.5 * scale;
    const double top = base - height * scale;
    const double tipX = cx + lean * height * scale;
    cairo_move_to(m_cr, cx - hw, base);
    cairo_curve_to(m_cr, cx - hw * 1.1, base - height * scale * 0.45, tipX - hw * 0.2,
                   top + height * scale * 0.25, tipX, top);
    cairo_curve_to(m_cr, tipX + hw * 0.2, top + height * scale * 0.25, cx + hw * 1.1,
                   base - height * scale * 0.45, cx + hw, base);
    cairo_close_path(m_cr);
  };
  solid([&] { tongue(1.0); }, colour("danger"), 3);
  solid([&] { tongue(0.7); }, colour("accent_dark"), 0);
  solid([&] { tongue(0.45); }, colour("accent"), 0);
  solid([&] { tongue(0.22); }, colour("cream"), 0);
}

void Painter::fireStrip(double w, double h) {
  // The fire patch's frames: 4 x 2 cells, each a tile of fire along u (x) whose
  // flames rise from the cell's bottom edge. Frames 0 and 1 light it, 2 to 5 loop
  // while it burns (the tongues sway and change height), 6 and 7 put it out.
  const int columns = 4;
  const double cw = w / columns;
  const double ch = h / 2;
  const double heights[8] = {0.3, 0.6, 0.95, 0.85, 1.0, 0.8, 0.5, 0.22};
  const double leans[8] = {0.0, 0.05, 0.12, -0.08, 0.06, -0.12, 0.0, 0.0};
  for (int f = 0; f < 8; ++f) {
    const double x0 = (f % columns) * cw;
    const double y0 = (f / columns) * ch;
    cairo_save(m_cr);
    cairo_rectangle(m_cr, x0 + 2, y0 + 2, cw - 4, ch - 4);
    cairo_clip(m_cr);
    const double base = y0 + ch - 4;
    const double tall = (ch - 12) * heights[f];
    // a glow along the burning ground, then three tongues, the middle one tallest
    set(colour("danger").withAlpha(0.35 * heights[f]));
    roundRect(x0 + 4, base - 12, cw - 8, 12, 6);
    cairo_fill(m_cr);
    flame(x0 + cw * 0.28, base, cw * 0.34, tall * 0.7, -leans[f]);
    flame(x0 + cw * 0.72, base, cw * 0.34, tall * 0.78, leans[f] * 0.8);
    flame(x0 + cw * 0.5, base, cw * 0.42, tall, leans[f]);
    cairo_restore(m_cr);
  }
}

void Painter::fluidFall(bool lava, double w, double h) {
  // A falling stream along u (x), tiling every w: a body that fades to the
  // strip's edges (v 0 and 1), with long streaks of a lighter and a darker
  // tone. Lava glows in the danger and accent colours, water in the sky's.
  const Colour body = lava ? colour("danger") : colour("sky_dark");
  const Colour light = lava ? colour("accent") : colour("sky");
  const Colour dark = lava ? colour("danger_dark") : colour("night");
  for (int k = 0; k < 8; ++k) {
    const double inset = h * 0.05 * k;
    set(body.withAlpha(0.2 + 0.1 * k));
    cairo_rectangle(m_cr, 0, inset, w, h - 2 * inset);
    cairo_fill(m_cr);
  }
  const double streaks[6][3] = {{0.28, 0.0, 0.7},  {0.4, 0.3, 0.6},  {0.55, 0.1, 0.8},
                                {0.66, 0.5, 0.45}, {0.75, 0.2, 0.9}, {0.47, 0.65, 0.5}};
  for (int k = 0; k < 6; ++k) {
    const double y = streaks[k][0] * h;
    const double x = streaks[k][1] * w;
    const double length = streaks[k][2] * w;
    // each streak wraps round the tile's end so the stream tiles without a seam
    for (double shift : {0.0, -w}) {
      stroke(
          [&] {
            cairo_move_to(m_cr, x + shift, y);
            cairo_line_to(m_cr, x + shift + length, y);
          },
          k % 2 == 0 ? 4 : 3, (k % 3 == 2 ? dark : light).withAlpha(0.8));
    }
  }
  set(colour("white").withAlpha(lava ? 0.25 : 0.45));
  cairo_rectangle(m_cr, 0, h * 0.36, w, h * 0.05);
  cairo_fill(m_cr);
}

void Painter::geyserColumn(double w, double h) {
  // The geyser's column of water and steam along u (x): white and sky blue,
  // opaque in the middle and soft at the edges, with bubbles; tiles along u.
  for (int k = 0; k < 10; ++k) {
    const double inset = h * 0.045 * k;
    set((k < 5 ? colour("sky") : colour("white")).withAlpha(0.15 + 0.08 * k));
    cairo_rectangle(m_cr, 0, inset, w, h - 2 * inset);
    cairo_fill(m_cr);
  }
  const double bubbles[7][3] = {{0.1, 0.3, 0.06},   {0.3, 0.65, 0.05}, {0.45, 0.4, 0.08}, {0.6, 0.7, 0.045},
                                {0.75, 0.35, 0.06}, {0.9, 0.58, 0.07}, {0.2, 0.5, 0.04}};
  for (const auto& b : bubbles) {
    set(colour("white").withAlpha(0.9));
    circle(b[0] * w, b[1] * h, b[2] * h);
    cairo_fill(m_cr);
    set(colour("sky_dark").withAlpha(0.6));
    cairo_set_line_width(m_cr, 2);
    circle(b[0] * w, b[1] * h, b[2] * h);
    cairo_stroke(m_cr);
  }
}

void Painter::windTunnel(double w, double h) {
  // Air rushing along u (x): pale sweeping streaks with chevrons that point the
  // way, see-through between them; tiles along u.
  set(colour("sky").shade(0.5).withAlpha(0.35));
  cairo_paint(m_cr);
  const double rows[4] = {0.2, 0.42, 0.62, 0.82};
  for (int k = 0; k < 4; ++k) {
    const double y = rows[k] * h;
    const double x = (k % 2) * w * 0.5;
    for (double shift : {0.0, -w}) {
      stroke(
          [&] {
            cairo_move_to(m_cr, x + shift, y);
            cairo_curve_to(m_cr, x + shift + w * 0.15, y - h * 0.05, x + shift + w * 0.3, y + h * 0.05,
                           x + shift + w * 0.45, y);
          },
          3, colour("white").withAlpha(0.75));
    }
  }
  for (double x : {w * 0.25, w * 0.75}) {
    stroke(
        [&] {
          cairo_move_to(m_cr, x - h * 0.12, h * 0.32);
          cairo_line_to(m_cr, x + h * 0.04, h * 0.5);
          cairo_line_to(m_cr, x - h * 0.12, h * 0.68);
        },
        5, colour("sky_dark").withAlpha(0.9));
  }
}

void Painter::geyserVent(double w, double h) {
  // The geyser's vent: a mound of stone with a dark mouth on top, standing on the
  // cell's bottom edge.
  solid(
      [&] {
        cairo_move_to(m_cr, 4, h - 3);
        cairo_curve_to(m_cr, w * 0.12, h * 0.35, w * 0.3, h * 0.2, w * 0.38, h * 0.22);
        cairo_line_to(m_cr, w * 0.62, h * 0.22);
        cairo_curve_to(m_cr, w * 0.7, h * 0.2, w * 0.88, h * 0.35, w - 4, h - 3);
        cairo_close_path(m_cr);
      },
      colour("stone"), 3, true);
  solid(
      [&] {
        cairo_move_to(m_cr, w * 0.2, h - 4);
        cairo_curve_to(m_cr, w * 0.25, h * 0.6, w * 0.32, h * 0.45, w * 0.38, h * 0.4);
        cairo_line_to(m_cr, w * 0.44, h - 4);
        cairo_close_path(m_cr);
      },
      colour("stone_dark"), 0);
  solid([&] { roundRect(w * 0.36, h * 0.16, w * 0.28, h * 0.14, h * 0.06); }, colour("night"), 3);
}

void Painter::particleDrop(double w, double h) {
  // A splash drop: a white teardrop pointing up with a pale highlight, tinted by the effect.
  const double r = std::min(w, h) * 0.3;
  solid(
      [&] {
        cairo_move_to(m_cr, w / 2, h / 2 - r * 1.6);
        cairo_curve_to(m_cr, w / 2 + r * 0.5, h / 2 - r * 0.6, w / 2 + r, h / 2, w / 2 + r, h / 2 + r * 0.3);
        cairo_arc(m_cr, w / 2, h / 2 + r * 0.3, r, 0, 3.14159265);
        cairo_curve_to(m_cr, w / 2 - r, h / 2, w / 2 - r * 0.5, h / 2 - r * 0.6, w / 2, h / 2 - r * 1.6);
        cairo_close_path(m_cr);
      },
      colour("white"), 0);
  set(colour("sky").withAlpha(0.5));
  circle(w / 2 - r * 0.35, h / 2 + r * 0.1, r * 0.25);
  cairo_fill(m_cr);
}

void Painter::crate(double w, double h) {
  // Boards in a frame, a diagonal brace and a nail at each corner; opaque to the edge.
  const double b = std::min(w, h) * 0.14;  // frame width
  set(colour("earth"));
  cairo_paint(m_cr);
  for (int k = 1; k < 3; ++k) {  // the seams between three boards
    cairo_rectangle(m_cr, b, b + (h - 2 * b) * k / 3.0 - 1, w - 2 * b, 2);
  }
  set(colour("earth_dark"));
  cairo_fill(m_cr);
  stroke(
      [&] {
        cairo_move_to(m_cr, b, h - b);
        cairo_line_to(m_cr, w - b, b);
      },
      b * 0.9, colour("earth_dark"));
  cairo_rectangle(m_cr, 1.5, 1.5, w - 3, h - 3);
  cairo_rectangle(m_cr, b, b, w - 2 * b, h - 2 * b);
  set(colour("outline"));
  cairo_set_line_width(m_cr, 3);
  cairo_stroke(m_cr);
  for (double x : {b / 2, w - b / 2}) {
    for (double y : {b / 2, h - b / 2}) circle(x, y, b * 0.2);
  }
  cairo_fill(m_cr);
}

void Painter::goalFlag(double w, double h) {
  // The pole stands left of the middle so the flag has room to wave to the right;
  // the stone foot sits on the bottom edge, where the actor stands on the ground.
  const double poleX = w * 0.3;
  const double poleHalf = w * 0.045;
  const double top = h * 0.07;
  // the flag: a waving cloth from the pole's top, with a star
  solid(
      [&] {
        cairo_move_to(m_cr, poleX, top + h * 0.03);
        cairo_curve_to(m_cr, w * 0.5, top - h * 0.01, w * 0.7, top + h * 0.07, w * 0.93, top + h * 0.04);
        cairo_curve_to(m_cr, w * 0.86, top + h * 0.14, w * 0.9, top + h * 0.2, w * 0.94, top + h * 0.27);
        cairo_curve_to(m_cr, w * 0.7, top + h * 0.3, w * 0.5, top + h * 0.22, poleX, top + h * 0.26);
        cairo_close_path(m_cr);
      },
      colour("danger"), 3);
  solid([&] { star(w * 0.62, top + h * 0.14, w * 0.13, w * 0.06, 5, 0); }, colour("accent"), 2);
  // the pole and the ball on its top
  solid([&] { roundRect(poleX - poleHalf, top, 2 * poleHalf, h - top - h * 0.06, poleHalf); },
        colour("stone"), 3);
  solid([&] { circle(poleX, top, w * 0.07); }, colour("accent"), 3);
  // the stone foot, kept off the bottom edge: the texture repeats, so an opaque row
  // there would show as a line above the ball
  solid([&] { roundRect(poleX - w * 0.2, h - 5 - h * 0.065, w * 0.4, h * 0.065, w * 0.05); },
        colour("stone_dark"), 3);
}

void Painter::rewardSprite(const std::string& kind, double w, double h) {
  // The HUD's icon of the reward, as large as the texture allows with its outline
  // and 2 px of clear padding (both icons reach 0.4 x their size from the centre).
  const double size = (std::min(w, h) / 2 - 4) / 0.4;
  glow(w / 2, h / 2, std::min(w, h) / 2 - 2, colour(kind == "vell" ? "accent" : "pink"), 0.35);
  icon(kind, w / 2, h / 2 + (kind == "heart" ? h * 0.04 : 0), size, false);
}

void Painter::bubbleSprite(const std::string& prize, double w, double h) {
  // A soap bubble holding its prize: a sky-tinted see-through ball with a
  // light rim, a shine in its upper left and the prize's icon inside.
  const double cx = w / 2;
  const double cy = h / 2;
  const double r = std::min(w, h) / 2 - 4;
  icon(prize, cx, cy + (prize == "heart" ? r * 0.08 : 0), r * 1.5, false);
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  const Colour sky = colour("sky");
  const Colour white = colour("white");
  cairo_pattern_add_color_stop_rgba(body, 0, white.r, white.g, white.b, 0.15);
  cairo_pattern_add_color_stop_rgba(body, 0.7, sky.r, sky.g, sky.b, 0.2);
  cairo_pattern_add_color_stop_rgba(body, 1, sky.r, sky.g, sky.b, 0.55);
  cairo_set_source(m_cr, body);
  circle(cx, cy, r);
  cairo_fill(m_cr);
  cairo_pattern_destroy(body);
  stroke([&] { circle(cx, cy, r); }, 3, colour("sky_dark").withAlpha(0.9));
  stroke([&] { circle(cx, cy, r - 3); }, 2, white.withAlpha(0.6));
  // the shine
  set(white.withAlpha(0.85));
  cairo_save(m_cr);
  cairo_translate(m_cr, cx - r * 0.42, cy - r * 0.45);
  cairo_rotate(m_cr, -0.7);
  cairo_scale(m_cr, 1.0, 0.55);
  circle(0, 0, r * 0.22);
  cairo_restore(m_cr);
  cairo_fill(m_cr);
  set(white.withAlpha(0.7));
  circle(cx + r * 0.45, cy + r * 0.42, r * 0.07);
  cairo_fill(m_cr);
}

void Painter::particleDot(double w, double h) {
  // A soft round puff: white, fully opaque in the middle, fading to nothing at the edge.
  const double r = std::min(w, h) * 0.5 - 2;
  cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 1, 1, 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_set_source(m_cr, g);
  circle(w / 2, h / 2, r);
  cairo_fill(m_cr);
  cairo_pattern_destroy(g);
}

void Painter::particleSpark(double w, double h) {
  // A four-pointed twinkle over a small glow, white with a pale warm core.
  const double r = std::min(w, h) * 0.5 - 2;
  glow(w / 2, h / 2, r * 0.7, colour("white"), 0.7);
  star(w / 2, h / 2, r, r * 0.22, 4, 0);
  set(colour("white"));
  cairo_fill(m_cr);
  circle(w / 2, h / 2, r * 0.18);
  set(colour("cream"));
  cairo_fill(m_cr);
}

void Painter::particleLeaf(double w, double h) {
  // A light leaf with a thin rim and a central vein, pointing up.
  const auto leafPath = [&] {
    cairo_move_to(m_cr, w * 0.5, h * 0.06);
    cairo_curve_to(m_cr, w * 0.92, h * 0.3, w * 0.8, h * 0.78, w * 0.5, h * 0.9);
    cairo_curve_to(m_cr, w * 0.2, h * 0.78, w * 0.08, h * 0.3, w * 0.5, h * 0.06);
    cairo_close_path(m_cr);
  };
  solid(leafPath, colour("white"), 2);
  stroke(
      [&] {
        cairo_move_to(m_cr, w * 0.5, h * 0.16);
        cairo_line_to(m_cr, w * 0.5, h * 0.96);
      },
      2, colour("cream_dark"));
}

bool Painter::tutorial(int page, double w, double h, std::string& error) {
  // The page sits in the rectangle (3, 47)-(441, 402) that the tutorial rows cut.
  cairo_save(m_cr);
  cairo_translate(m_cr, 3, 47);
  const double pw = 438;
  const double ph = 355;
  solid([&] { roundRect(6, 6, pw - 12, ph - 16, 30); }, colour("border"), 3, true);
  solid([&] { roundRect(18, 18, pw - 36, ph - 40, 22); }, colour("cream"), 2);
  landscape(page - 1, 30, 30, pw - 60, ph - 130, page);
  stroke([&] { roundRect(30, 30, pw - 60, ph - 130, 8); }, 3, colour("outline"));
  // The hero's path: a dotted arc for a jump, a long one for flight, up a wall, or a punch burst.
  cairo_save(m_cr);
  cairo_translate(m_cr, 0, 0);
  const double gy = 30 + (ph - 130) * 0.72;
  set(colour("white"));
  for (int k = 0; k < 9; ++k) {
    const double t = k / 8.0;
    double px = 90 + t * 260;
    double py = gy - (page == 2 ? 120 : 90) * std::sin(kPi * t);
    if (page == 3) {
      px = 330;
      py = gy - t * 150;
    }
    if (page == 4) {
      px = 150 + t * 120;
      py = gy - 30;
    }
    circle(px, py, 5);
    cairo_fill(m_cr);
  }
  cairo_restore(m_cr);
  cairo_save(m_cr);
  cairo_translate(m_cr, 60, gy - 95);
  const bool drawn = hero("tavrin", page == 2, 80, 100, error);
  cairo_restore(m_cr);
  if (!drawn) return false;
  if (page == 4) solid([&] { star(300, gy - 35, 40, 18, 8, 0); }, colour("accent"), 3);
  // The finger that does it.
  icon("hand", pw / 2, ph - 62, 70, false);
  cairo_restore(m_cr);
  return true;
}

void Painter::titleCard(int which, double w, double h) {
  solid([&] { roundRect(40, 60, w - 80, h - 120, 40); },
        which == 0 ? colour("sky_dark") : colour("stone_dark"), 4, true);
  landscape(which == 0 ? 0 : 1, 60, 80, w - 120, h - 160, 11 + which);
  stroke([&] { roundRect(60, 80, w - 120, h - 160, 20); }, 4, colour("outline"));
  cairo_save(m_cr);
  cairo_translate(m_cr, w * 0.2, 10);
  banner(colour("danger"), w * 0.6, 90);
  cairo_restore(m_cr);
}

void Painter::gamePad(double w, double h) {
  // The pad itself below the button hints (whose rectangles take the top of the texture).
  cairo_save(m_cr);
  cairo_translate(m_cr, 10, 210);
  const double pw = w - 20;
  const double ph = 42;
  solid(
      [&] {
        roundRect(0, 4, pw, ph - 8, 16);
        circle(30, ph / 2 + 4, 18);
        circle(pw - 30, ph / 2 + 4, 18);
      },
      colour("stone_dark"), 2.5, true);
  solid(
      [&] {
        cairo_rectangle(m_cr, 22, ph / 2 - 4, 20, 8);
        cairo_rectangle(m_cr, 28, ph / 2 - 10, 8, 20);
      },
      colour("outline").shade(0.2), 1);
  static const char* kDots[] = {"leaf", "danger", "sky_dark", "accent"};
  for (int k = 0; k < 4; ++k) {
    const double bx = pw - 30 + (k == 1 ? 9 : k == 2 ? -9 : 0);
    const double by = ph / 2 + 4 + (k == 0 ? 8 : k == 3 ? -8 : 0);
    solid([&] { circle(bx, by, 4.5); }, colour(kDots[k]), 1);
  }
  cairo_restore(m_cr);
}

}  // namespace TavrinContent
