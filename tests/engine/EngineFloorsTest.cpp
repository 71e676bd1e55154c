// The engine's folders stand on floors, in the order of the engine's folder list
// (cmake/TavrinLayers.cmake, handed to this test as TAVRIN_ENGINE_FLOORS): a
// file of src/engine/<folder> includes only its own folder and the folders
// before it. The include lines of every source under src/engine are read, so a
// new include that reaches up fails here with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/LayerFloors.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::describe;
using TestSupport::findFloorBreaks;
using TestSupport::FloorBreak;
using TestSupport::floorsFrom;

}  // namespace

TEST(EngineFloorsTest, everyEngineFolderStandsOnAFloorAndIncludesNoFolderAboveIt) {
  const std::map<std::string, int> floors = floorsFrom(TAVRIN_ENGINE_FLOORS);
  ASSERT_EQ(floors.size(), 18u);
  const std::vector<FloorBreak> bad =
      findFloorBreaks(fs::path(TAVRIN_SOURCE_DIR) / "src" / "engine", "engine", floors);
  EXPECT_TRUE(bad.empty()) << describe(bad, "src/engine/");
}

TEST(EngineFloorsTest, theEngineAndTheLayersUnderItIncludeNothingAboveThem) {
  const fs::path src = fs::path(TAVRIN_SOURCE_DIR) / "src";
  const struct {
    const char* layer;
    const char* allowed;
  } cases[] = {
      {"platform", "platform"},
      {"framework", "platform,framework"},
      {"engine", "platform,framework,engine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    const std::vector<FloorBreak> bad = TestSupport::findLayerBreaks(src / c.layer, c.allowed);
    EXPECT_TRUE(bad.empty()) << describe(bad, std::string("src/") + c.layer + "/");
  }
}

TEST(EngineFloorsTest, findsAnIncludeThatReachesUpAndAFolderOnNoFloor) {
  TestSupport::TempDir root;
  root.write("low/Low.h", "#pragma once\n#include \"engine/low/Other.h\"\n#include <vector>\n");
  root.write("low/Low.cpp",
             "#include \"engine/low/Low.h\"\n\n  #  include \"engine/high/High.h\"  // reaches up\n");
  root.write("high/High.cpp", "#include \"engine/low/Low.h\"\n#include <engine/high/High.h>\n");
  root.write("high/deeper/Deep.h", "#include <engine/elsewhere/Thing.h>\n");
  root.write("stray/Stray.h", "#pragma once\n");
  root.write("CMakeLists.txt", "#include \"engine/high/High.h\"\n");

  const std::vector<FloorBreak> bad = findFloorBreaks(root.path(), "engine", floorsFrom("low,high"));

  std::set<std::string> found;
  for (const FloorBreak& b : bad) found.insert(b.file + ":" + std::to_string(b.line));
  EXPECT_EQ(found, (std::set<std::string>{"low/Low.cpp:3", "high/deeper/Deep.h:1", "stray/Stray.h:0"}))
      << describe(bad, "");
}
