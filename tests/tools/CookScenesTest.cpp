// Cooking is a pure function of the sources: every scene of data/scenes cooks
// to the same bytes twice in a row (a build made twice from one commit ships
// the same files). Terrain the engine would refuse to build is refused before
// it is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/GameClassRegistration.h"
#include "support/TempDir.h"

namespace {

std::vector<char> bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CookScenesTest, everySceneCooksToTheSameBytesTwice) {
  TestSupport::TempDir dir;
  ORV::EngineRuntime engine;
  // the classes the content tool cooks with: scenes carry the game's components' instance data too
  ORV::registerGameClasses(engine.factoryMaps());
  const std::unique_ptr<TavrinCook::CookRegistry> registry = TavrinCook::CookRegistry::forRunningEngine();
  int scenes = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(TAVRIN_SOURCE_DIR) + "/data/scenes")) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 9 || name.substr(name.size() - 9) != ".isc.json") continue;
    SCOPED_TRACE(name);
    const std::string cooked = name.substr(0, name.size() - 5) + ".ckd";
    std::string error;
    ASSERT_TRUE(
        TavrinCook::cookFile(*registry, entry.path().string(), dir.file("first_" + cooked).string(), error))
        << error;
    ASSERT_TRUE(
        TavrinCook::cookFile(*registry, entry.path().string(), dir.file("second_" + cooked).string(), error))
        << error;
    EXPECT_EQ(bytesOf(dir.file("first_" + cooked)), bytesOf(dir.file("second_" + cooked)));
    ++scenes;
  }
  EXPECT_GT(scenes, 10);
}

TEST(CookScenesTest, terrainHoldingAValueThatIsNoNumberIsRefusedWithItsPath) {
  ORV::EngineRuntime engine;
  const std::unique_ptr<TavrinCook::CookRegistry> registry = TavrinCook::CookRegistry::forRunningEngine();
  const TavrinCook::Json piece = {{"NAME", "Zodud"},
                                  {"ObjectId", 2},
                                  {"POINTS", {{{"POS", {0, 0}}}, {{"POS", {10, 0}}, {"scale", "nan"}}}}};
  struct Case {
    const char* name;
    TavrinCook::Json description;
    const char* error;
  };
  const Case cases[] = {
      {"a point's scale",
       {{"NAME", "Scene"}, {"ZODUDS", {piece}}},
       "ZODUDS[0].POINTS[1].scale: not a finite number"},
      {"a configuration's height",
       {{"NAME", "ZodudConfig"}, {"height", "inf"}},
       "height: not a finite number"},
      {"an entry's fill offset",
       {{"NAME", "ZodudConfig"}, {"textures", {{{"texturePath", "grass.png"}, {"fillOffset", "-inf"}}}}},
       "textures[0].fillOffset: not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(TavrinCook::cookDescription(*registry, c.description, bytes, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // the same piece with a number cooks
  TavrinCook::Json good = piece;
  good["POINTS"][1]["scale"] = 2.5;
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(TavrinCook::cookDescription(*registry, {{"NAME", "Scene"}, {"ZODUDS", {good}}}, bytes, error))
      << error;
}

}  // namespace
