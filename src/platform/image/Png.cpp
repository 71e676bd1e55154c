#include "platform/image/Png.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

// libpng's simplified API keeps its setjmp/longjmp error handling inside the
// library: every failure comes back as a zero result with a message in
// png_image::message, so no C++ frame is ever jumped over.

namespace Platform {
namespace {

std::string libpngMessage(const png_image& image) {
  // message is a fixed char array filled by libpng; make sure it is terminated.
  char text[sizeof(image.message) + 1];
  std::memcpy(text, image.message, sizeof(image.message));
  text[sizeof(image.message)] = '\0';
  return text[0] ? std::string(text) : std::string("unknown error");
}

bool fail(std::string& error, const std::string& sourceName, const std::string& what) {
  error = sourceName + ": " + what;
  return false;
}

// The signature and the header read, the side checked: what is known of a picture
// before its pixels. On success the image holds libpng's state, to be freed or read on.
DataError beginPng(const void* data, size_t size, const std::string& sourceName, uint32_t maxSide,
                   png_image& image) {
  maxSide = std::min(maxSide, kMaxPngSide);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!data || size < sizeof(kSignature))
    return DataError::damaged(sourceName, 0, "a PNG signature of 8 bytes", std::to_string(size) + " bytes");
  if (std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
    return DataError::damaged(sourceName, 0, "a PNG signature", "other bytes");

  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  // libpng reports no position: header faults are placed after the signature
  if (!png_image_begin_read_from_memory(&image, data, size))
    return DataError::damaged(sourceName, sizeof(kSignature), "a PNG header", libpngMessage(image));

  const uint32_t width = image.width;
  const uint32_t height = image.height;
  if (width == 0 || height == 0 || width > maxSide || height > maxSide ||
      size_t{width} * height * 4 > kMaxPngBytes) {
    png_image_free(&image);
    // the width and height sit at bytes 16 and 20 of the IHDR chunk
    return DataError::damaged(sourceName, 16, "at most " + std::to_string(maxSide) + " pixels a side",
                              std::to_string(width) + " x " + std::to_string(height));
  }
  return {};
}

// The file's bytes, or with headerOnly those up to and with the first IDAT chunk's length and
// name: all that reading the header takes (the bytes a decode reads first: the same errors).
DataError readPngBytes(const std::string& path, std::vector<uint8_t>& bytes, bool headerOnly = false) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return DataError::cannotOpen(path, errno);
  DataError error;
  if (std::fseek(file, 0, SEEK_END) != 0) {
    error = DataError::cannotOpen(path, errno);
  } else {
    const long end = std::ftell(file);
    if (end < 0) {
      error = DataError::cannotOpen(path, errno);
    } else if (static_cast<uint64_t>(end) > kMaxPngFileBytes) {
      error = DataError::damaged(path, DataError::kNoOffset,
                                 "at most " + std::to_string(kMaxPngFileBytes) + " bytes for a picture",
                                 std::to_string(end) + " bytes");
    } else {
      const uint64_t length = static_cast<uint64_t>(end);
      std::rewind(file);
      // the whole file, or the signature and then chunk by chunk, each chunk's length and name
      // telling where the next one starts, until the first IDAT's (or the file's end)
      uint64_t chunk = 8;
      uint64_t want = headerOnly ? std::min(chunk + 8, length) : length;
      while (want > bytes.size()) {
        const size_t at = bytes.size();
        bytes.resize(static_cast<size_t>(want));
        if (std::fread(bytes.data() + at, 1, bytes.size() - at, file) != bytes.size() - at) {
          error = DataError::cannotOpen(path, std::ferror(file) ? errno : EIO);
          break;
        }
        if (want == length || std::memcmp(bytes.data() + chunk + 4, "IDAT", 4) == 0) break;
        const uint8_t* size = bytes.data() + chunk;
        chunk +=
            12 + ((uint64_t{size[0]} << 24) | (uint64_t{size[1]} << 16) | (uint64_t{size[2]} << 8) | size[3]);
        want = std::min(chunk + 8, length);
      }
    }
  }
  std::fclose(file);
  return error;
}

}  // namespace

DataError decodePng(const void* data, size_t size, const std::string& sourceName, RgbaImage& out,
                    uint32_t maxSide) {
  // the caller's storage is kept for the pixels when it is large enough
  std::vector<uint8_t> pixels = std::move(out.pixels);
  pixels.clear();
  out = RgbaImage{};
  png_image image;
  if (DataError error = beginPng(data, size, sourceName, maxSide, image)) return error;
  const uint32_t width = image.width;
  const uint32_t height = image.height;
  image.format = PNG_FORMAT_RGBA;
  pixels.resize(size_t{width} * height * 4);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(width * 4), nullptr)) {
    // finish_read frees the image's internal state on failure.
    return DataError::damaged(sourceName, DataError::kNoOffset, "complete PNG image data",
                              libpngMessage(image));
  }
  out.width = width;
  out.height = height;
  out.pixels = std::move(pixels);
  return {};
}

DataError decodePngFile(const std::string& path, RgbaImage& out, uint32_t maxSide) {
  std::vector<uint8_t> bytes;
  if (DataError error = readPngBytes(path, bytes)) {
    out = RgbaImage{};
    return error;
  }
  return decodePng(bytes.data(), bytes.size(), path, out, maxSide);
}

DataError readPngFileSize(const std::string& path, uint32_t& width, uint32_t& height, uint32_t maxSide) {
  width = height = 0;
  std::vector<uint8_t> bytes;
  if (DataError error = readPngBytes(path, bytes, true)) return error;
  png_image image;
  if (DataError error = beginPng(bytes.data(), bytes.size(), path, maxSide, image)) return error;
  width = image.width;
  height = image.height;
  png_image_free(&image);
  return {};
}

bool encodePng(const uint8_t* rgba, uint32_t width, uint32_t height, std::vector<uint8_t>& out,
               std::string& error) {
  out.clear();
  if (!rgba || width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) {
    error = "PNG encode: bad image (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;

  const png_int_32 stride = static_cast<png_int_32>(width * 4);
  png_alloc_size_t size = 0;
  // First pass measures, second pass writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, stride, nullptr)) {
    error = "PNG encode: " + libpngMessage(image);
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, stride, nullptr)) {
    out.clear();
    error = "PNG encode: " + libpngMessage(image);
    return false;
  }
  out.resize(size);
  return true;
}

bool encodePngFile(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height,
                   std::string& error) {
  std::vector<uint8_t> bytes;
  if (!encodePng(rgba, width, height, bytes, error)) {
    error = path + ": " + error;
    return false;
  }
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return fail(error, path, "cannot create file");
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
      std::remove(temporary.c_str());
      return fail(error, path, "write error");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    return fail(error, path, "cannot rename the written file into place: " + ec.message());
  }
  return true;
}

}  // namespace Platform
