#include "framework/graphics/textures/PVRLoader.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/Log.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk {

namespace {

uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  const std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot be read";
    return false;
  }
  if (static_cast<uint64_t>(size) > PVRLoader::kMaxFileBytes) {
    error = "is larger than " + std::to_string(PVRLoader::kMaxFileBytes) + " bytes";
    return false;
  }
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
    error = "cannot be read";
    return false;
  }
  return true;
}

}  // namespace

PVRLoader::PVRLoader() { m_imageData.reserve(10); }

std::unique_ptr<PVRLoader> PVRLoader::pvrTextureWithContentsOfFile(const std::string& path) {
  auto loader = std::make_unique<PVRLoader>();
  if (!loader->initWithContentsOfFile(path)) return nullptr;
  if (!loader->createGLTexture()) {
    Platform::logLine("TEXTURE", "\"%s\": %s", path.c_str(), loader->lastError().c_str());
    return nullptr;
  }
  return loader;
}

std::unique_ptr<PVRLoader> PVRLoader::pvrTextureWithContentsOfFile(const std::string& path,
                                                                   const LevelUploader& upload) {
  auto loader = std::make_unique<PVRLoader>();
  if (!loader->initWithContentsOfFile(path)) return nullptr;
  if (!loader->createGLTexture(upload)) {
    Platform::logLine("TEXTURE", "\"%s\": %s", path.c_str(), loader->lastError().c_str());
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
}  // namespace

std::unique_ptr<PVRLoader> PVRLoader::pvrTextureWithContentsOfURL(const std::string& url) {
  const std::string path = pathOfFileUrl(url);
  if (path.empty()) return nullptr;
  return pvrTextureWithContentsOfFile(path);
}

bool PVRLoader::initWithContentsOfURL(const std::string& url) {
  const std::string path = pathOfFileUrl(url);
  if (path.empty()) {
    m_lastError = "not a file URL";
    return false;
  }
  return initWithContentsOfFile(path);
}

bool PVRLoader::initWithContentsOfFile(const std::string& path) {
  m_imageData.clear();
  m_width = m_height = 0;
  m_internalFormat = kGlPvrtc4Bpp;
  m_hasAlpha = false;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!readWholeFile(path, bytes, error)) {
    m_lastError = "file " + error;
    Platform::logLine("TEXTURE", "PVR file \"%s\" %s", path.c_str(), error.c_str());
    return false;
  }
  if (!unpackPVRData(bytes.data(), bytes.size())) {
    Platform::logLine("TEXTURE", "PVR file \"%s\" refused: %s", path.c_str(), m_lastError.c_str());
    return false;
  }
  return true;
}

bool PVRLoader::unpackPVRData(const uint8_t* data, size_t size) {
  m_lastError.clear();
  if (data == nullptr || size < kHeaderSize) {
    m_lastError = "header needs " + std::to_string(kHeaderSize) + " bytes, file has " + std::to_string(size);
    return false;
  }
  if (std::memcmp(data + 44, "PVR!", 4) != 0) {
    m_lastError = "tag at offset 44 is not \"PVR!\"";
    return false;
  }
  const uint32_t format = readU32(data + 16) & 0xFFu;
  if (format != kFormatPvrtc2 && format != kFormatPvrtc4) {
    m_lastError = "pixel format " + std::to_string(format) + " at offset 16 is not PVRTC (24 or 25)";
    return false;
  }
  m_imageData.clear();
  m_internalFormat = format == kFormatPvrtc4 ? kGlPvrtc4Bpp : kGlPvrtc2Bpp;
  m_height = readU32(data + 4);
  m_width = readU32(data + 8);
  m_hasAlpha = readU32(data + 40) != 0;
  const uint64_t dataLength = readU32(data + 20);
  const uint64_t present = size - kHeaderSize;
  if (dataLength > present) {
    m_lastError = "data length " + std::to_string(dataLength) + " at offset 20 exceeds the " +
                  std::to_string(present) + " bytes after the header";
    m_width = m_height = 0;
    return false;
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
      m_lastError = "level " + std::to_string(m_imageData.size()) + " needs " + std::to_string(levelSize) +
                    " bytes at offset " + std::to_string(kHeaderSize + offset) + ", only " +
                    std::to_string(present - offset) + " remain";
      m_imageData.clear();
      m_width = m_height = 0;
      return false;
    }
    const uint8_t* level = data + kHeaderSize + offset;
    m_imageData.emplace_back(level, level + levelSize);
    offset += levelSize;
    w = std::max<uint64_t>(w / 2, 1);
    h = std::max<uint64_t>(h / 2, 1);
  }
  return true;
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
      m_lastError = "level " + std::to_string(i) + " rejected by GL";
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
