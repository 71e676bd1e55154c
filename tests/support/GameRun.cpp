/*
 * Runs a command line through the shell, gathers its merged output and exit status in a GameRun,
 * and turns such a run into a failure message.
 */
#include "support/GameRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace TestSupport {

GameRun runGame(const std::string& binary, const std::string& arguments, const std::string& environment) {
  const std::string command = environment + " '" + binary + "' " + arguments + " 2>&1";
  GameRun result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // pclose gives a wait status, not an exit code: a command that returned 3 gives 3 here, any
  // other ending -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string failureLog(const GameRun& run) {
  constexpr int kLastLines = 40;
  std::size_t start = run.output.size();
  // Counts 41 newlines back, as the one ending the log belongs to its last line; a shorter log is
  // shown from its start.
  for (int lines = 0; start > 0 && lines <= kLastLines;) {
    --start;
    if (run.output[start] == '\n') ++lines;
  }
  if (start > 0) ++start;
  return "exit status " + std::to_string(run.status) + "; the log's last lines:\n" +
         run.output.substr(start) + "\n---- the whole log ----\n" + run.output;
}

}  // namespace TestSupport
