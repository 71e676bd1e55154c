#pragma once
// Texture: a counted framework resource holding one GL texture, with the
// sampling parameters the renderer sends when the texture is applied.

#include <cstdint>

#include "framework/graphics/textures/TexturePixels.h"
#include "framework/resources/Resource.h"

namespace Vesk {

/// Sampling parameters: wrap 0 repeat, 1 clamp to edge, 2 mirrored repeat;
/// filter 0 nearest, 1 linear, 2 linear (with mipmaps: nearest-mipmap-nearest,
/// linear-mipmap-nearest, linear-mipmap-linear; magnification never uses mipmaps).
struct TextureParameters {
  static constexpr uint8_t kWrapRepeat = 0;
  static constexpr uint8_t kWrapClampToEdge = 1;
  static constexpr uint8_t kWrapMirroredRepeat = 2;
  static constexpr uint8_t kFilterNearest = 0;
  static constexpr uint8_t kFilterLinear = 1;
  static constexpr uint8_t kFilterTrilinear = 2;

  uint8_t wrapS = kWrapRepeat;
  uint8_t wrapT = kWrapRepeat;
  uint8_t minFilter = kFilterTrilinear;
  uint8_t magFilter = kFilterTrilinear;

  bool operator==(const TextureParameters&) const = default;
};

/// Pixel-format indices (RenderState::kTexturePixelFormats).
inline constexpr int kPixelFormatLuminance = 0;
inline constexpr int kPixelFormatRgb = 1;
inline constexpr int kPixelFormatRgba = 2;

class Texture : public Resource {
 public:
  Texture() = default;
  ~Texture() override = default;

  virtual uint32_t getTextureId() const = 0;
  /// Brings in pixels still on their way (a picture loaded in a TextureLoadBatch), before the
  /// texture is bound for a draw; nothing for others.
  virtual void makeReady() {}
  /// CPU copy of the pixels, or null.
  virtual const void* getData() const = 0;
  /// Uploads width x height pixels of the given pixel-format index.
  virtual void loadFromPixels(const void* pixels, int pixelFormat) = 0;
  virtual uint16_t getWidth() const = 0;
  virtual uint16_t getHeight() const = 0;
  virtual void generateMipmaps() = 0;
  virtual bool hasMipmaps() const = 0;
  virtual void setAutoGenerateMipmaps(bool on) = 0;
  virtual bool getAutoGenerateMipmaps() const = 0;
  virtual void setParameters(const TextureParameters& parameters) = 0;
  virtual const TextureParameters& getParameters() const = 0;
  /// Requests this texture on a texture unit (render-state block).
  virtual void bindToUnit(int unit) = 0;
  virtual void unbindFromUnit(int unit) = 0;
  /// True when some pixel has an alpha other than 0 and 255.
  virtual bool hasPartialAlpha() const = 0;
  /// Same question under the name the image loader uses.
  virtual bool isTranslucent() const { return hasPartialAlpha(); }
  /// The clear and opaque rows of the image last loaded from a file; none known (height 0)
  /// for other textures.
  virtual TextureAlphaRows getAlphaRows() const { return {}; }
  /// True when getAlphaRows() answers at once: false while it would wait for a picture's decode.
  virtual bool hasAlphaRowsAtHand() const { return true; }
  virtual void unload() = 0;
};

}  // namespace Vesk
