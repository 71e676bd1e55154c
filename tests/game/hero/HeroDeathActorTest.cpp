// The actor the hero's death leaves, in a played level under a camera: a death
// out of view leaves one at the nearest point of the view (narrowed by his
// template's margins) and brings him there; it is kept in the view as the view
// moves on and he is drawn after it a share of the way each frame. A death in
// view leaves none until his animation's marker asks for one where he lies; a
// checkpoint return takes every one of them away.

#include <gtest/gtest.h>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/camera/ICameraController.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"
#include "game/GameClassRegistration.h"
#include "game/hero/Tav_HeroDeathStates.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "support/EngineTestEnv.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;
using ORV::Vector2;

constexpr float kDt = 1.0f / 60.0f;

/// A camera 10 in front of the plane z = 0 that the test moves.
class MovableCamera final : public ORV::ICameraController {
 public:
  ORV::Vector3 getCameraPosition() override { return at; }
  float getCameraDepth() override { return 10.0f; }
  std::uint32_t getControllerActorRef() override { return ORV::ObjectHandle::kNone; }
  bool isAlwaysActive() override { return true; }

  ORV::Vector3 at{0.0f, 0.0f, 10.0f};
};

class HeroDeathActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORV::registerGameClasses(env.engine().factoryMaps());
    env.templates.define("deathpuff.act", {});
    data.m_deathSpawnPath = ORV::FilePath::fromCString("actors/deathpuff.act");
    data.m_deathSpawnScreenMargins = {-0.5f, -0.5f, -0.5f, -0.25f};
    data.m_deathHeroScreenMargins = {-1.0f, -1.0f, -2.0f, -1.0f};
    data.m_deathScreenPull = 0.5f;
    env.templates.define("hero.act", {&data});
    env.writeScene("level.isc", {{"ACTORS",
                                  {{{"NAME", "Actor"},
                                    {"USERFRIENDLY", "hero"},
                                    {"POS2D", {0.0f, 0.0f}},
                                    {"LUA", "actors/hero.act"}}}}});
    scene = env.loadLevel("level.isc");
    ASSERT_NE(scene, nullptr);
    actor = dynamic_cast<ORV::Actor*>(scene->findPickableByName("hero"));
    ASSERT_NE(actor, nullptr);
    hero = dynamic_cast<Hero*>(actor->getPlayerControllerComponent());
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->life().getDeathSpawnEntry(), ORV::SpawnPool::kNoEntry)
        << "the death actor's template did not load";
    game.bindPlayerActor(actor);

    director.registerController(&camera);
    director.setMainController(&camera, 1.0f, 1.0f);
    ASSERT_EQ(ORV::CameraControllerManager::instance(), &director);
    moveCameraTo(0.0f, 0.0f);
  }
  void TearDown() override { director.unregisterController(&camera); }

  void moveCameraTo(float x, float y) {
    camera.at = ORV::Vector3(x, y, 10.0f);
    director.teleport(camera.at);
    director.update(kDt);
    ASSERT_TRUE(director.getVisibleRect(view, 0.0f));
  }
  void placeHero(Vector2 p) { actor->setPos(ORV::Vector3(p.x, p.y, 0.0f)); }
  Vector2 heroPos() const { return {actor->getPos().x, actor->getPos().y}; }
  static Vector2 posOf(const ORV::Actor& a) { return {a.getPos().x, a.getPos().y}; }
  ORV::Actor* firstDeathActor() const {
    const ORV::ObjectHandle handle = hero->stateDeath().getFirstDeathActor();
    return handle.value() != 0 ? ORV::Actor::fromHandle(handle) : nullptr;
  }
  void spawnMarker() {
    ORV::AnimGameplayEvent marker;
    marker.setSender(actor->getHandle());
    marker.m_name = ORV::NameId(Hero::StateDeath::kSpawnAgainMarker);
    actor->onEvent(&marker);
  }

  TestSupport::EngineTestEnv env{false};
  ORV::Tav_PlayerControllerComponent_Template data;
  ORV::Tav_GameManager game;
  ORV::CameraControllerManager director;
  MovableCamera camera;
  float view[4] = {};
  ORV::Scene* scene = nullptr;
  ORV::Actor* actor = nullptr;
  Hero* hero = nullptr;
};

}  // namespace

TEST_F(HeroDeathActorTest, aDeathOutOfViewLeavesItsActorAtTheViewsNearestPointAndKeepsBothInView) {
  // fallen below the view, left of its middle
  const Vector2 fallen(view[0] + 3.0f, view[1] - 6.0f);
  placeHero(fallen);
  actor->setFlipped(true);
  hero->life().requestDeath(ORV::Tav_HeroLife::kDeathKilled);
  ASSERT_EQ(hero->getCurrentState(), &hero->stateDeath());
  ORV::Actor* puff = firstDeathActor();
  ASSERT_NE(puff, nullptr) << "no death actor";
  const Vector2 edge(fallen.x, view[1] + 0.25f);
  EXPECT_NEAR(posOf(*puff).x, edge.x, 1e-4f);
  EXPECT_NEAR(posOf(*puff).y, edge.y, 1e-4f) << "on the view's bottom, raised by the margin";
  EXPECT_NEAR(heroPos().y, edge.y, 1e-4f) << "he is brought where it stands";
  EXPECT_TRUE(puff->isFlipped()) << "it faces as he does";
  EXPECT_EQ(posOf(*puff).x, heroPos().x);
  ASSERT_EQ(hero->stateDeath().getSpawnedActors().size(), 1u);

  // the view moves on up and right: the actor stays on its nearest point, he is pulled after it
  moveCameraTo(20.0f, 10.0f);
  const Vector2 before = heroPos();
  hero->stateDeath().update(kDt);
  EXPECT_NEAR(posOf(*puff).x, view[0] + 0.5f, 1e-4f);
  EXPECT_NEAR(posOf(*puff).y, view[1] + 0.25f, 1e-4f);
  const Vector2 target(view[0] + 1.0f, view[1] + 1.0f);
  EXPECT_NEAR(heroPos().x, before.x + (target.x - before.x) * 0.5f, 1e-3f) << "half the way a frame";
  EXPECT_NEAR(heroPos().y, before.y + (target.y - before.y) * 0.5f, 1e-3f);
  for (int i = 0; i < 30; ++i) hero->stateDeath().update(kDt);
  EXPECT_NEAR(heroPos().x, target.x, 1e-3f);
  EXPECT_NEAR(heroPos().y, target.y, 1e-3f);

  // a checkpoint return takes it away
  const ORV::ObjectHandle handle = puff->getHandle();
  hero->life().revertToCheckpoint();
  EXPECT_TRUE(hero->stateDeath().getSpawnedActors().empty());
  EXPECT_EQ(hero->stateDeath().getFirstDeathActor().value(), 0u);
  ORV::Actor* gone = ORV::Actor::fromHandle(handle);
  EXPECT_TRUE(gone == nullptr || gone->isDestroyRequested());
}

TEST_F(HeroDeathActorTest, aDeathInViewLeavesNoActorUntilHisMarkerLeavesOneWhereHeLies) {
  const Vector2 lying(view[0] + 4.0f, view[1] + 3.0f);
  placeHero(lying);
  hero->life().requestDeath(ORV::Tav_HeroLife::kDeathKilled);
  ASSERT_EQ(hero->getCurrentState(), &hero->stateDeath());
  EXPECT_EQ(firstDeathActor(), nullptr);
  EXPECT_TRUE(hero->stateDeath().getSpawnedActors().empty());
  hero->stateDeath().update(kDt);
  EXPECT_EQ(heroPos().x, lying.x) << "he is not moved";
  EXPECT_EQ(heroPos().y, lying.y);

  spawnMarker();
  hero->stateDeath().update(kDt);
  ASSERT_EQ(hero->stateDeath().getSpawnedActors().size(), 1u);
  ORV::Actor* puff = ORV::Actor::fromHandle(hero->stateDeath().getSpawnedActors()[0]);
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(posOf(*puff).x, lying.x);
  EXPECT_EQ(posOf(*puff).y, lying.y);
  EXPECT_EQ(firstDeathActor(), nullptr) << "only the actor of a death out of view is kept in view";
  EXPECT_EQ(heroPos().y, lying.y);
  // the marker is used once
  hero->stateDeath().update(kDt);
  EXPECT_EQ(hero->stateDeath().getSpawnedActors().size(), 1u);
}
