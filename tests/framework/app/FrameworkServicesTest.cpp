// The application over the framework's real managers, headless: the device,
// input and file managers, and a renderer that records what the frame asks of it.
#include <gtest/gtest.h>

#include "AppFixtures.h"
#include "framework/app/FrameworkServices.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/IPInputMgr.h"
#include "platform/input/Gamepads.h"
#include "support/RecordingGraphic.h"

namespace {

using TestSupport::RecordingGraphic;

// The counter is a reference to a variable of the test, because the application creates the state
// through a factory and the count is read after the application is gone.
class PaintCountingState final : public Vesk::GameState {
 public:
  explicit PaintCountingState(int& paints) : m_paints(paints) {}
  void paint(Vesk::Graphic*) override { ++m_paints; }

 private:
  int& m_paints;
};

}  // namespace

TEST(FrameworkServicesTest, framesRunOverTheRealManagers) {
  // The managers, the clock and the recorder are declared outside the inner block, so they outlive
  // the application that uses them, and the recorder can still be read afterwards.
  Platform::DeviceInfo info;
  Vesk::IPDeviceMgr device(info);
  device.computeViewport(1024, 768);
  Platform::Gamepads pads(Platform::Gamepads::Source::VirtualOnly);
  Vesk::IPInputMgr input(pads);
  Vesk::IPFileMgr files;
  FakeTimeMgr time;
  FakeTextMgr text;
  RecordingGraphic graphic;
  int paints = 0;
  {
    Vesk::Application app;
    app.registerGameState(1, [&paints] { return std::make_unique<PaintCountingState>(paints); });
    app.setFirstStateId(1);
    app.setGraphic(&graphic);
    app.init();
    for (int i = 0; i < 3; ++i) {
      // The clock moves before each tick, so every frame sees 16 ms of new time.
      time.nowMs += 16;
      app.tick();
    }
    app.terminate();
  }
  EXPECT_EQ(graphic.attached, 1);
  EXPECT_EQ(paints, 3);
  EXPECT_EQ(graphic.framesBegun, 3);
  // Two viewports for each of three frames make six. This has to be an ASSERT, since the indexing
  // below would otherwise read past the end of a shorter list.
  ASSERT_EQ(graphic.viewports.size(), 6u);
  // The whole surface, then the letterboxed rectangle, every frame.
  EXPECT_EQ(graphic.viewports[0].width, device.getPixelWidth());
  EXPECT_EQ(graphic.viewports[0].height, device.getPixelHeight());
  EXPECT_EQ(graphic.viewports[1].x, device.getViewportX());
  EXPECT_EQ(graphic.viewports[1].width, device.getViewportWidth());
  EXPECT_EQ(graphic.viewports[1].height, device.getViewportHeight());
}
