#pragma once
// Animation data in the content tool: JSON descriptions of skeletons (".skl"),
// tracks (".anm"), patch banks (".pbk") and the dependency map
// ("animdependencies.dep") to the engine objects, written by their own
// serialize; and cooked bytes back to JSON through the engine's readers.
//
// Names (bones, templates, markers, polylines) are their text, or a hex id
// ("0x1a2b3c4d") when the text is not known; angles are radians; paths are
// their text and must stay under the data root. Every list is in file order,
// so a dump cooks back to the same bytes.
//
//   skeleton: {"bones": [{"name": "root", "parent": null, "flags": 0, "links": [],
//                         "origin": [x, y], "worldAngle": a, "length": l, "position": [x, y],
//                         "angle": a, "layer": 0, "scale": [1, 1], "extra": 0}],
//              "storedValue": 0, "boneTable": {"keys": [...], "values": [...]},   (default: name -> index)
//              "polylineBoneTable": {...},                                         (default: the bone table)
//              "polylines": [{"name": "edge", "type": 1, "storedValue": 0,
//                             "points": [{"bone": "arm", "t": 0.5, "offset": 1, "name": "p0"}]}]}
//   track:    {"endFrame": 59, "flags": 0, "angleRange": 1, "positionRange": 1, "scaleRange": 1,
//              "keys": [[frame, angle, x, y, scaleX, scaleY]], "layerKeys": [[frame, layer, extra]],
//              "keyRanges": [[firstKey, count, firstLayerKey, count]],   one per skeleton bone
//              "skeleton": "anims/hero/hero.skl", "patchBanks": ["textures/hero.png"],
//              "templateFrames": [{"frame": 0, "templates": [["textures/hero.png", "torso"]]}],
//              "polylineFrames": [{"frame": 0, "polylines": ["edge"]}],
//              "events": [{"frame": 10, "markers": [{"kind": "gameplay", "name": "step",
//                          "bone": -1, "offset": [0, 0]}]}],   kinds: fx (+"action"), animation,
//                                                              gameplay, polyline (+"polyline"), partition
//                                                              (+"value")
//              "references": [["name", 0, 0]], "rootPositions": [[x, y]],
//              "trackBox": [[minX, minY], [maxX, maxY]], "patchBounds": [[...], [...]],
//              "storedValue": 0, "storedValues": []}
//   bank:     {"storedValue": 1, "templates": [{"name": "torso", "lengthRatio": 1, "bones": [...as above],
//              "points": [{"bone": "body", "uv": [u, v], "uvTangent": [u, v], "position": [x, y],
//                          "tangent": [x, y]}], "patches": [[0, 1, 2, 3]]}]}
//   map:      {"storedValue": 0, "entries": [{"animation": "run", "skeleton": "anims/hero/hero.skl",
//              "textures": ["textures/hero.png"], "patchBanks": ["textures/hero.pbk"],
//              "bounds": [[minX, minY], [maxX, maxY]], "found": 1, "storedValue": 0}]}
//             (paths are split at their last '/' into a directory and a file name)
//   redirect: {"targets": ["textures/hero_red.png"], "sources": ["textures/hero.png"],
//              "targetIndices": [0]}   ("redirectPatchBank.rpb": source i goes to target index i)

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/NameId.h"

namespace TavrinCook {

using Json = nlohmann::ordered_json;

/// The texts of name ids: remember (cooking) and find again (dumping).
struct AnimJsonNames {
  /// The text of an id, or null.
  std::function<const char*(ORV::NameId)> text;
  /// Called with each name text a description gives.
  std::function<void(const std::string&)> remember;
};

/// JSON -> cooked bytes; false with error naming the JSON path.
using AnimCookFn = bool (*)(const Json& description, std::vector<std::uint8_t>& out, std::string& error,
                            const AnimJsonNames& names);
/// Cooked bytes -> JSON (read through the engine's reader); false with error set.
using AnimDumpFn = bool (*)(const std::vector<std::uint8_t>& bytes, Json& out, std::string& error,
                            const AnimJsonNames& names);

bool cookAnimSkeleton(const Json& description, std::vector<std::uint8_t>& out, std::string& error,
                      const AnimJsonNames& names = {});
bool dumpAnimSkeleton(const std::vector<std::uint8_t>& bytes, Json& out, std::string& error,
                      const AnimJsonNames& names = {});
bool cookAnimTrack(const Json& description, std::vector<std::uint8_t>& out, std::string& error,
                   const AnimJsonNames& names = {});
bool dumpAnimTrack(const std::vector<std::uint8_t>& bytes, Json& out, std::string& error,
                   const AnimJsonNames& names = {});
bool cookAnimPatchBank(const Json& description, std::vector<std::uint8_t>& out, std::string& error,
                       const AnimJsonNames& names = {});
bool dumpAnimPatchBank(const std::vector<std::uint8_t>& bytes, Json& out, std::string& error,
                       const AnimJsonNames& names = {});
bool cookAnimDependenciesMap(const Json& description, std::vector<std::uint8_t>& out, std::string& error,
                             const AnimJsonNames& names = {});
bool dumpAnimDependenciesMap(const std::vector<std::uint8_t>& bytes, Json& out, std::string& error,
                             const AnimJsonNames& names = {});
bool cookPbkRedirect(const Json& description, std::vector<std::uint8_t>& out, std::string& error,
                     const AnimJsonNames& names = {});
bool dumpPbkRedirect(const std::vector<std::uint8_t>& bytes, Json& out, std::string& error,
                     const AnimJsonNames& names = {});

/// One animation format of the tool: its root class name, data extension and roads.
struct AnimCookFormat {
  const char* className;
  const char* extension;
  AnimCookFn cook;
  AnimDumpFn dump;
};
/// The four animation formats.
const std::vector<AnimCookFormat>& animCookFormats();

}  // namespace TavrinCook
