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
// A frame nobody sees (the loading screen's cover shut over the whole screen on the frame
// the level loads) may draw under a Hold: the waiting textures it binds keep waiting (they
// are drawn with no pixels, unseen) and the pump takes none, so that their uploads weigh on
// the frames after rather than on the level's heaviest one. Once the hold is gone, the end of that
// frame may take in those whose pixels are decoded by then, as its time allows.
//
// A picture whose header cannot be read loads at once as it would outside a batch
// (its error logged, the placeholder in its place); one whose pixels turn out
// damaged gets the placeholder when they are taken in, with the same message.
//
// One thread (the renderer's); batches nest.
//
// Depends on: IPOGLTexture, TextureImage (whether a decode has ended).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Vesk {

class IPOGLTexture;

class TextureLoadBatch final {
 public:
  /// While one lives, binding a waiting texture (or asking its id) leaves it waiting: it is drawn
  /// with a clear 1 x 1 stand-in the outermost hold makes (a texture as the others are, so the
  /// draws need no other GL state). Nest.
  class Hold final {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    std::unique_ptr<IPOGLTexture> m_standIn;
  };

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
  /// A Hold lives.
  static bool isHeld();
  /// The GL texture a waiting texture is drawn with under a Hold (0 when none lives).
  static uint32_t getStandInTextureId();
  /// Takes in the pixels of the first waiting textures until `pixels` were taken in (at least
  /// one texture when any waits); none under a Hold.
  static void takeSome(std::size_t pixels);
  /// Takes in, in their order, the waiting textures whose pixels are decoded already (it never waits
  /// for a decoder), one after the other while the clock is before `until`: the spare end of a
  /// frame. None under a Hold.
  static void takeDecoded(std::chrono::steady_clock::time_point until);
};

}  // namespace Vesk
