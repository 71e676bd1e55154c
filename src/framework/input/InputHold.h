#pragma once
// InputHold: the one answer to "is the input held from the menus?", and who holds it. A box
// over the game (the alert box, a notice, the sign-in notice, the sibling-app prompt) asks for
// a hold under its own name and lets go of it when it goes; the menus' buttons, the cursor, the
// sliders, the code that polls the input and the input listeners ask isHolding.
//
// The closing press: a key of those that answer a box (Enter, Space or a pad's A; a pad's B;
// Escape) or a touch that is down while a box holds is the box's. It stays held after every
// hold has gone, until it is let go, and through the frame that shows its release: a button
// that polls its state sees the release in that frame. A touch begun after it ended, or the key
// pressed again, is the game's once no box holds.
//
// A press begun while a box shows is the box's, whatever the order of the frame's steps: until
// the input update of the frame in which the last box went (the box answered in that frame's
// execute, a touch begun before or after it), a touch or press the update takes in is held too.
//
// A hold by name lasts from hold to letGo, or, taken with holdWhile, for as long as its
// condition answers true (asked each time the hold is read). The input manager owns the hold
// (InputMgr::getHold) and updates it once a frame, with the frame's input. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/input/PadButton.h"

namespace Vesk {

class InputMgr;

class InputHold final {
 public:
  using Condition = std::function<bool()>;

  /// The keys that answer a box, by their pad button numbers: Enter (a pad's A), a pad's B,
  /// Escape.
  static constexpr std::array<int, 3> kClosingKeys = {PadButton::kA, PadButton::kB, PadButton::kBack};

  /// Reads the presses of that input manager (its controller 0 and its touch).
  explicit InputHold(const InputMgr& input) : m_input(input) {}
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

  /// Holds under the name until letGo; the presses down now are the holder's.
  void hold(std::string_view name);
  /// Holds under the name while the condition answers true, until letGo (a condition given
  /// again replaces the first). The condition must stay callable as long as it is held.
  void holdWhile(std::string_view name, Condition condition);
  /// The name holds no longer; a press down now is still held until it is let go.
  void letGo(std::string_view name);
  /// The name holds (its condition answers true).
  bool isHeldBy(std::string_view name) const;
  /// Some name holds.
  bool isHeld() const;
  /// Some name holds, or a press that was a holder's has not been let go yet: the input is
  /// not the menus'.
  bool isHolding() const;
  /// A closing press is still held (whether or not a name holds).
  bool isClosingPressHeld() const { return m_claimedKeys != 0 || m_claimedTouch; }
  /// Some name holds, or held at the last update or since: a touch or a press begun now began
  /// while a box showed (the input listeners hear none of it).
  bool isHeldThisFrame() const { return m_heldSinceUpdate || isHeld(); }

  /// Once a frame, once the input manager took the frame's input: the presses let go are
  /// freed, and while a name holds or held since the last update the presses down become its.
  void update();

 private:
  struct Holder {
    std::string name;
    /// Empty: held until letGo.
    Condition condition;
  };

  bool holds(const Holder& holder) const { return !holder.condition || holder.condition(); }
  std::vector<Holder>::iterator find(std::string_view name);
  std::vector<Holder>::const_iterator find(std::string_view name) const;
  bool isKeyDown(int button) const;
  void claimPressesDown();

  const InputMgr& m_input;
  std::vector<Holder> m_holders;
  /// Bit n: the key of pad button n is a holder's.
  uint32_t m_claimedKeys = 0;
  bool m_claimedTouch = false;
  /// A name held at the last update, or took a hold since (a hold taken and let go between two
  /// updates counts).
  bool m_heldSinceUpdate = false;
};

}  // namespace Vesk
