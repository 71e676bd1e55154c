/*
 * Writes a picture to disk through libpng, one row at a time, and turns the failures it detects
 * into a message and false.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace TavrinContent {

bool writePng(const std::string& path, const RgbaPicture& picture, std::string& error) {
  // Declared before setjmp, so each return below, the failure path too, closes the file.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = path + ": cannot open for writing";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = path + ": out of memory";
    return false;
  }
  // With no error handler given, libpng reports failures by jumping back here, so this must be set
  // before the first writing call.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = path + ": write failed";
    return false;
  }
  png_init_io(png, file.get());
  // Fast compression: the pictures are rebuilt at every content change.
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
               8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    // A row is width * 4 bytes: at width 10, row 3 starts at byte 120.
    png_write_row(png, picture.pixels.data() + static_cast<size_t>(y) * picture.width * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace TavrinContent
