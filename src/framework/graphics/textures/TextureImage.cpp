#include "framework/graphics/textures/TextureImage.h"

#include <future>
#include <map>
#include <mutex>
#include <utility>

#include "framework/graphics/textures/TexturePixels.h"
#include "platform/image/Png.h"

namespace Vesk {

namespace {

struct Prefetched {
  Platform::DataError error;
  TextureImage image;
};

std::mutex s_prefetchMutex;
std::map<std::string, std::future<Prefetched>> s_prefetched;

Platform::DataError decodeTextureImage(const std::string& path, TextureImage& out) {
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
  out.alphaRows = measureAlphaRows(out.pixels.data(), out.width, out.height);
  return {};
}

}  // namespace

bool isTextureSidePowerOfTwo(uint32_t v) { return v >= 2 && v <= 65536 && (v & (v - 1)) == 0; }

Platform::DataError loadTextureImage(const std::string& path, TextureImage& out) {
  std::future<Prefetched> prefetched;
  {
    std::lock_guard<std::mutex> lock(s_prefetchMutex);
    auto found = s_prefetched.find(path);
    if (found != s_prefetched.end()) {
      prefetched = std::move(found->second);
      s_prefetched.erase(found);
    }
  }
  if (!prefetched.valid()) return decodeTextureImage(path, out);
  Prefetched result = prefetched.get();
  out = std::move(result.image);
  return result.error;
}

void prefetchTextureImage(const std::string& path) {
  std::lock_guard<std::mutex> lock(s_prefetchMutex);
  if (s_prefetched.count(path) != 0) return;
  s_prefetched.emplace(path, std::async(std::launch::async, [path] {
                         Prefetched result;
                         result.error = decodeTextureImage(path, result.image);
                         return result;
                       }));
}

void dropPrefetchedTextureImages() {
  std::map<std::string, std::future<Prefetched>> dropped;
  {
    std::lock_guard<std::mutex> lock(s_prefetchMutex);
    dropped.swap(s_prefetched);
  }
  // the futures of std::async wait for their threads as they go
}

}  // namespace Vesk
