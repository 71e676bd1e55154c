/*
 * Reads named instruction lists, derives their totals and plays them back as poses. After reading,
 * computeTweenSetEntryTotals must run before a player uses an entry, since evaluate relies on the
 * durations, total and beat rate it prepares. The player points at an entry without owning it, so
 * the list must outlive that use and not be resized meanwhile.
 */
#include "engine/tween/TweenSetList.h"

#include <cmath>

#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/tween/TweenMetronome.h"
#include "engine/tween/TweenRegistries.h"

namespace ORV {

TweenSetEntry::TweenSetEntry() = default;
TweenSetEntry::TweenSetEntry(TweenSetEntry&&) noexcept = default;
TweenSetEntry& TweenSetEntry::operator=(TweenSetEntry&&) noexcept = default;
TweenSetEntry::~TweenSetEntry() = default;

void TweenSetEntry::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeNameId("name", m_name);
  serializePolymorphicList(serializer, "instructions", m_instructions, &tweenInstructionTemplateRegistry(),
                           flags);
  serializer.serializeU32("value", m_value);
}

void serializeTweenSetEntries(CSerializerObject& serializer, const char* name, TweenSetEntryList& list,
                              std::uint32_t flags) {
  // Only a read clears: writing with the same flag must leave the entries intact.
  if (serializer.isReading() && (flags & SerializeFlags::kLiveEditApply) != 0) list.clear();
  serializeContainer(
      serializer, name, list,
      [flags](CSerializerObject& s, TweenSetEntry& entry) { entry.serialize(s, flags); }, 12);
}

void computeTweenSetEntryTotals(TweenSetEntryList& list) {
  for (TweenSetEntry& entry : list) {
    // Each entry starts from a fresh pose, and the end poses accumulate through its instructions
    // in order.
    TweenTransform pose;
    entry.m_totalSec = 0.0f;
    for (const std::unique_ptr<TweenInstruction_Template>& instruction : entry.m_instructions) {
      instruction->precompute();
      entry.m_totalSec += instruction->m_durationSec;
      instruction->applyEnd(pose);
    }
    // A total of 4 gives a rate of 0.5, so the phase wraps once every two bars.
    entry.m_beatRate = entry.m_totalSec > 0.0f ? 2.0f / entry.m_totalSec : 0.0f;
    // Closed means the position ends where it began; angle and scale are not compared.
    entry.m_closed = std::fabs(pose.position.x) <= 1e-5f && std::fabs(pose.position.y) <= 1e-5f &&
                     std::fabs(pose.position.z) <= 1e-5f;
  }
}

std::uint32_t findTweenSetEntry(const TweenSetEntryList& list, NameId name) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].m_name == name) return std::uint32_t(i);
  }
  return 0xFFFFFFFFu;
}

void TweenSetPlayer::evaluate(float dt) {
  m_pose = TweenTransform();
  if (m_entry == nullptr) return;
  const float total = m_entry->m_totalSec;
  float t = 0.0f;
  if (m_metronomeSync == 0) {
    m_timeSec += dt;
    // fmod by no duration is undefined: such an entry stands at its start
    if (total > 0.0f) t = std::fmod(m_timeSec, total);
  } else if (total > 0.0f) {
    // Synced playback leaves m_timeSec alone, so switching sync off resumes from the earlier time.
    t = tweenMetronomePhase(0, m_offset, m_entry->m_beatRate) * total;
  }
  for (const std::unique_ptr<TweenInstruction_Template>& instruction : m_entry->m_instructions) {
    const float duration = instruction->m_durationSec;
    // With durations 1 and 2 and t at 1.5, the first instruction applies its end pose and the
    // second is evaluated at 0.5 / 2 = 0.25.
    if (t <= duration) {
      instruction->evaluate(duration > 0.0f ? t / duration : 1.0f, m_pose);
      return;
    }
    instruction->applyEnd(m_pose);
    t -= duration;
  }
}

}  // namespace ORV
