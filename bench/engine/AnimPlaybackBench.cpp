// One frame of 100 animated characters: each poses 40 bones from two blended
// sub-animations and fills the vertices of its 60 patches (tessellated into its
// vertex chunks; the adapter draws nothing). Prints the time of the frame and its
// share of a 16.7 ms frame (the goal: under 15%), in the main thread's CPU time.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "support/AnimCharacters.h"
#include "support/ThreadCpuTime.h"

namespace {

constexpr int kCharacters = 100;

class QuietAdapter : public ORV::GFXAdapter {};

void BM_HundredCharactersPoseAndFill(benchmark::State& state) {
  QuietAdapter adapter;
  BenchSupport::AnimCharacters scene(adapter);
  for (int c = 0; c < kCharacters; ++c) scene.add({float(c), 0.0f});
  float frame = 0.0f;
  double total = 0.0;
  int drawn = 0;
  for (auto _ : state) {
    const double start = BenchSupport::threadCpuSeconds();
    drawn = 0;
    for (auto& character : scene.characters) {
      BenchSupport::AnimCharacters::pose(*character, frame);
      drawn += character->drawPatches() ? 1 : 0;
    }
    total += BenchSupport::threadCpuSeconds() - start;
    frame = frame >= BenchSupport::AnimCharacters::kLastFrame ? 0.0f : frame + 1.0f;
  }
  const double frameMs = state.iterations() > 0 ? total * 1e3 / double(state.iterations()) : 0.0;
  state.counters["frame_ms"] = frameMs;
  state.counters["share_pct"] = frameMs / 16.7 * 100.0;
  // Every character must reach the tessellation, or the figure measures nothing.
  state.counters["filled"] = drawn;
  std::printf("100 characters: %.3f ms a frame, %.1f%% of a 16.7 ms frame (goal: under 15%%)\n", frameMs,
              frameMs / 16.7 * 100.0);
}
BENCHMARK(BM_HundredCharactersPoseAndFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
