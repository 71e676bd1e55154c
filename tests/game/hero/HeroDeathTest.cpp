// The hero's deaths, his soul and his revive, his checkpoint return, and the
// moves level scripts make him do (walks to a point, pages, pedestals, scale
// funnels), the crush test and the death's screen margins, on hand-made ground
// and driven frame by frame through the front end's entry points.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "HeroTerrainFixture.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/camera/ICameraController.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "game/events/Tav_MoveToPointEvents.h"
#include "game/events/Tav_PageEvents.h"
#include "game/events/Tav_PedestalEvents.h"
#include "game/events/Tav_ScaleTriggerEvents.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroDeathStates.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/rules/Tav_GameManager.h"
#include "support/EngineSessionParts.h"
#include "support/LogCapture.h"

using HeroTest::Hero;
using HeroTest::kDt;
using ORV::NameId;
using ORV::Vector2;

namespace {

class HeroDeathTest : public HeroTest::HeroTerrainFixture {
 protected:
  HeroDeathTest() { addPolyline({{-40.0f, 0.0f}, {40.0f, 0.0f}}); }

  /// His death animation's soul marker, as it would send it.
  void soulMarker() {
    ORV::AnimGameplayEvent marker;
    marker.setSender(m_actor->getHandle());
    marker.m_name = NameId(Hero::StateDeath::kSoulStartMarker);
    m_actor->onEvent(&marker);
  }
  /// Dies (cause 1) and turns into a soul at the marker.
  void dieIntoASoul() {
    m_hero->life().requestDeath(ORV::Tav_HeroLife::kDeathKilled);
    frame();
    soulMarker();
    frame();
    ASSERT_TRUE(in(m_hero->stateDeadSoul()));
  }
  bool in(const ORV::PlayerControllerState& state) const { return m_hero->getCurrentState() == &state; }
  ORV::Tav_Player& player() { return m_manager.getPlayer(); }

  ORV::EventManager m_eventManager;
  ORV::Tav_GameManager m_manager;
};

TEST_F(HeroDeathTest, aDeathStopsHimAndHisSoulFloatsWhereTheStickSteersIt) {
  standAt(0.0f);
  player().m_hitPoints = 2;
  m_hero->life().requestDeath(ORV::Tav_HeroLife::kDeathKilled);
  EXPECT_TRUE(in(m_hero->stateDeath()));
  EXPECT_EQ(player().m_hitPoints, 0) << "every hit point goes";
  EXPECT_EQ(player().m_deadSoul, 1);
  EXPECT_EQ(m_hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathKilled);
  EXPECT_TRUE(m_hero->life().isDisabled()) << "the death stops him";
  EXPECT_TRUE(m_physics->isDisabled());
  // the death holds while it plays, whatever the player does
  const Vector2 at = pos();
  frames(30, runRight);
  EXPECT_TRUE(in(m_hero->stateDeath()));
  EXPECT_EQ(pos().x, at.x);

  soulMarker();
  frame();
  ASSERT_TRUE(in(m_hero->stateDeadSoul()));
  EXPECT_EQ(m_hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathNone)
      << "the cause is cleared as the death ends";
  EXPECT_FALSE(m_hero->life().isDisabled());
  EXPECT_TRUE(m_hero->isDeadOrDisabled());
  EXPECT_EQ(m_physics->m_collide, 0u) << "the soul passes through everything";
  EXPECT_EQ(m_physics->getGravityMultiplier(), 0.0f);
  EXPECT_EQ(m_physics->getForceFieldMultiplier(), 0.0f);
  EXPECT_EQ(m_hero->getFaction(), m_heroTemplate.m_altFaction);

  // steered up and right it rises and drifts right, tilted against its way
  frames(120, [](Hero& hero) {
    hero.onInputActionValue(Hero::kRight, 1.0f);
    hero.onInputAction(Hero::kUp);
  });
  EXPECT_GT(pos().x, at.x + 2.0f);
  EXPECT_GT(pos().y, at.y + 2.0f);
  EXPECT_LT(m_hero->stateDeadSoul().getTilt(), -0.1f);
  EXPECT_NEAR(m_hero->life().getDeadSoulClock(), 121 * kDt, 1e-3f);
  // left alone it comes to rest and its tilt goes back by a tenth a frame
  frames(600);
  const Vector2 rest = pos();
  const float tilt = m_hero->stateDeadSoul().getTilt();
  frame();
  EXPECT_NEAR(pos().x, rest.x, 0.01f);
  EXPECT_NEAR(pos().y, rest.y, 0.01f);
  EXPECT_NEAR(m_hero->stateDeadSoul().getTilt(), tilt * 0.9f, 1e-5f);
}

// A sequence prepared while he dies hands the death over to the soul at once;
// the flag it leaves must not cut the next death short.
TEST_F(HeroDeathTest, aSecondDeathPlaysItsAnimationAfterASequenceCutTheFirstShort) {
  standAt(0.0f);
  m_hero->life().requestDeath(ORV::Tav_HeroLife::kDeathKilled);
  ORV::EventSequenceActorPrepare prepare;
  prepare.m_word0 = 1;
  prepare.m_word1 = 1;
  m_actor->onEvent(&prepare);
  frame();
  EXPECT_TRUE(in(m_hero->stateDeadSoul())) << "the sequence takes the soul at once";

  ORV::EventRevertToLastCheckpoint revert;
  m_hero->onEvent(&revert);
  ASSERT_TRUE(in(m_hero->stateIdle()));
  frames(10);
  m_hero->life().requestDeath(ORV::Tav_HeroLife::kDeathCrushed);
  frames(5);
  EXPECT_TRUE(in(m_hero->stateDeath())) << "the second death plays its animation";
  EXPECT_EQ(m_hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathCrushed);
}

// Nothing in the game sets a reviver: the test sets one on the soul directly.
TEST_F(HeroDeathTest, aReviveOfTwoSecondsFliesToTheReviverAndEnds) {
  m_heroTemplate.m_revive.m_reviveDuration = 2.0f;
  standAt(0.0f);
  dieIntoASoul();
  ORV::Actor reviver;
  reviver.setPos(ORV::Vector3(pos().x + 6.0f, pos().y + 3.0f, 0.0f));
  const Vector2 start = pos();
  const Vector2 target(reviver.getPos().x, reviver.getPos().y);
  m_hero->stateDeadSoul().setReviver(reviver.getHandle(), Vector2(0.0f, 1.0f), target);
  frame();
  ASSERT_TRUE(in(m_hero->stateRevive()));
  EXPECT_EQ(player().m_hitPoints, 0) << "the soul gives no hit point back when it revives";
  // the flight's two curves meet at the apex, beside the target
  const auto apex = m_hero->stateRevive().evaluate(0.5f).position;
  EXPECT_NEAR((apex - target).length(), m_heroTemplate.m_revive.m_reviveApexOffset, 1e-4f);
  EXPECT_NEAR((m_hero->stateRevive().evaluate(0.0f).position - start).length(), 0.0f, 1e-4f);

  int flight = 1;
  while (in(m_hero->stateRevive()) && flight < 300) {
    frame();
    ++flight;
  }
  EXPECT_TRUE(in(m_hero->stateFalling())) << "the flight ends at the curve's end";
  EXPECT_NEAR(flight, 121, 1);
  EXPECT_EQ(player().m_hitPoints, 1);
  EXPECT_EQ(m_hero->combat().getHitCooldown(), m_heroTemplate.m_reviveInvulnerableTime - kDt);
  EXPECT_EQ(m_physics->m_collide, 1u);
  EXPECT_FALSE(m_physics->isDisabled());
}

TEST_F(HeroDeathTest, aSoulLeftForAnotherStateThanDeathOrReviveGivesAHitPointBack) {
  struct Case {
    const char* name;
    std::function<void(Hero&)> leave;
    int hitPoints;
  };
  const Case cases[] = {
      {"a checkpoint return", [](Hero& hero) { hero.changeState(&hero.stateIdle()); }, 1},
      {"a death", [](Hero& hero) { hero.life().requestDeath(ORV::Tav_HeroLife::kDeathKilled); }, 0},
      {"a revive", [](Hero& hero) { hero.changeState(&hero.stateRevive()); }, 0},
  };
  standAt(0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!in(m_hero->stateDeadSoul())) dieIntoASoul();
    c.leave(*m_hero);
    EXPECT_EQ(player().m_hitPoints, c.hitPoints);
    m_hero->changeState(&m_hero->stateIdle());
    player().m_hitPoints = 1;
  }
}

TEST_F(HeroDeathTest, aCheckpointReturnBringsBackHisSizeAndLeavesALivingHeroAsHeIs) {
  standAt(0.0f);
  // a funnel shrinks him to half his size
  ORV::Tav_EventScaleFunnelTrigger funnel;
  funnel.m_entering = 1;
  m_actor->onEvent(&funnel);
  EXPECT_TRUE(m_hero->life().isDisabled()) << "he waits in the funnel";
  funnel.m_entering = 0;
  funnel.m_scale = 0.5f;
  funnel.m_point = Vector2(5.0f, 1.0f);
  m_actor->onEvent(&funnel);
  EXPECT_TRUE(m_hero->body().isShrunk());
  EXPECT_FALSE(m_hero->life().isDisabled());
  EXPECT_NEAR(pos().x, 5.0f, 1e-4f);
  EXPECT_EQ(m_hero->body().getScaleRatio(), 0.5f);
  frames(30);

  EXPECT_TRUE(m_physics->isStuck());
  // a checkpoint reload keeps his size
  m_hero->onCheckpointLoaded();
  EXPECT_NEAR(m_actor->getScale().x, 0.5f * m_actor->getWorldInitialScale().x, 1e-5f);

  // a living hero keeps his state and hit points; a dead one stands with one
  player().m_hitPoints = 2;
  ORV::EventRevertToLastCheckpoint revert;
  m_hero->onEvent(&revert);
  EXPECT_TRUE(in(m_hero->stateIdle()));
  EXPECT_EQ(player().m_hitPoints, 2);
  m_hero->life().requestDeath(ORV::Tav_HeroLife::kDeathKilled);
  m_hero->onEvent(&revert);
  EXPECT_TRUE(in(m_hero->stateIdle()));
  EXPECT_EQ(player().m_hitPoints, 1);
  EXPECT_FALSE(m_hero->life().isDisabled());
  EXPECT_TRUE(m_hero->body().isShrunk()) << "his size at the checkpoint comes back";
  for (int i = 0; i < 10 && !m_physics->isStuck(); ++i) frame();
  EXPECT_EQ(pos().y, 0.25f) << "he stands where he was";
  EXPECT_TRUE(m_physics->isStuck()) << "on the ground again";
}

// An edge whose face closes in on him past the crush probe (0.6 of his radius), pressing him against
// the ground, kills him, crushed, and his soul comes out: a ceiling coming down on him, or the platform
// he rides lifting him into one. A platform carrying him, the back of an edge rising through him (the
// edge passes into him from behind) and anything while he is protected do not.
TEST_F(HeroDeathTest, anEdgeClosingInOnHimCrushesHimAgainstHisGroundButAPlatformCarriesHim) {
  struct Case {
    const char* name;
    bool onPlatform;  // he stands on a platform that rises 3 cm a frame
    float edgeAbove;  // an edge across him this far above his feet (none at 0)
    bool edgeFacesDown;
    bool edgeComesDown;  // the edge comes down 3 cm a frame (else it rises with the platform or stays)
    bool protect;
    bool crushed;
  };
  constexpr float kStep = 0.03f;
  // the physics tells him of its every update, which the crush test follows
  m_physicsTemplate.m_sweepMovingPolylines = 1;
  const auto move = [](ORV::PolyLine& polyline, float dy) {
    for (std::uint32_t i = 0; i < polyline.getPosCount(); ++i)
      polyline.points().setPointPosition(polyline.getPosAt(i) + Vector2(0.0f, dy), i);
    polyline.forceUpdate();
    polyline.getBody()->updateBounds();
  };
  for (const Case& c : {Case{"a ceiling coming down", false, 1.4f, true, true, false, true},
                        Case{"lifted into a ceiling", true, 1.4f, true, false, false, true},
                        Case{"carried up", true, 0.0f, true, false, false, false},
                        Case{"an edge's back rising through him", false, -0.3f, true, false, false, false},
                        Case{"protected", false, 1.4f, true, true, true, false}}) {
    SCOPED_TRACE(c.name);
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    const std::size_t terrain = m_polylines.size();
    ORV::PolyLine* platform = c.onPlatform ? &addPolyline({{-3.0f, 0.5f}, {3.0f, 0.5f}}) : nullptr;
    standAt(0.0f);
    const float feet = pos().y - m_physics->getScaledRadius();
    player().m_protected = c.protect ? 1 : 0;
    ORV::PolyLine* edge = nullptr;
    if (c.edgeAbove != 0.0f) {
      const float y = feet + c.edgeAbove;
      edge = c.edgeFacesDown ? &addPolyline({{3.0f, y}, {-3.0f, y}}) : &addPolyline({{-3.0f, y}, {3.0f, y}});
    }
    const float start = pos().y;
    for (int i = 0; i < 60 && !in(m_hero->stateDeath()); ++i) {
      if (platform != nullptr) move(*platform, kStep);
      if (edge != nullptr && c.edgeComesDown) move(*edge, -kStep);
      if (edge != nullptr && !c.onPlatform && !c.edgeComesDown) move(*edge, kStep);
      frame();
    }
    EXPECT_EQ(in(m_hero->stateDeath()), c.crushed);
    EXPECT_EQ(m_hero->life().getDeathCause(), c.crushed ? 2 : 0);
    if (c.crushed) {
      soulMarker();
      frame();
      EXPECT_TRUE(in(m_hero->stateDeadSoul())) << "his soul comes out";
    } else if (platform != nullptr) {
      EXPECT_TRUE(m_physics->isStuck());
      EXPECT_NEAR(pos().y - start, 60 * kStep, 0.05f) << "he rides the platform up";
    }
    m_polylines.resize(terrain);
    player().m_protected = 0;
  }
}

TEST_F(HeroDeathTest, aWalkToAPointEndsWithinItsTolerance) {
  standAt(0.0f);
  const float feet = pos().y - m_physics->getScaledRadius();
  struct Case {
    float distance;
    bool reached;
  };
  for (const Case c : {Case{0.4f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE(c.distance);
    ORV::Tav_EventMoveToPoint walk;
    walk.m_target = Vector2(pos().x + c.distance, feet);
    m_actor->onEvent(&walk);
    frame();
    ORV::Tav_EventQueryReachedMoveToPoint query;
    m_actor->onEvent(&query);
    EXPECT_EQ(query.m_reached != 0, c.reached);
    ORV::Tav_EventResetMoveToPoint stop;
    m_actor->onEvent(&stop);
  }
  // a point further on: he runs there by himself and stops on it
  ORV::Tav_EventMoveToPoint walk;
  walk.m_target = Vector2(6.0f, feet);
  m_actor->onEvent(&walk);
  for (int i = 0; i < 600 && m_hero->scripted().getMoveToPoint().active; ++i) frame();
  EXPECT_FALSE(m_hero->scripted().getMoveToPoint().active);
  EXPECT_TRUE(m_hero->scripted().getMoveToPoint().reached);
  EXPECT_NEAR(pos().x, 6.0f, 0.5f);
}

TEST_F(HeroDeathTest, aPageTakesHimOutOfPlayAndGivesHimBackWalkingToItsPoint) {
  standAt(0.0f);
  ORV::Actor page;
  ORV::Tav_EventChangePage enter;
  enter.m_enter = 1;
  enter.m_pageActor = page.getHandle();
  m_actor->onEvent(&enter);
  EXPECT_TRUE(m_hero->scripted().isInPage());
  EXPECT_TRUE(m_hero->life().isDisabled());
  EXPECT_FALSE(m_hero->matchesPlayerIndex(0)) << "only the page's actor reaches him";
  EXPECT_TRUE(m_hero->matchesPlayerIndex(static_cast<std::int32_t>(page.getHandle().value())));

  ORV::Tav_EventChangePage arrive;
  arrive.m_arrive = 1;
  arrive.m_pageActor = page.getHandle();
  arrive.m_target = Vector2(4.0f, 0.0f);
  m_actor->onEvent(&arrive);
  EXPECT_FALSE(m_hero->scripted().isInPage());
  EXPECT_FALSE(m_hero->life().isDisabled());
  EXPECT_TRUE(m_hero->scripted().isPageLocked()) << "the lock holds until the page is passed";
  EXPECT_TRUE(m_hero->scripted().getMoveToPoint().active);
  EXPECT_EQ(m_hero->scripted().getMoveToPoint().tolerance, 0.1f);
  for (int i = 0; i < 600 && m_hero->scripted().getMoveToPoint().active; ++i) frame();
  EXPECT_NEAR(pos().x, 4.0f, 0.5f);

  ORV::Tav_EventChangePage pass;
  m_actor->onEvent(&pass);
  EXPECT_FALSE(m_hero->scripted().isPageLocked());
}

// Held out of play by a page, he must not go on riding what carried him in.
TEST_F(HeroDeathTest, enteringAPageLetsGoOfTheParentHeRides) {
  standAt(0.0f);
  ORV::Actor page;
  ORV::Tav_EventChangePage enter;
  enter.m_enter = 1;
  enter.m_pageActor = page.getHandle();

  ORV::Actor platform;
  platform.getAttachedList().attach(m_actor->getHandle());
  ASSERT_EQ(m_actor->getAttachedList().getParent(), platform.getHandle());
  m_actor->onEvent(&enter);
  platform.getAttachedList().flushRemovals();
  EXPECT_TRUE(platform.getAttachedList().getChildren().empty()) << "an attached hero leaves the list";
  EXPECT_EQ(m_actor->getAttachedList().getParent().value(), 0u);

  ORV::Tav_EventChangePage pass;
  m_actor->onEvent(&pass);
  m_actor->setBindData(std::make_unique<ORV::ActorBindData>());
  m_actor->onEvent(&enter);
  EXPECT_EQ(m_actor->getBindData()->m_released, 1u) << "a bound hero has his bind let go";
  m_actor->setBindData(nullptr);
}

TEST_F(HeroDeathTest, anEleventhCharacterOnHisShouldersIsDroppedWithALogLine) {
  standAt(0.0f);
  m_hero->scripted().setPedestalFlag(true);
  std::vector<std::unique_ptr<ORV::Actor>> riders;
  for (int i = 0; i < 10; ++i) {
    riders.push_back(std::make_unique<ORV::Actor>());
    EXPECT_TRUE(m_hero->scripted().addPedestalUser(riders.back()->getHandle()));
  }
  TestSupport::LogCapture log;
  ORV::Actor eleventh;
  EXPECT_FALSE(m_hero->scripted().addPedestalUser(eleventh.getHandle()));
  EXPECT_TRUE(log.contains("eleventh")) << log.all();
  EXPECT_EQ(m_hero->scripted().getPedestalUsers().size(), 10u);

  ORV::Tav_EventQueryPedestalInfo info;
  info.setSender(riders[3]->getHandle());
  m_actor->onEvent(&info);
  EXPECT_EQ(info.m_isCarrier, 1);
  EXPECT_EQ(info.m_carriedCount, 10u);
  ORV::Tav_EventReleasePedestal release;
  release.setSender(riders[3]->getHandle());
  m_actor->onEvent(&release);
  EXPECT_EQ(m_hero->scripted().getPedestalUsers().size(), 9u);
  EXPECT_EQ(m_hero->scripted().getPedestalUsers()[3], riders[9]->getHandle())
      << "the last one takes its place";
  m_hero->scripted().setPedestalFlag(false);
  EXPECT_TRUE(m_hero->scripted().getPedestalUsers().empty());
}

}  // namespace

namespace {

/// A camera 10 in front of the plane z = 0, over the origin.
class FixedCamera final : public ORV::ICameraController {
 public:
  ORV::Vector3 getCameraPosition() override { return {0.0f, 0.0f, 10.0f}; }
  float getCameraDepth() override { return 10.0f; }
  std::uint32_t getControllerActorRef() override { return ORV::ObjectHandle::kNone; }
  bool isAlwaysActive() override { return true; }
};

}  // namespace

// The rectangle his death keeps the death actor and him in: the camera's view at his depth widened by
// the margins; margins that cross an axis over leave its middle; no camera, or a depth not in front
// of it, gives none.
TEST(HeroDeathMarginsTest, theViewIsWidenedByTheMarginsAndAnAxisCrossedOverLeavesItsMiddle) {
  using Margins = ORV::Tav_PlayerControllerComponent_Template::ScreenMargins;
  TestSupport::EngineSessionParts session;
  float rect[4];
  EXPECT_FALSE(ORV::getMarginRect(Margins{}, 0.0f, rect)) << "no camera";
  ORV::CameraControllerManager director;
  FixedCamera camera;
  director.registerController(&camera);
  director.setMainController(&camera, 1.0f, 1.0f);
  director.teleport(camera.getCameraPosition());
  director.update(1.0f / 60.0f);
  float view[4];
  ASSERT_TRUE(director.getVisibleRect(view, 0.0f));
  ASSERT_LT(view[0], view[2]);
  struct Case {
    const char* name;
    Margins margins;
    float expected[4];
  };
  const float midX = (view[0] + view[2]) * 0.5f;
  const float midY = (view[1] + view[3]) * 0.5f;
  const float width = view[2] - view[0];
  const float height = view[3] - view[1];
  const Case cases[] = {
      {"none", Margins{}, {view[0], view[1], view[2], view[3]}},
      {"widened",
       Margins{1.0f, 2.0f, 3.0f, 4.0f},
       {view[0] - 1.0f, view[1] - 4.0f, view[2] + 2.0f, view[3] + 3.0f}},
      {"narrowed",
       Margins{-1.0f, -1.0f, -1.0f, -1.0f},
       {view[0] + 1.0f, view[1] + 1.0f, view[2] - 1.0f, view[3] - 1.0f}},
      {"crossed over", Margins{-width, -width, -height, -height}, {midX, midY, midX, midY}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ORV::getMarginRect(c.margins, 0.0f, rect));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], c.expected[i], 1e-4f) << i;
  }
  EXPECT_FALSE(ORV::getMarginRect(Margins{}, 12.0f, rect)) << "behind the camera";
  director.unregisterController(&camera);
}
