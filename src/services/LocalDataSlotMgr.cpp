/*
 * Stores each save slot as a file of its own in the documents folder, through the persistent
 * manager. Loading, saving and keeping aside all check the index first and take the file name from
 * slotFileName, so they agree on which file a slot is. No state is held between calls.
 */
#include "services/LocalDataSlotMgr.h"

#include <algorithm>
#include <cstring>

#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"
#include "services/UnreadableRecords.h"

namespace {

// The cast turns a negative index into a huge number (-1 becomes 4294967295), so one comparison
// refuses both ends.
bool isSlotIndex(int index) { return static_cast<unsigned>(index) < LocalDataSlotMgr::kSlotCount; }

}  // namespace

std::string LocalDataSlotMgr::slotFileName(int index) {
  if (!isSlotIndex(index)) return {};
  return "slot" + std::to_string(index + 1) + ".dat";
}

std::unique_ptr<std::uint8_t[]> LocalDataSlotMgr::loadSlot(int index, std::int32_t& outSize,
                                                           std::int32_t maxBytes) {
  // Null is returned for a bad index alone, with outSize left untouched; a missing or unreadable
  // file gives a buffer and size 0.
  if (!isSlotIndex(index)) return nullptr;
  // a negative limit would mean "the whole file" to the persistent manager
  const std::int32_t limit = std::max<std::int32_t>(maxBytes, 0);
  // make_unique zeroes the array, so bytes past outSize read as 0.
  auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(limit));
  std::int32_t count = 0;
  if (Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton(); files != nullptr && limit > 0) {
    const std::string name = slotFileName(index);
    std::uint8_t* bytes = nullptr;
    std::int32_t size = 0;
    const Platform::DataError error =
        files->loadFile(name.c_str(), &bytes, &size, limit, Vesk::PersistentMgr::kDocumentsFolder);
    if (!error && bytes != nullptr) {
      count = std::clamp(size, 0, limit);
      std::memcpy(buffer.get(), bytes, static_cast<std::size_t>(count));
    } else if (error && !error.isMissing()) {
      Platform::logLine("SLOTS", "cannot read %s: %s", name.c_str(), error.message().c_str());
    }
    Vesk::PersistentMgr::freeData(bytes);
  }
  outSize = count;
  return buffer;
}

// saveSlot does not do this itself: a caller that wants the old contents kept must call this first
// and look at the result.
bool LocalDataSlotMgr::keepUnreadableSlot(int index) {
  if (!isSlotIndex(index)) return false;
  return UnreadableRecords::keepDocument("SLOTS", slotFileName(index));
}

bool LocalDataSlotMgr::saveSlot(int index, const std::uint8_t* data, std::int32_t size) {
  if (!isSlotIndex(index)) return false;
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) {
    Platform::logLine("SLOTS", "no persistent-file manager: slot %d not saved", index);
    return false;
  }
  // the persistent manager logs its own failure; the slot file is then the previous one
  return files->saveFile(slotFileName(index).c_str(), data, size, Vesk::PersistentMgr::kDocumentsFolder,
                         true);
}
