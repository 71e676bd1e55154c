// libFuzzer target over terrain configuration files (.fcg), read the way the
// engine reads them (loadZodudConfig through the file manager). Reading must end
// in a loaded configuration or a refused one (logged, nothing half-read kept
// registered), never a crash, a read outside the data or an allocation the data
// cannot justify. A loaded configuration is then looked through as the build starts.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target cooks the
// game's own configurations (data/terrain/) there as seeds and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/terrain/ZodudConfig.h"
#include "support/EngineTestEnv.h"
#include "support/FuzzTarget.h"

namespace {

/// The engine over a data folder of the run's own.
struct Env : TestSupport::EngineTestEnv {
  Env() : EngineTestEnv(false) { TestSupport::removeAtExit(data().root().path()); }
};

TestSupport::EngineTestEnv& env() { return TestSupport::fuzzFixture<Env>(); }

std::vector<TestSupport::FuzzBytes> seeds() {
  env();
  std::vector<TestSupport::FuzzBytes> out;
  for (const TestSupport::FuzzBytes& text : TestSupport::dataFiles("terrain", ".fcg.json")) {
    try {
      out.push_back(TavrinCook::cookBytes(TavrinCook::Json::parse(text)));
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
  e.writeRaw("terrain/fuzz.fcg.ckd", std::string(reinterpret_cast<const char*>(data), size));
  const ORV::ZodudConfig* config = ORV::loadZodudConfig(ORV::FilePath::fromCString("terrain/fuzz.fcg"));
  if (config == nullptr) {
    if (e.log.lines().empty()) std::abort();  // a refused configuration says why
    return 0;
  }
  // what the build looks at first: the entries the tables name exist or the index is ignored
  for (std::int32_t index : config->m_directionTextureIndices) {
    if (index >= 0 && std::size_t(index) < config->m_textures.size()) (void)config->m_textures[index].m_type;
  }
  (void)config->gameMaterialId();
  return 0;
}
