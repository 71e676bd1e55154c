// libFuzzer targets over the engine's files of outside data, read the way the
// engine reads them: ENGINE_FILE_FUZZ_FORMAT 1 reads the bytes as a scene file
// (.isc) through the scene loader, 2 as an actor template (.act) through the
// template database. Reading must end in a loaded scene or template, or in a
// refused one (logged, nothing half-built kept), never a crash, a read outside
// the data or an allocation the data cannot justify.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target cooks the
// game's own scenes or actor templates (data/) there as seeds and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/actors/Actor_Template.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateDatabase.h"
#include "support/EngineTestEnv.h"
#include "support/FuzzSeeds.h"

#ifndef ENGINE_FILE_FUZZ_FORMAT
#error "ENGINE_FILE_FUZZ_FORMAT selects the format"
#endif
#ifndef TAVRIN_SOURCE_DIR
#error "TAVRIN_SOURCE_DIR names the checkout (its data/ folder gives the seeds)"
#endif

namespace {

constexpr bool kScene = ENGINE_FILE_FUZZ_FORMAT == 1;
const char* const kFileName = kScene ? "fuzz.isc" : "fuzz.act";

TestSupport::EngineTestEnv& env() {
  static TestSupport::EngineTestEnv* made = [] {
    auto* e = new TestSupport::EngineTestEnv(false);
    e->templates.define("crate.act");
    e->templates.define("hero.act");
    return e;
  }();
  return *made;
}

std::vector<std::vector<std::uint8_t>> seeds() {
  env();
  std::vector<std::vector<std::uint8_t>> out;
  const std::filesystem::path folder =
      std::filesystem::path(TAVRIN_SOURCE_DIR) / "data" / (kScene ? "scenes" : "actors");
  const std::string suffix = kScene ? ".isc.json" : ".act.json";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    try {
      std::ifstream in(entry.path());
      const TavrinCook::Json description = TavrinCook::Json::parse(in);
      // classes the engine alone does not know (the game's) make no seed
      out.push_back(kScene ? TavrinCook::cookScene(description) : TavrinCook::cookBytes(description));
    } catch (const std::exception&) {
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TestSupport::writeFuzzSeedsIfAsked(seeds, ".ckd");
  env();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TestSupport::EngineTestEnv& e = env();
  e.log.clear();
  e.writeRaw(std::string(kFileName) + ".ckd", std::string(reinterpret_cast<const char*>(data), size));
  if constexpr (kScene) {
    ORV::Scene scene;
    if (scene.loadFromFile(TestSupport::EngineTestEnv::levelPath(kFileName))) {
      for (ORV::Pickable* object : scene.getPickables()) {
        if (object == nullptr) std::abort();
      }
    } else if (e.log.lines().empty()) {
      std::abort();  // a refused scene says why
    }
  } else {
    ORV::TemplateDatabase& database = *ORV::TemplateDatabase::instance();
    const ORV::FilePath path = ORV::FilePath::fromCString("actors/fuzz.act");
    const int client = 0;
    ORV::Actor_Template* actorTemplate = database.getTemplate<ORV::Actor_Template>(&client, path);
    if (actorTemplate == nullptr && e.log.lines().empty()) std::abort();  // a refused template says why
    database.unloadTemplate(path.getNameId());
    if (database.isTemplateLoaded(path)) std::abort();
  }
  return 0;
}
