// A headless run of the sound scene from the build's data: its actor's looping
// default sound and a one-shot play through the silent audio device, with the
// players' states and gains checked frame by frame.

#include <gtest/gtest.h>

#include <memory>

#include "engine/actors/Actor.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/sound/SoundComponent.h"
#include "framework/audio/IPAudioMgr.h"
#include "framework/audio/IPAudioPlayer.h"
#include "framework/files/IPFileMgr.h"
#include "framework/time/TimeMgr.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

class FixedTimeMgr final : public Vesk::TimeMgr {
 public:
  int64_t getTimeMs() override { return 100; }
};

const Vesk::IPAudioPlayer* playerOf(const ORV::SoundComponent& sounds, std::uint64_t handle) {
  const ORV::SoundInstance* instance = sounds.findInstance(handle);
  return instance != nullptr ? static_cast<const Vesk::IPAudioPlayer*>(instance->player.get()) : nullptr;
}

TEST(SoundSceneTest, theSceneHumsAndRingsThroughTheSilentDevice) {
  TestSupport::TempDir user;
  TestSupport::ScopedPaths paths(TAVRIN_CONTENT_DIR, user.path());
  {
    Vesk::IPFileMgr files;
    FixedTimeMgr time;
    Vesk::IPAudioMgr audio;
    audio.setSilentOnly(true);
    audio.init();
    ORV::EngineRuntime engine;
    ORV::SceneLoadRequest request;
    request.path = ORV::FilePath::fromCString("scenes/sounds.isc");
    request.noGrid = 1;
    request.requestResources = 1;
    const ORV::ObjectHandle handle = engine.worlds().createAndLoadWorld(request);
    engine.worlds().setActiveWorld(handle);
    auto* world = ORV::resolveHandleAs<ORV::World>(handle);
    ASSERT_NE(world, nullptr);
    ORV::Scene* scene = world->getFirstScene();
    ASSERT_NE(scene, nullptr);
    auto* chime = static_cast<ORV::Actor*>(scene->findPickableByName("chime"));
    ASSERT_NE(chime, nullptr);

    auto frame = [&] {
      engine.advanceFrame();
      engine.worlds().updateWorlds();
      engine.scenes().update();
      engine.worlds().update(1.0f / 60.0f);
      audio.update(16);
    };
    // the hum starts once the actor's sounds are loaded, and loops at the component's volume
    ORV::SoundComponent* sounds = nullptr;
    for (int i = 0; i < 10 && (sounds == nullptr || sounds->getDefaultInstance() == ORV::kInvalidSoundHandle);
         ++i) {
      frame();
      sounds = dynamic_cast<ORV::SoundComponent*>(chime->getSoundComponent());
    }
    ASSERT_NE(sounds, nullptr);
    const std::uint64_t hum = sounds->getDefaultInstance();
    ASSERT_NE(hum, ORV::kInvalidSoundHandle);
    const std::uint64_t ring = sounds->playSound(ORV::NameId::fromCString("ring"), -1, nullptr, nullptr);
    ASSERT_NE(ring, ORV::kInvalidSoundHandle);
    int ringFrames = 0;
    bool ringEnded = false;
    for (int i = 0; i < 240; ++i) {
      SCOPED_TRACE(i);
      frame();
      const Vesk::IPAudioPlayer* humPlayer = playerOf(*sounds, hum);
      ASSERT_NE(humPlayer, nullptr);
      EXPECT_TRUE(humPlayer->isPlaying());
      EXPECT_TRUE(humPlayer->isLooping());
      EXPECT_FLOAT_EQ(humPlayer->getVolume(), 0.5f);
      EXPECT_NEAR(humPlayer->getFade(), 1.0f, 1e-3f);
      const Vesk::IPAudioPlayer* ringPlayer = playerOf(*sounds, ring);
      // a player that stopped during the device's step is deleted by the next update
      if (ringEnded) {
        EXPECT_EQ(ringPlayer, nullptr);
      }
      if (ringPlayer == nullptr) continue;
      ++ringFrames;
      ringEnded = !ringPlayer->isPlaying();
      EXPECT_FALSE(ringPlayer->isLooping());
      EXPECT_FLOAT_EQ(ringPlayer->getVolume(), 0.5f);
      EXPECT_NEAR(ringPlayer->getFade(), 0.6f, 1e-3f);
    }
    // the one-shot ended by itself and was deleted; the loop goes on
    EXPECT_GT(ringFrames, 5);
    EXPECT_LT(ringFrames, 240);
    EXPECT_EQ(sounds->getLiveInstanceCount(), 1u);
    EXPECT_TRUE(sounds->isPlaying());
    // death stops the loop at once
    ORV::EventDie die;
    chime->onEvent(&die);
    EXPECT_EQ(sounds->getLiveInstanceCount(), 0u);
    EXPECT_FALSE(sounds->isPlaying());
  }
}

}  // namespace
