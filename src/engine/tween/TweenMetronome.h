#pragma once
// The metronome phase tweens follow: the position in the bar of a metronome
// of the MetronomeManager, scaled by a rate and offset, wrapped to one.

#include <cstdint>

namespace ORV {

/// fmod((bars since the reset) x rate + offset, 1) of metronome index when it
/// runs, else of metronome 0; 0 without a manager, without a tempo or for a
/// rate that is not finite. An index past the last metronome reads metronome 0.
float tweenMetronomePhase(std::uint32_t index, float offset, float rate);

}  // namespace ORV
