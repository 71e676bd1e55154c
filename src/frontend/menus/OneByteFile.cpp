/*
 * Loads and saves a single byte through the persistent file manager, checking the range on reading
 * but not on writing.
 */
#include "frontend/menus/OneByteFile.h"

#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"

namespace OneByteFile {

std::optional<int32_t> read(const char* name, int32_t maxValue) {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return std::nullopt;
  uint8_t* buffer = nullptr;
  int32_t size = 0;
  files->loadFile(name, &buffer, &size, 1, Vesk::PersistentMgr::kDocumentsFolder);
  std::optional<int32_t> value;
  if (buffer != nullptr && size >= 1) {
    // The limit is inclusive: with maxValue 2, a stored 2 is accepted and a 3 refused.
    if (buffer[0] <= maxValue) {
      value = buffer[0];
    } else {
      // a value no menu offers: refused, the menu keeps its default
      Platform::logLine("SAVE", "%s: at byte 0: expected 0 to %d, found %d; not used", name, maxValue,
                        buffer[0]);
    }
  }
  // Reached on refusal as well, so the loaded buffer is released on each path after loadFile.
  Vesk::PersistentMgr::freeData(buffer);
  return value;
}

bool write(const char* name, int32_t value) {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return false;
  // Only the low eight bits are stored: 256 would be written as 0 and -1 as 255.
  const uint8_t byte = static_cast<uint8_t>(value & 0xff);
  return files->saveFile(name, &byte, 1, Vesk::PersistentMgr::kDocumentsFolder, true);
}

}  // namespace OneByteFile
