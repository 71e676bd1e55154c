#pragma once
// TextureLoadBatch: for a step that loads many pictures at once (a level, its hero
// and the menus it shows). While one is open, an image texture that loads takes
// its size from its file's header at once and leaves its pixels to the image
// prefetcher's threads, which decode the batch's pictures side by side; when the
// last open batch closes, each such texture takes its pixels into GL, in the order
// the textures were loaded. Nothing may draw a texture of the batch before then.
//
// A picture whose header cannot be read loads at once as it would outside a batch
// (its error logged, the placeholder in its place); one whose pixels turn out
// damaged gets the placeholder when the batch closes, with the same message.
//
// One thread (the renderer's); batches nest.
//
// Depends on: IPOGLTexture, TextureImage.

#include <vector>

namespace Vesk {

class IPOGLTexture;

class TextureLoadBatch final {
 public:
  TextureLoadBatch();
  /// The last open batch brings in the pixels of every texture left waiting.
  ~TextureLoadBatch();
  TextureLoadBatch(const TextureLoadBatch&) = delete;
  TextureLoadBatch& operator=(const TextureLoadBatch&) = delete;

  /// A batch is open.
  static bool isOpen();
  /// The texture's pixels wait for the batch's end.
  static void add(IPOGLTexture* texture);
  /// The texture no longer waits (released or deleted first).
  static void remove(IPOGLTexture* texture);
  /// Textures waiting for their pixels.
  static std::size_t waitingCount();
};

}  // namespace Vesk
