#pragma once
// KeyboardPad: the keyboard played as a game controller. Keys are mapped to the
// framework's pad buttons, so everything that reads a controller (the hero's
// jump, punch, pause and restart, the menu cursor, the buttons' hints) reads
// the keyboard unchanged:
//
//   arrows               d-pad (menu navigation)
//   Space, Z, Enter      A (jump; confirm the button under the cursor)
//   X                    X (punch)
//   Escape               the back key (pause in a level, back in the menus)
//   R                    the restart key (held for a moment, it restarts the level)
//   Page Up / Page Down  left / right shoulder (a menu's previous / next page)
//
// Keys are told by their symbol (the letter printed on the key in the current
// layout). Auto-repeat is ignored. A key pressed and released between two polls
// still counts as down for one poll: a tap shorter than a frame is never lost.
// No SDL in this header; the key numbers are SDL key codes.

#include <cstdint>
#include <vector>

namespace Platform {

class KeyboardPad final {
 public:
  KeyboardPad() = default;
  KeyboardPad(const KeyboardPad&) = delete;
  KeyboardPad& operator=(const KeyboardPad&) = delete;

  /// A key went down or up (SDL key code). Unmapped keys and repeats are ignored.
  void onKey(int32_t keyCode, bool pressed, bool repeat);
  /// Releases every key (the keyboard's focus went away).
  void releaseAll();
  /// The pad buttons down now, plus those tapped since the last call (bit n: button n).
  uint32_t takeButtons();
  /// True once a mapped key was pressed: the keyboard is then a connected controller.
  bool isInUse() const { return m_inUse; }

  /// The pad buttons one key plays (0 for a key that plays none).
  static uint32_t buttonsOf(int32_t keyCode);
  /// The SDL key code of a key by its lower-case name ("r", "space", "escape", "return",
  /// "left", "right", "up", "down", "x", "z", "pageup", "pagedown"); 0 for another name.
  static int32_t keyCodeOf(const char* name);

 private:
  std::vector<int32_t> m_keysDown;
  uint32_t m_tapped = 0;
  bool m_inUse = false;
};

}  // namespace Platform
