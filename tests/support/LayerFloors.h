#pragma once
// LayerFloors: reads the include lines of a layer's sources and finds those that
// break its floors. The folders of a layer are listed lowest first (the lists of
// cmake/TavrinLayers.cmake); a file of a folder may include its own folder and
// the folders listed before it. A nested folder (ai/core) is a floor of its own;
// a file belongs to the longest listed folder that holds it. Files at the root
// of the layer stand above every folder (the layer's own entry points), unless
// the list names the root as "." : then the root stands on that floor (the
// framework's root holds what every folder uses).
//
//   const auto floors = TestSupport::floorsFrom("events,rules,hero");
//   const auto breaks = TestSupport::findFloorBreaks(srcRoot / "game", "game", floors);
//   EXPECT_TRUE(breaks.empty()) << TestSupport::describe(breaks, "src/game/");

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

/// The code of a line with its comments and string literals blanked (a string becomes one
/// space); inBlock carries a block comment over to the next line. A character literal is
/// skipped whole ('"' opens no string); a lone quote (a digit separator) is code.
std::string codeOfLine(const std::string& line, bool& inBlock);

/// The floor of each folder of a comma-separated list, lowest first, 0 the lowest.
std::map<std::string, int> floorsFrom(const std::string& list);

/// One include line that breaks the floors: where it stands and what it says.
struct FloorBreak {
  std::string file;
  int line = 0;
  std::string text;
  std::string why;
};

/// Every include of "<layer>/..." under root that reaches a folder above the
/// including one or a folder on no floor, every source in a folder that stands
/// on no floor (line 0), and every include the floors could not place
/// (findUnplacedIncludes with the layers of src/).
std::vector<FloorBreak> findFloorBreaks(const std::filesystem::path& root, const std::string& layer,
                                        const std::map<std::string, int>& floors);

/// Every include under root (the sources of one layer) of a layer of src/ that
/// is not in the comma-separated list allowed (the layer itself and those under
/// it): a lower layer that reaches up to platform, framework, engine, game,
/// services or frontend; and every include the floors could not place
/// (findUnplacedIncludes with the layers of src/).
std::vector<FloorBreak> findLayerBreaks(const std::filesystem::path& root, const std::string& allowed);

/// Every include under root whose file the floors cannot place: one with ".." in
/// its path (it names one folder and reaches another), and, with a
/// comma-separated list of layers, a quoted one that does not start with one of
/// them ("Sibling.h" or "core/Thing.h" is found beside the including file, past
/// every floor). An empty list checks the ".." alone.
std::vector<FloorBreak> findUnplacedIncludes(const std::filesystem::path& root, const std::string& layers);

/// Every line of code (comments left out) under root, outside the folders skipped
/// (paths under root) and the file allowed (a path under root, or ""), that writes
/// out the engine's step: 1/60 in any spelling (1.0f / 60.0f, 1 / 60.0, 1.f/60) or
/// as a decimal (0.0166..., 0.0167). The step has one home, ORV::kEngineStep.
std::vector<FloorBreak> findEngineStepCopies(const std::filesystem::path& root,
                                             const std::vector<std::string>& skipped,
                                             const std::string& allowed);

/// One line per break, each file named with prefix before it.
std::string describe(const std::vector<FloorBreak>& breaks, const std::string& prefix);

}  // namespace TestSupport
