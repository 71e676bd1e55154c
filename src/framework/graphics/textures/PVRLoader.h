#pragma once
// PVRLoader: reads a PVRTC-compressed texture file (legacy PVR container,
// header version 2) and uploads its mipmap levels into the bound GL texture.
//
// Layout: a 52-byte header of little-endian u32 fields, then the image data,
// levels largest first, back to back. Read fields: height (4), width (8),
// flags (16, low byte = pixel format 24 PVRTC 2 bpp or 25 PVRTC 4 bpp),
// data length (20), alpha mask (40), tag "PVR!" (44).
//
// The file is untrusted: the header and every level are checked against the
// bytes present, and a bad file is refused with a DataError naming it and the
// byte; the caller logs it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DataError.h"

namespace Vesk {

class PVRLoader final {
 public:
  static constexpr size_t kHeaderSize = 52;
  static constexpr uint32_t kFormatPvrtc2 = 24;
  static constexpr uint32_t kFormatPvrtc4 = 25;
  /// GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG and GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG.
  static constexpr uint32_t kGlPvrtc4Bpp = 0x8C02;
  static constexpr uint32_t kGlPvrtc2Bpp = 0x8C03;
  /// Files above this size are refused before being read.
  static constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;

  /// Uploads one level into the bound texture; returns the GL error state after
  /// the upload (0 when none).
  using LevelUploader = std::function<uint32_t(int level, uint32_t internalFormat, uint32_t width,
                                               uint32_t height, const std::vector<uint8_t>& bytes)>;

  PVRLoader();
  PVRLoader(const PVRLoader&) = delete;
  PVRLoader& operator=(const PVRLoader&) = delete;

  /// Reads, unpacks and uploads the file into the bound GL texture. Null, with the
  /// reason in error (not logged), when any step fails.
  static std::unique_ptr<PVRLoader> pvrTextureWithContentsOfFile(const std::string& path,
                                                                 Platform::DataError& error);
  /// The same through a caller's uploader (tests, or a renderer without the table).
  static std::unique_ptr<PVRLoader> pvrTextureWithContentsOfFile(const std::string& path,
                                                                 const LevelUploader& upload,
                                                                 Platform::DataError& error);

  /// The same for a "file://" URL; any other URL gives null (Missing).
  static std::unique_ptr<PVRLoader> pvrTextureWithContentsOfURL(const std::string& url,
                                                                Platform::DataError& error);
  /// initWithContentsOfFile for a "file://" URL; any other URL is Missing.
  Platform::DataError initWithContentsOfURL(const std::string& url);

  /// Reads the whole file and unpacks it (no upload). The error when it cannot be
  /// read or is not a usable PVR file.
  Platform::DataError initWithContentsOfFile(const std::string& path);

  /// Parses a whole file image named file: checks the tag, the pixel format and
  /// the sizes, then slices the data into levels. Refused (nothing kept) when the
  /// tag is not "PVR!", the format is neither 24 nor 25, or the header or a level
  /// runs past the bytes given.
  Platform::DataError unpackPVRData(const uint8_t* data, size_t size, const std::string& file = "memory");

  /// Uploads every level through the uploader, halving the size per level
  /// (never below 1). Stops and answers false at the first level GL rejects
  /// (logged with the GL error). Empties imageData on success.
  bool createGLTexture(const LevelUploader& upload);
  /// Uploads through the platform GL (glCompressedTexImage2D into the bound texture).
  bool createGLTexture();

  uint32_t width() const { return m_width; }
  uint32_t height() const { return m_height; }
  uint32_t internalFormat() const { return m_internalFormat; }
  bool hasAlpha() const { return m_hasAlpha; }
  const std::vector<std::vector<uint8_t>>& imageData() const { return m_imageData; }
  /// Levels the last createGLTexture uploaded.
  size_t uploadedLevelCount() const { return m_uploadedLevels; }

 private:
  std::vector<std::vector<uint8_t>> m_imageData;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_internalFormat = kGlPvrtc4Bpp;
  bool m_hasAlpha = false;
  size_t m_uploadedLevels = 0;
};

}  // namespace Vesk
