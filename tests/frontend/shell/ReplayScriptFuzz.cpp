// libFuzzer target over the replay-script reader: any bytes must give events
// in frame order, each naming its line, or an error naming the file and a line
// of the text.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few valid scripts there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/shell/ReplayScript.h"
#include "support/FuzzTarget.h"

namespace {

std::vector<std::vector<std::uint8_t>> seeds() {
  const std::string scripts[] = {
      "# replay\n12 touch down 512 384\n13 touch move 520.5 384  # moving\n14 touch up 520 384\n"
      "15 touch cancel 0 0\n",
      "40 controller 1 connect\n30 button 0 A down\n31 button 0 pause up\n41 controller 1 disconnect\n",
  };
  std::vector<std::vector<std::uint8_t>> out;
  for (const std::string& script : scripts) out.emplace_back(script.begin(), script.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".txt"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  std::vector<ReplayEvent> events;
  if (const Platform::DataError error = parseReplayScript(text, "fuzz.txt", events)) {
    if (error.file != "fuzz.txt" || error.line < 1 || error.line > lines || !events.empty()) std::abort();
    return 0;
  }
  for (std::size_t k = 0; k < events.size(); ++k) {
    const ReplayEvent& event = events[k];
    if (event.frame == 0 || event.line < 1 || static_cast<std::size_t>(event.line) > lines) std::abort();
    if (k > 0 && events[k - 1].frame > event.frame) std::abort();
    if (event.slot < 0 || event.slot > 3) std::abort();
  }
  return 0;
}
