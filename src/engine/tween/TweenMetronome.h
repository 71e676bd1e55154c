#pragma once
// The metronome phase tweens follow: the position in the bar of a metronome
// of the MetronomeManager, scaled by a rate and offset, wrapped to one.

#include <cstdint>

namespace ORV {

/// MetronomeManager::getPhase (index, offset not divided, offset, rate): the
/// bars since the reset times rate plus offset, wrapped to one, of metronome
/// index when it runs, else of metronome 0. 0 without a manager or for a rate
/// that is not finite; an index past the last metronome reads metronome 0.
float tweenMetronomePhase(std::uint32_t index, float offset, float rate);

}  // namespace ORV
