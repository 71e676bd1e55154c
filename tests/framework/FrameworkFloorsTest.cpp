// The framework's folders stand on floors, in the order of the framework's folder
// list (cmake/TavrinLayers.cmake, handed to this test as TAVRIN_FRAMEWORK_FLOORS):
// a file of src/framework/<folder> includes only its own folder and the folders
// before it. The root of the framework (the assertions, the allocation entry
// points) is listed first, as ".": every folder may include it and it includes
// no folder. A new include that reaches up fails here with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/LayerFloors.h"
#include "support/TempDir.h"

namespace {

using TestSupport::describe;
using TestSupport::findFloorBreaks;
using TestSupport::FloorBreak;
using TestSupport::floorsFrom;

}  // namespace

TEST(FrameworkFloorsTest, everyFrameworkFolderStandsOnAFloorAndIncludesNoFolderAboveIt) {
  const auto floors = floorsFrom(TAVRIN_FRAMEWORK_FLOORS);
  ASSERT_EQ(floors.at("."), 0);
  ASSERT_TRUE(floors.contains("graphics") && floors.contains("graphics/textures") && floors.contains("app"));
  const std::vector<FloorBreak> bad =
      findFloorBreaks(std::filesystem::path(TAVRIN_SOURCE_DIR) / "src" / "framework", "framework", floors);
  EXPECT_TRUE(bad.empty()) << describe(bad, "src/framework/");
}

// a root listed as "." is the lowest floor: the folders include it, it includes none of them
TEST(FrameworkFloorsTest, aRootListedFirstStandsUnderEveryFolder) {
  TestSupport::TempDir root;
  root.write("Base.h", "#pragma once\n#include \"framework/Base2.h\"\n");
  root.write("Base.cpp", "#include \"framework/Base.h\"\n#include \"framework/low/Low.h\"\n");
  root.write("low/Low.h", "#pragma once\n#include \"framework/Base.h\"\n");
  root.write("high/High.cpp", "#include \"framework/low/Low.h\"\n#include \"framework/Base.h\"\n");

  const std::vector<FloorBreak> bad = findFloorBreaks(root.path(), "framework", floorsFrom(".,low,high"));

  std::set<std::string> found;
  for (const FloorBreak& b : bad) found.insert(b.file + ":" + std::to_string(b.line));
  EXPECT_EQ(found, (std::set<std::string>{"Base.cpp:2"})) << describe(bad, "");
}
