// The game's classes join the engine's factories where their data is read, under
// the id of their class name, and every game component template makes a
// registered component.
#include <gtest/gtest.h>

#include "engine/core/ClassFactoryMap.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/events/Tav_EventPlayAnimState.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/GameClassRegistration.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace {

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
      {maps.componentTemplates, "Tav_PlayerControllerComponent_Template",
       ORV::Tav_PlayerControllerComponent_Template::kClassId},
      {maps.events, "Tav_EventPlayAnimState", ORV::Tav_EventPlayAnimState::kClassId},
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
