#pragma once
// What the device manager needs to know about the machine it runs on.
//
// A desktop has no hardware model string, so the model comes from a setting:
// TAVRIN_DEVICE_MODEL (default "iPad2,1", a model of the table whose logical
// screen is 1024 x 768 at one pixel per point). TAVRIN_DEVICE_TIER (1..4), when
// set, replaces the tier the model table gives. The screen figures describe a
// 1024 x 768 surface at scale 1 until the window reports its real size.

#include <cstdint>
#include <string>

namespace Platform {

struct DeviceInfo {
  /// Hardware model string the model table is matched against.
  std::string model = "iPad2,1";
  /// Tier that replaces the table's, or -1 to keep the table's.
  int tierOverride = -1;
  /// Points-to-pixels scale of the main screen.
  float screenScale = 1.0f;
  /// Native scale; only meaningful when hasNativeScale.
  float nativeScale = 1.0f;
  bool hasNativeScale = false;
  /// Pixel size of the screen's current mode.
  int modeWidth = 1024;
  int modeHeight = 768;
  /// Native pixel bounds (short side first); only meaningful when hasNativeBounds.
  bool hasNativeBounds = false;
  int nativeWidth = 768;
  int nativeHeight = 1024;
};

/// The default DeviceInfo with TAVRIN_DEVICE_MODEL and TAVRIN_DEVICE_TIER applied.
DeviceInfo readDeviceInfo();

/// Bytes of free physical memory (free pages times the page size); 0 when unknown.
uint64_t freeMemoryBytes();

}  // namespace Platform
