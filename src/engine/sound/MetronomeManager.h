#pragma once
// MetronomeManager: the engine's musical clocks. Four metronomes, each a tempo
// in beats per minute, a bar of some beats and a running position inside the
// current bar. Tweens and beat-synced sub-animations read a phase from them
// (getPhase); only metronome 0 is advanced by the engine, once per engine
// update with the fixed step, whether it is running or not.
//
// A new metronome has every field 0 (no tempo, stopped). The manager gives
// metronome 0 120 beats per minute in 4/4 and leaves it stopped. Every
// metronome listens to EventMetronomeSetBPM while an event manager exists.
//
// Depends on: EventManager, SoundEvents.

#include <array>
#include <cstdint>

#include "engine/animation/IAnimMetronomes.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/events/Event.h"

namespace ORV {

class Metronome final : public IEventListener {
 public:
  /// Every field 0; registers for EventMetronomeSetBPM when an event manager exists.
  Metronome();
  /// Unregisters its listener.
  ~Metronome() override;
  Metronome(const Metronome&) = delete;
  Metronome& operator=(const Metronome&) = delete;

  /// EventMetronomeSetBPM: the event's tempo in 4/4 (time, phase, counts and
  /// running untouched).
  void onEvent(Event* event) override;

  /// Every field back to 0, tempo and durations included.
  void reset();
  /// Tempo fields: group size 4, beat duration (60 / tempo) x (4 / beat unit),
  /// bar duration beat duration x beats per bar. Time, phase, counts and
  /// running untouched.
  void setTempo(std::uint32_t beatsPerMinute, std::uint32_t beatsPerBar, std::uint32_t beatUnit);
  void start() { m_running = 1; }
  void stop() { m_running = 0; }
  void setRunning(bool running) { m_running = running ? 1 : 0; }
  bool isRunning() const { return m_running != 0; }
  /// When running: dt seconds more in the bar; past the bar's end the counts
  /// go up by one (even when dt spans several bars) and the time wraps.
  void update(float dt);

  float getPhase() const { return m_phase; }
  float getTimeInBar() const { return m_timeInBar; }
  std::uint32_t getBarInGroup() const { return m_barInGroup; }
  std::uint32_t getBarCount() const { return m_barCount; }
  std::uint32_t getGroupSize() const { return m_groupSize; }
  std::uint32_t getBeatsPerBar() const { return m_beatsPerBar; }
  std::uint32_t getBeatUnit() const { return m_beatUnit; }
  std::uint32_t getBeatsPerMinute() const { return m_tempo; }
  float getBeatDuration() const { return m_beatDuration; }
  float getBarDuration() const { return m_barDuration; }
  float getInverseBeatsPerBar() const { return m_inverseBeatsPerBar; }
  /// Beats since the last reset: (bar count + phase) x beats per bar.
  double getBeatPosition() const { return (double(m_barCount) + double(m_phase)) * double(m_beatsPerBar); }

 private:
  float m_phase = 0.0f;
  float m_timeInBar = 0.0f;
  std::uint32_t m_barInGroup = 0;
  std::uint32_t m_barCount = 0;
  std::uint32_t m_groupSize = 0;
  std::uint32_t m_beatsPerBar = 0;
  std::uint32_t m_beatUnit = 0;
  std::uint32_t m_tempo = 0;
  float m_beatDuration = 0.0f;
  float m_inverseBeatsPerBar = 0.0f;
  std::uint32_t m_running = 0;
  float m_barDuration = 0.0f;
};

class MetronomeManager final : public TemplateSingleton<MetronomeManager>, public IAnimMetronomes {
 public:
  static constexpr std::size_t kMetronomeCount = 4;

  /// Four metronomes, reset; metronome 0 at 120 beats per minute in 4/4,
  /// stopped. The clocks of synced sub-animations while it lives.
  MetronomeManager();
  /// Resets each metronome before they go.
  ~MetronomeManager() override;

  /// Metronome index (0 .. kMetronomeCount - 1); another index is fatal.
  Metronome& get(std::size_t index);
  const Metronome& get(std::size_t index) const;

  void setMetronome(std::uint32_t beatsPerMinute, std::uint32_t beatsPerBar, std::uint32_t beatUnit,
                    std::uint32_t index);
  void start(std::uint32_t index) { get(index).start(); }
  void stop(std::uint32_t index) { get(index).stop(); }
  bool isStopped(std::uint32_t index) const { return !get(index).isRunning(); }
  void reset(std::uint32_t index) { get(index).reset(); }
  void update(std::uint32_t index, float dt) { get(index).update(dt); }

  /// The engine's step of metronome 0: it advances by dt even when stopped,
  /// and keeps its running flag.
  void advanceDefault(float dt);

  /// Phase in the bar of metronome index when it is running, else of
  /// metronome 0; 0 when that one has no bar. With p = (phase + bar count) x
  /// rate: fmodf(offset / beats per bar + p, 1) when divideOffset, else
  /// fmodf(p + offset, 1) (a negative offset can give a negative answer).
  float getPhase(std::uint32_t index, bool divideOffset, float offset, float rate) const;

  /// getPhase(index, false, offset, rate); an index outside the manager reads metronome 0.
  float getSyncPhase(std::uint32_t index, float offset, float rate) const override;
  /// The inverse beats per bar of metronome index when it is running, else of
  /// metronome 0; an index outside the manager reads metronome 0.
  float getSyncBeatFraction(std::uint32_t index) const override;

 private:
  std::array<Metronome, kMetronomeCount> m_metronomes;
};

}  // namespace ORV
