// Level 2-5's spark nest from the build's cooked data, alone in a test scene of its own
// (test_sparknest.isc: the end of the level's ground with the nest, the bud beside it and
// the trigger that wakes it, where they stand in the level), so that a change to the level
// leaves its picture as it is. The nest waits, paused, for the trigger; passing it starts
// the nest's timed spawner, which brings its four young one at a time, and the nest's AI,
// which plays its brood: an idle, a pulse and a spark puff, over and over. The bud, whose AI
// replicates its parent's animation, pulses with it. Each puff dies as it comes into play,
// and its keep-alive holds it while its sparks play and lets it go once they have faded. The
// spawner's end pauses the nest, so its brood stops after the fourth pulse of its five.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIReplicateParentAnimBehavior.h"
#include "engine/ai/GenericAIComponent.h"
#include "engine/fx/ParticleGeneratorComponent.h"
#include "engine/gameplay/KeepAliveComponent.h"
#include "support/ReferencePicture.h"

namespace {

using LevelTest::componentOf;
using ORV::NameId;

const NameId kPulse = NameId::fromCString("pulse");

/// What one spark puff did while it was in the scene.
struct PuffLife {
  int firstFrame = -1;
  int lastFrame = -1;
  std::uint32_t mostSparks = 0;
  /// Frames after its first in which it was in the scene with no spark alive.
  int framesWithoutSparks = 0;
  /// Whether it was told to die while in the scene.
  bool dying = false;
  float x = 0.0f;
};

class WorldTwoSparkNestTest : public LevelTest::MechanicSceneFixture {
 protected:
  void SetUp() override {
    if (!setUpScene("scenes/test_sparknest.isc", 2)) return;
    nest = find("sparknest");
    bud = find("sparknest_bud");
    ASSERT_NE(nest, nullptr);
    ASSERT_NE(bud, nullptr);
    nestAI = componentOf<ORV::GenericAIComponent>(*nest);
    budAI = componentOf<ORV::GenericAIComponent>(*bud);
    ASSERT_NE(nestAI, nullptr);
    ASSERT_NE(budAI, nullptr);
  }

  /// The animation the nest's current action plays (invalid between actions).
  NameId nestAnim() const {
    const ORV::AIBehavior* behavior = nestAI->getCurrentBehavior();
    const ORV::AIAction* action = behavior != nullptr ? behavior->getCurrentAction() : nullptr;
    return action != nullptr && action->getTemplate() != nullptr ? action->getTemplate()->m_animation
                                                                 : NameId();
  }
  NameId budAnim() const {
    const auto* echo = dynamic_cast<const ORV::AIReplicateParentAnimBehavior*>(budAI->getCurrentBehavior());
    return echo != nullptr ? echo->getCurrentAnim() : NameId();
  }

  /// One frame, noting the puffs and the young in the scene.
  void frame() {
    runFrames(1);
    ++frames;
    young = countOf("actors/sparkmite_young.act");
    for (ORV::Pickable* pickable : level->getPickables()) {
      auto* actor = dynamic_cast<ORV::Actor*>(pickable);
      if (actor == nullptr ||
          actor->getTemplatePath() != ORV::FilePath::fromCString("actors/fx_sparkpuff.act"))
        continue;
      auto* sparks = componentOf<ORV::ParticleGeneratorComponent>(*actor);
      auto* keepAlive = componentOf<ORV::KeepAliveComponent>(*actor);
      ASSERT_NE(sparks, nullptr);
      ASSERT_NE(keepAlive, nullptr);
      PuffLife& life = puffs[actor->getHandle().value()];
      const std::uint32_t alive = sparks->getGenerator().getActiveCount();
      if (life.firstFrame < 0) {
        life.firstFrame = frames;
        life.x = actor->getPos().x;
      } else if (alive == 0) {
        ++life.framesWithoutSparks;
      }
      life.lastFrame = frames;
      life.dying = life.dying || keepAlive->isDying();
      life.mostSparks = std::max(life.mostSparks, alive);
      // the first puff a third of a second out, its sparks all up and not yet fading
      if (!pictured && frames == life.firstFrame + 20) {
        pictured = true;
        picture = drawFrame(343.0f, 1.2f, nest->getPos().z + 4.0f);
      }
    }
  }

  ORV::Actor* nest = nullptr;
  ORV::Actor* bud = nullptr;
  ORV::GenericAIComponent* nestAI = nullptr;
  ORV::GenericAIComponent* budAI = nullptr;
  int frames = 0;
  int young = 0;
  std::map<std::uint32_t, PuffLife> puffs;
  bool pictured = false;
  Platform::RgbaImage picture;
};

}  // namespace

TEST_F(WorldTwoSparkNestTest, passingItsTriggerBringsItsFourYoungOneAtATime) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_EQ(young, 0) << "the nest brought its young before the hero came";
  heroActor->teleportTo({326.0f, 0.6f, heroActor->getPos().z});
  int last = 0;
  std::map<int, int> broughtAt;
  for (int i = 0; i < 600; ++i) {
    frame();
    if (young != last) broughtAt[young] = frames;
    last = young;
  }
  ASSERT_EQ(young, 4);
  ASSERT_EQ(broughtAt.size(), 4u) << "the young came more than one at a time";
  // the first 0.3 s after the wake, the others 1.2 s apart (frames of 1/60 s)
  EXPECT_NEAR(broughtAt[2] - broughtAt[1], 72, 2);
  EXPECT_NEAR(broughtAt[4] - broughtAt[3], 72, 2);
}

TEST_F(WorldTwoSparkNestTest,
       itsBroodPulsesWithTheBudUntilItsYoungAreOutAndEachPuffShowsItsSparksUntilTheyFade) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  int nestPulses = 0;
  int budPulses = 0;
  int apart = 0;
  NameId nestWas;
  NameId budWas;
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_FALSE(nestAnim() == kPulse || !puffs.empty()) << "the nest broods before the hero came";
  heroActor->teleportTo({326.0f, 0.6f, heroActor->getPos().z});
  for (int i = 0; i < 900; ++i) {
    frame();
    const NameId now = nestAnim();
    const NameId echo = budAnim();
    nestPulses += now == kPulse && nestWas != kPulse ? 1 : 0;
    budPulses += echo == kPulse && budWas != kPulse ? 1 : 0;
    apart += now.isValid() && now != echo ? 1 : 0;
    nestWas = now;
    budWas = echo;
  }
  EXPECT_EQ(young, 4);
  EXPECT_FALSE(nest->isRunning()) << "the spawner's end did not pause the nest";
  EXPECT_EQ(nestPulses, 4);
  EXPECT_EQ(budPulses, 4) << "the bud does not echo the nest's pulses";
  EXPECT_LE(apart, 2 * 8) << "the bud lags the nest by more than a frame or two at each change";

  ASSERT_EQ(puffs.size(), 4u) << "one spark puff a pulse";
  for (const auto& [handle, life] : puffs) {
    SCOPED_TRACE(life.firstFrame);
    EXPECT_NEAR(life.x, nest->getPos().x, 1e-3f) << "the puff comes out of the nest";
    EXPECT_TRUE(life.dying) << "the puff was never told to die";
    EXPECT_EQ(life.mostSparks, 16u) << "the puff did not show all its sparks";
    // held while its sparks play (0.9 s each), let go the frame after the last has faded
    EXPECT_GE(life.lastFrame - life.firstFrame, 54);
    EXPECT_LE(life.framesWithoutSparks, 1);
    EXPECT_LT(life.lastFrame, frames) << "the puff stayed after its sparks had faded";
  }
  ASSERT_TRUE(pictured);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(picture, LevelTest::reference("sparknest_puff.png")));
}
