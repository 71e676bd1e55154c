// The trigger demo scene, cooked from data/scenes/triggers.isc.json: the demo
// creature walks through a gate whose trigger starts the timed spawner of a
// checkpoint linked to it, which spawns one wave of three creatures at the
// checkpoint and then rests, over engine frames; the end of the walk matches its picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/gameplay/CheckpointComponent.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/gameplay/TimedSpawner.h"
#include "engine/gameplay/TriggerComponent.h"
#include "engine/scene/Scene.h"
#include "support/CookedSceneFixture.h"

namespace {

class TriggerSceneTest : public TestSupport::CookedSceneFixture {
 protected:
  /// The scene's spawned creatures.
  std::vector<ORV::Actor*> creatures(ORV::Scene& scene) {
    std::vector<ORV::Actor*> out;
    const auto& actors = scene.getActors();
    for (std::uint32_t i = 0; i < actors.size(); ++i) {
      auto* actor = static_cast<ORV::Actor*>(actors[i]);
      if (actor->isSpawned() && actor->getTemplatePath().getNameId() ==
                                    ORV::FilePath::fromCString("actors/creature.act").getNameId())
        out.push_back(actor);
    }
    return out;
  }
};

TEST_F(TriggerSceneTest, creatureWalkingThroughTheGateStartsAWaveAtTheCheckpoint) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Scene* scene = loadScene("scenes/triggers.isc");
  ASSERT_NE(scene, nullptr);
  auto* walker = static_cast<ORV::Actor*>(scene->findPickableByName("walker"));
  auto* gate = static_cast<ORV::Actor*>(scene->findPickableByName("gate"));
  auto* checkpoint = static_cast<ORV::Actor*>(scene->findPickableByName("checkpoint"));
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(checkpoint, nullptr);
  for (int i = 0; i < 120 && !walker->isResourcesReady(); ++i) runFrames(1);
  ASSERT_FALSE(walker->isDataError());
  ASSERT_FALSE(gate->isDataError());
  ASSERT_FALSE(checkpoint->isDataError());
  auto* trigger = static_cast<ORV::TriggerComponent*>(gate->findComponent(ORV::TriggerComponent::kClassId));
  auto* spawner = static_cast<ORV::TimedSpawnerComponent*>(
      checkpoint->findComponent(ORV::TimedSpawnerComponent::kClassId));
  ASSERT_NE(trigger, nullptr);
  ASSERT_NE(spawner, nullptr);
  ASSERT_NE(checkpoint->findComponent(ORV::CheckpointComponent::kClassId), nullptr);

  // the creature walks right at 3 units a second; nothing happens before it reaches the gate
  int firedAt = -1;
  for (int frame = 0; frame < 240; ++frame) {
    walker->setPos({walker->getPos().x + 0.05f, 0.0f, 0.0f});
    runFrames(1);
    if (firedAt < 0 && trigger->isFired()) firedAt = frame;
    if (firedAt < 0) {
      EXPECT_TRUE(creatures(*scene).empty());
    }
  }
  // the gate's zone begins at x = -0.5; the creature's circle reaches it from 1 unit before
  ASSERT_GE(firedAt, 0);
  const float xAtFire = -6.0f + 0.05f * float(firedAt + 1);
  EXPECT_GT(xAtFire, -1.5f);
  EXPECT_LT(xAtFire, -0.8f);

  // one wave of three, at the checkpoint, then the spawner rests with its owner paused
  const std::vector<ORV::Actor*> spawned = creatures(*scene);
  ASSERT_EQ(spawned.size(), 3u);
  for (ORV::Actor* creature : spawned) {
    EXPECT_FLOAT_EQ(creature->getPos().x, 4.0f);
    EXPECT_FLOAT_EQ(creature->getPos().y, 3.0f);
  }
  EXPECT_TRUE(spawner->getSpawner().isFinished());
  EXPECT_FALSE(checkpoint->isRunning());

  // what the player sees: the spawned creatures at the checkpoint and the walker going on past it
  const Platform::RgbaImage frame = drawFrame(4.5f, 2.0f, 12.0f);
  int drawn = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    if (std::abs(int(frame.pixels[i + 2]) - 255) > 40) ++drawn;
  }
  EXPECT_GT(drawn, 20);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/gameplay/reference/trigger_wave.png"));
}

}  // namespace
