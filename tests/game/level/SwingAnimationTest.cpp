// The swing's rope as its animation draws it (test_swing: level 1-8's first swing over its pit):
// the swing writes its ropes into the inputs of its actor's animated component every frame, and
// the rope the animation poses is the rope the swing simulates, from its bough to a hanging hero's
// hands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/NameId.h"
#include "game/level/Tav_SwingComponent.h"

namespace {

using ORV::Tav_SwingComponent;
using RopeState = Tav_SwingComponent::RopeState;

// The angle handed to the animation: mirrored on a flipped actor, wrapped into [0, 2pi).
TEST(SwingAnimAngleTest, mirrorsAFlippedActorAndWrapsIntoOneTurn) {
  struct Case {
    float shown;
    bool flipped;
    float expected;
  };
  const float pi = ORV::kPi;
  const Case cases[] = {
      {0.0f, false, 0.0f},
      {1.0f, false, 1.0f},
      {-pi / 2.0f, false, 1.5f * pi},         // hanging straight down
      {-5.0f * pi / 2.0f, false, 1.5f * pi},  // more than a turn below 0
      {2.0f * pi + 0.5f, false, 0.5f},        // a turn or more
      {-pi / 2.0f, true, 1.5f * pi},          // straight down mirrors onto itself
      {-pi / 4.0f, true, 1.25f * pi},         // down and right mirrors to down and left
      {0.0f, true, pi},
      {-4.0f * pi, true, pi},        // mirrored to three half turns: wrapped down past a whole one
      {2.5f * pi, true, 0.5f * pi},  // mirrored to more than a turn below 0
      {-1e-8f, false, 0.0f},         // a hair below 0 is not rounded up to a whole turn
  };
  for (const Case& c : cases) {
    const float angle = Tav_SwingComponent::animAngle(c.shown, c.flipped);
    EXPECT_NEAR(angle, c.expected, 1e-5f) << c.shown << (c.flipped ? " flipped" : "");
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 2.0f * pi);
  }
}

class SwingAnimationTest : public LevelTest::MechanicSceneFixture {
 protected:
  struct Inputs {
    std::uint32_t state = 0;
    float angle = 0.0f;
    std::uint32_t busy = 0;
    std::uint32_t shared = 0;
    float length = 0.0f;
  };

  bool setUpSwing() {
    m_swingActor = startWith("scenes/test_swing.isc", "swing");
    if (m_swingActor == nullptr) return false;
    m_swing = LevelTest::componentOf<Tav_SwingComponent>(*m_swingActor);
    m_anim = dynamic_cast<ORV::AnimatedComponent*>(m_swingActor->getAnimatedComponent());
    EXPECT_NE(m_swing, nullptr);
    EXPECT_NE(m_anim, nullptr) << "the swing draws its rope with an animated component";
    return m_swing != nullptr && m_anim != nullptr;
  }

  /// Rope 0's inputs and the shared one as the animation holds them.
  Inputs inputs() const {
    const auto value = [&](ORV::NameId name) {
      const std::int32_t index = m_anim->findInputIndex(name);
      EXPECT_GE(index, 0) << std::hex << name.value();
      return index >= 0 ? m_anim->getInputs()[std::size_t(index)] : ORV::AnimInput();
    };
    Inputs got;
    got.state = value(ORV::NameId(0xdf0f011eu)).m_value.u;
    got.angle = value(ORV::NameId(0xf6f06b15u)).m_value.f;
    got.busy = value(ORV::NameId(0xc5b445ffu)).m_value.u;
    got.shared = value(ORV::NameId(0x892d18cdu)).m_value.u;
    got.length = value(ORV::NameId::fromCString("ropeLength0")).m_value.f;
    return got;
  }

  /// Where the animation drew the rope's end this frame.
  ORV::Vector2 drawnEnd() const {
    ORV::Vector2 end;
    EXPECT_TRUE(m_anim->getBonePosition(m_anim->getBoneIndex(ORV::NameId::fromCString("rope")), end, true));
    return end;
  }

  /// The middle of the hero's hands as his animation posed them this frame.
  ORV::Vector2 heroHands() const {
    auto* anim = dynamic_cast<ORV::AnimLightComponent*>(heroActor->getAnimLightComponent());
    EXPECT_NE(anim, nullptr);
    if (anim == nullptr) return {};
    ORV::Vector2 sum;
    for (const char* name : {"hand_front", "hand_back"}) {
      const std::int32_t index = anim->getBoneIndex(ORV::NameId::fromCString(name));
      ORV::Vector2 start;
      ORV::Vector2 end;
      EXPECT_TRUE(anim->getBonePosition(index, start, false) && anim->getBonePosition(index, end, true))
          << name;
      sum = sum + (start + end) * 0.5f;
    }
    return sum * 0.5f;
  }

  /// The end of the rope the swing simulates, as it last showed it.
  ORV::Vector2 simulatedEnd() const {
    const Tav_SwingComponent::SwingRopeRecord& rope = m_swing->getRopes()[0];
    const float angle = rope.shownAngle + m_swingActor->getAngle();
    const ORV::Vector3 at = m_swingActor->getPos();
    return ORV::Vector2(at.x, at.y) + ORV::Vector2(std::cos(angle), std::sin(angle)) * rope.shownLength;
  }

  ORV::Vector2 swingAt() const { return {m_swingActor->getPos().x, m_swingActor->getPos().y}; }

  ORV::Actor* m_swingActor = nullptr;
  Tav_SwingComponent* m_swing = nullptr;
  ORV::AnimatedComponent* m_anim = nullptr;
};

// Every frame of the hero's run at the swing, his catch, his hang and his leaving, the inputs hold
// the rope's state, its shown angle wrapped into one turn, whether it is busy, its shown length and
// the shared 0. The animation's markers move the state on: the rope takes him (4), holds him (5)
// while he hangs, lets him go once he is gone (6) and comes back to rest (3). The drawn rope ends
// where the simulated one does, which is in his hands (a frame of his swing behind them: the swing
// moves before he does).
TEST_F(SwingAnimationTest, theInputsFollowTheRopeAndTheDrawnRopeIsTheSimulatedOne) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  if (!setUpSwing()) return;
  {
    const Inputs idle = inputs();
    EXPECT_EQ(idle.state, 3u) << "idle while nobody is near";
    EXPECT_EQ(idle.busy, 0u);
  }
  bool seen[7] = {};
  const auto checkInputs = [&](int frame) {
    const Tav_SwingComponent::SwingRopeRecord& rope = m_swing->getRopes()[0];
    const Inputs got = inputs();
    // the inputs are written before the animation runs, and a marker of this frame's animation may have
    // moved the state on since
    const std::uint32_t now = std::uint32_t(rope.state);
    const bool movedOn =
        (got.state == 4u && now == 5u) || ((got.state == 6u || got.state == 2u) && now == 3u);
    EXPECT_TRUE(got.state == now || movedOn) << "frame " << frame << ": " << got.state << " for " << now;
    EXPECT_EQ(got.busy, got.state != 0u && got.state != 3u ? 1u : 0u) << "frame " << frame;
    EXPECT_EQ(got.shared, 0u);
    EXPECT_GE(got.angle, 0.0f);
    EXPECT_LT(got.angle, 2.0f * ORV::kPi);
    EXPECT_NEAR(std::remainder(got.angle - rope.shownAngle, 2.0f * ORV::kPi), 0.0f, 1e-4f)
        << "frame " << frame;
    EXPECT_FLOAT_EQ(got.length, rope.shownLength) << "frame " << frame;
    if (got.state < 7) seen[got.state] = true;
  };
  heroActor->teleportTo({114.0f, 0.6f, heroActor->getPos().z});
  int reached = 0;
  int hanging = 0;
  ORV::Vector2 lastHangPoint;
  for (int i = 0; i < 600 && hanging < 40; ++i) {
    step(false, false);
    checkInputs(i);
    const Tav_SwingComponent::SwingRopeRecord& rope = m_swing->getRopes()[0];
    reached += rope.shownLength > 0.5f ? 1 : 0;
    const ORV::Vector2 hangPoint = lastHangPoint;
    lastHangPoint = rope.hangPoint;
    if (!in(hero->stateSwing())) continue;
    ++hanging;
    EXPECT_TRUE(rope.latched);
    EXPECT_EQ(inputs().busy, 1u) << "busy while he hangs";
    // the rope drawn is the rope simulated, to the hundredth
    EXPECT_LT((drawnEnd() - simulatedEnd()).length(), 0.01f) << "frame " << i;
    if (hanging > 10) {
      // his entry blend is over: the rope holds the point his hands hold, where he last held them
      EXPECT_GT(rope.shownLength, 1.5f) << "frame " << i;
      // the swing moves before he does: it holds the point he gave a frame ago
      EXPECT_NEAR(rope.shownLength, (hangPoint - swingAt()).length(), 0.01f)
          << "frame " << i << ": the rope falls short of the point he hangs by";
      EXPECT_LT((drawnEnd() - heroHands()).length(), 0.15f) << "frame " << i;
    }
  }
  EXPECT_GT(reached, 0) << "the rope reached out to him";
  ASSERT_EQ(hanging, 40) << "he never caught the swing; he is at " << heroActor->getPos().x;
  EXPECT_TRUE(seen[4]) << "the rope took him";
  EXPECT_EQ(inputs().state, 5u) << "the take's marker moved the rope on to holding him";

  // a jump leaves the swing; the rope follows him until he is out of its reach
  step(true, true);
  int frame = 0;
  for (; frame < 600 && (m_swing->getRopes()[0].state != RopeState::Idle || !seen[6]); ++frame) {
    step(false, false);
    checkInputs(1000 + frame);
  }
  EXPECT_TRUE(seen[6]) << "the rope let him go";
  EXPECT_EQ(m_swing->getRopes()[0].state, RopeState::Idle);
  step(false, false);
  EXPECT_EQ(inputs().state, 3u) << "the let-go's marker brought the rope back to rest";
  EXPECT_EQ(inputs().busy, 0u);
}

// However high he swings, even straight over the bough with his hands held up over his head, the
// rope is long enough to reach them and its animation stretches to the whole of it: a shorter rope
// would stop short of his hands and be drawn so.
TEST_F(SwingAnimationTest, theRopeReachesTheHandsOfAHeroSwungOverTheBough) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  if (!setUpSwing()) return;
  const auto* data = dynamic_cast<const ORV::Tav_SwingComponent_Template*>(m_swing->getTemplate());
  ASSERT_NE(data, nullptr);
  const float highest = data->m_heroSwingRadius + hero->hang().handsHeight();
  EXPECT_GE(data->m_ropeLength, highest) << "his hands can be " << highest << " from the swing";
  // the rope reaches out to him as he comes near; once it holds him, the drawn rope is the simulated one
  heroActor->teleportTo({114.0f, 0.6f, heroActor->getPos().z});
  float longest = 0.0f;
  for (int i = 0; i < 600 && !in(hero->stateSwing()); ++i) {
    step(false, false);
    const float shown = m_swing->getRopes()[0].shownLength;
    longest = std::max(longest, shown);
    if (shown > 0.5f) {
      EXPECT_LT((drawnEnd() - simulatedEnd()).length(), 0.01f) << "frame " << i;
    }
  }
  EXPECT_GT(longest, 0.5f) << "the rope never reached out";
}

// A flipped swing hands its animation the mirrored angle, -(angle + pi), wrapped into one turn, and
// its drawn rope is still the simulated one: the mirror of the animation undoes the mirror of the
// input.
TEST_F(SwingAnimationTest, aFlippedSwingMirrorsTheAngleItHandsOn) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  if (!setUpSwing()) return;
  m_swingActor->setFlipped(true);
  heroActor->teleportTo({114.0f, 0.6f, heroActor->getPos().z});
  int reached = 0;
  for (int i = 0; i < 240 && reached < 20; ++i) {
    step(false, false);
    const Tav_SwingComponent::SwingRopeRecord& rope = m_swing->getRopes()[0];
    const Inputs got = inputs();
    EXPECT_GE(got.angle, 0.0f);
    EXPECT_LT(got.angle, 2.0f * ORV::kPi);
    EXPECT_NEAR(std::remainder(got.angle + rope.shownAngle + ORV::kPi, 2.0f * ORV::kPi), 0.0f, 1e-4f)
        << "frame " << i;
    if (rope.shownLength < 0.5f) continue;
    ++reached;
    EXPECT_LT((drawnEnd() - simulatedEnd()).length(), 0.01f) << "frame " << i;
  }
  EXPECT_EQ(reached, 20) << "the rope never reached out";
}

}  // namespace
