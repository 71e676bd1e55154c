// The small components of the hero's actor, loaded from data as the content tool
// cooks it: the basic player controller with its weighted directions, which
// poses its actor's bones every frame, and the character debugger's read-out
// of the hero controller.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/actors/Actor.h"
#include "engine/actors/Actor_Template.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/scene/Scene.h"
#include "game/GameClassRegistration.h"
#include "game/hero/Tav_BasicPlayerControllerComponent.h"
#include "game/hero/Tav_CharacterDebuggerComponent.h"
#include "support/EngineTestEnv.h"

using TavrinCook::Json;

namespace {

/// A level of one actor, "player", whose template is the actor description
/// components (a JSON list of component templates) cooked and read back by the engine.
class HeroComponentsTest : public ::testing::Test {
 protected:
  // The game's classes go into the engine's factory maps before a test loads anything, because the
  // descriptions name their component templates by class.
  HeroComponentsTest() {
    ORV::registerGameClasses(m_env.engine().factoryMaps());
    m_env.engine().advanceFrame();
  }

  // Takes the component list through the same road as game data: cooked to bytes, read into
  // m_template, defined under a path, then instanced by a level that names this path. Cook and
  // read failures are only expectations, so the function goes on after them. The result is null
  // when the level does not load, so each test asserts on it first.
  ORV::Actor* loadPlayer(const Json& components) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    const Json description = {{"NAME", "Actor_Template"}, {"COMPONENTS", components}};
    EXPECT_TRUE(TavrinCook::cookDescription(*m_registry, description, bytes, error)) << error;
    ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "player.act.ckd"),
                                        true);
    m_template.serialize(reader, ORV::SerializeFlags::kData);
    EXPECT_FALSE(reader.hasFailed()) << reader.getError();
    // Copied by range because a vector of pointers to const does not convert from one of another
    // pointer type. The pointers lead to m_template's component templates, which is why that is a
    // member and not a local of this function.
    std::vector<const ORV::TemplateActorComponent*> templates(m_template.getComponentTemplates().begin(),
                                                              m_template.getComponentTemplates().end());
    m_env.templates.define("player.act", templates);
    // The LUA path has to match the one defined above, and USERFRIENDLY the name looked up below.
    m_env.writeScene("level.isc", {{"ACTORS",
                                    {{{"NAME", "Actor"},
                                      {"USERFRIENDLY", "player"},
                                      {"POS2D", {0.0f, 0.0f}},
                                      {"LUA", "actors/player.act"}}}}});
    ORV::Scene* scene = m_env.loadLevel("level.isc");
    if (scene == nullptr) return nullptr;
    // The cast is unchecked; it holds because the level's one object is an Actor. A null from the
    // lookup stays null.
    return static_cast<ORV::Actor*>(scene->findPickableByName("player"));
  }

  // Declared first so that the engine runs before m_registry is made for it, and is torn down
  // after the registry and the template.
  TestSupport::EngineTestEnv m_env{false};
  std::unique_ptr<TavrinCook::CookRegistry> m_registry = TavrinCook::CookRegistry::forRunningEngine();
  ORV::Actor_Template m_template;
};

}  // namespace

TEST_F(HeroComponentsTest, theBasicControllerBuildsItsCumulativeDirectionsOnceFromData) {
  // The AnimatedComponent is there for the last check, which needs one beside the controller.
  ORV::Actor* player = loadPlayer(Json::parse(R"([{"NAME": "AnimatedComponent_Template"}, {
    "NAME": "Tav_BasicPlayerControllerComponent_Template",
    "directionRows": [{"weight": 1, "angle": 0}, {"weight": 2, "angle": 90}, {"weight": 3, "angle": 180}]
  }])"));
  ASSERT_NE(player, nullptr);
  auto* controller = dynamic_cast<ORV::Tav_BasicPlayerControllerComponent*>(
      player->findComponent(ORV::Tav_BasicPlayerControllerComponent::kClassId));
  ASSERT_NE(controller, nullptr);

  const std::vector<ORV::Tav_BasicPlayerControllerComponent::Direction>& directions =
      controller->getDirections();
  ASSERT_EQ(directions.size(), 3u);
  EXPECT_EQ(controller->getTotalWeight(), 6.0f);
  // Running sums of the weights: 1, then 1 + 2 = 3, then 3 + 3 = 6, so the last entry equals the
  // total. Small whole numbers are exact in a float, hence the exact comparison.
  const float cumulative[] = {1.0f, 3.0f, 6.0f};
  // Angles of 0, 90 and 180 degrees as unit vectors. They are compared with a tolerance, as a
  // float cosine of 90 degrees need not be exactly 0.
  const ORV::Vector2 unit[] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(directions[i].m_cumulativeWeight, cumulative[i]);
    EXPECT_NEAR(directions[i].m_direction.x, unit[i].x, 1e-6f);
    EXPECT_NEAR(directions[i].m_direction.y, unit[i].y, 1e-6f);
    // The data gives no such value, so this is the row's default.
    EXPECT_EQ(directions[i].m_row->m_value, 1.0f);
  }

  // a reload keeps the list it has
  const ORV::Tav_BasicPlayerControllerComponent::Direction* first = directions.data();
  // Appending the rows again would give 6 entries and a total of 12; the data pointer also shows
  // that the list was not moved.
  controller->onOwnerLoaded(ORV::LoadMode::HotReload);
  EXPECT_EQ(controller->getDirections().data(), first);
  EXPECT_EQ(controller->getDirections().size(), 3u);
  EXPECT_EQ(controller->getTotalWeight(), 6.0f);
  // the player's bones are posed every frame
  auto* animated = static_cast<ORV::AnimatedComponent*>(player->getAnimatedComponent());
  ASSERT_NE(animated, nullptr);
  EXPECT_EQ(animated->m_forceFullPose, 1u);
}

TEST_F(HeroComponentsTest, theCharacterDebuggerReadsTheHeroControllersHangAndGroundValues) {
  ORV::Actor* player = loadPlayer(Json::parse(R"([{"NAME": "Tav_PlayerControllerComponent_Template"},
                                                  {"NAME": "Tav_CharacterDebuggerComponent_Template",
                                                   "trailLength": 8}])"));
  ASSERT_NE(player, nullptr);
  auto* debugger = dynamic_cast<ORV::Tav_CharacterDebuggerComponent*>(
      player->findComponent(ORV::Tav_CharacterDebuggerComponent::kClassId));
  ASSERT_NE(debugger, nullptr);
  EXPECT_TRUE(debugger->isKindOf(ORV::CharacterDebuggerComponent::kClassId));
  // Zero before the update, so the 1 afterwards must come from it.
  EXPECT_EQ(debugger->m_groundSpeedFactor, 0.0f);
  debugger->update(1.0f / 60.0f);
  // a hero who does not hang, on ground that lets him run at full speed
  EXPECT_EQ(debugger->m_groundSpeedFactor, 1.0f);
  // These two equal the values of a debugger that found no controller, so only the ground factor
  // proves the read.
  EXPECT_EQ(debugger->m_hangPolylineHandle, 0u);
  EXPECT_EQ(debugger->m_hangEdgeIndex, -1);
}

TEST_F(HeroComponentsTest, theCharacterDebuggerKeepsItsValuesWithoutAHeroController) {
  // The basic controller does not count as the hero controller the debugger looks for.
  ORV::Actor* player = loadPlayer(Json::parse(R"([{"NAME": "Tav_BasicPlayerControllerComponent_Template"},
                                                  {"NAME": "Tav_CharacterDebuggerComponent_Template"}])"));
  ASSERT_NE(player, nullptr);
  auto* debugger = dynamic_cast<ORV::Tav_CharacterDebuggerComponent*>(
      player->findComponent(ORV::Tav_CharacterDebuggerComponent::kClassId));
  ASSERT_NE(debugger, nullptr);
  debugger->update(1.0f / 60.0f);
  // The same update gives 1 with a hero controller.
  EXPECT_EQ(debugger->m_groundSpeedFactor, 0.0f);
  EXPECT_EQ(debugger->m_hangPolylineHandle, 0u);
  EXPECT_EQ(debugger->m_hangEdgeIndex, -1);
}
