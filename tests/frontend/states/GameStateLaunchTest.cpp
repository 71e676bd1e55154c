// The launch state: the splash drawable for two updates, then state 0, painted
// centred on the logical screen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/device/DeviceMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/factory/IPGraphicFactory.h"
#include "framework/views/View.h"
#include "frontend/catalogue/GAMEDrawableRepository.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"
#include "frontend/states/GameStateLaunch.h"
#include "support/RecordingGraphic.h"

namespace {

// A device whose logical screen is whatever the test says.
class ScreenDevice final : public Vesk::DeviceMgr {
 public:
  // No test hands this device to the state; it is created before the state and outlives it.
  ScreenDevice(int width, int height) : m_width(width), m_height(height) {}
  void detect() override {}
  uint64_t getFreeMemory() const override { return 0; }
  bool isPVRTCSupported() override { return false; }
  int getLogicalWidth() const override { return m_width; }
  int getLogicalHeight() const override { return m_height; }

 private:
  int m_width;
  int m_height;
};

class GameStateLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_textureGraphic.reset(m_factory.createGraphic(Vesk::GraphicFactory::kPlainGraphic));
    // Keep the graphic that was current before, so that TearDown can put it back.
    m_previous = Vesk::Graphic::getCurrentGraphic();
    Vesk::Graphic::setCurrentGraphic(m_textureGraphic.get());
  }
  // This runs before the fixture's members are destroyed, so the current graphic no longer points
  // at m_textureGraphic when that is freed.
  void TearDown() override { Vesk::Graphic::setCurrentGraphic(m_previous); }

  Vesk::IPGraphicFactory m_factory;
  std::unique_ptr<Vesk::Graphic> m_textureGraphic;
  Vesk::Graphic* m_previous = nullptr;
  Vesk::GAMEFileRepository m_files;
  GAMETextureRepository m_textures;
  GAMEDrawableRepository m_drawables;
};

}  // namespace

TEST_F(GameStateLaunchTest, showsTheSplashForTwoUpdatesThenAsksForTheMainState) {
  ScreenDevice device(1024, 768);
  // The splash is counted in updates, not in time: a step of 0 ms still counts, and one of 100000
  // ms does not cut the first update short.
  for (int64_t step : {16, 0, 100000}) {
    SCOPED_TRACE(step);
    GameStateLaunch state;
    ASSERT_NE(state.getSplashView(), nullptr);
    // The drawable's resource is already there once the state is constructed, before enter().
    EXPECT_NE(m_drawables.getEntry(GameStateLaunch::kSplashDrawable).resource, nullptr);
    state.enter();
    // -1 keeps the launch state running; the second update returns 0, the state to go to next.
    EXPECT_EQ(state.execute(step), -1);
    EXPECT_EQ(state.execute(step), 0);
    state.leave();
  }
}

TEST_F(GameStateLaunchTest, theSplashIsCentredOnTheLogicalScreen) {
  struct Case {
    int width;
    int height;
    float x;
    float y;
  };
  // Each offset is half of what the screen has beyond 1024 by 768: (1136 - 1024) / 2 = 56, (1366 -
  // 1024) / 2 = 171 and (1024 - 768) / 2 = 128.
  const Case cases[] = {{1024, 768, 0, 0}, {1136, 768, 56, 0}, {1366, 1024, 171, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ScreenDevice device(c.width, c.height);
    GameStateLaunch state;
    state.enter();
    TestSupport::RecordingGraphic graphic;
    state.paint(&graphic);
    ASSERT_EQ(graphic.quads.size(), 1u);
    EXPECT_EQ(graphic.quads[0].screenX, c.x);
    EXPECT_EQ(graphic.quads[0].screenY, c.y);
    // An invisible state paints nothing.
    state.stop();
    // The recorder still holds the first paint's quad, so a count that stays at 1 means this paint
    // added none.
    state.paint(&graphic);
    EXPECT_EQ(graphic.quads.size(), 1u);
    state.leave();
  }
}
