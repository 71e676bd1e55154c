#pragma once
// Cooking scenes (".isc.ckd") from their readable description: the engine's
// Scene, terrain pieces and actors are built from the JSON and written with
// the data flags, exactly as the engine reads them back.
//
// Description (every field optional):
//   {
//     "id": 17,                              scene unique id
//     "sceneWord": 0, "sceneTag": "level",   kept by the scene (tag: text or number)
//     "pathList": ["a/b.isc"], "extraPath": "x/y.isc",
//     "zoduds": [{"name": "ground", "id": 5, "pos": [x, y, z], "points": [[x, y], ...],
//                 "loop": false, "config": "terrain/ground.zcfg"}],
//     "actors": [{"class": "Actor", "name": "hero", "id": 6, "pos": [x, y, z],
//                 "template": "actors/hero.act", "components": ["SomeComponent"],
//                 "box": [[minx, miny], [maxx, maxy]], "updateType": 1},
//                {"class": "SubSceneActor", "template": "a/room.act", "subScene": "w/room.isc"},
//                {"classId": "0x12345678"}],         a bare class id (no record)
//     "links": [{"joinPoint": [x, y], "first": "ground", "firstIndex": 0,
//                "second": "hill", "secondIndex": 1}]
//   }

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "cook/CookError.h"

namespace TavrinCook {

/// The cooked bytes of the scene the description gives. Needs a running engine
/// (ORV::EngineRuntime); throws CookError on a bad description.
std::vector<std::uint8_t> cookScene(const nlohmann::json& description);

/// Reads a JSON description from inputPath and writes the cooked file of kind
/// ("scene") to outputPath. false with error set on failure. Needs a running
/// engine, as cookScene does.
bool cookFile(const std::string& kind, const std::string& inputPath, const std::string& outputPath,
              std::string& error);

}  // namespace TavrinCook
