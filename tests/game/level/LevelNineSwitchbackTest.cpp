// Level 1-9's end from the build's cooked data: the switchback. From the top of the last wall the
// hero drops onto a shelf whose end (a trigger sending a backward run to the game manager) turns
// him back; he runs back along it, drops to the floor below, where a second trigger sends him
// running on, and reaches the flag under the shelf. A Crumbler stands on the floor under the
// shelf's end and turns to watch him pass over it each way, each turn waiting for its U-turn
// action to play the turn's animation to its end. The hero is driven as the front end drives him
// in a level that runs by itself: running the way the last run direction from a level trigger
// says (right to begin with).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/ai/AIUTurnAction.h"
#include "game/rules/Tav_GameFlowHost.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;
using FlowHost = ORV::Tav_GameFlowHost;
using LevelTest::componentOf;

/// The flow host of the run: the run directions the level sends, and its end.
class DirectionRecorder final : public FlowHost {
 public:
  struct Direction {
    std::int32_t code;
    std::int32_t source;
    float x;
    float y;
  };
  void setRunDirection(std::int32_t code, std::int64_t, std::int32_t source) override {
    const ORV::Vector3 at = hero != nullptr ? hero->getPos() : ORV::Vector3();
    directions.push_back({code, source, at.x, at.y});
    if (source == kFromLevelTrigger && (code == kRunRight || code == kRunLeft)) running = code;
  }
  void clearChrono(bool levelEnd) override { ended = ended || levelEnd; }

  const ORV::Actor* hero = nullptr;
  std::vector<Direction> directions;
  std::int32_t running = kRunRight;
  bool ended = false;
};

class LevelNineSwitchbackTest : public LevelTest::MechanicSceneFixture {
 protected:
  void SetUp() override {
    if (!setUpScene("scenes/w1_l9.isc", 1)) return;
    crumbler = find("crumbler_below");
    ASSERT_NE(crumbler, nullptr);
    crumblerAI = componentOf<ORV::AIComponent>(*crumbler);
    ASSERT_NE(crumblerAI, nullptr);
    recorder.hero = heroActor;
    game->setGameFlowHost(&recorder);
  }

  /// One frame as the front end sends it: the sprint and the way the level last said.
  void run() {
    hero->onInputActionValue(Hero::kSprintHeld, 1.0f);
    hero->onInputActionValue(recorder.running == FlowHost::kRunLeft ? Hero::kLeft : Hero::kRight, 1.0f);
    runFrames(1);
  }

  /// The Crumbler's U-turn action while it plays (null otherwise).
  const ORV::AIUTurnAction* crumblerTurn() const {
    const ORV::AIBehavior* behavior = crumblerAI->getCurrentBehavior();
    return behavior != nullptr ? dynamic_cast<const ORV::AIUTurnAction*>(behavior->getCurrentAction())
                               : nullptr;
  }

  ORV::Actor* crumbler = nullptr;
  ORV::AIComponent* crumblerAI = nullptr;
  DirectionRecorder recorder;
};

}  // namespace

TEST_F(LevelNineSwitchbackTest, theShelfsEndTurnsHimBackAndTheFloorBelowSendsHimOnToTheFlag) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // on the last wall's top, a few steps before its edge
  heroActor->teleportTo({526.0f, 9.5f, heroActor->getPos().z});
  float furthestOnShelf = 0.0f;
  float nearestBelow = 1e9f;
  int frame = 0;
  for (; frame < 900 && !recorder.ended; ++frame) {
    run();
    ASSERT_FALSE(dead()) << "he died at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
    const ORV::Vector3 at = heroActor->getPos();
    if (at.y > 5.0f && at.y < 7.0f && at.x > 531.5f) furthestOnShelf = std::max(furthestOnShelf, at.x);
    if (at.y < 1.0f && at.x > 529.0f) nearestBelow = std::min(nearestBelow, at.x);
  }
  std::vector<DirectionRecorder::Direction> fromTriggers;
  for (const auto& direction : recorder.directions)
    if (direction.source == FlowHost::kFromLevelTrigger) fromTriggers.push_back(direction);
  ASSERT_EQ(fromTriggers.size(), 2u) << "the two triggers each send one run direction";
  // back at the shelf's end (x 542, 5.6 up), on again on the floor below (x 530.8)
  EXPECT_EQ(fromTriggers[0].code, FlowHost::kRunLeft);
  EXPECT_NEAR(fromTriggers[0].x, 542.0f, 1.0f);
  EXPECT_NEAR(fromTriggers[0].y, 5.6f, 0.5f);
  EXPECT_EQ(fromTriggers[1].code, FlowHost::kRunRight);
  EXPECT_NEAR(fromTriggers[1].x, 530.8f, 1.0f);
  EXPECT_LT(fromTriggers[1].y, 5.0f) << "it sent him on from the shelf";
  EXPECT_LT(furthestOnShelf, 543.5f) << "he ran on along the shelf past its end";
  EXPECT_LT(nearestBelow, 531.5f) << "he dropped off the shelf's start";
  EXPECT_TRUE(recorder.ended) << "he never reached the flag: he is at " << heroActor->getPos().x << ", "
                              << heroActor->getPos().y;
}

TEST_F(LevelNineSwitchbackTest, theCrumblerBelowTheShelfTurnsWithItsUTurnAsHePassesOverItEachWay) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ASSERT_TRUE(crumbler->isFlipped()) << "it starts facing the way he comes from";
  heroActor->teleportTo({526.0f, 9.5f, heroActor->getPos().z});
  /// A turn: where he was and which way he ran as it began, and the frames its U-turn played.
  struct Turn {
    float heroX = 0.0f;
    std::int32_t heroRunning = 0;
    int turningFrames = 0;
    bool faced = false;
  };
  std::vector<Turn> turns;
  bool flipped = crumbler->isFlipped();
  bool turning = false;
  for (int frame = 0; frame < 900 && !recorder.ended; ++frame) {
    run();
    const bool nowTurning = crumblerTurn() != nullptr;
    if (nowTurning && !turning) turns.push_back({heroActor->getPos().x, recorder.running});
    if (nowTurning) ++turns.back().turningFrames;
    turning = nowTurning;
    if (crumbler->isFlipped() != flipped) {
      flipped = crumbler->isFlipped();
      // it faces the other way once its U-turn is over, not while it plays
      ASSERT_FALSE(turns.empty()) << "it turned round with no U-turn on frame " << frame;
      EXPECT_FALSE(nowTurning) << "it faced round while its U-turn still played";
      EXPECT_FALSE(turns.back().faced) << "one U-turn turned it twice";
      turns.back().faced = true;
    }
  }
  ASSERT_TRUE(recorder.ended) << "he never reached the flag";
  ASSERT_EQ(turns.size(), 2u) << "it did not turn once as he passed over it and once as he came back";
  // over it on the way to the shelf's end, it turns after him; back along the shelf, again
  EXPECT_EQ(turns[0].heroRunning, FlowHost::kRunRight);
  EXPECT_GT(turns[0].heroX, crumbler->getPos().x);
  EXPECT_EQ(turns[1].heroRunning, FlowHost::kRunLeft);
  EXPECT_LT(turns[1].heroX, crumbler->getPos().x);
  EXPECT_TRUE(crumbler->isFlipped()) << "it was left facing away from the way he went";
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.heroX);
    EXPECT_TRUE(turn.faced) << "its U-turn ended without turning it";
    // the turn's animation runs 20 frames: the action holds it till the end
    EXPECT_GE(turn.turningFrames, 19) << "its U-turn ended before its animation";
    EXPECT_LE(turn.turningFrames, 22);
  }
}
