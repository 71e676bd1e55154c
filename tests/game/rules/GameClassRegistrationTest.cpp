// The game's classes join the engine's factories where their data is read, under
// the id of their class name, and every game component template makes a
// registered component. After the engine's and the game's registration, every
// class the sources declare creatable in a role that data names is registered in
// that role's factory: the headers are read, so a class built and registered
// nowhere fails here without anyone having listed it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/tree/AnimNodeSwing.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/events/Tav_EventPlayAnimState.h"
#include "game/hero/Tav_BasicPlayerControllerComponent.h"
#include "game/hero/Tav_CharacterDebuggerComponent.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/GameClassRegistration.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace {

/// A class as its header declares it.
struct DeclaredClass {
  std::string base;
  ORV::NameId id;
  bool creatable = false;
  std::string header;
};

/// Every engine and game class declared in the headers under src/engine and src/game.
std::map<std::string, DeclaredClass> readDeclaredClasses() {
  const std::regex byName(R"(ORV_DECLARE_(?:CLASS|EVENT)\(\s*(\w+)\s*,\s*(?:\w+::)*(\w+)\s*\))");
  const std::regex withId(
      R"(ORV_DECLARE_CLASS_WITH_ID\(\s*(\w+)\s*,\s*(0x[0-9a-fA-F]+)u?\s*,\s*(?:\w+::)*(\w+)\s*\))");
  const std::regex creatable(R"(ORV_DECLARE_(?:CREATABLE\(\s*(\w+)|EVENT\(\s*(\w+)))");
  std::map<std::string, DeclaredClass> classes;
  for (const char* folder : {"/src/engine", "/src/game"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(TAVRIN_SOURCE_DIR + std::string(folder))) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream buffer;
      buffer << in.rdbuf();
      const std::string text = buffer.str();
      const std::string header = entry.path().filename().string();
      for (std::sregex_iterator it(text.begin(), text.end(), byName), end; it != end; ++it) {
        DeclaredClass& c = classes[(*it)[1]];
        c.base = (*it)[2];
        c.id = ORV::NameId::fromCString((*it)[1].str().c_str());
        c.header = header;
      }
      for (std::sregex_iterator it(text.begin(), text.end(), withId), end; it != end; ++it) {
        DeclaredClass& c = classes[(*it)[1]];
        c.base = (*it)[3];
        c.id = ORV::NameId(std::uint32_t(std::stoul((*it)[2].str(), nullptr, 16)));
        c.header = header;
      }
      for (std::sregex_iterator it(text.begin(), text.end(), creatable), end; it != end; ++it) {
        classes[(*it)[1].matched ? (*it)[1].str() : (*it)[2].str()].creatable = true;
      }
    }
  }
  return classes;
}

/// True when name is root or derives from it.
bool derivesFrom(const std::map<std::string, DeclaredClass>& classes, std::string name,
                 const std::string& root) {
  for (int depth = 0; depth < 32; ++depth) {
    if (name == root) return true;
    const auto it = classes.find(name);
    if (it == classes.end() || it->second.base == name) return false;
    name = it->second.base;
  }
  return false;
}

/// Creatable classes that no data names by class id.
const std::set<std::string> kMadeByCodeOnly = {
    // track files name their markers by a kind number, and nothing receives this one
    "AnimPartitionEvent",
    // sent by swimming actors to a fluid frieze
    "EventSwiming",
    "EventSwimingPlouf",
};

TEST(GameClassRegistrationTest, everyCreatableClassOfADataRoleIsRegisteredInThatRole) {
  ORV::EngineRuntime engine;
  const ORV::EngineFactoryMaps maps = engine.factoryMaps();
  ORV::registerGameClasses(maps);
  const std::map<std::string, DeclaredClass> classes = readDeclaredClasses();
  ASSERT_GT(classes.size(), 100u);
  const struct {
    const char* root;
    const ORV::ClassFactoryMap* map;
  } roles[] = {
      {"ActorComponent", maps.components},
      {"TemplateActorComponent", maps.componentTemplates},
      {"TemplateAIBehavior", maps.aiBehaviorTemplates},
      {"AIAction_Template", maps.aiActionTemplates},
      {"Event", maps.events},
      {"BlendTreeNodeTemplate", maps.animTreeNodeTemplates},
  };
  for (const auto& role : roles) {
    SCOPED_TRACE(role.root);
    ASSERT_NE(role.map, nullptr);
    for (const auto& [name, declared] : classes) {
      if (!declared.creatable || !derivesFrom(classes, name, role.root) || role.map->contains(declared.id) ||
          kMadeByCodeOnly.count(name) != 0) {
        continue;
      }
      // a base of registered classes is made only as part of them
      bool base = false;
      for (const auto& [other, otherDeclared] : classes) {
        base = base ||
               (other != name && role.map->contains(otherDeclared.id) && derivesFrom(classes, other, name));
      }
      EXPECT_TRUE(base) << name << " (" << declared.header << ") is registered nowhere data can name it";
    }
  }
}

TEST(GameClassRegistrationTest, gameClassesAreRegisteredUnderTheirNameIds) {
  ORV::EngineRuntime engine;
  const ORV::EngineFactoryMaps maps = engine.factoryMaps();
  ORV::registerGameClasses(maps);
  struct Row {
    const ORV::ClassFactoryMap* map;
    const char* name;
    ORV::NameId id;
  };
  const Row rows[] = {
      {maps.components, "Tav_PlayerControllerComponent", ORV::Tav_PlayerControllerComponent::kClassId},
      {maps.components, "Tav_BasicPlayerControllerComponent",
       ORV::Tav_BasicPlayerControllerComponent::kClassId},
      {maps.componentTemplates, "Tav_BasicPlayerControllerComponent_Template",
       ORV::Tav_BasicPlayerControllerComponent_Template::kClassId},
      {maps.componentTemplates, "Tav_PlayerControllerComponent_Template",
       ORV::Tav_PlayerControllerComponent_Template::kClassId},
      {maps.components, "Tav_CharacterDebuggerComponent", ORV::Tav_CharacterDebuggerComponent::kClassId},
      {maps.componentTemplates, "Tav_CharacterDebuggerComponent_Template",
       ORV::Tav_CharacterDebuggerComponent_Template::kClassId},
      {maps.events, "Tav_EventPlayAnimState", ORV::Tav_EventPlayAnimState::kClassId},
      {maps.animTreeNodeTemplates, "AnimNodeSwing_Template", ORV::AnimNodeSwing_Template::kClassId},
      {maps.templateObjects, "Tav_GameMaterial_Template", ORV::Tav_GameMaterial_Template::kClassId},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.id, ORV::NameId::fromCString(row.name));
    EXPECT_TRUE(row.map->contains(row.id));
  }
  ORV::Tav_PlayerControllerComponent_Template controllerTemplate;
  EXPECT_TRUE(maps.components->contains(controllerTemplate.getComponentClassId()));
}

}  // namespace
