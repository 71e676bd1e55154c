// Level 2-10's great cave eel from the build's cooked data, the hero driven as
// the front end drives him. Through the echo door he comes into the flooded
// tunnel, where the trigger wakes the eel: it rises behind him and its boss
// camera takes the view, holding him in it through the limiter on the eel. Then
// it chases him along its node chain, each stretch played at the node's rate and
// carried on by the node's step; a lunge surges faster than a swim, it slows
// while he is close and speeds up while he is far, and at the tunnel's end it
// dives and gives the view back. A hero who stops in its way is knocked out by
// its jaws.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/SubAnimSet.h"
#include "game/bosses/Tav_BossPlantAIComponent.h"
#include "game/bosses/Tav_BossPlantNodeComponent.h"
#include "game/camera/Tav_BossCameraComponent.h"

namespace {

using LevelTest::componentOf;
using Eel = ORV::Tav_BossPlantAIComponent;

/// Where the hero takes off in the tunnel, and how long he holds the press: the play script's jumps.
struct Jump {
  float x;
  int hold;
};
constexpr std::array<Jump, 14> kTunnelJumps{{{198.8f, 14},
                                             {217.1f, 20},
                                             {241.6f, 20},
                                             {289.1f, 14},
                                             {308.8f, 20},
                                             {331.0f, 14},
                                             {351.6f, 20},
                                             {378.3f, 20},
                                             {398.9f, 14},
                                             {411.3f, 20},
                                             {453.1f, 14},
                                             {473.3f, 20},
                                             {491.8f, 20},
                                             {513.3f, 20}}};
/// The echo door's exit in the tunnel, just before the trigger.
constexpr float kTunnelStart = 170.0f;
/// The eel's jaws reach this far ahead of it, at its scale.
constexpr float kJawsReach = 4.4f;

class WorldTwoGreatEelTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override {
    if (!setUpLevel("scenes/w2_l10.isc", 1)) return;
    eel = find("eel");
    ASSERT_NE(eel, nullptr);
    ai = componentOf<Eel>(*eel);
    camera = componentOf<ORV::Tav_BossCameraComponent>(*eel);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(camera, nullptr);
    for (int i = 0;; ++i) {
      ORV::Actor* node = find(("eelnode" + std::to_string(i)).c_str());
      if (node == nullptr) break;
      nodes.push_back(node);
    }
    ASSERT_GT(nodes.size(), 4u);
  }

  bool viewIsTheEels() const {
    return director->getMainController() == static_cast<ORV::ICameraController*>(camera);
  }
  const ORV::Tav_BossPlantNodeComponent_Template& nodeData(const ORV::Actor& node) const {
    const auto* component = componentOf<ORV::Tav_BossPlantNodeComponent>(const_cast<ORV::Actor&>(node));
    return *component->nodeTemplate();
  }
  /// The index of the eel's current node in the chain (-1: none).
  int currentNode() const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i]->getHandle() == ai->getCurrentNode()) return int(i);
    }
    return -1;
  }
  /// Whether the eel plays the animation (the first it plays).
  bool plays(const char* animation) const {
    const auto* light = dynamic_cast<const ORV::AnimLightComponent*>(eel->getAnimLightComponent());
    if (light == nullptr || light->getPlaying().empty()) return false;
    const ORV::SubAnimEntry* entry = light->getPlaying().front().m_state.getSubAnim();
    return entry != nullptr && entry->m_subAnim != nullptr &&
           entry->m_subAnim->m_name == ORV::NameId::fromCString(animation);
  }

  /// One frame of the chase as the play script plays it: a press held for its frames where the
  /// hero reaches each of the tunnel's take-offs.
  void chase() {
    const float x = heroActor->getPos().x;
    bool press = false;
    if (m_next < kTunnelJumps.size() && x >= kTunnelJumps[m_next].x) {
      press = true;
      m_held = kTunnelJumps[m_next].hold;
      ++m_next;
    }
    step(press, m_held-- > 0);
  }

  ORV::Actor* eel = nullptr;
  Eel* ai = nullptr;
  ORV::Tav_BossCameraComponent* camera = nullptr;
  std::vector<ORV::Actor*> nodes;
  std::size_t m_next = 0;
  int m_held = 0;
};

}  // namespace

TEST_F(WorldTwoGreatEelTest, itsChainFitsItsStepsSoItNeverJumpsFromNodeToNode) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  int strokes = 0;
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const ORV::Vector2 step = nodeData(*nodes[i]).m_step;
    const ORV::Vector3 from = nodes[i]->getPos();
    const ORV::Vector3 to = nodes[i + 1]->getPos();
    SCOPED_TRACE(testing::Message() << "eelnode" << i << " at " << from.x);
    if (step.x == 0.0f) {
      // it plays in place: the next stretch starts where it stands
      EXPECT_FLOAT_EQ(to.x, from.x);
      continue;
    }
    const std::uint32_t cycles =
        Eel::stepsBetween(ORV::Vector2(from.x, from.y), ORV::Vector2(to.x, to.y), step);
    EXPECT_GT(cycles, 0u);
    EXPECT_NEAR(from.x + step.x * float(cycles), to.x, 0.01f) << "the last stroke ends on the next node";
    strokes += int(cycles);
  }
  EXPECT_GT(strokes, 60) << "a chase through the whole tunnel";
}

TEST_F(WorldTwoGreatEelTest, itRisesBehindHimTakesTheViewAndChasesHimToTheTunnelsEnd) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  EXPECT_EQ(currentNode(), -1) << "it lurks until the hero comes";
  EXPECT_FALSE(viewIsTheEels());
  const float zoneMargin = director->getLimiterData().rightMargin;
  const float lurkAt = eel->getPos().x;
  heroActor->teleportTo({kTunnelStart, 0.6f, heroActor->getPos().z});

  // per node: the eel's travel, its travel at a rate factor of 1 and the frames it played there
  std::vector<float> travel(nodes.size(), 0.0f);
  std::vector<float> plainTravel(nodes.size(), 0.0f);
  std::vector<int> frames(nodes.size(), 0);
  float lowestRate = 10.0f;
  float highestRate = 0.0f;
  float closest = 100.0f;
  bool roseInPlace = true;
  int risingFrames = 0;
  bool heldInView = true;
  bool gaveTheViewBack = false;
  bool sawTheView = false;
  float lastX = eel->getPos().x;
  int lastNode = -1;
  for (int frame = 0; frame < 2400 && !flow.m_ended; ++frame) {
    ASSERT_FALSE(hero->isDeadOrDisabled())
        << "caught at " << heroActor->getPos().x << " by the eel at " << eel->getPos().x;
    chase();
    const int node = currentNode();
    const float x = eel->getPos().x;
    if (node >= 0 && node == lastNode) {
      travel[std::size_t(node)] += x - lastX;
      plainTravel[std::size_t(node)] += (x - lastX) / ai->getRateFactor();
      ++frames[std::size_t(node)];
    }
    if (node == 0) {
      roseInPlace = roseInPlace && x == lurkAt;
      risingFrames += plays("rise") ? 1 : 0;
      // the eel's camera holds him in its view: its limiter answers for the level's zone
      if (viewIsTheEels()) heldInView = heldInView && director->getLimiterData().rightMargin != zoneMargin;
    }
    sawTheView = sawTheView || viewIsTheEels();
    if (node >= 0 && nodeData(*nodes[std::size_t(node)]).m_step.x != 0.0f) {
      lowestRate = std::min(lowestRate, ai->getRateFactor());
      highestRate = std::max(highestRate, ai->getRateFactor());
    }
    if (node > 0) closest = std::min(closest, heroActor->getPos().x - x);
    gaveTheViewBack = sawTheView && !viewIsTheEels();
    lastX = x;
    lastNode = node;
  }
  EXPECT_TRUE(flow.m_ended) << "he did not reach the flag; he is at " << heroActor->getPos().x;
  EXPECT_TRUE(roseInPlace) << "it rises where it lurked";
  EXPECT_GT(risingFrames, 30) << "it did not play its rise";
  EXPECT_TRUE(sawTheView) << "its camera never took the view";
  EXPECT_TRUE(heldInView) << "its limiter did not answer while its camera had the view";
  EXPECT_TRUE(gaveTheViewBack) << "it kept the view past the tunnel's end";
  EXPECT_EQ(currentNode(), int(nodes.size()) - 1) << "it did not reach the chain's end";
  EXPECT_TRUE(plays("lurk")) << "it lurks under the water again";

  // at the same rate factor a lunge carries it 7 units in 25 frames, a swim 4 in 20
  float lunge = 0.0f;
  float swim = 0.0f;
  int lunges = 0;
  int swims = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const ORV::NameId anim = nodeData(*nodes[i]).m_nodeAnim;
    if (frames[i] == 0) continue;
    const float speed = plainTravel[i] / float(frames[i]);
    if (anim == ORV::NameId::fromCString("lunge")) {
      lunge += speed;
      ++lunges;
    } else if (anim == ORV::NameId::fromCString("swim")) {
      swim += speed;
      ++swims;
    }
  }
  ASSERT_GT(lunges, 2);
  ASSERT_GT(swims, 2);
  EXPECT_NEAR(lunge / float(lunges), 0.28f, 0.02f);
  EXPECT_NEAR(swim / float(swims), 0.2f, 0.02f);
  // it speeds up while he is far and slows while he is close
  EXPECT_FLOAT_EQ(highestRate, 1.5f);
  EXPECT_LT(lowestRate, 1.0f);
  EXPECT_GT(closest, kJawsReach + 0.4f) << "its jaws never came so near";
  EXPECT_LT(closest, 8.0f) << "it never came near him";
}

TEST_F(WorldTwoGreatEelTest, itsJawsKnockOutAHeroWhoStopsInItsWay) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  heroActor->teleportTo({kTunnelStart, 0.6f, heroActor->getPos().z});
  // he runs into the trigger, then stands on the causeway before the first flooded gap
  for (int frame = 0; frame < 40; ++frame) step(false, false);
  ASSERT_GE(currentNode(), 0) << "the trigger did not wake the eel";
  float gapAtTheEnd = 0.0f;
  for (int frame = 0; frame < 900 && !hero->isDeadOrDisabled(); ++frame) {
    gapAtTheEnd = heroActor->getPos().x - eel->getPos().x;
    runFrames(1);
  }
  ASSERT_TRUE(hero->isDeadOrDisabled()) << "it never caught him; it is at " << eel->getPos().x;
  EXPECT_LT(gapAtTheEnd, kJawsReach + 0.5f) << "he was knocked out before its jaws reached him";
}
