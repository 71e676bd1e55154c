// tavrin-cook: the content tool.
//   tavrin-cook cook <description.json> <output.ckd>   cooks a description (its "NAME" picks the format)
//   tavrin-cook dump <input.ckd> [--class NAME]        prints the description of a cooked file
//   tavrin-cook check-names <file>...                  refuses two data files of one name
// Exit status: 0 done, 1 the input is refused (one line on standard error), 2 bad usage.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "cook/Cook.h"
#include "cook/CookRegistry.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/rules/GameClassRegistration.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavrin-cook cook <description.json> <output.ckd>\n"
               "       tavrin-cook dump <input.ckd> [--class NAME]\n"
               "       tavrin-cook check-names <file>...\n");
  return 2;
}

int refuse(const std::string& error) {
  std::fprintf(stderr, "tavrin-cook: %s\n", error.c_str());
  return 1;
}

/// The engine finds data files by file name alone: two sources cooked to one name would be one file.
int checkNames(int count, char** paths) {
  std::map<std::string, std::string> seen;
  for (int i = 0; i < count; ++i) {
    const std::string path = paths[i];
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto [it, fresh] = seen.emplace(name, path);
    if (!fresh)
      return refuse(path + ": same file name as " + it->second + " (data files are found by name alone)");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "check-names") return checkNames(argc - 2, argv + 2);
  const bool cook = command == "cook" && argc == 4;
  const bool dump = command == "dump" && (argc == 3 || (argc == 5 && std::strcmp(argv[3], "--class") == 0));
  if (!cook && !dump) return usage();

  ORV::EngineRuntime engine;
  // the game's classes are cooked too (the hero's controller in actor templates)
  ORV::registerGameClasses(engine.factoryMaps());
  const std::unique_ptr<TavrinCook::CookRegistry> registry = TavrinCook::CookRegistry::forRunningEngine();
  std::string error;
  if (cook) return TavrinCook::cookFile(*registry, argv[2], argv[3], error) ? 0 : refuse(error);
  std::string text;
  if (!TavrinCook::dumpFile(*registry, argv[2], argc == 5 ? argv[4] : "", text, error)) return refuse(error);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
