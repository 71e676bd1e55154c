/*
 * Builds the JSON descriptions of a bone animation (skeleton, patch bank and track) and writes
 * such a tree to a file. The skeleton and the patch bank describe their bones through the same
 * boneList, and the track stores its key ranges in the order of the bones, so all three should be
 * given the same AnimBones. The track points to the other two by file names made from its look's
 * name.
 */
#include "AnimDescriptions.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace TavrinContent {

namespace {
// Used both to scale the angles in trackKey and as the angleRange that track writes; the two must
// agree or the stored angles would be read at the wrong scale.
constexpr double kAngleRange = kPi;
}

// Takes 0xRRGGBB and ignores higher bits: 0xFF8000 gives 1.0, about 0.502 and 0.
Rgb hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

// Returns the first bone of that name, or -1 if there is none, so check the result before using it
// as an index.
int boneIndex(const AnimBones& bones, const char* name) {
  for (size_t i = 0; i < bones.size(); ++i) {
    if (std::strcmp(bones[i].name, name) == 0) return int(i);
  }
  return -1;
}

Json boneList(const AnimBones& bones) {
  Json list = Json::array();
  for (const AnimBone& b : bones) {
    Json bone;
    bone["name"] = b.name;
    // A parent is written by name, so bone names need to be unique; a negative index marks a root.
    bone["parent"] = b.parent < 0 ? Json(nullptr) : Json(bones[b.parent].name);
    bone["flags"] = 0;
    bone["links"] = Json::array();
    bone["origin"] = {0, 0};
    bone["worldAngle"] = 0;
    bone["length"] = b.length;
    // Local x is measured from the parent's end.
    const double parentLength = b.parent < 0 ? 0.0 : bones[b.parent].length;
    // With a parent of length 2, along 0.25 gives 0.5 - 2 = -1.5, and along 1 gives 0, the
    // parent's end.
    bone["position"] = {b.parent < 0 ? 0.0 : b.along * parentLength - parentLength, 0.0};
    bone["angle"] = b.angle;
    bone["layer"] = 0;
    bone["scale"] = {1, 1};
    bone["extra"] = 0;
    list.push_back(bone);
  }
  return list;
}

Json skeleton(const AnimBones& bones, const char* polyline, const std::vector<PolylinePoint>& points) {
  Json pointList = Json::array();
  for (const PolylinePoint& p : points) {
    pointList.push_back({{"bone", p.bone}, {"t", p.t}, {"offset", p.offset}, {"name", p.name}});
  }
  Json out;
  out["NAME"] = "AnimSkeleton";
  out["bones"] = boneList(bones);
  out["storedValue"] = 0;
  out["polylines"] =
      Json::array({{{"name", polyline}, {"type", 1}, {"storedValue", 0}, {"points", pointList}}});
  return out;
}

Json patchBank(const AnimBones& bones, const char* name, const Json& points, const Json& patches) {
  Json tpl;
  tpl["name"] = name;
  tpl["lengthRatio"] = 1;
  tpl["bones"] = boneList(bones);
  tpl["points"] = points;
  tpl["patches"] = patches;
  Json out;
  out["NAME"] = "AnimPatchBank";
  out["storedValue"] = 1;
  out["templates"] = Json::array({tpl});
  return out;
}

// Stores fractions of the ranges as integers: half of kAngleRange becomes 16384. Nothing is
// clamped, so keep angle within plus or minus kAngleRange and y within plus or minus 1.
Json trackKey(int frame, double angle, double y) {
  return {frame, int(std::lround(angle / kAngleRange * 32767.0)), 0, int(std::lround(y * 32767.0)), 16384,
          16384};
}

Json track(const AnimBones& bones, const TrackLook& look, const std::function<Json(int)>& boneKeys) {
  Json keys = Json::array();
  Json layerKeys = Json::array();
  Json ranges = Json::array();
  for (size_t i = 0; i < bones.size(); ++i) {
    const int firstKey = int(keys.size());
    // boneKeys must return a list even for one key; a bare trackKey would be spread into its six
    // numbers.
    for (const Json& key : boneKeys(int(i))) keys.push_back(key);
    const int firstLayer = int(layerKeys.size());
    layerKeys.push_back({0, bones[i].layer, 255});
    // Start and count in keys, then in layerKeys: bones with 2 and 3 keys get {0, 2, 0, 1} and {2,
    // 3, 1, 1}.
    ranges.push_back({firstKey, int(keys.size()) - firstKey, firstLayer, 1});
  }
  const std::string stem = look.name;
  Json out;
  out["NAME"] = "AnimTrack";
  out["endFrame"] = look.frames - 1;
  out["flags"] = 2;  // drawn facing right
  out["angleRange"] = kAngleRange;
  out["positionRange"] = 1.0;
  out["scaleRange"] = 2.0;
  out["keys"] = keys;
  out["layerKeys"] = layerKeys;
  out["keyRanges"] = ranges;
  out["skeleton"] = stem + ".skl";
  out["patchBanks"] = Json::array({stem + ".png"});
  out["templateFrames"] = Json::array({{{"frame", 0}, {"templates", Json::array({{stem + ".png", stem}})}}});
  out["polylineFrames"] = look.polylineFrames;
  out["events"] = Json::array();
  out["trackBox"] = {{look.minX, look.minY}, {look.maxX, look.maxY}};
  out["patchBounds"] = {{look.minX, look.minY}, {look.maxX, look.maxY}};
  return out;
}

bool writeJson(const std::string& path, const Json& json) {
  std::ofstream out(path);
  out << json.dump(1) << "\n";
  // False if the file could not be opened, for example because its folder does not exist.
  return bool(out);
}

}  // namespace TavrinContent
