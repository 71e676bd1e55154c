#pragma once
// The readers of bitmap font description files, in their text form (".fnt"
// lines of a tag and key=value pairs) and their binary form (magic "BMF",
// version 3, typed blocks). Both feed the building steps of an ABFGFont (common
// values, glyph, kerning pair, page).
//
// Binary layout (little-endian), as the font tools write it:
//   0  "BMF" and the version byte 3
//   4  blocks: type (u8), payload size n (u32), n bytes of payload
//      1 info:    outline thickness at byte 13; the rest is skipped
//      2 common:  u16 line height, base, scale width, scale height, page count;
//                 flags byte at 10 (packed)
//      3 pages:   zero-terminated file names, page 0 first
//      4 chars:   20-byte records: u32 id, u16 x, y, width, height,
//                 i16 x offset, y offset, x advance, u8 page, u8 channel
//      5 kerning: 10-byte records: u32 first, u32 second, i16 amount
//
// The file is untrusted: every read is bounded by the content size; a block that
// runs past the end of the file, a wrong magic or an unknown block type fails the
// read (a DataError naming the file and the byte, for the caller to log) and
// keeps what was built before it. A text file that gives no line height, no glyph
// or fewer glyphs than it announces fails the same way.
// A reader is made for one load and deleted after it; the content stays the caller's.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DataError.h"

namespace Vesk {

class ABFGFont;

class ABFGFontLoader {
 public:
  ABFGFontLoader(const uint8_t* content, size_t size, ABFGFont& font, std::string fontPath);
  virtual ~ABFGFontLoader() = default;
  ABFGFontLoader(const ABFGFontLoader&) = delete;
  ABFGFontLoader& operator=(const ABFGFontLoader&) = delete;

  /// Reads the whole content into the font; the error says where it stopped.
  virtual Platform::DataError load() = 0;

  /// The line the font's loader logs for a failed read: "Unrecognized format for
  /// '<path>'" for a wrong magic, "Unexpected block type (<n>) ..." for an unknown
  /// block, else the error's message.
  static std::string logText(const Platform::DataError& error);

 protected:
  size_t m_position = 0;
  const uint8_t* m_content;
  size_t m_size;
  ABFGFont& m_font;
  std::string m_fontPath;
  int16_t m_outline = 0;
};

class ABFGFontLoaderTextFormat final : public ABFGFontLoader {
 public:
  using ABFGFontLoader::ABFGFontLoader;
  /// Reads every line; malformed lines yield partial or zero values. Fails (after reading
  /// every line it could) when the file has no "common" line, no "char" line, or fewer
  /// "char" lines than its "chars count" gives: an empty, damaged or cut file.
  Platform::DataError load() override;

 private:
  void readLine(size_t begin, size_t end);

  bool m_commonRead = false;
  int32_t m_charLines = 0;
  /// The "chars count" of the file; -1 when it gives none.
  int32_t m_declaredChars = -1;
};

class ABFGFontLoaderBinaryFormat final : public ABFGFontLoader {
 public:
  static constexpr size_t kCharRecordSize = 20;
  static constexpr size_t kKerningRecordSize = 10;

  using ABFGFontLoader::ABFGFontLoader;
  Platform::DataError load() override;

 private:
  void readInfo(size_t begin, size_t size);
  void readCommon(size_t begin, size_t size);
  void readPages(size_t begin, size_t size);
  void readChars(size_t begin, size_t size);
  void readKerningPairs(size_t begin, size_t size);
};

}  // namespace Vesk
