#pragma once
// What the animated-sample generators write alike: colours from hex, and the JSON
// descriptions of a skeleton, a patch bank and a track built from a bone table, which
// the content tool cooks. Each generator keeps its own bones, parts, motion and drawing.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace TavrinContent {

using Json = nlohmann::ordered_json;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};
/// 0xRRGGBB as cairo's 0..1 channels.
Rgb hex(unsigned v);

/// A bone: parent index (-1: none), length, rest angle relative to the parent (radians,
/// counter-clockwise), start along the parent (fraction of its length) and draw layer.
struct AnimBone {
  const char* name;
  int parent;
  double length;
  double angle;
  double along;
  double layer;
};
using AnimBones = std::vector<AnimBone>;

/// The index of the bone called name, or -1.
int boneIndex(const AnimBones& bones, const char* name);

/// The skeleton's bone list (as a skeleton and each bank template carry it).
Json boneList(const AnimBones& bones);

/// A point of a polyline: at t along the bone, offset across it.
struct PolylinePoint {
  const char* bone;
  double t;
  double offset;
  const char* name;
};
/// A skeleton with one open polyline.
Json skeleton(const AnimBones& bones, const char* polyline, const std::vector<PolylinePoint>& points);

/// A patch bank with one template called name over the given points and patches.
Json patchBank(const AnimBones& bones, const char* name, const Json& points, const Json& patches);

/// One track key: the bone's angle offset (radians) and local y offset at frame.
Json trackKey(int frame, double angle, double y = 0.0);

/// A track's own parts: its name stem (skeleton <name>.skl, bank and template <name>.png /
/// <name>), length, which polylines are in the pose from which frame, and its box.
struct TrackLook {
  const char* name;
  int frames;
  Json polylineFrames;
  double minX, minY, maxX, maxY;
};
/// A track drawn facing right; boneKeys(i) gives bone i's keys (trackKey), in frame order.
Json track(const AnimBones& bones, const TrackLook& look, const std::function<Json(int)>& boneKeys);

/// Writes the JSON (one space indents, a final newline); false if the file cannot be written.
bool writeJson(const std::string& path, const Json& json);

}  // namespace TavrinContent
