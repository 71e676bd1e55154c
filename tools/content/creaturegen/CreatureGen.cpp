// tavrin-creaturegen: the demo creature of the animation samples.
//   tavrin-creaturegen --out <dir>
// writes into dir the creature's cut-out texture (creature.png, drawn with cairo:
// one outlined part per cell, joints overlapping) and the JSON descriptions of its
// skeleton (creature.skl.json), patch bank (creature.pbk.json) and three tracks
// (creature_idle, creature_walk, creature_jump .anm.json), which the content tool cooks.
// Everything comes from the tables below: bones, part shapes and the motion curves.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};
Rgb hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

/// A bone: parent, length, rest angle relative to the parent (radians, counter-clockwise),
/// start along the parent (fraction of its length), width of its part, layer, colours.
struct Bone {
  const char* name;
  int parent;
  double length;
  double angle;
  double along;
  double width;
  double layer;
  unsigned fill;
  unsigned shade;
};

// The root starts where the soles touch the ground (the animation origin, which the pose places
// at the actor's position) and points up to the hips; legs hang from its end, the body rises from
// it. Its length is the legs' drop (0.5 * cos 0.1) plus a foot part's half thickness.
const Bone kBones[] = {
    {"root", -1, 0.62, kPi / 2, 0.0, 0.0, 0, 0, 0},
    {"body", 0, 0.8, 0.0, 1.0, 0.36, 1, 0x7bd34f, 0x3f9b2f},
    {"head", 1, 0.6, 0.0, 1.0, 0.34, 3, 0x7bd34f, 0x3f9b2f},
    {"arm_back", 1, 0.45, kPi - 0.35, 0.75, 0.11, -1, 0x3f9b2f, 0x2b6e20},
    {"hand_back", 3, 0.22, 0.3, 1.0, 0.13, -1, 0xffcc33, 0xe09a1a},
    {"arm_front", 1, 0.45, kPi - 0.35, 0.75, 0.12, 4, 0x7bd34f, 0x3f9b2f},
    {"hand_front", 5, 0.22, 0.3, 1.0, 0.14, 4, 0xffcc33, 0xe09a1a},
    {"leg_back", 0, 0.5, kPi - 0.1, 1.0, 0.13, -1, 0x3f9b2f, 0x2b6e20},
    {"foot_back", 7, 0.3, kPi / 2, 1.0, 0.12, -1, 0xa0673b, 0x6b3f23},
    {"leg_front", 0, 0.5, kPi + 0.1, 1.0, 0.14, 2, 0x7bd34f, 0x3f9b2f},
    {"foot_front", 9, 0.3, kPi / 2, 1.0, 0.13, 2, 0xa0673b, 0x6b3f23},
    {"tail", 0, 0.6, 2.0, 1.0, 0.1, -2, 0x7bd34f, 0x3f9b2f},
};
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

Json boneList() {
  Json bones = Json::array();
  for (int i = 0; i < kBoneCount; ++i) {
    const Bone& b = kBones[i];
    Json bone;
    bone["name"] = b.name;
    bone["parent"] = b.parent < 0 ? Json(nullptr) : Json(kBones[b.parent].name);
    bone["flags"] = 0;
    bone["links"] = Json::array();
    bone["origin"] = {0, 0};
    bone["worldAngle"] = 0;
    bone["length"] = b.length;
    // Local x is measured from the parent's end.
    const double parentLength = b.parent < 0 ? 0.0 : kBones[b.parent].length;
    bone["position"] = {b.parent < 0 ? 0.0 : b.along * parentLength - parentLength, 0.0};
    bone["angle"] = b.angle;
    bone["layer"] = 0;
    bone["scale"] = {1, 1};
    bone["extra"] = 0;
    bones.push_back(bone);
  }
  return bones;
}

Json skeleton() {
  Json out;
  out["NAME"] = "AnimSkeleton";
  out["bones"] = boneList();
  out["storedValue"] = 0;
  out["polylines"] = Json::array(
      {{{"name", "feet"},
        {"type", 1},
        {"storedValue", 0},
        {"points",
         Json::array({{{"bone", "foot_back"}, {"t", 1.0}, {"offset", 0.0}, {"name", "toe_back"}},
                      {{"bone", "foot_front"}, {"t", 1.0}, {"offset", 0.0}, {"name", "toe_front"}}})}}});
  return out;
}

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
  Json tpl;
  tpl["name"] = "creature";
  tpl["lengthRatio"] = 1;
  tpl["bones"] = boneList();
  tpl["points"] = points;
  tpl["patches"] = patches;
  Json out;
  out["NAME"] = "AnimPatchBank";
  out["storedValue"] = 1;
  out["templates"] = Json::array({tpl});
  return out;
}

/// A track: per bone, angle offsets (radians) sampled every 5 frames from motion(bone, t in [0, 1)).
Json track(const std::function<double(int, double)>& angle, const std::function<double(double)>& rise,
           bool loop) {
  constexpr int kFrames = 60;
  constexpr double kAngleRange = kPi;
  Json keys = Json::array();
  Json layerKeys = Json::array();
  Json ranges = Json::array();
  for (int i = 0; i < kBoneCount; ++i) {
    const int firstKey = int(keys.size());
    for (int f = 0; f <= kFrames - 1; f += 5) {
      const double t = double(f) / kFrames;
      const double a = angle(i, t);
      const double y = i == 0 ? -rise(t) : 0.0;  // the root's local y runs down
      keys.push_back(
          {f, int(std::lround(a / kAngleRange * 32767.0)), 0, int(std::lround(y * 32767.0)), 16384, 16384});
    }
    if (loop) {
      keys.push_back({kFrames - 1, int(std::lround(angle(i, 1.0 - 1e-9) / kAngleRange * 32767.0)), 0,
                      int(std::lround((i == 0 ? -rise(1.0 - 1e-9) : 0.0) * 32767.0)), 16384, 16384});
    }
    const int firstLayer = int(layerKeys.size());
    layerKeys.push_back({0, kBones[i].layer, 255});
    ranges.push_back({firstKey, int(keys.size()) - firstKey, firstLayer, 1});
  }
  Json out;
  out["NAME"] = "AnimTrack";
  out["endFrame"] = kFrames - 1;
  out["flags"] = 2;  // drawn facing right
  out["angleRange"] = kAngleRange;
  out["positionRange"] = 1.0;
  out["scaleRange"] = 2.0;
  out["keys"] = keys;
  out["layerKeys"] = layerKeys;
  out["keyRanges"] = ranges;
  out["skeleton"] = "creature.skl";
  out["patchBanks"] = Json::array({"creature.png"});
  out["templateFrames"] =
      Json::array({{{"frame", 0}, {"templates", Json::array({{"creature.png", "creature"}})}}});
  out["polylineFrames"] = Json::array({{{"frame", 0}, {"polylines", Json::array({"feet"})}}});
  out["events"] = Json::array();
  out["trackBox"] = {{-1.2, -0.6}, {1.2, 3.0}};
  out["patchBounds"] = {{-1.2, -0.6}, {1.2, 3.0}};
  return out;
}

int boneIndex(const char* name) {
  for (int i = 0; i < kBoneCount; ++i) {
    if (std::strcmp(kBones[i].name, name) == 0) return i;
  }
  return -1;
}

bool write(const std::string& path, const Json& json) {
  std::ofstream out(path);
  out << json.dump(1) << "\n";
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
    std::fprintf(stderr, "usage: tavrin-creaturegen --out <dir>\n");
    return 2;
  }
  const std::string dir = argv[2];
  const int legB = boneIndex("leg_back"), legF = boneIndex("leg_front"), footB = boneIndex("foot_back"),
            footF = boneIndex("foot_front"), armB = boneIndex("arm_back"), armF = boneIndex("arm_front"),
            head = boneIndex("head"), body = boneIndex("body"), tail = boneIndex("tail");
  auto wave = [](double t, double phase) { return std::sin(2 * kPi * (t + phase)); };

  const Json idle = track(
      [&](int i, double t) {
        if (i == body) return 0.04 * wave(t, 0);
        if (i == head) return -0.08 * wave(t, 0.1);
        if (i == armB || i == armF) return 0.1 * wave(t, i == armB ? 0.5 : 0);
        if (i == tail) return 0.25 * wave(t, 0.2);
        return 0.0;
      },
      [&](double t) { return 0.02 * (1 + wave(t, 0)); }, true);
  const Json walk = track(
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
  const Json jump = track(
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
  ok = ok && write(dir + "/creature.skl.json", skeleton());
  ok = ok && write(dir + "/creature.pbk.json", bank());
  ok = ok && write(dir + "/creature_idle.anm.json", idle);
  ok = ok && write(dir + "/creature_walk.anm.json", walk);
  ok = ok && write(dir + "/creature_jump.anm.json", jump);
  if (!ok) {
    std::fprintf(stderr, "tavrin-creaturegen: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
