#pragma once
// TavrinConflictSolver: the game's merge of two diverging progress records of a
// save slot (SlotRecord.h). Per level it keeps the more advanced side: open when
// either side is open, the larger best Vells, the smaller best time that is not
// 0 (0 is "no time"). A side that is missing or of another version counts as a
// new game, so the merge never loses the other side's progress; a short side
// lacks the levels past its data.

#include "services/SlotConflictSolver.h"
#include "services/SlotRecord.h"

class TavrinConflictSolver final : public Vesk::SlotConflictSolver {
 public:
  /// Becomes the process-wide solver.
  TavrinConflictSolver();
  ~TavrinConflictSolver() override;

  /// The solver, or null.
  static TavrinConflictSolver* getSingleton() { return s_instance; }

  /// A new 493-byte record: both sides merged, or the local one written again
  /// when there are no distant bytes.
  std::unique_ptr<std::uint8_t[]> mergeConflicts(const std::uint8_t* local, std::int32_t localLength,
                                                 const std::uint8_t* distant, std::int32_t distantLength,
                                                 std::int32_t& outSize) override;

  /// Reads a record into 70 entries (null bytes: the defaults), the first level
  /// of every world opened; 0, or -1 for a record of another version (the
  /// entries then hold the defaults).
  static int parseSlotRecord(const std::uint8_t* bytes, SlotRecord::Levels& entries, std::int32_t length);
  /// The more advanced of the two sides, level by level.
  static void mergeSlotRecords(const SlotRecord::Levels& local, const SlotRecord::Levels& distant,
                               SlotRecord::Levels& merged);
  /// Writes the entries as a record into buffer.
  static void binarizeSlotRecord(const SlotRecord::Levels& entries, SlotRecord::Bytes& buffer);

 private:
  static inline TavrinConflictSolver* s_instance = nullptr;
};
