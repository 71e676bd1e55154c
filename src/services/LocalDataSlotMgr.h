#pragma once
// LocalDataSlotMgr: the three save slots as files of the documents folder,
// "slot1.dat" to "slot3.dat" (slot index + 1), read and written whole through
// the persistent-file manager. A save goes to a temporary file renamed over the
// slot (PersistentMgr), so a failed write leaves the previous slot whole. It has
// no state of its own: every load reads the file and every save writes it, and
// a slot is never busy. A slot file the game could not read is set aside whole before
// the first save over it: as "slot1.dat.bad", or "slot1.dat.bad.2" and so on when
// earlier unreadable records are kept already, the oldest keep giving way when all
// 20 names are taken (UnreadableRecords.h); one that cannot be set aside at all is
// not saved over.

#include <string>

#include "services/DataSlotMgr.h"

class LocalDataSlotMgr final : public Vesk::DataSlotMgr {
 public:
  static constexpr int kSlotCount = 3;
  /// "slot<index + 1>.dat"; "" for an index outside the slots.
  static std::string slotFileName(int index);

  int getSlotCount() const override { return kSlotCount; }
  /// A missing or unreadable file reads as maxBytes zeros with outSize 0; a file
  /// longer than maxBytes gives its first maxBytes bytes.
  std::unique_ptr<std::uint8_t[]> loadSlot(int index, std::int32_t& outSize, std::int32_t maxBytes) override;
  bool saveSlot(int index, const std::uint8_t* data, std::int32_t size) override;
  /// Sets the slot file aside under its first free keep ("<slot file>.bad", then ".bad.2" ...);
  /// false when it could not (nor for an index outside the slots).
  [[nodiscard]] bool keepUnreadableSlot(int index) override;
  /// Slots stored on this machine: nothing changes them from elsewhere.
  void refresh() override {}
  int getSlotState(int /*index*/) const override { return kSlotReady; }
};
