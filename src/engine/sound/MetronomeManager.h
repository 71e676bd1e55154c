#pragma once
// MetronomeManager: the engine's beat clocks. Metronome 0 starts at 120 beats
// per minute in 4/4, stopped. A running metronome advances its beat position
// with update(dt); a stopped one keeps its position.

#include <array>
#include <cstdint>

#include "engine/core/TemplateSingleton.h"

namespace ORV {

class Metronome final {
 public:
  /// Beat position 0, not running (tempo and signature kept).
  void reset();
  void setTempo(float beatsPerMinute, std::uint32_t beatsPerBar, std::uint32_t beatUnit);
  void start() { m_running = true; }
  void stop() { m_running = false; }
  bool isRunning() const { return m_running; }
  void setRunning(bool running) { m_running = running; }
  /// Advances the beat position by dt seconds at the tempo, when running.
  void update(float dt);

  float getBeatsPerMinute() const { return m_beatsPerMinute; }
  std::uint32_t getBeatsPerBar() const { return m_beatsPerBar; }
  std::uint32_t getBeatUnit() const { return m_beatUnit; }
  /// Beats since the last reset.
  double getBeatPosition() const { return m_position; }

 private:
  float m_beatsPerMinute = 120.0f;
  std::uint32_t m_beatsPerBar = 4;
  std::uint32_t m_beatUnit = 4;
  bool m_running = false;
  double m_position = 0.0;
};

class MetronomeManager final : public TemplateSingleton<MetronomeManager> {
 public:
  static constexpr std::size_t kMetronomeCount = 4;

  /// Every metronome at 120 beats per minute in 4/4, stopped.
  MetronomeManager();
  ~MetronomeManager() override = default;

  /// Metronome index (0 .. kMetronomeCount - 1); another index is fatal.
  Metronome& get(std::size_t index);

 private:
  std::array<Metronome, kMetronomeCount> m_metronomes;
};

}  // namespace ORV
