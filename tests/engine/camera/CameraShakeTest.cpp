// Camera shakes: the configuration rule, the damped sine with its envelope, and
// the director starting and running named shakes from the cooked file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "engine/camera/CameraShake.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventManager.h"
#include "framework/files/IPFileMgr.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using CameraTest::FixedController;
using CameraTest::kStep;

namespace {

// Leaves the curves at their defaults and does not call configure(), so a test can still set
// frequencies or phases on the result before it is configured or written out.
ORV::CameraShakeEntry entry(const char* name, float duration, float fadeIn, float fadeOut,
                            float intensity = 1.0f) {
  ORV::CameraShakeEntry e;
  e.name = ORV::NameId::fromCString(name);
  e.durationSec = duration;
  e.fadeInSec = fadeIn;
  e.fadeOutSec = fadeOut;
  e.intensity = intensity;
  return e;
}

class CameraShakeTest : public CameraTest::DirectorFixture {
 protected:
  // Has to run before start(), because the director's init reads this file. The path lies under
  // the data folder that m_paths is given.
  void writeConfig(std::vector<ORV::CameraShakeEntry> entries) {
    ORV::CameraShakeConfig_Template config;
    config.m_entries = std::move(entries);
    const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(config, ORV::SerializeFlags::kData);
    m_dir.write("data/camerashakeconfig.isg.ckd", std::string(bytes.begin(), bytes.end()));
  }
  /// A main controller at the origin, then the director's init (which loads the file).
  void start() {
    director->registerController(&m_controller);
    director->setMainController(&m_controller, 1.0f, 1.0f);
    director->init();
  }

  // Declared before m_paths, whose initialiser calls m_dir.path(); with the two swapped it would
  // read a directory object not constructed yet.
  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path() / "data"};
  Vesk::IPFileMgr m_fileMgr;
  FixedController m_controller{{0.0f, 0.0f, 10.0f}};
};

}  // namespace

// The two fades together may fill the duration but not exceed it: 0.2 + 0.2 = 0.4 and 0.5 + 0.5 =
// 1.0 fit into 1 s, 0.6 + 0.6 = 1.2 does not. A negative fade, a negative intensity or an empty
// name is refused as well.
TEST(CameraShakeEntryTest, configuresOnlyWhenTheTimingsFit) {
  struct Case {
    const char* label;
    ORV::CameraShakeEntry entry;
    bool configured;
  };
  ORV::CameraShakeEntry unnamed = entry("x", 1.0f, 0.0f, 0.0f);
  unnamed.name = ORV::NameId();
  const Case cases[] = {
      {"fades inside the duration", entry("a", 1.0f, 0.2f, 0.2f), true},
      {"fades longer than the duration", entry("a", 1.0f, 0.6f, 0.6f), false},
      {"fades exactly the duration", entry("a", 1.0f, 0.5f, 0.5f), true},
      {"negative intensity", entry("a", 1.0f, 0.0f, 0.0f, -0.1f), false},
      {"negative fade", entry("a", 1.0f, -0.1f, 0.0f), false},
      {"no name", unnamed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // configure() writes into the entry and the cases are const, hence the copy.
    ORV::CameraShakeEntry e = c.entry;
    e.configure();
    EXPECT_EQ(e.configured != 0, c.configured);
    if (c.configured) {
      EXPECT_EQ(e.curveY.inputMax, e.durationSec);
      EXPECT_EQ(e.curveY.outputMin, -1.0f);
      EXPECT_EQ(e.curveZ.fadeOutSec, e.fadeOutSec);
    }
  }
}

TEST(CameraShakeEntryTest, theEnvelopeRisesAndFallsAroundTheSine) {
  ORV::CameraShakeEntry e = entry("a", 1.0f, 0.2f, 0.2f, 0.5f);
  e.curveX.frequency = 0.25f;  // a quarter turn a second: sin rises slowly
  // A quarter turn of phase puts the sine at its peak at t = 0, so the zero expected there has to
  // come from the fade-in.
  e.curveX.phaseRad = 1.5707964f;
  e.configure();
  const ORV::CameraShakeCurveParams& x = e.curveX;
  // cos of (t 2 pi / 4 + pi / 2): at t = 0 the sine is 1
  EXPECT_NEAR(x.computeShape(0.0f), 0.0f, 1e-6f) << "the fade-in starts at 0";
  // Halfway through the 0.2 s fade-in the envelope is 0.5, and the intensity halves it again: 0.25
  // * sin(99 degrees) is about 0.247.
  EXPECT_NEAR(x.computeShape(0.1f), 0.5f * 0.5f * std::sin(0.1f * 6.2831855f * 0.25f + 1.5707964f), 1e-5f);
  EXPECT_NEAR(x.computeShape(0.5f), 0.5f * std::sin(0.5f * 6.2831855f * 0.25f + 1.5707964f), 1e-5f);
  EXPECT_NEAR(x.computeShape(1.0f), 0.0f, 1e-6f) << "the fade-out ends at the duration";
  // Past the duration the result is exactly 0, although the sine itself would be about -0.71 at
  // 1.5 s.
  EXPECT_EQ(x.computeShape(1.5f), 0.0f);
}

// A zero fade time is no ramp on that side, also where the input reaches below 0.
TEST(CameraShakeEntryTest, aZeroFadeIsNoRampEvenBelowZero) {
  ORV::CameraShakeEntry e = entry("a", 1.0f, 0.0f, 0.0f);
  e.curveX.frequency = 0.25f;
  e.curveX.phaseRad = 1.5707964f;
  e.configure();
  // Opens the range down to t = -1, so the negative times reach the sine unclamped. Dividing by
  // the zero fade time would give 0 / 0 at t = 0, and a NaN fails EXPECT_NEAR.
  e.curveX.inputMin = -1.0f;
  for (float t : {-1.0f, -0.25f, 0.0f, 1.0f}) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(e.curveX.computeShape(t), std::sin(t * 6.2831855f * 0.25f + 1.5707964f), 1e-5f);
  }
}

// A curve shifted to start below 0 with no fade-in: the camera moves by the sine, never by NaN.
TEST_F(CameraShakeTest, aShakeWhoseCurveStartsBelowZeroKeepsTheCameraFinite) {
  ORV::CameraShakeEntry quake = entry("quake", 0.5f, 0.0f, 0.0f);
  quake.curveY.frequency = 2.0f;
  quake.curveY.inputMin = -1.0f;
  quake.curveY.inputOffset = -0.25f;
  // data that make a curve undefined move the camera nowhere
  ORV::CameraShakeEntry broken = entry("broken", 0.5f, 0.0f, 0.0f);
  broken.curveX.amplitude = std::nanf("");
  writeConfig({quake, broken});
  start();
  director->startShake(ORV::NameId::fromCString("quake"));
  for (int frame = 0; frame < 10; ++frame) {
    director->update(kStep);
    // The director samples the shake before adding the step, so the first frame sees time 0,
    // shifted to -0.25. All ten samples stay below 0: frame 9 is at 0.15 - 0.25 = -0.1, where the
    // sine is about -0.95.
    const float t = float(frame) * kStep - 0.25f;
    ASSERT_NEAR(director->getPosition().y, std::sin(t * 6.2831855f * 2.0f), 1e-4f) << "frame " << frame;
  }
  // The quake has used 10 / 60 of its 0.5 s and is still running; the new shake replaces it, or y
  // would keep following its sine.
  director->startShake(ORV::NameId::fromCString("broken"));
  ASSERT_TRUE(director->isShaking());
  for (int frame = 0; frame < 10; ++frame) {
    director->update(kStep);
    ASSERT_EQ(director->getPosition(), ORV::Vector3(0.0f, 0.0f, 10.0f)) << "frame " << frame;
  }
}

TEST_F(CameraShakeTest, aNamedShakeRunsForItsDurationAndThenStops) {
  ORV::CameraShakeEntry quake = entry("quake", 0.5f, 0.0f, 0.0f);
  quake.curveY.frequency = 2.0f;
  writeConfig({quake});
  start();
  ASSERT_NE(director->getShakeConfig(), nullptr);
  director->startShake(ORV::NameId::fromCString("quake"));
  EXPECT_TRUE(director->isShaking());
  director->update(kStep);
  EXPECT_EQ(director->getPosition().y, 0.0f) << "sin(0): the first frame adds nothing";
  director->update(kStep);
  // Sampled one step in: sin(2 pi * 2 / 60) is about 0.208.
  EXPECT_NEAR(director->getPosition().y, std::sin(kStep * 6.2831855f * 2.0f), 1e-5f);
  EXPECT_NE(director->getVelocity().y, 0.0f) << "the shake counts in the velocity";
  // Half a second is 30 steps; the bound of 40 turns a shake that does not end into a failure
  // instead of an endless loop.
  for (int i = 0; i < 40 && director->isShaking(); ++i) director->update(kStep);
  EXPECT_FALSE(director->isShaking());
  director->update(kStep);
  EXPECT_EQ(director->getPosition(), ORV::Vector3(0.0f, 0.0f, 10.0f));
}

TEST_F(CameraShakeTest, startsAreIgnoredForUnknownUnconfiguredOrIgnoredShakes) {
  // the first entry of a name wins even when it does not fit
  writeConfig(
      {entry("twice", 1.0f, 0.6f, 0.6f), entry("twice", 1.0f, 0.0f, 0.0f), entry("fine", 1.0f, 0.0f, 0.0f)});
  start();
  director->startShake(ORV::NameId::fromCString("twice"));
  director->startShake(ORV::NameId::fromCString("nobody"));
  director->startShake(ORV::NameId());
  EXPECT_FALSE(director->isShaking());

  ORV::EventCameraIgnoreShake ignore;
  // The same shake event is sent twice with just the ignore flag changed in between, which pins
  // the refusal on the flag.
  ignore.m_ignore = 1;
  ORV::EventManager::instance()->broadcast(&ignore);
  ORV::EventCameraShake shake;
  shake.m_shake = ORV::NameId::fromCString("fine");
  ORV::EventManager::instance()->broadcast(&shake);
  EXPECT_FALSE(director->isShaking());
  ignore.m_ignore = 0;
  ORV::EventManager::instance()->broadcast(&ignore);
  ORV::EventManager::instance()->broadcast(&shake);
  EXPECT_TRUE(director->isShaking());
  director->snap();
  EXPECT_FALSE(director->isShaking()) << "a snap resets the shake";
}

TEST_F(CameraShakeTest, withoutTheFileNoShakeEverStarts) {
  // Without writeConfig() before it, init finds no file; the config stays null and startShake()
  // has to cope with that.
  start();
  EXPECT_EQ(director->getShakeConfig(), nullptr);
  director->startShake(ORV::NameId::fromCString("quake"));
  EXPECT_FALSE(director->isShaking());
}
