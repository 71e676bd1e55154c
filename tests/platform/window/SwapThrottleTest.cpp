// The order of the waits at the swap against a stand-in driver that logs its calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/SwapThrottle.h"

namespace {

using Platform::SwapThrottle;

// Drives SwapThrottle through a table of callbacks that append to one log, so a test compares the
// exact order of fences, waits, finishes and swaps. The swaps helper plays the frame loop, adding
// its own "swap" entry after each beforeSwap. Destroyed fences are not logged but only counted
// down in live, which must be back at 0 after release.
struct Driver {
  std::vector<std::string> calls;
  // Starts at 1 because createFence returns 0 for a refusal.
  uintptr_t nextFence = 1;
  uintptr_t refuseFrom = UINT32_MAX;  // fences from this one on are refused
  int live = 0;                       // fences made and not destroyed

  SwapThrottle::Ops ops(bool withFences) {
    SwapThrottle::Ops o;
    // The callbacks capture nothing and reach the log through this pointer, so the Driver must
    // stay in place while the throttle can still call them.
    o.context = this;
    if (withFences) {
      o.createFence = [](void* d) -> uintptr_t {
        auto& self = *static_cast<Driver*>(d);
        // The number is used up even when refused: with refuseFrom = 3, fences 1 and 2 are made
        // and each later request is refused.
        const uintptr_t fence = self.nextFence++;
        if (fence >= self.refuseFrom) {
          self.calls.push_back("refuse");
          return 0;
        }
        ++self.live;
        self.calls.push_back("fence " + std::to_string(fence));
        return fence;
      };
      o.waitFence = [](void* d, uintptr_t f) {
        static_cast<Driver*>(d)->calls.push_back("wait " + std::to_string(f));
      };
      o.destroyFence = [](void* d, uintptr_t) { --static_cast<Driver*>(d)->live; };
    }
    o.finish = [](void* d) { static_cast<Driver*>(d)->calls.push_back("finish"); };
    return o;
  }
};

std::vector<std::string> swaps(SwapThrottle& throttle, Driver& driver, int count) {
  for (int k = 0; k < count; ++k) {
    throttle.beforeSwap();
    driver.calls.push_back("swap");
  }
  // Released before the log is copied, so the wait for the last frame's fence is in the result.
  throttle.release();
  return driver.calls;
}

}  // namespace

// Each swap waits for the frame before it, never for its own: two frames in flight.
TEST(SwapThrottleTest, eachSwapWaitsForTheFrameBeforeIt) {
  Driver driver;
  SwapThrottle throttle;
  throttle.reset(driver.ops(true));
  EXPECT_TRUE(throttle.usesFences());
  const std::vector<std::string> expected = {"fence 1", "swap",   "fence 2", "wait 1", "swap",
                                             "fence 3", "wait 2", "swap",    "wait 3"};
  EXPECT_EQ(swaps(throttle, driver, 3), expected);
  EXPECT_EQ(driver.live, 0) << "a fence was left behind";
}

TEST(SwapThrottleTest, finishesEachFrameWithoutFencesOrOnceTheDriverRefusesOne) {
  {
    Driver driver;
    SwapThrottle throttle;
    throttle.reset(driver.ops(false));
    EXPECT_FALSE(throttle.usesFences());
    EXPECT_EQ(swaps(throttle, driver, 2), (std::vector<std::string>{"finish", "swap", "finish", "swap"}));
  }
  {
    Driver driver;
    driver.refuseFrom = 3;
    SwapThrottle throttle;
    throttle.reset(driver.ops(true));
    // The third frame is refused a fence, yet still waits for pending fence 2 before it finishes.
    // The fourth logs no "refuse": after one refusal, no fence is asked for again.
    const std::vector<std::string> expected = {"fence 1", "swap",   "fence 2", "wait 1", "swap", "refuse",
                                               "wait 2",  "finish", "swap",    "finish", "swap"};
    EXPECT_EQ(swaps(throttle, driver, 4), expected);
    EXPECT_FALSE(throttle.usesFences());
    EXPECT_EQ(driver.live, 0);
  }
}
