// The breakable: punches crack it stage by stage, the last stage breaks it and
// pays once; checkpoints keep its stages, and one broken after the last
// checkpoint is whole again after a revert.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PrizesFixture.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/physics/PhysShape.h"
#include "game/ai/rewards/Tav_BreakableAIComponent.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_BreakableEvents.h"

namespace {

using PrizesTest::PrizesFixture;

// Drives a breakable crate through its whole life on the shared prize scene. The constructor fills
// the crate's templates and declares them as an actor; SetUp then spawns a hero to its left and
// the crate at the origin. Punches go straight to the crate's event handler with the hero as
// sender, followed by one frame, and the tests read the outcome from the stage counters, the
// phantom's pause, the event logs and the recorded rewards. The helpers act on m_actor and
// m_breakable, so a test that spawns another crate must repoint both before using them.
class BreakableTest : public PrizesFixture {
 protected:
  BreakableTest() {
    m_crate.m_faction = PrizesTest::kEnemyFaction;
    m_crate.m_health = 100;
    // At level 0 a punch costs 25 of the 100 health, so four punches use it up, one for each of
    // the four stages set below.
    m_crate.m_damagePerLevel = {25};
    m_crate.m_reviveOnCheckpoint = 0;
    m_crate.m_breakReward = new ORV::Tav_EventSpawnRewardHeart();
    // no crack animations: each stage is passed at once
    m_crate.m_stages.resize(4);
    m_phantom.m_shape = new ORV::PhysShapeCircle(0.5f);
    // The templates are declared by address, so a test can still change m_crate and have crates
    // spawned afterwards follow the change.
    declare("crate.act", {&m_crate, &m_phantom, &m_crateLog});
  }

  void SetUp() override {
    // At x = -2 the hero stands left of the crate, which makes the default punch direction of (1,
    // 0) point away from the attacker.
    spawnHero({-2.0f, 0.0f, 0.0f});
    m_actor = spawn("crate.act", {0.0f, 0.0f, 0.0f}, "crate");
    m_breakable = &component<ORV::Tav_BreakableAIComponent>(*m_actor);
  }

  /// A punch from the hero along direction, then the crate's update.
  void punch(ORV::Vector2 direction = {1.0f, 0.0f}, std::int32_t hitType = 0) {
    ORV::PunchStim stim;
    stim.setSender(m_hero->getHandle());
    stim.m_level = 0;
    stim.m_hitType = hitType;
    stim.m_direction = direction;
    m_actor->onEvent(&stim);
    frame();
  }
  bool phantomPaused() { return component<ORV::PhantomComponent>(*m_actor).isPaused(); }
  // Counts the hit confirmations in the hero's log, one for each punch the crate accepted and not
  // just the one that broke it.
  int breakSuccesses() {
    int n = 0;
    for (const ComponentTest::LoggedEvent& e : log(*m_hero).m_events)
      n += e.classId == ORV::EventHitSuccessful::kClassId ? 1 : 0;
    return n;
  }
  /// The crate's checkpoint state, as the level saves it.
  std::unique_ptr<ORV::CSerializerObjectBinary> saveCheckpoint() {
    auto stream = std::make_unique<ORV::CSerializerObjectBinary>(new ORV::MemoryArchive(), true);
    m_breakable->serializeFields(*stream, ORV::SerializeFlags::kCheckpointSave);
    return stream;
  }
  // The stream was just written, so it is rewound before reading. The fields are loaded before the
  // actor is told of the checkpoint, so that its handlers see the restored values.
  void revertTo(ORV::CSerializerObjectBinary& stream) {
    stream.rewindForReading();
    m_breakable->serializeFields(stream, ORV::SerializeFlags::kCheckpointLoad);
    m_actor->onCheckpointLoaded();
  }
  bool answersBroken() {
    ORV::Tav_EventBreakableQuery query;
    m_actor->onEvent(&query);
    // Without this check, a query nobody answered could pass for a whole crate.
    EXPECT_EQ(query.m_answered, 1);
    return query.m_broken != 0;
  }

  ORV::Tav_BreakableAIComponent_Template m_crate;
  ORV::PhantomComponent_Template m_phantom;
  ComponentTest::EventLog_Template m_crateLog;
  ORV::Actor* m_actor = nullptr;
  ORV::Tav_BreakableAIComponent* m_breakable = nullptr;
};

TEST_F(BreakableTest, fourStagesBreakOnTheFourthPunchAndPayOnce) {
  // Health goes 75, 50, 25 over these three punches; the fourth below takes it to 0.
  for (std::uint32_t stage = 1; stage <= 3; ++stage) {
    punch();
    EXPECT_EQ(m_breakable->getTargetStage(), stage);
    EXPECT_EQ(m_breakable->getAnimStage(), stage) << "no crack to play: the stage shows at once";
    EXPECT_FALSE(phantomPaused());
    EXPECT_FALSE(answersBroken());
  }
  EXPECT_TRUE(m_rewards.m_rewards.empty());
  punch();
  EXPECT_TRUE(m_breakable->isBroken());
  EXPECT_TRUE(answersBroken());
  EXPECT_TRUE(phantomPaused()) << "broken: it no longer collides";
  EXPECT_EQ(log(*m_actor).count(ORV::EventDead::kClassId), 1);
  ASSERT_EQ(m_rewards.m_rewards.size(), 1u);
  EXPECT_EQ(m_rewards.m_rewards[0].classId, ORV::Tav_EventSpawnRewardHeart::kClassId);
  EXPECT_EQ(m_rewards.m_rewards[0].receiver.value(), m_hero->getHandle().value());
  EXPECT_EQ(breakSuccesses(), 4);
  // a broken crate takes no more punches and pays no more
  punch();
  punch();
  EXPECT_EQ(m_rewards.m_rewards.size(), 1u);
  EXPECT_EQ(breakSuccesses(), 4);
  ORV::EventQueryCanStickOrCollide query;
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_canCollide, 0u);
}

TEST_F(BreakableTest, brokenAfterTheLastCheckpointItIsWholeAgainAfterARevert) {
  punch();
  // Taken at stage 1 with 75 health, so three more punches break the crate, both before the revert
  // and after it.
  auto checkpoint = saveCheckpoint();
  for (int i = 0; i < 3; ++i) punch();
  ASSERT_TRUE(m_breakable->isBroken());
  revertTo(*checkpoint);
  EXPECT_FALSE(m_breakable->isBroken());
  EXPECT_EQ(m_breakable->getTargetStage(), 1u);
  EXPECT_EQ(m_breakable->m_health, 75) << "the health comes back with the checkpoint";
  EXPECT_FALSE(phantomPaused()) << "whole again, it collides again";
  EXPECT_FALSE(answersBroken());
  for (int i = 0; i < 3; ++i) punch();
  EXPECT_TRUE(m_breakable->isBroken());
  // The reward record belongs to the test and is not rolled back, so it holds the payment from
  // before the revert as well.
  EXPECT_EQ(m_rewards.m_rewards.size(), 2u) << "broken again, it pays again";

  // broken before the checkpoint, it stays broken
  auto brokenCheckpoint = saveCheckpoint();
  revertTo(*brokenCheckpoint);
  EXPECT_TRUE(m_breakable->isBroken());
  EXPECT_TRUE(phantomPaused());
}

TEST_F(BreakableTest, aCheckpointPastTheStageListIsCutToIt) {
  // a damaged save: the two counters far past the four stages
  ORV::CSerializerObjectBinary damaged(new ORV::MemoryArchive(), true);
  // The qualified call writes the base class's part alone. The two counters follow by hand, in the
  // order the crate reads them, so they can hold values that normal play would not reach.
  m_breakable->ORV::AIComponent::serializeFields(damaged, ORV::SerializeFlags::kCheckpointSave);
  std::uint32_t stage = 900;
  damaged.serializeU32("animStage", stage);
  damaged.serializeU32("targetStage", stage);
  revertTo(damaged);
  EXPECT_EQ(m_breakable->getTargetStage(), 4u);
  EXPECT_LE(m_breakable->getAnimStage(), 4u);
}

TEST_F(BreakableTest, theHitAxisTheAttackersSideAndTheBlastDecideWhatAPunchDoes) {
  struct Case {
    const char* what;
    // In radians, while the punch direction below is in degrees: 0.5 is about 28.6 degrees, so 20
    // passes and 60 does not. Zero turns the angle test off.
    float tolerance;
    std::int32_t checkSide;
    float directionDeg;
    std::int32_t hitType;
    std::uint32_t stageAfter;
  };
  const Case cases[] = {
      {"any direction without a tolerance", 0.0f, 1, 60.0f, 0, 1},
      {"60 degrees off a 0.5 rad tolerance is ignored", 0.5f, 1, 60.0f, 0, 0},
      {"20 degrees off a 0.5 rad tolerance counts", 0.5f, 1, 20.0f, 0, 1},
      {"the back of the axis counts too", 0.5f, 0, 180.0f, 0, 1},
      {"a punch pulling towards the attacker is ignored", 0.0f, 1, 180.0f, 0, 0},
      {"without the side test it counts", 0.0f, 0, 180.0f, 0, 1},
      {"a blast takes its fixed damage: all of it", 0.0f, 1, 0.0f, 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both settings must be on the template before the spawn, since each case tests a fresh crate
    // made from it.
    m_crate.m_hitAngleTolerance = c.tolerance;
    m_crate.m_checkAttackerSide = c.checkSide;
    ORV::Actor* crate = spawn("crate.act", {0.0f, 0.0f, 0.0f}, "crate");
    // The helpers now address the new crate. The earlier one stays in the scene at the same spot,
    // but gets no punch because the stim is sent to m_actor directly.
    std::swap(crate, m_actor);
    m_breakable = &component<ORV::Tav_BreakableAIComponent>(*m_actor);
    const float a = c.directionDeg * std::numbers::pi_v<float> / 180.0f;
    punch({std::cos(a), std::sin(a)}, c.hitType);
    EXPECT_EQ(m_breakable->getTargetStage(), c.stageAfter);
  }
}

TEST_F(BreakableTest, levelLogicBreaksItWithoutARewardAndRestoresIt) {
  ORV::Tav_EventBreakableBreak request;
  request.m_breakable = 1;
  m_actor->onEvent(&request);
  EXPECT_FALSE(m_breakable->isBroken()) << "at the next update";
  frame();
  EXPECT_TRUE(m_breakable->isBroken());
  EXPECT_TRUE(m_rewards.m_rewards.empty());
  request.m_breakable = 0;
  m_actor->onEvent(&request);
  // The query follows the pending request, though the stage counters only return to 0 in the frame
  // after it.
  EXPECT_FALSE(answersBroken()) << "a restore on its way answers whole";
  frame();
  EXPECT_EQ(m_breakable->getTargetStage(), 0u);
  EXPECT_EQ(m_breakable->getAnimStage(), 0u);
}

TEST_F(BreakableTest, itsOwnPunchesAndThoseOfItsFactionDoNothing) {
  ORV::PunchStim own;
  own.setSender(m_actor->getHandle());
  own.m_direction = {1.0f, 0.0f};
  m_actor->onEvent(&own);
  // The second crate stands where the hero does and punches along (1, 0), so neither side nor
  // angle would rule the punch out; the shared faction does.
  ORV::Actor* other = spawn("crate.act", {-2.0f, 0.0f, 0.0f}, "other");
  ORV::PunchStim friendly;
  friendly.setSender(other->getHandle());
  friendly.m_direction = {1.0f, 0.0f};
  friendly.m_faction = static_cast<std::int32_t>(PrizesTest::kEnemyFaction);
  m_actor->onEvent(&friendly);
  // One update after both punches, so damage held back until then would show in the stage and
  // health.
  frame();
  EXPECT_EQ(m_breakable->getTargetStage(), 0u);
  EXPECT_EQ(m_breakable->m_health, 100);
}

}  // namespace
