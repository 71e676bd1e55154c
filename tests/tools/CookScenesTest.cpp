// Cooking is a pure function of the sources: every scene of data/scenes cooks
// to the same bytes twice in a row (a build made twice from one commit ships
// the same files).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/runtime/EngineRuntime.h"
#include "support/TempDir.h"

namespace {

std::vector<char> bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CookScenesTest, everySceneCooksToTheSameBytesTwice) {
  TestSupport::TempDir dir;
  ORV::EngineRuntime engine;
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

}  // namespace
