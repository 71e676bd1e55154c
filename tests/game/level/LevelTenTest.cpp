// The boss level, 1-10, from the build's cooked data: its run-up before the
// plant and the den past the chase. The hero, driven as the front end drives
// him (running right by himself, a press making him jump, a touch of the punch
// zone making him punch), runs up the tower by himself, jumps from its top and
// hovers down over the chasm past the thorns onto the far bank; a plain jump
// from the same edge comes down short of the bank or in its thorns. Under the
// den's low roof each of the three burrbugs stands on a rock that stops him,
// and his punch from its foot kills it. The hero hovering over the chasm is
// held to a stored picture, in a test scene holding the tower and the chasm. The burrbugs and Vells keep the
// level within the hundred Vells the results take.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/actors/Pickable.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;
using LevelTest::reference;

constexpr std::array<const char*, 3> kDenBurrbugs{"burrbug_tunnel1", "burrbug_tunnel2", "burrbug_tunnel3"};
// the tower's top edge, the far bank's edge and the thorns on it
constexpr float kTowerEdge = -84.0f;
constexpr float kTowerTop = 15.36f;
constexpr float kFarBank = -67.0f;
constexpr float kThornsEnd = -64.4f;
// the den's far end, past its last rock
constexpr float kDenEnd = 664.0f;

class LevelTenTest : public LevelTest::MechanicSceneFixture {
 protected:
  void SetUp() override { setUpLevel("scenes/w1_l10.isc", 1); }

  bool is(ORV::PlayerControllerState& state) const { return hero->getCurrentState() == &state; }
  ORV::Tav_GroundEnemyAIComponent* burrbug(const char* name) const {
    ORV::Actor* actor = find(name);
    return actor != nullptr ? dynamic_cast<ORV::Tav_GroundEnemyAIComponent*>(actor->findAIComponent())
                            : nullptr;
  }

  /// One frame of the run-up as a player plays it: at the tower's edge a held jump, and with
  /// hover a second press held in the air once the first is let go.
  void play(bool hover) {
    const ORV::Vector3 at = heroActor->getPos();
    if (m_takeOff < 0 && at.y > kTowerTop - 1.0f && at.x >= kTowerEdge - 0.5f) m_takeOff = m_frame;
    const int k = m_takeOff < 0 ? -1 : m_frame - m_takeOff;
    const bool press = k == 0 || (hover && k == kHoverPress);
    const bool held = (k >= 0 && k < kJumpHold) || (hover && k >= kHoverPress);
    step(press, held);
    ++m_frame;
  }

  /// One frame of the den as a player plays it: stopped at a rock's foot, a punch (the front
  /// end's press and the two frames of hold after it) at the burrbug on it, and once it is down
  /// a held jump up over the rock.
  void playTheDen() {
    const ORV::Vector3 at = heroActor->getPos();
    const bool stopped = m_lastX >= 0.0f && at.x - m_lastX < 0.01f && is(hero->stateIdle());
    m_lastX = at.x;
    bool press = false;
    for (std::size_t i = 0; i < kDenBurrbugs.size(); ++i) {
      const ORV::Actor* bug = find(kDenBurrbugs[i]);
      const float ahead = bug != nullptr ? bug->getPos().x - at.x : -1.0f;
      if (!stopped || ahead < 0.0f || ahead > kPunchReach) continue;
      if (!m_punched[i]) {
        m_punched[i] = true;
        m_attackHold = 3;
      } else if (m_attackHold == 0 && burrbug(kDenBurrbugs[i])->m_health <= 0 && m_jumpHold == 0) {
        press = true;
        m_jumpHold = kJumpHold;
      }
    }
    if (m_attackHold == 3) hero->onInputAction(Hero::kAttack);
    if (m_attackHold > 0 && m_attackHold-- < 3) hero->onInputAction(Hero::kAttackHeld);
    step(press, m_jumpHold > 0);
    if (m_jumpHold > 0) --m_jumpHold;
  }

  static constexpr float kPunchReach = 2.6f;
  static constexpr int kJumpHold = 20;
  static constexpr int kHoverPress = 36;
  std::array<bool, 3> m_punched{};
  int m_attackHold = 0;
  int m_jumpHold = 0;
  float m_lastX = -1.0f;
  int m_frame = 0;
  int m_takeOff = -1;
};

// The tower, the chasm and the far bank with its thorns alone in a test scene of its own, laid out as
// in the level.
class LevelTenHoverSceneTest : public LevelTenTest {
 protected:
  void SetUp() override { setUpScene("scenes/test_hover.isc"); }
};

}  // namespace

TEST_F(LevelTenTest, theHeroRunsUpTheTowerAndHoversOverTheChasmPastTheThorns) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  int hoverFrames = 0;
  float hoverFrom = 0.0f;
  float landedAt = 0.0f;
  for (int frame = 0; frame < 1100 && landedAt == 0.0f; ++frame) {
    ASSERT_FALSE(is(hero->stateDeath()))
        << "he died at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
    play(true);
    const ORV::Vector3 at = heroActor->getPos();
    if (is(hero->stateHelicopter())) {
      if (hoverFrames++ == 0) hoverFrom = at.x;
    } else if (hoverFrames > 0 && is(hero->stateIdle()) && at.x > kFarBank) {
      landedAt = at.x;
    }
  }
  EXPECT_LT(hoverFrom, kFarBank) << "the hover began over the chasm";
  EXPECT_GT(hoverFrames, 120) << "a long hover down";
  EXPECT_GT(landedAt, kThornsEnd) << "he came down past the thorns";
}

TEST_F(LevelTenTest, eachBurrbugOfTheDenStandsOnARockThatStopsTheHeroAndDiesToHisPunch) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  std::array<ORV::Tav_GroundEnemyAIComponent*, 3> bugs{};
  for (std::size_t i = 0; i < bugs.size(); ++i) {
    bugs[i] = burrbug(kDenBurrbugs[i]);
    ASSERT_NE(bugs[i], nullptr) << kDenBurrbugs[i];
  }
  // past the chase, at the den's mouth
  heroActor->teleportTo({604.0f, 0.6f, heroActor->getPos().z});
  std::array<bool, 3> diedToAPunch{};
  for (int frame = 0; frame < 900 && heroActor->getPos().x < kDenEnd; ++frame) {
    ASSERT_FALSE(is(hero->stateDeath()) || is(hero->stateHitReceive()))
        << "he was hurt at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
    const bool punching = is(hero->stateHitRelease());
    playTheDen();
    for (std::size_t i = 0; i < bugs.size(); ++i) {
      // the hit that takes its last health lands while he punches, and is his
      if (!diedToAPunch[i] && bugs[i]->m_health <= 0)
        diedToAPunch[i] =
            (punching || is(hero->stateHitRelease())) && bugs[i]->getLastAttacker() == heroActor->getHandle();
    }
  }
  for (std::size_t i = 0; i < bugs.size(); ++i) {
    EXPECT_TRUE(m_punched[i]) << "no rock stopped him under " << kDenBurrbugs[i];
    EXPECT_TRUE(diedToAPunch[i]) << kDenBurrbugs[i] << " did not die to his punch";
  }
  EXPECT_GE(heroActor->getPos().x, kDenEnd) << "he went on through the den";
}

TEST_F(LevelTenTest, aJumpWithoutTheHoverComesDownShortOfTheFarBankOrInItsThorns) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // from the foot of the tower
  heroActor->teleportTo({-106.0f, 0.6f, heroActor->getPos().z});
  bool hurt = false;
  float landedAt = 0.0f;
  for (int frame = 0; frame < 700 && !is(hero->stateDeath()) && landedAt == 0.0f; ++frame) {
    play(false);
    ASSERT_FALSE(is(hero->stateHelicopter()));
    hurt = hurt || is(hero->stateHitReceive());
    const ORV::Vector3 at = heroActor->getPos();
    if (m_takeOff >= 0 && m_frame - m_takeOff > kJumpHold && is(hero->stateIdle())) landedAt = at.x;
  }
  ASSERT_GE(m_takeOff, 0) << "he never jumped from the tower; he is at " << heroActor->getPos().x;
  EXPECT_TRUE(hurt || is(hero->stateDeath()) || landedAt < kThornsEnd)
      << "a jump alone took him past the thorns to " << landedAt;
}

TEST_F(LevelTenHoverSceneTest, theHoverOverTheChasmLooksAsItShould) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  heroActor->teleportTo({-106.0f, 0.6f, heroActor->getPos().z});
  int hoverFrames = 0;
  for (int frame = 0; frame < 700 && hoverFrames < 90; ++frame) {
    play(true);
    hoverFrames += is(hero->stateHelicopter()) ? 1 : 0;
  }
  ASSERT_EQ(hoverFrames, 90) << "he never hovered; he is at " << heroActor->getPos().x;
  const ORV::Vector3 at = heroActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x - 1.0f, at.y - 2.0f, at.z + 12.0f),
                                                   reference("hover_over_chasm.png")));
}

TEST_F(LevelTenTest, itsBurrbugsAndVellsKeepTheLevelWithinAHundredVells) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // each burrbug pays three Vells for the punch that kills it
  const int vells = countOf("actors/basicvell.act") + 3 * countOf("actors/burrbug.act");
  EXPECT_GE(vells, 98);
  EXPECT_LE(vells, 100);
  EXPECT_EQ(countOf("actors/burrbug.act"), 3);
  // a post before the plant, three along the chase and one at the den's mouth
  EXPECT_EQ(countOf("actors/checkpoint.act"), 5);
}
