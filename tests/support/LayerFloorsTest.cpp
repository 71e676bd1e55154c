#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/LayerFloors.h"
#include "support/TempDir.h"

namespace {

TEST(LayerFloorsTest, findsIncludesThatReachUpFromFoldersNestedFoldersAndFoldersOnNoFloor) {
  TestSupport::TempDir root;
  root.write("low/Low.h", "#pragma once\n#include \"game/low/Other.h\"\n#include <vector>\n");
  root.write("low/Low.cpp",
             "#include \"game/low/Low.h\"\n\n  #  include \"game/high/High.h\"  // reaches up\n");
  // a nested folder is a floor of its own, listed where it stands
  root.write("high/High.cpp", "#include \"game/low/Low.h\"\n#include <game/high/High.h>\n");
  root.write("low/inner/Inner.cpp", "#include \"game/low/Low.h\"\n#include \"game/high/High.h\"\n");
  root.write("high/deeper/Deep.h",
             "#include <game/elsewhere/Thing.h>\n#include \"game/low/inner/Inner.h\"\n");
  root.write("low/Below.h", "#include \"game/low/inner/Inner.h\"\n");
  // the root stands above every folder; including it from a folder reaches up
  root.write("Entry.cpp", "#include \"game/high/High.h\"\n#include \"game/low/inner/Inner.h\"\n");
  root.write("high/Back.cpp", "#include \"game/Entry.h\"\n#include \"engine/high/Other.h\"\n");
  root.write("stray/Stray.h", "#pragma once\n");
  root.write("CMakeLists.txt", "#include \"game/high/High.h\"\n");

  const auto breaks =
      TestSupport::findFloorBreaks(root.path(), "game", TestSupport::floorsFrom("low,high,low/inner"));

  std::set<std::string> found;
  for (const TestSupport::FloorBreak& b : breaks) found.insert(b.file + ":" + std::to_string(b.line));
  EXPECT_EQ(found, (std::set<std::string>{"low/Low.cpp:3", "high/deeper/Deep.h:1", "high/deeper/Deep.h:2",
                                          "low/Below.h:1", "high/Back.cpp:1", "stray/Stray.h:0"}))
      << TestSupport::describe(breaks, "");
}

TEST(LayerFloorsTest, findsIncludesOfALayerAboveAndLeavesTheLayersBelowAlone) {
  TestSupport::TempDir root;
  root.write("rules/Manager.cpp",
             "#include \"game/rules/Manager.h\"\n#include \"engine/core/Vector2.h\"\n"
             "#include <platform/Log.h>\n#include \"frontend/level/LevelSession.h\"\n");
  root.write("ai/Reward.h", "#pragma once\n  # include <services/PlayerData.h>\n#include <gamepad/Pad.h>\n");
  root.write("notes.txt", "#include \"frontend/menus/MenuRouter.h\"\n");

  const auto breaks = TestSupport::findLayerBreaks(root.path(), "platform,framework,engine,game");

  std::set<std::string> found;
  for (const TestSupport::FloorBreak& b : breaks) found.insert(b.file + ":" + std::to_string(b.line));
  EXPECT_EQ(found, (std::set<std::string>{"rules/Manager.cpp:4", "ai/Reward.h:2"}))
      << TestSupport::describe(breaks, "");
}

// an include the floors cannot place fails both checks: one beside the including file (no layer in
// front) or one that climbs with ".." reaches a folder no floor was asked about
TEST(LayerFloorsTest, refusesAnIncludeWithoutItsLayerInFrontOrThatClimbs) {
  TestSupport::TempDir root;
  root.write("low/Low.cpp",
             "#include \"Low.h\"\n"                      // 1: beside it
             "#include \"inner/Inner.h\"\n"              // 2: under it, no layer in front
             "#include \"game/low/../high/High.h\"\n"    // 3: climbs to a floor above
             "#include \"../high/High.h\"\n"             // 4
             "#include <game/../engine/core/Thing.h>\n"  // 5: climbs out of the layer
             "#include \"game/low/Other.h\"\n"           // fine
             "#include \"engine/core/Vector2.h\"\n"      // fine: another layer, in full
             "#include <vector>\n#include <nlohmann/json.hpp>\n"
             "#include \"game/low/a..b.h\"\n");  // two dots in a name climb nowhere
  root.write("low/inner/Inner.h", "#pragma once\n#include \"../Low.h\"\n");

  const struct {
    const char* check;
    std::vector<TestSupport::FloorBreak> breaks;
  } checks[] = {
      {"floors",
       TestSupport::findFloorBreaks(root.path(), "game", TestSupport::floorsFrom("low,high,low/inner"))},
      {"layers", TestSupport::findLayerBreaks(root.path(), "platform,framework,engine,game")},
  };
  for (const auto& c : checks) {
    std::set<std::string> found;
    for (const TestSupport::FloorBreak& b : c.breaks) found.insert(b.file + ":" + std::to_string(b.line));
    EXPECT_EQ(found, (std::set<std::string>{"low/Low.cpp:1", "low/Low.cpp:2", "low/Low.cpp:3",
                                            "low/Low.cpp:4", "low/Low.cpp:5", "low/inner/Inner.h:2"}))
        << c.check << "\n"
        << TestSupport::describe(c.breaks, "");
  }
  // with no layers listed only the climbing ones are refused
  std::set<std::string> climbing;
  for (const TestSupport::FloorBreak& b : TestSupport::findUnplacedIncludes(root.path(), "")) {
    climbing.insert(b.file + ":" + std::to_string(b.line));
  }
  EXPECT_EQ(climbing, (std::set<std::string>{"low/Low.cpp:3", "low/Low.cpp:4", "low/Low.cpp:5",
                                             "low/inner/Inner.h:2"}));
}

// the tests, benchmarks and tools name a file beside them without a folder, but none climbs out of
// its own folder with ".." to reach another's
TEST(LayerFloorsTest, noTestBenchmarkOrToolIncludeClimbsWithDotDot) {
  for (const char* folder : {"tests", "bench", "tools"}) {
    const auto breaks =
        TestSupport::findUnplacedIncludes(std::filesystem::path(TAVRIN_SOURCE_DIR) / folder, "");
    EXPECT_TRUE(breaks.empty()) << TestSupport::describe(breaks, std::string(folder) + "/");
  }
}

}  // namespace
