#pragma once
// A level's play-through script with its presses moved at random: a player
// never presses on the exact frame. The script names how far its presses may
// move with one line
//
//   # shift F
//
// every press after that line may come up to F frames early or late (a frame
// is 1/60 s). Presses before it (the menus) stay where they are.
//
// A tap followed at once by a held press (the hover: a jump, then a press held
// in the air) is one gesture: a player early or late with the tap is as early
// or late with the hold, so the two move together.

#include <cstdint>
#include <filesystem>
#include <string>

namespace TestSupport {

/// The longest press that counts as a tap, in frames.
inline constexpr long kTapFrames = 7;
/// The longest pause after a tap before a press that finishes its gesture, in frames.
inline constexpr long kGestureGapFrames = 12;

/// The F of the script's "# shift F" line; 0 without one.
int shiftFramesOf(const std::filesystem::path& script);

/// The script's text with every press after its "# shift F" line moved by its own
/// count of frames in [-F, F], drawn from seed: a press's down, moves and up move
/// together, a press that follows a tap (at most kTapFrames long) within kGestureGapFrames
/// moves with the tap, and a press never starts before the frame after the previous one
/// ended (nor before the line). Other lines stay as they are. Empty with `error` set when
/// the script cannot be read or a press has no end.
std::string shiftedScript(const std::filesystem::path& script, std::uint32_t seed, std::string& error);

}  // namespace TestSupport
