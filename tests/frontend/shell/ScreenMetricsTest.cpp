#include <gtest/gtest.h>

#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/input/IPInputMgr.h"
#include "frontend/shell/ScreenMetrics.h"
#include "platform/input/Gamepads.h"

TEST(ScreenMetricsTest, logicalSizeAndLetterboxAsTheShellSeesThem) {
  Platform::Gamepads pads(Platform::Gamepads::Source::VirtualOnly);
  Vesk::IPInputMgr input(pads);
  Vesk::IPDeviceMgr device(Platform::DeviceInfo{});
  Vesk::setLogicalScreenSize(1024, 768);

  // Detection stores the logical size short side first; touches then need the axes swapped.
  refreshLogicalScreenSize();
  EXPECT_EQ(Vesk::getLogicalScreenWidth(), 768);
  EXPECT_EQ(Vesk::getLogicalScreenHeight(), 1024);
  EXPECT_TRUE(input.getAxisSwap());

  // A wider surface than 4:3 gets side bands; the stored height is one pixel more.
  device.setPixelSize(1200, 800);
  updateScreenMetrics();
  EXPECT_EQ(device.getLogicalWidth(), 1024);
  EXPECT_EQ(device.getLogicalHeight(), 768);
  EXPECT_EQ(device.getViewportX(), 67);
  EXPECT_EQ(device.getViewportY(), 0);
  EXPECT_EQ(device.getViewportWidth(), 1066);
  EXPECT_EQ(device.getViewportHeight(), 801);
}
