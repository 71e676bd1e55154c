// The hero's parts stand on floors (the list in Tav_HeroRig.h): a part's files
// include only the hero's files on its own floor and the floors below, and name
// no class a part above it defines (a forward declaration held as a pointer
// reaches up as surely as an include). A new include or name that reaches up
// fails here with its file and line. The hero keeps no copy of the engine's step
// either: his per-second rates become per-step amounts only in Tav_HeroStep.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/LayerFloors.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

/// One include or name of a part above the file's own floor.
struct UpwardReach {
  std::string file;
  int line = 0;
  std::string what;
};

std::vector<std::string> readLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// The code of each line with its comments and string literals blanked (a block comment runs on).
std::vector<std::string> codeOf(const std::vector<std::string>& lines) {
  std::vector<std::string> code;
  bool inBlock = false;
  for (const std::string& line : lines) code.push_back(TestSupport::codeOfLine(line, inBlock));
  return code;
}

/// Every include of a hero file and every class name that reaches above the floor of the including
/// file. floors maps a file's stem (Tav_HeroRig for .h and .cpp) to its floor, 0 the lowest; a
/// Tav_Hero file of the folder on no floor is reported at line 0. Classes are those the folder's
/// files define (class, struct or enum with a body or a base).
std::vector<UpwardReach> findUpwardReaches(const fs::path& folder, const std::map<std::string, int>& floors) {
  const std::regex include(R"(^\s*#\s*include\s*["<]game/hero/(\w+)\.h[">])");
  const std::regex definition(
      R"(\b(?:class|struct|enum(?:\s+class)?)\s+(Tav_\w+)\s*(?:final\s*)?(?:[:{]|$))");
  const std::regex name(R"(\bTav_\w+)");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  std::map<std::string, int> classFloor;
  for (const fs::path& file : files) {
    const auto found = floors.find(file.stem().string());
    if (found == floors.end() || file.extension() != ".h") continue;
    for (const std::string& code : codeOf(readLines(file))) {
      for (std::sregex_iterator it(code.begin(), code.end(), definition), end; it != end; ++it)
        classFloor[(*it)[1]] = found->second;
    }
  }

  std::vector<UpwardReach> reaches;
  for (const fs::path& file : files) {
    const std::string stem = file.stem().string();
    const std::string shown = file.filename().string();
    const auto own = floors.find(stem);
    if (own == floors.end()) {
      if (stem.rfind("Tav_Hero", 0) == 0) reaches.push_back({shown, 0, "a part on no floor"});
      continue;
    }
    const std::vector<std::string> lines = readLines(file);
    const std::vector<std::string> code = codeOf(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::smatch m;
      if (std::regex_search(lines[i], m, include)) {
        const auto target = floors.find(m[1]);
        if (target != floors.end() && target->second > own->second)
          reaches.push_back({shown, static_cast<int>(i + 1), "includes " + m[1].str()});
        continue;
      }
      std::set<std::string> named;
      for (std::sregex_iterator it(code[i].begin(), code[i].end(), name), end; it != end; ++it) {
        const auto target = classFloor.find(it->str());
        if (target != classFloor.end() && target->second > own->second && named.insert(it->str()).second)
          reaches.push_back({shown, static_cast<int>(i + 1), "names " + it->str()});
      }
    }
  }
  return reaches;
}

/// Every place a hero file keeps its own copy of the engine's step: a number divided by 60, or a
/// use of the engine's step constants outside Tav_HeroStep.h, the one file that turns per-second
/// rates into per-step amounts (the step's value written out is the engine floors' check, which
/// reads the hero too). Comments and strings do not count.
std::vector<UpwardReach> findStepCopies(const fs::path& folder) {
  const std::regex overSixty(R"((?:^|[^\w.])\d+(?:\.\d*)?f?\s*/\s*60(?:\.0*)?f?\b)");
  const std::regex engineStep(R"(\bkEngineStep(?:sPerSecond)?\b)");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<UpwardReach> copies;
  for (const fs::path& file : files) {
    const std::string shown = file.filename().string();
    const std::vector<std::string> code = codeOf(readLines(file));
    for (std::size_t i = 0; i < code.size(); ++i) {
      const int line = static_cast<int>(i + 1);
      if (std::regex_search(code[i], overSixty)) copies.push_back({shown, line, "divides by 60"});
      if (shown != "Tav_HeroStep.h" && std::regex_search(code[i], engineStep))
        copies.push_back({shown, line, "converts by the engine's step outside Tav_HeroStep"});
    }
  }
  return copies;
}

std::string describe(const std::vector<UpwardReach>& reaches) {
  std::ostringstream out;
  for (const UpwardReach& r : reaches) out << r.file << ":" << r.line << ": " << r.what << "\n";
  return out.str();
}

std::set<std::string> placesOf(const std::vector<UpwardReach>& reaches) {
  std::set<std::string> places;
  for (const UpwardReach& r : reaches) places.insert(r.file + ":" + std::to_string(r.line));
  return places;
}

/// The code of a file as one text, comments and string literals blanked, lines kept.
std::string codeText(const fs::path& path) {
  std::string text;
  for (const std::string& line : codeOf(readLines(path))) text += line + "\n";
  return text;
}

int lineAt(const std::string& text, std::size_t pos) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos), '\n'));
}

/// Every answer the controller gives a listener whose body is more than one statement: the
/// listeners are the Tav_Hero*Listener classes its header names as bases, their answers the pure
/// virtual functions their headers declare, found in the controller's .cpp by name. An answer that
/// is one statement (no braces, one semicolon) is one call to the part that owns what it touches;
/// an answer with no body in the .cpp is reported at line 0.
std::vector<UpwardReach> findLongAnswers(const fs::path& folder) {
  const std::string controller = "Tav_PlayerControllerComponent";
  const std::string header = codeText(folder / (controller + ".h"));
  const std::regex base(R"(\b(?:public|private|protected)\s+(Tav_Hero\w*Listener)\b)");
  const std::regex pure(R"(\bvirtual\b[^;{}]*?\b(\w+)\s*\([^;{}]*\)[^;{}]*=\s*0\s*;)");
  std::set<std::string> answers;
  for (std::sregex_iterator it(header.begin(), header.end(), base), end; it != end; ++it) {
    const std::string listener = codeText(folder / ((*it)[1].str() + ".h"));
    for (std::sregex_iterator m(listener.begin(), listener.end(), pure); m != end; ++m)
      answers.insert((*m)[1]);
  }
  const std::string source = codeText(folder / (controller + ".cpp"));
  const std::regex definition("\\b" + controller + R"(::(\w+)\s*\([^;{}]*\)[^;{}]*\{)");
  std::vector<UpwardReach> reaches;
  std::set<std::string> found;
  for (std::sregex_iterator it(source.begin(), source.end(), definition), end; it != end; ++it) {
    const std::string name = (*it)[1];
    if (answers.count(name) == 0) continue;
    found.insert(name);
    const std::size_t open = std::size_t(it->position() + it->length());
    std::size_t close = open;
    for (int depth = 1; close < source.size() && depth > 0; ++close) {
      if (source[close] == '{') ++depth;
      if (source[close] == '}') --depth;
    }
    const std::string body = source.substr(open, close - 1 - open);
    const auto statements = std::count(body.begin(), body.end(), ';');
    if (statements != 1 || body.find('{') != std::string::npos)
      reaches.push_back(
          {controller + ".cpp", lineAt(source, std::size_t(it->position())), name + " is not one statement"});
  }
  for (const std::string& name : answers) {
    if (found.count(name) == 0) reaches.push_back({controller + ".cpp", 0, name + " has no body"});
  }
  return reaches;
}

/// Every call of the rig's state machine (enter, machine) in a part's files below the floor that
/// may change state; the rig's own files, which give it, are not counted.
std::vector<UpwardReach> findStateEntries(const fs::path& folder, const std::map<std::string, int>& floors,
                                          int lowestEntering) {
  const std::regex entry(R"((?:\.|->)\s*(enter|machine)\s*\()");
  std::vector<UpwardReach> entries;
  std::vector<fs::path> files;
  for (const auto& file : fs::directory_iterator(folder)) files.push_back(file.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string stem = file.stem().string();
    const auto own = floors.find(stem);
    if (own == floors.end() || own->second >= lowestEntering || stem == "Tav_HeroRig") continue;
    const std::vector<std::string> code = codeOf(readLines(file));
    for (std::size_t i = 0; i < code.size(); ++i) {
      std::smatch m;
      if (std::regex_search(code[i], m, entry))
        entries.push_back({file.filename().string(), static_cast<int>(i + 1), "calls " + m[1].str()});
    }
  }
  return entries;
}

enum Floor { kBase, kAround, kGround, kAir, kHold, kTop, kController };

/// The floor of every part of the hero, the order of the list in Tav_HeroRig.h.
const std::map<std::string, int>& heroFloors() {
  static const std::map<std::string, int> floors = {
      {"Tav_HeroRig", kBase},
      {"Tav_HeroStep", kBase},
      {"Tav_HeroNumbers", kBase},
      {"Tav_HeroInputRoad", kBase},
      {"Tav_HeroModes", kBase},
      {"Tav_HeroModeChange", kBase},
      {"Tav_HeroModeChangeRun", kBase},
      {"Tav_HeroModeChangesListener", kBase},
      {"Tav_HeroGravity", kBase},
      {"Tav_HeroBody", kBase},
      {"Tav_HeroEffects", kAround},
      {"Tav_HeroRegions", kAround},
      {"Tav_HeroCurrents", kAround},
      {"Tav_HeroCarrier", kAround},
      {"Tav_HeroPresence", kAround},
      {"Tav_HeroAnimInputs", kAround},
      {"Tav_HeroGroundMoves", kGround},
      {"Tav_HeroAirMoves", kAir},
      {"Tav_HeroSwimming", kAir},
      {"Tav_HeroHang", kHold},
      {"Tav_HeroLedge", kHold},
      {"Tav_HeroCombat", kTop},
      {"Tav_HeroCombatListener", kTop},
      {"Tav_HeroImpulses", kTop},
      {"Tav_HeroLife", kTop},
      {"Tav_HeroLifeListener", kTop},
      {"Tav_HeroScriptedMoves", kTop},
      {"Tav_HeroScriptedMovesListener", kTop},
      {"Tav_HeroScreenBounds", kTop},
      {"Tav_HeroScreenBoundsListener", kTop},
      // the states and the controller that runs them
      {"Tav_HeroState", kController},
      {"Tav_HeroStates", kController},
      {"Tav_HeroAttackStates", kController},
      {"Tav_HeroDeathStates", kController},
      {"Tav_HeroGroundAirStates", kController},
      {"Tav_HeroHangStates", kController},
      {"Tav_HeroHitStates", kController},
      {"Tav_HeroSwimState", kController},
      {"Tav_HeroWallSwingStates", kController},
      {"Tav_PlayerControllerComponent", kController},
  };
  return floors;
}

TEST(HeroFloorsTest, noPartOfTheHeroIncludesOrNamesAPartAboveIt) {
  const fs::path folder = fs::path(TAVRIN_SOURCE_DIR) / "src" / "game" / "hero";
  const auto reaches = findUpwardReaches(folder, heroFloors());
  EXPECT_TRUE(reaches.empty()) << describe(reaches);
}

TEST(HeroFloorsTest, findsAnUpwardIncludeAnUpwardNameAndAPartOnNoFloor) {
  TestSupport::TempDir root;
  root.write("Tav_HeroLow.h",
             "#pragma once\n"
             "// Tav_HeroHigh in a comment is no reach\n"
             "class Tav_HeroHigh;\n"
             "class Tav_HeroLow final {\n"
             " public:\n"
             "  void step(Tav_HeroHigh& high);\n"
             "};\n");
  root.write("Tav_HeroLow.cpp",
             "#include \"game/hero/Tav_HeroLow.h\"\n"
             "#include \"game/hero/Tav_HeroSame.h\"\n"
             "  #  include \"game/hero/Tav_HeroHigh.h\"\n"
             "#include \"game/hero/Tav_PlayerControllerComponent_Template.h\"\n"
             "const char* s = \"Tav_HeroHigh\";\n");
  root.write("Tav_HeroSame.h",
             "#pragma once\n#include \"game/hero/Tav_HeroLow.h\"\nstruct Tav_HeroSame {};\n");
  root.write("Tav_HeroHigh.h",
             "#pragma once\n#include \"game/hero/Tav_HeroLow.h\"\n"
             "class Tav_HeroHigh : public Tav_HeroSame {\n  Tav_HeroLow m_low;\n};\n");
  root.write("Tav_HeroStray.h", "#pragma once\n");
  root.write("Tav_PowerUp.h", "#pragma once\n#include \"game/hero/Tav_HeroHigh.h\"\n");

  const auto reaches =
      findUpwardReaches(root.path(), {{"Tav_HeroLow", 0}, {"Tav_HeroSame", 0}, {"Tav_HeroHigh", 1}});

  EXPECT_EQ(placesOf(reaches), (std::set<std::string>{"Tav_HeroLow.h:3", "Tav_HeroLow.h:6",
                                                      "Tav_HeroLow.cpp:3", "Tav_HeroStray.h:0"}))
      << describe(reaches);
}

// Each answer the controller gives his parts' listeners is one call to the part that owns what it
// touches, so the controller routes and holds no behaviour of his own.
TEST(HeroControllerAnswersTest, everyListenerAnswerIsOneStatement) {
  const fs::path folder = fs::path(TAVRIN_SOURCE_DIR) / "src" / "game" / "hero";
  const auto longAnswers = findLongAnswers(folder);
  EXPECT_TRUE(longAnswers.empty()) << describe(longAnswers);
}

TEST(HeroControllerAnswersTest, findsAnAnswerOfMoreThanOneStatementAndOneWithoutABody) {
  TestSupport::TempDir root;
  root.write("Tav_HeroFooListener.h",
             "#pragma once\n"
             "class Tav_HeroFooListener {\n"
             " public:\n"
             "  virtual void onShort(int a) = 0;\n"
             "  virtual bool isLong() const = 0;\n"
             "  virtual void onBlock(float x,\n"
             "                       float y) = 0;\n"
             "  virtual void onMissing() = 0;\n"
             "  virtual void notAnAnswer() {}\n"
             "};\n");
  root.write("Tav_PlayerControllerComponent.h",
             "#pragma once\n"
             "#include \"game/hero/Tav_HeroFooListener.h\"\n"
             "class Tav_PlayerControllerComponent : public Base,\n"
             "                                      private Tav_HeroFooListener {};\n");
  root.write("Tav_PlayerControllerComponent.cpp",
             "void Tav_PlayerControllerComponent::onShort(int a) {\n"
             "  // one; call; only\n"
             "  m_part.take(a, \"a;b\");\n"
             "}\n"
             "bool Tav_PlayerControllerComponent::isLong() const {\n"
             "  m_part.x = 1;\n"
             "  return true;\n"
             "}\n"
             "void Tav_PlayerControllerComponent::onBlock(float x, float y) {\n"
             "  if (x > y) { m_part.take(x); }\n"
             "}\n"
             "void Tav_PlayerControllerComponent::update(float dt) {\n"
             "  first(dt);\n"
             "  second(dt);\n"
             "}\n");

  const auto reaches = findLongAnswers(root.path());

  EXPECT_EQ(placesOf(reaches), (std::set<std::string>{"Tav_PlayerControllerComponent.cpp:5",
                                                      "Tav_PlayerControllerComponent.cpp:9",
                                                      "Tav_PlayerControllerComponent.cpp:0"}))
      << describe(reaches);
}

// A state is changed by the states, the controller that runs them, and the top floor's parts (a
// death, a checkpoint, a hit, a scripted move); a part below answers, and the state that asked
// changes state.
TEST(HeroFloorsTest, noPartBelowTheTopFloorEntersAState) {
  const fs::path folder = fs::path(TAVRIN_SOURCE_DIR) / "src" / "game" / "hero";
  const auto entries = findStateEntries(folder, heroFloors(), kTop);
  EXPECT_TRUE(entries.empty()) << describe(entries);
}

TEST(HeroFloorsTest, findsAStateEnteredOrTheMachineReachedBelowTheFloorThatMay) {
  TestSupport::TempDir root;
  root.write("Tav_HeroLow.cpp",
             "void Tav_HeroLow::jump() {\n"
             "  // m_rig.enter(Jump) in a comment is no entry\n"
             "  m_rig.enter(Tav_HeroStateId::Jump);\n"
             "  m_rig.machine().resetDeath();\n"
             "  if (m_rig.inState(Tav_HeroStateId::Idle)) m_entered = true;\n"
             "}\n");
  root.write("Tav_HeroHigh.cpp", "void Tav_HeroHigh::die() { m_rig.enter(Tav_HeroStateId::Death); }\n");
  root.write("Tav_HeroRig.h", "void enter(Tav_HeroStateId state) const { m_machine.enterState(state); }\n");

  const auto entries =
      findStateEntries(root.path(), {{"Tav_HeroRig", 0}, {"Tav_HeroLow", 0}, {"Tav_HeroHigh", 1}}, 1);

  EXPECT_EQ(placesOf(entries), (std::set<std::string>{"Tav_HeroLow.cpp:3", "Tav_HeroLow.cpp:4"}))
      << describe(entries);
}

// The modes record a change of mode and call no part: the controller brings the change about and
// tells the parts that own what it changes, so a part that only reads the mode calls none of them.
TEST(HeroFloorsTest, theModesNameNoPartButTheirChangeAndTheStep) {
  const fs::path folder = fs::path(TAVRIN_SOURCE_DIR) / "src" / "game" / "hero";
  const std::set<std::string> allowed = {"Tav_HeroModes", "Tav_HeroModeChange", "Tav_HeroStep"};
  const std::regex name(R"(\bTav_\w+)");
  std::set<std::string> named;
  for (const char* file : {"Tav_HeroModes.h", "Tav_HeroModes.cpp"}) {
    const std::string code = codeText(folder / file);
    for (std::sregex_iterator it(code.begin(), code.end(), name), end; it != end; ++it) {
      if (allowed.count(it->str()) == 0) named.insert(std::string(file) + ": " + it->str());
    }
  }
  EXPECT_TRUE(named.empty()) << [&] {
    std::string all;
    for (const std::string& n : named) all += n + "\n";
    return all;
  }();
}

TEST(HeroFloorsTest, theHeroConvertsTimeOnlyThroughHisStep) {
  const fs::path folder = fs::path(TAVRIN_SOURCE_DIR) / "src" / "game" / "hero";
  const auto copies = findStepCopies(folder);
  EXPECT_TRUE(copies.empty()) << describe(copies);
}

TEST(HeroFloorsTest, findsEveryCopyOfTheStepButNotTheOneRoadNorComments) {
  TestSupport::TempDir root;
  root.write("Tav_HeroStep.h",
             "#pragma once\n"
             "// 1/60 s, the engine's step\n"
             "static constexpr float perStep(float r) { return r * kEngineStep; }\n"
             "static constexpr float stepsTime(float n) { return n / kEngineStepsPerSecond; }\n");
  root.write("Tav_HeroPart.cpp",
             "constexpr float kStep = 1.0f / 60.0f;\n"
             "// a speed over 1/60 s is a comment\n"
             "const char* s = \"1.0f / 60.0f\";\n"
             "m_time = 3.0f / 60.0f;\n"
             "const float v = h / kEngineStep;\n"
             "const float w = speed * 0.016666668f;  // the engine floors' check\n"
             "const float a = angle / 600.0f + x.y / 60.5f + turn * 60.0f;\n"
             "m_wait = 1/60;\n");

  const auto copies = findStepCopies(root.path());

  EXPECT_EQ(placesOf(copies), (std::set<std::string>{"Tav_HeroPart.cpp:1", "Tav_HeroPart.cpp:4",
                                                     "Tav_HeroPart.cpp:5", "Tav_HeroPart.cpp:8"}))
      << describe(copies);
}

}  // namespace
