// Collectible Vells from the touch to the count: the flying record's curve and
// timing, the score's credits, red stage and cap, the flight component's one
// report per record, the Vell's pick-ups (plain, orbit, ejection) and its
// checkpoint behaviour, and the music managers' registry.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "VellsFixture.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "game/ai/rewards/FlyingVell.h"
#include "game/ai/rewards/Tav_VellMusicManagerAIComponent.h"
#include "game/events/Tav_EventAddVell.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventVellEjection.h"
#include "game/events/Tav_EventVellReachesScore.h"
#include "game/events/Tav_VellQueryEvents.h"

namespace {

using VellsTest::VellsFixture;
using State = ORV::Tav_AIVells2Behavior;

// ---- the flying record ------------------------------------------------------------------------

class FlyingVellTest : public ::testing::Test {
 protected:
  // The orbit test reads angles around (512, 384), which is where the world origin projects with
  // this camera.
  FlyingVellTest() { VellsTest::lookAtOrigin(m_adapter); }
  ORV::FlyingVell record(const ORV::FlyingVell::Orbit* orbit = nullptr) {
    // Both setup calls are made here in the order the tests rely on: init takes the counter's
    // place on screen and the optional orbit, then startLeg begins the flight from the same world
    // point. A null orbit gives a record that flies straight to the counter.
    ORV::FlyingVell r;
    r.init({450.0f, 100.0f}, ORV::ObjectHandle(ORV::ObjectHandle::kNone), 0.5f, 0.2f, false, {0, 0, 0},
           {{-0.25f, 0.0f}, {0.25f, 0.345f}}, 1, 0, 0.2f, 0.5f, 0.5f, orbit, {2.0f, 1.0f, 0.0f});
    r.startLeg(true, {2.0f, 1.0f, 0.0f});
    return r;
  }
  RenderTest::RecordingAdapter m_adapter;
};

TEST_F(FlyingVellTest, aDelayedRecordWaitsThenReachesTheCounterAfterThreeQuartersOfASecondAndArrivesOnce) {
  ORV::FlyingVell r = record();
  // The delay is part of elapsed, so the 0.75 s curve covers elapsed times from 0.2 to 0.95.
  r.delay = 0.2f;
  ORV::FlyingVell::Sample s;
  // Just short of the delay, progress must still be exactly 0 and the Vell must stand at its start
  // point.
  r.elapsed = 0.19f;
  EXPECT_EQ(r.evaluate(s), 0.0f);
  EXPECT_NEAR(s.screen.x, r.startScreen.x, 1e-3f);
  EXPECT_NEAR(s.screen.y, r.startScreen.y, 1e-3f);
  // arrival: alpha (1 - t) / 0.5 below 0.2, so t just above 0.9
  r.elapsed = 0.2f + 0.75f * 0.89f;
  // t = 0.89 gives an alpha of 0.11 / 0.5 = 0.22, still above the 0.2 threshold, while t = 0.91
  // further down gives 0.09 / 0.5 = 0.18 and counts as arrived.
  r.evaluate(s);
  EXPECT_FALSE(s.arrived);
  r.elapsed = 0.2f + 0.75f * 0.91f;
  r.evaluate(s);
  EXPECT_TRUE(s.arrived);
  // The test sets the flag itself and leaves elapsed alone, so the flag is the one difference
  // between the two evaluations. With it set, the same moment on the curve no longer reports.
  r.arrived = 1;
  r.evaluate(s);
  EXPECT_FALSE(s.arrived) << "an arrival is reported once";
  // 0.2 + 0.75 = 0.95 is the curve's very end, so progress is 1 and the sample matches the target
  // point and the end size given to init.
  r.elapsed = 0.95f;
  EXPECT_FLOAT_EQ(r.evaluate(s), 1.0f);
  EXPECT_NEAR(s.screen.x, 450.0f, 1e-3f);
  EXPECT_NEAR(s.screen.y, 100.0f, 1e-3f);
  EXPECT_FLOAT_EQ(s.size, 0.5f);
}

TEST_F(FlyingVellTest, orbitPlacesStartApartByTheirIndexAndLeaveAtTheirOwnDurations) {
  for (std::uint32_t i = 0; i < 5; ++i) {
    ORV::FlyingVell::Orbit orbit;
    orbit.centre = {0.0f, 0.0f, 0.0f};
    // Each record gets a different duration, 1 s to 5 s, so a record that took another one's
    // duration, or a shared one, would fail the phase checks below.
    orbit.duration = static_cast<float>(i + 1);
    orbit.angularSpeed = 10.0f;
    orbit.radius = 2.0f;
    orbit.count = 5;
    orbit.index = i;
    ORV::FlyingVell r = record(&orbit);
    ORV::FlyingVell::Sample s;
    // Nothing has elapsed yet, so the angular speed has no part in this first sample and the angle
    // comes from index and count alone.
    EXPECT_EQ(r.evaluate(s), 0.0f);
    // at the centre's depth the screen scale is the same both ways: the angle reads off the screen
    const float angle = std::atan2(-(s.screen.y - 384.0f), s.screen.x - 512.0f);
    // The five places are 72 degrees apart and run in the negative direction: index 1 stands at
    // -72 degrees and index 4 at -288. Screen y grows downwards, hence the negated y in the angle
    // above.
    const float expected = -2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 5.0f;
    // atan2 answers within half a turn either way, so index 4 reads as 72 degrees where -288 is
    // expected. The remainder folds that full turn away before comparing.
    EXPECT_NEAR(std::remainder(angle - expected, 2.0f * std::numbers::pi_v<float>), 0.0f, 1e-3f) << i;
    r.elapsed = orbit.duration - 0.01f;
    r.evaluate(s);
    EXPECT_EQ(r.phase, ORV::FlyingVell::Phase::Orbit);
    // The end of the orbit is inclusive: at exactly its duration the record changes to its leg.
    // Its clock restarts at 0 there, so the leg is timed from the moment of leaving and not from
    // the pick-up.
    r.elapsed = orbit.duration;
    r.evaluate(s);
    EXPECT_EQ(r.phase, ORV::FlyingVell::Phase::Leg)
        << "record " << i << " leaves the orbit after " << orbit.duration << " s";
    EXPECT_EQ(r.elapsed, 0.0f);
  }
}

// ---- the score's credits ----------------------------------------------------------------------

class ScoreVellTest : public VellsFixture {
 protected:
  // The event carries the answer back: the score actor handles it during onEvent and writes the
  // credit into m_credited, which is read as soon as the call returns.
  std::uint32_t add(std::int32_t startsStage, std::int32_t kind, ORV::ObjectHandle picker) {
    ORV::Tav_EventAddVell event;
    event.m_startsStage = startsStage;
    event.m_vellKind = kind;
    event.m_picker = picker;
    m_scoreActor->onEvent(&event);
    return event.m_credited;
  }
  // Stands for the flight component's report, so the bookkeeping can be tested without any record
  // in the air.
  void reach(std::uint32_t n) {
    ORV::Tav_EventVellReachesScore event;
    event.m_count = n;
    m_scoreActor->onEvent(&event);
  }
  /// Outlives the scene, which TearDown takes down.
  ORV::AIPlayActionsBehavior_Template m_otherBehavior;
};

TEST_F(ScoreVellTest, creditsFollowTheRedStageAndOnlyThePlayerIsCredited) {
  const ORV::ObjectHandle hero = m_hero->getHandle();
  const std::int32_t kOrdinary = ORV::kOrdinaryVellKind;
  EXPECT_EQ(add(0, kOrdinary, hero), 1u);
  // This Vell opens the red stage and is itself worth 5. The credits that follow depend on it, so
  // the order of these calls matters.
  EXPECT_EQ(add(1, kOrdinary, hero), 5u) << "the stage-starting Vell";
  EXPECT_TRUE(scoreBehavior().isInStage());
  ORV::Tav_EventQueryVellStage query;
  m_scoreActor->onEvent(&query);
  EXPECT_EQ(query.m_inStage, 1);
  EXPECT_EQ(query.m_stage, static_cast<std::int32_t>(ORV::Tav_VellStage::Red));
  EXPECT_EQ(add(0, kOrdinary, hero), 4u) << "an ordinary Vell in the red stage";
  EXPECT_EQ(add(0, 3, hero), 1u) << "a Vell of another kind";
  // The score actor's own handle serves as a valid picker that is not the hero, which shows that
  // the picker's identity decides and not merely whether the handle is valid.
  EXPECT_EQ(add(0, kOrdinary, m_scoreActor->getHandle()), 0u) << "not the player";
  // The credits add up as 1 + 5 + 4 + 1 + 0 = 11. They stay pending because nothing has reached
  // the counter yet.
  EXPECT_EQ(scoreBehavior().getPending(), 11u);
  // At 60 frames a second the 1 s stage ends around frame 60. Checking after 59 and then after 61
  // frames brackets that moment without depending on rounding in the exact frame.
  frames(59);
  EXPECT_TRUE(scoreBehavior().isInStage());
  frames(2);
  EXPECT_FALSE(scoreBehavior().isInStage()) << "the stage ends 1 s after its Vell";
  EXPECT_EQ(add(0, kOrdinary, hero), 1u);
}

TEST_F(ScoreVellTest, arrivalsMoveOnlyPendingCreditIntoTheCountWhichStopsAt100) {
  for (int i = 0; i < 9; ++i) add(0, 0, m_hero->getHandle());
  // Nine credits meet ten arrivals, so the last one finds nothing pending and must leave the count
  // at 9.
  for (int i = 0; i < 10; ++i) reach(1);
  EXPECT_EQ(m_host.m_count, 9) << "the tenth arrival had no credit";
  // The count is written straight into the host to start near the cap: 98 plus five pending
  // credits would be 103, and the count must stop at 100.
  m_host.m_count = 98;
  for (int i = 0; i < 5; ++i) add(0, 0, m_hero->getHandle());
  reach(5);
  EXPECT_EQ(m_host.m_count, 100);
  // A new credit is put in flight so that the revert has something to drop.
  add(0, 0, m_hero->getHandle());
  ORV::EventRevertToLastCheckpoint revert;
  ORV::EventManager::instance()->broadcast(&revert);
  EXPECT_EQ(scoreBehavior().getPending(), 0u) << "a revert drops the credit in flight";
}

// The Vells collected while the score-Vell actor plays something else are not its to credit.
TEST_F(ScoreVellTest, theScoreBehaviourIsTheOneItsActorRunsNow) {
  EXPECT_EQ(ORV::getScoreVellBehavior(), &scoreBehavior());
  // The second behaviour is added to the same component, so the score behaviour still exists while
  // the other one runs. The lookup must go by what runs now and not by what the component holds.
  ORV::AIBehavior* elsewhere = scoreComponent().addBehaviorFromTemplate(&m_otherBehavior);
  ASSERT_NE(elsewhere, nullptr);
  scoreComponent().switchBehavior(elsewhere);
  EXPECT_EQ(ORV::getScoreVellBehavior(), nullptr) << "held but not running";
  // Switching back must make the behaviour findable again, so the failed lookup before it leaves
  // no lasting trace.
  scoreComponent().switchBehavior(&scoreBehavior());
  EXPECT_EQ(ORV::getScoreVellBehavior(), &scoreBehavior());
}

// ---- the flight component -----------------------------------------------------------------------

class ScoreFlightTest : public VellsFixture {
 protected:
  // A record that starts at a visible point and is bound for the counter, with the hero as its
  // picker. The delay staggers arrivals when several are added at once.
  ORV::FlyingVell onScreen(float delay = 0.0f) {
    ORV::FlyingVell r;
    r.init({450.0f, 100.0f}, m_hero->getHandle(), 0.5f, 0.2f, false, {0, 0, 0},
           {{-0.25f, 0.0f}, {0.25f, 0.345f}}, 1, 0, 0.2f, 0.5f, 0.5f, nullptr, {1.0f, 1.0f, 0.0f});
    r.startLeg(true, {1.0f, 1.0f, 0.0f});
    r.delay = delay;
    return r;
  }
  int arrivals() const { return m_counter.count; }
  void SetUp() override {
    // The base class spawns the score actor, so it has to run before a listener can be registered
    // on it.
    VellsFixture::SetUp();
    // the score's own actor hears its reports: count them as they come
    m_scoreActor->registerEventListener(ORV::Tav_EventVellReachesScore::kClassId, &m_counter);
  }
  // It counts events and not the m_count they carry, so each report adds one however many Vells it
  // stands for.
  struct Counter final : ORV::IEventListener {
    void onEvent(ORV::Event*) override { ++count; }
    int count = 0;
  };
  Counter m_counter;
};

TEST_F(ScoreFlightTest, eachRecordReportsOnceWhetherItArrivesIsFlushedOrLeavesTheScreen) {
  scoreComponent().addFlyingVell(onScreen());
  scoreComponent().addFlyingVell(onScreen(0.1f));
  scoreComponent().addFlyingVell(onScreen(0.2f));
  // The save comes before any frame has run, so none of the three can have arrived on its own: all
  // the reports counted next come from the flush.
  ORV::EventPreCheckpointSave save;
  ORV::EventManager::instance()->broadcast(&save);
  EXPECT_EQ(arrivals(), 3) << "a checkpoint save counts the records in flight";
  EXPECT_EQ(scoreComponent().getFlyingVells().size(), 3u) << "they go on flying";
  // The most delayed record ends its curve after 0.2 + 0.75 = 0.95 s, about 57 frames. Ninety
  // frames let all three finish, so a second report from any of them would show.
  frames(90);
  EXPECT_EQ(arrivals(), 3) << "and send nothing more";
  EXPECT_TRUE(scoreComponent().getFlyingVells().empty());

  ORV::FlyingVell behind = onScreen();
  behind.startDepth = 2.0f;  // beyond the far plane
  scoreComponent().addFlyingVell(behind);
  frame();
  EXPECT_EQ(arrivals(), 4) << "a record off the screen is counted and dropped at once";
  EXPECT_TRUE(scoreComponent().getFlyingVells().empty());

  scoreComponent().addFlyingVell(onScreen());
  ORV::EventRevertToLastCheckpoint revert;
  ORV::EventManager::instance()->broadcast(&revert);
  // An undelayed record arrives after 0.9 * 0.75 = 0.675 s, about 41 frames. Had the revert left
  // it flying, 60 frames would be enough for a fifth report.
  frames(60);
  EXPECT_EQ(arrivals(), 4) << "a revert drops the records uncounted";
}

// Every Vell in flight is drawn at full strength, however many fly at once: the batch keeps a quad for
// each before it gives any to trails and sparkles, and grows when the Vells outnumber it.
TEST_F(ScoreFlightTest, everyVellInFlightIsDrawnHoweverManyFly) {
  // a texture of the engine's, loaded (the recording adapter makes it without a file)
  ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, &ORV::Texture::create);
  ORV::ResourceManager& resources = engine.resources();
  ORV::ResourceHandle texture =
      resources.getResource(ORV::ResourceType::kTexture, ORV::FilePath::fromCString("textures/vell.tga"));
  // The test holds the texture as a user while the batch draws with it, and gives it back at the
  // end after the batch has let go of it.
  resources.addPhysicalUserByHandle(texture);
  ORV::QuadBatch& quads = scoreComponent().getQuads();
  quads.setTexture(texture);
  quads.setCapacity(ORV::Tav_ScoreVellAIComponent::kCapacity);
  // Counts the quads whose first vertex has an alpha of 0xFF in the colour's top byte, four
  // vertices to a quad. The bound i + 3 < size also copes with an empty list, where size - 3 would
  // wrap around. Trails and sparkles are expected to be fainter, so the result should equal the
  // number of Vells.
  const auto fullStrength = [&quads] {
    int n = 0;
    const auto& v = quads.getVertices();
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) n += (v[i].color >> 24) == 0xFFu ? 1 : 0;
    return n;
  };
  for (const int flying : {20, 100, 300}) {
    SCOPED_TRACE(flying);
    for (int i = 0; i < flying; ++i) scoreComponent().addFlyingVell(onScreen());
    // a few frames in: each Vell has its trail behind it and its sparkle where it started
    frames(3);
    ASSERT_EQ(scoreComponent().getFlyingVells().size(), std::size_t(flying));
    EXPECT_EQ(fullStrength(), flying);
    if (flying == 20) {
      // Five quads for each Vell, 100 in all: one at full strength and four for its trail and
      // sparkle.
      EXPECT_EQ(quads.getQuadCount(), 20u * 5u) << "few enough: all their trails and sparkles";
    }
    // Empties the component between rounds. Without it the 20 records of the first round would
    // still be flying in the second and the size check would find 120.
    ORV::EventRevertToLastCheckpoint revert;
    ORV::EventManager::instance()->broadcast(&revert);
  }
  quads.setTexture(ORV::ResourceHandle());
  resources.removePhysicalUserByHandle(texture);
  resources.release(texture);
  // The creator is registered through a static call, so it would otherwise stay in place for tests
  // that run later.
  ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, nullptr);
}

// ---- the Vell ----------------------------------------------------------------------------------

class VellTest : public VellsFixture {
 protected:
  /// A Vell placed in the level at pos (its initial place).
  ORV::Actor* place(ORV::Vector3 pos) {
    // The initial place is what a revert returns the Vell to, so it is stored right after
    // spawning, before anything can move the Vell.
    ORV::Actor* vell = spawn("vell.act", pos, "vell");
    vell->storeCurrentAsInitialTransform();
    return vell;
  }
  // A count of 0 makes a plain pick-up. Any other count also sets m_fromPosition, which asks for
  // an orbit around the Vell's place, with the radius handed over in m_flightScale.
  void pickUp(ORV::Actor& vell, std::uint32_t count = 0, float radius = 0.0f) {
    ORV::Tav_EventRewardPickedUp event;
    event.m_picker = m_hero->getHandle();
    event.m_fromPosition = count != 0 ? 1 : 0;
    event.m_position = vell.getPos();
    event.m_flightScale = radius;
    event.m_count = count;
    vell.onEvent(&event);
  }
};

TEST_F(VellTest, aTouchedVellFliesToTheCounterAndRaisesTheCountOnce) {
  ORV::Actor* vell = place({2.0f, 1.0f, 0.0f});
  EXPECT_EQ(behaviorOf(*vell).getState(), State::kIdle);
  pickUp(*vell);
  pickUp(*vell);  // a second touch in the same frame is ignored
  EXPECT_EQ(behaviorOf(*vell).getState(), State::kPicked);
  EXPECT_EQ(scoreBehavior().getPending(), 1u);
  // 0.25 s in the world, then the record goes on along the same 0.75 s curve to (450, 100),
  // arriving at 90 % of it
  frames(15);
  ASSERT_EQ(scoreComponent().getFlyingVells().size(), 1u);
  // This refers into the component's own list, so it is read before the next frames run; the
  // record is gone from that list by the end of the test.
  const ORV::FlyingVell& record = scoreComponent().getFlyingVells().front();
  EXPECT_EQ(record.legTarget.x, 450.0f);
  EXPECT_EQ(record.legTarget.y, 100.0f);
  EXPECT_EQ(record.reachCount, 1u);
  EXPECT_EQ(behaviorOf(*vell).getState(), State::kFlying);
  // Arrival is due 0.675 s after the touch, about 40.5 frames. This makes 40 in all, still too
  // early, and the three that follow make 43, which is past it.
  frames(25);
  EXPECT_EQ(m_host.m_count, 0) << "still on its way";
  frames(3);
  EXPECT_EQ(m_host.m_count, 1);
  frames(60);
  EXPECT_EQ(m_host.m_count, 1);
  EXPECT_TRUE(scoreComponent().getFlyingVells().empty());
  EXPECT_EQ(behaviorOf(*vell).getState(), State::kCollected);
}

TEST_F(VellTest, anOrbitOfTwelveGivesTwelveRecordsOnThreeRingsWithStaggeredDurations) {
  ORV::Actor* vell = spawn("vell.act", {0.0f, 1.0f, 0.0f}, "vell");
  pickUp(*vell, 12, 2.0f);
  frame();
  const auto& records = scoreComponent().getFlyingVells();
  ASSERT_EQ(records.size(), 12u);
  for (std::uint32_t i = 0; i < 12; ++i) {
    // Integer division puts five records on a ring. Indices 0 to 4 get a factor of 0.5 and a
    // radius of 1, 5 to 9 get 1 and 2, and 10 and 11 get 1.5 and 3. The duration restarts on each
    // ring, so index 7 circles at radius 2 for 3 s.
    const float factor = static_cast<float>(i / 5 + 1) / 2.0f;
    EXPECT_FLOAT_EQ(records[i].orbitRadius, factor * 2.0f) << i;
    EXPECT_FLOAT_EQ(records[i].orbitDuration, static_cast<float>(i % 5 + 1)) << i;
    EXPECT_EQ(records[i].orbitIndex, i);
    EXPECT_EQ(records[i].phase, ORV::FlyingVell::Phase::Orbit);
  }
  // All twelve are credited at the pick-up, long before the first record leaves its orbit.
  EXPECT_EQ(scoreBehavior().getPending(), 12u);
}

TEST_F(VellTest, anEjectedVellFliesItsArcThenHandsOverAndKeepsItsLandingPlace) {
  ORV::Actor* vell = spawn("vell.act", {0.0f, 1.0f, 0.0f}, "vell");
  ORV::Tav_EventVellEjection eject;
  eject.setSender(m_hero->getHandle());
  eject.m_velocity = {60.0f, 0.0f};
  eject.m_ejectionTimeSec = 0.5f;
  vell->onEvent(&eject);
  EXPECT_EQ(behaviorOf(*vell).getState(), State::kEjected);
  frames(15);
  EXPECT_NEAR(vell->getPos().x, 0.25f, 0.02f) << "60 units a step: 1 unit a second";
  // The throw lasts 0.5 s, 30 frames. After 31 in all it has ended and the Vell has been handed
  // over as one flying record.
  frames(16);
  EXPECT_EQ(behaviorOf(*vell).getState(), State::kFlying);
  EXPECT_EQ(scoreComponent().getFlyingVells().size(), 1u);
  // It was spawned at x = 0, so 0.5 shows that the initial place was rewritten to 1 unit a second
  // * 0.5 s.
  EXPECT_NEAR(vell->getWorldInitialPos().x, 0.5f, 1e-3f) << "a reset puts it where its throw ended";
}

TEST_F(VellTest, aRevertBringsBackVellsTakenSinceTheCheckpointSeenAndIdle) {
  ORV::Actor* vell = place({2.0f, 1.0f, 0.0f});
  auto& ai = component<ORV::Tav_AIVells2Component>(*vell);
  pickUp(*vell);
  // Two seconds is well beyond the flight, so the Vell has settled as collected before the revert.
  frames(120);
  ASSERT_EQ(behaviorOf(*vell).getState(), State::kCollected);
  EXPECT_EQ(ai.m_collected, 1u);
  ORV::ActorComponent* picture = vell->getGraphicComponent();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->isPaused()) << "hidden since its hand-over";
  ORV::EventRevertToLastCheckpoint revert;
  // the checkpoint restore puts back the flag saved before the touch
  ai.m_collected = 0;
  // The Vell decides from m_collected as it stands when the event arrives, so the flag has to be
  // restored before the broadcast.
  ORV::EventManager::instance()->broadcast(&revert);
  EXPECT_EQ(behaviorOf(*vell).getState(), State::kIdle);
  EXPECT_NEAR(vell->getPos().x, 2.0f, 1e-4f);
  EXPECT_NEAR(vell->getPos().y, 1.0f, 1e-4f);
  EXPECT_FALSE(picture->isPaused()) << "seen again";
  // one taken before the checkpoint stays taken
  ai.m_collected = 1;
  ORV::EventManager::instance()->broadcast(&revert);
  EXPECT_EQ(behaviorOf(*vell).getState(), State::kCollected);
}

TEST_F(VellTest, theCollectedFlagTravelsWithCheckpointsOnly) {
  ORV::Actor* vell = spawn("vell.act", {2.0f, 1.0f, 0.0f}, "vell");
  auto& ai = component<ORV::Tav_AIVells2Component>(*vell);
  // Each pair is a way of saving and the flag value expected after reading back: 1 survives a
  // checkpoint, and 0 is what remains when plain data leaves the field out.
  for (const auto& [flags, kept] :
       {std::pair{ORV::SerializeFlags::kCheckpointSave, 1u}, std::pair{ORV::SerializeFlags::kData, 0u}}) {
    ai.m_collected = 1;
    ORV::CSerializerObjectBinary stream(new ORV::MemoryArchive(), true);
    ai.serializeFields(stream, flags);
    // Cleared between writing and reading, so a 1 afterwards can only have come out of the stream.
    ai.m_collected = 0;
    stream.rewindForReading();
    ai.serializeFields(
        stream, flags == ORV::SerializeFlags::kCheckpointSave ? ORV::SerializeFlags::kCheckpointLoad : flags);
    EXPECT_EQ(ai.m_collected, kept) << flags;
  }
}

// ---- the music managers ------------------------------------------------------------------------

class VellMusicManagerTest : public VellsFixture {
 protected:
  ORV::Tav_VellMusicManagerAIComponent_Template m_manager;
};

TEST_F(VellMusicManagerTest, theFirstRegisteredManagerSoundsAndARemovalMovesTheLastIntoItsPlace) {
  m_manager.m_registerInAIManager = 0;
  // The template is filled in before it is declared, and declared before the first spawn, so that
  // all managers share the same settings.
  declare("manager.act", {&m_manager});
  EXPECT_EQ(ORV::Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor(), nullptr);
  ORV::Actor* a = spawn("manager.act", {}, "a");
  ORV::Actor* b = spawn("manager.act", {}, "b");
  ORV::Actor* c = spawn("manager.act", {}, "c");
  EXPECT_EQ(ORV::Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor(), a);
  EXPECT_TRUE(m_scene->isHeld(b)) << "a manager updates off screen";
  // The list goes from a, b, c to c, b: the last entry fills the gap. A removal that kept the
  // order would make b the first.
  component<ORV::Tav_VellMusicManagerAIComponent>(*a).onRemovedFromScene(m_scene.get());
  EXPECT_EQ(ORV::Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor(), c);
  component<ORV::Tav_VellMusicManagerAIComponent>(*a).onRemovedFromScene(m_scene.get());
  EXPECT_EQ(ORV::Tav_VellMusicManagerAIComponent::registeredCount(), 2u)
      << "removing one not listed changes nothing";
  // a pick-up with no sound component on the manager is silent and fails nothing
  ORV::Actor* vell = spawn("vell.act", {2.0f, 1.0f, 0.0f}, "vell");
  ORV::Tav_EventRewardPickedUp event;
  event.m_picker = m_hero->getHandle();
  vell->onEvent(&event);
  EXPECT_EQ(behaviorOf(*vell).getState(), State::kPicked);
}

TEST_F(VellMusicManagerTest, theGameRulesKnowTheVellActorsOnlyWhileTheirSceneLasts) {
  m_manager.m_registerInAIManager = 0;
  declare("manager.act", {&m_manager});
  ORV::Actor* a = spawn("manager.act", {}, "a");
  spawn("manager.act", {}, "b");
  EXPECT_EQ(m_game.getScoreVellActor(), m_scoreActor->getHandle());
  EXPECT_EQ(m_game.getFirstVellMusicManager(), a->getHandle());
  EXPECT_EQ(m_game.getVellMusicManagerCount(), 2u);
  // The game manager belongs to the fixture and outlives the scene, so it can still be asked once
  // the actors are gone.
  m_scene.reset();
  // The actors went with the scene, so the fixture's raw pointers are cleared before anything can
  // follow them.
  m_scoreActor = m_hero = nullptr;
  EXPECT_FALSE(m_game.getScoreVellActor().isValid()) << "no handle outlives the level";
  EXPECT_EQ(m_game.getVellMusicManagerCount(), 0u);
  EXPECT_EQ(ORV::Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor(), nullptr);
}

}  // namespace
