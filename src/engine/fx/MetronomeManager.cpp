/*
 * Keeps bar clocks and turns them into phases. setMetronome derives the bar length, update moves
 * the time within the bar, and getPhase combines bar count and position, so a clock needs a tempo
 * and a start before its phase moves.
 */
#include "engine/fx/MetronomeManager.h"

#include <cmath>

namespace ORV {

MetronomeManager::MetronomeManager() {
  for (std::uint32_t i = 0; i < kCount; ++i) reset(i);
  setMetronome(120, 4, 4, 0);
}

void MetronomeManager::setMetronome(std::uint32_t tempo, std::uint32_t beatsPerBar, std::uint32_t beatUnit,
                                    std::uint32_t index) {
  Metronome& m = m_metronomes[index];
  m.m_groupSize = 4;
  m.m_beatsPerBar = beatsPerBar;
  m.m_beatUnit = beatUnit;
  m.m_tempo = tempo;
  // At 120 beats with unit 4 a beat lasts 0.5 * 1 = 0.5 seconds, and 4 beats make a bar of 2.
  m.m_beatDuration = tempo != 0 && beatUnit != 0 ? (60.0f / float(tempo)) * (4.0f / float(beatUnit)) : 0.0f;
  m.m_barDuration = m.m_beatDuration * float(beatsPerBar);
  m.m_inverseBeatsPerBar = beatsPerBar != 0 ? 1.0f / float(beatsPerBar) : 0.0f;
}

void MetronomeManager::update(std::uint32_t index, float dt) {
  Metronome& m = m_metronomes[index];
  if (m.m_running == 0) return;
  m.m_timeInBar += dt;
  if (m.m_barDuration <= 0.0f) return;
  if (m.m_timeInBar > m.m_barDuration) {
    ++m.m_barCount;
    m.m_barInGroup = m.m_barInGroup + 1 >= m.m_groupSize ? 0 : m.m_barInGroup + 1;
    // Removes whole bars: 4.5 seconds in a bar of 2 leave 0.5.
    m.m_timeInBar -= m.m_barDuration * std::trunc(m.m_timeInBar / m.m_barDuration);
  }
  m.m_phase = m.m_timeInBar / m.m_barDuration;
}

float MetronomeManager::getPhase(std::uint32_t index, bool divideOffset, float offset, float rate) const {
  const Metronome& m = m_metronomes[index].m_running != 0 ? m_metronomes[index] : m_metronomes[0];
  if (m.m_barDuration <= 0.0f || m.m_beatsPerBar == 0) return 0.0f;
  // Bar 3 at phase 0.25 and rate 0.5 gives 1.625, hence phase 0.625.
  const float p = (m.m_phase + float(m.m_barCount)) * rate;
  return divideOffset ? std::fmod(offset / float(m.m_beatsPerBar) + p, 1.0f) : std::fmod(p + offset, 1.0f);
}

}  // namespace ORV
