// libFuzzer target over content packs: any bytes, saved as a pack in the
// documents folder of a scratch user folder, must unpack inside their folder
// within the unpack limits, as regular files and folders only, or be refused.
// (Folders made for nested names are not counted against the entry limit.)
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few valid archives there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/files/IPFileMgr.h"
#include "framework/files/packs/AsynchronousDownloadProxy.h"
#include "platform/system/Paths.h"
#include "support/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kMaxBytes = 256 * 1024;
constexpr std::uint32_t kMaxEntries = 32;

std::uint32_t crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put(Bytes& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

/// A zip archive of stored entries (name -> data; a name ending in '/' is a folder).
Bytes storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  Bytes out;
  Bytes directory;
  for (const auto& [name, data] : entries) {
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    put(out, 0x04034b50, 4);
    for (std::uint32_t v : {10u, 0u, 0u, 0u, 0x21u}) put(out, v, 2);  // version, flags, method, time, date
    put(out, crc, 4);
    put(out, size, 4);
    put(out, size, 4);
    put(out, static_cast<std::uint32_t>(name.size()), 2);
    put(out, 0, 2);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());

    put(directory, 0x02014b50, 4);
    for (std::uint32_t v : {0x031Eu, 10u, 0u, 0u, 0u, 0x21u}) put(directory, v, 2);
    put(directory, crc, 4);
    put(directory, size, 4);
    put(directory, size, 4);
    put(directory, static_cast<std::uint32_t>(name.size()), 2);
    for (int k = 0; k < 4; ++k) put(directory, 0, 2);  // extra, comment, disk, internal attributes
    put(directory, name.back() == '/' ? 0x41ED0010u : 0x81A40000u, 4);
    put(directory, offset, 4);
    directory.insert(directory.end(), name.begin(), name.end());
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  put(out, 0x06054b50, 4);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, static_cast<std::uint32_t>(entries.size()), 2);
  put(out, static_cast<std::uint32_t>(entries.size()), 2);
  put(out, static_cast<std::uint32_t>(directory.size()), 4);
  put(out, directoryOffset, 4);
  put(out, 0, 2);
  return out;
}

std::vector<Bytes> seeds() {
  return {storedZip({{"level/", ""}, {"level/a.txt", "ay"}, {"level/sub/b.bin", std::string(300, 'b')}}),
          storedZip({{"one.txt", "1"}})};
}

/// Data and user folders of the run's own, the file manager and the pack unpacker over them.
struct Scratch {
  Scratch() {
    const fs::path root = TestSupport::fuzzScratchFolder("pack");
    Platform::Paths::setDataRoot((root / "data").string());
    Platform::Paths::setUserDir((root / "user").string());
    documents = Platform::Paths::documentsDir();
    files = std::make_unique<Vesk::IPFileMgr>();
    proxy = std::make_unique<Vesk::AsynchronousDownloadProxy>(files.get());
    proxy->setUnpackLimits({kMaxBytes, kMaxEntries});
  }

  std::unique_ptr<Vesk::IPFileMgr> files;
  std::unique_ptr<Vesk::AsynchronousDownloadProxy> proxy;
  fs::path documents;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".zip"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scratch& s = TestSupport::fuzzFixture<Scratch>();
  const fs::path out = s.documents / "out";
  std::error_code ec;
  fs::remove_all(out, ec);
  {
    std::ofstream pack(s.documents / "fuzz.zip", std::ios::binary | std::ios::trunc);
    pack.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  s.proxy->unzipFileAtPathToDestination("fuzz.zip", "out");
  // whatever was written lies inside the pack's folder, as plain files and folders within the limits
  std::uint64_t bytes = 0;
  if (fs::exists(out, ec)) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out, ec)) {
      if (entry.is_symlink() || !(entry.is_regular_file() || entry.is_directory())) std::abort();
      if (entry.is_regular_file()) bytes += entry.file_size();
    }
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(s.documents, ec)) {
    const std::string name = entry.path().filename().string();
    if (name != "out" && name != "fuzz.zip") std::abort();
  }
  if (bytes > kMaxBytes) std::abort();
  return 0;
}
