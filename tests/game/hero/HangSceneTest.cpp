// The hero's hangs, ropes, water and impulses in a scene of their own
// (test_hang: a ledge, a vertical rope, a swing and a pool of water), cooked from the build's
// data and driven a frame at a time through his input entry points, as the
// front end drives him. The hang, the rope and the swing are compared with
// stored pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "HeroSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudFluid.h"
#include "game/events/BounceStim.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLedge.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_HeroSwimming.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/level/Tav_SwingComponent.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;

class HangSceneTest : public TestSupport::HeroSceneFixture {
 protected:
  void SetUp() override {
    HeroSceneFixture::SetUp();
    if (window == nullptr) return;
    ORV::Scene* scene = loadScene("scenes/test_hang.isc");
    ASSERT_NE(scene, nullptr);
    m_actor = static_cast<ORV::Actor*>(scene->findPickableByName("hero"));
    ASSERT_NE(m_actor, nullptr);
    m_hero = static_cast<Hero*>(m_actor->getPlayerControllerComponent());
    ASSERT_NE(m_hero, nullptr);
    m_scene = scene;
    // he lands and his animations are ready
    runFrames(30);
  }

  /// One frame with the given direction held (none: 0, 0).
  void step(float x = 0.0f, float y = 0.0f, bool jump = false) {
    if (x > 0.0f) m_hero->onInputActionValue(Hero::kRight, x);
    if (x < 0.0f) m_hero->onInputActionValue(Hero::kLeft, -x);
    if (y > 0.0f) m_hero->onInputAction(Hero::kUp);
    if (y < 0.0f) m_hero->onInputActionValue(Hero::kDown, -y);
    if (jump) m_hero->onInputAction(Hero::kJump);
    if (jump || m_holdJump) m_hero->onInputAction(Hero::kJumpHeld);
    runFrames(1);
  }

  /// Frames with a direction held until the state is reached (at most limit frames).
  bool stepUntil(ORV::PlayerControllerState* state, int limit, float x = 0.0f, float y = 0.0f) {
    for (int i = 0; i < limit && m_hero->getCurrentState() != state; ++i) step(x, y);
    return m_hero->getCurrentState() == state;
  }

  /// Runs him right from standing at -2 and jumps (held) once he passes x: he comes down on the
  /// ledge's corner as he reaches its wall.
  void runUpAndJumpAt(float x) {
    placeAt(-2.0f);
    for (int i = 0; i < 120 && at().x < x; ++i) step(1.0f);
    m_holdJump = true;
    step(1.0f, 0.0f, true);
  }

  /// Stands him at the raised ledge's right end and lowers him into a hang below its corner.
  bool lowerIntoHang() {
    placeAt(7.85f, 3.25f);
    return stepUntil(&m_hero->stateIdleToHang(), 3, 0.0f, -1.0f) && stepUntil(&m_hero->stateHanging(), 90);
  }

  /// Puts him standing at x on the ground.
  void placeAt(float x, float y = 0.05f) {
    m_actor->setPositionAndAngleFrom(ORV::Vector3(x, y, m_actor->getPos().z), 0.0f, nullptr);
    runFrames(20);
  }

  ORV::Vector2 at() const { return {m_actor->getPos().x, m_actor->getPos().y}; }

  Platform::RgbaImage picture() { return pictureAround(*m_actor); }

  /// A part told of a change of mode: the change, and what the modes report then.
  static std::string toldLine(const std::string& part, std::int32_t previous, std::int32_t mode,
                              std::int32_t modesPrevious, std::int32_t modesMode) {
    return part + " " + std::to_string(previous) + ">" + std::to_string(mode) + ", the modes " +
           std::to_string(modesPrevious) + ">" + std::to_string(modesMode);
  }

  /// From now on each part told of a change of mode adds its line to told, until the witness is
  /// taken away (setModeChangeWitness(nullptr)).
  void witnessTellings(std::vector<std::string>& told) {
    m_hero->setModeChangeWitness([this, &told](const char* part, const ORV::Tav_HeroModeChange& change) {
      told.push_back(
          toldLine(part, change.previous, change.mode, m_hero->modes().getPrevious(), m_hero->modes().get()));
    });
  }

  ORV::Scene* m_scene = nullptr;
  ORV::Actor* m_actor = nullptr;
  Hero* m_hero = nullptr;
  /// The jump button stays held (a full jump).
  bool m_holdJump = false;
};

// Against the ledge's wall he jumps, catches its corner on the way down and
// hangs below it; down lets go only once the stick has been neutral; up
// climbs him onto the ledge, where he stands again.
TEST_F(HangSceneTest, heGrabsALedgeHangsAndClimbsUp) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ASSERT_TRUE(m_hero->isOnEdge());
  runUpAndJumpAt(1.2f);
  ASSERT_TRUE(stepUntil(&m_hero->stateHanging(), 120, 1.0f)) << "no hang at " << at().x << ", " << at().y;
  m_holdJump = false;
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeHanging);
  EXPECT_TRUE(Hero::isSet(m_hero->hang().getHangPolyline()));
  EXPECT_FALSE(m_actor->isFlipped()) << "he faces the wall he hangs on";
  runFrames(20);
  // his hands at the ledge's corner: he hangs left of the wall, his feet off the ground
  ORV::Vector2 corner;
  float angle = 1.0f;
  ASSERT_TRUE(m_hero->hang().getHangPointAndAngle(corner, angle));
  EXPECT_NEAR(corner.x, 4.0f, 0.05f);
  EXPECT_NEAR(angle, 0.0f, 1e-4f) << "the wall stands upright";
  EXPECT_LT(at().x, 4.0f);
  EXPECT_GT(at().x, 3.0f);
  EXPECT_NEAR(at().y, corner.y - m_hero->hang().handsHeight(), 0.05f);
  EXPECT_GT(at().y, 0.7f) << "his feet are off the ground";
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateHanging()) << "a neutral stick keeps him hanging";
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      picture(), std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/hero_hang.png"));

  ASSERT_TRUE(stepUntil(&m_hero->stateHangToIdle(), 3, 0.0f, 1.0f)) << "up starts the climb";
  runFrames(14);
  ASSERT_EQ(m_hero->getCurrentState(), &m_hero->stateHangToIdle()) << "the climb takes its animation's time";
  // halfway up: a knee on the ledge, his hands still at its corner
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      picture(), std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/hero_climb_up.png"));
  ASSERT_TRUE(stepUntil(&m_hero->stateIdle(), 120)) << "he did not climb up";
  runFrames(10);
  EXPECT_TRUE(m_hero->isOnEdge());
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeNormal);
  EXPECT_FALSE(Hero::isSet(m_hero->hang().getHangPolyline()));
  EXPECT_GT(at().x, 4.0f);
  EXPECT_NEAR(at().y, corner.y + 0.4f, 0.2f) << "he stands on the ledge";
}

// Down, once the stick has been neutral on the ledge, lets go (he slides down
// the wall below), and the same ledge is not caught again at once.
TEST_F(HangSceneTest, downLetsGoOfTheLedgeAndItIsNotCaughtAgainAtOnce) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  runUpAndJumpAt(1.2f);
  ASSERT_TRUE(stepUntil(&m_hero->stateHanging(), 120, 1.0f));
  m_holdJump = false;
  runFrames(20);
  ASSERT_EQ(m_hero->getCurrentState(), &m_hero->stateHanging());
  step(0.0f, -1.0f);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateWallSlide()) << "down after a neutral stick lets go";
  step(0.0f, -1.0f);
  EXPECT_NE(m_hero->modes().get(), Hero::kModeHanging);
  EXPECT_FALSE(Hero::isSet(m_hero->hang().getHangPolyline()));
  EXPECT_GT(m_hero->hang().getHangRegrabTime(), 0.0f);
  ASSERT_TRUE(stepUntil(&m_hero->stateIdle(), 120));
  EXPECT_LT(at().y, 0.6f) << "he dropped to the ground below";
}

// Standing still at the ledge's right end, down lowers him over it into a
// hang below its corner, facing the wall; down held on from standing does not
// let go. Away from the end, down only crouches.
TEST_F(HangSceneTest, downAtALedgesEndLowersHimIntoAHang) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  placeAt(6.0f, 3.25f);
  ASSERT_TRUE(m_hero->isOnEdge());
  EXPECT_EQ(m_hero->ledge().getEdgeEndAhead(), 0) << "the ledge's middle";
  for (int i = 0; i < 10; ++i) step(0.0f, -1.0f);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle()) << "down away from the end only crouches";

  placeAt(7.85f, 3.25f);
  ASSERT_TRUE(m_hero->isOnEdge());
  ASSERT_FALSE(m_actor->isFlipped());
  EXPECT_EQ(m_hero->ledge().getEdgeEndAhead(), 2) << "the end ahead of him";
  ASSERT_TRUE(stepUntil(&m_hero->stateIdleToHang(), 3, 0.0f, -1.0f));
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeHanging);
  ASSERT_TRUE(stepUntil(&m_hero->stateHanging(), 90, 0.0f, -1.0f)) << "he did not reach the hang";
  EXPECT_TRUE(m_actor->isFlipped()) << "he faces the wall he hangs on";
  for (int i = 0; i < 20; ++i) step(0.0f, -1.0f);
  ASSERT_EQ(m_hero->getCurrentState(), &m_hero->stateHanging())
      << "down held from standing keeps him hanging";
  ORV::Vector2 corner;
  float angle = 1.0f;
  ASSERT_TRUE(m_hero->hang().getHangPointAndAngle(corner, angle));
  EXPECT_NEAR(corner.x, 8.0f, 1e-3f);
  EXPECT_NEAR(corner.y, 3.2f, 1e-3f);
  EXPECT_GT(at().x, 8.0f) << "he hangs outside the wall";
  EXPECT_LT(at().x, 9.0f);
  EXPECT_NEAR(at().y, corner.y - m_hero->hang().handsHeight(), 0.05f);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      picture(), std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/hero_hang_from_standing.png"));

  // once the stick has been neutral, down lets go onto the wall below, down which he slides
  step();
  step(0.0f, -1.0f);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateWallSlide());
  EXPECT_FALSE(Hero::isSet(m_hero->hang().getHangPolyline()));
  EXPECT_GT(m_hero->hang().getHangLeaveLockTime(), 0.0f);
  ASSERT_TRUE(stepUntil(&m_hero->stateIdle(), 120)) << "he did not reach the ground";
  EXPECT_GT(at().x, 8.0f);
  EXPECT_LT(at().y, 0.6f) << "he stands on the ground below";
}

// A jump from a hang with the stick away from the wall leaves to that side at
// the hang jump's side speed; without it he jumps straight up off the ledge.
TEST_F(HangSceneTest, aHangJumpAwayFromTheWallLeavesToThatSide) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* physics = static_cast<ORV::StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  ASSERT_NE(physics, nullptr);
  const float sideSpeed = m_hero->heroTemplate()->m_jumpProfileHangExtra / 60.0f;
  ASSERT_GT(sideSpeed, 1.0f);
  for (const float stick : {1.0f, 0.0f}) {
    SCOPED_TRACE(stick);
    ASSERT_TRUE(lowerIntoHang());
    runFrames(20);
    ASSERT_EQ(m_hero->getCurrentState(), &m_hero->stateHanging());
    step(stick, 0.0f, true);
    ASSERT_EQ(m_hero->getCurrentState(), &m_hero->stateJump());
    step(stick);
    EXPECT_GT(physics->getSpeed().y, 5.0f) << "he jumps up";
    if (stick > 0.0f) {
      EXPECT_NEAR(physics->getSpeed().x, sideSpeed, 1.0f) << "away from the wall";
      EXPECT_FALSE(m_actor->isFlipped()) << "he turns the way he leaves";
    } else {
      EXPECT_NEAR(physics->getSpeed().x, 0.0f, 0.5f) << "straight up";
    }
    stepUntil(&m_hero->stateIdle(), 120);
  }
}

// A ledge whose top tips past the steepest a hang may take no longer holds him
// (he falls, and slides down the wall he was hanging on).
TEST_F(HangSceneTest, aLedgeThatTipsTooFarLetsHimFall) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ASSERT_TRUE(lowerIntoHang());
  runFrames(20);
  ORV::PolyLine* ledge = ORV::resolvePolylineHandle(m_hero->hang().getHangPolyline());
  ASSERT_NE(ledge, nullptr);
  const std::uint32_t start = std::uint32_t(m_hero->hang().getHangEdge());
  // the ledge's far corner rises: its top leans about 50 degrees
  ledge->points().setPointPosition(ORV::Vector2(4.0f, 8.0f), start);
  ledge->points().recomputeEdges();
  step();
  EXPECT_NE(m_hero->getCurrentState(), &m_hero->stateHanging());
  EXPECT_FALSE(Hero::isSet(m_hero->hang().getHangPolyline()));
  EXPECT_NE(m_hero->modes().get(), Hero::kModeHanging);
}

// Jumping under the rope he catches it; up climbs, down slides, and the rope's
// end stops him there, still holding on; a fresh down press at the end drops him.
TEST_F(HangSceneTest, aRopesEndStopsHisClimb) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  placeAt(14.0f);
  step(0.0f, 0.0f, true);
  ASSERT_TRUE(stepUntil(&m_hero->stateClimbing(), 90)) << "no rope caught at " << at().y;
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeRope);
  EXPECT_TRUE(m_hero->hang().isRopeVertical());
  runFrames(5);
  const float caught = at().y;
  for (int i = 0; i < 40; ++i) step(0.0f, 1.0f);
  EXPECT_GT(at().y, caught + 0.5f) << "up climbs";
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateClimbing());
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      picture(), std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/hero_rope.png"));

  for (int i = 0; i < 180 && !m_hero->hang().isRopeAtEnd(); ++i) step(0.0f, -1.0f);
  ASSERT_TRUE(m_hero->hang().isRopeAtEnd());
  const ORV::Vector2 end = at();
  for (int i = 0; i < 20; ++i) step(0.0f, -1.0f);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateClimbing()) << "the end holds him";
  EXPECT_FLOAT_EQ(m_hero->hang().getRopePosition(), 1.0f);
  EXPECT_NEAR(at().y, end.y, 1e-3f);
  // his hands at the rope's end, 2.5 above the ground
  EXPECT_NEAR(at().y + m_hero->hang().handsHeight(), 2.5f, 0.15f);

  step();
  EXPECT_TRUE(m_hero->hang().isRopeDropAllowed());
  step(0.0f, -1.0f);
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeNormal);
  EXPECT_NE(m_hero->getCurrentState(), &m_hero->stateClimbing());
  EXPECT_GT(m_hero->hang().getRopeRegrabTime(), 0.0f);
  EXPECT_TRUE(stepUntil(&m_hero->stateIdle(), 120)) << "he lands below the rope";
}

// Caught on the rope while tilted, he turns upright at the climb rotate rate, a step a frame, and
// ends exactly upright; his body turns about his hands, which stay on the rope.
TEST_F(HangSceneTest, onTheRopeHeTurnsUprightAtTheClimbRotateRate) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  placeAt(14.0f);
  step(0.0f, 0.0f, true);
  ASSERT_TRUE(stepUntil(&m_hero->stateClimbing(), 90)) << "no rope caught at " << at().y;
  runFrames(10);
  const float rateStep = m_hero->heroTemplate()->m_climbRotateRate / 60.0f;
  const float tilt = 0.6f;
  m_actor->setAngle(tilt);
  float previous = tilt;
  int turning = 0;
  for (; turning < 20 && m_actor->getAngle() != 0.0f; ++turning) {
    step();
    const float angle = m_actor->getAngle();
    if (angle != 0.0f) {
      EXPECT_NEAR(previous - angle, rateStep, 1e-4f) << "frame " << turning;
    }
    EXPECT_GE(angle, 0.0f) << "no turn past upright";
    previous = angle;
    const ORV::PolyLine* rope = nullptr;
    const ORV::PolyLineEdge* edge = nullptr;
    ASSERT_TRUE(m_hero->hang().getRopeEdge(rope, edge));
    const ORV::Vector2 grip = edge->m_pos + edge->m_vector * m_hero->hang().getRopePosition();
    const ORV::Vector2 hands =
        at() + ORV::Vector2(-std::sin(angle), std::cos(angle)) * m_hero->hang().handsHeight();
    EXPECT_NEAR((hands - grip).length(), 0.0f, 1e-3f) << "frame " << turning;
  }
  EXPECT_EQ(m_actor->getAngle(), 0.0f);
  EXPECT_EQ(turning, static_cast<int>(std::ceil(tilt / rateStep))) << "upright once within a step";
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateClimbing());
}

// Holding to a side on the rope pushes it that way, and he sways with it (a little: this rope is
// held at both its ends). High on it, the rope below him is too long for anyone to reach its end;
// at its end someone may hang on him.
TEST_F(HangSceneTest, heSwaysTheRopeHeHoldsAndAtItsEndSomeoneMayHangOnHim) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  placeAt(14.0f);
  step(0.0f, 0.0f, true);
  ASSERT_TRUE(stepUntil(&m_hero->stateClimbing(), 90)) << "no rope caught at " << at().y;
  for (int i = 0; i < 40; ++i) step(0.0f, 1.0f);
  runFrames(60);
  const auto hangQuery = [&] {
    ORV::EventInteractionQuery query;
    m_actor->onEvent(&query);
    return query.m_answer;
  };
  EXPECT_FALSE(m_hero->hang().isRopeLowEndReached());
  EXPECT_EQ(hangQuery(), 0u);
  const float rest = at().x;
  const float held = m_hero->hang().getRopePosition();
  for (const float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side);
    float furthest = 0.0f;
    for (int i = 0; i < 40; ++i) {
      step(side);
      furthest = std::max(furthest, (at().x - rest) * side);
    }
    EXPECT_GT(furthest, 0.03f) << "the push sways the rope, and him on it";
    EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateClimbing());
    EXPECT_NEAR(m_hero->hang().getRopePosition(), held, 1e-4f) << "a push does not climb";
    runFrames(90);
  }
  EXPECT_NEAR(at().x, rest, 0.01f) << "let go, the rope hangs still again";
  for (int i = 0; i < 180 && !m_hero->hang().isRopeAtEnd(); ++i) step(0.0f, -1.0f);
  step();
  EXPECT_TRUE(m_hero->hang().isRopeLowEndReached());
  EXPECT_EQ(hangQuery(), 4u);
}

// Walking into the pool he swims and the pool (a water terrain piece) hears him.
// Left alone he floats up and rests at the surface, his head out; the stick
// steers him down, back and along; at the far bank a jump at the surface
// throws him out onto it, and the pool hears him leave.
TEST_F(HangSceneTest, heSwimsWhereHeSteersAndJumpsOutAtTheSurface) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* pool = dynamic_cast<ORV::Zodud*>(m_scene->findPickableByName("pool"));
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(pool->fluid(), nullptr);
  const auto swimming = [&] {
    const auto& swimmers = pool->fluid()->swimmers;
    return std::any_of(swimmers.begin(), swimmers.end(), [&](const ORV::FluidSwimmer& swimmer) {
      return swimmer.actor.value() == m_actor->getHandle().value();
    });
  };
  placeAt(37.0f);
  EXPECT_FALSE(swimming());
  ASSERT_TRUE(stepUntil(&m_hero->stateSwim(), 120, 1.0f)) << "no swim at " << at().x << ", " << at().y;
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeSwim);
  EXPECT_TRUE(Hero::isSet(m_hero->swimming().getWaterRegion()));
  EXPECT_EQ(m_hero->gravity().getMode(), ORV::Tav_HeroGravity::kSwim);
  EXPECT_TRUE(swimming()) << "the pool heard him enter";
  EXPECT_FALSE(m_hero->ground().isSprinting()) << "without a swim boost he does not sprint in water";

  // left alone he comes to rest at the surface (-0.4), his middle a little under it
  for (int i = 0; i < 120; ++i) step();
  EXPECT_TRUE(m_hero->swimming().isAtSwimSurface());
  EXPECT_NEAR(at().y, -0.85f, 0.1f);
  const ORV::Vector2 rest = at();
  for (int i = 0; i < 30; ++i) step();
  EXPECT_NEAR(at().x, rest.x, 0.05f) << "he rests";
  EXPECT_NEAR(at().y, rest.y, 0.05f);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      picture(), std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/hero_swim.png"));

  // down dives, and a jump under the surface takes him nowhere
  for (int i = 0; i < 30; ++i) step(0.0f, -1.0f);
  EXPECT_LT(at().y, rest.y - 1.0f) << "down dives";
  EXPECT_FALSE(m_hero->swimming().isAtSwimSurface());
  step(0.0f, -1.0f, true);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateSwim());
  // back: he turns and swims left
  const float dived = at().x;
  for (int i = 0; i < 40; ++i) step(-1.0f);
  EXPECT_LT(at().x, dived - 1.0f) << "left swims left";
  EXPECT_TRUE(m_actor->isFlipped());
  // up brings him to the surface and no higher
  for (int i = 0; i < 90; ++i) step(0.0f, 1.0f);
  EXPECT_TRUE(m_hero->swimming().isAtSwimSurface());
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeSwim) << "swimming up does not take him out";

  // along the surface to the far bank, then out with a jump
  for (int i = 0; i < 400 && at().x < 49.0f; ++i) step(1.0f);
  EXPECT_FALSE(m_actor->isFlipped());
  EXPECT_GT(at().x, 49.0f) << "right swims to the far bank";
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeSwim) << "the bank holds him in the water";
  m_holdJump = true;
  step(1.0f, 0.0f, true);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateJump());
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeNormal);
  EXPECT_FALSE(swimming()) << "the pool heard him leave";
  ASSERT_TRUE(stepUntil(&m_hero->stateIdle(), 120, 1.0f))
      << "he did not land at " << at().x << ", " << at().y;
  m_holdJump = false;
  EXPECT_GT(at().x, 50.0f);
  EXPECT_GT(at().y, -0.1f) << "he stands on the bank";
  EXPECT_FALSE(Hero::isSet(m_hero->swimming().getWaterRegion()));
  EXPECT_EQ(m_hero->gravity().getMode(), ORV::Tav_HeroGravity::kNone);
}

// A swim boost makes him sprint in water while it counts down, and each water starts without one. A
// dash in water is the sprint's while the boost runs; once it is (almost) over the dash is weaker,
// and every swim dash goes the way he last steered and waits the swim dash's cooldown.
TEST_F(HangSceneTest, aSwimBoostSprintsHimAndGivesTheSwimDashItsSpeed) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  placeAt(37.0f);
  m_hero->swimming().setSwimBoost(5.0f);
  ASSERT_TRUE(stepUntil(&m_hero->stateSwim(), 120, 1.0f)) << "no swim at " << at().x << ", " << at().y;
  EXPECT_EQ(m_hero->swimming().getSwimBoost(), 0.0f) << "the water starts without a boost";
  runFrames(60);
  EXPECT_FALSE(m_hero->ground().isSprinting());
  m_hero->swimming().setSwimBoost(0.05f);
  step();
  EXPECT_TRUE(m_hero->ground().isSprinting());
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(m_hero->swimming().getSwimBoost(), 0.0f);
  EXPECT_FALSE(m_hero->ground().isSprinting()) << "the boost ran out";

  const ORV::Tav_PlayerControllerComponent_Template& data = *m_hero->heroTemplate();
  struct Case {
    float boost;
    bool sprint;
    float speed;
    float time;
  };
  const Case cases[] = {
      {0.0f, false, data.m_swimDashSpeed * data.m_swimDashBoostFactor, data.m_swimDashTime},
      {0.05f, true, data.m_swimSprintDashSpeed * data.m_swimSprintDashBoostFactor, data.m_swimSprintDashTime},
      {1.0f, true, data.m_swimSprintDashSpeed, data.m_swimSprintDashTime}};
  auto* physics = static_cast<ORV::StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  ASSERT_NE(physics, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boost);
    // at rest in the water, his last steer to the right
    ASSERT_TRUE(stepUntil(&m_hero->stateSwim(), 240));
    runFrames(90);
    ASSERT_EQ(m_hero->combat().getAttackCooldown(), 0.0f);
    m_hero->swimming().setSwimBoost(c.boost);
    step();
    EXPECT_EQ(m_hero->ground().isSprinting(), c.sprint);
    ASSERT_TRUE(m_hero->combat().startSprintAttack());
    ASSERT_EQ(m_hero->getCurrentState(), &m_hero->stateHitRelease());
    const Hero::StateHitRelease& dash = m_hero->stateHitRelease();
    EXPECT_FLOAT_EQ(dash.getDashTime(), c.time);
    EXPECT_NEAR(dash.getDashSpeed().x, c.speed, 1e-4f);
    EXPECT_NEAR(dash.getDashSpeed().y, 0.0f, 1e-4f);
    EXPECT_NEAR(physics->getSpeed().x, c.speed, 1e-4f);
    step();
    EXPECT_EQ(m_hero->modes().get(), Hero::kModeSwim);
    EXPECT_EQ(m_hero->ground().getSpeedMultiplierMode(), ORV::Tav_HeroGroundMoves::kSpeedNone)
        << "no ground dash glide in water";
    EXPECT_NEAR(m_hero->combat().getAttackCooldown(), data.m_swimDashCooldown, 0.02f);
  }
  EXPECT_TRUE(stepUntil(&m_hero->stateSwim(), 240)) << "the dash hands him back to his swim";

  const Hero::StateHitRelease& dash = m_hero->stateHitRelease();
  // early in a dash a new direction turns it, his body along the new way; once turned it keeps on
  runFrames(90);
  m_hero->swimming().setSwimBoost(0.0f);
  ASSERT_TRUE(m_hero->combat().startSprintAttack());
  EXPECT_GT(dash.getDashSpeed().x, 1.0f) << "the dash set off the way he last steered";
  step(0.0f, -1.0f);
  const float speed = data.m_swimDashSpeed * data.m_swimDashBoostFactor;
  EXPECT_NEAR(dash.getDashSpeed().x, 0.0f, 1e-4f);
  EXPECT_NEAR(dash.getDashSpeed().y, -speed, 1e-4f) << "down turned the dash down";
  EXPECT_FLOAT_EQ(dash.getDashTime(), data.m_swimDashTime) << "the turned dash runs its whole time";
  EXPECT_FALSE(m_actor->isFlipped());
  EXPECT_LT(m_actor->getAngle(), -1.0f) << "his body follows the dash down";
  step(-1.0f);
  EXPECT_NEAR(dash.getDashSpeed().y, -speed, 1e-4f) << "a dash turns once, within its release time";
  EXPECT_TRUE(stepUntil(&m_hero->stateSwim(), 240));
  EXPECT_NEAR(m_actor->getAngle(), 0.0f, 1e-3f) << "back in his swim he is upright again";
}

// Mode changes: hovering lightens his fall and leaving it gives gravity back
// whole; a change to the current mode does nothing; forceMode makes the mode
// its own previous one.
TEST_F(HangSceneTest, modeChangesSetAndRestoreThePhysics) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* physics = static_cast<ORV::StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  ASSERT_NE(physics, nullptr);
  m_hero->modeChanges().changeMode(Hero::kModeHover);
  EXPECT_EQ(physics->getGravityMultiplier(), 0.0f);
  EXPECT_EQ(physics->m_airFrictionScale, m_hero->heroTemplate()->m_hoverAirFriction);
  EXPECT_EQ(m_hero->modes().getPrevious(), Hero::kModeNormal);
  m_hero->modeChanges().changeMode(Hero::kModeHover);
  EXPECT_EQ(m_hero->modes().getPrevious(), Hero::kModeNormal) << "the same mode changes nothing";
  m_hero->modeChanges().changeMode(Hero::kModeNormal);
  EXPECT_EQ(physics->getGravityMultiplier(), 1.0f);
  EXPECT_EQ(physics->m_airFrictionScale, 0.0f);

  m_hero->ground().setSprinting(true);
  m_hero->modeChanges().changeMode(Hero::kModeWallRun);
  EXPECT_FALSE(m_hero->ground().isSprinting()) << "only the normal and swim modes keep the sprint";
  m_hero->modeChanges().forceMode(Hero::kModeNormal);
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeNormal);
  EXPECT_EQ(m_hero->modes().getPrevious(), Hero::kModeNormal);
}

// On the rope, a change to another mode lets go of the rope, and the rope's share asks for the normal
// mode. That change waits until the first has reached all five parts, then reaches each of them with
// its own previous and new mode, and the modes report the change each part is told of. A forced
// change settles only after the change it set off.
TEST_F(HangSceneTest, aChangeAskedDuringAChangeReachesEveryPartAfterItWithItsOwnModes) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  struct Case {
    const char* name;
    bool forced;
  };
  for (const Case c : {Case{"changed", false}, Case{"forced", true}}) {
    SCOPED_TRACE(c.name);
    placeAt(14.0f);
    step(0.0f, 0.0f, true);
    ASSERT_TRUE(stepUntil(&m_hero->stateClimbing(), 90)) << "no rope caught at " << at().y;
    ASSERT_EQ(m_hero->modes().get(), Hero::kModeRope);

    std::vector<std::string> told;
    witnessTellings(told);
    if (c.forced) {
      m_hero->modeChanges().forceMode(Hero::kModeHover);
    } else {
      m_hero->modeChanges().changeMode(Hero::kModeHover);
    }
    m_hero->setModeChangeWitness(nullptr);

    std::vector<std::string> expected;
    for (const auto& [previous, mode] :
         {std::pair{Hero::kModeRope, Hero::kModeHover}, std::pair{Hero::kModeHover, Hero::kModeNormal}}) {
      for (const char* part : {"effects", "air", "ground", "swimming", "hang"})
        expected.push_back(toldLine(part, previous, mode, previous, mode));
    }
    EXPECT_EQ(told, expected);
    EXPECT_EQ(m_hero->modes().get(), Hero::kModeNormal);
    EXPECT_EQ(m_hero->modes().getPrevious(), c.forced ? Hero::kModeNormal : Hero::kModeHover)
        << "a forced change settles after the change it set off";
    EXPECT_FALSE(Hero::isSet(m_hero->hang().getRopePolyline()));
    // off the rope he falls and lands below it
    EXPECT_TRUE(stepUntil(&m_hero->stateIdle(), 180));
  }
}

// Swimming under the far bank he catches its corner, as a hit in the water lets him (the hang search,
// then the hang state): the change from swimming to hanging lets go of the water and reaches all five
// parts with its own previous and new mode, and the water asks for no normal mode after it, which
// would let go of the hang. He hangs there, held, his legs in the water under the corner, and the
// water does not take him back while he hangs; down lets go, and then it does. A forced hang settles
// at once.
TEST_F(HangSceneTest, aHangCaughtFromTheWaterReachesEveryPartOnceAndHolds) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* pool = dynamic_cast<ORV::Zodud*>(m_scene->findPickableByName("pool"));
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(pool->fluid(), nullptr);
  const auto inPool = [&] {
    const auto& swimmers = pool->fluid()->swimmers;
    return std::any_of(swimmers.begin(), swimmers.end(), [&](const ORV::FluidSwimmer& swimmer) {
      return swimmer.actor.value() == m_actor->getHandle().value();
    });
  };
  struct Case {
    const char* name;
    bool forced;
  };
  for (const Case c : {Case{"a forced hang", true}, Case{"the hang caught", false}}) {
    SCOPED_TRACE(c.name);
    // into the pool and along to its far bank, then up under the bank's corner until it is in reach
    placeAt(37.0f);
    ASSERT_TRUE(stepUntil(&m_hero->stateSwim(), 120, 1.0f)) << "no swim at " << at().x << ", " << at().y;
    for (int i = 0; i < 400 && at().x < 49.0f; ++i) step(1.0f);
    ORV::Tav_HeroHang::HangRecord spot;
    for (int i = 0; i < 180 && !m_hero->hang().findHangSpot(false, spot); ++i)
      step(1.0f, i < 30 ? -1.0f : 1.0f);
    ASSERT_TRUE(Hero::isSet(spot.polyline)) << "no hang in reach at " << at().x << ", " << at().y;
    ASSERT_EQ(m_hero->modes().get(), Hero::kModeSwim);
    ASSERT_TRUE(inPool());

    // the hang search's find becomes his hang record, and the hang state is the one to enter
    ASSERT_EQ(m_hero->hang().startHang(spot), ORV::Tav_HeroStateId::Hanging);

    // each part as it is told: the change, and what the modes report then
    std::vector<std::string> told;
    witnessTellings(told);
    // forced, the hang state then finds him in the hang mode already
    if (c.forced) m_hero->modeChanges().forceMode(Hero::kModeHanging);
    m_hero->changeState(&m_hero->stateHanging());
    m_hero->setModeChangeWitness(nullptr);

    std::vector<std::string> expected;
    for (const char* part : {"effects", "air", "ground", "swimming", "hang"})
      expected.push_back(
          toldLine(part, Hero::kModeSwim, Hero::kModeHanging, Hero::kModeSwim, Hero::kModeHanging));
    EXPECT_EQ(told, expected);
    EXPECT_EQ(m_hero->modes().getPrevious(), c.forced ? Hero::kModeHanging : Hero::kModeSwim)
        << "a forced change settles";
    EXPECT_FALSE(Hero::isSet(m_hero->swimming().getWaterRegion()));
    EXPECT_EQ(m_hero->gravity().getMode(), ORV::Tav_HeroGravity::kNone);
    EXPECT_FALSE(inPool()) << "the pool heard him leave";

    // he hangs, held, in the hang state, and so he stays with the stick left alone
    for (int frame = 0; frame <= 60; frame += 20) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      if (frame > 0) runFrames(20);
      EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateHanging());
      EXPECT_EQ(m_hero->modes().get(), Hero::kModeHanging);
      EXPECT_EQ(m_hero->hang().getHangPolyline().value(), spot.polyline.value()) << "the hang holds";
      EXPECT_NE(m_hero->hang().getHangEdge(), -1);
      EXPECT_FALSE(inPool()) << "the water does not take him back";
    }
    // down lets go, and the water below takes him
    step(0.0f, -1.0f);
    EXPECT_NE(m_hero->getCurrentState(), &m_hero->stateHanging());
    EXPECT_TRUE(stepUntil(&m_hero->stateSwim(), 120)) << "no swim at " << at().x << ", " << at().y;
    EXPECT_TRUE(inPool());
  }
}

// An impulse waits for the jump, which launches him with v = sqrt(2 |g| h) /
// step for the height the kind and strength give (a jump buffered when it
// arrived: medium); a bounce stim arriving through his events does the same.
TEST_F(HangSceneTest, impulsesLaunchHimToTheHeightOfTheirKindAndStrength) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* physics = static_cast<ORV::StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  ASSERT_NE(physics, nullptr);
  const ORV::Tav_PlayerControllerComponent_Template& data = *m_hero->heroTemplate();
  struct Case {
    std::int32_t kind;
    bool jumpBuffered;
    std::int32_t strength;
    float height;
    float lock;
  };
  const Case cases[] = {
      {1, false, 1, data.m_bounceHeightKind1Level1, data.m_bounceValueKind1Level1},
      {1, true, 2, data.m_bounceHeightKind1Level2, data.m_bounceValueKind1Level2},
      {2, true, 2, data.m_bounceHeightKind2Level2, data.m_bounceValueKind2Level2},
      {6, false, 1, data.m_bounceHeightKind6Level1, data.m_bounceValueKind6Level1},
      {3, true, 2, data.m_bounceHeightKind3Level2, 0.0f},
      {4, false, 1, data.m_bounceHeightKind4, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // in the air, where a jump pressed stays buffered
    m_actor->setPositionAndAngleFrom(ORV::Vector3(-5.0f, 6.0f, m_actor->getPos().z), 0.0f, nullptr);
    physics->setSpeed(ORV::Vector2());
    runFrames(20);
    if (c.jumpBuffered) m_hero->onInputAction(Hero::kJump);
    runFrames(1);
    ASSERT_EQ(m_hero->input().isJumpBuffered(), c.jumpBuffered);
    m_hero->throwImpulse(0, ORV::impulseKindOf(c.kind), ORV::NameId(), ORV::Vector2(0.0f, 1.0f),
                         ORV::Vector2());
    ASSERT_TRUE(m_hero->impulses().hasPendingImpulse());
    EXPECT_EQ(m_hero->impulses().getImpulse().strength, c.strength);
    EXPECT_FALSE(m_hero->input().isJumpBuffered()) << "the impulse takes the buffered jump";
    physics->setForce(ORV::Vector2());
    m_hero->impulses().applyPendingImpulse();
    const float g = m_hero->gravity().getGravity().length();
    EXPECT_NEAR(physics->getForce().y, std::sqrt(2.0f * g * c.height) * 60.0f, 1.0f);
    EXPECT_EQ(m_hero->air().getAirControlLockRemaining(), c.lock);
    EXPECT_FALSE(m_hero->impulses().hasPendingImpulse());
    EXPECT_GT(m_hero->impulses().getImpulseLockTime(), 0.0f);
    physics->setForce(ORV::Vector2());
    physics->setSpeed(ORV::Vector2());
  }
  placeAt(-5.0f);

  // through his events: the next frame's jump applies it and he rises about the small bounce's height
  ASSERT_TRUE(m_hero->isOnEdge());
  const float ground = at().y;
  ORV::BounceStim bounce;
  bounce.m_bounceType = ORV::impulseKindNumber(ORV::Tav_HeroImpulseKind::UpBounce);
  bounce.m_direction = ORV::Vector2(0.0f, 1.0f);
  m_actor->onEvent(&bounce);
  ASSERT_TRUE(m_hero->impulses().hasPendingImpulse());
  float top = ground;
  for (int i = 0; i < 90; ++i) {
    step();
    top = std::max(top, at().y);
  }
  EXPECT_NEAR(top - ground, data.m_bounceHeightKind1Level1, 0.6f);

  // caught by a bounce in his punch's release, he takes the strongest one
  m_actor->setPositionAndAngleFrom(ORV::Vector3(-5.0f, 6.0f, m_actor->getPos().z), 0.0f, nullptr);
  physics->setSpeed(ORV::Vector2());
  runFrames(20);
  m_hero->changeState(&m_hero->stateHitRelease());
  m_hero->combat().setAttackKind(ORV::Tav_HeroAttackKind::DownPunch, 1);
  m_hero->throwImpulse(0, ORV::Tav_HeroImpulseKind::UpBounce, ORV::NameId(), ORV::Vector2(0.0f, 1.0f),
                       ORV::Vector2());
  EXPECT_EQ(m_hero->impulses().getImpulse().strength, 3);
  physics->setForce(ORV::Vector2());
  m_hero->impulses().applyPendingImpulse();
  EXPECT_NEAR(
      physics->getForce().y,
      std::sqrt(2.0f * m_hero->gravity().getGravity().length() * data.m_bounceHeightKind1Level3) * 60.0f,
      1.0f);
  EXPECT_EQ(m_hero->air().getAirControlLockRemaining(), data.m_bounceValueKind1Level3);
}

// A down punch in the air hops him up; once its delay has run out his rise is
// dropped and a push throws him down, and from then on he falls at least as
// fast as gravity alone would take him.
TEST_F(HangSceneTest, aDownPunchHopsThenIsThrownDownAndKeepsFalling) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* physics = static_cast<ORV::StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  ASSERT_NE(physics, nullptr);
  const ORV::Tav_PlayerControllerComponent_Template& data = *m_hero->heroTemplate();
  constexpr float kDt = 1.0f / 60.0f;
  m_powerUps->setFlag(ORV::Tav_PowerUpManager::kPunch, 1);
  physics->unstickFromEdge(true);
  m_actor->setPositionAndAngleFrom(ORV::Vector3(-5.0f, 8.0f, m_actor->getPos().z), 0.0f, nullptr);
  physics->setSpeed(ORV::Vector2());
  runFrames(2);
  m_hero->onInputAction(Hero::kAttack);
  step(0.0f, -1.0f);
  ASSERT_TRUE(stepUntil(&m_hero->stateHitRelease(), 3, 0.0f, -1.0f));
  ASSERT_EQ(m_hero->combat().getAttackKind(), ORV::Tav_HeroAttackKind::DownPunch);
  EXPECT_GT(physics->getSpeed().y, 0.0f) << "the hop";
  int frames = 0;
  for (; frames < 30 && m_hero->combat().getDownPunchDelay() > 0.0f; ++frames) step();
  EXPECT_NEAR(float(frames + 1) * kDt, data.m_downPunchDelay, 1.5f * kDt) << "the hop lasts the delay";
  step();
  const float thrown = physics->getSpeed().y;
  EXPECT_LT(thrown, -0.8f * data.m_delayedDownPush * kDt) << "the push throws him down";
  for (int i = 0; i < 3 && m_hero->getCurrentState() == &m_hero->stateHitRelease(); ++i) {
    step();
    EXPECT_LE(physics->getSpeed().y, thrown) << "he keeps falling";
  }
}

// Jumping up under the swing he latches onto it and swings as a pendulum; a
// jump held right leaves the swing to the right, the swing lets him go and
// refuses him again until its relatch delay has passed.
TEST_F(HangSceneTest, heSwingsAndAJumpLeavesToTheSideItGives) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* swingActor = static_cast<ORV::Actor*>(m_scene->findPickableByName("swing"));
  ASSERT_NE(swingActor, nullptr);
  ORV::Tav_SwingComponent* swing = nullptr;
  for (ORV::ActorComponent* component : swingActor->getComponents()) {
    if (auto* found = dynamic_cast<ORV::Tav_SwingComponent*>(component)) swing = found;
  }
  ASSERT_NE(swing, nullptr) << "the swing's component did not load";
  placeAt(31.2f);
  m_holdJump = true;
  step(0.0f, 0.0f, true);
  ASSERT_TRUE(stepUntil(&m_hero->stateSwing(), 90)) << "no latch at " << at().x << ", " << at().y;
  m_holdJump = false;
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeSwing);
  EXPECT_EQ(m_hero->hang().getSwingActor().value(), swingActor->getHandle().value());
  ASSERT_EQ(swing->getRopes().size(), 1u);
  EXPECT_TRUE(swing->getRopes()[0].latched);
  // once his entry blend is over the pendulum keeps him at the hero swing radius from the swing point
  runFrames(60);
  float left = 1e9f;
  float right = -1e9f;
  // the rope the swing's animation draws ends in his hands, which his swing pose holds up over his
  // head, on every frame
  auto* anim = dynamic_cast<ORV::AnimLightComponent*>(m_actor->getAnimLightComponent());
  ASSERT_NE(anim, nullptr);
  const auto boneMiddle = [&](const char* name) {
    const std::int32_t index = anim->getBoneIndex(ORV::NameId::fromCString(name));
    ORV::Vector2 start;
    ORV::Vector2 end;
    EXPECT_TRUE(anim->getBonePosition(index, start, false) && anim->getBonePosition(index, end, true))
        << name;
    return (start + end) * 0.5f;
  };
  auto* ropeAnim = dynamic_cast<ORV::AnimLightComponent*>(swingActor->getAnimLightComponent());
  ASSERT_NE(ropeAnim, nullptr) << "the swing draws its rope with an animation";
  const auto ropeEnd = [&] {
    ORV::Vector2 end;
    EXPECT_TRUE(
        ropeAnim->getBonePosition(ropeAnim->getBoneIndex(ORV::NameId::fromCString("rope")), end, true));
    return end;
  };
  for (int i = 0; i < 90; ++i) {
    step();
    const ORV::Vector2 p = at();
    EXPECT_NEAR((p - ORV::Vector2(32.0f, 5.5f)).length(), m_hero->hang().getSwingRopeLength(), 0.05f);
    const ORV::Vector2 hands = (boneMiddle("hand_front") + boneMiddle("hand_back")) * 0.5f;
    // a frame of his swing behind them: the swing moves its rope before he moves
    EXPECT_LT((ropeEnd() - hands).length(), 0.15f) << "frame " << i;
    EXPECT_GT(hands.y, boneMiddle("head").y) << "frame " << i;
    left = std::min(left, p.x);
    right = std::max(right, p.x);
  }
  EXPECT_LT(left, 32.0f);
  EXPECT_GT(right, 32.0f) << "he swings to both sides";
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateSwing());
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      picture(), std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/hero_swing.png"));

  const float x = at().x;
  step(1.0f, 0.0f, true);
  step(1.0f);
  EXPECT_NE(m_hero->getCurrentState(), &m_hero->stateSwing());
  EXPECT_EQ(m_hero->hang().getSwingJumpOffSide(), 1.0f);
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeNormal);
  EXPECT_FALSE(swing->getRopes()[0].latched);
  ASSERT_EQ(swing->getIgnoreList().size(), 1u) << "the swing refuses him for a while";
  for (int i = 0; i < 20; ++i) step(1.0f);
  EXPECT_GT(at().x, x + 1.0f) << "he left to the right";
  EXPECT_NE(m_hero->getCurrentState(), &m_hero->stateSwing());
}

// The side a jump leaves the swing to: the stick's side, else a slow swing's
// low side, else back from either end, else against the angular speed.
TEST(SwingJumpOffSideTest, followsTheStickTheSlowSwingTheEndsAndTheSpeed) {
  struct Case {
    std::int32_t direction;
    float angle;
    float angularSpeed;
    float side;
  };
  const float maxAngle = 1.2f;
  const Case cases[] = {
      {Hero::kDirLeft, 0.5f, 5.0f, -1.0f}, {Hero::kDirRight, 0.5f, 5.0f, 1.0f},
      {Hero::kDirNone, 0.3f, 1.0f, -1.0f}, {Hero::kDirNone, -0.3f, -2.0f, 1.0f},
      {Hero::kDirNone, 1.0f, 5.0f, -1.0f}, {Hero::kDirNone, -0.9f, -5.0f, 1.0f},
      {Hero::kDirNone, 0.1f, 5.0f, -1.0f}, {Hero::kDirNone, 0.1f, -5.0f, 1.0f},
      {Hero::kDirUp, -0.2f, 3.0f, -1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hero::StateSwing::jumpOffSide(c.direction, c.angle, c.angularSpeed, maxAngle, 2.0f, 0.5f),
              c.side)
        << c.direction << " " << c.angle << " " << c.angularSpeed;
  }
}

}  // namespace
