// Costs of the engine's core value types on their hot paths: hashing names,
// building and copying file paths, filling handle lists.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/EngineArray.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"

namespace {

void nameHashOfClassName(benchmark::State& state) {
  const char* names[] = {"Actor", "ActorComponent", "EventChangeExternBhvValidationQuery",
                         "world/level_03/intro.isc"};
  std::uint32_t sum = 0;
  for (auto _ : state) {
    for (const char* name : names) sum += ORV::nameHashOfCString(name);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(nameHashOfClassName);

// Building a path folds, splits and looks up the pooled directory.
void filePathFromText(benchmark::State& state) {
  for (auto _ : state) {
    ORV::FilePath path = ORV::FilePath::fromCString("World\\Level_03\\Actors\\Enemy_Walker.ACT");
    benchmark::DoNotOptimize(path.getNameId());
  }
}
BENCHMARK(filePathFromText);

// A copy is 48 bytes and a user count: no string allocation.
void filePathCopy(benchmark::State& state) {
  const ORV::FilePath source = ORV::FilePath::fromCString("world/level_03/actors/enemy_walker.act");
  for (auto _ : state) {
    ORV::FilePath copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(filePathCopy);

void handleListPush(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    ORV::EngineArray<std::uint32_t> list;
    for (std::uint32_t i = 0; i < count; ++i) list.push(i);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(handleListPush)->Arg(8)->Arg(256)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
