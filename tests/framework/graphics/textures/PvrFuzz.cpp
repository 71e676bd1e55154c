// libFuzzer target over the PVR reader: any bytes must unpack into levels that
// lie inside the data, or be refused with an error naming the file, and the
// levels must upload with the sizes the header gives.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few valid files there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/graphics/textures/PVRLoader.h"
#include "support/FuzzTarget.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes makePvr(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t dataLength) {
  Bytes out(52 + dataLength, 0);
  const auto put = [&out](std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
  };
  put(0, 52);
  put(4, height);
  put(8, width);
  put(16, format);
  put(20, dataLength);
  put(40, 0xFF000000u);
  out[44] = 'P', out[45] = 'V', out[46] = 'R', out[47] = '!';
  for (std::uint32_t k = 0; k < dataLength; ++k) out[52 + k] = static_cast<std::uint8_t>(k * 13);
  return out;
}

std::vector<Bytes> seeds() {
  return {makePvr(4, 4, 25, 64), makePvr(32, 16, 25, 256 + 64 + 32 + 32), makePvr(32, 8, 24, 96),
          makePvr(4, 4, 25, 0)};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".pvr"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Vesk::PVRLoader loader;
  const Platform::DataError error = loader.unpackPVRData(data, size, "fuzz.pvr");
  if (error) {
    if (error.file != "fuzz.pvr" || !loader.imageData().empty()) std::abort();
    return 0;
  }
  std::size_t total = 0;
  for (const auto& level : loader.imageData()) total += level.size();
  if (total > size) std::abort();
  std::uint32_t expectedWidth = loader.width();
  const bool uploaded = loader.createGLTexture([&](int, std::uint32_t, std::uint32_t w, std::uint32_t,
                                                   const std::vector<std::uint8_t>& bytes) -> std::uint32_t {
    if (w != expectedWidth || bytes.empty()) std::abort();
    expectedWidth = expectedWidth / 2 > 0 ? expectedWidth / 2 : 1;
    return 0;
  });
  if (!uploaded || !loader.imageData().empty()) std::abort();
  return 0;
}
