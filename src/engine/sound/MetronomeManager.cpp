#include "engine/sound/MetronomeManager.h"

#include "framework/Assert.h"

namespace ORV {

void Metronome::reset() {
  m_position = 0.0;
  m_running = false;
}

void Metronome::setTempo(float beatsPerMinute, std::uint32_t beatsPerBar, std::uint32_t beatUnit) {
  m_beatsPerMinute = beatsPerMinute;
  m_beatsPerBar = beatsPerBar;
  m_beatUnit = beatUnit;
}

void Metronome::update(float dt) {
  if (!m_running) return;
  m_position += static_cast<double>(dt) * m_beatsPerMinute / 60.0;
}

MetronomeManager::MetronomeManager() {
  for (Metronome& metronome : m_metronomes) metronome.setTempo(120.0f, 4, 4);
}

Metronome& MetronomeManager::get(std::size_t index) {
  VESK_ASSERT_TEXT(index < kMetronomeCount, "metronome index");
  return m_metronomes[index];
}

}  // namespace ORV
