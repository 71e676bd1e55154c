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

// The engine's fixed step has one home, ORV::kEngineStep (engine/core/EngineStep.h): a copy
// written out elsewhere drifts from it unseen. Each folder is read whole but for the folders it
// lists as checked on their own (the hero's parts keep a stricter check besides).
TEST(EngineFloorsTest, theEngineStepIsWrittenOutOnlyInEngineStepH) {
  const fs::path source = fs::path(TAVRIN_SOURCE_DIR);
  const struct {
    const char* folder;
    std::vector<std::string> skipped;
    const char* allowed;
  } folders[] = {
      {"src/platform", {}, ""}, {"src/framework", {}, ""}, {"src/engine", {}, "core/EngineStep.h"},
      {"src/game", {}, ""},     {"src/services", {}, ""},  {"src/frontend", {}, ""},
      {"bench", {}, ""},        {"tools", {}, ""},
  };
  for (const auto& f : folders) {
    SCOPED_TRACE(f.folder);
    const std::vector<FloorBreak> copies =
        TestSupport::findEngineStepCopies(source / f.folder, f.skipped, f.allowed);
    EXPECT_TRUE(copies.empty()) << describe(copies, std::string(f.folder) + "/");
  }
}

TEST(EngineFloorsTest, findsTheEngineStepInEverySpellingButNotInCommentsOrOtherNumbers) {
  TestSupport::TempDir root;
  root.write("a/Step.cpp",
             "constexpr float kStep = 1.0f / 60.0f;\n"       // 1
             "float d = x * (1.f/60);\n"                     // 2
             "double e = 1 / 60.0;\n"                        // 3
             "float s = -1.0f / 60.0f;\n"                    // 4
             "float g = 0.016666668f;\n"                     // 5
             "float h = .0167f;\n"                           // 6
             "// one frame is 1.0f / 60.0f\n"                // a comment
             "/* 1 / 60\n   1.0f / 60.0f */ float i = 0;\n"  // a block comment over two lines
             "const char* t = \"1.0f / 60.0f\";\n"           // a string
             "float j = 11.0f / 60.0f + 1.0f / 600.0f;\n"    // other numbers
             "double k = 1000.0 / 60.0 + 0.0166;\n");        // 11: two sixes are still 1/60
  root.write("a/Home.h", "inline constexpr float kEngineStep = 1.0f / 60.0f;\n");
  root.write("skipped/Part.cpp", "constexpr float kStep = 1.0f / 60.0f;\n");
  root.write("a/notes.txt", "1.0f / 60.0f\n");

  const std::vector<FloorBreak> copies =
      TestSupport::findEngineStepCopies(root.path(), {"skipped"}, "a/Home.h");

  std::set<std::string> found;
  for (const FloorBreak& c : copies) found.insert(c.file + ":" + std::to_string(c.line));
  EXPECT_EQ(found, (std::set<std::string>{"a/Step.cpp:1", "a/Step.cpp:2", "a/Step.cpp:3", "a/Step.cpp:4",
                                          "a/Step.cpp:5", "a/Step.cpp:6", "a/Step.cpp:12"}))
      << describe(copies, "");
}
