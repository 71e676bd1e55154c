/*
 * Holds the virtual screen size in two process-wide variables, stored without ordering the sides;
 * the oriented getter sorts them by the device manager's flag on each call.
 */
#include "framework/device/LogicalScreen.h"

#include <algorithm>

#include "framework/device/DeviceMgr.h"

namespace Vesk {
namespace {
constexpr uint16_t kLoadWidth = 320;
constexpr uint16_t kLoadHeight = 480;
uint16_t s_width = kLoadWidth;
uint16_t s_height = kLoadHeight;
}  // namespace

void setLogicalScreenSize(uint16_t width, uint16_t height) {
  s_width = width;
  s_height = height;
}

uint16_t getLogicalScreenWidth() { return s_width; }
uint16_t getLogicalScreenHeight() { return s_height; }

void resetLogicalScreenSize() {
  s_width = kLoadWidth;
  s_height = kLoadHeight;
}

void getOrientedLogicalScreenSize(uint32_t& width, uint32_t& height) {
  // findSingleton, since getSingleton would assert without a device. A stored 768 x 1024 comes out
  // as 1024 x 768 in landscape.
  const DeviceMgr* device = DeviceMgr::findSingleton();
  const bool landscape = device == nullptr || device->isLandscape();
  const uint32_t longSide = std::max(s_width, s_height);
  const uint32_t shortSide = std::min(s_width, s_height);
  width = landscape ? longSide : shortSide;
  height = landscape ? shortSide : longSide;
}

}  // namespace Vesk
