// The hero's moves on hand-made terrain, driven frame by frame through the
// front end's entry points: the stick's direction classes, the U-turn when he
// turns round (and the skid when he lets go of a sprint), the hover only while
// its ability is on, the run up a slanted wall and the jump from it, each
// reported to the front end as a running direction, and the slide down a wall;
// at a ledge, the step back from its end when he stands still there wanting
// to go, and the grab of its corner, which its owner feels with his speed.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HeroTerrainFixture.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysLayer.h"
#include "engine/physics/PhysWorld.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLedge.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"

using HeroTest::Hero;
using HeroTest::kDt;
using ORV::Vector2;

namespace {

/// The front end's side of the running-direction reports.
struct RecordingHost final : ORV::Tav_GameFlowHost {
  struct Report {
    std::int32_t code;
    std::int64_t durationMs;
    std::int32_t kind;
  };
  void setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t kind) override {
    reports.push_back({code, durationMs, kind});
  }
  void clearChrono(bool) override {}
  std::vector<Report> reports;
};

class HeroMovesTest : public HeroTest::HeroTerrainFixture {
 protected:
  HeroMovesTest() {
    m_powerUps.registerPowerUps();
    m_game.setGameFlowHost(&m_host);
  }
  ~HeroMovesTest() override { m_game.setGameFlowHost(nullptr); }

  /// The hero dropped at pos until he stands, as the first player.
  void standAt(Vector2 pos) {
    makeHero(pos);
    m_game.getPlayer().m_actor = m_actor->getHandle();
    m_game.getPlayer().m_hitPoints = 1;
    for (int i = 0; i < 120 && !landed(); ++i) frame();
    ASSERT_TRUE(landed());
  }
  static void right(Hero& hero) { runRight(hero); }
  static void left(Hero& hero) { runLeft(hero); }
  static void sprintRight(Hero& hero) {
    hero.onInputAction(Hero::kSprintHeld);
    runRight(hero);
  }

  ORV::Tav_PowerUpManager m_powerUps;
  ORV::Tav_GameManager m_game;
  RecordingHost m_host;
};

TEST_F(HeroMovesTest, theStickIsClassedBySectorsWithTheRightOneFirst) {
  addPolyline({{-20.0f, 0.0f}, {20.0f, 0.0f}});
  standAt({0.0f, 1.0f});
  struct Case {
    std::vector<Hero::Action> actions;
    std::int32_t direction;
  };
  // up and right together lie on the border of two sectors: right wins
  const Case cases[] = {{{Hero::kRight, Hero::kUp}, Hero::kDirRight},
                        {{Hero::kUp}, Hero::kDirUp},
                        {{Hero::kLeft}, Hero::kDirLeft},
                        {{Hero::kDown}, Hero::kDirDown},
                        {{}, Hero::kDirNone}};
  for (const Case& c : cases) {
    frame([&](Hero& hero) {
      for (const Hero::Action action : c.actions) hero.onInputActionValue(action, 1.0f);
    });
    EXPECT_EQ(m_hero->input().getDirection(), c.direction);
    frame();  // let go between cases, so each is a fresh direction
  }
  // a held direction keeps its class and issues no new facing request (once the turn to the left is over)
  frames(30);
  frame(left);
  EXPECT_FALSE(m_hero->input().isUnchanged());
  frame(left);
  EXPECT_TRUE(m_hero->input().isUnchanged());
}

// Under a turned gravity the stick turns with it: its right lies along his side axis and its up
// against gravity, and the turned direction is classed again; the screen's class stays the stick's.
TEST_F(HeroMovesTest, theStickTurnsWithGravity) {
  addPolyline({{-20.0f, 0.0f}, {20.0f, 0.0f}});
  standAt({0.0f, 1.0f});
  ORV::PhysLayer* layer = m_world->findLayer(0.0f);
  ASSERT_NE(layer, nullptr);
  ORV::Actor owner;
  ORV::PhysForceFieldDesc desc;
  desc.m_kind = ORV::ForceFieldKind::Box;
  desc.m_boxSize = {1000.0f, 1000.0f};
  ORV::PhysForceField field;
  field.m_desc = &desc;
  ORV::PhysForceFieldEntry region{owner.getHandle().value(), layer, &field};
  layer->addGravityRegion(region);
  struct Case {
    const char* name;
    Vector2 gravity;
    std::int32_t right;
    std::int32_t up;
  };
  const Case cases[] = {{"down", {0.0f, -40.0f}, Hero::kDirRight, Hero::kDirUp},
                        {"to the right", {40.0f, 0.0f}, Hero::kDirUp, Hero::kDirLeft},
                        {"to the left", {-40.0f, 0.0f}, Hero::kDirDown, Hero::kDirRight},
                        {"up", {0.0f, 40.0f}, Hero::kDirLeft, Hero::kDirDown},
                        {"slanted", {24.0f, -32.0f}, Hero::kDirRight, Hero::kDirUp}};
  const auto same = [](Vector2 a, Vector2 b) { return (a - b).length() < 1e-5f; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desc.m_force = c.gravity;
    const Vector2 down = c.gravity * (1.0f / c.gravity.length());
    frame();
    ASSERT_TRUE(same(m_hero->gravity().getDir(), down));
    frame(right);
    const ORV::Tav_HeroInputRoad::GravityInputRecord& turned = m_hero->input().getGravityInput();
    EXPECT_EQ(m_hero->input().getDirection(), Hero::kDirRight);
    EXPECT_TRUE(same(turned.raw, m_hero->gravity().getSideAxis())) << turned.raw.x << ", " << turned.raw.y;
    EXPECT_EQ(turned.direction, c.right);
    frame();
    frame([](Hero& hero) { hero.onInputAction(Hero::kUp); });
    EXPECT_EQ(m_hero->input().getDirection(), Hero::kDirUp);
    EXPECT_TRUE(same(turned.raw, down * -1.0f)) << turned.raw.x << ", " << turned.raw.y;
    EXPECT_EQ(turned.direction, c.up);
    // held, it keeps its class like the screen's
    frame([](Hero& hero) { hero.onInputAction(Hero::kUp); });
    EXPECT_TRUE(turned.unchanged);
    EXPECT_EQ(turned.direction, c.up);
    frame();
    EXPECT_EQ(m_hero->input().getGravityInput().direction, Hero::kDirNone);
  }
  layer->removeGravityRegion(region);
}

TEST_F(HeroMovesTest, turningRoundIsAUTurnThatFlipsHimWhenItEndsAndALetGoSprintSkids) {
  addPolyline({{-100.0f, 0.0f}, {100.0f, 0.0f}});
  standAt({0.0f, 1.0f});
  frames(60, right);
  ASSERT_FALSE(m_actor->isFlipped());
  ASSERT_GT(m_physics->getSpeed().x, 3.0f);

  // left: a ground U-turn (the animation's input 17 reads its kind); he still faces right until it ends
  frame(left);
  EXPECT_EQ(m_hero->ground().getUTurnKind(), ORV::Tav_HeroGroundMoves::kUTurnGround);
  EXPECT_FALSE(m_actor->isFlipped());
  m_hero->ground().startUTurn(ORV::Tav_HeroGroundMoves::kUTurnAir);
  EXPECT_EQ(m_hero->ground().getUTurnKind(), ORV::Tav_HeroGroundMoves::kUTurnGround)
      << "a turn asked for while one runs is ignored";
  const int turnFrames = static_cast<int>(m_heroTemplate.m_uTurnTime / kDt + 0.5f);
  frames(turnFrames - 2, left);
  EXPECT_TRUE(m_hero->ground().isUTurning());
  frames(2, left);
  EXPECT_FALSE(m_hero->ground().isUTurning());
  EXPECT_TRUE(m_actor->isFlipped());
  frames(60, left);
  EXPECT_LT(m_physics->getSpeed().x, -3.0f);

  // a turn his animation marks: its flip marker turns him at once, its end marker ends the turn
  frame(right);
  ASSERT_TRUE(m_hero->ground().isUTurning());
  ASSERT_TRUE(m_actor->isFlipped());
  for (const std::uint32_t marker : {0x0de8bc77u, 0xaf4900bcu}) {
    ORV::AnimGameplayEvent event;
    event.m_name = ORV::NameId(marker);
    m_actor->onEvent(&event);
  }
  EXPECT_FALSE(m_actor->isFlipped());
  EXPECT_FALSE(m_hero->ground().isUTurning());
  frames(60, right);
  EXPECT_FALSE(m_actor->isFlipped()) << "the turn flipped him once";
  frames(60, left);

  // sprinting, then letting go: he skids to a stop
  frames(90, [](Hero& hero) {
    hero.onInputAction(Hero::kSprintHeld);
    left(hero);
  });
  ASSERT_TRUE(m_hero->ground().isSprinting());
  frame([](Hero& hero) { hero.onInputAction(Hero::kSprintHeld); });
  frame([](Hero& hero) { hero.onInputAction(Hero::kSprintHeld); });
  EXPECT_TRUE(m_hero->ground().isSkidding());
  frames(120);
  EXPECT_FALSE(m_hero->ground().isSkidding());
  EXPECT_NEAR(m_physics->getSpeed().length(), 0.0f, 1e-3f);
}

TEST_F(HeroMovesTest, heHoversOnlyWhileTheHoverAbilityIsOnAndLetsGoAfterTheReleaseTime) {
  addPolyline({{-20.0f, 0.0f}, {20.0f, 0.0f}});
  for (const bool fly : {false, true}) {
    SCOPED_TRACE(fly);
    m_powerUps.setFlag(ORV::Tav_PowerUpManager::kFly, fly ? 1 : 0);
    standAt({0.0f, 1.0f});
    frame(press);
    frame(hold);
    ASSERT_EQ(m_hero->getCurrentState(), &m_hero->stateJump());
    // up, then a second press on the way down
    for (int i = 0; i < 120 && m_physics->getSpeed().y > 0.0f; ++i) frame();
    frame(press);
    bool hovered = false;
    float slowestFall = 0.0f;
    for (int i = 0; i < 40; ++i) {
      frame(hold);
      hovered = hovered || m_hero->getCurrentState() == &m_hero->stateHelicopter();
      if (i == 39) slowestFall = m_physics->getSpeed().y;
    }
    EXPECT_EQ(hovered, fly);
    if (fly) {
      EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateHelicopter());
      EXPECT_EQ(m_hero->modes().get(), Hero::kModeHover);
      EXPECT_GT(slowestFall, -m_heroTemplate.m_hoverFallSpeedRef - 0.5f) << "the hover holds the fall back";
      // let go: the hover lasts its release time, then he falls and cannot hover for the cooldown
      const int release = static_cast<int>(m_heroTemplate.m_hoverReleaseTime / kDt + 0.5f);
      frames(release);
      EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateHelicopter());
      frames(3);
      EXPECT_NE(m_hero->getCurrentState(), &m_hero->stateHelicopter());
      EXPECT_EQ(m_hero->modes().get(), Hero::kModeNormal);
      EXPECT_EQ(m_physics->getGravityMultiplier(), 1.0f) << "leaving the hover gives gravity back whole";
    }
    m_hero->onActorClearComponents();
    m_hero = nullptr;
  }
}

TEST_F(HeroMovesTest, aWallRunAndTheJumpFromItTellTheFrontEndWhichWayHeRuns) {
  // the floor rises by a 40 degree slope into a wall leaning at 75 degrees
  addPolyline({{-20.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 3.36f}, {6.68f, 13.36f}, {20.0f, 13.36f}});
  m_powerUps.setFlag(ORV::Tav_PowerUpManager::kWallRun, 1);
  standAt({-15.0f, 1.0f});
  frames(70, sprintRight);  // the landing's sprint block, then up to speed
  ASSERT_TRUE(m_hero->ground().isSprinting());
  bool onWall = false;
  for (int i = 0; i < 120 && !onWall; ++i) {
    frame(sprintRight);
    const ORV::PolyLineEdge* edge = m_physics->getCurrentEdge();
    onWall = edge != nullptr && m_physics->getEdgeOrientation(edge->m_direction) == 1;
  }
  ASSERT_TRUE(onWall) << "he runs up the wall while he sprints";
  frame(sprintRight);
  ASSERT_FALSE(m_host.reports.empty());
  EXPECT_EQ(m_host.reports.back().code, ORV::Tav_GameFlowHost::kRunRight) << "running up to the right";
  EXPECT_EQ(m_host.reports.back().durationMs, 800);
  EXPECT_EQ(m_host.reports.back().kind, ORV::Tav_GameFlowHost::kFromMove);

  // a jump from the wall sends him away from it, to the left
  m_host.reports.clear();
  frame([](Hero& hero) {
    sprintRight(hero);
    press(hero);
  });
  frame(sprintRight);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateJump());
  ASSERT_FALSE(m_host.reports.empty());
  EXPECT_EQ(m_host.reports.back().code, ORV::Tav_GameFlowHost::kRunLeft);
  EXPECT_EQ(m_host.reports.back().durationMs, 800);
  EXPECT_EQ(m_host.reports.back().kind, ORV::Tav_GameFlowHost::kFromMove);
  frames(5);
  EXPECT_LT(m_physics->getSpeed().x, 0.0f);
}

TEST_F(HeroMovesTest, fallingAlongAWallHeSlidesDownItAndHoldingAwayLetsGo) {
  // a tall wall on his right, its face toward him
  addPolyline({{-20.0f, 0.0f}, {-5.0f, 0.0f}});
  addPolyline({{3.0f, -80.0f}, {3.0f, 30.0f}});
  standAt({-10.0f, 1.0f});
  // dropped beside the wall, drifting into it
  m_actor->setPos(ORV::Vector3(2.3f, 20.0f, 0.0f));
  m_physics->unstickFromEdge(true);
  bool slid = false;
  for (int i = 0; i < 120 && !slid; ++i) {
    frame(right);
    slid = m_hero->getCurrentState() == &m_hero->stateWallSlide();
  }
  ASSERT_TRUE(slid);
  EXPECT_FALSE(m_actor->isFlipped()) << "he faces the wall on his right";
  frames(20);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateWallSlide());
  EXPECT_GE(m_physics->getSpeed().y, -m_heroTemplate.m_wallSlideMaxSpeed - 0.5f)
      << "the slide is held to its top speed";
  // holding away from the wall for the release time lets go
  const int release = static_cast<int>(m_heroTemplate.m_wallSlideReleaseTime / kDt + 0.5f);
  frames(release + 2, left);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateFalling());
}

// Hovering in a wind: a side wind carries him along and holds his fall back, an up wind lifts him
// but no faster than his largest rise speed, and a wind blowing from something he carries does not
// touch him.
TEST_F(HeroMovesTest, windsCarryAndLiftHisHoverUpToHisLargestRiseSpeed) {
  addPolyline({{-100.0f, 0.0f}, {100.0f, 0.0f}});
  m_powerUps.setFlag(ORV::Tav_PowerUpManager::kFly, 1);
  struct Wind {
    const char* name;
    Vector2 force;
    Vector2 factors;
    bool carried;
  };
  struct Flight {
    Vector2 speed;
    float height = 0.0f;
  };
  // hovers from the top of a jump for 40 frames in the wind
  const auto hoverIn = [&](const Wind& wind) {
    standAt({0.0f, 1.0f});
    frame(press);
    frame(hold);
    for (int i = 0; i < 120 && m_physics->getSpeed().y > 0.0f; ++i) frame();
    frame(press);
    ORV::Actor owner;
    if (wind.carried) m_actor->getAttachedList().attach(owner.getHandle());
    ORV::PhysForceFieldDesc desc;
    desc.m_kind = ORV::ForceFieldKind::Box;
    desc.m_boxSize = {400.0f, 400.0f};
    desc.m_force = wind.force;
    desc.m_multipliers = wind.factors;
    ORV::PhysForceField field;
    field.m_desc = &desc;
    owner.setPos(m_actor->getPos());
    const bool blows = wind.force.x != 0.0f || wind.force.y != 0.0f;
    if (blows) m_world->addForceField(owner.getHandle().value(), &field, 0.0f);
    Flight flight;
    for (int i = 0; i < 40; ++i) {
      frame(hold);
      EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateHelicopter());
    }
    flight.speed = m_physics->getSpeed();
    flight.height = pos().y;
    if (blows) m_world->removeForceField(owner.getHandle().value(), &field);
    if (wind.carried) owner.getAttachedList().detachFromParent();
    m_hero->onActorClearComponents();
    m_hero = nullptr;
    return flight;
  };
  const Flight still = hoverIn({"still air", {}, {1.0f, 1.0f}, false});
  const Flight side = hoverIn({"side wind", {30.0f, 0.0f}, {0.5f, 1.0f}, false});
  const Flight up = hoverIn({"up wind", {0.0f, 120.0f}, {1.0f, 1.0f}, false});
  const Flight carriedUp = hoverIn({"up wind he carries", {0.0f, 120.0f}, {1.0f, 1.0f}, true});
  EXPECT_LT(still.speed.y, 0.0f) << "in still air the hover comes down slowly";
  EXPECT_GT(side.speed.x, 0.0f) << "a side wind carries him along";
  EXPECT_GT(side.speed.y, 0.7f * still.speed.y) << "and holds his fall back";
  EXPECT_GT(up.speed.y, 0.0f) << "an up wind lifts him";
  EXPECT_LE(up.speed.y, m_heroTemplate.m_hoverMaxRiseSpeed) << "no faster than his largest rise speed";
  EXPECT_FLOAT_EQ(carriedUp.speed.y, still.speed.y) << "a wind of his own does not touch him";
  EXPECT_FLOAT_EQ(carriedUp.height, still.height);
}

// Standing still at the very end of a ledge (within the look-ahead of the drop) while his move rules
// want him going (the sprint held), he steps back by his physics radius, whichever way he faces; without
// that wish he stays where he stands.
TEST_F(HeroMovesTest, standingStillAtALedgesEndWantingToGoHeStepsBackFromIt) {
  struct Case {
    const char* name;
    bool flipped;
    bool sprint;
    float moved;
  };
  const float radius = m_physicsTemplate.m_radius;
  for (const Case& c :
       {Case{"facing the drop", false, true, -radius}, Case{"his back to it", true, true, -radius},
        Case{"not wanting to go", false, false, 0.0f}}) {
    SCOPED_TRACE(c.name);
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    m_hero = nullptr;
    m_polylines.clear();
    // flat ground ending in a drop at x = 5
    addPolyline({{-20.0f, 0.0f}, {5.0f, 0.0f}, {5.0f, -10.0f}});
    standAt({0.0f, 1.0f});
    const float endX = 5.0f - 0.5f * m_heroTemplate.m_edgeLookAheadDistance;
    m_actor->setFlipped(c.flipped);
    m_actor->setPositionAndAngleFrom(ORV::Vector3(endX, pos().y, 0.0f), 0.0f, nullptr);
    m_physics->setSpeed(Vector2());
    frame();
    ASSERT_TRUE(landed());
    ASSERT_NEAR(pos().x, endX, 1e-3f);
    ASSERT_NE(m_hero->ledge().getEdgeEndAhead(), 0) << "the drop is within his look-ahead";
    const auto still = [&](Hero& hero) {
      if (c.sprint) hero.onInputActionValue(Hero::kSprintHeld, 1.0f);
    };
    // the landing's sprint block runs out first
    const int block = static_cast<int>(m_heroTemplate.m_sprintBlockTime / kDt) + 2;
    for (int i = 0; i < block && std::abs(pos().x - endX) < 1e-3f; ++i) frame(still);
    frames(5, still);
    EXPECT_NEAR(pos().x - endX, c.moved, 0.02f);
    EXPECT_TRUE(landed()) << "the step keeps him on the ledge";
    EXPECT_EQ(m_actor->isFlipped(), c.flipped) << "the step does not turn him";
  }
}

/// The owner of a ledge: it records the grabs of its polyline it hears.
struct GrabLog final : ORV::IEventListener {
  void onEvent(ORV::Event* event) override {
    if (auto* hang = dynamic_cast<ORV::EventHanging*>(event); hang != nullptr && hang->m_hanging != 0) {
      ++grabs;
      speed = hang->m_speed;
    }
  }
  int grabs = 0;
  Vector2 speed;
};

// Jumping up beside a ledge an actor owns, he grabs its corner on the way down, and the owner hears the
// grab with the speed he caught it with (not the stop of the hang).
TEST_F(HeroMovesTest, theOwnerOfALedgeHearsItsGrabWithTheSpeedHeCaughtItWith) {
  addPolyline({{-20.0f, 0.0f}, {4.0f, 0.0f}});
  ORV::PolyLine& ledge = addPolyline({{4.0f, 0.0f}, {4.0f, 3.2f}, {10.0f, 3.2f}});
  ORV::Actor owner;
  ledge.setOwner(&owner);
  GrabLog log;
  owner.registerEventListener(ORV::EventHanging::kClassId, &log);
  // his own body and hang probe, with which a corner above the wall beside him is in reach
  m_physicsTemplate.m_radius = 0.4f;
  m_heroTemplate.m_hangProbeRadius = 0.5f;
  standAt({2.5f, 1.0f});
  frame([](Hero& hero) { press(hero); });
  Vector2 before;
  for (int i = 0; i < 120 && m_hero->getCurrentState() != &m_hero->stateHanging(); ++i) {
    before = m_physics->getSpeed();
    frame([](Hero& hero) {
      hold(hero);
      runRight(hero);
    });
  }
  ASSERT_EQ(m_hero->getCurrentState(), &m_hero->stateHanging())
      << "no hang at " << pos().x << ", " << pos().y;
  EXPECT_EQ(log.grabs, 1);
  EXPECT_GT(before.length(), 0.1f) << "he was still moving as he caught it";
  EXPECT_FLOAT_EQ(log.speed.x, before.x);
  EXPECT_FLOAT_EQ(log.speed.y, before.y);
  EXPECT_EQ(m_physics->getSpeed().length(), 0.0f) << "the hang stops him";
  owner.unregisterEventListener(ORV::EventHanging::kClassId, &log);
  ledge.setOwner(nullptr);
}

}  // namespace
