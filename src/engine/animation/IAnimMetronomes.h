#pragma once
// IAnimMetronomes: the musical clocks beat-synced sub-animations read
// (metronomePhase, metronomeBeatFraction in SubAnimSet.h). The sound code's
// metronome manager installs itself while it lives; without clocks every
// phase is 0.

#include <cstdint>

namespace ORV {

class IAnimMetronomes {
 public:
  virtual ~IAnimMetronomes() = default;
  /// See metronomePhase.
  virtual float getSyncPhase(std::uint32_t index, float offset, float rate) const = 0;
  /// See metronomeBeatFraction.
  virtual float getSyncBeatFraction(std::uint32_t index) const = 0;
};

/// Installs the clocks (not owned; null: none).
void setAnimMetronomes(const IAnimMetronomes* metronomes);
const IAnimMetronomes* animMetronomes();

}  // namespace ORV
