// The whole game in this process, headless, on the build's data, as a player
// meets it:
//
// - start-up to the first frame: the shell made and started (window, singletons,
//   application, the first frame drawn), with the hub played as a level
//   (--play-hub). Goal: under 500 ms;
// - level start to its first frame: the frames from the one that enters the hub
//   (the launch state's second update) to the first one that draws more than the
//   launch screen did (the level, under its opening cover), and their time;
// - the start of each world-1 and world-2 level from the level grid, by its
//   play-through script: the longest frame of main-thread CPU from the press on the level's
//   button until the loading screen has opened on the level, and the frames of
//   its closing and opening. Goal: no frame over 50 ms;
// - a frame of each world-1 level, played from the level grid by its
//   play-through script and measured over two seconds of its play (from the
//   frame its script's picture is taken, or well into the level): the main
//   thread's CPU time, the whole process's (the software rasterizer's threads
//   with it), the GL draws a frame and the runs of draws that share their state
//   (texture, blend, matrices, colour, texture mode) a frame, and the pixels its
//   triangles fill against the screen's. Goals: at most 1.05 draws a run and
//   at most 3x the screen filled in every level;
// - level 1-7 played by its script for 3,600 frames with nothing waiting between
//   them: the highest resident memory and the longest frame in wall time.
//
// Wall times include the machine's load; CPU times are the process's own.
//
//   ./build/<dir>/bench/frontend/bench_frontend_level_frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "framework/app/Application.h"
#include "frontend/level/LevelSession.h"
#include "frontend/shell/Shell.h"
#include "frontend/shell/ShellOptions.h"
#include "frontend/states/MainGameState.h"
#include "platform/system/Heap.h"
#include "services/SlotRecord.h"
#include "support/DrawCallCounter.h"
#include "support/ResidentMemory.h"
#include "support/ThreadCpuTime.h"

namespace {

using Clock = std::chrono::steady_clock;

// The hub's level is entered by the launch state's second update, on frame 3; its
// opening cover has gone by frame 21.
constexpr int kFirstHubFrame = 3;
constexpr int kCoverGoneFrame = 21;

// A world-1 level played from the level grid by its play-through script, in a game
// whose levels up to it are open.
struct ScriptedLevel {
  const char* scene;  ///< data/scenes/<scene>.play.txt
  int level;          ///< its index among the save slot's levels
};

// A world-1 level measured in play: from firstFrame, for kMeasuredFrames.
struct MeasuredLevel {
  ScriptedLevel scripted;
  int firstFrame;
};

// The frames the scripts take their pictures on (1-6 has none: by frame 1,200 its hero
// is well into the level, past its swings and its fog).
constexpr MeasuredLevel kWorldOneLevels[] = {
    {{"w1_l1", 0}, 2200}, {{"w1_l2", 1}, 2858},  {{"w1_l3", 2}, 976},  {{"w1_l4", 3}, 730},
    {{"w1_l5", 4}, 735},  {{"w1_l6", 5}, 1200},  {{"w1_l7", 6}, 1500}, {{"w1_l8", 7}, 935},
    {{"w1_l9", 8}, 2650}, {{"w1_l10", 9}, 1984},
};
constexpr int kMeasuredFrames = 120;

// The world-2 levels, measured from their start alone: their loading screen has ended long
// before this frame.
constexpr ScriptedLevel kWorldTwoLevels[] = {
    {"w2_l1", 10}, {"w2_l2", 11}, {"w2_l3", 12}, {"w2_l4", 13}, {"w2_l5", 14},
    {"w2_l6", 15}, {"w2_l7", 16}, {"w2_l8", 17}, {"w2_l9", 18}, {"w2_l10", 19},
};
constexpr int kWorldTwoStartBound = 1000;

// Level 1-7 for a minute of play: from the grid through the level to its results.
constexpr ScriptedLevel kLongLevel = {"w1_l7", 6};
constexpr int kLongRunFrames = 3600;

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A game of its own folder: the hub played as a level, or a level played by its script
// (started, its first frame drawn).
struct Game {
  std::filesystem::path user;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<BenchSupport::DrawCallCounter> draws;
  double startMs = 0.0;
  double startCpuMs = 0.0;
  int levelFirstFrame = 0;
  double levelStartMs = 0.0;
  bool ok = false;

  explicit Game(const ScriptedLevel* scripted) {
    user = std::filesystem::temp_directory_path() / ("tavrin-bench-" + std::to_string(::getpid()));
    ShellOptions options;
    options.headless = true;
    options.dataDir = TAVRIN_DATA_DIR;
    options.userDir = user.string();
    if (scripted != nullptr) {
      SlotRecord::Levels levels = SlotRecord::defaults();
      for (int k = 0; k <= scripted->level; ++k) levels[k].m_bLocked = false;
      const SlotRecord::Bytes bytes = SlotRecord::write(levels);
      std::filesystem::create_directories(user / "Documents");
      std::ofstream(user / "Documents" / "slot1.dat", std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      options.scriptFile = std::string(TAVRIN_SOURCE_DIR) + "/data/scenes/" + scripted->scene + ".play.txt";
      shell = std::make_unique<Shell>(std::move(options));
      std::string error;
      ok = shell->start(error);
      if (!ok) std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
      // installed before the level loads: its fill sees every buffer the level fills
      if (ok) draws = std::make_unique<BenchSupport::DrawCallCounter>();
      return;
    }
    options.playHub = true;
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

// One game at a time (the shell's singletons are the process's): asking for another
// (another level, or the same level for another benchmark) ends the one running.
std::unique_ptr<Game> g_game;

Game& game(const ScriptedLevel* scripted = nullptr, const char* purpose = "") {
  static const ScriptedLevel* playing = nullptr;
  static std::string playingFor;
  if (g_game == nullptr || playing != scripted || playingFor != purpose) {
    g_game.reset();
    g_game = std::make_unique<Game>(scripted);
    playing = scripted;
    playingFor = purpose;
  }
  return *g_game;
}

// The level session of the game running in this process (null before its main state).
LevelSession* levelSession() {
  Vesk::Application* application = Vesk::Application::getInstance();
  auto* state =
      application != nullptr ? dynamic_cast<MainGameState*>(application->getCurrentState()) : nullptr;
  return state != nullptr ? &state->getLevelSession() : nullptr;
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

// From the level grid's press on the level's button (the script's) until the loading screen
// has opened on the level: each frame's main-thread CPU, the longest of them and its frame. The
// world-1 levels, then the world-2 ones.
void BM_LevelStart(benchmark::State& state) {
  const auto index = std::size_t(state.range(0));
  const bool isWorldOne = index < std::size(kWorldOneLevels);
  const ScriptedLevel& scripted =
      isWorldOne ? kWorldOneLevels[index].scripted : kWorldTwoLevels[index - std::size(kWorldOneLevels)];
  const int untilFrame = isWorldOne ? kWorldOneLevels[index].firstFrame : kWorldTwoStartBound;
  Game& g = game(&scripted, "start");
  if (!g.ok) return state.SkipWithError("the game did not start");
  double longestMs = 0.0, loadingMs = 0.0;
  std::uint64_t longestFrame = 0, firstFrame = 0, lastFrame = 0;
  for (auto _ : state) {
    // the launch, the hub and the menus up to the level's loading screen
    while (g.shell->getFrameCount() < std::uint64_t(untilFrame)) {
      LevelSession* session = levelSession();
      const bool wasLoading = session != nullptr && session->isLoading();
      const double fill0 = g.draws->fillCpuSeconds();
      const double cpu0 = BenchSupport::threadCpuSeconds();
      g.shell->onRefresh();
      const double ms =
          (BenchSupport::threadCpuSeconds() - cpu0 - (g.draws->fillCpuSeconds() - fill0)) * 1000.0;
      session = levelSession();
      const bool loading = session != nullptr && session->isLoading();
      // the hub's loading screen at the launch is not this level's
      if (!loading && !wasLoading) {
        if (firstFrame != 0) break;
        continue;
      }
      if (g.shell->getFrameCount() <= std::uint64_t(kCoverGoneFrame)) continue;
      if (firstFrame == 0) firstFrame = g.shell->getFrameCount();
      lastFrame = g.shell->getFrameCount();
      loadingMs += ms;
      if (ms > longestMs) {
        longestMs = ms;
        longestFrame = g.shell->getFrameCount();
      }
    }
  }
  if (firstFrame == 0) return state.SkipWithError("no loading screen ran before the level's play");
  state.SetLabel(scripted.scene);
  state.counters["longest_frame_cpu_ms"] = longestMs;
  state.counters["longest_frame"] = double(longestFrame);
  state.counters["loading_cpu_ms"] = loadingMs;
  state.counters["frames"] = double(lastFrame - firstFrame + 1);
  std::printf(
      "level %s start, frames %llu to %llu: longest frame %.1f ms of main-thread CPU (frame %llu; goal: at "
      "most "
      "50 ms), %.0f ms in all\n",
      scripted.scene, static_cast<unsigned long long>(firstFrame), static_cast<unsigned long long>(lastFrame),
      longestMs, static_cast<unsigned long long>(longestFrame), loadingMs);
}
BENCHMARK(BM_LevelStart)
    ->DenseRange(0, int(std::size(kWorldOneLevels) + std::size(kWorldTwoLevels)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
  const MeasuredLevel& measured = kWorldOneLevels[state.range(0)];
  Game& g = game(&measured.scripted);
  if (!g.ok) return state.SkipWithError("the game did not start");
  while (g.shell->getFrameCount() + 1 < std::uint64_t(measured.firstFrame)) g.shell->onRefresh();
  BenchSupport::DrawCallCounter& draws = *g.draws;
  draws.reset();
  double mainCpu = 0.0, processCpu = 0.0;
  for (auto _ : state) {
    draws.beginFrame();
    const double main0 = BenchSupport::threadCpuSeconds();
    const double process0 = processCpuSeconds();
    g.shell->onRefresh();
    mainCpu += BenchSupport::threadCpuSeconds() - main0;
    processCpu += processCpuSeconds() - process0;
  }
  // the counter's own measuring is not the game's
  mainCpu -= draws.fillCpuSeconds();
  processCpu -= draws.fillCpuSeconds();
  const double frames = double(state.iterations());
  const double drawsPerRun = draws.stateRuns() > 0 ? double(draws.draws()) / double(draws.stateRuns()) : 0.0;
  state.SetLabel(measured.scripted.scene);
  state.counters["main_cpu_ms"] = mainCpu * 1000.0 / frames;
  state.counters["process_cpu_ms"] = processCpu * 1000.0 / frames;
  state.counters["draws"] = double(draws.draws()) / frames;
  state.counters["state_runs"] = double(draws.stateRuns()) / frames;
  state.counters["draws_per_run"] = drawsPerRun;
  const double fill = draws.screenPixels() > 0.0 ? draws.pixelsFilled() / frames / draws.screenPixels() : 0.0;
  state.counters["fill_x_screen"] = fill;
  std::printf(
      "level %s, frames %d to %d: %.1f GL draws a frame in %.1f runs of shared state, %.2f a run (goal: at "
      "most 1.05); %.2fx the screen filled (goal: at most 3x)\n",
      measured.scripted.scene, measured.firstFrame, measured.firstFrame + int(frames) - 1,
      double(draws.draws()) / frames, double(draws.stateRuns()) / frames, drawsPerRun, fill);
}
// a fixed count of frames: the script's play, not the benchmark's timer, says where they fall
BENCHMARK(BM_LevelFrame)
    ->DenseRange(0, int(std::size(kWorldOneLevels)) - 1)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

// Level 1-7 headless with nothing waiting between frames (as --unpaced), for a minute of
// play: the resident memory must not grow with frames the GL driver holds queued, and no
// frame may stall on them. Goals: RSS at most 200 MB, no frame over 1 s of wall time.
void BM_HeadlessLevelMinute(benchmark::State& state) {
  Game& g = game(&kLongLevel);
  if (!g.ok) return state.SkipWithError("the game did not start");
  double longestMs = 0.0, cpu = 0.0;
  std::uint64_t longestFrame = 0;
  long highest = 0, afterLoad = 0;
  for (auto _ : state) {
    while (g.shell->getFrameCount() < std::uint64_t(kLongRunFrames)) {
      const Clock::time_point wall = Clock::now();
      const double cpu0 = processCpuSeconds();
      g.shell->onRefresh();
      cpu += processCpuSeconds() - cpu0;
      const double frameMs = millisSince(wall);
      if (frameMs > longestMs) {
        longestMs = frameMs;
        longestFrame = g.shell->getFrameCount();
      }
      highest = std::max(highest, BenchSupport::residentKilobytes());
      if (g.shell->getFrameCount() == 600) afterLoad = BenchSupport::residentKilobytes();
    }
  }
  state.counters["rss_highest_mb"] = double(highest) / 1024.0;
  state.counters["rss_frame_600_mb"] = double(afterLoad) / 1024.0;
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["longest_frame"] = double(longestFrame);
  state.counters["process_cpu_s"] = cpu;
  std::printf(
      "level %s headless, %d frames unpaced: RSS %.0f MB at frame 600, at most %.0f MB (goal: at most 200 "
      "MB); "
      "longest frame %.0f ms of wall time, frame %llu (goal: under 1,000 ms); %.1f s of process CPU\n",
      kLongLevel.scene, kLongRunFrames, double(afterLoad) / 1024.0, double(highest) / 1024.0, longestMs,
      static_cast<unsigned long long>(longestFrame), cpu);
}
BENCHMARK(BM_HeadlessLevelMinute)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Platform::keepFreedHeapForReuse();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // the game goes before the process's statics do
  g_game.reset();
  benchmark::Shutdown();
  return 0;
}
