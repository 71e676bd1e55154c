#pragma once
// The seed step every libFuzzer target of the project shares: with
// TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment, a target writes its seed
// corpus there (seed0<ext>, seed1<ext>, ...) and the process exits, so that
// scripts/fuzz.sh can start each run from valid files.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace TestSupport {

/// When seeds are asked for, writes what makeSeeds() answers (a list of byte
/// vectors) into the folder named by TAVRIN_FUZZ_WRITE_SEEDS and exits the
/// process; otherwise returns at once without calling makeSeeds.
template <class MakeSeeds>
void writeFuzzSeedsIfAsked(MakeSeeds&& makeSeeds, const char* extension = ".ckd") {
  const char* folder = std::getenv("TAVRIN_FUZZ_WRITE_SEEDS");
  if (folder == nullptr) return;
  int n = 0;
  for (const std::vector<std::uint8_t>& bytes : makeSeeds()) {
    std::ofstream out(std::string(folder) + "/seed" + std::to_string(n++) + extension, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::exit(0);
}

}  // namespace TestSupport
