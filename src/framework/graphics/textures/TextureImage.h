#pragma once
// TextureImage: an image file decoded and prepared for upload as an RGBA
// texture. The platform decoder gives the pixels; they are drawn premultiplied
// (as the image decoder contract has it), then un-premultiplied and bled
// (TexturePixels) so that alpha blending and linear filtering show no dark
// fringes.
//
// Depends on: platform/image/Png (decoding, bounded), TexturePixels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/textures/TexturePixels.h"
#include "platform/DataError.h"

namespace Vesk {

struct TextureImage {
  uint32_t width = 0;
  uint32_t height = 0;
  /// width x height x 4 bytes, rows top-down, straight (not premultiplied) alpha.
  std::vector<uint8_t> pixels;
  /// Some pixel has an alpha strictly between 0 and 255.
  bool translucent = false;
  /// Its clear and opaque rows.
  TextureAlphaRows alphaRows;
};

/// Largest width or height the renderer takes for a texture. Larger pictures are
/// refused from their header, before their pixels are decoded.
inline constexpr uint32_t kMaxTextureSide = 4096;

/// Decodes the image file at a platform path and prepares its pixels. An error
/// when the file is missing, cannot be decoded or is too large; `out` is then empty.
/// A path prefetched and not yet loaded gives the prefetched result.
Platform::DataError loadTextureImage(const std::string& path, TextureImage& out);

/// Starts decoding and preparing the image file at a platform path on another
/// thread (a few threads take the prefetched files in turn), for a picture needed
/// soon: the launch screen's while the window opens, or each of the pictures a
/// level or a menu is about to load, decoded side by side. The next
/// loadTextureImage of the path takes the result, waiting for it if need be (one
/// not begun yet is decoded next). Nothing when the path is on its way. `bytes`, when the
/// caller knows the picture's size (width x height x 4), is allocated at once by the calling
/// thread for the pixels, so that they come from and go back to that thread's heap.
void prefetchTextureImage(const std::string& path, std::size_t bytes = 0);
/// The alpha facts (translucent, alphaRows) of a prefetched path's image, waiting for its decode if
/// need be; its pixels stay for the load that takes them. False when the path is not on its way or
/// its decode failed (the load reports the error).
bool peekPrefetchedTextureFacts(const std::string& path, bool& translucent, TextureAlphaRows& alphaRows);
/// True when the image of a prefetched path is decoded (or its decode failed): its load would not
/// wait. False when the path is not on its way.
bool isPrefetchedTextureImageDecoded(const std::string& path);
/// Drops the prefetched image of a path, if nobody took it yet (one being decoded is
/// forgotten when it ends).
void dropPrefetchedTextureImage(const std::string& path);
/// Drops the prefetched images nobody loaded (one being decoded is forgotten when it
/// ends; none is waited for).
void dropPrefetchedTextureImages();

/// True when v is a power of two between 2 and 65536.
bool isTextureSidePowerOfTwo(uint32_t v);

}  // namespace Vesk
