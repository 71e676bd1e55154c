// tavrin-plankgen: the wooden plank of the platform samples.
//   tavrin-plankgen --out <dir>
// writes into dir the plank's texture (plank.png, drawn with cairo: a board with
// its grain and nails, and a post), the JSON descriptions of its skeleton
// (plank.skl.json, with the walkable "deck" polyline along the board's top),
// patch bank (plank.pbk.json) and two tracks, which the content tool cooks:
//   plank_idle.anm      the board lies still, level, right of its pivot;
//   plank_trapdoor.anm  a four second loop: the board lies level for 2.5 s with
//                       its deck in the pose, then drops and hangs with no deck
//                       and swings back up.
// The board turns about the "pivot" bone (a hinge platform can turn it); the
// post under the pivot stays upright.

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "AnimDescriptions.h"

namespace {

using namespace TavrinContent;

/// A bone (see AnimBone) with the half width of its part (0: not drawn) and the texture row
/// of its part.
struct Bone : AnimBone {
  double halfWidth;
  int row;
};

constexpr double kBoardLength = 3.0;
constexpr double kBoardHalfWidth = 0.16;
const Bone kBones[] = {
    {{"root", -1, 0.1, 0.0, 0.0, 0}, 0.0, -1},
    {{"post", 0, 1.0, -kPi / 2, 0.0, 0}, 0.15, 1},
    {{"pivot", 0, 0.1, 0.0, 0.0, 0}, 0.0, -1},
    {{"plank", 2, kBoardLength, 0.0, 0.0, 1}, kBoardHalfWidth, 0},
};
const AnimBones kSkeleton(std::begin(kBones), std::end(kBones));
// Two rows of parts: the board, then the post.
constexpr int kTextureW = 128;
constexpr int kTextureH = 64;
constexpr int kRowH = 32;
/// How far a part reaches past each end of its bone (fraction of the bone).
constexpr double kOverlap = 0.02;

// ---- texture ------------------------------------------------------------------------------

void board(cairo_t* cr, double y, Rgb fill, Rgb grain, Rgb outline, bool nails) {
  const double x0 = 2, y0 = y + 3, w = kTextureW - 4, h = kRowH - 6;
  cairo_rectangle(cr, x0, y0, w, h);
  cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, outline.r, outline.g, outline.b);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // Grain: two long wavy lines and a knot.
  cairo_set_source_rgba(cr, grain.r, grain.g, grain.b, 0.8);
  cairo_set_line_width(cr, 1.5);
  for (int k = 1; k <= 2; ++k) {
    const double gy = y0 + h * k / 3.0;
    cairo_move_to(cr, x0 + 6, gy);
    cairo_curve_to(cr, x0 + w * 0.3, gy - 3, x0 + w * 0.6, gy + 3, x0 + w - 6, gy);
    cairo_stroke(cr);
  }
  cairo_arc(cr, x0 + w * 0.7, y0 + h * 0.5, 3, 0, 2 * kPi);
  cairo_stroke(cr);
  if (nails) {
    for (double nx : {x0 + 7, x0 + w - 7}) {
      cairo_arc(cr, nx, y0 + h * 0.5, 2, 0, 2 * kPi);
      cairo_set_source_rgb(cr, outline.r, outline.g, outline.b);
      cairo_fill(cr);
    }
  }
}

bool drawTexture(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTextureW, kTextureH);
  cairo_t* cr = cairo_create(surface);
  const Rgb outline = hex(0x2b1d2e);
  board(cr, 0, hex(0xc98a4e), hex(0x8a5a2e), outline, true);       // row 0: the board
  board(cr, kRowH, hex(0x8a5a2e), hex(0x6b3f23), outline, false);  // row 1: the post
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

// ---- descriptions -------------------------------------------------------------------------

Json bank() {
  Json points = Json::array();
  Json patches = Json::array();
  for (const Bone& b : kBones) {
    if (b.row < 0) continue;
    // A bank's texture coordinates are both measured in widths of the picture: the patch
    // drawing scales v by the picture's aspect ratio (width / height).
    const double u0 = 1.0 / kTextureW, u1 = (kTextureW - 1.0) / kTextureW;
    const double v0 = (b.row * kRowH + 1.0) / kTextureW, v1 = ((b.row + 1) * kRowH - 1.0) / kTextureW;
    const double x0 = -kOverlap, x1 = 1.0 + kOverlap, w = b.halfWidth;
    // Corners in patch order: near side-, near side+, far side-, far side+. The patch runs
    // from the near edge (points 1-2) to the far edge (3-4); with no tangents both edges are
    // straight (square board ends) and the texture is not bent either.
    const double corners[4][4] = {{x0, -w, u0, v1}, {x0, w, u0, v0}, {x1, -w, u1, v1}, {x1, w, u1, v0}};
    const int first = int(points.size());
    for (const auto& c : corners) {
      points.push_back({{"bone", b.name},
                        {"uv", {c[2], c[3]}},
                        {"uvTangent", {0, 0}},
                        {"position", {c[0], c[1]}},
                        {"tangent", {0, 0}}});
    }
    patches.push_back({first, first + 1, first + 2, first + 3});
  }
  return patchBank(kSkeleton, "plank", points, patches);
}

/// A looping track of `frames` frames: per bone, angle offsets sampled every 5 frames from
/// angle(bone, frame); `polylineFrames` says from which frame on which polylines are in the pose.
Json plankTrack(int frames, const std::function<double(int, int)>& angle, const Json& polylineFrames) {
  return track(kSkeleton, {"plank", frames, polylineFrames, -0.5, -3.3, 3.3, 0.5}, [&](int i) {
    Json keys = Json::array();
    for (int f = 0; f < frames; f += 5) keys.push_back(trackKey(f, angle(i, f)));
    keys.push_back(trackKey(frames - 1, angle(i, frames)));
    return keys;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
    std::fprintf(stderr, "usage: tavrin-plankgen --out <dir>\n");
    return 2;
  }
  const std::string dir = argv[2];
  const int pivot = boneIndex(kSkeleton, "pivot");
  const Json deckAlways = Json::array({{{"frame", 0}, {"polylines", Json::array({"deck"})}}});
  const Json idle = plankTrack(
      60, [](int, int) { return 0.0; }, deckAlways);

  // The trapdoor: level until frame 150, where the deck leaves the pose and the board drops
  // to hang almost straight down by frame 170, then swings back up by frame 230.
  constexpr int kOpen = 150, kDown = 170, kUp = 230, kLoop = 240;
  const Json trapdoor = plankTrack(
      kLoop,
      [&](int bone, int f) {
        if (bone != pivot) return 0.0;
        const double hanging = -1.45;
        if (f <= kOpen || f >= kUp) return 0.0;
        if (f <= kDown) return hanging * double(f - kOpen) / (kDown - kOpen);
        return hanging * (1.0 - double(f - kDown) / (kUp - kDown));
      },
      Json::array({{{"frame", 0}, {"polylines", Json::array({"deck"})}},
                   {{"frame", kOpen}, {"polylines", Json::array()}},
                   {{"frame", kUp}, {"polylines", Json::array({"deck"})}}}));

  bool ok = drawTexture(dir + "/plank.png");
  // The deck runs left to right along the board's top face.
  ok = ok && writeJson(dir + "/plank.skl.json", skeleton(kSkeleton, "deck",
                                                         {{"plank", 0.0, kBoardHalfWidth, "deck_start"},
                                                          {"plank", 1.0, kBoardHalfWidth, "deck_end"}}));
  ok = ok && writeJson(dir + "/plank.pbk.json", bank());
  ok = ok && writeJson(dir + "/plank_idle.anm.json", idle);
  ok = ok && writeJson(dir + "/plank_trapdoor.anm.json", trapdoor);
  if (!ok) {
    std::fprintf(stderr, "tavrin-plankgen: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
