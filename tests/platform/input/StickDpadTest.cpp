// The left stick as the d-pad: a dead zone, a push that holds its direction down
// until the stick comes back, and a virtual pad's stick read like its buttons.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/input/Gamepads.h"
#include "platform/input/StickDpad.h"

namespace {

using namespace Platform;

// `button` must be from 0 to 31, or the shift is undefined.
constexpr uint32_t bit(int button) { return 1u << button; }
constexpr uint32_t kLeft = bit(kPadButtonLeft);
constexpr uint32_t kRight = bit(kPadButtonRight);
constexpr uint32_t kUp = bit(kPadButtonUp);
constexpr uint32_t kDown = bit(kPadButtonDown);

// x grows to the right and y downwards; a full lean is 1 or -1 on its axis.
struct Lean {
  float x, y;
};

// The number of presses (a direction going down) a series of stick positions makes.
int pressesOf(const std::vector<Lean>& leans, uint32_t direction) {
  // One stick takes the whole series, because whether a position holds a direction can depend on
  // the positions before it.
  StickDpad stick;
  int presses = 0;
  for (const Lean& lean : leans) {
    // Read before update changes it. A press is a bit set now and clear before: 0.9 after rest
    // counts, a second 0.9 does not.
    const uint32_t before = stick.held();
    if ((stick.update(lean.x, lean.y) & ~before & direction) != 0) ++presses;
  }
  return presses;
}

}  // namespace

TEST(StickDpadTest, aPositionHoldsTheDirectionsItLeansFarEnoughTowards) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    Lean lean;
    uint32_t held;
  } cases[] = {
      {"at rest", {0.0f, 0.0f}, 0},
      {"a resting stick's drift", {0.2f, -0.25f}, 0},
      {"inside the dead zone's edge", {0.49f, 0.0f}, 0},
      {"right", {0.5f, 0.0f}, kRight},
      {"left", {-1.0f, 0.1f}, kLeft},
      {"up is a negative y", {0.0f, -0.8f}, kUp},
      {"down", {0.05f, 0.9f}, kDown},
      {"a diagonal holds both", {0.7f, 0.7f}, kRight | kDown},
      {"past the edge", {-3.0f, 5.0f}, kLeft | kDown},
      {"not a number leans nowhere", {nan, nan}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh stick for each case, so only the push threshold counts: 0.49 holds nothing and 0.5
    // already holds right.
    StickDpad stick;
    EXPECT_EQ(stick.update(c.lean.x, c.lean.y), c.held);
  }
}

TEST(StickDpadTest, onePushIsOnePressHoweverLongItIsHeld) {
  // A direction goes down at 0.5 but is let go only at a lower point, between 0.29 and 0.31 by
  // these cases. So 0.55, 0.45, 0.52, 0.35, 0.6, 0.31 is one press, while 0.6, 0.29, 0.6 is two.
  const struct {
    const char* name;
    std::vector<Lean> leans;
    uint32_t direction;
    int presses;
  } cases[] = {
      {"held for a second", std::vector<Lean>(60, {0.9f, 0.0f}), kRight, 1},
      {"pushed, back to rest, pushed", {{0.9f, 0}, {0.9f, 0}, {0, 0}, {0.9f, 0}}, kRight, 2},
      {"wobbling near the edge of the push",
       {{0.55f, 0}, {0.45f, 0}, {0.52f, 0}, {0.35f, 0}, {0.6f, 0}, {0.31f, 0}},
       kRight,
       1},
      {"back under the release, then pushed", {{0.6f, 0}, {0.29f, 0}, {0.6f, 0}}, kRight, 2},
      {"drifting about the centre", {{0.4f, 0}, {-0.4f, 0}, {0.45f, 0.3f}, {0, -0.45f}}, kRight, 0},
      {"swung from left to right", {{-0.9f, 0}, {0, 0}, {0.9f, 0}}, kLeft, 1},
      {"pushed up twice", {{0, -0.9f}, {0, -0.1f}, {0, -0.9f}, {0, -0.9f}}, kUp, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pressesOf(c.leans, c.direction), c.presses);
  }
}

TEST(StickDpadTest, aVirtualPadsStickPlaysItsDpadWhilePluggedIn) {
  Gamepads pads(Gamepads::Source::VirtualOnly);
  pads.injectStick(0, 1.0f, 0.0f);
  EXPECT_FALSE(pads.isButtonDown(0, kPadButtonRight)) << "an unplugged pad's stick is not read";
  pads.injectConnected(0, true);
  pads.injectStick(0, 1.0f, 0.0f);
  EXPECT_TRUE(pads.isButtonDown(0, kPadButtonRight));
  EXPECT_EQ(pads.getDpadX(0), 1.0f);
  pads.injectButton(0, kPadButtonRight, false);
  EXPECT_TRUE(pads.isButtonDown(0, kPadButtonRight)) << "the stick holds it whatever the d-pad does";
  // The stick moves from right to up in one step, so right must be let go by the same call that
  // holds up.
  pads.injectStick(0, 0.0f, -1.0f);
  EXPECT_FALSE(pads.isButtonDown(0, kPadButtonRight));
  EXPECT_TRUE(pads.isButtonDown(0, kPadButtonUp));
  // Nothing moves the stick after the pad is plugged back in, so an up still held could only come
  // from before.
  pads.injectConnected(0, false);
  pads.injectConnected(0, true);
  EXPECT_FALSE(pads.isButtonDown(0, kPadButtonUp)) << "a pad plugged out lets its stick go";
}
