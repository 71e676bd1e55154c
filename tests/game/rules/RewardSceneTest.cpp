// The rewards a defeated enemy releases, as a player sees them: the game
// manager loads the cooked Vell and heart actors into the spawn pool and spawns
// a ring of four Vells and a heart over the terrain demo's hill; the heart falls
// onto the grass, the Vells float round the point they were released at, and
// the frame matches its picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/core/EngineRandom.h"
#include "engine/scene/Scene.h"
#include "game/GameClassRegistration.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/rules/Tav_GameManager.h"
#include "support/CookedSceneFixture.h"

namespace {

class RewardSceneTest : public TestSupport::CookedSceneFixture {
 protected:
  /// A request of count rewards released at position in scene for nobody, thrown with no speed.
  template <class Request>
  static Request request(ORV::Scene& scene, std::uint32_t count, const ORV::Vector3& position) {
    Request made;
    made.m_count = count;
    made.m_giveToReceiver = 0;
    made.m_scene = &scene;
    made.m_position = position;
    made.m_speed = 0.0f;
    made.m_speedVariation = 0.0f;
    return made;
  }
  static std::vector<ORV::Actor*> actors(const ORV::Tav_EventSpawnReward& request) {
    std::vector<ORV::Actor*> out;
    for (std::uint32_t i = 0; i < request.m_spawnedActors.size(); ++i)
      out.push_back(ORV::resolveHandleAs<ORV::Actor>(request.m_spawnedActors[i]));
    return out;
  }
};

TEST_F(RewardSceneTest, aRingOfVellsAndAHeartShowWhereTheyWereReleased) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::registerGameClasses(m_engine->factoryMaps());
  ORV::seedEngineRandom(1);
  ORV::Scene* scene = loadScene("scenes/terrain.isc");
  ASSERT_NE(scene, nullptr);
  auto game = std::make_unique<ORV::Tav_GameManager>();
  ASSERT_TRUE(game->loadRewardTemplates());

  // released a little in front of the terrain, which would otherwise draw over them or not by turns
  auto vells = request<ORV::Tav_EventSpawnRewardVell>(*scene, 4, ORV::Vector3(-12.0f, -2.0f, 0.05f));
  auto heart = request<ORV::Tav_EventSpawnRewardHeart>(*scene, 1, ORV::Vector3(-10.0f, -1.0f, 0.05f));
  game->onEvent(&vells);
  game->onEvent(&heart);
  ASSERT_EQ(vells.m_spawnedActors.size(), 4u);
  ASSERT_EQ(heart.m_spawnedActors.size(), 1u);
  std::vector<ORV::Actor*> spawned = actors(vells);
  spawned.push_back(actors(heart)[0]);
  for (int i = 0; i < 120; ++i) {
    runFrames(1);
    bool ready = true;
    for (ORV::Actor* actor : spawned) ready = ready && actor != nullptr && actor->isResourcesReady();
    if (ready) break;
  }
  for (ORV::Actor* actor : spawned) {
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->isResourcesReady());
    EXPECT_FALSE(actor->isDataError());
  }
  runFrames(90);

  // the Vells stay on their ring; the heart has fallen onto the hill's grass (its top at -4)
  const ORV::Vector2 ring[] = {{-12.0f, -1.0f}, {-11.0f, -2.0f}, {-12.0f, -3.0f}, {-13.0f, -2.0f}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(spawned[i]->getPos().x, ring[i].x, 1e-4f) << i;
    EXPECT_NEAR(spawned[i]->getPos().y, ring[i].y, 1e-4f) << i;
  }
  EXPECT_NEAR(spawned[4]->getPos().x, -10.0f, 0.05f);
  EXPECT_LT(spawned[4]->getPos().y, -3.0f);
  EXPECT_GT(spawned[4]->getPos().y, -4.0f);

  const Platform::RgbaImage frame = drawFrame(-11.4f, -2.4f, 5.5f);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/game/rules/reference/reward_ring.png"));
}

}  // namespace
