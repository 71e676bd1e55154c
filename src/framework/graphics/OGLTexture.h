#pragma once
// OGLTexture: a Texture backed by one OpenGL texture object, with the sampling
// parameters last sent for it so the renderer sends only what changed. The
// platform texture (IPOGLTexture) derives from it and brings the pixels in.

#include <string>

#include "framework/graphics/Texture.h"

namespace Vesk {

class OGLTexture : public Texture {
 public:
  OGLTexture() = default;
  explicit OGLTexture(int repositoryIndex);
  explicit OGLTexture(const std::string& name);
  OGLTexture(int width, int height, int pixelFormat);
  OGLTexture(int repositoryIndex, bool mipmaps);
  OGLTexture(const std::string& name, bool mipmaps);
  OGLTexture(int width, int height, int pixelFormat, bool mipmaps);
  /// Releases the GL texture when loaded and forgets every requested binding of it.
  ~OGLTexture() override;

  /// Deletes the GL texture and unbinds it from every unit that holds it.
  void release() override;
  /// The name; else the file repository's name of the repository index; else stops the program.
  std::string getResourceName() const override;

  uint32_t getTextureId() const override { return m_textureId; }
  const void* getData() const override { return nullptr; }
  void loadFromPixels(const void* pixels, int pixelFormat) override;
  uint16_t getWidth() const override { return m_width; }
  uint16_t getHeight() const override { return m_height; }
  void generateMipmaps() override;
  bool hasMipmaps() const override { return m_hasMipmaps != 0; }
  void setAutoGenerateMipmaps(bool on) override;
  bool getAutoGenerateMipmaps() const override;
  void setParameters(const TextureParameters& parameters) override { m_parameters = parameters; }
  const TextureParameters& getParameters() const override { return m_parameters; }
  void bindToUnit(int unit) override;
  void unbindFromUnit(int unit) override;
  bool hasPartialAlpha() const override { return false; }
  void unload() override { release(); }

  /// The parameters last sent to GL for this texture (0xFF fields: never sent).
  const TextureParameters& getSentParameters() const { return m_sentParameters; }
  void setSentParameters(const TextureParameters& sent) { m_sentParameters = sent; }
  const std::string& getName() const { return m_name; }
  int getRepositoryIndex() const { return m_repositoryIndex; }
  int getPixelFormat() const { return m_pixelFormat; }
  bool isLoaded() const { return m_loaded != 0; }

 protected:
  static constexpr TextureParameters kNeverSent{0xFF, 0xFF, 0xFF, 0xFF};

  TextureParameters m_parameters;
  TextureParameters m_sentParameters = kNeverSent;
  std::string m_name;
  int16_t m_repositoryIndex = -1;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  uint32_t m_textureId = 0;
  uint8_t m_hasMipmaps = 0;
  uint8_t m_loaded = 0;
  int m_pixelFormat = kPixelFormatRgba;
};

}  // namespace Vesk
