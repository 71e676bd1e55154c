/*
 * Turns elapsed seconds into a position within a musical bar and answers phases for callers that
 * want to stay on the beat. setTempo or a tempo event fixes the bar duration, update adds time and
 * wraps it, and getPhase combines the resulting phase with the bar count. Phase reads of a stopped
 * metronome fall back to metronome 0, which advanceDefault moves even while it is stopped. The
 * manager also publishes itself as the animation clocks, unless another object already holds that
 * place.
 */
#include "engine/sound/MetronomeManager.h"

#include <cmath>

#include "engine/events/EventManager.h"
#include "engine/events/SoundEvents.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

constexpr float kSecondsPerMinute = 60.0f;

}  // namespace

// ============================================================================
// [SECTION] Metronome
// ============================================================================

Metronome::Metronome() {
  if (EventManager* events = EventManager::instance()) {
    events->registerListener(EventMetronomeSetBPM::kClassId, this);
  }
}

Metronome::~Metronome() {
  if (EventManager* events = EventManager::instance()) {
    events->unregisterListener(EventMetronomeSetBPM::kClassId, this);
  }
}

// Time in the bar is kept, so after a change to a faster tempo it can exceed the new bar; the next
// running update wraps it. At 120 the beat lasts 0.5 s and the bar 2 s.
void Metronome::onEvent(Event* event) {
  if (event == nullptr || !event->isKindOf(EventMetronomeSetBPM::kClassId)) return;
  const std::uint32_t tempo = static_cast<EventMetronomeSetBPM*>(event)->m_bpm;
  // a tempo of 0 would make every duration infinite: keep the one there is
  if (tempo == 0) return;
  m_tempo = tempo;
  m_beatUnit = 4;
  m_beatsPerBar = 4;
  m_groupSize = 4;
  m_beatDuration = kSecondsPerMinute / float(tempo);
  m_barDuration = 4.0f * kSecondsPerMinute / float(tempo);
  m_inverseBeatsPerBar = 0.25f;
}

void Metronome::reset() {
  m_phase = 0.0f;
  m_timeInBar = 0.0f;
  m_barInGroup = 0;
  m_barCount = 0;
  m_groupSize = 0;
  m_beatsPerBar = 0;
  m_beatUnit = 0;
  m_tempo = 0;
  m_beatDuration = 0.0f;
  m_inverseBeatsPerBar = 0.0f;
  m_running = 0;
  m_barDuration = 0.0f;
}

void Metronome::setTempo(std::uint32_t beatsPerMinute, std::uint32_t beatsPerBar, std::uint32_t beatUnit) {
  m_groupSize = 4;
  m_beatsPerBar = beatsPerBar;
  m_beatUnit = beatUnit;
  m_tempo = beatsPerMinute;
  // a zero tempo, unit or bar leaves durations of 0: such a metronome has no bar
  const bool valid = beatsPerMinute != 0 && beatUnit != 0;
  // The tempo counts quarter notes, so the beat unit scales the beat: 120 in 6/8 gives 0.5 x 4/8 =
  // 0.25 s per beat and a 1.5 s bar.
  m_beatDuration = valid ? (kSecondsPerMinute / float(beatsPerMinute)) * (4.0f / float(beatUnit)) : 0.0f;
  m_barDuration = m_beatDuration * float(beatsPerBar);
  m_inverseBeatsPerBar = beatsPerBar != 0 ? 1.0f / float(beatsPerBar) : 0.0f;
}

void Metronome::update(float dt) {
  if (m_running == 0) return;
  m_timeInBar += dt;
  // without a bar there is nothing to wrap: dividing by 0 would make the phase NaN
  if (!(m_barDuration > 0.0f)) {
    m_phase = 0.0f;
    return;
  }
  if (m_timeInBar > m_barDuration) {
    ++m_barCount;
    ++m_barInGroup;
    if (m_barInGroup >= m_groupSize) m_barInGroup = 0;
    // Whole bars are removed at once: with a 2 s bar, 6.5 s loses 2 x trunc(3.25) = 6 s and leaves
    // 0.5 s, a phase of 0.25.
    m_timeInBar -= m_barDuration * std::trunc(m_timeInBar / m_barDuration);
  }
  m_phase = m_timeInBar / m_barDuration;
}

// ============================================================================
// [SECTION] MetronomeManager
// ============================================================================

MetronomeManager::MetronomeManager() {
  for (Metronome& metronome : m_metronomes) metronome.reset();
  setMetronome(120, 4, 4, 0);
  if (animMetronomes() == nullptr) setAnimMetronomes(this);
}

MetronomeManager::~MetronomeManager() {
  // Clears the shared pointer only when it is this manager, so another object's registration
  // survives.
  if (animMetronomes() == this) setAnimMetronomes(nullptr);
  for (Metronome& metronome : m_metronomes) metronome.reset();
}

Metronome& MetronomeManager::get(std::size_t index) {
  VESK_ASSERT_TEXT(index < kMetronomeCount, "metronome index");
  return m_metronomes[index];
}

const Metronome& MetronomeManager::get(std::size_t index) const {
  VESK_ASSERT_TEXT(index < kMetronomeCount, "metronome index");
  return m_metronomes[index];
}

void MetronomeManager::setMetronome(std::uint32_t beatsPerMinute, std::uint32_t beatsPerBar,
                                    std::uint32_t beatUnit, std::uint32_t index) {
  get(index).setTempo(beatsPerMinute, beatsPerBar, beatUnit);
}

void MetronomeManager::advanceDefault(float dt) {
  Metronome& metronome = get(0);
  const bool running = metronome.isRunning();
  // update returns at once on a stopped metronome, so the flag is raised for this call and then
  // put back.
  metronome.setRunning(true);
  metronome.update(dt);
  metronome.setRunning(running);
}

namespace {

/// The metronome index a synced sub-animation reads; one outside the manager's reads metronome 0.
std::uint32_t syncIndex(std::uint32_t index) { return index < MetronomeManager::kMetronomeCount ? index : 0; }

}  // namespace

float MetronomeManager::getSyncPhase(std::uint32_t index, float offset, float rate) const {
  return getPhase(syncIndex(index), false, offset, rate);
}

float MetronomeManager::getSyncBeatFraction(std::uint32_t index) const {
  const std::uint32_t i = syncIndex(index);
  const Metronome& m = get(i).isRunning() ? get(i) : get(0);
  return m.getInverseBeatsPerBar();
}

float MetronomeManager::getPhase(std::uint32_t index, bool divideOffset, float offset, float rate) const {
  const Metronome& metronome = get(index).isRunning() ? get(index) : get(0);
  if (!(metronome.getBarDuration() > 0.0f) || metronome.getBeatsPerBar() == 0) return 0.0f;
  // The bar count lets a cycle span several bars when rate is below 1. With phase 0.5, bar count 3
  // and rate 0.5, p is 1.75; an offset of 2 in a bar of 4 beats, divided, adds 0.5 and gives 0.25.
  const float p = (metronome.getPhase() + float(metronome.getBarCount())) * rate;
  if (divideOffset) return std::fmod(offset / float(metronome.getBeatsPerBar()) + p, 1.0f);
  return std::fmod(p + offset, 1.0f);
}

}  // namespace ORV
