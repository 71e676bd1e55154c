// How long the play-through of every level with a script takes: the real
// executable, headless and unpaced, each level from the level grid to its
// results screen (data/scenes/<scene>.play.txt). One benchmark a level, and the
// whole play-through; each reports its wall time, the frames the scripts give
// and their frames per second. A run that does not reach the level's results is
// reported as an error.
//
//   ./build/<dir>/bench/frontend/bench_frontend_play_through
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/LevelPlayThrough.h"
#include "support/TempDir.h"

namespace {

using TestSupport::LevelScript;

// Plays the scripts once per iteration; false (with the state's error set) when one fails.
bool play(benchmark::State& state, const std::vector<LevelScript>& scripts) {
  for (const LevelScript& script : scripts) {
    TestSupport::TempDir dir;
    const TestSupport::PlayThrough run =
        TestSupport::playLevelScript(TAVRIN_BINARY, script, dir.file("user"));
    if (run.run.status != 0 || run.resultsLevel != script.level) {
      state.SkipWithError((script.scene + ": no results within the script's frames").c_str());
      return false;
    }
  }
  return true;
}

void playThrough(benchmark::State& state, std::vector<LevelScript> scripts) {
  double frames = 0;
  for (const LevelScript& script : scripts) frames += static_cast<double>(script.frames);
  for (auto _ : state) {
    if (!play(state, scripts)) return;
  }
  state.counters["frames"] = frames;
  state.counters["frames_per_s"] =
      benchmark::Counter(frames * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> errors;
  const std::vector<LevelScript> scripts =
      TestSupport::findLevelScripts(std::filesystem::path(TAVRIN_SOURCE_DIR) / "data" / "scenes", errors);
  for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
  for (const LevelScript& script : scripts) {
    benchmark::RegisterBenchmark(("PlayThrough/" + script.scene).c_str(), playThrough, std::vector{script})
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  benchmark::RegisterBenchmark("PlayThrough/all", playThrough, scripts)
      ->Unit(benchmark::kSecond)
      ->UseRealTime()
      ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
