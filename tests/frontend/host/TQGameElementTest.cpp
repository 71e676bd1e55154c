// An engine actor shown inside a menu: spawned into the shared menu world, placed
// and queued only when painted through the engine graphic wrapper.
#include <gtest/gtest.h>

#include <string>

#include "engine/actors/Actor.h"
#include "engine/scene/World.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/OGLGraphic.h"
#include "frontend/host/EngineHost.h"
#include "frontend/host/TQGameElement.h"
#include "frontend/host/TQGraphicWrapper.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HeadlessWindow.h"
#include "frontend/support/ScopeGuards.h"
#include "platform/system/Paths.h"
#include "platform/window/Window.h"
#include "support/RecordingGraphic.h"

#ifdef TAVRIN_DATA_DIR

namespace {
std::string heroPath() {
  char text[512];
  heroActorPath(0).toCString(text);
  return text;
}
}  // namespace

TEST(TQGameElementTest, anActorInAMenuIsQueuedOnlyThroughTheWrapperOnceReady) {
  TestSupport::UserFolder user(TAVRIN_DATA_DIR);
  {
    Vesk::IPFileMgr files;
    // with a current graphic the engine makes its graphics adapter, which places the actor
    Platform::Window window;
    std::string error;
    if (!TestSupport::openHeadlessWindow(window, 1024, 768, error))
      GTEST_SKIP() << "no offscreen GL context: " << error;
    Vesk::OGLGraphic graphic;
    TestSupport::drawInto(window, graphic, 1024, 768);
    // also when an assertion stops the test: the engine goes, then the graphic
    EngineHost host;
    TestSupport::AtScopeEnd shutdown([&host] {
      host.shutdownEngine();
      Vesk::Graphic::setCurrentGraphic(nullptr);
    });
    host.initEngine();
    TQGameElement element(&host, heroPath());
    element.setPosition(512.0f, 384.0f);
    element.load();
    ASSERT_NE(element.getActor(), nullptr);
    ORV::World* menuWorld = element.getMenuWorld();
    ASSERT_NE(menuWorld, nullptr);
    EXPECT_NE(menuWorld, host.getPrefetchWorld());
    for (int i = 0; i < 120 && !element.getActor()->isResourcesReady(); ++i) host.updateEngine();
    ASSERT_TRUE(element.getActor()->isResourcesReady());

    TestSupport::RecordingGraphic plain;
    element.paint(&plain);  // not a wrapper: nothing to do
    TQGraphicWrapper wrapper(&graphic);
    wrapper.beginFrame();
    element.paint(&wrapper);
    EXPECT_EQ(wrapper.queuedActorCount(), 1u);
    element.setVisible(false);
    wrapper.beginFrame();
    element.paint(&wrapper);
    EXPECT_EQ(wrapper.queuedActorCount(), 0u);

    element.release();
    EXPECT_EQ(element.getActor(), nullptr);
    // a second element shares the menu world
    TQGameElement second(&host, heroPath());
    second.load();
    EXPECT_EQ(second.getMenuWorld(), menuWorld);
    second.release();
    host.shutdownEngine();
    Vesk::Graphic::setCurrentGraphic(nullptr);
    EXPECT_EQ(second.getMenuWorld(), nullptr);
    EXPECT_EQ(host.getMenuWorld(), nullptr) << "the menu world goes with the engine";
  }
}

#endif  // TAVRIN_DATA_DIR
