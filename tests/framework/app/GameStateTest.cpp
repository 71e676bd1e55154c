/*
 * Checks that a game state drives its root element and decides for itself when to change state.
 * Entering loads the root, executing and painting are passed on to it, and leaving releases it. A
 * state can also be stopped, or have no root at all, and must then stay harmless to call.
 */
#include <gtest/gtest.h>

#include "framework/app/GameState.h"
#include "framework/elements/GameElementAggregate.h"

namespace {

class CountingElement final : public Vesk::GameElement {
 public:
  void load() override { ++loads; }
  void release() override { ++releases; }
  // The result 4 differs from -1 and from the ids the tests set, so it would show up if the state
  // passed it on.
  int32_t execute(int64_t) override {
    ++executions;
    return 4;
  }
  void paint(Vesk::Graphic*) override { ++paints; }
  int loads = 0, releases = 0, executions = 0, paints = 0;
};

}  // namespace

TEST(GameStateTest, forwardsToItsRootAndReturnsTheNextStateId) {
  CountingElement root;
  Vesk::GameState state;
  state.setRootElement(&root);
  state.enter();
  EXPECT_EQ(root.loads, 1);
  EXPECT_TRUE(root.isActive());
  // The root's own result is ignored: the state stays until it sets the next id.
  EXPECT_EQ(state.execute(16), -1);
  state.setNextStateId(0);
  EXPECT_EQ(state.execute(20), 0);
  // Both steps count, 16 + 20, including the one that returned the next id.
  EXPECT_EQ(state.getTime(), 36);
  EXPECT_EQ(root.executions, 2);
  state.paint(nullptr);
  EXPECT_EQ(root.paints, 1);
  state.leave();
  EXPECT_EQ(root.releases, 1);
  EXPECT_FALSE(root.isVisible());
}

TEST(GameStateTest, stoppedStateNeitherRunsNorPaints) {
  CountingElement root;
  Vesk::GameState state;
  state.setRootElement(&root);
  // The id is set before the stop, so the -1 below shows that a stopped state also holds back a
  // pending change.
  state.setNextStateId(3);
  state.stop();
  EXPECT_EQ(state.execute(16), -1);
  state.paint(nullptr);
  EXPECT_EQ(root.executions + root.paints, 0);
  EXPECT_EQ(state.getTime(), 0);
  // start clears the elapsed time.
  state.start();
  state.execute(16);
  // The step in between brought the time to 16, so this second start has something to clear.
  state.start();
  EXPECT_EQ(state.getTime(), 0);
}

TEST(GameStateTest, withoutRootTheDefaultsDoNothing) {
  Vesk::GameState state;
  state.enter();
  state.paint(nullptr);
  EXPECT_EQ(state.execute(16), -1);
  EXPECT_TRUE(state.isReady());
  EXPECT_EQ(state.getResourceName().back(), '\n');
  EXPECT_EQ(state.getResourceName().rfind("GameState ", 0), 0u);
}
