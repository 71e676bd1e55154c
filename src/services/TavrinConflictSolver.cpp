/*
 * Merges two copies of a slot's progress by decoding both into level arrays, combining them level
 * by level and encoding the result. mergeConflicts drives the three static steps, which keep no
 * state and can be called on their own. The one shared item is the singleton pointer, which
 * follows the solver constructed last.
 */
#include "services/TavrinConflictSolver.h"

#include <algorithm>
#include <cstring>

#include "platform/Log.h"

TavrinConflictSolver::TavrinConflictSolver() { s_instance = this; }

TavrinConflictSolver::~TavrinConflictSolver() {
  // A solver constructed later has taken the pointer over; destroying an older one must not clear
  // it.
  if (s_instance == this) s_instance = nullptr;
}

int TavrinConflictSolver::parseSlotRecord(const std::uint8_t* bytes, SlotRecord::Levels& entries,
                                          std::int32_t length) {
  if (SlotRecord::read(bytes, length, entries) == SlotRecord::ReadResult::OtherVersion) return -1;
  // Not needed after the early return, since the defaults already have these levels open. Short
  // data passes as 0 and is opened here.
  SlotRecord::openFirstLevels(entries);
  return 0;
}

void TavrinConflictSolver::mergeSlotRecords(const SlotRecord::Levels& local,
                                            const SlotRecord::Levels& distant, SlotRecord::Levels& merged) {
  for (std::size_t k = 0; k < merged.size(); ++k) {
    const LevelProgress& a = local[k];
    const LevelProgress& b = distant[k];
    LevelProgress& out = merged[k];
    out.m_bLocked = a.m_bLocked && b.m_bLocked;
    out.m_iBestVells = std::max(a.m_iBestVells, b.m_iBestVells);
    // 0 is "no time": the least time that is one
    if (a.m_iBestTime == 0 || b.m_iBestTime == 0) {
      // With one side at 0, max picks the real time: 0 and 5000 give 5000. min would give 0 and
      // lose it. Two zeros stay 0.
      out.m_iBestTime = std::max(a.m_iBestTime, b.m_iBestTime);
    } else {
      out.m_iBestTime = std::min(a.m_iBestTime, b.m_iBestTime);
    }
  }
}

void TavrinConflictSolver::binarizeSlotRecord(const SlotRecord::Levels& entries, SlotRecord::Bytes& buffer) {
  buffer = SlotRecord::write(entries);
}

std::unique_ptr<std::uint8_t[]> TavrinConflictSolver::mergeConflicts(const std::uint8_t* local,
                                                                     std::int32_t localLength,
                                                                     const std::uint8_t* distant,
                                                                     std::int32_t distantLength,
                                                                     std::int32_t& outSize) {
  Platform::logLine("SLOTS", "mergeConflicts(...) local [%d] and distant [%d]", localLength, distantLength);
  SlotRecord::Levels localEntries;
  // The parse runs as an argument of the log call, so removing this line would leave localEntries
  // unread, with all levels locked.
  Platform::logLine("SLOTS", "Error Local = %d", parseSlotRecord(local, localEntries, localLength));
  // Starting from the local side makes it the result when there are no distant bytes.
  SlotRecord::Levels merged = localEntries;
  if (distant != nullptr) {
    SlotRecord::Levels distantEntries;
    Platform::logLine("SLOTS", "Error Distant = %d", parseSlotRecord(distant, distantEntries, distantLength));
    mergeSlotRecords(localEntries, distantEntries, merged);
    Platform::logLine("SLOTS", "Merged, now binarizing.");
  }
  SlotRecord::Bytes record{};
  binarizeSlotRecord(merged, record);
  auto buffer = std::make_unique<std::uint8_t[]>(record.size());
  std::memcpy(buffer.get(), record.data(), record.size());
  outSize = static_cast<std::int32_t>(record.size());
  Platform::logLine("SLOTS", "Merge finished");
  return buffer;
}
