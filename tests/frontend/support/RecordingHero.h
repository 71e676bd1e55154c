#pragma once
// A hero controller for the front end's tests: it records the actions the main game
// state sends it, in order, and does nothing else.

#include <cstdint>
#include <utility>
#include <vector>

#include "game/hero/Tav_PlayerControllerComponent.h"

namespace TestSupport {

class RecordingHero final : public ORV::Tav_PlayerControllerComponent {
 public:
  /// An action's code and its value (kNoValue for an action sent without one).
  using Sent = std::pair<int32_t, float>;
  static constexpr float kNoValue = -1.0f;

  void onInputAction(int32_t code) override { actions.emplace_back(code, kNoValue); }
  void onInputActionValue(int32_t code, float value) override { actions.emplace_back(code, value); }
  /// The front end's death test answers what the test set.
  bool isDeadOrDisabled() const override { return dead; }
  void setDeadOrDisabled(bool on) { dead = on; }
  /// The codes sent since the last call, in order; the record is cleared.
  std::vector<int32_t> codes() {
    std::vector<int32_t> out;
    for (const Sent& action : actions) out.push_back(action.first);
    actions.clear();
    return out;
  }

  std::vector<Sent> actions;
  bool dead = false;
};

}  // namespace TestSupport
