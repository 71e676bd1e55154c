// libFuzzer target over the PNG decoder: any bytes must decode or fail cleanly.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few valid pictures there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Png.h"
#include "support/FuzzTarget.h"

namespace {

// Small pictures with transparent and opaque pixels, in two sizes.
std::vector<std::vector<uint8_t>> seeds() {
  std::vector<std::vector<uint8_t>> out;
  for (uint32_t side : {1u, 7u}) {
    std::vector<uint8_t> rgba(size_t{side} * side * 4);
    for (size_t k = 0; k < rgba.size(); ++k) rgba[k] = static_cast<uint8_t>(k * 37);
    std::vector<uint8_t> png;
    std::string error;
    if (Platform::encodePng(rgba.data(), side, side, png, error)) out.push_back(png);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".png"); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Platform::RgbaImage image;
  const Platform::DataError error = Platform::decodePng(data, size, "fuzz", image);
  if (!error) {
    // A decoded picture is exactly as large as it says.
    if (image.pixels.size() != size_t{image.width} * image.height * 4) __builtin_trap();
  } else if (error.message().empty() || !image.pixels.empty()) {
    __builtin_trap();
  }
  return 0;
}
