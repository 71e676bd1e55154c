// libFuzzer target over save slots as the persistence manager reads them: any
// bytes in a slot file must load whole or up to the byte limit asked for, and a
// slot saved back must read back the same; nothing else may appear in the
// documents folder.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few slot files there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/files/persistence/ByteHelpers.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "platform/system/Paths.h"
#include "support/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::vector<std::uint8_t>> seeds() {
  // the first byte chooses the byte limit of the load; the rest is the slot
  std::vector<std::uint8_t> slot(1 + 4 + 2 + 2 * 5, 0);
  slot[0] = 0;
  int32_t pos = 1;
  Vesk::writeInt32LE(slot.data(), &pos, 3);
  Vesk::writeUInt16LE(slot.data(), &pos, 5);
  const uint32_t name[5] = {'T', 'a', 'v', 'r', 0x20AC};
  Vesk::writeUTF16BE(slot.data(), &pos, name, 5);
  std::vector<std::uint8_t> limited = slot;
  limited[0] = 3;
  return {slot, limited};
}

/// A user folder of the run's own, and the persistence manager over it.
struct Scratch {
  Scratch() {
    Platform::Paths::setUserDir((TestSupport::fuzzScratchFolder("slots") / "user").string());
    documents = Platform::Paths::documentsDir();
    persistence = std::make_unique<Vesk::IPPersistentMgr>();
  }

  fs::path documents;
  std::unique_ptr<Vesk::IPPersistentMgr> persistence;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".dat"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Scratch& s = TestSupport::fuzzFixture<Scratch>();
  // 0: the whole file; else a limit of 1..255 times 8 bytes
  const int32_t maxBytes = data[0] == 0 ? -1 : data[0] * 8;
  const std::uint8_t* slot = data + 1;
  const auto slotSize = static_cast<int32_t>(size - 1);
  {
    std::ofstream out(s.documents / "slot1.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(slot), slotSize);
  }
  std::uint8_t* loaded = nullptr;
  int32_t loadedSize = -1;
  if (s.persistence->loadFile("slot1.dat", &loaded, &loadedSize, maxBytes, 0)) std::abort();
  const int32_t expected = maxBytes < 0 || slotSize < maxBytes ? slotSize : maxBytes;
  if (loaded == nullptr || loadedSize != expected ||
      std::memcmp(loaded, slot, static_cast<size_t>(expected)) != 0)
    std::abort();
  // saved back and read again: the same bytes
  if (!s.persistence->saveFile("slot2.dat", loaded, loadedSize, 0, true)) std::abort();
  Vesk::PersistentMgr::freeData(loaded);
  if (s.persistence->loadFile("slot2.dat", &loaded, &loadedSize, -1, 0) || loadedSize != expected ||
      std::memcmp(loaded, slot, static_cast<size_t>(expected)) != 0)
    std::abort();
  Vesk::PersistentMgr::freeData(loaded);
  std::size_t files = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(s.documents, ec))
    files += entry.exists() ? 1 : 0;
  if (files != 2) std::abort();  // no temporary file is left behind
  return 0;
}
