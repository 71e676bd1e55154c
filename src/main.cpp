// The game's executable: reads the options and runs the shell.
#include <cstdio>
#include <string>

#include "frontend/shell/Shell.h"
#include "frontend/shell/ShellOptions.h"
#include "platform/system/CrashReport.h"
#include "platform/system/Heap.h"

// Returns to the system whatever run gives, or one of the two early codes. A parse failure is
// handled first, so help is looked at only when the whole command line was accepted.
int main(int argc, char** argv) {
  ShellOptions options;
  std::string error;
  if (!parseShellOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tavrin: %s\n", error.c_str());
    return Shell::kExitUsage;
  }
  if (options.help) {
    std::fputs(shellUsage("tavrin").c_str(), stdout);
    return Shell::kExitOk;
  }
  Platform::reportFatalSignals();
  Platform::keepFreedHeapForReuse();
  Shell shell(std::move(options));
  return shell.run();
}
