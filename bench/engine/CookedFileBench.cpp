// Reading a large cooked file (100,000 records) against a plain memcpy of the
// same bytes. Reading copies the file into an archive once and then copies
// every field out with a byte-order swap, so it should stay within a small
// factor of memcpy; the "x_memcpy" counter reports that factor.
//
//   ./build/<dir>/bench/engine/bench_engine_cooked_file

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/NameId.h"
#include "engine/core/SerializeContainers.h"
#include "engine/core/Vector3.h"

namespace {

constexpr std::uint32_t kRecords = 100000;

struct Record {
  ORV::NameId id;
  ORV::Vector3 position;
  ORV::ColorRGBA color;
  std::uint32_t flags = 0;
  float angleRad = 0.0f;
  bool isActive = false;

  void serialize(ORV::CSerializerObject& s, std::uint32_t) {
    s.serializeNameId("id", id);
    s.serializeVector3("position", position);
    s.serializeColor("color", color);
    s.serializeU32("flags", flags);
    s.serializeAngle("angle", angleRad);
    s.serializeBool("active", isActive);
  }
};

struct RecordFile {
  std::vector<Record> records;

  void serialize(ORV::CSerializerObject& s, std::uint32_t flags) {
    if (!s.openGroup("RecordFile")) return;
    ORV::serializeObjectContainer(s, "records", records, flags, 41);
    s.closeGroup();
  }
};

const std::vector<std::uint8_t>& cookedBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    RecordFile file;
    file.records.resize(kRecords);
    for (std::uint32_t i = 0; i < kRecords; ++i) {
      Record& r = file.records[i];
      r.id = ORV::NameId(i * 2654435761u);
      r.position = {float(i), float(i) * 0.5f, -1.0f};
      r.color = {1.0f, 0.5f, 0.25f, 1.0f};
      r.flags = i;
      r.angleRad = float(i) * 0.001f;
      r.isActive = (i & 1) != 0;
    }
    return ORV::writeObjectToBytes(file, ORV::SerializeFlags::kData);
  }();
  return bytes;
}

void readCookedBytes(const std::vector<std::uint8_t>& bytes, RecordFile& out) {
  // the file reader's path: one copy into the archive, then the fields
  ORV::MemoryArchive archive(bytes.data(), bytes.size(), "records.ckd");
  ORV::CSerializerObjectBinary serializer(&archive, false);
  out.serialize(serializer, ORV::SerializeFlags::kData);
  if (serializer.hasFailed()) std::abort();
}

double memcpySecondsPerCopy(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> target(bytes.size());
  constexpr int kCopies = 50;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCopies; ++i) {
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kCopies;
}

void BM_ReadCookedFile(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = cookedBytes();
  const double memcpySeconds = memcpySecondsPerCopy(bytes);
  double readSeconds = 0.0;
  for (auto _ : state) {
    RecordFile file;
    auto start = std::chrono::steady_clock::now();
    readCookedBytes(bytes, file);
    readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(file.records.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
  state.counters["records"] = kRecords;
  state.counters["x_memcpy"] = (readSeconds / double(state.iterations())) / memcpySeconds;
}
BENCHMARK(BM_ReadCookedFile)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = cookedBytes();
  std::vector<std::uint8_t> target(bytes.size());
  for (auto _ : state) {
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
