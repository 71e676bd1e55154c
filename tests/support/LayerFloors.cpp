/*
 * Reads C++ sources under a folder line by line, matches include lines with regular expressions
 * and returns what breaks the layering rules as a list of FloorBreak. floorsFrom turns an ordered
 * list into ranks, and floorOf finds the rank of a folder, so that findFloorBreaks can compare the
 * including side with the included one. Both it and findLayerBreaks start from the result of
 * findUnplacedIncludes, so its entries come first. findEngineStepCopies searches code instead of
 * includes and passes each line through codeOfLine first.
 */
#include "support/LayerFloors.h"

#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>

namespace TestSupport {

namespace fs = std::filesystem;

namespace {

// Higher than the rank of any listed folder, so a root file may include them all, while a folder
// that includes a root file reaches up.
constexpr int kRootFloor = std::numeric_limits<int>::max();

/// The floor of a file in folder (a path under the layer's root, "" for the
/// root itself): the longest listed folder that holds it; none when no listed
/// folder does.
std::optional<int> floorOf(const std::string& folder, const std::map<std::string, int>& floors) {
  // The root needs its own answer, since the loop below never looks up an empty name and would
  // report no floor.
  if (folder.empty()) {
    const auto root = floors.find(".");
    return root == floors.end() ? kRootFloor : root->second;
  }
  // Tries the whole path, then drops one part at a time: with low and low/inner listed,
  // low/inner/a gets the floor of low/inner and low/b that of low.
  std::string candidate = folder;
  while (!candidate.empty()) {
    if (const auto found = floors.find(candidate); found != floors.end()) return found->second;
    const std::size_t slash = candidate.rfind('/');
    candidate = slash == std::string::npos ? std::string() : candidate.substr(0, slash);
  }
  return std::nullopt;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isSource(const fs::directory_entry& entry) {
  const std::string extension = entry.path().extension().string();
  return entry.is_regular_file() && (extension == ".h" || extension == ".cpp");
}

/// The layers of src/, lowest first.
constexpr const char* kLayers = "platform,framework,engine,game,services,frontend";

/// True when path has ".." as one of its parts.
bool climbs(const std::string& path) {
  std::stringstream in(path);
  std::string part;
  while (std::getline(in, part, '/')) {
    if (part == "..") return true;
  }
  return false;
}

}  // namespace

std::string codeOfLine(const std::string& line, bool& inBlock) {
  std::string code;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (inBlock) {
      if (line.compare(i, 2, "*/") == 0) {
        inBlock = false;
        ++i;
      }
      continue;
    }
    if (line.compare(i, 2, "//") == 0) break;
    if (line.compare(i, 2, "/*") == 0) {
      inBlock = true;
      ++i;
      continue;
    }
    if (line[i] == '\'') {
      // The closing quote is two places on, as in 'x', or three after a backslash, as in '\n'. In
      // 1'000 no quote stands there, so the mark is kept as code.
      const std::size_t close = line.compare(i + 1, 1, "\\") == 0 ? i + 3 : i + 2;
      if (close < line.size() && line[close] == '\'') {
        code += ' ';
        i = close;
        continue;
      }
    }
    if (line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\') ++i;
      }
      code += ' ';
      continue;
    }
    code += line[i];
  }
  return code;
}

std::vector<FloorBreak> findUnplacedIncludes(const fs::path& root, const std::string& layers) {
  const std::map<std::string, int> known = floorsFrom(layers);
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]*)[">])");
  std::vector<FloorBreak> breaks;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!isSource(entry)) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch match;
      if (!std::regex_search(text, match, include)) continue;
      const std::string path = match[2].str();
      const std::string relative = fs::relative(entry.path(), root).generic_string();
      if (climbs(path)) {
        breaks.push_back({relative, line, text, "an include that climbs with .."});
      } else if (!known.empty() && match[1].str() == "\"") {
        const std::size_t slash = path.find('/');
        if (slash == std::string::npos || !known.contains(path.substr(0, slash))) {
          breaks.push_back({relative, line, text, "an include without its layer and folder in front"});
        }
      }
    }
  }
  return breaks;
}

std::map<std::string, int> floorsFrom(const std::string& list) {
  std::map<std::string, int> floors;
  std::stringstream in(list);
  std::string folder;
  while (std::getline(in, folder, ',')) {
    // The rank is the size before insertion, and emplace keeps the first entry of a repeated name:
    // low,low,high gives low 0 and high 1.
    if (!folder.empty()) floors.emplace(folder, int(floors.size()));
  }
  return floors;
}

std::vector<FloorBreak> findFloorBreaks(const fs::path& root, const std::string& layer,
                                        const std::map<std::string, int>& floors) {
  // layer goes into the pattern unescaped, so it must hold no regex characters. The slash after it
  // keeps gamepad/Pad.h from counting as game.
  const std::regex include(R"(^\s*#\s*include\s*[<"])" + layer + R"(/([^">]+)[">])");
  std::vector<FloorBreak> breaks = findUnplacedIncludes(root, kLayers);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    const std::string folder = folderOf(relative);
    const std::optional<int> own = floorOf(folder, floors);
    if (!own) {
      breaks.push_back({relative, 0, "", "the folder " + folder + " stands on no floor"});
      continue;
    }
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch match;
      if (!std::regex_search(text, match, include)) continue;
      const std::string target = folderOf(match[1].str());
      // Equal ranks pass, so files of one folder may include each other. With low,high,low/inner
      // the ranks are 0, 1 and 2: low/inner may include high, but low may not include low/inner.
      const std::optional<int> reached = floorOf(target, floors);
      if (!reached) {
        breaks.push_back({relative, line, text, "no " + layer + " folder " + target});
      } else if (*reached > *own) {
        const std::string above = target.empty() ? "the root of " + layer : target;
        breaks.push_back(
            {relative, line, text, above + " stands above " + (folder.empty() ? "the root" : folder)});
      }
    }
  }
  return breaks;
}

std::vector<FloorBreak> findLayerBreaks(const fs::path& root, const std::string& allowed) {
  const std::map<std::string, int> below = floorsFrom(allowed);
  // These names repeat kLayers and must change with it: a layer added only there would count as
  // placed but never be found here as reaching up.
  const std::regex include(R"(^\s*#\s*include\s*[<"](platform|framework|engine|game|services|frontend)/)");
  std::vector<FloorBreak> breaks = findUnplacedIncludes(root, kLayers);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch match;
      if (std::regex_search(text, match, include) && !below.contains(match[1].str())) {
        breaks.push_back({fs::relative(entry.path(), root).generic_string(), line, text,
                          match[1].str() + " is not a layer under this one"});
      }
    }
  }
  return breaks;
}

std::vector<FloorBreak> findEngineStepCopies(const fs::path& root, const std::vector<std::string>& skipped,
                                             const std::string& allowed) {
  // 1 / 60 with any float spelling on either side, or 1/60 as a decimal of four places or more
  const std::regex step(
      R"((^|[^\w.])1(\.0*)?[fF]?\s*/\s*60(\.0*)?[fF]?($|[^\w.])|(^|[^\w.])0?\.01(66+\d*|67)[fF]?($|[^\w.]))");
  // The outer groups of the pattern demand a neighbour that is neither a word character nor a dot,
  // so 11 / 60 and 1 / 600 are not taken for the step.
  std::vector<FloorBreak> copies;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!isSource(entry)) continue;
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    if (relative == allowed) continue;
    bool inSkipped = false;
    // The added slash keeps a skipped folder view from also hiding viewer.
    for (const std::string& folder : skipped) inSkipped = inSkipped || relative.rfind(folder + "/", 0) == 0;
    if (inSkipped) continue;
    std::ifstream in(entry.path());
    std::string text;
    bool inBlock = false;
    for (int line = 1; std::getline(in, text); ++line) {
      // Lines must pass through codeOfLine in order, as inBlock carries an open comment to the
      // next; it starts false for every file.
      if (std::regex_search(codeOfLine(text, inBlock), step)) {
        copies.push_back({relative, line, text, "the engine step written out (use ORV::kEngineStep)"});
      }
    }
  }
  return copies;
}

std::string describe(const std::vector<FloorBreak>& breaks, const std::string& prefix) {
  std::string text;
  for (const FloorBreak& b : breaks) {
    text += prefix + b.file + ":" + std::to_string(b.line) + ": " + b.why + ": " + b.text + "\n";
  }
  return text;
}

}  // namespace TestSupport
