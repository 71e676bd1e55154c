/*
 * Parses a bitmap font description held in memory and replays it as calls on the font being built.
 * The text reader cuts the content into lines, splits each into a tag and key=value pairs, and
 * judges completeness after the last line. The binary reader checks the magic, then walks typed
 * blocks, checking each block's bounds before a per-type method decodes it. Both keep the outline
 * thickness in a member until the common values are set, so info has to precede common in the file
 * for it to count.
 */
#include "framework/fonts/ABFGFontLoader.h"

#include <cstring>
#include <utility>
#include <vector>

#include "framework/fonts/ABFGFont.h"
#include "platform/Log.h"

namespace Vesk {

namespace {

bool isWhite(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Base-10 integer at the start of the text (leading white space allowed), clamped
/// to 32 bits; 0 when no digits follow.
int32_t parseNumber(const std::string& text) {
  size_t k = 0;
  while (k < text.size() && isWhite(static_cast<uint8_t>(text[k]))) ++k;
  bool negative = false;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) {
    negative = text[k] == '-';
    ++k;
  }
  int64_t value = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
    value = value * 10 + (text[k] - '0');
    // Capping after each digit keeps the next value * 10 + 9 far inside 64 bits, yet leaves a
    // number beyond both 32-bit limits: "-99999999999" is held at 4294967296, negated and returned
    // as INT32_MIN.
    if (value > int64_t{1} << 32) value = int64_t{1} << 32;
    ++k;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The pairs of one text line in file order. Duplicate keys are kept, and the backward search makes
// "x=1 x=2" read as 2.
struct KeyValues {
  std::vector<std::pair<std::string, std::string>> pairs;

  /// The last value given for the key, or null.
  const std::string* find(const char* key) const {
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
      if (it->first == key) return &it->second;
    }
    return nullptr;
  }
  // A missing key and a value without leading digits both give 0, so callers that must tell absent
  // from 0 use find first.
  int32_t number(const char* key) const {
    const std::string* value = find(key);
    return value ? parseNumber(*value) : 0;
  }
};

}  // namespace

ABFGFontLoader::ABFGFontLoader(const uint8_t* content, size_t size, ABFGFont& font, std::string fontPath)
    : m_content(content), m_size(size), m_font(font), m_fontPath(std::move(fontPath)) {}

// ---- text form ------------------------------------------------------------------------------

Platform::DataError ABFGFontLoaderTextFormat::load() {
  m_position = 0;
  while (m_position < m_size) {
    const uint8_t* start = m_content + m_position;
    const void* newline = std::memchr(start, '\n', m_size - m_position);
    const size_t end =
        newline ? static_cast<size_t>(static_cast<const uint8_t*>(newline) - m_content) : m_size;
    // The range excludes the newline, and readLine treats a '\r' before it as white space. A last
    // line without a newline ends at m_size; the + 1 below then ends the loop.
    readLine(m_position, end);
    m_position = end + 1;
  }
  // A damaged, cut or empty file reads as lines of nothing: without these it would make a font
  // with no glyphs, whose texts vanish without a word.
  if (!m_commonRead) {
    return Platform::DataError::damaged(m_fontPath, m_size, "a \"common\" line (the font's line height)",
                                        m_size == 0 ? "an empty file" : "none in the file");
  }
  if (m_charLines == 0) {
    return Platform::DataError::damaged(m_fontPath, m_size, "\"char\" lines (the font's glyphs)",
                                        "none in the file");
  }
  // -1 means no count was given and skips the check. With a count of 95, 90 char lines fail, while
  // extra lines are accepted.
  if (m_declaredChars >= 0 && m_charLines < m_declaredChars) {
    return Platform::DataError::damaged(
        m_fontPath, m_size, std::to_string(m_declaredChars) + " \"char\" lines (its \"chars\" count)",
        std::to_string(m_charLines) + " before the end of the file");
  }
  return {};
}

// Collects all pairs before acting on the tag, so the order of keys within a line doesn't matter.
// Lines with an unknown tag are ignored.
void ABFGFontLoaderTextFormat::readLine(size_t begin, size_t end) {
  size_t pos = begin;
  const auto skipWhite = [&] {
    while (pos < end && isWhite(m_content[pos])) ++pos;
  };
  // Takes a quoted run with its quotes, or else everything up to white space or '='. Quotes let a
  // file name hold spaces, but a quoted number parses as 0 because a quote is no digit. The result
  // may be empty.
  const auto token = [&] {
    const size_t from = pos;
    if (pos < end && m_content[pos] == '"') {
      ++pos;
      while (pos < end && m_content[pos] != '"') ++pos;
      if (pos < end) ++pos;
    } else {
      while (pos < end && !isWhite(m_content[pos]) && m_content[pos] != '=') ++pos;
    }
    return std::string(reinterpret_cast<const char*>(m_content + from), pos - from);
  };

  skipWhite();
  const std::string tag = token();
  if (tag.empty()) return;
  KeyValues values;
  // Each pass that continues steps over one '=', so the loop ends even with empty keys or values:
  // "a=b=c" gives the pair a, b and then an empty key with c.
  for (;;) {
    skipWhite();
    if (pos >= end) break;
    std::string key = token();
    skipWhite();
    // A key without '=' ends the line.
    if (pos >= end || m_content[pos] != '=') break;
    ++pos;
    skipWhite();
    values.pairs.emplace_back(std::move(key), token());
  }

  if (tag == "info") {
    // A line without the key leaves the earlier value in place.
    if (values.find("outline")) m_outline = static_cast<int16_t>(values.number("outline"));
  } else if (tag == "common") {
    m_commonRead = true;
    m_font.setCommonValues(
        static_cast<int16_t>(values.number("lineHeight")), static_cast<int16_t>(values.number("base")),
        static_cast<int16_t>(values.number("scaleW")), static_cast<int16_t>(values.number("scaleH")),
        values.number("pages"), values.number("packed") != 0, m_outline);
  } else if (tag == "chars") {
    if (values.find("count")) m_declaredChars = values.number("count");
  } else if (tag == "char") {
    ++m_charLines;
    m_font.addGlyph(values.number("id"), values.number("x"), values.number("y"), values.number("width"),
                    values.number("height"), values.number("xoffset"), values.number("yoffset"),
                    values.number("xadvance"), values.number("page"), values.number("chnl"));
  } else if (tag == "kerning") {
    m_font.addKerningPair(values.number("first"), values.number("second"), values.number("amount"));
  } else if (tag == "page") {
    const std::string* file = values.find("file");
    // The value keeps its quotes: drop its first and last characters.
    const std::string name = file && file->size() >= 2 ? file->substr(1, file->size() - 2) : std::string();
    m_font.addPage(values.number("id"), name);
  }
}

// ---- binary form ------------------------------------------------------------------------------

namespace {

constexpr uint8_t kMagic[4] = {'B', 'M', 'F', 3};
constexpr const char* kExpectedMagic = "the magic \"BMF\" and version 3";
constexpr const char* kExpectedBlockType = "a block type from 1 to 5";

// Two hex digits a byte: 0x42, 0x4d becomes "42 4d". With count 0 no byte is read.
std::string hexBytes(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t k = 0; k < count; ++k) {
    if (k) text += ' ';
    text += kDigits[bytes[k] >> 4];
    text += kDigits[bytes[k] & 15];
  }
  return text.empty() ? std::string("end of data") : text;
}

/// Little-endian field of `bytes` bytes at `offset` of a payload of `size` bytes; 0 past its end.
uint32_t fieldAt(const uint8_t* payload, size_t size, size_t offset, size_t bytes) {
  if (offset + bytes > size) return 0;
  uint32_t value = 0;
  // The cast precedes the shift because a byte promoted to int and shifted by 24 could reach the
  // sign bit. Bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
  for (size_t k = 0; k < bytes; ++k) value |= static_cast<uint32_t>(payload[offset + k]) << (8 * k);
  return value;
}

}  // namespace

Platform::DataError ABFGFontLoaderBinaryFormat::load() {
  if (m_size < 4 || std::memcmp(m_content, kMagic, 4) != 0) {
    return Platform::DataError::damaged(m_fontPath, 0, kExpectedMagic,
                                        hexBytes(m_content, m_size < 4 ? m_size : 4));
  }
  m_position = 4;
  while (m_position < m_size) {
    const uint8_t type = m_content[m_position];
    if (type < 1 || type > 5) {
      return Platform::DataError::damaged(m_fontPath, m_position, kExpectedBlockType, std::to_string(type));
    }
    if (m_size - m_position < 5) {
      return Platform::DataError::damaged(
          m_fontPath, m_position, "a 5-byte block header",
          "end of data after " + std::to_string(m_size - m_position) + " bytes");
    }
    // One type byte and a four-byte size make the header: a block at 4 with 14 payload bytes has
    // its payload at 9 and the next block at 23.
    const uint32_t payloadSize = fieldAt(m_content, m_size, m_position + 1, 4);
    m_position += 5;
    // Compared with what is left, not added to m_position, so a huge size can't wrap around. The
    // block readers rely on this check and don't test against m_size themselves.
    if (payloadSize > m_size - m_position) {
      return Platform::DataError::damaged(
          m_fontPath, m_position - 5,
          "block " + std::to_string(type) + " of " + std::to_string(payloadSize) + " bytes",
          "the file holds " + std::to_string(m_size - m_position) + " more");
    }
    switch (type) {
      case 1:
        readInfo(m_position, payloadSize);
        break;
      case 2:
        readCommon(m_position, payloadSize);
        break;
      case 3:
        readPages(m_position, payloadSize);
        break;
      case 4:
        readChars(m_position, payloadSize);
        break;
      default:
        readKerningPairs(m_position, payloadSize);
        break;
    }
    m_position += payloadSize;
  }
  return {};
}

// Tells failures apart by comparing the expected text with the constants that load passes to
// damaged, so both places must keep using the same ones.
std::string ABFGFontLoader::logText(const Platform::DataError& error) {
  if (error.expected == kExpectedMagic) return "Unrecognized format for '" + error.file + "'";
  if (error.expected == kExpectedBlockType) {
    return "Unexpected block type (" + error.found + ") in '" + error.file + "' at byte " +
           std::to_string(error.offset);
  }
  return error.message();
}

void ABFGFontLoaderBinaryFormat::readInfo(size_t begin, size_t size) {
  // Byte 13 exists from a size of 14 up; a shorter block leaves m_outline as it was.
  if (size > 13) m_outline = m_content[begin + 13];
}

// A short payload is accepted: fieldAt gives 0 for fields past its end.
void ABFGFontLoaderBinaryFormat::readCommon(size_t begin, size_t size) {
  const uint8_t* p = m_content + begin;
  const uint32_t flags = fieldAt(p, size, 10, 1);
  // The format's documentation numbers the flag bits from the top ("bit 7: packed"
  // is the value 1); its other bits are reserved and written as 0, so either end
  // of the byte marks a packed font.
  const bool packed = (flags & 0x81) != 0;
  m_font.setCommonValues(
      static_cast<int16_t>(fieldAt(p, size, 0, 2)), static_cast<int16_t>(fieldAt(p, size, 2, 2)),
      static_cast<int16_t>(fieldAt(p, size, 4, 2)), static_cast<int16_t>(fieldAt(p, size, 6, 2)),
      static_cast<int32_t>(fieldAt(p, size, 8, 2)), packed, m_outline);
}

void ABFGFontLoaderBinaryFormat::readPages(size_t begin, size_t size) {
  // Ids come from the order of the names: "a\0b\0" gives page 0 at offset 0, page 1 at offset 2
  // and stops at 4. A last name without a terminator takes the rest of the block.
  size_t offset = 0;
  int32_t id = 0;
  while (offset < size) {
    const uint8_t* name = m_content + begin + offset;
    const void* zero = std::memchr(name, 0, size - offset);
    const size_t length =
        zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - name) : size - offset;
    m_font.addPage(id++, std::string(reinterpret_cast<const char*>(name), length));
    offset += length + 1;
  }
}

void ABFGFontLoaderBinaryFormat::readChars(size_t begin, size_t size) {
  if (size % kCharRecordSize != 0) {
    Platform::logLine("FONT", "'%s': chars block of %zu bytes ends in a partial record, which is skipped",
                      m_fontPath.c_str(), size);
  }
  // A block of 45 bytes gives records at 0 and 20; 40 + 20 exceeds 45, so the last five bytes are
  // left.
  for (size_t offset = 0; offset + kCharRecordSize <= size; offset += kCharRecordSize) {
    const uint8_t* r = m_content + begin + offset;
    const auto u16 = [r](size_t at) { return static_cast<int32_t>(fieldAt(r, kCharRecordSize, at, 2)); };
    // Going through int16_t keeps the sign when widening: bytes FE FF are 65534 with u16 but -2
    // here.
    const auto i16 = [r](size_t at) {
      return static_cast<int32_t>(static_cast<int16_t>(fieldAt(r, kCharRecordSize, at, 2)));
    };
    m_font.addGlyph(static_cast<int32_t>(fieldAt(r, kCharRecordSize, 0, 4)), u16(4), u16(6), u16(8), u16(10),
                    i16(12), i16(14), i16(16), r[18], r[19]);
  }
}

void ABFGFontLoaderBinaryFormat::readKerningPairs(size_t begin, size_t size) {
  if (size % kKerningRecordSize != 0) {
    Platform::logLine("FONT", "'%s': kerning block of %zu bytes ends in a partial record, which is skipped",
                      m_fontPath.c_str(), size);
  }
  for (size_t offset = 0; offset + kKerningRecordSize <= size; offset += kKerningRecordSize) {
    const uint8_t* r = m_content + begin + offset;
    // The ids use all 32 bits; the amount goes through int16_t so that FF FF becomes -1, not
    // 65535.
    m_font.addKerningPair(static_cast<int32_t>(fieldAt(r, kKerningRecordSize, 0, 4)),
                          static_cast<int32_t>(fieldAt(r, kKerningRecordSize, 4, 4)),
                          static_cast<int16_t>(fieldAt(r, kKerningRecordSize, 8, 2)));
  }
}

}  // namespace Vesk
