#include "platform/image/Png.h"

#include <png.h>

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

}  // namespace

bool decodePng(const void* data, size_t size, const std::string& sourceName, RgbaImage& out,
               std::string& error) {
  out = RgbaImage{};
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!data || size < sizeof(kSignature)) return fail(error, sourceName, "too short to be a PNG file");
  if (std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
    return fail(error, sourceName, "not a PNG file (bad signature)");

  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size))
    return fail(error, sourceName, "bad PNG header: " + libpngMessage(image));

  const uint32_t width = image.width;
  const uint32_t height = image.height;
  if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide ||
      size_t{width} * height * 4 > kMaxPngBytes) {
    png_image_free(&image);
    return fail(error, sourceName,
                "image size " + std::to_string(width) + " x " + std::to_string(height) +
                    " is outside the accepted range (at most " + std::to_string(kMaxPngSide) +
                    " pixels a side)");
  }

  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(size_t{width} * height * 4);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(width * 4), nullptr)) {
    // finish_read frees the image's internal state on failure.
    return fail(error, sourceName, "truncated or corrupt PNG data: " + libpngMessage(image));
  }
  out.width = width;
  out.height = height;
  out.pixels = std::move(pixels);
  return true;
}

bool decodePngFile(const std::string& path, RgbaImage& out, std::string& error) {
  out = RgbaImage{};
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return fail(error, path, "cannot open file");
  const std::streamoff end = in.tellg();
  if (end < 0) return fail(error, path, "cannot read file size");
  if (static_cast<uint64_t>(end) > kMaxPngFileBytes)
    return fail(error, path, "file too large for a PNG picture (" + std::to_string(end) + " bytes)");
  std::vector<uint8_t> bytes(static_cast<size_t>(end));
  in.seekg(0);
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), end))
    return fail(error, path, "read error");
  return decodePng(bytes.data(), bytes.size(), path, out, error);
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
