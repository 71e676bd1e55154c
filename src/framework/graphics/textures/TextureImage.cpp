#include "framework/graphics/textures/TextureImage.h"

#include "framework/graphics/textures/TexturePixels.h"
#include "platform/image/Png.h"

namespace Vesk {

bool isTextureSidePowerOfTwo(uint32_t v) { return v >= 2 && v <= 65536 && (v & (v - 1)) == 0; }

bool loadTextureImage(const std::string& path, TextureImage& out, std::string& error) {
  out = TextureImage{};
  Platform::RgbaImage image;
  if (!Platform::decodePngFile(path, image, error)) return false;
  if (image.isEmpty() || image.width > kMaxTextureSide || image.height > kMaxTextureSide) {
    error = "\"" + path + "\": image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels cannot be a texture";
    return false;
  }
  out.width = image.width;
  out.height = image.height;
  out.pixels = std::move(image.pixels);
  premultiplyPixels(out.pixels.data(), out.width, out.height);
  out.translucent = unpremultiplyPixels(out.pixels.data(), out.width, out.height);
  bleedTransparentPixels(out.pixels.data(), out.width, out.height);
  return true;
}

}  // namespace Vesk
