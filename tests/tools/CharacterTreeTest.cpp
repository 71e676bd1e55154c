// The hero's animation tree, as the character tool wrote it into his animated component:
// it loads with his skeleton, declares every input his controller writes, and for a
// table of state nodes and input values plays the expected animation.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "CharacterSceneFixture.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/SubAnimSet.h"

namespace {

// Turns a written name into the id the engine compares by, so that state nodes and expected
// animations can stand in the tables as words. Nodes given there as hex numbers skip this and go
// straight into a NameId.
ORV::NameId id(const char* text) { return ORV::NameId::fromCString(text); }

// The inputs the hero's controller writes every frame, in its order.
constexpr std::uint32_t kControllerInputs[] = {
    0xfb6e8b46, 0xee31b1ba, 0x1b7d047d, 0x4520f3c6, 0x612fe6ea, 0x97ad6452, 0x39850699, 0x38b18ef7,
    0x787df56b, 0x4ebf89e1, 0x5a8910ba, 0xb571e94a, 0xccc9f456, 0xcde6789b, 0x6ef72fed, 0xbb5f174d,
    0x9966ad24, 0xc2fa619d, 0xbfba721d, 0x756bde6a, 0x1d3d5dbd, 0xda4ebfd2, 0xe30b9712, 0x38de73e7,
    0x9a205609, 0xfde30f14, 0xcbf5d578, 0x6a50eb6e, 0x79327a0f, 0x7a0fa196, 0x9995dbe4, 0x8f2e7ac5,
    0x294f0f98, 0xae6d4fc5, 0x28682d84, 0x922f155d, 0xa6c35113, 0xe31e9c0e, 0x34118c8a, 0xe831ce61,
    0xf95f263a, 0xfab4a38c, 0x37d17c09, 0x6f6b4d2a, 0x2ae680fb, 0xa67f492c, 0x51c9a9c9, 0x5137be63,
    0x21095c00, 0xbd676259, 0x50b0f08c, 0x659298a0, 0xc64f1cf6, 0x13763c51, 0xbbb38dcf, 0x1130dc74,
    0xb8338638, 0x220411f6, 0xe5cc1f53};

// Some of them by what they are.
constexpr std::uint32_t kSpeed = 0xfb6e8b46, kSpeedUp = 0x1b7d047d, kMove = 0x97ad6452,
                        kMoveMode = 0x787df56b, kUTurn = 0xc2fa619d, kAttackKind = 0x756bde6a,
                        kHitType = 0x1d3d5dbd, kSprint = 0xfde30f14, kIdleTime = 0xcbf5d578,
                        kDeathCause = 0x7a0fa196, kSlide = 0xa67f492c, kPedestal = 0x51c9a9c9,
                        kAcrobatic = 0xbd676259, kStateValue1 = 0x13763c51, kCompact = 0xae6d4fc5,
                        kPowerRun = 0x294f0f98, kAltShape = 0x21095c00;

// Puts the hero's animated component within reach of every test. setInputs and setAnim only say
// what the tree should choose from; the tests then let runFrames pass some frames before heaviest
// is asked what came of it.
class CharacterTreeTest : public CharacterTest::CharacterSceneFixture {
 protected:
  void SetUp() override {
    CharacterSceneFixture::SetUp();
    // A fatal failure or a skip in the base set-up returns from that function only, so it has to
    // be asked for here. Without this line the set-up would go on to look for an actor in a scene
    // that may not be there.
    if (HasFatalFailure() || IsSkipped()) return;
    ORV::Actor* hero = actor("tavrin_tree");
    ASSERT_NE(hero, nullptr);
    // The cast gives null for a component of another class, and also when the actor has none. The
    // assertion after it then fails the set-up, and as gtest runs no test body after a fatal
    // failure there, the tests use m_hero unchecked.
    m_hero = dynamic_cast<ORV::AnimatedComponent*>(hero->getAnimLightComponent());
    ASSERT_NE(m_hero, nullptr);
  }

  /// Every input back to 0, then the given ones (written as their declared type).
  void setInputs(std::initializer_list<std::pair<std::uint32_t, float>> values) {
    // The rows of the table below share one component, so a sprint or slide left over from one row
    // would change what the next one plays. Zero means the same for an integer and a float input,
    // so one call clears both.
    for (ORV::AnimInput& input : m_hero->getInputs()) input.setU32(0);
    for (const auto& [name, value] : values) {
      const std::int32_t index = m_hero->findInputIndex(ORV::NameId(name));
      // A name the tree does not declare fails the test but returns from this function only: the
      // caller goes on, with that value and those after it in the list left at 0.
      ASSERT_GE(index, 0) << std::hex << name;
      ORV::AnimInput& input = m_hero->getInputs()[std::size_t(index)];
      // The tables hold every value as a float. An input declared as a float takes it unchanged,
      // any other gets it cut to an unsigned integer, 11.0f becoming 11. A negative value, such as
      // the -6 of a fast fall, therefore suits float inputs only.
      if (input.m_type == ORV::kAnimInputF32) {
        input.setFloat(value);
      } else {
        input.setU32(std::uint32_t(value));
      }
    }
  }

  /// The animation weighing most among those playing.
  ORV::NameId heaviest() const {
    // During a cross-fade several animations play at once, and the one with the largest weight
    // stands for the pose: of 0.3 and 0.7 the second wins. The comparison is strict, so of two
    // equal weights the earlier entry stays.
    const ORV::AnimPlayingEntry* best = nullptr;
    for (const ORV::AnimPlayingEntry& entry : m_hero->getPlaying()) {
      if (best == nullptr || entry.m_weight > best->m_weight) best = &entry;
    }
    // With nothing playing the answer is a default id, so the caller's comparison fails the test
    // instead of a null pointer being followed.
    return best != nullptr ? best->m_state.getSubAnim()->m_subAnim->m_name : ORV::NameId();
  }

  // Borrowed from the tavrin_tree actor and not to be deleted here. gtest makes a new fixture
  // object for each test, so SetUp looks it up afresh every time.
  ORV::AnimatedComponent* m_hero = nullptr;
};

TEST_F(CharacterTreeTest, loadsWithTheHerosSkeletonAndDeclaresEveryInputHisControllerWrites) {
  EXPECT_TRUE(m_hero->isReady());
  EXPECT_EQ(m_hero->getBoneCount(), 15);
  EXPECT_GE(m_hero->getBoneIndex(ORV::NameId(0x1b0619fcu)), 0) << "the bone friends stand on";
  // Equal sizes, together with the position check in the loop, mean that the tree declares these
  // inputs and no others. The size is asserted first because an extra input at the end would pass
  // the loop unseen.
  ASSERT_EQ(m_hero->getInputs().size(), std::size(kControllerInputs));
  for (std::size_t i = 0; i < std::size(kControllerInputs); ++i) {
    // The index is compared, not just the presence: an input inserted in the middle of the tree's
    // list shifts all those after it, and each of them is reported.
    EXPECT_EQ(m_hero->findInputIndex(ORV::NameId(kControllerInputs[i])), std::int32_t(i))
        << std::hex << kControllerInputs[i];
  }
}

TEST_F(CharacterTreeTest, eachStateNodePicksItsAnimationByTheInputs) {
  struct Case {
    const char* name;
    ORV::NameId node;
    // An initializer_list does not own its values. They live as long as the cases array because
    // each row is initialised in place; a Case copied out of this function would point at values
    // that are gone.
    std::initializer_list<std::pair<std::uint32_t, float>> inputs;
    // Any one of these names is enough, which is needed where the tree may pick among several, as
    // in the row for a long idle with its three animations.
    std::vector<const char*> expected;
  };
  // Rows for the same node differ in their inputs and show which of them wins. kCompact alone
  // gives the crouch, but together with kPowerRun the run; in the Fall node an upward speed of 0.5
  // still plays jump_top, and -6 plays fall.
  const Case cases[] = {
      {"standing", id("Idle"), {}, {"idle"}},
      {"running", id("Idle"), {{kSpeed, 4.0f}, {kMove, 1.0f}}, {"run"}},
      {"sprinting", id("Idle"), {{kSpeed, 7.0f}, {kSprint, 1}}, {"sprint"}},
      {"sliding", id("Idle"), {{kSpeed, 5.0f}, {kSlide, 1}}, {"slide"}},
      {"turning", id("Idle"), {{kSpeed, 2.0f}, {kUTurn, 1}}, {"uturn"}},
      {"swimming", id("Idle"), {{kMoveMode, 6}}, {"swim"}},
      {"carrying a friend", id("Idle"), {{kPedestal, 1}}, {"pedestal_carry"}},
      {"under a low ceiling", id("Idle"), {{kAltShape, 1}}, {"crouch"}},
      {"creeping under a low ceiling",
       id("Idle"),
       {{kSpeed, 4.0f}, {kMove, 1.0f}, {kAltShape, 1}},
       {"crouch"}},
      {"ducked by the down input", id("Idle"), {{kCompact, 1}}, {"crouch"}},
      {"in a power run", id("Idle"), {{kSpeed, 7.0f}, {kMove, 1.0f}, {kCompact, 1}, {kPowerRun, 1}}, {"run"}},
      {"pushing", id("Idle"), {{kStateValue1, 1.0f}}, {"push"}},
      {"pushing a crate on", id("Idle"), {{kSpeed, 2.0f}, {kMove, 1.0f}, {kStateValue1, 1.0f}}, {"push"}},
      {"idle for long", id("Idle"), {{kIdleTime, 8.0f}}, {"idle_look", "idle_stretch", "idle_tap"}},
      {"rising", id("Jump"), {{kSpeedUp, 5.0f}}, {"jump_up"}},
      {"at the top", id("Jump"), {{kSpeedUp, 0.0f}}, {"jump_top"}},
      {"off a wall", id("Jump"), {{kSpeedUp, 5.0f}, {kAcrobatic, 1}}, {"wall_jump"}},
      {"falling fast", id("Fall"), {{kSpeedUp, -6.0f}}, {"fall"}},
      {"just past the top", id("Fall"), {{kSpeedUp, 0.5f}}, {"jump_top"}},
      {"hovering", id("Helico"), {}, {"hover"}},
      {"hanging", id("Hang"), {{kMoveMode, 1}}, {"hang"}},
      {"on a rope", id("Hang"), {{kMoveMode, 2}}, {"rope_climb"}},
      {"climbing", id("Climb"), {{kMove, 1.0f}}, {"rope_climb"}},
      {"grabbing a ledge", id("IdleToHang"), {}, {"ledge_grab"}},
      {"climbing onto the ledge", id("HangToIdle"), {}, {"climb_up"}},
      {"stepping onto a neighbour edge", ORV::NameId(0xca61508du), {}, {"climb_up"}},
      {"swinging", id("Swing"), {}, {"swing"}},
      {"sliding down a wall", id("WallSlide"), {}, {"wall_slide"}},
      {"charging a punch", ORV::NameId(0x0cbe3032u), {}, {"punch_charge"}},
      {"punching", ORV::NameId(0xb5605155u), {}, {"punch_release"}},
      {"punching down", ORV::NameId(0xb5605155u), {{kAttackKind, 1}}, {"punch_down"}},
      {"a super punch", ORV::NameId(0xb5605155u), {{kAttackKind, 11}}, {"punch_dash"}},
      {"a flurry", ORV::NameId(0x2ebee46fu), {}, {"punch_combo"}},
      {"lifted", id("ReceiveHit"), {{kHitType, 1}}, {"hit_lift"}},
      {"pushed", id("ReceiveHit"), {{kHitType, 4}}, {"hit_push"}},
      {"blasted", id("ReceiveHit"), {{kHitType, 6}}, {"hit_blast"}},
      {"knocked back", id("ReceiveHit"), {{kHitType, 9}}, {"hit_knockback"}},
      {"crashing", ORV::NameId(0xbfe7cc2au), {}, {"hit_crash"}},
      {"dying", id("Death"), {}, {"death"}},
      {"crushed", id("Death"), {{kDeathCause, 2}}, {"hit_crash"}},
      {"a soul", id("DeadSoul"), {}, {"soul"}},
      {"reviving", ORV::NameId(0x0ebfb598u), {}, {"revive"}},
      {"at the level's end", id("EXITLEVEL"), {}, {"level_exit"}},
      {"cheering", id("Yeah"), {}, {"cheer"}},
      {"through a door", id("door_enter"), {}, {"door_enter"}},
      {"into a page", id("page_enter"), {}, {"page_enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The inputs go in before the node is set, so the new node is not chosen for by the values of
    // the row before.
    setInputs(c.inputs);
    m_hero->setAnim(c.node, -1);
    // long enough for every cross-fade and the landing transition to end, short of the one-shots' ends
    runFrames(8);
    const ORV::NameId playing = heaviest();
    bool expected = false;
    for (const char* name : c.expected) expected = expected || playing == id(name);
    // An id holds no text to print, so a failure shows its number in hex, the form in which ids
    // are written elsewhere in these tests.
    EXPECT_TRUE(expected) << "plays " << std::hex << playing.value();
  }
}

TEST_F(CharacterTreeTest, landingPlaysBetweenTheFallAndStandingAgain) {
  setInputs({{kSpeedUp, -6.0f}});
  m_hero->setAnim(id("Fall"), -1);
  runFrames(10);
  // Asserted, because the landing is a transition out of the fall: if the fall were not playing by
  // now, the checks below would say nothing about it.
  ASSERT_EQ(heaviest(), id("fall"));
  setInputs({});
  m_hero->setAnim(id("Idle"), -1);
  // Three frames are enough for the landing to outweigh the fall, yet too few for it to be over.
  // The thirty that follow let it finish and give way to the idle.
  runFrames(3);
  EXPECT_EQ(heaviest(), id("land"));
  runFrames(30);
  EXPECT_EQ(heaviest(), id("idle"));
}

}  // namespace
