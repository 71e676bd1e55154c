#pragma once
// Command-line options of the executable.
//
//   --headless               no display (SDL's offscreen video driver)
//   --frames N               stop after N frames
//   --screenshot FRAME:FILE  save frame FRAME (1 = the first) as a PNG picture; may repeat
//   --script FILE            replay touches and controller buttons by frame number
//   --data DIR               the read-only game data
//   --user DIR               the folder that holds documents and caches
//   --play-hub               no menus: the hub is played as a level
//   --unpaced                with --headless: each frame follows the last at once (the
//                            frame clock still advances 1/60 s a frame)
//   --draw-only-screenshots  with --headless: only the frames saved by --screenshot are
//                            rasterised (the game still runs and draws every frame)
//   --help                   print the usage and stop
//
// Every option taking a value also accepts the form --option=value.

#include <cstdint>
#include <string>
#include <vector>

struct ScreenshotRequest {
  uint64_t frame = 0;  ///< 1 = the first frame
  std::string file;
};

struct ShellOptions {
  bool help = false;
  bool headless = false;
  uint64_t frames = 0;  ///< 0 = run until the window is closed
  std::vector<ScreenshotRequest> screenshots;
  std::string scriptFile;
  std::string dataDir;
  std::string userDir;
  bool playHub = false;
  bool unpaced = false;
  bool drawOnlyScreenshots = false;
  bool logFlights = false;
};

/// Parses argv[1..argc-1]. Returns false with a one-line `error` naming the bad option.
bool parseShellOptions(int argc, const char* const* argv, ShellOptions& out, std::string& error);

/// The text printed by --help.
std::string shellUsage(const std::string& programName);
