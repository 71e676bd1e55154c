/*
 * Stores one small number as a one-byte file in the documents folder and reads it back, returning
 * no value when there is nothing usable.
 */
#include "frontend/OneByteFile.h"

#include "framework/files/persistence/PersistentMgr.h"

namespace OneByteFile {

std::optional<int32_t> read(const char* name, int32_t maxValue) {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return std::nullopt;
  uint8_t* buffer = nullptr;
  int32_t size = 0;
  files->loadFile(name, &buffer, &size, 1, Vesk::PersistentMgr::kDocumentsFolder);
  std::optional<int32_t> value;
  // An empty file or a byte above the limit gives no value: with maxValue 3, a stored 4 is
  // refused.
  if (buffer != nullptr && size >= 1 && buffer[0] <= maxValue) value = buffer[0];
  Vesk::PersistentMgr::freeData(buffer);
  return value;
}

bool write(const char* name, int32_t value) {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return false;
  // Only the low eight bits survive: 300 is stored as 44.
  const uint8_t byte = static_cast<uint8_t>(value & 0xff);
  return files->saveFile(name, &byte, 1, Vesk::PersistentMgr::kDocumentsFolder, true);
}

}  // namespace OneByteFile
