// The engine's folders stand on floors, in the order of the engine's folder list
// (cmake/TavrinLayers.cmake, handed to this test as TAVRIN_ENGINE_FLOORS): a
// file of src/engine/<folder> includes only its own folder and the folders
// before it. The include lines of every source under src/engine are read, so a
// new include that reaches up fails here with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

/// The floor of each folder of a comma-separated list, lowest first, 0 the lowest.
std::map<std::string, int> floorsFrom(const std::string& list) {
  std::map<std::string, int> floors;
  std::stringstream in(list);
  std::string folder;
  while (std::getline(in, folder, ',')) {
    if (!folder.empty()) floors.emplace(folder, int(floors.size()));
  }
  return floors;
}

/// One include line that breaks the floors: where it stands and what it says.
struct BadInclude {
  std::string file;
  int line = 0;
  std::string text;
  std::string why;
};

/// Every include under engineRoot of an engine folder that is not below or beside the including one,
/// and every folder with sources that stands on no floor.
std::vector<BadInclude> findBadIncludes(const fs::path& engineRoot,
                                        const std::map<std::string, int>& floors) {
  const std::regex include(R"(^\s*#\s*include\s*[<"]engine/([^/">]+)/)");
  std::vector<BadInclude> bad;
  for (const auto& entry : fs::recursive_directory_iterator(engineRoot)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const fs::path relative = fs::relative(entry.path(), engineRoot);
    if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) continue;
    const std::string folder = relative.begin()->string();
    const auto own = floors.find(folder);
    if (own == floors.end()) {
      bad.push_back({relative.string(), 0, "", "the folder " + folder + " stands on no floor"});
      continue;
    }
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch match;
      if (!std::regex_search(text, match, include)) continue;
      const auto target = floors.find(match[1].str());
      if (target == floors.end()) {
        bad.push_back({relative.string(), line, text, "no engine folder " + match[1].str()});
      } else if (target->second > own->second) {
        bad.push_back({relative.string(), line, text, match[1].str() + " stands above " + folder});
      }
    }
  }
  return bad;
}

std::string describe(const std::vector<BadInclude>& bad) {
  std::string text;
  for (const BadInclude& b : bad) {
    text += "src/engine/" + b.file + ":" + std::to_string(b.line) + ": " + b.why + ": " + b.text + "\n";
  }
  return text;
}

}  // namespace

TEST(EngineFloorsTest, everyEngineFolderStandsOnAFloorAndIncludesNoFolderAboveIt) {
  const std::map<std::string, int> floors = floorsFrom(TAVRIN_ENGINE_FLOORS);
  ASSERT_EQ(floors.size(), 18u);
  const std::vector<BadInclude> bad = findBadIncludes(fs::path(TAVRIN_SOURCE_DIR) / "src" / "engine", floors);
  EXPECT_TRUE(bad.empty()) << describe(bad);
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

  const std::vector<BadInclude> bad = findBadIncludes(root.path(), floorsFrom("low,high"));

  std::set<std::string> found;
  for (const BadInclude& b : bad) found.insert(b.file + ":" + std::to_string(b.line));
  EXPECT_EQ(found, (std::set<std::string>{"low/Low.cpp:3", "high/deeper/Deep.h:1", "stray/Stray.h:0"}))
      << describe(bad);
}
