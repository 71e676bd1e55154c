// The AI helpers: the six-way snap of directions, the soft repulsion from a
// point, and a swimmer's passage from one water to another.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "EnemyFixture.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace {

using ORV::Vector2;

// The snap takes two points and looks at the direction from the first to the second. Steep
// directions go to the diagonal on their own side, so (0.1, 1) gives up-right and no case gives
// straight up or down; shallow ones go to plain left or right. A zero direction, where both points
// are the same, gives right.
TEST(AIUtilsTest, directionsSnapToSixSectors) {
  const float d = std::sqrt(0.5f);
  struct Case {
    Vector2 direction;
    Vector2 snapped;
  };
  const Case cases[] = {
      {{0.1f, 1.0f}, {d, d}},       {{-0.1f, 1.0f}, {-d, d}},        {{0.1f, -1.0f}, {d, -d}},
      {{-0.1f, -1.0f}, {-d, -d}},   {{-1.0f, -0.1f}, {-1.0f, 0.0f}}, {{0.0f, 0.0f}, {1.0f, 0.0f}},
      {{1.0f, 0.2f}, {1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y);
    // Starting from (2, 3) instead of the origin shows that the start is subtracted: the direction
    // (-1, -0.1) arrives as the point (1, 2.9), which would snap up-right if it were read as a
    // direction itself.
    const Vector2 snapped = ORV::snapDirectionToSectors({2.0f, 3.0f}, Vector2(2.0f, 3.0f) + c.direction);
    EXPECT_NEAR(snapped.x, c.snapped.x, 1e-5f);
    EXPECT_NEAR(snapped.y, c.snapped.y, 1e-5f);
  }
}

class AIRepulsionTest : public EnemyTest::EnemyFixture {};

TEST_F(AIRepulsionTest, thePushFadesWithDistanceAndForAnActorMovingAway) {
  ORV::Tav_AIComponent_Template ai;
  ai.m_aiRadius = 1.0f;
  ORV::PhysComponent_Template physics;
  declare("pushed.act", {&ai, &physics});
  ORV::Actor* actor = spawn("pushed.act", {5.0f, 5.0f, 0.0f});
  // One unit to the right of the point, the actor is pushed further right, by three quarters of
  // the last argument: 7.5 of 10.
  const Vector2 push = ORV::computeAIRepulsion(*actor, {4.0f, 5.0f}, 1.0f, 2.0f, 10.0f);
  EXPECT_NEAR(push.x, 7.5f, 1e-5f);
  EXPECT_NEAR(push.y, 0.0f, 1e-5f);
  // No frame runs after this, so the actor stays where it is and the speed alone takes the push
  // from 7.5 to nothing.
  actor->getPhysComponent()->setSpeed({2.0f, 0.0f});
  const Vector2 away = ORV::computeAIRepulsion(*actor, {4.0f, 5.0f}, 1.0f, 2.0f, 10.0f);
  EXPECT_FLOAT_EQ(away.x, 0.0f);
  EXPECT_FLOAT_EQ(away.y, 0.0f);
  // outside the reach
  EXPECT_FLOAT_EQ(ORV::computeAIRepulsion(*actor, {1.0f, 5.0f}, 1.0f, 2.0f, 10.0f).x, 0.0f);
  // The templates are locals of this test, while the scene belongs to the fixture and would
  // outlive them. Dropping the scene here destroys the actor while its templates still exist.
  m_scene.reset();
}

class AISwimTest : public EnemyTest::EnemyFixture {};

// Passing straight from one water into another, the first hears the swimmer
// leave before the second hears it come; in water the physics takes the
// material's speed limit and the swim gravity and stops sticking to edges.
TEST_F(AISwimTest, aSwimmerLeavesOneWaterBeforeEnteringTheNextAndTakesItsMaterial) {
  ORV::Tav_GameMaterial_Template thick;
  thick.m_decelerationFactor = 0.4f;
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(thick, ORV::SerializeFlags::kData);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the template is requested below.
  std::ofstream(m_data.file("thick.gmt.ckd"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const ORV::FilePath thickPath = ORV::FilePath::fromCString("thick.gmt");
  ASSERT_NE(engine.templates().requestTemplate(thickPath, nullptr), nullptr);

  declare("water.act", {&m_enemyLog});
  // A value other than 1 lets the last checks tell a return to the template's gravity factor from
  // a reset to a neutral one.
  m_stick.m_factors[0] = 1.5f;
  declare("swimmer.act", {&m_stick});
  ORV::Actor* swimmer = spawn("swimmer.act", {0.0f, 3.0f, 0.0f});
  std::vector<std::pair<std::string, std::uint32_t>> heard;
  ORV::PolyLine waters[2];
  for (int i = 0; i < 2; ++i) {
    const std::string name = i == 0 ? "first" : "second";
    ORV::Actor* owner = spawn("water.act", {}, name.c_str());
    log(*owner).m_onEvent = [&heard, name](ORV::Event& event) {
      if (auto* swim = dynamic_cast<ORV::EventSwiming*>(&event)) heard.emplace_back(name, swim->m_flag);
    };
    PhysicsTest::setPoints(waters[i], {{-5.0f, 0.0f}, {5.0f, 0.0f}, {5.0f, 5.0f}}, true);
    waters[i].setOwner(owner);
  }
  // Only the second water has a material, so the first shows the factor used without one.
  waters[1].points().setGameMaterial(thickPath.getNameId());
  auto& physics = component<ORV::StickToPolylinePhysComponent>(*swimmer);

  ORV::AISwimState swim;
  swim.applyMaterial = true;
  swim.swimGravityMultiplier = 0.2f;
  ORV::changeSwimPolyline(*swimmer, swim, waters[0].getHandle());
  EXPECT_FLOAT_EQ(physics.m_speedLimitFactor, 1.0f) << "water of no material";
  ORV::changeSwimPolyline(*swimmer, swim, waters[1].getHandle());
  ORV::changeSwimPolyline(*swimmer, swim, waters[1].getHandle());
  // The second water was passed twice but is heard once: changing to the water the swimmer is
  // already in sends nothing.
  EXPECT_EQ(heard,
            (std::vector<std::pair<std::string, std::uint32_t>>{{"first", 1}, {"first", 0}, {"second", 1}}));
  EXPECT_FLOAT_EQ(swim.speedLimitFactor, 0.4f);
  EXPECT_FLOAT_EQ(physics.m_speedLimitFactor, 0.4f);
  EXPECT_FLOAT_EQ(physics.getGravityMultiplier(), 0.2f);
  EXPECT_EQ(physics.m_noStick, 1u);

  // out of the water: the physics is as its template made it
  ORV::changeSwimPolyline(*swimmer, swim, ORV::ObjectHandle(0u));
  EXPECT_EQ(heard.back(), (std::pair<std::string, std::uint32_t>{"second", 0}));
  // Out of the water the factor is 0, not the 1 that a water without material gives.
  EXPECT_FLOAT_EQ(physics.m_speedLimitFactor, 0.0f);
  EXPECT_FLOAT_EQ(physics.getGravityMultiplier(), 1.5f);
  EXPECT_EQ(physics.m_noStick, 0u);
  // The waters and the list the actors' handlers write to are locals, so the actors must go before
  // them.
  m_scene.reset();
}

}  // namespace
