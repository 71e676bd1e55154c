// The real executable, run as a player or a benchmark farm runs it, each run in
// a fresh user folder:
//
// - start-up to the first frame: from starting the program to the end of its
//   first frame (its log line "1 frames drawn"), headless and in a window, the
//   median of several runs. Goal: under 500 ms;
// - a windowed run's cost beside the same run paced by the game's own 60 Hz
//   clock: the same 600 frames (the splash, then the main menu over the hub) in
//   a window as the display and its driver pace it, in a window whose swap never
//   waits (Mesa's vblank_mode=0, as some virtual machines, compositors and
//   software rasterizers do: the game must see it and pace itself), and
//   headless, paced by the game (the reference). Each reports its frames a
//   second and the CPU seconds the whole process (the software rasterizer's
//   threads with it) took a second of wall time, the windowed runs also against
//   the paced run's. Goals: a window never shows more frames a second than the
//   display (60 here), and its CPU a second stays near the paced run's.
//
// The windowed runs need a display: without one they are skipped with an error.
// A window that loses the input focus stops its frames (as a player's does), so
// each run asks for the focus, and each has a time limit: a run past it is
// stopped and reported, not waited for.
//
//   ./build/<dir>/bench/frontend/bench_frontend_game_run
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  bool ok = false;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  /// From the start to the log line of the last frame; 0 when it did not come.
  double lastFrameSeconds = 0.0;
  /// Stopped at its time limit.
  bool timedOut = false;
};

// A run's time limit: its frames at a tenth of their pace, and half a minute to start.
double timeLimitSeconds(int frames) { return 30.0 + double(frames) / 6.0; }

// Runs the game for frames frames with arguments and extra environment settings ("NAME=value").
Run runGame(int frames, const std::vector<std::string>& arguments, const std::vector<std::string>& settings) {
  TestSupport::TempDir dir;
  std::vector<std::string> args = {TAVRIN_BINARY, "--frames", std::to_string(frames), "--user",
                                   dir.file("user").string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env = settings;
  // the window takes the input focus when it opens, whatever the window manager would rather do
  env.push_back("SDL_HINT_FORCE_RAISEWINDOW=1");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("ALSOFT_DRIVERS=null");
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);  // the first of a name wins
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  // the log, line by line as it comes (each line is flushed)
  const std::string lastFrame = "SHELL: " + std::to_string(frames) + " frames drawn";
  std::string line;
  char buffer[4096];
  const double limit = timeLimitSeconds(frames);
  for (;;) {
    const double left = limit - std::chrono::duration<double>(Clock::now() - start).count();
    pollfd ready{out[0], POLLIN, 0};
    if (left <= 0.0 || poll(&ready, 1, static_cast<int>(left * 1000.0) + 1) == 0) {
      run.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t k = 0; k < n; ++k) {
      if (buffer[k] != '\n') {
        line += buffer[k];
        continue;
      }
      if (line == lastFrame)
        run.lastFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      line.clear();
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  run.ok = !run.timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.lastFrameSeconds > 0.0;
  return run;
}

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// ---- start-up --------------------------------------------------------------------------------

constexpr int kStartUpRuns = 7;

void BM_StartUpToFirstFrame(benchmark::State& state, bool windowed) {
  if (windowed && !hasDisplay()) return state.SkipWithError("no display for a window");
  const std::vector<std::string> arguments =
      windowed ? std::vector<std::string>{} : std::vector<std::string>{"--headless"};
  std::vector<double> firstFrameMs, runMs;
  runGame(1, arguments, {});  // the files and libraries in the system's cache, as for a player
  for (auto _ : state) {
    for (int k = 0; k < kStartUpRuns; ++k) {
      const Run run = runGame(1, arguments, {});
      if (run.timedOut)
        return state.SkipWithError("the game did not draw its first frame within its time limit");
      if (!run.ok) return state.SkipWithError("the game did not draw its first frame");
      firstFrameMs.push_back(run.lastFrameSeconds * 1000.0);
      runMs.push_back(run.wallSeconds * 1000.0);
    }
  }
  std::sort(firstFrameMs.begin(), firstFrameMs.end());
  std::sort(runMs.begin(), runMs.end());
  const double median = firstFrameMs[firstFrameMs.size() / 2];
  state.counters["first_frame_ms"] = median;
  state.counters["fastest_ms"] = firstFrameMs.front();
  state.counters["whole_run_ms"] = runMs[runMs.size() / 2];
  std::printf(
      "%s start-up to the first frame: %.0f ms (median of %zu; fastest %.0f; the whole run of one frame "
      "%.0f ms; goal: under 500 ms)\n",
      windowed ? "windowed" : "headless", median, firstFrameMs.size(), firstFrameMs.front(),
      runMs[runMs.size() / 2]);
}
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, headless, false)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, window, true)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// ---- a windowed run against the paced run -------------------------------------------------------

constexpr int kFrames = 600;

enum class Way { kWindow, kWindowSwapNeverWaits, kPaced };

double g_pacedCpuPerSecond = 0.0;

void BM_Run(benchmark::State& state, Way way) {
  if (way != Way::kPaced && !hasDisplay()) return state.SkipWithError("no display for a window");
  std::vector<std::string> arguments, settings;
  if (way == Way::kPaced) arguments.push_back("--headless");
  if (way == Way::kWindowSwapNeverWaits) settings.push_back("vblank_mode=0");
  Run run;
  for (auto _ : state) run = runGame(kFrames, arguments, settings);
  if (run.timedOut) return state.SkipWithError("the game did not run its frames within its time limit");
  if (!run.ok) return state.SkipWithError("the game did not run its frames");
  const double cpuPerSecond = run.cpuSeconds / run.wallSeconds;
  const double fps = double(kFrames) / run.wallSeconds;
  state.counters["fps"] = fps;
  state.counters["cpu_s_per_s"] = cpuPerSecond;
  if (way == Way::kPaced) {
    g_pacedCpuPerSecond = cpuPerSecond;
    std::printf("paced by the game: %.0f fps, %.2f CPU-seconds a second\n", fps, cpuPerSecond);
    return;
  }
  const double ratio = g_pacedCpuPerSecond > 0.0 ? cpuPerSecond / g_pacedCpuPerSecond : 0.0;
  state.counters["cpu_vs_paced"] = ratio;
  std::printf(
      "%s: %.0f fps (goal: at most the display's rate), %.2f CPU-seconds a second, %.2fx the paced "
      "run's\n",
      way == Way::kWindow ? "window" : "window, swap never waits", fps, cpuPerSecond, ratio);
}

// The paced run first: the windowed runs are measured against it.
BENCHMARK_CAPTURE(BM_Run, paced, Way::kPaced)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Run, window, Way::kWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Run, window_swap_never_waits, Way::kWindowSwapNeverWaits)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
