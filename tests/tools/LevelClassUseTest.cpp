// Every gameplay class the game registers for data (components, AI behaviours
// and AI actions) is placed in at least one level: a level's scene, the actors
// it names, and what those name in turn (spawned rewards, bullets, children,
// sub-scenes), all read from the build's cooked data as the game reads it. A
// class that only tests or tools create stands on the short list below with the
// reason; any other class no level uses is code no player meets, and fails here.
// The engine's own components, behaviours and actions registered for data are held
// to the same, but for the bases and aids on their list.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "cook/CookRegistry.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/core/EngineFactoryMaps.h"
#include "engine/runtime/EngineClassRegistration.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/GameClassRegistration.h"

namespace {

// Game classes that no level is meant to place.
const std::set<std::string> kNotForLevels = {
    // a tool to look at a character's animations one by one, placed by the character sheets
    "Tav_CharacterDebuggerComponent",
    // the hero controller's base: levels place the full controller built on it
    "Tav_BasicPlayerControllerComponent",
    // the base of the enemies' hit reactions: levels place the forms built on it, the ground
    // enemies' reactions and the throw at the screen
    "Tav_AIReceiveHitAction",
};

// Engine classes registered for data that no level is meant to place: bases that data
// only places through the forms built on them, and aids for looking at content.
const std::set<std::string> kEngineNotForLevels = {
    // a tool to look at a character's animations one by one, placed by the character sheets
    "CharacterDebuggerComponent",
    // the base of everything drawn with a material: levels place the texture, the animated
    // light, the particles, the effects bank and the game's own drawn components
    "GraphicComponent",
    // the base of the enemies' hit reactions: levels place the game's form of it
    "AIReceiveHitBehavior",
    // the base of the follow camera: the camera every level spawns is the game's platformer camera
    "InGameCameraComponent",
    // the base of the trajectory riders: levels place the game's screen-side form of it
    "TrajectoryFollowerComponent",
};

struct FactorySet {
  ORV::ClassFactoryMap components, componentTemplates, behaviors, actions, events, animNodes, templateObjects;

  ORV::EngineFactoryMaps maps() {
    return {&components, &componentTemplates, &behaviors, &actions, &events, &animNodes, &templateObjects};
  }
};

std::set<std::string> namesIn(const ORV::ClassFactoryMap& map) {
  std::set<std::string> names;
  for (const auto& [id, entry] : map) {
    if (entry.className != nullptr) names.insert(entry.className);
  }
  return names;
}

// What data places: component templates, behaviour and action templates, by the
// name a description gives them. Events are left out: code sends them, data only
// tunes some.
std::set<std::string> placeableGameClasses() {
  FactorySet engineOnly;
  ORV::registerEngineClasses(engineOnly.maps());
  FactorySet all;
  ORV::registerGameClasses(all.maps());
  std::set<std::string> names;
  const std::pair<const ORV::ClassFactoryMap*, const ORV::ClassFactoryMap*> roles[] = {
      {&all.componentTemplates, &engineOnly.componentTemplates},
      {&all.behaviors, &engineOnly.behaviors},
      {&all.actions, &engineOnly.actions},
  };
  for (const auto& [game, engine] : roles) {
    const std::set<std::string> engineNames = namesIn(*engine);
    for (const std::string& name : namesIn(*game)) {
      if (engineNames.count(name) == 0) names.insert(name);
    }
  }
  return names;
}

std::string withoutTemplate(std::string name) {
  constexpr const char kSuffix[] = "_Template";
  constexpr std::size_t kLength = sizeof kSuffix - 1;
  if (name.size() >= kLength && name.compare(name.size() - kLength, kLength, kSuffix) == 0)
    name.resize(name.size() - kLength);
  return name;
}

// What data places of the engine's own classes: its component templates, behaviour and
// action templates, by the name a description gives them ("_Template" dropped).
std::set<std::string> placeableEngineClasses() {
  FactorySet engineOnly;
  ORV::registerEngineClasses(engineOnly.maps());
  std::set<std::string> names;
  for (const ORV::ClassFactoryMap* map :
       {&engineOnly.componentTemplates, &engineOnly.behaviors, &engineOnly.actions}) {
    for (const std::string& name : namesIn(*map)) names.insert(withoutTemplate(name));
  }
  return names;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The cooked file a data path names (the build folder is flat: by file name).
std::string cookedName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\|");
  return (slash == std::string::npos ? path : path.substr(slash + 1)) + ".ckd";
}

bool namesDataFile(const std::string& text) {
  for (const char* extension : {".act", ".isc", ".tpl", ".isg"}) {
    if (endsWith(text, extension)) return true;
  }
  return false;
}

void collect(const nlohmann::ordered_json& value, std::set<std::string>& classes,
             std::vector<std::string>& files) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key() == "NAME" && it.value().is_string()) classes.insert(it.value().get<std::string>());
      collect(it.value(), classes, files);
    }
  } else if (value.is_array()) {
    for (const auto& element : value) collect(element, classes, files);
  } else if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if (namesDataFile(text)) files.push_back(text);
  }
}

class LevelClassUseTest : public testing::Test {
 protected:
  void SetUp() override {
    ORV::registerGameClasses(m_engine.factoryMaps());
    m_registry = TavrinCook::CookRegistry::forRunningEngine();
  }

  /// The description of a cooked file of the build's data folder; false when it is not there.
  bool read(const std::string& cooked, nlohmann::ordered_json& out) {
    const std::filesystem::path path = std::filesystem::path(TAVRIN_DATA_DIR) / cooked;
    if (!std::filesystem::exists(path)) return false;
    std::string text;
    std::string error;
    EXPECT_TRUE(TavrinCook::dumpFile(*m_registry, path.string(), "", text, error)) << error;
    out = nlohmann::ordered_json::parse(text, nullptr, false);
    return !out.is_discarded();
  }

  /// The scenes of every world's levels, by the game configuration.
  std::vector<std::string> levelScenes() {
    nlohmann::ordered_json config;
    EXPECT_TRUE(read("kvdconfig.isg.ckd", config));
    std::vector<std::string> scenes;
    std::vector<const nlohmann::ordered_json*> stack{&config};
    while (!stack.empty()) {
      const nlohmann::ordered_json* node = stack.back();
      stack.pop_back();
      if (node->is_object()) {
        const auto scene = node->find("scenePath");
        if (scene != node->end() && scene->is_string()) scenes.push_back(scene->get<std::string>());
        for (const auto& child : *node) stack.push_back(&child);
      } else if (node->is_array()) {
        for (const auto& child : *node) stack.push_back(&child);
      }
    }
    return scenes;
  }

  /// The class of every object in every file a level reaches (the "_Template" dropped), each
  /// with the first level that reaches it.
  struct Placed {
    std::set<std::string> used;
    std::map<std::string, std::string> firstLevelOf;
  };
  Placed placedClasses() {
    const std::vector<std::string> scenes = levelScenes();
    EXPECT_GE(scenes.size(), 10u) << "the game configuration names no levels";
    Placed placed;
    std::map<std::string, std::string>& firstLevelOf = placed.firstLevelOf;
    std::set<std::string>& used = placed.used;
    std::set<std::string> seen;
    std::deque<std::pair<std::string, std::string>> queue;
    for (const std::string& scene : scenes) {
      queue.emplace_back(cookedName(scene), scene);
      // the level session spawns the camera into every level
      queue.emplace_back(cookedName("camera.act"), scene);
    }
    while (!queue.empty()) {
      const auto [cooked, level] = queue.front();
      queue.pop_front();
      if (!seen.insert(cooked).second) continue;
      nlohmann::ordered_json description;
      // the configuration names the worlds to come too; only the levels that are built count
      if (!read(cooked, description)) continue;
      std::set<std::string> classes;
      std::vector<std::string> files;
      collect(description, classes, files);
      for (std::string name : classes) {
        if (endsWith(name, "_Template")) name.resize(name.size() - 9);
        used.insert(name);
        firstLevelOf.emplace(name, level);
      }
      for (const std::string& file : files) queue.emplace_back(cookedName(file), level);
    }
    return placed;
  }

  ORV::EngineRuntime m_engine;
  std::unique_ptr<TavrinCook::CookRegistry> m_registry;
};

}  // namespace

TEST_F(LevelClassUseTest, everyGameplayClassIsPlacedInSomeLevel) {
  const Placed placed = placedClasses();
  const std::set<std::string>& used = placed.used;
  std::map<std::string, std::string> firstLevelOf = placed.firstLevelOf;

  const std::set<std::string> classes = placeableGameClasses();
  ASSERT_FALSE(classes.empty());
  for (std::string name : classes) {
    if (endsWith(name, "_Template")) name.resize(name.size() - 9);
    if (kNotForLevels.count(name) != 0) {
      EXPECT_EQ(used.count(name), 0u)
          << name << " is on the list of classes no level places, but " << firstLevelOf[name] << " places it";
      continue;
    }
    EXPECT_EQ(used.count(name), 1u) << name << " is placed in no level";
  }
  for (const std::string& name : kNotForLevels) {
    EXPECT_EQ(classes.count(name + "_Template"), 1u) << name << " is on the list but is no gameplay class";
  }
}

// The engine's components, behaviours and actions each do something in some level, but for
// the bases and aids on their list.
TEST_F(LevelClassUseTest, everyEngineClassForDataIsPlacedInSomeLevel) {
  const Placed placed = placedClasses();
  const std::set<std::string> classes = placeableEngineClasses();
  ASSERT_FALSE(classes.empty());
  for (const std::string& name : classes) {
    if (kEngineNotForLevels.count(name) != 0) {
      EXPECT_EQ(placed.used.count(name), 0u) << name << " is on the list of classes no level places, but "
                                             << placed.firstLevelOf.at(name) << " places it";
      continue;
    }
    EXPECT_EQ(placed.used.count(name), 1u) << name << " is placed in no level";
  }
  for (const std::string& name : kEngineNotForLevels) {
    EXPECT_EQ(classes.count(name), 1u) << name << " is on the list but is no engine class for data";
  }
}
