// The menus' small effects: the lamp, the new-best stamp, the Vells' pop and the
// drawable Vells' swing and pulse, timed on the test clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "framework/ui/DrawableLabel.h"
#include "framework/ui/FixedFX.h"
#include "frontend/menus/BestScore.h"
#include "frontend/menus/DrawableVells.h"
#include "frontend/menus/MenuEffects.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/support/GameServices.h"

namespace {

using TestSupport::TestClock;

// The test clock is static and so outlives each test; the constructor sets it back to one second,
// which gives every test the same starting time.
class MenuEffectsTest : public ::testing::Test, protected TestSupport::GameServices {
 protected:
  MenuEffectsTest() : GameServices(&TestClock::read, GameServices::kTexts) { TestClock::nowUs = 1000000; }
  // Takes milliseconds, while the clock counts microseconds. It moves only the clock: effects that
  // sum their frame times do not notice it.
  void advance(int64_t ms) { TestClock::nowUs += ms * 1000; }
};

TEST_F(MenuEffectsTest, lampPopsOverAQuarterSecondOfClockTimeThenStopsItself) {
  RovaduLampFX lamp;
  EXPECT_TRUE(lamp.isFinished()) << "idle until started";
  EXPECT_EQ(lamp.getMode(), RovaduLampFX::kModeIdle);
  lamp.start();
  EXPECT_FLOAT_EQ(lamp.getScale(), 1.3f);
  EXPECT_FLOAT_EQ(lamp.getGlow(), 1.0f);
  // Both values run in a straight line over 250 ms. At 125 ms the scale is halfway from 1.3 to
  // 0.95, which is 1.125, and the glow is 0.5. At exactly 250 ms the end values are reached but
  // the mode is still the pop.
  const struct {
    int64_t at;
    float scale;
    float glow;
    int mode;
  } steps[] = {{125, 1.125f, 0.5f, RovaduLampFX::kModePop}, {250, 0.95f, 0.0f, RovaduLampFX::kModePop}};
  int64_t clock = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    // The table holds times since the start, so only the difference is added: 125 ms, then another
    // 125.
    advance(step.at - clock);
    clock = step.at;
    // The frame time of 16 does not match the 125 ms the clock moved, which shows that the lamp
    // follows the clock. A return of -1 means it is still running.
    EXPECT_EQ(lamp.execute(16), -1);
    EXPECT_NEAR(lamp.getScale(), step.scale, 1e-5f);
    EXPECT_NEAR(lamp.getGlow(), step.glow, 1e-5f);
    EXPECT_EQ(lamp.getMode(), step.mode);
  }
  // restarted while it runs: the pop starts over
  lamp.start();
  EXPECT_FLOAT_EQ(lamp.getScale(), 1.3f);
  EXPECT_FLOAT_EQ(lamp.getGlow(), 1.0f);
  // one long frame ends it: the pop ends on it, and the next execute stops the lamp
  advance(300);
  // 300 ms is past the 250 of the pop, yet this call still returns -1; only the following one
  // returns 0 and finishes the lamp.
  EXPECT_EQ(lamp.execute(300), -1);
  EXPECT_EQ(lamp.getMode(), RovaduLampFX::kModeEnd);
  EXPECT_EQ(lamp.execute(16), 0);
  EXPECT_TRUE(lamp.isFinished());
}

TEST_F(MenuEffectsTest, aViewManagerDropsTheLampOnceItHasPopped) {
  Vesk::GameElement picture;  // the catalogue's drawables are not loaded here
  Vesk::DrawableLabel label(-1);
  label.setView(&picture);
  label.start();
  RovaduLampFX lamp;
  label.setEffect(&lamp);
  EXPECT_EQ(label.getEffect(), &lamp);
  // Seventeen frames are just enough: the 16th reaches 256 ms and ends the pop, and the 17th lets
  // the label drop the lamp.
  for (int frame = 0; frame < 17 && label.getEffect() != nullptr; ++frame) {
    advance(16);
    label.execute(16);
  }
  EXPECT_EQ(label.getEffect(), nullptr) << "gone on the frame after 251 ms";
}

TEST_F(MenuEffectsTest, theStampRestsAtMinusThirtyDegreesAndThreeQuartersHoweverLongItsLastFrame) {
  // Together with the 240 ms run below, these last frames end at 256, 340 and 5240 ms. The resting
  // pose has to be the same for all three, so the stamp must stop at its end values and not run on
  // past them.
  for (int64_t lastFrame : {16, 100, 5000}) {
    SCOPED_TRACE(lastFrame);
    BestScore stamp(81, -1, U"NEW");
    stamp.start();
    EXPECT_TRUE(stamp.isActive());
    EXPECT_FLOAT_EQ(stamp.getStamp().getScale(), 2.0f);
    EXPECT_FLOAT_EQ(stamp.getStamp().getAngle(), 30.0f);
    for (int64_t t = 0; t < 240; t += 16) {
      stamp.execute(16);
      EXPECT_LE(std::abs(stamp.getStamp().getAngle()), 30.0f) << "never upside down";
      EXPECT_LE(stamp.getStamp().getScale(), 2.0f);
    }
    EXPECT_TRUE(stamp.isActive());
    EXPECT_TRUE(stamp.isActive());
    stamp.execute(lastFrame);
    EXPECT_FLOAT_EQ(stamp.getStamp().getAngle(), -30.0f);
    EXPECT_FLOAT_EQ(stamp.getStamp().getScale(), 0.75f);
    EXPECT_FALSE(stamp.isActive()) << "the label waits no more once stamped";
    EXPECT_EQ(stamp.getEffect(), &stamp.getStamp()) << "the pose stays painted";
  }
}

TEST_F(MenuEffectsTest, aFlashedVellPopsFromItsBigScaleToItsSmallOneUnderAFadingFlash) {
  VellsFX pop(2.0f, 0.95f);
  EXPECT_TRUE(pop.isFinished());
  EXPECT_EQ(pop.getMode(), VellsFX::kModeIdle);
  pop.start();
  // A frame of no length shows the starting pose before any time has been summed.
  pop.execute(0);
  EXPECT_FLOAT_EQ(pop.getScale(), 2.0f);
  EXPECT_FLOAT_EQ(pop.getFlash(), 1.0f);
  // summed frames, not the clock
  advance(10000);
  for (int frame = 0; frame < 15; ++frame) EXPECT_EQ(pop.execute(16), -1);  // 240 ms
  // After 240 of 250 ms, 10/250 = 0.04 of the way is left: the scale is 0.95 + 1.05 * 0.04 =
  // 0.992, where 1.05 is the distance from 2.0 to 0.95, and the flash is 0.04.
  EXPECT_NEAR(pop.getScale(), 0.95f + 1.05f * 10.0f / 250.0f, 1e-4f);
  EXPECT_NEAR(pop.getFlash(), 10.0f / 250.0f, 1e-4f);
  EXPECT_EQ(pop.execute(16), -1);  // 256: the pop is over
  EXPECT_FLOAT_EQ(pop.getScale(), 0.95f);
  EXPECT_EQ(pop.getMode(), VellsFX::kModeEnd);
  EXPECT_EQ(pop.execute(16), 0);
  EXPECT_TRUE(pop.isFinished());
  EXPECT_FLOAT_EQ(pop.getScale(), 0.95f) << "left drawn at the small scale";
  EXPECT_FLOAT_EQ(pop.getFlash(), 0.0f);
}

TEST_F(MenuEffectsTest, drawableVellsSwingFromTheirPhaseAndPulseFromTheirBigScale) {
  DrawableVells first(64, 2.0f, 0.95f, 0.3f);
  DrawableVells second(64, 3.0f, 0.95f, 0.6f);
  EXPECT_FLOAT_EQ(first.getPhase(), 0.3f);
  // one swing every 2500 ms of the clock, 15.1 degrees either way
  advance(2500 - MenuSupport::nowMs() % 2500);
  // The clock now stands on a multiple of 2500 ms, so the phase alone sets the angle: 15.1 *
  // cos(0.3), about 14.4 degrees.
  EXPECT_NEAR(first.swingAngle(), 15.1f * std::cos(first.getPhase()), 1e-3f);
  advance(625);  // a quarter swing
  EXPECT_NEAR(first.swingAngle(), 15.1f * std::cos(6.28318530718f / 4.0f + first.getPhase()), 1e-3f);
  advance(1875);
  EXPECT_NEAR(first.swingAngle(), 15.1f * std::cos(first.getPhase()), 1e-3f);

  second.startPulse();
  // Half of the 500 ms pulse, so the scale is midway between 3.0 and 0.95, at 1.975. The clock has
  // not moved: the pulse sums its frame times.
  second.execute(250);
  EXPECT_NEAR(second.getLitScale(), (3.0f + 0.95f) / 2.0f, 1e-4f);
  second.startPulse();  // again while it runs: from the big scale
  second.execute(0);
  EXPECT_FLOAT_EQ(second.getLitScale(), 3.0f);
  second.execute(501);
  EXPECT_TRUE(second.isPulsing()) << "ends on the frame after 501 ms";
  second.execute(16);
  EXPECT_FALSE(second.isPulsing());
  EXPECT_FLOAT_EQ(second.getLitScale(), 0.95f);
}

TEST_F(MenuEffectsTest, aPulseLightsTheLinkedLabelOnceAndOnlyWhenNothingElsePlaysOnIt) {
  Vesk::GameElement picture;
  Vesk::DrawableLabel centre(-1);
  centre.setView(&picture);
  centre.start();
  DrawableVells slot(64, 2.0f, 0.95f, DrawableVells::kPhaseStep);
  slot.setLinkedLabel(&centre);
  // Runs one whole pulse and returns the first effect seen on the centre label, or null if there
  // was none. The limit of 40 frames is 640 ms, more than a pulse needs.
  const auto pulseThrough = [&] {
    slot.startPulse();
    Vesk::GameElementFX* given = nullptr;
    for (int frame = 0; frame < 40 && slot.isPulsing(); ++frame) {
      advance(16);
      slot.execute(16);
      // Read after the slot's frame, which may set the effect, and before the label's own frame,
      // which may drop it again.
      if (given == nullptr) given = centre.getEffect();
      centre.execute(16);
    }
    return given;
  };
  Vesk::GameElementFX* lamp = pulseThrough();
  ASSERT_NE(lamp, nullptr);
  // The lamp is done after about 256 ms while the pulse runs past 500, so a second lamp given by
  // the same pulse could still be on the label here.
  EXPECT_EQ(centre.getEffect(), nullptr) << "the lamp popped once, and the same pulse gave no second one";
  // a pulse while the centre wears another effect leaves it alone
  Vesk::FixedFX other;
  centre.setEffect(&other);
  EXPECT_EQ(pulseThrough(), &other);
  EXPECT_EQ(centre.getEffect(), &other);
  centre.setEffect(nullptr);
  // The pointer is compared with the first one: the slot is expected to hand out the same lamp
  // object again.
  EXPECT_EQ(pulseThrough(), lamp) << "the next pulse lights it again";
}

}  // namespace
