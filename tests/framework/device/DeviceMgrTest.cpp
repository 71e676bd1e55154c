/*
 * Checks what the device manager derives from a device description, and how the orientation
 * manager turns accelerometer samples into quadrants. The model name selects a row of known
 * values, to which the screen's measured size and scale are added. From the pixel size and a
 * logical size the manager then computes a centred viewport. Orientation is tested with samples
 * built from an angle and a strength, with a listener recording the reported changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/device/IPDeviceMgr.h"
#include "framework/device/OrientationManager.h"
#include "support/AssertCatcher.h"

namespace {

// Sets the model alone; the other fields keep their defaults, so a test has to fill in the screen
// values it depends on.
Platform::DeviceInfo infoFor(const std::string& model) {
  Platform::DeviceInfo info;
  info.model = model;
  return info;
}

TEST(DeviceMgrTest, modelTableGivesScaleSizesAndTier) {
  struct Case {
    const char* model;
    int modeW, modeH;      // current mode pixels
    int nativeW, nativeH;  // native bounds (0: the screen does not answer them)
    float scale;
    int level, logicalW, logicalH, pixelW, pixelH, tier;
    bool tablet;
  } cases[] = {
      {"iPhone3,1", 640, 960, 0, 0, 2.0f, 2, 682, 1024, 640, 960, 2, false},
      {"iPhone4,1", 640, 960, 0, 0, 2.0f, 3, 682, 1024, 640, 960, 3, false},
      {"iPhone6,2", 640, 1136, 0, 0, 2.0f, 4, 682, 1211, 640, 1136, 4, false},
      {"iPhone7,2", 750, 1334, 750, 1334, 2.0f, 4, 682, 1214, 750, 1334, 4, false},
      {"iPod5,1", 640, 1136, 0, 0, 2.0f, 3, 682, 1210, 640, 1136, 2, false},
      {"iPod4,1", 640, 960, 0, 0, 2.0f, 2, 682, 1024, 640, 960, 1, false},
      {"iPad3,4", 2048, 1536, 0, 0, 2.0f, 3, 768, 1024, 1536, 2048, 3, true},
      {"iPad2,1", 1024, 768, 0, 0, 1.0f, 3, 768, 1024, 768, 1024, 2, true},
      {"iPad5,3", 2048, 1536, 0, 0, 2.0f, 3, 768, 1024, 1536, 2048, 3, true},
      {"x86_64", 1024, 768, 0, 0, 1.0f, 4, 1024, 768, 1024, 768, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Platform::DeviceInfo info = infoFor(c.model);
    info.modeWidth = c.modeW;
    info.modeHeight = c.modeH;
    info.screenScale = c.scale;
    info.hasNativeScale = true;
    info.nativeScale = c.scale;
    // A zero width in the table marks native bounds as unavailable, and the manager then has to
    // work from the mode size.
    info.hasNativeBounds = c.nativeW > 0;
    info.nativeWidth = c.nativeW;
    info.nativeHeight = c.nativeH;
    Vesk::IPDeviceMgr device(info);
    EXPECT_FLOAT_EQ(device.getContentScale(), c.scale);
    EXPECT_EQ(device.getCapabilityLevel(0), c.level);
    EXPECT_EQ(device.getRawLogicalWidth(), c.logicalW);
    // Not a function of the pixels alone: iPhone6,2 and iPod5,1 both have 640 x 1136 pixels but
    // expect 1211 and 1210.
    EXPECT_EQ(device.getRawLogicalHeight(), c.logicalH);
    // The pixel getters put the long side first, while the raw logical size keeps the order of the
    // model's row, such as 768 x 1024 for a tablet.
    EXPECT_EQ(device.getPixelWidth(), std::max(c.pixelW, c.pixelH)) << "landscape: long side across";
    EXPECT_EQ(device.getPixelHeight(), std::min(c.pixelW, c.pixelH));
    EXPECT_EQ(device.getDeviceTier(), c.tier);
    EXPECT_EQ(device.getFlag(1), c.tablet);
  }
}

TEST(DeviceMgrTest, unknownModelKeepsResetValuesAndTierSettingOverrides) {
  Vesk::IPDeviceMgr unknown(infoFor("Workstation"));
  // -1 means that nothing is known, so callers must not use these values as sizes or scales.
  EXPECT_EQ(unknown.getDeviceTier(), -1);
  EXPECT_EQ(unknown.getRawLogicalWidth(), -1);
  EXPECT_FLOAT_EQ(unknown.getContentScale(), -1.0f);

  Platform::DeviceInfo info = infoFor("iPad2,1");
  // The row for this model gives tier 2, so a 4 can only come from the override.
  info.tierOverride = 4;
  Vesk::IPDeviceMgr overridden(info);
  EXPECT_EQ(overridden.getDeviceTier(), 4);
  EXPECT_EQ(overridden.getRawLogicalWidth(), 768) << "the rest of the row still applies";
}

TEST(DeviceMgrTest, defaultSettingGivesTheTabletScreen) {
  Vesk::IPDeviceMgr device(Platform::DeviceInfo{});
  device.setPixelSize(1024, 768);
  // Passed with the short side first, yet read back as 1024 x 768, because the manager turns the
  // logical size to landscape.
  device.computeViewport(768, 1024);
  EXPECT_EQ(device.getLogicalWidth(), 1024);
  EXPECT_EQ(device.getLogicalHeight(), 768);
  EXPECT_FLOAT_EQ(device.getContentScale(), 1.0f);
  EXPECT_GE(device.getDeviceTier(), 2);
}

TEST(DeviceMgrTest, viewportIsTheLargestCentredRectangleOfTheLogicalAspect) {
  struct Case {
    const char* name;
    bool landscape;
    int pixelA, pixelB, logicalA, logicalB;
    int x, y, w, h, logicalW, logicalH;
  } cases[] = {
      {"4:3 surface, 4:3 logical", true, 2048, 1536, 768, 1024, 0, 0, 2048, 1536, 1024, 768},
      {"16:9 surface, 3:2-ish logical", true, 1136, 640, 682, 1211, 0, 0, 1136, 639, 1211, 682},
      {"4:3 surface, 3:2 logical: bands above and below", true, 1024, 768, 640, 960, 0, 43, 1024, 682, 960,
       640},
      {"16:9 surface, 4:3 logical: bands left and right", true, 1920, 1080, 768, 1024, 240, 0, 1440, 1080,
       1024, 768},
      {"portrait orients both sides", false, 768, 1024, 1024, 768, 0, 0, 768, 1024, 768, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vesk::IPDeviceMgr device(infoFor("iPad2,1"));
    device.setLandscape(c.landscape);
    device.setPixelSize(c.pixelA, c.pixelB);
    // Comes last, since it fits the logical size into the pixel size set just before.
    device.computeViewport(c.logicalA, c.logicalB);
    EXPECT_EQ(device.getViewportX(), c.x);
    EXPECT_EQ(device.getViewportY(), c.y);
    EXPECT_EQ(device.getViewportWidth(), c.w);
    EXPECT_EQ(device.getViewportHeight(), c.h);
    EXPECT_EQ(device.getRawLogicalWidth(), c.logicalW);
    EXPECT_EQ(device.getRawLogicalHeight(), c.logicalH);
  }
}

TEST(DeviceMgrTest, pvrtcComesFromTheModelOrTheExtensionString) {
  Vesk::IPDeviceMgr tablet(infoFor("iPad2,1"));
  tablet.setExtensionQuery([] { return "GL_IMG_texture_compression_pvrtc"; });
  EXPECT_FALSE(tablet.isPVRTCSupported()) << "the model row decides";

  Vesk::IPDeviceMgr phone(infoFor("iPhone4,1"));
  // This answer is not cached, or the query installed below could not change it to true.
  EXPECT_FALSE(phone.isPVRTCSupported()) << "no context: false";
  const char* extensions = nullptr;
  // Captures the variable by reference, so the test can change the string after the query is
  // installed.
  phone.setExtensionQuery([&] { return extensions; });
  // The longer name comes first, so a search that gives up after this partial match would miss the
  // real entry behind it.
  extensions = "GL_OES_framebuffer_object GL_IMG_texture_compression_pvrtc2 GL_IMG_texture_compression_pvrtc";
  EXPECT_TRUE(phone.isPVRTCSupported());
  extensions = "";
  EXPECT_TRUE(phone.isPVRTCSupported()) << "the answer is cached";

  // A new manager is needed, as the previous one would repeat its cached answer.
  Vesk::IPDeviceMgr other(infoFor("iPhone4,1"));
  other.setExtensionQuery([] { return "GL_OES_framebuffer_object GL_IMG_texture_compression_pvrtc2"; });
  EXPECT_FALSE(other.isPVRTCSupported()) << "whole names only";
}

TEST(DeviceMgrTest, singletonGetterAssertsWithoutManager) {
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(Vesk::DeviceMgr::getSingleton(), TestSupport::AssertionFired);
  {
    // The manager registers itself while it lives and withdraws when destroyed, so the getter
    // asserts again after the block.
    Vesk::IPDeviceMgr device(infoFor("iPad2,1"));
    EXPECT_EQ(Vesk::DeviceMgr::getSingleton(), &device);
  }
  EXPECT_THROW(Vesk::DeviceMgr::getSingleton(), TestSupport::AssertionFired);
}

struct RecordingListener final : Vesk::OrientationListener {
  void onOrientationChanged(int oldQuadrant, int newQuadrant) override {
    changes.push_back({oldQuadrant, newQuadrant});
  }
  std::vector<std::pair<int, int>> changes;
};

TEST(OrientationManagerTest, quadrantChangesOnlyPastTheHysteresisWithAStrongSample) {
  Vesk::IPOrientationManager orientation;
  EXPECT_EQ(Vesk::IPOrientationManager::getInstance(), &orientation);
  RecordingListener listener;
  orientation.setListener(&listener);
  // Builds a gravity vector of the given length, with 0 degrees along x and 90 degrees along y.
  auto sample = [&](float degrees, float length) {
    float radians = degrees * 3.14159265f / 180.0f;
    orientation.onAccelerometerSample(length * std::cos(radians), length * std::sin(radians));
  };
  // The midpoint between the quadrants centred on 0 and 90 degrees is 45, and 50 is already past
  // it. The extra margin keeps the orientation from flickering near the midpoint.
  sample(50.0f, 1.0f);
  EXPECT_EQ(orientation.getOrientation(), 0) << "50 degrees is inside the hysteresis";
  sample(70.0f, 0.4f);
  EXPECT_EQ(orientation.getOrientation(), 0) << "too weak";
  // Same angle as the weak sample before it, so the strength alone makes the difference between
  // 0.4 and 0.6.
  sample(70.0f, 0.6f);
  EXPECT_EQ(orientation.getOrientation(), 1);
  EXPECT_FLOAT_EQ(orientation.getAngle(), 90.0f);
  EXPECT_EQ(orientation.getInterfaceOrientation(), 8);
  // -100 degrees is the same as 260, nearest to 270 and so quadrant 3. The change goes there
  // directly from 1, without a report for quadrant 2.
  sample(-100.0f, 1.0f);
  EXPECT_EQ(orientation.getOrientation(), 3);
  EXPECT_EQ(orientation.getInterfaceOrientation(), 4);
  // Four samples but two reports: the listener hears nothing of samples that leave the quadrant as
  // it is.
  ASSERT_EQ(listener.changes.size(), 2u);
  EXPECT_EQ(listener.changes[0], std::make_pair(0, 1));
  EXPECT_EQ(listener.changes[1], std::make_pair(1, 3));
}

}  // namespace
