// The heart shield in a played level: the heart flies with the hero while the
// player's hit points are full, a hit sends it off with its lost behaviour,
// a healed player gets a new one; the power-up follows the hit points. Also the
// follow step it moves the heart with.

#include <gtest/gtest.h>

#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"
#include "game/GameClassRegistration.h"
#include "game/ai/core/FollowTargetBySpeed.h"
#include "game/hero/Tav_HeartShield.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "support/EngineTestEnv.h"

namespace {

/// Keeps the behaviours its actor is asked to switch to.
class BehaviourKeeper final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(BehaviourKeeper, "HeartShieldTestBehaviourKeeper", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(BehaviourKeeper)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(ORV::LoadMode) override {
    m_actor->registerEventListener(ORV::EventChangeBehaviourQuery::kClassId, this);
  }
  void onEvent(ORV::Event* event) override {
    if (auto* query = dynamic_cast<ORV::EventChangeBehaviourQuery*>(event)) {
      behaviours.push_back(query->m_name);
      senders.push_back(query->getSender());
    }
  }

  std::vector<ORV::NameId> behaviours;
  std::vector<ORV::ObjectHandle> senders;
};

class BehaviourKeeper_Template final : public ORV::TemplateActorComponent {
  ORV_DECLARE_CLASS_NAMED(BehaviourKeeper_Template, "HeartShieldTestBehaviourKeeper_Template",
                          ORV::TemplateActorComponent)
  ORV_DECLARE_CREATABLE(BehaviourKeeper_Template)

 public:
  ORV::ActorComponent* createComponent() const override { return new BehaviourKeeper(); }
  ORV::ClassId getComponentClassId() const override { return BehaviourKeeper::kClassId; }
};

const ORV::NameId kLost = ORV::NameId::fromCString("Lost");

class HeartShieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORV::registerGameClasses(env.engine().factoryMaps());
    env.registerComponent<BehaviourKeeper>();
    env.templates.define("heartshield.act", {&keeper});
    env.templates.define("figure.act", {});
    env.writeScene("level.isc", {{"ACTORS",
                                  {{{"NAME", "Actor"},
                                    {"USERFRIENDLY", "hero"},
                                    {"POS2D", {3.0f, 4.0f}},
                                    {"LUA", "actors/figure.act"}}}}});
    scene = env.loadLevel("level.isc");
    ASSERT_NE(scene, nullptr);
    hero = dynamic_cast<ORV::Actor*>(scene->findPickableByName("hero"));
    ASSERT_NE(hero, nullptr);
    game.bindPlayerActor(hero);
    powerUps.registerPowerUps();

    data.m_powerUpId = ORV::Tav_PowerUpManager::kFly;
    data.m_actorPath = ORV::FilePath::fromCString("actors/heartshield.act");
    data.m_lostBehaviour = kLost;
  }

  void TearDown() override { shield.reset(); }

  /// A shield set up on the hero as his controller sets it up, with the player at hitPoints of 2.
  void start(std::int32_t hitPoints) {
    player().m_maxHitPoints = 2;
    player().m_hitPoints = hitPoints;
    shield = std::make_unique<ORV::Tav_HeartShield>();
    shield->init(hero, 0, &data);
    shield->onOwnerLoaded();
    ASSERT_NE(shield->getSpawnEntry(), ORV::SpawnPool::kNoEntry);
  }

  ORV::Tav_Player& player() { return game.getPlayer(); }
  ORV::Actor* heart() const {
    const ORV::ObjectHandle handle = shield->getShieldActor();
    return handle.value() != 0 ? ORV::Actor::fromHandle(handle) : nullptr;
  }
  static BehaviourKeeper* keeperOf(ORV::Actor* actor) {
    return static_cast<BehaviourKeeper*>(actor->findComponent(BehaviourKeeper::kClassId));
  }
  std::int32_t powerUpOn() const { return powerUps.getFlag(ORV::Tav_PowerUpManager::kFly); }

  TestSupport::EngineTestEnv env{false};
  BehaviourKeeper_Template keeper;
  ORV::Tav_GameManager game;
  ORV::Tav_PowerUpManager powerUps;
  ORV::Tav_HeartShield_Template data;
  ORV::Scene* scene = nullptr;
  ORV::Actor* hero = nullptr;
  std::unique_ptr<ORV::Tav_HeartShield> shield;
};

}  // namespace

TEST_F(HeartShieldTest, theHeartShowsAtFullHitPointsAndIsSentOffByAHit) {
  start(1);
  powerUps.setFlag(ORV::Tav_PowerUpManager::kFly, 1);
  shield->update(1.0f / 60.0f);
  EXPECT_EQ(powerUpOn(), 0);
  EXPECT_EQ(heart(), nullptr);

  // healed: a heart at the hero's position, attached to him, and the power-up on
  player().changeHitPoints(1, false, true);
  shield->update(1.0f / 60.0f);
  EXPECT_EQ(powerUpOn(), 1);
  ORV::Actor* shown = heart();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getPos(), hero->getPos());
  EXPECT_TRUE(shown->isRunning());
  EXPECT_TRUE(hero->getAttachedList().contains(shown->getHandle()));
  const ORV::ObjectHandle shownHandle = shown->getHandle();

  // a hit: the heart is sent off once with the lost behaviour and forgotten
  player().changeHitPoints(-1, false, true);
  shield->update(1.0f / 60.0f);
  EXPECT_EQ(powerUpOn(), 0);
  EXPECT_EQ(shield->getShieldActor().value(), 0u);
  ASSERT_EQ(keeperOf(shown)->behaviours, std::vector<ORV::NameId>{kLost});
  EXPECT_EQ(keeperOf(shown)->senders[0].value(), 0u);
  // it plays its own leaving: the shield neither destroys nor pauses it
  EXPECT_FALSE(shown->isDestroyRequested());
  EXPECT_TRUE(shown->isRunning());
  // detached: the hero lets it go when he next applies his pending removals
  hero->getAttachedList().flushRemovals();
  EXPECT_FALSE(hero->getAttachedList().contains(shownHandle));

  // the next hit finds no heart and changes nothing more
  player().changeHitPoints(-1, true, true);
  shield->update(1.0f / 60.0f);
  EXPECT_EQ(keeperOf(shown)->behaviours.size(), 1u);
  EXPECT_EQ(heart(), nullptr);
}

TEST_F(HeartShieldTest, deactivationDestroysTheHeartAndActivationBringsANewOne) {
  start(2);
  shield->update(1.0f / 60.0f);
  ORV::Actor* first = heart();
  ASSERT_NE(first, nullptr);

  shield->onDeactivated();
  EXPECT_EQ(shield->getShieldActor().value(), 0u);
  EXPECT_TRUE(first->isDestroyRequested());
  EXPECT_FALSE(first->isRunning());
  EXPECT_TRUE(keeperOf(first)->behaviours.empty());
  // still full: without activation nothing switches
  shield->update(1.0f / 60.0f);
  EXPECT_EQ(heart(), nullptr);

  shield->onActivated();
  shield->update(1.0f / 60.0f);
  ASSERT_NE(heart(), nullptr);
  EXPECT_NE(heart(), first);
  EXPECT_EQ(powerUpOn(), 1);

  // destroying the shield destroys its heart
  ORV::Actor* second = heart();
  shield.reset();
  EXPECT_TRUE(second->isDestroyRequested());
}

TEST_F(HeartShieldTest, theHeartFollowsTheOffsetMirroredWhenTheHeroFacesLeft) {
  data.m_offset = {2.0f, 1.0f};
  // follows at once whatever the speed
  data.m_follow.factorAtSlow = 1.0f;
  start(2);
  shield->update(1.0f / 60.0f);
  ASSERT_NE(heart(), nullptr);
  const ORV::Vector3 at = hero->getPos();

  struct Case {
    const char* name;
    bool flipped;
    ORV::Vector2 scale;
    ORV::Vector2 expected;
  };
  const Case cases[] = {
      {"facing right", false, {1.0f, 1.0f}, {2.0f, 1.0f}},
      {"facing left", true, {1.0f, 1.0f}, {-2.0f, 1.0f}},
      {"scaled", false, {2.0f, 0.5f}, {4.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hero->setFlipped(c.flipped);
    hero->setScale(c.scale);
    shield->update(1.0f / 60.0f);
    EXPECT_NEAR(heart()->getPos().x - at.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(heart()->getPos().y - at.y, c.expected.y, 1e-5f);
  }
}

TEST_F(HeartShieldTest, withoutAPlayerForTheHeroNothingSwitches) {
  start(2);
  shield->update(1.0f / 60.0f);
  ASSERT_NE(heart(), nullptr);
  game.bindPlayerActor(nullptr);
  player().m_hitPoints = 1;
  shield->update(1.0f / 60.0f);
  EXPECT_NE(heart(), nullptr);
  EXPECT_TRUE(shield->isFull());
  EXPECT_EQ(powerUpOn(), 1);
}

TEST_F(HeartShieldTest, noHeartActorMeansNoHeartWhileThePowerUpStillFollowsTheHitPoints) {
  data.m_actorPath = ORV::FilePath();
  player().m_maxHitPoints = 2;
  player().m_hitPoints = 2;
  ORV::Tav_HeartShield bare;
  bare.init(hero, 0, &data);
  bare.onOwnerLoaded();
  EXPECT_EQ(bare.getSpawnEntry(), ORV::SpawnPool::kNoEntry);
  bare.update(1.0f / 60.0f);
  EXPECT_EQ(bare.getShieldActor().value(), 0u);
  EXPECT_EQ(powerUpOn(), 1);
  player().m_hitPoints = 1;
  bare.update(1.0f / 60.0f);
  EXPECT_EQ(powerUpOn(), 0);
}

TEST(FollowTargetBySpeedTest, theFollowerMovesAFractionThatGrowsWithTheTargetsSpeed) {
  const ORV::FollowBySpeed defaults;
  struct Case {
    const char* name;
    ORV::FollowBySpeed follow;
    ORV::Vector3 target;
    float dtSec;
    ORV::Vector3 expected;
  };
  // the follower at the origin, the target last seen at (1, 0, 0)
  const Case cases[] = {
      {"a target standing still is not followed", defaults, {1.0f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 0.0f}},
      {"a target at the fast speed is reached", defaults, {2.0f, 0.0f, 0.0f}, 1.0f, {2.0f, 0.0f, 0.0f}},
      {"faster is reached too", defaults, {5.0f, 0.0f, 0.0f}, 1.0f, {5.0f, 0.0f, 0.0f}},
      {"half the fast speed goes half the way", defaults, {1.3f, 0.0f, 0.4f}, 1.0f, {0.65f, 0.0f, 0.2f}},
      {"no time measures no speed", defaults, {3.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
      {"equal speeds switch at that speed",
       {1.0f, 2.0f, 2.0f, 0.0f, 1.0f},
       {3.0f, 0.0f, 0.0f},
       1.0f,
       {3.0f, 0.0f, 0.0f}},
      {"factors past 1 are clamped",
       {1.0f, 0.0f, 1.0f, 3.0f, 3.0f},
       {1.0f, 0.0f, 0.0f},
       1.0f,
       {1.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::Vector3 velocity;
    ORV::Vector3 lastTarget(1.0f, 0.0f, 0.0f);
    const ORV::Vector3 moved =
        ORV::followTargetBySpeed(ORV::Vector3(), velocity, lastTarget, c.target, c.follow, c.dtSec);
    EXPECT_NEAR(moved.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(moved.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(moved.z, c.expected.z, 1e-6f);
    EXPECT_EQ(lastTarget, c.target);
  }

  // the velocity is eased: a smoothing of a half keeps half the old estimate
  ORV::Vector3 velocity(4.0f, 0.0f, 0.0f);
  ORV::Vector3 lastTarget;
  ORV::followTargetBySpeed(ORV::Vector3(), velocity, lastTarget, ORV::Vector3(),
                           {0.5f, 0.0f, 1.0f, 0.0f, 1.0f}, 1.0f);
  EXPECT_EQ(velocity, ORV::Vector3(2.0f, 0.0f, 0.0f));
}
