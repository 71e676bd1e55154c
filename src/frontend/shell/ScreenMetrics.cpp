/*
 * Carries the screen size between its holders: the logical-screen globals are filled from the
 * device manager, and the viewport is then worked out from those globals.
 */
#include "frontend/shell/ScreenMetrics.h"

#include <cstdint>

#include "framework/device/DeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/input/InputMgr.h"

void refreshLogicalScreenSize() {
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  Vesk::setLogicalScreenSize(static_cast<uint16_t>(device->getRawLogicalWidth()),
                             static_cast<uint16_t>(device->getRawLogicalHeight()));
  Vesk::InputMgr::getSingleton()->setAxisSwap(true);
}

void updateScreenMetrics() {
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  device->computeViewport(Vesk::getLogicalScreenWidth(), Vesk::getLogicalScreenHeight());
  // computeViewport runs first each time, so the extra pixel does not add up over repeated calls.
  device->setViewportHeight(device->getViewportHeight() + 1);
}
