#include "framework/graphics/textures/TextureImage.h"

#include "framework/graphics/textures/TexturePixels.h"
#include "platform/image/Png.h"

namespace Vesk {

bool isTextureSidePowerOfTwo(uint32_t v) { return v >= 2 && v <= 65536 && (v & (v - 1)) == 0; }

Platform::DataError loadTextureImage(const std::string& path, TextureImage& out) {
  out = TextureImage{};
  Platform::RgbaImage image;
  if (Platform::DataError error = Platform::decodePngFile(path, image)) return error;
  if (image.isEmpty() || image.width > kMaxTextureSide || image.height > kMaxTextureSide) {
    // the width and height of a PNG sit at byte 16
    return Platform::DataError::damaged(path, 16,
                                        "at most " + std::to_string(kMaxTextureSide) + " pixels a side",
                                        std::to_string(image.width) + " x " + std::to_string(image.height));
  }
  out.width = image.width;
  out.height = image.height;
  out.pixels = std::move(image.pixels);
  premultiplyPixels(out.pixels.data(), out.width, out.height);
  out.translucent = unpremultiplyPixels(out.pixels.data(), out.width, out.height);
  bleedTransparentPixels(out.pixels.data(), out.width, out.height);
  return {};
}

}  // namespace Vesk
