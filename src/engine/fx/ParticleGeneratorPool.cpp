/*
 * Hands out generators by slot index and delays their destruction. acquire pops a slot from the
 * free stack, release puts it on a countdown list, and update destroys the generator and returns
 * the slot to the stack. A slot being counted down is not on the free stack, so acquire cannot
 * hand it out early.
 */
#include "engine/fx/ParticleGeneratorPool.h"

#include "engine/fx/ParticleGenerator.h"

namespace ORV {

ParticleGeneratorPool::ParticleGeneratorPool() { init(); }

ParticleGeneratorPool::~ParticleGeneratorPool() = default;

void ParticleGeneratorPool::init() {
  m_entries.clear();
  m_entries.resize(kSize);
  m_free.clear();
  m_released.clear();
  for (std::uint32_t i = 0; i < kSize; ++i) m_free.push_back(i);
}

ParticleGenerator* ParticleGeneratorPool::acquire(std::int32_t& index) {
  if (m_free.empty()) {
    index = -1;
    return nullptr;
  }
  const std::uint32_t slot = m_free.back();
  m_free.pop_back();
  Entry& entry = m_entries[slot];
  entry.countdown = -1;
  if (entry.generator == nullptr) entry.generator = std::make_unique<ParticleGenerator>();
  index = static_cast<std::int32_t>(slot);
  return entry.generator.get();
}

void ParticleGeneratorPool::release(ParticleGenerator* generator, std::int32_t index) {
  if (generator == nullptr) return;
  // A stale index whose slot now holds another generator is ignored, so it cannot release someone
  // else's.
  if (index >= 0) {
    if (static_cast<std::uint32_t>(index) >= m_entries.size() ||
        m_entries[index].generator.get() != generator)
      return;
  } else {
    index = -1;
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i].generator.get() == generator) {
        index = static_cast<std::int32_t>(i);
        break;
      }
    }
    if (index < 0) return;
  }
  Entry& entry = m_entries[index];
  // a second release of the same generator only restarts its countdown
  if (entry.countdown <= 0) m_released.push_back(static_cast<std::uint32_t>(index));
  entry.countdown = kReleaseFrames;
}

void ParticleGeneratorPool::update() {
  // Runs backwards because removal moves the last element into place k, and that element has
  // already been handled. A countdown of 3 reaches 0 on the third update.
  for (std::size_t k = m_released.size(); k-- > 0;) {
    const std::uint32_t slot = m_released[k];
    Entry& entry = m_entries[slot];
    if (entry.countdown == -1 || entry.countdown == 0) continue;
    if (--entry.countdown != 0) continue;
    entry.generator.reset();
    m_released[k] = m_released.back();
    m_released.pop_back();
    m_free.push_back(slot);
  }
}

}  // namespace ORV
