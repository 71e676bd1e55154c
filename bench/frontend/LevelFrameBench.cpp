// The whole game in this process, headless, on the build's data, playing the
// hub as a level (--play-hub), as a player meets it:
//
// - start-up to the first frame: the shell made and started (window, singletons,
//   application, the first frame drawn). Goal: under 500 ms;
// - level start to its first frame: the frames from the one that enters the hub
//   (the launch state's second update) to the first one that draws more than the
//   launch screen did (the level, under its opening cover), and their time;
// - a level frame once the opening cover has gone: the main thread's CPU time,
//   the whole process's (the software rasterizer's threads with it) and the GL
//   draws a frame.
//
// Wall times include the machine's load; CPU times are the process's own.
//
//   ./build/<dir>/bench/frontend/bench_frontend_level_frame
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/shell/Shell.h"
#include "frontend/shell/ShellOptions.h"
#include "platform/system/Heap.h"
#include "support/DrawCallCounter.h"
#include "support/ThreadCpuTime.h"

namespace {

using Clock = std::chrono::steady_clock;

// The hub's level is entered by the launch state's second update, on frame 3; its
// opening cover has gone by frame 21.
constexpr int kFirstHubFrame = 3;
constexpr int kCoverGoneFrame = 21;

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Game {
  std::filesystem::path user;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<BenchSupport::DrawCallCounter> draws;
  double startMs = 0.0;
  double startCpuMs = 0.0;
  int levelFirstFrame = 0;
  double levelStartMs = 0.0;
  bool ok = false;

  Game() {
    user = std::filesystem::temp_directory_path() / ("tavrin-bench-" + std::to_string(::getpid()));
    ShellOptions options;
    options.headless = true;
    options.playHub = true;
    options.dataDir = TAVRIN_DATA_DIR;
    options.userDir = user.string();
    const Clock::time_point wall = Clock::now();
    const double cpu = BenchSupport::threadCpuSeconds();
    shell = std::make_unique<Shell>(std::move(options));
    std::string error;
    if (!shell->start(error)) {
      std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
      return;
    }
    startMs = millisSince(wall);
    startCpuMs = (BenchSupport::threadCpuSeconds() - cpu) * 1000.0;
    draws = std::make_unique<BenchSupport::DrawCallCounter>();
    // up to the hub's first frame, counting what the launch screen draws
    std::int64_t launchDraws = 0;
    while (shell->getFrameCount() + 1 < std::uint64_t(kFirstHubFrame)) {
      draws->reset();
      shell->onRefresh();
      launchDraws = draws->draws();
    }
    const Clock::time_point levelStart = Clock::now();
    for (int frame = kFirstHubFrame; frame <= kCoverGoneFrame; ++frame) {
      draws->reset();
      shell->onRefresh();
      if (levelFirstFrame == 0 && draws->draws() > launchDraws) {
        levelFirstFrame = frame;
        levelStartMs = millisSince(levelStart);
      }
    }
    ok = levelFirstFrame != 0;
  }

  ~Game() {
    draws.reset();
    shell.reset();
    std::error_code ignored;
    std::filesystem::remove_all(user, ignored);
  }
};

Game& game() {
  static Game* g = new Game();
  return *g;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  Game& g = game();
  for (auto _ : state) benchmark::DoNotOptimize(g.startMs);
  if (g.shell == nullptr) return state.SkipWithError("the game did not start");
  state.counters["wall_ms"] = g.startMs;
  state.counters["main_cpu_ms"] = g.startCpuMs;
  std::printf("start-up to the first frame: %.0f ms (main thread %.0f ms of CPU; goal: under 500 ms)\n",
              g.startMs, g.startCpuMs);
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(1);

void BM_LevelStartToFirstFrame(benchmark::State& state) {
  Game& g = game();
  for (auto _ : state) benchmark::DoNotOptimize(g.levelStartMs);
  if (!g.ok) return state.SkipWithError("no frame of the level was drawn");
  state.counters["wall_ms"] = g.levelStartMs;
  state.counters["frame"] = g.levelFirstFrame;
  std::printf("level start to its first frame: %.0f ms, frames %d to %d (goal: under 500 ms)\n",
              g.levelStartMs, kFirstHubFrame, g.levelFirstFrame);
}
BENCHMARK(BM_LevelStartToFirstFrame)->Iterations(1);

void BM_LevelFrame(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) return state.SkipWithError("no frame of the level was drawn");
  g.draws->reset();
  double mainCpu = 0.0, processCpu = 0.0;
  for (auto _ : state) {
    const double main0 = BenchSupport::threadCpuSeconds();
    const double process0 = processCpuSeconds();
    g.shell->onRefresh();
    mainCpu += BenchSupport::threadCpuSeconds() - main0;
    processCpu += processCpuSeconds() - process0;
  }
  const double frames = double(state.iterations());
  state.counters["main_cpu_ms"] = mainCpu * 1000.0 / frames;
  state.counters["process_cpu_ms"] = processCpu * 1000.0 / frames;
  state.counters["draws"] = double(g.draws->draws()) / frames;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Platform::keepFreedHeapForReuse();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
