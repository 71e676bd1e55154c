#pragma once
// Tween set lists: named lists of instruction templates evaluated as a pure
// function of time, without runtime instructions and without an actor. A
// caller keeps a TweenSetPlayer per use, advances it each frame and applies
// the pose it reads. Only the pose-producing kinds take effect here.
//
// Stream of a list: u32 count, then per entry name, instructions (class id
// and fields each, through the tween instruction template registry), value.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/tween/TweenInstructionTemplates.h"
#include "engine/tween/TweenTransform.h"

namespace ORV {

class CSerializerObject;

struct TweenSetEntry {
  TweenSetEntry();
  TweenSetEntry(TweenSetEntry&&) noexcept;
  TweenSetEntry& operator=(TweenSetEntry&&) noexcept;
  ~TweenSetEntry();

  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  NameId m_name;
  std::vector<std::unique_ptr<TweenInstruction_Template>> m_instructions;
  /// The caller's own value; nothing here reads it.
  std::uint32_t m_value = 0;

  // derived by computeTweenSetEntryTotals
  float m_totalSec = 0.0f;
  /// Entry time units per metronome bar unit: 2 / total (0 for an entry of no duration).
  float m_beatRate = 0.0f;
  bool m_closed = false;
};

using TweenSetEntryList = std::vector<TweenSetEntry>;

/// Reads or writes a list; reading a property edit (flag group 0x01) empties the list first.
void serializeTweenSetEntries(CSerializerObject& serializer, const char* name, TweenSetEntryList& list,
                              std::uint32_t flags);
/// total, beatRate and closed of every entry (precomputing its instructions); once after reading.
void computeTweenSetEntryTotals(TweenSetEntryList& list);
/// Index of the first entry named name, 0xFFFFFFFF when none.
std::uint32_t findTweenSetEntry(const TweenSetEntryList& list, NameId name);

/// One use of an entry: time in it and the pose reached.
struct TweenSetPlayer {
  /// Advances by dt (or reads metronome 0 when synced) and recomputes pose
  /// from the entry's start: nothing but the time carries from call to call.
  /// An entry of no duration stands at its start; an instruction of no
  /// duration counts as ended (its end pose).
  void evaluate(float dt);

  const TweenSetEntry* m_entry = nullptr;
  std::uint32_t m_metronomeSync = 0;
  /// Phase offset when metronome-synced.
  float m_offset = 0.0f;
  /// Seconds played when not synced.
  float m_timeSec = 0.0f;
  TweenTransform m_pose;
};

}  // namespace ORV
