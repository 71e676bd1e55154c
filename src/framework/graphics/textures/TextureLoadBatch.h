#pragma once
// TextureLoadBatch: for a step that loads many pictures at once (a level, its hero
// and the menus it shows). While one is open, an image texture that loads takes
// its size from its file's header at once and leaves its pixels to the image
// prefetcher's threads, which decode the batch's pictures side by side. Its
// pixels go into GL when it is first needed (bound for a draw, asked for its id
// or alpha facts) or when the pump reaches it: takeSome, run once a frame, takes
// in the waiting textures in the order they were loaded, a few at a time, so
// that those not drawn at once (the results screen's) do not all weigh on one
// frame.
//
// A picture whose header cannot be read loads at once as it would outside a batch
// (its error logged, the placeholder in its place); one whose pixels turn out
// damaged gets the placeholder when they are taken in, with the same message.
//
// One thread (the renderer's); batches nest.
//
// Depends on: IPOGLTexture.

#include <cstddef>
#include <string>

namespace Vesk {

class IPOGLTexture;

class TextureLoadBatch final {
 public:
  TextureLoadBatch();
  ~TextureLoadBatch();
  TextureLoadBatch(const TextureLoadBatch&) = delete;
  TextureLoadBatch& operator=(const TextureLoadBatch&) = delete;

  /// A batch is open.
  static bool isOpen();
  /// The texture's pixels wait (it was loaded in a batch).
  static void add(IPOGLTexture* texture);
  /// The texture no longer waits (taken in, released or deleted).
  static void remove(IPOGLTexture* texture);
  /// Some waiting texture is of that file.
  static bool isWaitedFor(const std::string& path);
  /// Textures waiting for their pixels.
  static std::size_t waitingCount();
  /// Takes in the pixels of the first waiting textures until `pixels` were taken in (at least
  /// one texture when any waits).
  static void takeSome(std::size_t pixels);
};

}  // namespace Vesk
