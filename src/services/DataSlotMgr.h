#pragma once
// DataSlotMgr: where the player's save slots are stored, one manager per
// process. A slot is an opaque byte record (the progress record of PlayerData);
// callers ask for a slot's bytes and hand them back, and never see files.
//
// Two managers exist: LocalDataSlotMgr keeps the slots in the documents folder;
// iCloudRobustDataSlotMgr keeps them as documents of a cloud container (a
// folder named by a setting on this host) and merges the diverging versions of
// a slot with the attached conflict solver (TavrinConflictSolver.h). The
// start-up routine makes the cloud one when the setting names a container.

#include <cstdint>
#include <memory>

namespace Vesk {

class SlotConflictSolver;

class DataSlotMgr {
 public:
  /// The slot is ready to be read or written; any other state means busy.
  static constexpr int kSlotReady = 0;
  /// Busy states: the slot's document is being opened; could not be opened or
  /// written (until the next refresh); is being created, written or moved.
  static constexpr int kSlotOpening = 1;
  static constexpr int kSlotFailed = 2;
  static constexpr int kSlotWriting = 3;

  /// Becomes the process-wide manager; no conflict solver yet.
  DataSlotMgr();
  /// Clears the singleton when it is this manager.
  virtual ~DataSlotMgr();
  DataSlotMgr(const DataSlotMgr&) = delete;
  DataSlotMgr& operator=(const DataSlotMgr&) = delete;

  /// The manager, or null.
  static DataSlotMgr* getSingleton() { return s_instance; }

  /// Number of slots (indices 0 to count - 1).
  virtual int getSlotCount() const = 0;
  /// A new buffer of exactly maxBytes bytes holding the first bytes of the slot
  /// (zeros after them) and, in outSize, how many were read; null for an index
  /// outside the slots (outSize untouched). At most maxBytes bytes are read.
  virtual std::unique_ptr<std::uint8_t[]> loadSlot(int index, std::int32_t& outSize,
                                                   std::int32_t maxBytes) = 0;
  /// Replaces the slot's bytes with size bytes of data (copied before the call
  /// returns). True when the new record is stored; on false (logged by the manager)
  /// the slot keeps its previous record. An index outside the slots stores nothing.
  virtual bool saveSlot(int index, const std::uint8_t* data, std::int32_t size) = 0;
  /// Keeps the slot's present record beside it: called before the first save over a
  /// record the game could not read, so that record is not lost. Each unreadable
  /// record gets a keep of its own (UnreadableRecords.h: the oldest gives way when all are taken).
  /// True when the record may be saved over; false when it could not be kept, and the
  /// caller then leaves the slot as it is. The manager logs what it did; the base keeps
  /// nothing and lets the save go on.
  [[nodiscard]] virtual bool keepUnreadableSlot(int /*index*/) { return true; }
  /// Looks for slots changed elsewhere (called on every resume but the first).
  virtual void refresh() = 0;
  /// kSlotReady, or a busy state (the slot is being opened or written).
  virtual int getSlotState(int index) const = 0;

  /// Whether the slots live in a cloud container.
  virtual bool isCloudAvailable() const { return false; }
  /// Moves a slot into the cloud container.
  virtual void migrateSlotToServer(int /*index*/) {}
  /// Merges the conflicting versions of every slot, then of one slot.
  virtual void resolveAllConflicts() {}
  virtual void resolveConflicts(int /*index*/) {}

  /// The solver (not owned; null: none).
  void setConflictSolver(SlotConflictSolver* solver) { m_conflictSolver = solver; }
  SlotConflictSolver* getConflictSolver() const { return m_conflictSolver; }

 private:
  static inline DataSlotMgr* s_instance = nullptr;

  SlotConflictSolver* m_conflictSolver = nullptr;
};

}  // namespace Vesk
