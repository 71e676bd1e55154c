#pragma once
// Runs the real executable and keeps what it printed: its exit status and its
// standard output and error together.

#include <string>

namespace TestSupport {

struct GameRun {
  int status = -1;  ///< the exit status; -1 when it did not exit by itself
  std::string output;
};

/// Runs `binary arguments`, with `environment` ("NAME=value ...") put before the command.
GameRun runGame(const std::string& binary, const std::string& arguments, const std::string& environment = "");

/// What a failed run's message shows: its exit status and the last lines of its log (where a
/// crash report stands) first, then the whole log.
std::string failureLog(const GameRun& run);

}  // namespace TestSupport
