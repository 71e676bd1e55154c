#pragma once
// IPOGLTexture: the platform texture every OpenGL ES renderer creates. It brings
// its pixels into its GL texture from one of four sources:
//   - a PVRTC file (name ending in "pvr"), levels uploaded as they are;
//   - any other image file, decoded by the platform and prepared for alpha
//     blending (TextureImage: un-premultiplied, transparent pixels bled);
//   - a caller's pixel buffer (loadFromPixels);
//   - nothing: an empty texture of its given size (render targets).
// A file-index texture takes its path from the file repository, and prefers a
// ".pvr" beside the image when the device supports PVRTC.
//
// A file that is missing, truncated or not an image is logged with its name and
// the texture gets a 1 x 1 placeholder, so it is never loaded with size 0.
//
// An image loaded while a TextureLoadBatch is open takes its size from the file's
// header at once; its pixels, decoded meanwhile on another thread, go into GL when
// the texture is first bound or asked for its id or alpha, or when the batch's
// pump reaches it (TextureLoadBatch::takeSome), whichever comes first; under a
// TextureLoadBatch::Hold neither a bind nor the id brings them. Its alpha facts
// (translucency, alpha rows) come from the decode without the upload.
//
// Depends on: OGLTexture, FileRepository, FileMgr, DeviceMgr, PVRLoader,
// TextureImage, GraphicFactory (API level), Platform::GL.

#include <cstdint>
#include <string>

#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/textures/TextureImage.h"

namespace Vesk {

class IPOGLTexture final : public OGLTexture {
 public:
  /// RGBA of the placeholder a texture gets when its file cannot be used.
  static constexpr uint8_t kPlaceholderPixel[4] = {255, 0, 255, 255};

  /// Tag of the raw-data constructor.
  struct FromImageData {};

  using OGLTexture::OGLTexture;
  /// The raw-data form (the Graphic's createAndLoadTexture) is not supported: stops
  /// with the assertion "false".
  IPOGLTexture(FromImageData, const void* imageData);
  /// Leaves the batch it waits in, if any, and drops its picture's decode when no other waits for it.
  ~IPOGLTexture() override;

  /// Brings the pixels in (nothing when loaded already).
  void load() override;
  /// The GL texture goes; a texture waiting for its batch's end no longer waits.
  void release() override;
  /// Loaded in a batch and still waiting for its pixels.
  bool isWaitingForPixels() const { return !m_waitingPath.empty(); }
  /// The resolved path of the picture it waits for ("" when it waits for none).
  const std::string& getWaitingPath() const { return m_waitingPath; }
  /// Uploads width x height pixels of a pixel-format index (0 luminance, 1 RGB, 2 RGBA).
  void loadFromPixels(const void* pixels, int pixelFormat) override;
  /// On OpenGL ES 2.0 and later: builds the mipmap chain of the texture. On ES 1.1
  /// nothing (the upload asked GL to build them).
  void generateMipmaps() override;
  void setAutoGenerateMipmaps(bool on) override { m_autoGenerateMipmaps = on; }
  bool getAutoGenerateMipmaps() const override { return m_autoGenerateMipmaps; }
  /// The pixels of a load waiting since its batch, taken into GL now (also by the id), unless a
  /// TextureLoadBatch::Hold lives.
  void makeReady() override;
  /// The GL texture; the hold's clear stand-in while a held load still waits for its pixels.
  uint32_t getTextureId() const override;
  /// Some pixel of the last image load had an alpha strictly between 0 and 255.
  bool isTranslucent() const override;
  bool hasPartialAlpha() const override;
  TextureAlphaRows getAlphaRows() const override;
  bool hasAlphaRowsAtHand() const override;

  /// The path the last load read ("" for an empty or pixel texture). For diagnostics.
  const std::string& getLoadedPath() const { return m_loadedPath; }
  /// Whether the last load fell back to the placeholder.
  bool isPlaceholder() const { return m_placeholder; }

 private:
  /// A waiting load given up: out of its batch, and its decode dropped when no other texture waits
  /// for the same picture.
  void stopWaiting();
  /// Generates the GL texture name and binds it on unit 0 with its parameters.
  void generateAndBind();
  /// Applies this texture on unit 0 (binding it and sending its parameters).
  void bindOnUnit0();
  /// Sizes that are not powers of two between 2 and 65536 get clamp-to-edge and a
  /// linear minification filter (no repeat, no mipmaps).
  void adaptParametersToSize();
  /// The path of the texture's file (its name, or its file-repository entry), with
  /// the PVR variant chosen when the device supports it.
  std::string sourcePath();
  void loadEmpty();
  bool loadPvr(const std::string& resolved);
  /// isSizedAtLoad: a waiting load's pixels, whose sampling and mipmaps were settled when it
  /// loaded.
  bool loadImage(const std::string& resolved, bool isSizedAtLoad = false);
  /// In an open batch: the size from the header, the pixels decoded on another thread and
  /// the texture put in the batch. False when the header cannot be read (nothing changed).
  bool startWaitingLoad(const std::string& resolved);
  /// The pixels decoded for a waiting load taken into GL (the placeholder when they could
  /// not be decoded).
  void finishWaitingLoad();
  /// The image's size, alpha facts and pixels into a fresh GL texture (and, unless they were
  /// settled at the load, the sampling its size allows and its mipmaps).
  void uploadImage(const TextureImage& image, bool isSizedAtLoad);
  /// A waiting load's alpha facts from its decode, once (its upload otherwise, when the decode failed).
  void learnWaitingFacts();
  /// Uploads the 1 x 1 placeholder in place of an unusable file.
  void loadPlaceholder();

  bool m_translucent = false;
  TextureAlphaRows m_alphaRows;
  /// A waiting load's m_translucent and m_alphaRows are its decode's.
  bool m_hasWaitingFacts = false;
  bool m_autoGenerateMipmaps = false;
  bool m_placeholder = false;
  std::string m_loadedPath;
  /// The resolved path of a load waiting for its batch's end ("" when none waits).
  std::string m_waitingPath;
};

}  // namespace Vesk
