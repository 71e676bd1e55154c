#include "cook/CookCommandLine.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "cook/Cook.h"
#include "cook/CookRegistry.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/GameClassRegistration.h"

namespace TavrinCook {

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

int usage(std::string& err) {
  err +=
      "usage: tavrin-cook cook <description.json> <output.ckd>\n"
      "       tavrin-cook dump <input.ckd> [--class NAME]\n"
      "       tavrin-cook check-names <file>...\n";
  return kUsage;
}

int refuse(const std::string& error, std::string& err) {
  // one line per refusal: a control character that reached the message is shown escaped
  std::string line;
  for (const char c : error) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      line += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      line += escaped;
    }
  }
  err += "tavrin-cook: " + line + "\n";
  return kRefused;
}

/// The engine finds data files by file name alone: two sources cooked to one name would be one file.
int checkNames(const std::vector<std::string>& paths, std::string& err) {
  std::map<std::string, std::string> seen;
  for (const std::string& path : paths) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto [it, fresh] = seen.emplace(name, path);
    if (!fresh)
      return refuse(path + ": same file name as " + it->second + " (data files are found by name alone)",
                    err);
  }
  return kDone;
}

}  // namespace

CookCommandLine::CookCommandLine() = default;

CookCommandLine::~CookCommandLine() {
  // the registry reads the engine's class maps: it goes first
  m_registry.reset();
  m_engine.reset();
}

const CookRegistry& CookCommandLine::registry() {
  if (!m_registry) {
    m_engine = std::make_unique<ORV::EngineRuntime>();
    // the game's classes are cooked too (the hero's controller in actor templates)
    ORV::registerGameClasses(m_engine->factoryMaps());
    m_registry = CookRegistry::forRunningEngine();
  }
  return *m_registry;
}

int CookCommandLine::run(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  if (arguments.empty()) return usage(err);
  const std::string& command = arguments[0];
  if (command == "check-names") return checkNames({arguments.begin() + 1, arguments.end()}, err);
  const bool cook = command == "cook" && arguments.size() == 3;
  const bool dump =
      command == "dump" && (arguments.size() == 2 || (arguments.size() == 4 && arguments[2] == "--class"));
  if (!cook && !dump) return usage(err);

  std::string error;
  if (cook) return cookFile(registry(), arguments[1], arguments[2], error) ? kDone : refuse(error, err);
  std::string text;
  if (!dumpFile(registry(), arguments[1], arguments.size() == 4 ? arguments[3] : "", text, error))
    return refuse(error, err);
  out += text;
  return kDone;
}

}  // namespace TavrinCook
