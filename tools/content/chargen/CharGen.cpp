// tavrin-chargen: makes a character's content from its description.
//
//   tavrin-chargen --palette data/art/palette.txt --data data --pictures DIR --out DIR
//                  data/characters/<name>.char.json
//
// draws the character's cut-out textures (its own and each variant's) into the pictures
// folder and writes the descriptions of its skeleton, patch banks, tracks and actor
// templates into the out folder, for the content tool to cook (see CharacterOutputs.h).
// The actor templates are made from actor descriptions read below the data folder.
// A bad description stops the run with one line naming the file and the JSON path:
// exit status 0 done, 1 refused, 2 bad usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "Palette.h"
#include "chargen/CharacterDescription.h"
#include "chargen/CharacterOutputs.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavrin-chargen --palette FILE --data DIR --pictures DIR --out DIR <name>.char.json\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string palettePath, dataRoot, pictureDir, outDir, input;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--palette" && hasValue) {
      palettePath = argv[++i];
    } else if (arg == "--data" && hasValue) {
      dataRoot = argv[++i];
    } else if (arg == "--pictures" && hasValue) {
      pictureDir = argv[++i];
    } else if (arg == "--out" && hasValue) {
      outDir = argv[++i];
    } else if (arg.rfind("--", 0) != 0 && input.empty()) {
      input = arg;
    } else {
      return usage();
    }
  }
  if (palettePath.empty() || dataRoot.empty() || pictureDir.empty() || outDir.empty() || input.empty()) {
    return usage();
  }
  TavrinContent::Palette palette;
  std::string error;
  TavrinContent::CharacterDesc character;
  if (!palette.load(palettePath, error) || !TavrinContent::loadCharacter(input, palette, character, error) ||
      !TavrinContent::writeCharacter(character, palette, dataRoot, pictureDir, outDir, error)) {
    std::fprintf(stderr, "tavrin-chargen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
