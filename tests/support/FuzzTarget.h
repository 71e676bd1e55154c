#pragma once
// What every libFuzzer target of the project shares: its start-up, the objects
// it keeps for the whole run, and the game's data files as seeds.
//
//   extern "C" int LLVMFuzzerInitialize(int*, char***) {
//     return TestSupport::startFuzzTarget(seeds, ".ckd");
//   }
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     Engine& engine = TestSupport::fuzzFixture<Engine>();
//     ...
//   }
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment, startFuzzTarget
// writes the target's seed corpus there (seed0<ext>, seed1<ext>, ...) and the
// process exits, so that scripts/fuzz.sh starts each run from valid files.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifndef TAVRIN_SOURCE_DIR
#error "TAVRIN_SOURCE_DIR names the checkout (its data/ folder gives seeds)"
#endif

namespace TestSupport {

using FuzzBytes = std::vector<std::uint8_t>;

/// The start-up of a target, its LLVMFuzzerInitialize: when seeds are asked for,
/// writes what makeSeeds() answers (a list of byte vectors, each a file ending in
/// extension) and exits; otherwise answers 0.
template <class MakeSeeds>
int startFuzzTarget(MakeSeeds&& makeSeeds, const char* extension) {
  if (const char* folder = std::getenv("TAVRIN_FUZZ_WRITE_SEEDS")) {
    int n = 0;
    for (const FuzzBytes& bytes : makeSeeds()) {
      std::ofstream out(std::string(folder) + "/seed" + std::to_string(n++) + extension, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::exit(0);
  }
  return 0;
}

/// The one T of the run, made on first use and never destroyed: libFuzzer ends
/// the process through exit from wherever it stands, and engines are not torn
/// down under it (what T holds stays reachable, so no leak is reported).
template <class T>
T& fuzzFixture() {
  static T* const s_made = new T();
  return *s_made;
}

namespace detail {
inline std::vector<std::filesystem::path>& pathsRemovedAtExit() {
  static auto* const s_paths = new std::vector<std::filesystem::path>();
  return *s_paths;
}
}  // namespace detail

/// Removes the folder at path, with everything in it, when the process exits
/// normally (a crashing input leaves it to be looked at).
inline void removeAtExit(std::filesystem::path path) {
  if (detail::pathsRemovedAtExit().empty()) {
    std::atexit([] {
      std::error_code ec;
      for (const std::filesystem::path& folder : detail::pathsRemovedAtExit())
        std::filesystem::remove_all(folder, ec);
    });
  }
  detail::pathsRemovedAtExit().push_back(std::move(path));
}

/// A new empty folder for the run's files ("tavrin-fuzz-<name>-XXXXXX" in the
/// temporary folder), removed at a normal exit.
inline std::filesystem::path fuzzScratchFolder(const char* name) {
  std::string folder =
      (std::filesystem::temp_directory_path() / ("tavrin-fuzz-" + std::string(name) + "-XXXXXX")).string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  removeAtExit(folder);
  return folder;
}

/// The files of folder whose name ends with suffix (".isc.ckd"), in name order.
inline std::vector<std::filesystem::path> filesEndingWith(const std::filesystem::path& folder,
                                                          const std::string& suffix) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

/// The bytes of each file, in the order given.
inline std::vector<FuzzBytes> readFiles(const std::vector<std::filesystem::path>& paths) {
  std::vector<FuzzBytes> files;
  for (const std::filesystem::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

/// The bytes of every file of the checkout's data/<folder> whose name ends with
/// suffix (".isc.json"), in name order.
inline std::vector<FuzzBytes> dataFiles(const std::string& folder, const std::string& suffix) {
  return readFiles(filesEndingWith(std::filesystem::path(TAVRIN_SOURCE_DIR) / "data" / folder, suffix));
}

}  // namespace TestSupport
