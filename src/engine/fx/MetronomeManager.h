#pragma once
// MetronomeManager: the engine's musical clocks. Four metronomes, each a tempo
// in beats per minute, a bar of some beats and a running position in the
// current bar; level elements that move to the beat read a phase from them
// (beat-synced sub-animations among them). Metronome 0 is the default: a new
// manager sets it to 120 beats per minute in 4/4, not started.
//
// Main thread only. An index outside 0..3 is a caller's fault.

#include <array>
#include <cstdint>

#include "engine/core/TemplateSingleton.h"

namespace ORV {

struct Metronome {
  /// Position in the current bar, time in bar / bar duration, in [0, 1).
  float m_phase = 0.0f;
  float m_timeInBar = 0.0f;
  std::uint32_t m_barInGroup = 0;
  std::uint32_t m_barCount = 0;
  std::uint32_t m_groupSize = 0;
  std::uint32_t m_beatsPerBar = 0;
  std::uint32_t m_beatUnit = 0;
  std::uint32_t m_tempo = 0;
  float m_beatDuration = 0.0f;
  /// The fraction of a bar one beat takes (1 / beats per bar).
  float m_inverseBeatsPerBar = 0.0f;
  std::uint32_t m_running = 0;
  float m_barDuration = 0.0f;
};

class MetronomeManager final : public TemplateSingleton<MetronomeManager> {
 public:
  static constexpr std::uint32_t kCount = 4;

  /// Every metronome reset; metronome 0 at 120 beats per minute in 4/4.
  MetronomeManager();

  /// The tempo fields of metronome index; time, phase, counts and running are kept.
  void setMetronome(std::uint32_t tempo, std::uint32_t beatsPerBar, std::uint32_t beatUnit, std::uint32_t index);
  void start(std::uint32_t index) { m_metronomes[index].m_running = 1; }
  void stop(std::uint32_t index) { m_metronomes[index].m_running = 0; }
  bool isStopped(std::uint32_t index) const { return m_metronomes[index].m_running == 0; }
  /// Every field of the metronome back to 0 (tempo included).
  void reset(std::uint32_t index) { m_metronomes[index] = Metronome(); }
  /// Advances a running metronome by dt seconds (one bar counted per call at most).
  void update(std::uint32_t index, float dt);
  /// The phase in [0, 1) of metronome index (metronome 0 when index is not running) at
  /// rate bars per bar, shifted by offset (divided by the beats per bar first when
  /// divideOffset); 0 when that metronome has no bar.
  float getPhase(std::uint32_t index, bool divideOffset, float offset, float rate) const;

  const Metronome& get(std::uint32_t index) const { return m_metronomes[index]; }

 private:
  std::array<Metronome, kCount> m_metronomes{};
};

}  // namespace ORV
