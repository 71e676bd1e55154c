#pragma once
// A replay of touches, controller buttons and keys, by frame number. One event a line:
//
//   # comment (also after an event)
//   12 touch down 512 384         finger down at window pixel (512, 384)
//   13 touch move 520 384
//   14 touch up 520 384           (also: cancel)
//   30 button 0 A down            controller slot 0..3; A B X Y PAUSE LEFT RIGHT UP DOWN L R
//   31 button 0 A up
//   32 key R down                 a key typed on the keyboard (see Platform::KeyboardPad::keyCodeOf)
//   40 controller 1 connect       (also: disconnect)
//
// Frames count from 1; the events of a frame are played before it is drawn, in
// file order. Touches are the mouse finger. A button on a slot with no controller
// connects one first.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DataError.h"
#include "platform/window/WindowListeners.h"

struct ReplayEvent {
  enum class Kind { Touch, Button, Controller, Key };

  uint64_t frame = 0;
  Kind kind = Kind::Touch;
  int line = 0;  ///< line in the script, from 1
  // Touch
  Platform::TouchPhase phase = Platform::TouchPhase::Began;
  float x = 0.0f;
  float y = 0.0f;
  // Button and Controller
  int slot = 0;
  int button = 0;   ///< controller button number (Vesk::PadButton); for a key, its SDL key code
  bool on = false;  ///< button pressed, or controller connected
};

/// Parses script text; events come out sorted by frame, file order within a frame.
/// A bad line gives the error "<fileName>:<line>: expected ..., found ..." and no events.
Platform::DataError parseReplayScript(const std::string& text, const std::string& fileName,
                                      std::vector<ReplayEvent>& out);
/// Reads and parses a script file (at most 16 MiB). A folder is Unreadable, not an empty script.
Platform::DataError loadReplayScript(const std::string& path, std::vector<ReplayEvent>& out);
/// Button number of a script button name ("A", "PAUSE", ...), or -1. Case-insensitive.
int replayButtonNumber(const std::string& name);
