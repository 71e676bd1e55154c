// The engine host run for real on the cooked data: start and shut-down, the fixed
// step, the graphics adapter following the screen, and the scenes the host relies on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/actors/ActorServices.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/EngineStep.h"
#include "engine/core/IdServer.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/GFXAdapter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/WorldManager.h"
#include "engine/sound/MetronomeManager.h"
#include "framework/device/LogicalScreen.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/OGLGraphic.h"
#include "frontend/host/EngineHost.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HeadlessWindow.h"
#include "frontend/support/ScopeGuards.h"
#include "game/rules/KVDControllerManager.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "platform/window/Window.h"
#include "support/AssertCatcher.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

#ifdef TAVRIN_DATA_DIR

TEST(EngineHostTest, initThenShutdownLoadsTheHubAndLeavesNoEngineSingleton) {
  TestSupport::UserFolder user(TAVRIN_DATA_DIR);
  {
    Vesk::IPFileMgr files;
    EngineHost host;  // shuts the engine down also when an assertion stops the test
    EXPECT_FALSE(host.isRunning());
    host.initEngine();
    ASSERT_NE(host.getPrefetchWorld(), nullptr);
    EXPECT_NE(host.getVellMusicManagerActor(), nullptr) << "spawned into the base world";
    ASSERT_NE(ORV::cameraRegistry().getCurrentView(), nullptr);
    EXPECT_STREQ(ORV::cameraRegistry().getCurrentView()->name.cStr(), "Main View");
    EXPECT_NE(ORV::cameraRegistry().getCurrentCamera(), nullptr);
    for (ORV::NameId id : ORV::Tav_PowerUpManager::kEngineStartFlags) {
      EXPECT_EQ(ORV::Tav_PowerUpManager::instance()->getFlag(id), 1) << std::hex << id.value();
    }
    // the game's configuration and its reward actors come from the cooked data
    const ORV::KVDControllerManager::ConfiguredLevel* first =
        ORV::KVDControllerManager::instance()->getLevel(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->scenePath, "vesk/world1/w1_l1.isc");
    EXPECT_TRUE(ORV::Tav_GameManager::instance()->areRewardTemplatesLoaded());
    // two updates are two steps, whatever the time between them; metronome 0 advances stopped
    ORV::Metronome& metronome = ORV::MetronomeManager::instance()->get(0);
    host.updateEngine();
    host.updateEngine();
    EXPECT_EQ(host.getEngineTime(), ORV::kEngineStep + ORV::kEngineStep);
    EXPECT_EQ(host.getEngineFrameCount(), 2u);
    EXPECT_FALSE(metronome.isRunning());
    EXPECT_FLOAT_EQ(metronome.getTimeInBar(), ORV::kEngineStep + ORV::kEngineStep);
    host.shutdownEngine();
    EXPECT_FALSE(host.isRunning());
    EXPECT_EQ(host.getPrefetchWorld(), nullptr);
    EXPECT_EQ(host.getVellMusicManagerActor(), nullptr);
    EXPECT_EQ(host.getEngineTime(), 0.0f);
    {
      // the session's views and frames went with it: none is left to ask
      TestSupport::AssertCatcher catcher;
      EXPECT_THROW(ORV::cameraRegistry(), TestSupport::AssertionFired);
      EXPECT_THROW(ORV::engineFrame(), TestSupport::AssertionFired);
    }
    EXPECT_EQ(ORV::WorldManager::instance(), nullptr);
    EXPECT_EQ(ORV::IdServer::instance(), nullptr);
    EXPECT_EQ(ORV::Tav_GameManager::instance(), nullptr);
    EXPECT_EQ(ORV::Tav_PowerUpManager::instance(), nullptr);
    EXPECT_EQ(ORV::MetronomeManager::instance(), nullptr);
    // a second start after the first works the same; the host's end shuts it down
    host.initEngine();
    EXPECT_NE(host.getPrefetchWorld(), nullptr);
    EXPECT_EQ(ORV::engineFrame(), 0u) << "the second session counts its frames from 0 again";
  }
  EXPECT_EQ(ORV::WorldManager::instance(), nullptr);
}

// The graphics adapter is given the logical screen size at every update and every
// draw, not only when it is made: a window whose size changed is framed and drawn at
// its new size.
TEST(EngineHostTest, theGraphicsAdapterFollowsTheLogicalScreenEveryFrame) {
  TestSupport::UserFolder user(TAVRIN_DATA_DIR);
  {
    Vesk::IPFileMgr files;
    // with a current graphic the engine makes its graphics adapter
    Platform::Window window;
    std::string error;
    if (!TestSupport::openHeadlessWindow(window, 1024, 768, error))
      GTEST_SKIP() << "no offscreen GL context: " << error;
    Vesk::OGLGraphic graphic;
    TestSupport::drawInto(window, graphic, 1024, 768);
    EngineHost host;
    // the engine goes before the graphic, also when an assertion stops the test
    TestSupport::AtScopeEnd shutdown([&host] {
      host.shutdownEngine();
      Vesk::Graphic::setCurrentGraphic(nullptr);
    });
    Vesk::setLogicalScreenSize(1024, 768);
    host.initEngine();
    ORV::GFXAdapter* adapter = host.getRuntime()->graphics();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->getScreenWidth(), 1024u);
    Vesk::setLogicalScreenSize(1200, 768);
    host.updateEngine();
    EXPECT_EQ(adapter->getScreenWidth(), 1200u);
    EXPECT_EQ(adapter->getScreenHeight(), 768u);
    ASSERT_NE(ORV::cameraRegistry().getCurrentCamera(), nullptr);
    EXPECT_FLOAT_EQ(ORV::cameraRegistry().getCurrentCamera()->aspect, 1200.0f / 768.0f)
        << "the camera frames the new screen";
    // a paused level draws without updating: the draw takes the size too
    Vesk::setLogicalScreenSize(1024, 600);
    host.drawEngine();
    EXPECT_EQ(adapter->getScreenWidth(), 1024u);
    EXPECT_EQ(adapter->getScreenHeight(), 600u);
  }
}

// The host relies on its base and prefetch scenes. A device without the base scene's
// cooked file loads the fallback base scene; a scene the host cannot load at all stops
// the start with a message naming it, and a shut-down after that half-made start
// takes back what was made.
TEST(EngineHostTest, aMissingBaseSceneFallsBackAndAMissingHostSceneStopsTheStartNamingIt) {
  struct Case {
    const char* name;
    const char* removed;    // cooked file taken out of the data folder
    const char* fallback;   // name that file gets instead ("": none)
    const char* stoppedOn;  // scene named by the stop (null: the start succeeds)
  };
  const Case cases[] = {
      {"only the fallback base scene", "base.isc.ckd", "_base.isc.ckd", nullptr},
      {"no base scene at all", "base.isc.ckd", "", "\"vesk/scene/_base/_base.isc\""},
      {"no prefetch scene", "prefetch.isc.ckd", "", "\"vesk/scene/prefetch.isc\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::TempDir data;
    std::filesystem::copy(TAVRIN_DATA_DIR, data.path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path removed = data.path() / c.removed;
    ASSERT_TRUE(std::filesystem::exists(removed));
    if (*c.fallback != '\0') {
      ASSERT_FALSE(std::filesystem::exists(data.path() / c.fallback));
      std::filesystem::rename(removed, data.path() / c.fallback);
    } else {
      std::filesystem::remove(removed);
    }
    TestSupport::TempDir user;
    TestSupport::ScopedPaths paths(data.path(), user.path());
    {
      Vesk::IPFileMgr files;
      EngineHost host;
      if (c.stoppedOn == nullptr) {
        host.initEngine();
        EXPECT_NE(host.getVellMusicManagerActor(), nullptr) << "spawned into the base world";
        EXPECT_NE(host.getPrefetchWorld(), nullptr);
      } else {
        TestSupport::AssertCatcher catcher;
        std::string stop;
        try {
          host.initEngine();
        } catch (const TestSupport::AssertionFired& fired) {
          stop = fired.what();
        }
        EXPECT_NE(stop.find("the engine cannot start without the scene"), std::string::npos) << stop;
        EXPECT_NE(stop.find(c.stoppedOn), std::string::npos) << stop;
      }
      host.shutdownEngine();
      EXPECT_EQ(host.getRuntime(), nullptr);
      EXPECT_EQ(ORV::WorldManager::instance(), nullptr);
      EXPECT_EQ(ORV::IdServer::instance(), nullptr);
      EXPECT_EQ(ORV::Tav_GameManager::instance(), nullptr);
      EXPECT_EQ(ORV::MetronomeManager::instance(), nullptr);
    }
  }
}

#endif  // TAVRIN_DATA_DIR
