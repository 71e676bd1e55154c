#pragma once
// Shared pieces of the input tests: a clock the test moves, and listeners that
// record what they are told.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/input/ControllerListener.h"
#include "framework/input/TouchScreenListener.h"
#include "framework/time/TimeMgr.h"

namespace InputTest {

class FakeTimeMgr final : public Vesk::TimeMgr {
 public:
  int64_t getTimeMs() override { return nowMs; }
  int64_t nowMs = 0;
};

struct TouchCall {
  std::string kind;
  int x, y, previousX, previousY;
  bool operator==(const TouchCall&) const = default;
};

class RecordingTouchListener final : public Vesk::TouchScreenListener {
 public:
  void touchBegan(int16_t x, int16_t y) override { calls.push_back({"began", x, y, 0, 0}); }
  void touchMoved(int16_t px, int16_t py, int16_t x, int16_t y) override {
    calls.push_back({"moved", x, y, px, py});
  }
  void touchEnded(int16_t x, int16_t y) override { calls.push_back({"ended", x, y, 0, 0}); }
  std::vector<TouchCall> calls;
};

/// Keeps the last reported state of every (player, button) and every pause press.
class RecordingControllerListener final : public Vesk::ControllerListener {
 public:
  void onButtonHeld(int player, int button) override { state[player][button] = 1; }
  void onButtonUp(int player, int button) override { state[player][button] = 0; }
  void onButtonPressed(int player, int button) override {
    if (button == 7)
      pausePresses.push_back(player);
    else
      state[player][button] = 3;
  }
  void onButtonReleased(int player, int button) override { state[player][button] = 4; }
  void onControllerConnected(const std::string& vendorName) override { connected.push_back(vendorName); }

  int state[4][32] = {};
  std::vector<int> pausePresses;
  std::vector<std::string> connected;
};

}  // namespace InputTest
