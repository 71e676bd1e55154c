#pragma once
// DataSlotMgr: where the player's save slots are stored, one manager per
// process. This host has no cloud container, so the start-up routine always
// makes a LocalDataSlotMgr, which keeps the slots in the documents folder. The
// conflict solver merges two versions of a slot; a local store never has any
// to merge, but the solver is attached all the same.

namespace Vesk {

class SlotConflictSolver;

class DataSlotMgr {
 public:
  /// Becomes the process-wide manager; no conflict solver yet.
  DataSlotMgr();
  /// Clears the singleton when it is this manager.
  virtual ~DataSlotMgr();
  DataSlotMgr(const DataSlotMgr&) = delete;
  DataSlotMgr& operator=(const DataSlotMgr&) = delete;

  /// The manager, or null.
  static DataSlotMgr* getSingleton() { return s_instance; }

  /// Looks for slots changed elsewhere (called on every resume but the first).
  virtual void refresh() = 0;

  /// The solver (not owned; null: none).
  void setConflictSolver(SlotConflictSolver* solver) { m_conflictSolver = solver; }
  SlotConflictSolver* getConflictSolver() const { return m_conflictSolver; }

 private:
  static inline DataSlotMgr* s_instance = nullptr;

  SlotConflictSolver* m_conflictSolver = nullptr;
};

/// Merges two versions of one save slot.
class SlotConflictSolver {
 public:
  virtual ~SlotConflictSolver() = default;
};

}  // namespace Vesk

class LocalDataSlotMgr final : public Vesk::DataSlotMgr {
 public:
  /// Slots stored on this machine: nothing changes them from elsewhere.
  void refresh() override {}
};

class TavrinConflictSolver final : public Vesk::SlotConflictSolver {
 public:
  /// Becomes the process-wide solver.
  TavrinConflictSolver();
  ~TavrinConflictSolver() override;

  /// The solver, or null.
  static TavrinConflictSolver* getSingleton() { return s_instance; }

 private:
  static inline TavrinConflictSolver* s_instance = nullptr;
};
