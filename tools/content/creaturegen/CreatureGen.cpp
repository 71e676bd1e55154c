// tavrin-creaturegen: the demo creature of the animation samples.
//   tavrin-creaturegen --out <dir>
// writes into dir the creature's cut-out texture (creature.png, drawn with cairo:
// one outlined part per cell, joints overlapping) and the JSON descriptions of its
// skeleton (creature.skl.json), patch bank (creature.pbk.json) and three tracks
// (creature_idle, creature_walk, creature_jump .anm.json), which the content tool cooks.
// Everything comes from the tables below: bones, part shapes and the motion curves.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "AnimDescriptions.h"

namespace {

using namespace TavrinContent;

/// A bone (see AnimBone) with the width of its part and its colours.
struct Bone : AnimBone {
  double width;
  unsigned fill;
  unsigned shade;
};

// The root starts where the soles touch the ground (the animation origin, which the pose places
// at the actor's position) and points up to the hips; legs hang from its end, the body rises from
// it. Its length is the legs' drop (0.5 * cos 0.1) plus a foot part's half thickness.
const Bone kBones[] = {
    {{"root", -1, 0.62, kPi / 2, 0.0, 0}, 0.0, 0, 0},
    {{"body", 0, 0.8, 0.0, 1.0, 1}, 0.36, 0x7bd34f, 0x3f9b2f},
    {{"head", 1, 0.6, 0.0, 1.0, 3}, 0.34, 0x7bd34f, 0x3f9b2f},
    {{"arm_back", 1, 0.45, kPi - 0.35, 0.75, -1}, 0.11, 0x3f9b2f, 0x2b6e20},
    {{"hand_back", 3, 0.22, 0.3, 1.0, -1}, 0.13, 0xffcc33, 0xe09a1a},
    {{"arm_front", 1, 0.45, kPi - 0.35, 0.75, 4}, 0.12, 0x7bd34f, 0x3f9b2f},
    {{"hand_front", 5, 0.22, 0.3, 1.0, 4}, 0.14, 0xffcc33, 0xe09a1a},
    {{"leg_back", 0, 0.5, kPi - 0.1, 1.0, -1}, 0.13, 0x3f9b2f, 0x2b6e20},
    {{"foot_back", 7, 0.3, kPi / 2, 1.0, -1}, 0.12, 0xa0673b, 0x6b3f23},
    {{"leg_front", 0, 0.5, kPi + 0.1, 1.0, 2}, 0.14, 0x7bd34f, 0x3f9b2f},
    {{"foot_front", 9, 0.3, kPi / 2, 1.0, 2}, 0.13, 0xa0673b, 0x6b3f23},
    {{"tail", 0, 0.6, 2.0, 1.0, -2}, 0.1, 0x7bd34f, 0x3f9b2f},
};
const AnimBones kSkeleton(std::begin(kBones), std::end(kBones));
constexpr int kBoneCount = int(sizeof(kBones) / sizeof(kBones[0]));
constexpr int kTexture = 256;
constexpr int kColumns = 4;
constexpr int kCellW = kTexture / kColumns;
constexpr int kCellH = kTexture / 3;
/// How far a part reaches past each end of its bone (fraction of the bone): overlapping joints.
constexpr double kOverlap = 0.18;

/// The cell of part i (bones 1..11): left, top.
void cellOf(int i, int& x, int& y) {
  const int k = i - 1;
  x = (k % kColumns) * kCellW;
  y = (k / kColumns) * kCellH;
}

// ---- texture ------------------------------------------------------------------------------

void roundedPart(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

bool drawTexture(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTexture, kTexture);
  cairo_t* cr = cairo_create(surface);
  const Rgb outline = hex(0x2b1d2e);
  for (int i = 1; i < kBoneCount; ++i) {
    const Bone& b = kBones[i];
    int cx = 0, cy = 0;
    cellOf(i, cx, cy);
    // 2 px of padding, the outline inside it.
    const double x = cx + 4, y = cy + 4, w = kCellW - 8, h = kCellH - 8;
    const double r =
        std::min(w, h) * (std::strcmp(b.name, "head") == 0 || std::strcmp(b.name, "body") == 0 ? 0.48 : 0.3);
    const Rgb fill = hex(b.fill), shade = hex(b.shade);
    // Bleed the fill colour into the padding (transparent), so filtering shows no dark seam.
    cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, 0.0);
    cairo_rectangle(cr, cx, cy, kCellW, kCellH);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    roundedPart(cr, x, y, w, h, r);
    cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, outline.r, outline.g, outline.b);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    // One darker shade along the lower side and one lighter highlight.
    roundedPart(cr, x + 4, y + h * 0.62, w - 8, h * 0.3, std::min(r, h * 0.15));
    cairo_set_source_rgba(cr, shade.r, shade.g, shade.b, 0.8);
    cairo_fill(cr);
    roundedPart(cr, x + w * 0.2, y + h * 0.14, w * 0.45, h * 0.14, h * 0.07);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    if (std::strcmp(b.name, "head") == 0) {
      // An eye near the far end of the head (the bone runs left to right in the cell).
      cairo_arc(cr, x + w * 0.7, y + h * 0.38, h * 0.13, 0, 2 * kPi);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, outline.r, outline.g, outline.b);
      cairo_set_line_width(cr, 2.0);
      cairo_stroke(cr);
      cairo_arc(cr, x + w * 0.73, y + h * 0.38, h * 0.06, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

// ---- descriptions -------------------------------------------------------------------------

Json bank() {
  Json points = Json::array();
  Json patches = Json::array();
  for (int i = 1; i < kBoneCount; ++i) {
    const Bone& b = kBones[i];
    int cx = 0, cy = 0;
    cellOf(i, cx, cy);
    // u and v are both measured in widths of the picture (the patch drawing scales v by its
    // aspect ratio); the picture is square, so that is its height too.
    const double u0 = (cx + 2.0) / kTexture, u1 = (cx + kCellW - 2.0) / kTexture;
    const double v0 = (cy + 2.0) / kTexture, v1 = (cy + kCellH - 2.0) / kTexture;
    const double x0 = -kOverlap, x1 = 1.0 + kOverlap, w = b.width;
    // Corners in patch order: near side-, near side+, far side-, far side+. A quad is drawn as
    // two edges running the same way along the bone, edge A through points 2 and 4 (side +,
    // the top of the cell) and edge B through points 1 and 3; each point's tangent points across
    // the quad towards the other edge (in the texture too, where v runs down the cell).
    const double corners[4][5] = {
        {x0, -w, u0, v1, 1.0}, {x0, w, u0, v0, -1.0}, {x1, -w, u1, v1, 1.0}, {x1, w, u1, v0, -1.0}};
    const int first = int(points.size());
    for (const auto& c : corners) {
      points.push_back({{"bone", b.name},
                        {"uv", {c[2], c[3]}},
                        {"uvTangent", {0, -c[4]}},
                        {"position", {c[0], c[1]}},
                        {"tangent", {0, c[4]}}});
    }
    patches.push_back({first, first + 1, first + 2, first + 3});
  }
  return patchBank(kSkeleton, "creature", points, patches);
}

/// A track: per bone, angle offsets (radians) sampled every 5 frames from angle(bone, t in [0, 1)),
/// and the root's rise; a looping track closes on the values at its end.
Json creatureTrack(const std::function<double(int, double)>& angle, const std::function<double(double)>& rise,
                   bool loop) {
  constexpr int kFrames = 60;
  const Json feet = Json::array({{{"frame", 0}, {"polylines", Json::array({"feet"})}}});
  return track(kSkeleton, {"creature", kFrames, feet, -1.2, -0.6, 1.2, 3.0}, [&](int i) {
    Json keys = Json::array();
    for (int f = 0; f <= kFrames - 1; f += 5) {
      const double t = double(f) / kFrames;
      keys.push_back(trackKey(f, angle(i, t), i == 0 ? -rise(t) : 0.0));  // the root's local y runs down
    }
    if (loop) {
      keys.push_back(trackKey(kFrames - 1, angle(i, 1.0 - 1e-9), i == 0 ? -rise(1.0 - 1e-9) : 0.0));
    }
    return keys;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
    std::fprintf(stderr, "usage: tavrin-creaturegen --out <dir>\n");
    return 2;
  }
  const std::string dir = argv[2];
  const int legB = boneIndex(kSkeleton, "leg_back"), legF = boneIndex(kSkeleton, "leg_front"),
            footB = boneIndex(kSkeleton, "foot_back"), footF = boneIndex(kSkeleton, "foot_front"),
            armB = boneIndex(kSkeleton, "arm_back"), armF = boneIndex(kSkeleton, "arm_front"),
            head = boneIndex(kSkeleton, "head"), body = boneIndex(kSkeleton, "body"),
            tail = boneIndex(kSkeleton, "tail");
  auto wave = [](double t, double phase) { return std::sin(2 * kPi * (t + phase)); };

  const Json idle = creatureTrack(
      [&](int i, double t) {
        if (i == body) return 0.04 * wave(t, 0);
        if (i == head) return -0.08 * wave(t, 0.1);
        if (i == armB || i == armF) return 0.1 * wave(t, i == armB ? 0.5 : 0);
        if (i == tail) return 0.25 * wave(t, 0.2);
        return 0.0;
      },
      [&](double t) { return 0.02 * (1 + wave(t, 0)); }, true);
  const Json walk = creatureTrack(
      [&](int i, double t) {
        if (i == legB || i == legF) return 0.55 * wave(t, i == legB ? 0.5 : 0);
        if (i == footB || i == footF) return 0.25 * std::max(0.0, wave(t, i == footB ? 0.75 : 0.25));
        if (i == armB || i == armF) return 0.5 * wave(t, i == armB ? 0 : 0.5);
        if (i == body) return -0.12 + 0.05 * wave(2 * t, 0);
        if (i == head) return 0.1 - 0.05 * wave(2 * t, 0.1);
        if (i == tail) return 0.35 * wave(t, 0.3);
        return 0.0;
      },
      [&](double t) { return 0.06 * std::fabs(wave(t, 0)); }, true);
  const Json jump = creatureTrack(
      [&](int i, double t) {
        const double crouch = t < 0.25 ? t / 0.25 : std::max(0.0, 1 - (t - 0.25) / 0.15);
        const double air = std::sin(kPi * std::min(1.0, std::max(0.0, (t - 0.25) / 0.6)));
        if (i == legB || i == legF) return (i == legB ? -0.7 : 0.7) * crouch + 0.3 * air;
        if (i == armB || i == armF) return -1.8 * air;
        if (i == tail) return 0.6 * air;
        if (i == head) return -0.2 * crouch;
        return 0.0;
      },
      [&](double t) {
        const double crouch = t < 0.25 ? t / 0.25 : std::max(0.0, 1 - (t - 0.25) / 0.15);
        const double air = std::sin(kPi * std::min(1.0, std::max(0.0, (t - 0.25) / 0.6)));
        return 0.9 * air - 0.15 * crouch;
      },
      false);

  bool ok = drawTexture(dir + "/creature.png");
  ok =
      ok && writeJson(dir + "/creature.skl.json",
                      skeleton(kSkeleton, "feet",
                               {{"foot_back", 1.0, 0.0, "toe_back"}, {"foot_front", 1.0, 0.0, "toe_front"}}));
  ok = ok && writeJson(dir + "/creature.pbk.json", bank());
  ok = ok && writeJson(dir + "/creature_idle.anm.json", idle);
  ok = ok && writeJson(dir + "/creature_walk.anm.json", walk);
  ok = ok && writeJson(dir + "/creature_jump.anm.json", jump);
  if (!ok) {
    std::fprintf(stderr, "tavrin-creaturegen: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
