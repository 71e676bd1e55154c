// tavrin-cook: writes a cooked engine file from its JSON description.
//   tavrin-cook scene level.json level.isc.ckd
#include <cstdio>
#include <string>

#include "cook/CookScene.h"
#include "engine/runtime/EngineRuntime.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tavrin-cook <kind> <description.json> <output.ckd>\n  kinds: scene\n");
    return 2;
  }
  ORV::EngineRuntime engine;
  std::string error;
  if (!TavrinCook::cookFile(argv[1], argv[2], argv[3], error)) {
    std::fprintf(stderr, "tavrin-cook: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
