#pragma once
// CookCommandLine: the commands of tavrin-cook, the content tool.
//   cook <description.json> <output.ckd>   cooks a description (its "NAME" picks the format)
//   dump <input.ckd> [--class NAME]        prints the description of a cooked file
//   check-names <file>...                  refuses two data files of one name
// Exit status: 0 done, 1 the input is refused (one line on the error stream), 2 bad usage.
//
// The engine, with the game's classes, starts at the first command that needs
// it and serves every later one: the program runs one command, the fuzz target
// many in one process.

#include <memory>
#include <string>
#include <vector>

namespace ORV {
class EngineRuntime;
}

namespace TavrinCook {

class CookRegistry;

class CookCommandLine final {
 public:
  CookCommandLine();
  ~CookCommandLine();
  CookCommandLine(const CookCommandLine&) = delete;
  CookCommandLine& operator=(const CookCommandLine&) = delete;

  /// Runs the command of arguments (the program's name left out). What it prints
  /// goes to out (a dump's description) and err (usage, the line of a refusal).
  /// Answers the exit status.
  int run(const std::vector<std::string>& arguments, std::string& out, std::string& err);

 private:
  const CookRegistry& registry();

  std::unique_ptr<ORV::EngineRuntime> m_engine;
  std::unique_ptr<CookRegistry> m_registry;
};

}  // namespace TavrinCook
