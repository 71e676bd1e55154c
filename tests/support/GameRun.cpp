#include "support/GameRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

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
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace TestSupport
