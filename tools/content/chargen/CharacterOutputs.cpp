/*
 * Turns a parsed character and its drawn looks into the pictures and JSON descriptions that are
 * cooked afterwards, and writes them to disk. writeCharacter runs writeCharacterFiles, which first
 * builds the actor descriptions in memory from their sources, then draws the looks with
 * drawCharacter and hands them to bankJson and trackJson. Tracks take their poses from samplePose,
 * drop the frames that interpolation gives back and store the transforms as whole-number fractions
 * of a range. The outputs refer to one another by names built from the character's name, so a name
 * changed in one function has to change in the others. Pictures and descriptions both end in
 * writeIfChanged, which leaves identical files alone.
 */
#include "chargen/CharacterOutputs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "chargen/CharacterMotion.h"

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string bankName(const CharacterDesc& c) { return c.name + ".png"; }

// ============================================================================
// [SECTION] skeleton and banks
// ============================================================================

/// The bone list a skeleton and each bank template carry (lengths of the look).
Json boneList(const CharacterDesc& c, const std::vector<double>& lengths) {
  // lengths runs parallel to c.bones and supplies the parent's length too, so the rest positions
  // follow the look. With a parent 40 long, at = 1 gives x = 0, the parent's end, and at = 0.25
  // gives 10 - 40 = -30. The offset changes sign because the position counts to the right. A root
  // has no parent to measure from and gets a null parent and (0, 0).
  Json list = Json::array();
  for (std::size_t i = 0; i < c.bones.size(); ++i) {
    const BoneDesc& b = c.bones[i];
    const double parentLength = b.parent < 0 ? 0.0 : lengths[std::size_t(b.parent)];
    Json bone;
    bone["name"] = b.id;
    bone["parent"] = b.parent < 0 ? Json(nullptr) : Json(c.bones[std::size_t(b.parent)].id);
    bone["flags"] = 0;
    bone["links"] = Json::array();
    bone["origin"] = {0, 0};
    bone["worldAngle"] = 0;
    bone["length"] = lengths[i];
    // x is measured from the parent's end along it, y to its right
    bone["position"] = {b.parent < 0 ? 0.0 : b.at * parentLength - parentLength,
                        b.parent < 0 ? 0.0 : -b.offset};
    bone["angle"] = b.angleDeg * kPi / 180.0;
    bone["layer"] = 0;
    bone["scale"] = {1, 1};
    bone["extra"] = 0;
    list.push_back(bone);
  }
  return list;
}

// The unstretched lengths, for the skeleton that the looks share; a bank takes the stretched
// lengths of its own look instead.
std::vector<double> baseLengths(const CharacterDesc& c) {
  std::vector<double> lengths;
  for (const BoneDesc& b : c.bones) lengths.push_back(b.length);
  return lengths;
}

// ============================================================================
// [SECTION] tracks
// ============================================================================

/// Samples of one bone at every frame: angle (radians), position (the engine's local
/// offset), scale; or layer and extra.
using Sample = std::array<double, 5>;

/// The frames whose samples linear interpolation between the kept ones cannot give back.
std::vector<std::size_t> keptFrames(const std::vector<Sample>& samples, double tolerance) {
  // Greedy: a frame is dropped as long as one straight line from the last kept frame to the next
  // frame passes within tolerance of everything between. The values 0, 1, 2, 2, 2 keep frames 0, 2
  // and 4: frame 1 lies on the line from 0 to 2, but a line from 0 to 3 would miss it, so frame 2
  // stays. Frame 0 is kept unseen, so samples must hold at least one entry.
  std::vector<std::size_t> kept{0};
  for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
    // can the stretch from the last kept frame to i + 1 drop every frame in between?
    const std::size_t a = kept.back(), b = i + 1;
    bool straight = true;
    for (std::size_t k = a + 1; k < b && straight; ++k) {
      const double t = double(k - a) / double(b - a);
      // All five values share one list of kept frames, so a bend in a single one of them keeps the
      // frame for the others as well.
      for (std::size_t v = 0; v < samples[k].size(); ++v) {
        const double line = samples[a][v] + (samples[b][v] - samples[a][v]) * t;
        if (std::fabs(line - samples[k][v]) > tolerance) straight = false;
      }
    }
    if (!straight) kept.push_back(i);
  }
  // The last frame is kept even when nothing moves, so a still bone of two or more frames costs
  // two keys.
  if (samples.size() > 1) kept.push_back(samples.size() - 1);
  return kept;
}

// Maps -range..range onto -32767..32767, symmetric about zero: 1.0 in a range of 2.0 becomes
// 16383.5, rounded to 16384. range must not be zero, which the positive least values given to
// rangeFor ensure.
int fixedPoint(double v, double range) {
  return int(std::clamp(std::lround(v / range * 32767.0), -32767L, 32767L));
}

/// Round a range up past the largest value, so that every value fits.
double rangeFor(double largest, double least) {
  // Adds one percent of headroom, then rounds up to the next eighth: 3.0 becomes 3.03 and then
  // 3.125. least takes over when the values are small or zero.
  return std::max(least, std::ceil(largest * 1.01 * 8.0) / 8.0);
}

}  // namespace

Json skeletonJson(const CharacterDesc& c) {
  Json polylines = Json::array();
  for (const PolylineDesc& p : c.polylines) {
    Json points = Json::array();
    for (const PolylinePointDesc& point : p.points) {
      points.push_back({{"bone", c.bones[std::size_t(point.bone)].id},
                        {"t", point.at},
                        {"offset", point.offset},
                        {"name", point.name}});
    }
    polylines.push_back({{"name", p.name}, {"type", 1}, {"storedValue", 0}, {"points", points}});
  }
  Json out;
  out["NAME"] = "AnimSkeleton";
  // The skeleton has the base lengths, whichever look is worn; the stretch of a variant lives in
  // its bank.
  out["bones"] = boneList(c, baseLengths(c));
  out["storedValue"] = 0;
  out["polylines"] = polylines;
  return out;
}

// A position is a fraction of the bone's length along it and plain units across it, just as
// drawCharacter fills PartPatch. y0 goes with v1 and y1 with v0 because the picture's rows run
// downwards while y runs to the bone's left.
Json bankJson(const CharacterDesc& c, const CharacterLook& look) {
  Json points = Json::array();
  Json patches = Json::array();
  for (const PartPatch& p : look.patches) {
    // Corners in patch order: near end right, near end left, far end right, far end left.
    // No tangents: the edges are straight and the texture is not bent either.
    const double corners[4][4] = {{p.x0, p.y0, p.u0, p.v1},
                                  {p.x0, p.y1, p.u0, p.v0},
                                  {p.x1, p.y0, p.u1, p.v1},
                                  {p.x1, p.y1, p.u1, p.v0}};
    // Patches share no points: each one appends four and refers to them by index, so the second
    // patch is 4, 5, 6, 7.
    const int first = int(points.size());
    for (const auto& corner : corners) {
      points.push_back({{"bone", c.bones[std::size_t(p.bone)].id},
                        {"uv", {corner[2], corner[3]}},
                        {"uvTangent", {0, 0}},
                        {"position", {corner[0], corner[1]}},
                        {"tangent", {0, 0}}});
    }
    patches.push_back({first, first + 1, first + 2, first + 3});
  }
  Json tpl;
  // The template has the character's name in a variant's bank too. That is the name the track's
  // templateFrames ask for, so one set of tracks serves the banks of the different looks.
  tpl["name"] = c.name;
  tpl["lengthRatio"] = 1;
  tpl["bones"] = boneList(c, look.boneLengths);
  tpl["points"] = points;
  tpl["patches"] = patches;
  Json out;
  out["NAME"] = "AnimPatchBank";
  out["storedValue"] = 1;
  out["templates"] = Json::array({tpl});
  return out;
}

Json trackJson(const CharacterDesc& c, const AnimationDesc& a, const CharacterLook& look) {
  const std::size_t frames = std::size_t(a.frames);
  std::vector<std::vector<BonePose>> poses;
  // One pose per whole frame, 0 to frames - 1; both the keys and the bounding box further down are
  // made from them.
  for (std::size_t f = 0; f < frames; ++f) poses.push_back(samplePose(c, a, double(f)));

  // the transform samples of every bone, and the ranges they need
  std::vector<std::vector<Sample>> transforms(c.bones.size()), layers(c.bones.size());
  double largestAngle = 0.0, largestPosition = 0.0, largestScale = 0.0;
  for (std::size_t b = 0; b < c.bones.size(); ++b) {
    const BoneDesc& bone = c.bones[b];
    // The move is given in the rest frame but stored relative to the parent at rest, along it and
    // to its right. With a parent pointing up (90 degrees), a move of (0, 1) becomes x = 1, y = 0
    // and a move of (1, 0) becomes x = 0, y = 1. For a root the angle is 0, so only y changes
    // sign.
    const double restParent =
        bone.parent < 0 ? 0.0 : c.bones[std::size_t(bone.parent)].restAngleDeg * kPi / 180.0;
    for (std::size_t f = 0; f < frames; ++f) {
      const BonePose& p = poses[f][b];
      const double angle = p.angleDeg * kPi / 180.0;
      const double x = p.move.x * std::cos(restParent) + p.move.y * std::sin(restParent);
      const double y = p.move.x * std::sin(restParent) - p.move.y * std::cos(restParent);
      transforms[b].push_back({angle, x, y, p.scale.x, p.scale.y});
      // Layers are thinned out apart from the transforms, so a change of layer adds no transform
      // key. Just the first value is written to the track; the rest fills up the Sample.
      layers[b].push_back({p.layer, 1.0, 0.0, 0.0, 0.0});
      largestAngle = std::max(largestAngle, std::fabs(angle));
      largestPosition = std::max({largestPosition, std::fabs(x), std::fabs(y)});
      largestScale = std::max({largestScale, std::fabs(p.scale.x), std::fabs(p.scale.y)});
    }
  }
  // One range of each kind covers the bones together, so the loop above has to see every sample
  // before the first key can be converted.
  const double angleRange = rangeFor(largestAngle, kPi);
  const double positionRange = rangeFor(largestPosition, 1.0);
  const double scaleRange = rangeFor(largestScale, 2.0);

  Json keys = Json::array();
  Json layerKeys = Json::array();
  Json ranges = Json::array();
  for (std::size_t b = 0; b < c.bones.size(); ++b) {
    // The keys of the bones lie one after another in two flat lists, and keyRanges says which
    // belong to a bone: first key, count, first layer key, count. If the first bone keeps 3 keys
    // and 2 layer keys, its entry is 0, 3, 0, 2 and the second bone starts at 3 and 2. The entries
    // must stay in bone order.
    const int firstKey = int(keys.size());
    // The tolerance is applied before rounding and lies below one fixed-point step: the smallest
    // range, 1.0, has steps of about 3e-5.
    for (std::size_t f : keptFrames(transforms[b], 1e-5)) {
      const Sample& s = transforms[b][f];
      keys.push_back({int(f), fixedPoint(s[0], angleRange), fixedPoint(s[1], positionRange),
                      fixedPoint(s[2], positionRange), fixedPoint(s[3], scaleRange),
                      fixedPoint(s[4], scaleRange)});
    }
    const int firstLayer = int(layerKeys.size());
    for (std::size_t f : keptFrames(layers[b], 1e-6)) layerKeys.push_back({int(f), layers[b][f][0], 255});
    ranges.push_back({firstKey, int(keys.size()) - firstKey, firstLayer, int(layerKeys.size()) - firstLayer});
  }

  // the box of every part over the whole animation
  double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const std::vector<BonePose>& pose : poses) {
    const std::vector<PlacedBone> placed = placeBones(c, look.boneLengths, pose);
    for (const PartPatch& p : look.patches) {
      // A turned part can reach furthest with any corner, so all four are placed. Along is a
      // fraction of the length and left is in units, as pointOn expects. The animation's
      // rootMotion is not added here; it goes into rootPositions.
      for (const double along : {p.x0, p.x1}) {
        for (const double left : {p.y0, p.y1}) {
          const Vec2 q = pointOn(placed[std::size_t(p.bone)], along, left);
          minX = std::min(minX, q.x);
          minY = std::min(minY, q.y);
          maxX = std::max(maxX, q.x);
          maxY = std::max(maxY, q.y);
        }
      }
    }
  }

  Json events = Json::array();
  for (const MarkerDesc& m : a.markers) {
    Json marker = {{"kind", m.kind}, {"name", m.name}, {"bone", -1}, {"offset", {0, 0}}};
    if (m.kind == "polyline") marker["polyline"] = m.polyline;
    // Joins a marker to the previous entry when the frames match. Only neighbours are compared, so
    // a.markers has to be ordered by frame: markers at 3, 3 and 8 make two entries, the first with
    // two markers.
    if (!events.empty() && events.back()["frame"] == m.frame) {
      events.back()["markers"].push_back(marker);
    } else {
      events.push_back({{"frame", m.frame}, {"markers", Json::array({marker})}});
    }
  }
  Json polylineFrames = Json::array();
  for (const PolylineFrameDesc& f : a.polylines)
    polylineFrames.push_back({{"frame", f.frame}, {"polylines", f.on}});

  Json out;
  out["NAME"] = "AnimTrack";
  // The index of the last frame, not the count: 20 frames end at 19.
  out["endFrame"] = a.frames - 1;
  out["flags"] = 2;  // drawn facing right
  out["angleRange"] = angleRange;
  out["positionRange"] = positionRange;
  out["scaleRange"] = scaleRange;
  out["keys"] = keys;
  out["layerKeys"] = layerKeys;
  out["keyRanges"] = ranges;
  // Refers to the cooked file, hence no .json at the end; writeCharacterFiles writes its
  // description with the same stem.
  out["skeleton"] = c.name + ".skl";
  out["patchBanks"] = Json::array({bankName(c)});
  out["templateFrames"] = Json::array({{{"frame", 0}, {"templates", Json::array({{bankName(c), c.name}})}}});
  out["polylineFrames"] = polylineFrames;
  out["events"] = events;
  if (a.hasRootMotion) {
    Json roots = Json::array();
    // Spreads the motion evenly so that the last frame holds all of it: x = 2 over 5 frames gives
    // 0, 0.5, 1, 1.5, 2. A single frame divides by 1 instead of 0 and stays at the start.
    const double span = frames > 1 ? double(frames - 1) : 1.0;
    for (std::size_t f = 0; f < frames; ++f) {
      const double t = double(f) / span;
      roots.push_back({a.rootMotion.x * t, a.rootMotion.y * t});
    }
    out["rootPositions"] = roots;
  }
  out["trackBox"] = {{minX, minY}, {maxX, maxY}};
  out["patchBounds"] = {{minX, minY}, {maxX, maxY}};
  return out;
}

// ============================================================================
// [SECTION] actors
// ============================================================================

namespace {

// A name that is not among the inputs comes back unchanged, so a tree may also use an id directly.
std::string inputId(const CharacterDesc& c, const std::string& name) {
  for (const TreeInputDesc& input : c.treeInputs) {
    if (input.name == name) return input.id;
  }
  return name;
}

/// The tree as the content tool takes it: input names replaced by the data's, and an
/// animation's name where a node stands made a play node.
Json expandTree(const CharacterDesc& c, const Json& v, bool nodeSlot) {
  // With nodeSlot set, the string "idle" becomes a play node both named "idle" and playing "idle".
  // Elsewhere a string is plain data and must stay one.
  if (v.is_string() && nodeSlot) {
    return Json{{"NAME", "AnimTreeNodePlayAnim_Template"}, {"name", v}, {"animation", v}};
  }
  if (v.is_array()) {
    Json out = Json::array();
    // A list hands its slot on to its elements, which is how names listed under "children" become
    // nodes. Inside an object the key decides afresh.
    for (const Json& e : v) out.push_back(expandTree(c, e, nodeSlot));
    return out;
  }
  if (!v.is_object()) return v;
  Json out = Json::object();
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& key = it.key();
    if (key == "note") continue;
    if ((key == "input" || key == "inputName") && it->is_string()) {
      out[key] = inputId(c, it->get<std::string>());
    } else if (key == "criteria") {
      Json list = Json::array();
      // Worked on as a copy because the source tree is const. A criterion's "name" is an input and
      // must be a string; its other values are taken over as they are, without going through
      // expandTree.
      for (Json criterion : *it) {
        criterion.erase("note");
        criterion["name"] = inputId(c, criterion["name"].get<std::string>());
        list.push_back(criterion);
      }
      out[key] = list;
    } else {
      out[key] =
          expandTree(c, *it, key == "children" || key == "node" || key == "onNode" || key == "offNode");
    }
  }
  return out;
}

}  // namespace

Json actorJson(const CharacterDesc& c, std::size_t index, const Json& from) {
  const ActorDesc& actor = c.actors[index];
  const std::string at = "actors[" + std::to_string(index) + "]";
  // Everything not touched below is carried over from the source. component points into out, so
  // COMPONENTS must not grow or shrink while it is in use.
  Json out = from;
  Json* component = nullptr;
  const auto list = out.find("COMPONENTS");
  if (out.is_object() && list != out.end() && list->is_array()) {
    for (Json& entry : *list) {
      const auto name = entry.is_object() ? entry.find("NAME") : entry.end();
      if (name == entry.end() || !name->is_string()) continue;
      const std::string kind = name->get<std::string>();
      if (kind != "AnimLightComponent_Template" && kind != "AnimatedComponent_Template") continue;
      if (component != nullptr)
        throw DescriptionError(at + ".from", actor.from + " has two animation components");
      component = &entry;
    }
  }
  if (component == nullptr) throw DescriptionError(at + ".from", actor.from + " has no animation component");
  Json& set = (*component)["subAnimSet"];
  if (!set.is_object()) set = Json::object();

  // A negative variant stands for the character's own look and leaves the banks as the source has
  // them. Otherwise the entry goes after those already there.
  if (actor.variant >= 0) {
    // the variant's bank and texture in place of the character's own
    Json& banks = set["banks"];
    if (!banks.is_array()) banks = Json::array();
    banks.push_back(
        {{"bank", bankName(c)}, {"texture", c.variants[std::size_t(actor.variant)].name + ".png"}});
  }
  // Same keeps the source's animations, inputs and tree. Light and Animated both replace the
  // animation list, and the blocks below then fit the component's NAME and its fields to the kind.
  if (actor.component != ActorComponent::Same) {
    Json subAnims = Json::array();
    for (const AnimationDesc& a : c.animations) {
      subAnims.push_back(
          {{"name", a.name}, {"track", c.name + "_" + a.name + ".anm"}, {"loop", a.loop ? 1 : 0}});
    }
    set["subAnims"] = subAnims;
    set["baked"] = 1;
  }
  if (actor.component == ActorComponent::Light) {
    (*component)["NAME"] = "AnimLightComponent_Template";
    // A tree or inputs left from an animated source would not belong to the light component;
    // erasing an absent key does nothing.
    component->erase("inputs");
    component->erase("tree");
  }
  if (actor.component == ActorComponent::Animated) {
    (*component)["NAME"] = "AnimatedComponent_Template";
    // Inputs are listed by id, the same ids that expandTree puts into the tree, so the two match.
    Json inputs = Json::array();
    for (const TreeInputDesc& input : c.treeInputs)
      inputs.push_back({{"name", input.id}, {"type", input.type}});
    (*component)["inputs"] = inputs;
    (*component)["tree"] = {{"nodes", expandTree(c, c.treeNodes, true)},
                            {"transitions", expandTree(c, c.treeTransitions, false)}};
  }
  return out;
}

// ============================================================================
// [SECTION] files
// ============================================================================

std::vector<std::string> outputNames(const CharacterDesc& c) {
  // Has to follow writeCharacterFiles in names and order: pictures, skeleton, banks, tracks,
  // actors.
  std::vector<std::string> names{c.name + ".png"};
  for (const VariantDesc& v : c.variants) names.push_back(v.name + ".png");
  names.push_back(c.name + ".skl.json");
  names.push_back(c.name + ".pbk.json");
  for (const VariantDesc& v : c.variants) names.push_back(v.name + ".pbk.json");
  for (const AnimationDesc& a : c.animations) names.push_back(c.name + "_" + a.name + ".anm.json");
  for (const ActorDesc& a : c.actors) names.push_back(a.file + ".json");
  return names;
}

namespace {

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  out = bytes.str();
  return true;
}

/// Writes bytes to path unless the file holds them already (its time then stays, and so
/// nothing made from it is made again).
bool writeIfChanged(const std::string& path, const std::string& bytes, std::string& error) {
  // A file that is missing or cannot be read counts as changed and goes on to the write.
  std::string old;
  if (readFile(path, old) && old == bytes) return true;
  const std::string temporary = path + ".part";
  {
    // Written beside the target and renamed over it, so a failed write leaves the old file whole.
    // The braces close the stream first, since some platforms refuse to rename an open file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
      error = temporary + ": cannot write";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    error = path + ": cannot write (" + ec.message() + ")";
    return false;
  }
  return true;
}

bool writeDescription(const std::string& path, const Json& json, std::string& error) {
  return writeIfChanged(path, json.dump(1) + "\n", error);
}

bool writePicture(const std::string& path, const RgbaPicture& picture, std::string& error) {
  // writePng takes a path, so the encoded bytes are fetched by way of a side file. Comparing them
  // with the present picture keeps its time when nothing changed. The side file is removed before
  // the read is judged, so it goes in either case.
  const std::string temporary = path + ".new";
  if (!writePng(temporary, picture, error)) return false;
  std::string bytes;
  const bool read = readFile(temporary, bytes);
  std::remove(temporary.c_str());
  if (!read) {
    error = temporary + ": cannot read back";
    return false;
  }
  return writeIfChanged(path, bytes, error);
}

bool writeCharacterFiles(const CharacterDesc& c, const Palette& palette, const std::string& dataRoot,
                         const std::string& pictureDir, const std::string& descriptionDir,
                         std::string& error) {
  const std::string file = c.name + ".char.json";
  try {
    // the actors' sources first: a missing one stops the run before anything is written
    std::vector<Json> actors;
    for (std::size_t i = 0; i < c.actors.size(); ++i) {
      const std::string at = "actors[" + std::to_string(i) + "].from";
      std::string bytes;
      if (!readFile(dataRoot + "/" + c.actors[i].from, bytes)) {
        throw DescriptionError(at, "cannot read " + c.actors[i].from + " in the data folder");
      }
      Json from;
      try {
        from = Json::parse(bytes);
      } catch (const Json::exception& e) {
        // Rethrown with the actor's place, so the catch at the end reports it like other mistakes
        // in the description.
        throw DescriptionError(at, c.actors[i].from + " is not JSON: " + e.what());
      }
      actors.push_back(actorJson(c, i, from));
    }

    // -1 draws the character's own look. Pictures are written as they are drawn, so a variant that
    // fails later leaves the earlier ones on disk. The looks are kept because their banks are
    // written afterwards.
    const CharacterLook look = drawCharacter(c, palette, -1);
    if (!writePicture(pictureDir + "/" + c.name + ".png", look.picture, error)) return false;
    std::vector<CharacterLook> variants;
    for (std::size_t v = 0; v < c.variants.size(); ++v) {
      variants.push_back(drawCharacter(c, palette, int(v)));
      if (!writePicture(pictureDir + "/" + c.variants[v].name + ".png", variants.back().picture, error))
        return false;
    }
    const std::string out = descriptionDir + "/";
    if (!writeDescription(out + c.name + ".skl.json", skeletonJson(c), error)) return false;
    if (!writeDescription(out + c.name + ".pbk.json", bankJson(c, look), error)) return false;
    for (std::size_t v = 0; v < c.variants.size(); ++v) {
      if (!writeDescription(out + c.variants[v].name + ".pbk.json", bankJson(c, variants[v]), error))
        return false;
    }
    // Tracks are made once, with the bounds of the character's own look, and not again for the
    // variants.
    for (const AnimationDesc& a : c.animations) {
      if (!writeDescription(out + c.name + "_" + a.name + ".anm.json", trackJson(c, a, look), error))
        return false;
    }
    for (std::size_t i = 0; i < c.actors.size(); ++i) {
      if (!writeDescription(out + c.actors[i].file + ".json", actors[i], error)) return false;
    }
  } catch (const DescriptionError& e) {
    // The description file is put in front only here; the write errors returned above already name
    // their own path.
    error = file + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace

bool writeCharacter(const CharacterDesc& c, const Palette& palette, const std::string& dataRoot,
                    const std::string& pictureDir, const std::string& descriptionDir, std::string& error) {
  // Both ways of failing, thrown or returned, come back through this one place, so refusalLine is
  // applied to each message once.
  const bool written = writeCharacterFiles(c, palette, dataRoot, pictureDir, descriptionDir, error);
  if (!written) error = refusalLine(error);
  return written;
}

}  // namespace TavrinContent
