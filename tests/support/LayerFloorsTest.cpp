#include <gtest/gtest.h>

#include <set>
#include <string>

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

}  // namespace
