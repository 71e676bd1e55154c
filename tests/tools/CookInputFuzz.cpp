// libFuzzer target: random input to the content tool. Text starting with '{'
// is a JSON description cooked with every check (read-back included); other
// input is a cooked file dumped in the format its first byte picks. Either way
// the tool answers with bytes or a one-line error, never a crash, an abort, a
// read outside the data or undefined behaviour.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes
// the seeds there (descriptions of every format and their cooked files) and exits.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "cook/CookRegistry.h"
#include "engine/runtime/EngineRuntime.h"
#include "support/FuzzTarget.h"

namespace {

struct Tool {
  ORV::EngineRuntime engine;
  std::unique_ptr<TavrinCook::CookRegistry> registry = TavrinCook::CookRegistry::forRunningEngine();
};

Tool& tool() { return TestSupport::fuzzFixture<Tool>(); }

const char* const kSeeds[] = {
    R"({"NAME": "Scene", "ObjectId": 1, "sceneTag": "demo",
        "ZODUDS": [{"NAME": "Zodud", "USERFRIENDLY": "ground", "POINTS": [{"POS": [0, 0]}, {"POS": [4, 0]}, {"POS": [4, 1]}, {"POS": [0, 0]}], "loop": 1}],
        "ACTORS": [{"NAME": "Actor", "USERFRIENDLY": "crate", "LUA": "actors/crate.act", "POS2D": [1, 2],
                    "ANGLE": 45, "BOUND": 1, "parentBind": {"parentPath": "..|room|door", "type": "BoneName"},
                    "COMPONENTS": [{"NAME": "PhysComponent"}]},
                   {"NAME": "SubSceneActor", "LUA": "actors/room.act", "embedded": 1,
                    "EMBEDDEDSCENE": {"NAME": "Scene", "ACTORS": []}}],
        "LINKS": [{"joinPoint": [1, 0], "firstPiece": "ground", "secondPiece": "hill"}]})",
    R"({"NAME": "Actor_Template", "depth": 1, "updateType": "UpdateType_OnlyIfVisible",
        "COMPONENTS": [{"NAME": "PhysComponent_Template", "radius": 1, "factor": [1, 2, 3]},
                       {"NAME": "TextureGraphicComponent_Template", "texture": "textures/crate.png",
                        "visualAABB": {"MIN": [-1, -1], "MAX": [1, 1]}, "angleX": 90}]})",
};

/// Each description, then its cooked file behind the number of its format.
std::vector<TestSupport::FuzzBytes> seeds() {
  Tool& t = tool();
  std::vector<TestSupport::FuzzBytes> out;
  for (const std::string seed : kSeeds) {
    out.emplace_back(seed.begin(), seed.end());
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!TavrinCook::cookDescription(*t.registry, TavrinCook::Json::parse(seed), bytes, error)) std::abort();
    const auto& formats = t.registry->formats();
    for (std::size_t k = 0; k < formats.size(); ++k) {
      if (seed.find("\"" + formats[k].className + "\"") == std::string::npos) continue;
      out.emplace_back(1, std::uint8_t(k));
      out.back().insert(out.back().end(), bytes.begin(), bytes.end());
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // descriptions and cooked files alike
  return TestSupport::startFuzzTarget(seeds, ".seed");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Tool& t = tool();
  std::string error;
  if (data[0] == '{') {
    // the tool's own reader: nesting bounded before the value is built
    TavrinCook::Json description;
    if (!TavrinCook::parseDescription(std::string(reinterpret_cast<const char*>(data), size), description,
                                      error))
      return 0;
    std::vector<std::uint8_t> bytes;
    TavrinCook::cookDescription(*t.registry, description, bytes, error);
    return 0;
  }
  const auto& formats = t.registry->formats();
  const std::vector<std::uint8_t> bytes(data + 1, data + size);
  TavrinCook::Json dumped;
  if (TavrinCook::dumpCooked(*t.registry, formats[data[0] % formats.size()], bytes, dumped, error))
    TavrinCook::descriptionText(dumped);
  return 0;
}
