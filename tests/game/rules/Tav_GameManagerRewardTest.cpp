// Reward spawning in a played level: Vells alone, in a ring round the request's
// position or given to the hero, thrown with their own velocities, hearts
// pushed out where they spawn; a request for a receiver that is not the hero
// spawns nothing. The reward actors are stand-ins that keep what they are sent.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/EngineRandom.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"
#include "game/GameClassRegistration.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_EventVellEjection.h"
#include "game/rules/Tav_GameManager.h"
#include "support/EngineSessionParts.h"
#include "support/EngineTestEnv.h"
#include "support/LogCapture.h"

namespace {

/// Keeps every event its actor hears.
class EventKeeper final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(EventKeeper, "RewardTestEventKeeper", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(EventKeeper)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  // Listening under the base Event class id is what brings in events of derived classes too, so
  // one registration covers pick-ups, ejections and pushes alike.
  void onOwnerLoaded(ORV::LoadMode) override { m_actor->registerEventListener(ORV::Event::kClassId, this); }
  // Each event is stored as a copy, so a test can read it after the manager's call has returned.
  // The class id goes into order whatever the type, which lets a test prove that an actor was told
  // nothing at all, or in which order two events came.
  void onEvent(ORV::Event* event) override {
    if (auto* pickUp = dynamic_cast<ORV::Tav_EventRewardPickedUp*>(event)) pickUps.push_back(*pickUp);
    if (auto* ejection = dynamic_cast<ORV::Tav_EventVellEjection*>(event)) ejections.push_back(*ejection);
    if (auto* push = dynamic_cast<ORV::EventAddForce*>(event)) pushes.push_back(*push);
    order.push_back(event->getClassId());
  }

  std::vector<ORV::Tav_EventRewardPickedUp> pickUps;
  std::vector<ORV::Tav_EventVellEjection> ejections;
  std::vector<ORV::EventAddForce> pushes;
  std::vector<ORV::ClassId> order;
};

// The template side of EventKeeper. SetUp puts it into both reward templates, so an actor spawned
// from either one carries its own keeper.
class EventKeeper_Template final : public ORV::TemplateActorComponent {
  ORV_DECLARE_CLASS_NAMED(EventKeeper_Template, "RewardTestEventKeeper_Template", ORV::TemplateActorComponent)
  ORV_DECLARE_CREATABLE(EventKeeper_Template)

 public:
  ORV::ActorComponent* createComponent() const override { return new EventKeeper(); }
  ORV::ClassId getComponentClassId() const override { return EventKeeper::kClassId; }
};

// Builds a small level with a hero and an enemy and a manager whose reward templates are already
// loaded. A test sends a request straight to game.onEvent, then looks at the request's own list,
// at spawned() for what reached the scene, and at heard() for what each reward actor was sent.
class Tav_GameManagerRewardTest : public ::testing::Test {
 protected:
  // The order matters: classes and the keeper component are registered first, the templates are
  // defined before the level and the manager ask for them, and the hero is bound before a request
  // can name it as receiver.
  void SetUp() override {
    ORV::registerGameClasses(env.engine().factoryMaps());
    env.registerComponent<EventKeeper>();
    env.templates.define("basicvell.act", {&keeper});
    env.templates.define("heart.act", {&keeper});
    // The figures carry no EventKeeper, so heard() must not be called on the hero or the enemy.
    env.templates.define("figure.act", {});
    const auto figure = [](const char* name, float x) {
      return TavrinCook::Json{
          {"NAME", "Actor"}, {"USERFRIENDLY", name}, {"POS2D", {x, 0.0f}}, {"LUA", "actors/figure.act"}};
    };
    env.writeScene("level.isc", {{"ACTORS", {figure("hero", 0.0f), figure("enemy", 5.0f)}}});
    scene = env.loadLevel("level.isc");
    ASSERT_NE(scene, nullptr);
    // spawned() takes everything from index 2 on as a reward, so the level must hold exactly these
    // two pickables before the first request.
    ASSERT_EQ(scene->getPickables().size(), 2u);
    hero = dynamic_cast<ORV::Actor*>(scene->getPickables()[0]);
    enemy = dynamic_cast<ORV::Actor*>(scene->getPickables()[1]);
    game.bindPlayerActor(hero);
    ASSERT_TRUE(game.loadRewardTemplates());
  }

  /// A request placed at (10, 20, 0) in the level for receiver.
  template <class Request>
  Request request(std::uint32_t count, std::int32_t giveToReceiver, ORV::Actor* receiver) {
    // Fields not set here keep the request's defaults. Tests that need a throw or a Vell kind set
    // those on the returned request.
    Request made;
    made.m_count = count;
    made.m_giveToReceiver = giveToReceiver;
    made.m_scene = scene;
    made.m_position = ORV::Vector3(10.0f, 20.0f, 0.0f);
    // No receiver becomes handle 0, the value the tests also expect for a player without an actor.
    made.m_receiver = receiver != nullptr ? receiver->getHandle() : ORV::ObjectHandle(0u);
    return made;
  }
  /// The reward actors spawned into the level since SetUp, in order.
  std::vector<ORV::Actor*> spawned() {
    // Brings actors still waiting to be added into the scene, so the pickables read below include
    // what the last request spawned.
    scene->flushPendingAdds();
    std::vector<ORV::Actor*> out;
    // Skips the hero and the enemy. The list covers the whole test, not just the last request, so
    // a test with several requests has to allow for earlier rewards.
    for (std::uint32_t i = 2; i < scene->getPickables().size(); ++i)
      out.push_back(dynamic_cast<ORV::Actor*>(scene->getPickables()[i]));
    return out;
  }
  static EventKeeper& heard(ORV::Actor* actor) {
    // The cast relies on the lookup by EventKeeper's own class id, and the result is dereferenced
    // unchecked, so the actor must come from one of the reward templates.
    return *static_cast<EventKeeper*>(actor->findComponent(EventKeeper::kClassId));
  }

  // Declared first and so destroyed last: the manager and the keeper template go while the
  // environment still stands.
  TestSupport::EngineTestEnv env{false};
  EventKeeper_Template keeper;
  // Held by pointer so that a test can destroy the manager early and look at what is left in the
  // pool.
  std::unique_ptr<ORV::Tav_GameManager> manager = std::make_unique<ORV::Tav_GameManager>();
  // Bound to the object behind manager, so it must follow that member and must not be used after
  // manager.reset().
  ORV::Tav_GameManager& game = *manager;
  ORV::Scene* scene = nullptr;
  ORV::Actor* hero = nullptr;
  ORV::Actor* enemy = nullptr;
};

// A single Vell lands on the request's position itself, while several stand on a circle of radius
// 1 round it. For four, the step is a quarter turn: from (10, 20) the first is at (10, 21) and the
// second at (11, 20).
TEST_F(Tav_GameManagerRewardTest, vellsSpawnAloneAtThePositionOrInARingRoundIt) {
  struct Case {
    std::uint32_t count;
    std::vector<ORV::Vector2> points;
  };
  const Case cases[] = {
      {0, {}},
      {1, {{10.0f, 20.0f}}},
      // straight above first, then clockwise
      {4, {{10.0f, 21.0f}, {11.0f, 20.0f}, {10.0f, 19.0f}, {9.0f, 20.0f}}},
  };
  // Rewards of earlier cases stay in the level, so each case looks only past this index. For the
  // ring of four, spawned() holds 5 and before is 1, which leaves 4.
  std::size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    auto vells = request<ORV::Tav_EventSpawnRewardVell>(c.count, 0, nullptr);
    game.onEvent(&vells);
    const std::vector<ORV::Actor*> all = spawned();
    ASSERT_EQ(all.size() - before, c.points.size());
    ASSERT_EQ(vells.m_spawnedActors.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      ORV::Actor* vell = all[before + i];
      EXPECT_NEAR(vell->getPos().x, c.points[i].x, 1e-5f) << i;
      EXPECT_NEAR(vell->getPos().y, c.points[i].y, 1e-5f) << i;
      // The request lists handles in the same order in which the actors entered the scene.
      EXPECT_EQ(vells.m_spawnedActors[std::uint32_t(i)], vell->getHandle());
      EXPECT_TRUE(vell->isSpawned());
      EXPECT_TRUE(heard(vell).order.empty()) << "a Vell for nobody is told nothing";
    }
    before = all.size();
  }
}

TEST_F(Tav_GameManagerRewardTest, vellsForAReceiverThatIsNotTheHeroAreNotSpawned) {
  for (ORV::Actor* receiver : {static_cast<ORV::Actor*>(nullptr), enemy}) {
    for (std::uint32_t count : {1u, 4u}) {
      auto vells = request<ORV::Tav_EventSpawnRewardVell>(count, 1, receiver);
      // An ejection time above 0 asks for thrown Vells, so the refusal is checked for that path
      // too, not just for a direct pick-up.
      vells.m_ejectionTimeSec = 0.5f;
      game.onEvent(&vells);
      EXPECT_TRUE(vells.m_spawnedActors.isEmpty());
    }
  }
  EXPECT_TRUE(spawned().empty());
  // the same requests that do not give the Vells spawn them
  auto free = request<ORV::Tav_EventSpawnRewardVell>(2, 0, enemy);
  game.onEvent(&free);
  EXPECT_EQ(spawned().size(), 2u);
}

// Giving without an ejection time has two forms. A lone Vell is listed in the request and its
// pick-up leaves the count at 0. For a ring, a single actor is spawned at the first ring point,
// its pick-up carries the full count, and the request's list stays empty.
TEST_F(Tav_GameManagerRewardTest, vellsGivenToTheHeroArePickedUpAndOneStandsForARing) {
  auto one = request<ORV::Tav_EventSpawnRewardVell>(1, 1, hero);
  one.m_vellKind = 3;
  game.onEvent(&one);
  ASSERT_EQ(spawned().size(), 1u);
  ASSERT_EQ(one.m_spawnedActors.size(), 1u);
  const EventKeeper& single = heard(spawned()[0]);
  ASSERT_EQ(single.pickUps.size(), 1u);
  EXPECT_EQ(single.pickUps[0].m_picker, hero->getHandle());
  EXPECT_EQ(single.pickUps[0].getSender(), hero->getHandle());
  EXPECT_EQ(single.pickUps[0].m_count, 0u);
  EXPECT_EQ(single.pickUps[0].m_fromPosition, 0);
  EXPECT_EQ(single.pickUps[0].m_flightScale, 0.0f);
  EXPECT_EQ(single.pickUps[0].m_vellKind, 3);

  auto ring = request<ORV::Tav_EventSpawnRewardVell>(5, 1, hero);
  game.onEvent(&ring);
  ASSERT_EQ(spawned().size(), 2u) << "one Vell stands for the ring";
  EXPECT_TRUE(ring.m_spawnedActors.isEmpty());
  // Index 0 is still the lone Vell from the first request.
  ORV::Actor* first = spawned()[1];
  // The first ring point is one unit above the request's position: 20 + 1 = 21.
  EXPECT_NEAR(first->getPos().y, 21.0f, 1e-5f);
  const EventKeeper& forRing = heard(first);
  ASSERT_EQ(forRing.pickUps.size(), 1u);
  EXPECT_EQ(forRing.pickUps[0].m_count, 5u);
  EXPECT_EQ(forRing.pickUps[0].m_fromPosition, 1);
  EXPECT_EQ(forRing.pickUps[0].m_flightScale, 1.0f);
  EXPECT_EQ(forRing.pickUps[0].m_position.y, 20.0f) << "the request's position, not the ring point";
}

TEST_F(Tav_GameManagerRewardTest, aCountFromDataIsCutToAThousandWithALogLine) {
  // a damaged count would otherwise spawn actors for minutes; the ring given to the hero spawns one
  TestSupport::LogCapture log;
  // The count fits an unsigned 32-bit field but not a signed one. The log line must show it
  // unchanged, while the pick-up carries the cut value.
  auto ring = request<ORV::Tav_EventSpawnRewardVell>(4000000000u, 1, hero);
  game.onEvent(&ring);
  ASSERT_EQ(spawned().size(), 1u);
  ASSERT_EQ(heard(spawned()[0]).pickUps.size(), 1u);
  EXPECT_EQ(heard(spawned()[0]).pickUps[0].m_count, 1000u);
  EXPECT_TRUE(log.contains("a reward of 4000000000 actors is cut to 1000")) << log.all();
}

// Thrown Vells are not folded into one actor: all three are spawned and listed, and each hears an
// ejection in place of a pick-up.
TEST_F(Tav_GameManagerRewardTest, thrownVellsEachGetTheirOwnVelocityAndAreListed) {
  auto thrown = request<ORV::Tav_EventSpawnRewardVell>(3, 1, hero);
  thrown.m_ejectionTimeSec = 0.25f;
  thrown.m_gravityAngleRad = 0.5f;
  ORV::seedEngineRandom(77);
  game.onEvent(&thrown);
  ASSERT_EQ(thrown.m_spawnedActors.size(), 3u);
  // Seeding again replays the numbers the manager drew, so the velocities can be compared exactly.
  // This holds while the manager draws once per Vell in spawn order and takes no other random
  // numbers between them.
  ORV::seedEngineRandom(77);
  for (ORV::Actor* vell : spawned()) {
    const EventKeeper& keeper = heard(vell);
    EXPECT_TRUE(keeper.pickUps.empty());
    ASSERT_EQ(keeper.ejections.size(), 1u);
    const ORV::Tav_EventVellEjection& ejection = keeper.ejections[0];
    const ORV::Vector2 expected = thrown.drawEjectionVelocity();
    EXPECT_EQ(ejection.m_velocity.x, expected.x);
    EXPECT_EQ(ejection.m_velocity.y, expected.y);
    EXPECT_EQ(ejection.getSender(), hero->getHandle());
    EXPECT_EQ(ejection.m_ejectionTimeSec, 0.25f);
    EXPECT_EQ(ejection.m_giveToReceiver, 1);
    EXPECT_EQ(ejection.m_gravityAngleRad, 0.5f);
  }
}

// Unlike Vells, three hearts given to the hero are neither set in a ring nor replaced by one: all
// three appear at the request's exact position.
TEST_F(Tav_GameManagerRewardTest, heartsSpawnAtOnePointAwakeAndPushedEachItsOwnWay) {
  auto hearts = request<ORV::Tav_EventSpawnRewardHeart>(3, 1, hero);
  game.onEvent(&hearts);
  const std::vector<ORV::Actor*> all = spawned();
  ASSERT_EQ(all.size(), 3u);
  ASSERT_EQ(hearts.m_spawnedActors.size(), 3u);
  std::vector<float> pushesX;
  for (ORV::Actor* heart : all) {
    EXPECT_EQ(heart->getPos().x, 10.0f);
    EXPECT_EQ(heart->getPos().y, 20.0f);
    EXPECT_TRUE(heart->isRunning());
    const EventKeeper& keeper = heard(heart);
    // given to the hero and still pushed out
    ASSERT_EQ(keeper.order.size(), 2u);
    EXPECT_EQ(keeper.order[0], ORV::Tav_EventRewardPickedUp::kClassId);
    EXPECT_EQ(keeper.order[1], ORV::EventAddForce::kClassId);
    EXPECT_EQ(keeper.pickUps[0].m_picker, hero->getHandle());
    // The push names no sender, although the pick-up before it names the hero as picker.
    EXPECT_EQ(keeper.pushes[0].getSender().value(), 0u);
    pushesX.push_back(keeper.pushes[0].m_force.x);
  }
  // The pushes are random, so neighbours are compared with each other rather than with fixed
  // values.
  EXPECT_NE(pushesX[0], pushesX[1]);
  EXPECT_NE(pushesX[1], pushesX[2]);

  // a Tun reward spawns nothing
  auto tun = request<ORV::Tav_EventSpawnRewardTun>(3, 0, hero);
  game.onEvent(&tun);
  // The count is still that of the three hearts spawned above.
  EXPECT_EQ(spawned().size(), 3u);
}

// With both variations at 0 the result is exactly speed times direction, here about (30, -40). The
// two random numbers are drawn all the same, so the variation settings do not shift the sequence
// for whatever draws next.
TEST(Tav_GameManagerEjectionTest, withoutVariationTheEjectionIsTheSpeedAlongTheDirectionAfterTwoDraws) {
  TestSupport::EngineSessionParts session;
  ORV::Tav_EventSpawnRewardVell request;
  request.m_speed = 50.0f;
  request.m_speedVariation = 0.0f;
  request.m_angleVariationRad = 0.0f;
  request.m_direction = ORV::Vector2(0.6f, -0.8f);
  ORV::seedEngineRandom(5);
  const ORV::Vector2 velocity = ORV::Tav_GameManager::randomEjection(request);
  EXPECT_EQ(velocity.x, 50.0f * 0.6f);
  EXPECT_EQ(velocity.y, 50.0f * -0.8f);
  ORV::seedEngineRandom(5);
  ORV::nextEngineRandomU32();
  ORV::nextEngineRandomU32();
  // The number that must come next if randomEjection takes exactly two. Had it taken one, the
  // check at the end would meet the second number instead.
  const std::uint32_t third = ORV::nextEngineRandomU32();
  ORV::seedEngineRandom(5);
  ORV::Tav_GameManager::randomEjection(request);
  EXPECT_EQ(ORV::nextEngineRandomU32(), third);
}

TEST_F(Tav_GameManagerRewardTest, theRewardTemplatesLoadOnceAndGoWithTheManager) {
  EXPECT_FALSE(game.loadRewardTemplates()) << "a second load does nothing";
  EXPECT_TRUE(game.areRewardTemplatesLoaded());
  ORV::SpawnPool* pool = ORV::SpawnPool::instance();
  ASSERT_NE(pool, nullptr);
  // One reference after two calls shows that the refused second load did not take another.
  EXPECT_EQ(pool->findEntry(game.getVellRewardEntry())->references, 1u);
  EXPECT_EQ(game.getVellRewardEntry(),
            ORV::FilePath::fromCString(ORV::Tav_GameManager::kVellRewardPath).getNameId().value());
  // The ids are copied out now because game refers to a destroyed object once the manager is
  // reset.
  const std::uint32_t vell = game.getVellRewardEntry();
  const std::uint32_t heart = game.getHeartRewardEntry();
  ASSERT_NE(pool->findEntry(heart), nullptr);
  // the manager's entries go with it
  manager.reset();
  EXPECT_EQ(pool->findEntry(vell), nullptr);
  EXPECT_EQ(pool->findEntry(heart), nullptr);
}

}  // namespace
