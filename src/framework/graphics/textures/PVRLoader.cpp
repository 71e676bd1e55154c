#include "framework/graphics/textures/PVRLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Log.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk {

namespace {

uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

PVRLoader::PVRLoader() { m_imageData.reserve(10); }

std::unique_ptr<PVRLoader> PVRLoader::pvrTextureWithContentsOfFile(const std::string& path,
                                                                   Platform::DataError& error) {
  auto loader = std::make_unique<PVRLoader>();
  error = loader->initWithContentsOfFile(path);
  if (error) return nullptr;
  if (!loader->createGLTexture()) {
    error =
        Platform::DataError::damaged(path, Platform::DataError::kNoOffset, "levels the renderer accepts",
                                     "level " + std::to_string(loader->uploadedLevelCount()) + " refused");
    return nullptr;
  }
  return loader;
}

std::unique_ptr<PVRLoader> PVRLoader::pvrTextureWithContentsOfFile(const std::string& path,
                                                                   const LevelUploader& upload,
                                                                   Platform::DataError& error) {
  auto loader = std::make_unique<PVRLoader>();
  error = loader->initWithContentsOfFile(path);
  if (error) return nullptr;
  if (!loader->createGLTexture(upload)) {
    error =
        Platform::DataError::damaged(path, Platform::DataError::kNoOffset, "levels the renderer accepts",
                                     "level " + std::to_string(loader->uploadedLevelCount()) + " refused");
    return nullptr;
  }
  return loader;
}

namespace {
constexpr const char kFileScheme[] = "file://";

/// The path of a file URL, or "" for any other URL.
std::string pathOfFileUrl(const std::string& url) {
  const size_t n = sizeof(kFileScheme) - 1;
  return url.compare(0, n, kFileScheme) == 0 ? url.substr(n) : std::string();
}

Platform::DataError notAFileUrl(const std::string& url) {
  Platform::DataError error = Platform::DataError::cannotOpen(url, ENOENT);
  error.expected = "a file:// URL";
  error.found = "another scheme";
  return error;
}
}  // namespace

std::unique_ptr<PVRLoader> PVRLoader::pvrTextureWithContentsOfURL(const std::string& url,
                                                                  Platform::DataError& error) {
  const std::string path = pathOfFileUrl(url);
  if (path.empty()) {
    error = notAFileUrl(url);
    return nullptr;
  }
  return pvrTextureWithContentsOfFile(path, error);
}

Platform::DataError PVRLoader::initWithContentsOfURL(const std::string& url) {
  const std::string path = pathOfFileUrl(url);
  if (path.empty()) return notAFileUrl(url);
  return initWithContentsOfFile(path);
}

Platform::DataError PVRLoader::initWithContentsOfFile(const std::string& path) {
  m_imageData.clear();
  m_width = m_height = 0;
  m_internalFormat = kGlPvrtc4Bpp;
  m_hasAlpha = false;
  std::vector<uint8_t> bytes;
  if (Platform::DataError error = Platform::DataError::readFile(path, kMaxFileBytes, bytes)) return error;
  return unpackPVRData(bytes.data(), bytes.size(), path);
}

Platform::DataError PVRLoader::unpackPVRData(const uint8_t* data, size_t size, const std::string& file) {
  using Platform::DataError;
  if (data == nullptr || size < kHeaderSize) {
    return DataError::damaged(file, 0, "a header of " + std::to_string(kHeaderSize) + " bytes",
                              std::to_string(size) + " bytes");
  }
  if (std::memcmp(data + 44, "PVR!", 4) != 0)
    return DataError::damaged(file, 44, "the tag \"PVR!\"", "another tag");
  const uint32_t format = readU32(data + 16) & 0xFFu;
  if (format != kFormatPvrtc2 && format != kFormatPvrtc4) {
    return DataError::damaged(file, 16, "pixel format 24 or 25 (PVRTC)",
                              "pixel format " + std::to_string(format));
  }
  m_imageData.clear();
  m_internalFormat = format == kFormatPvrtc4 ? kGlPvrtc4Bpp : kGlPvrtc2Bpp;
  m_height = readU32(data + 4);
  m_width = readU32(data + 8);
  m_hasAlpha = readU32(data + 40) != 0;
  const uint64_t dataLength = readU32(data + 20);
  const uint64_t present = size - kHeaderSize;
  if (dataLength > present) {
    m_width = m_height = 0;
    return DataError::damaged(file, 20, "a data length of at most " + std::to_string(present) + " bytes",
                              "data length " + std::to_string(dataLength));
  }

  uint64_t offset = 0;
  uint64_t w = m_width;
  uint64_t h = m_height;
  const uint64_t blockWidth = format == kFormatPvrtc4 ? 4 : 8;
  while (offset < dataLength) {
    const uint64_t columns = std::max<uint64_t>(w / blockWidth, 2);
    const uint64_t rows = std::max<uint64_t>(h / 4, 2);
    const uint64_t levelSize = columns * rows * 8;
    if (levelSize > present - offset) {
      const size_t level = m_imageData.size();
      m_imageData.clear();
      m_width = m_height = 0;
      return DataError::damaged(
          file, kHeaderSize + offset,
          "level " + std::to_string(level) + " of " + std::to_string(levelSize) + " bytes",
          std::to_string(present - offset) + " bytes left");
    }
    const uint8_t* level = data + kHeaderSize + offset;
    m_imageData.emplace_back(level, level + levelSize);
    offset += levelSize;
    w = std::max<uint64_t>(w / 2, 1);
    h = std::max<uint64_t>(h / 2, 1);
  }
  return {};
}

bool PVRLoader::createGLTexture(const LevelUploader& upload) {
  uint32_t w = m_width;
  uint32_t h = m_height;
  m_uploadedLevels = 0;
  for (size_t i = 0; i < m_imageData.size(); ++i) {
    const uint32_t error = upload(static_cast<int>(i), m_internalFormat, w, h, m_imageData[i]);
    if (error != 0) {
      Platform::logLine("TEXTURE", "Error uploading compressed texture level: %d. glError: 0x%04X",
                        static_cast<int>(i), error);
      return false;
    }
    ++m_uploadedLevels;
    w = std::max<uint32_t>(w / 2, 1);
    h = std::max<uint32_t>(h / 2, 1);
  }
  m_imageData.clear();
  return true;
}

bool PVRLoader::createGLTexture() {
  namespace GL = Platform::GL;
  return createGLTexture([](int level, uint32_t internalFormat, uint32_t w, uint32_t h,
                            const std::vector<uint8_t>& bytes) -> uint32_t {
    GL::gl().glCompressedTexImage2D(GL::kTexture2D, level, internalFormat, static_cast<GL::Sizei>(w),
                                    static_cast<GL::Sizei>(h), 0, static_cast<GL::Sizei>(bytes.size()),
                                    bytes.data());
    return GL::gl().glGetError();
  });
}

}  // namespace Vesk
