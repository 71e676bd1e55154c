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
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/actors/Actor_Template.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateDatabase.h"
#include "support/EngineTestEnv.h"
#include "support/FuzzTarget.h"

#ifndef ENGINE_FILE_FUZZ_FORMAT
#error "ENGINE_FILE_FUZZ_FORMAT selects the format"
#endif

namespace {

constexpr bool kScene = ENGINE_FILE_FUZZ_FORMAT == 1;
const char* const kFileName = kScene ? "fuzz.isc" : "fuzz.act";

/// The engine over a data folder of the run's own, with two actor templates.
struct Env : TestSupport::EngineTestEnv {
  Env() : EngineTestEnv(false) {
    TestSupport::removeAtExit(data().root().path());
    templates.define("crate.act");
    templates.define("hero.act");
  }
};

TestSupport::EngineTestEnv& env() { return TestSupport::fuzzFixture<Env>(); }

std::vector<TestSupport::FuzzBytes> seeds() {
  env();
  std::vector<TestSupport::FuzzBytes> out;
  for (const TestSupport::FuzzBytes& text :
       TestSupport::dataFiles(kScene ? "scenes" : "actors", kScene ? ".isc.json" : ".act.json")) {
    try {
      const TavrinCook::Json description = TavrinCook::Json::parse(text);
      // classes the engine alone does not know (the game's) make no seed
      out.push_back(kScene ? TavrinCook::cookScene(description) : TavrinCook::cookBytes(description));
    } catch (const std::exception&) {
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TestSupport::startFuzzTarget(seeds, ".ckd");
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
