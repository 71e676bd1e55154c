// libFuzzer target over the game configuration file (kvdconfig.isg): any bytes
// read as the template database reads them must give a configuration or a
// failed stream, never a crash, a read outside the data or an allocation the
// data cannot justify; a configuration read whole then fills the level and music
// tables, which must never be written outside their places.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few configurations there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "game/rules/KVDControllerManager.h"
#include "game/rules/KVD_Config_Template.h"
#include "support/FuzzTarget.h"

namespace {

using ORV::KVD_Config_Template;

std::vector<std::vector<std::uint8_t>> seeds() {
  std::vector<std::vector<std::uint8_t>> out;
  KVD_Config_Template empty;
  out.push_back(ORV::writeObjectToBytes(empty, ORV::SerializeFlags::kData));
  KVD_Config_Template worlds;
  for (int w = 1; w <= 8; ++w) {
    KVD_Config_Template::World world;
    world.name = "STR_WORLD" + std::to_string(w);
    for (int l = 1; l <= (w == 1 ? 12 : 3); ++l) {
      const std::string tag = "w" + std::to_string(w) + "_l" + std::to_string(l);
      world.levels.push_back(
          {"STR_" + tag, l == 2 ? "../" + tag + ".isc" : "vesk/" + tag + ".isc", 1, 0, 1, 3});
    }
    world.musics = {"sfx/music/a.wav", "sfx/music/b", "c.wav", "d"};
    worlds.m_worlds.push_back(world);
  }
  out.push_back(ORV::writeObjectToBytes(worlds, ORV::SerializeFlags::kData));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".ckd"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ORV::KVDControllerManager& tables = TestSupport::fuzzFixture<ORV::KVDControllerManager>();
  KVD_Config_Template config;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(data, size, "kvdconfig.isg.ckd"), true);
  config.serialize(reader, ORV::SerializeFlags::kData);
  if (!reader.hasFailed()) config.fillTables(tables);
  return 0;
}
