#include "framework/graphics/textures/TextureImage.h"

#include "framework/graphics/textures/TexturePixels.h"
#include "platform/image/Png.h"

namespace Vesk {

bool isTextureSidePowerOfTwo(uint32_t v) { return v >= 2 && v <= 65536 && (v & (v - 1)) == 0; }

Platform::DataError loadTextureImage(const std::string& path, TextureImage& out) {
  out = TextureImage{};
  Platform::RgbaImage image;
  // the decoder checks the side against the limit from the header, before decoding
  if (Platform::DataError error = Platform::decodePngFile(path, image, kMaxTextureSide)) return error;
  out.width = image.width;
  out.height = image.height;
  out.pixels = std::move(image.pixels);
  premultiplyPixels(out.pixels.data(), out.width, out.height);
  out.translucent = unpremultiplyPixels(out.pixels.data(), out.width, out.height);
  bleedTransparentPixels(out.pixels.data(), out.width, out.height);
  return {};
}

}  // namespace Vesk
