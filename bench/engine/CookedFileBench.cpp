// Reading a large cooked file (100,000 records) against a plain memcpy of the
// same bytes, both in each iteration. Reading takes the bytes in place and
// copies every field out with a byte-order swap, so it should stay within a
// small factor of memcpy; the "x_memcpy" counter reports that factor.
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
  // the bytes are read in place (no copy into the archive), then the fields
  ORV::MemoryArchive archive(ORV::MemoryArchive::Borrow{}, bytes.data(), bytes.size(), "records.ckd");
  ORV::CSerializerObjectBinary serializer(&archive, false);
  out.serialize(serializer, ORV::SerializeFlags::kData);
  if (serializer.hasFailed()) std::abort();
}

void BM_ReadCookedFile(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = cookedBytes();
  std::vector<std::uint8_t> target(bytes.size());
  double readSeconds = 0.0, memcpySeconds = 0.0;
  // Each iteration copies the bytes once and reads them once, so that changes in
  // machine load hit the baseline and the reading alike.
  for (auto _ : state) {
    RecordFile file;
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    readCookedBytes(bytes, file);
    const auto t2 = std::chrono::steady_clock::now();
    memcpySeconds += std::chrono::duration<double>(t1 - t0).count();
    readSeconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(file.records.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
  state.counters["records"] = kRecords;
  state.counters["x_memcpy"] = memcpySeconds > 0.0 ? readSeconds / memcpySeconds : 0.0;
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
