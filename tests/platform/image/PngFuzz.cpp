// libFuzzer target over the PNG decoder: any bytes must decode or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/Png.h"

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
