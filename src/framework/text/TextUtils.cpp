#include "framework/text/TextUtils.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace Vesk {

// ---- UTF-8 --------------------------------------------------------------------

namespace {

/// Decodes one code point at utf8[i]; returns the bytes used, 0 at the end of
/// the text (terminator, or a sequence cut short by it).
int decodeOne(const unsigned char* utf8, size_t i, char32_t& codePoint) {
  const unsigned char lead = utf8[i];
  if (lead == 0) return 0;
  int extra = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    codePoint = lead & 0x07;
  } else {
    // A stray continuation byte or an impossible lead: taken as it is.
    codePoint = lead;
    return 1;
  }
  for (int j = 1; j <= extra; ++j) {
    const unsigned char next = utf8[i + j];
    if (next == 0) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return extra + 1;
}

}  // namespace

int32_t decodeUtf8(const char* utf8, std::u32string& out) {
  if (!utf8) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  int32_t count = 0;
  size_t i = 0;
  char32_t codePoint = 0;
  while (int used = decodeOne(bytes, i, codePoint)) {
    out.push_back(codePoint);
    ++count;
    i += static_cast<size_t>(used);
  }
  return count;
}

int32_t decodeUtf8(const char* utf8, char32_t* out, int32_t capacity) {
  if (!out || capacity <= 0) return 0;
  int32_t count = 0;
  if (utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    size_t i = 0;
    char32_t codePoint = 0;
    while (count < capacity - 1) {
      const int used = decodeOne(bytes, i, codePoint);
      if (used == 0) break;
      out[count++] = codePoint;
      i += static_cast<size_t>(used);
    }
  }
  out[count] = 0;
  return count;
}

void encodeUtf8Char(char32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint <= 0x10FFFF) {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

std::string encodeUtf8(const char32_t* text) {
  std::string out;
  if (!text) return out;
  for (size_t i = 0; text[i] != 0; ++i) encodeUtf8Char(text[i], out);
  return out;
}

// ---- searches and conversions -----------------------------------------------

int32_t indexOfCodePoint(const char32_t* text, char32_t value) {
  return indexOfCodePointFrom(text, value, 0);
}

int32_t indexOfCodePointFrom(const char32_t* text, char32_t value, int32_t start) {
  if (!text || start < 0) return -1;
  for (int32_t i = start; text[i] != 0; ++i) {
    if (text[i] == value) return i;
  }
  return -1;
}

int32_t narrowCopy(char* out, const char32_t* text, int32_t capacity) {
  if (!out || capacity <= 0) return 0;
  int32_t count = 0;
  if (text) {
    while (count < capacity - 1 && text[count] != 0) {
      out[count] = static_cast<char>(text[count] & 0xFF);
      ++count;
    }
  }
  out[count] = 0;
  return count;
}

std::u32string toWideText(const char* text) {
  std::u32string out;
  if (!text) return out;
  std::mbstate_t state{};
  const char* cursor = text;
  size_t left = std::strlen(text);
  while (left > 0) {
    wchar_t wide = 0;
    const size_t used = std::mbrtowc(&wide, cursor, left, &state);
    if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) {
      // Not valid in this locale: keep the byte and resynchronise.
      out.push_back(static_cast<unsigned char>(*cursor));
      state = std::mbstate_t{};
      ++cursor;
      --left;
      continue;
    }
    if (used == 0) break;
    out.push_back(static_cast<char32_t>(wide));
    cursor += used;
    left -= used;
  }
  return out;
}

std::string toNarrowText(const char32_t* text) {
  std::string out;
  if (!text) return out;
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  for (size_t i = 0; text[i] != 0; ++i) {
    const size_t used = std::wcrtomb(bytes, static_cast<wchar_t>(text[i]), &state);
    if (used == static_cast<size_t>(-1)) {
      out.push_back('?');
      state = std::mbstate_t{};
      continue;
    }
    out.append(bytes, used);
  }
  return out;
}

// ---- word wrap ----------------------------------------------------------------

WrappedText::WrappedText(size_t maxBlocks, size_t blockCapacity)
    : blocks(maxBlocks < 1 ? 1 : maxBlocks, std::vector<char32_t>(blockCapacity < 1 ? 1 : blockCapacity, 0)) {
}

WrappedText WrappedText::forText(const char32_t* text) {
  size_t length = 0;
  size_t sections = 0;
  if (text) {
    for (; text[length] != 0; ++length) sections += text[length] == 0xA7 ? 1 : 0;
  }
  // Every code point adds at most itself and one inserted break to a block. Lines
  // pushed on by the height limit can need more blocks than the section signs
  // announce; those are added as the wrap needs them (see wrapWideText).
  WrappedText result(sections + 1, 2 * length + 3);
  return result;
}

namespace {

constexpr char32_t kLineBreak = 10;
constexpr char32_t kSectionSign = 0xA7;

/// The wrap's cursor over the result's blocks, with every write checked.
class BlockWriter {
 public:
  BlockWriter(WrappedText& result, size_t maxBlocks) : m_result(result), m_maxBlocks(maxBlocks) {}

  char32_t* block(int32_t b) { return m_result.blocks[static_cast<size_t>(b)].data(); }
  int32_t capacity(int32_t b) const {
    return static_cast<int32_t>(m_result.blocks[static_cast<size_t>(b)].size());
  }

  /// Makes block b available (empty); false when the result has no room for it.
  bool openBlock(int32_t b) {
    if (static_cast<size_t>(b) >= m_maxBlocks) return false;
    if (static_cast<size_t>(b) >= m_result.blocks.size()) {
      m_result.blocks.emplace_back(m_result.blocks.front().size(), 0);
    }
    block(b)[0] = 0;
    return true;
  }

 private:
  WrappedText& m_result;
  size_t m_maxBlocks;
};

}  // namespace

void wrapWideText(const char32_t* text, float widthLimit, float heightLimit, WrappedText& result,
                  const TextMeasurer& font) {
  result.truncated = false;
  result.blockCount = 1;
  if (result.blocks.empty()) result.blocks.emplace_back(1, 0);
  // forText sizes the blocks for the worst case; a caller-sized result may grow
  // up to one block per code point when lines are pushed on by the height limit.
  size_t length = 0;
  if (text) {
    while (text[length] != 0) ++length;
  }
  const size_t maxBlocks = result.blocks.size() > length + 1 ? result.blocks.size() : length + 1;
  BlockWriter writer(result, maxBlocks);
  writer.openBlock(0);
  if (!text || length == 0) return;

  if (text[0] == kLineBreak) {
    char32_t* out = writer.block(0);
    const int32_t cap = writer.capacity(0);
    int32_t i = 0;
    for (; i < cap - 1 && text[i] != 0; ++i) out[i] = text[i];
    out[i] = 0;
    result.truncated = text[i] != 0;
    return;
  }

  int32_t b = 0;   // current block
  int32_t p = 0;   // write position in block b
  int32_t s = 0;   // start of the current line in block b
  int32_t k = -1;  // last break opportunity (space or line break) of the line
  int32_t n = 0;   // line breaks in block b
  const float lineHeight = font.getLineHeight();

  for (size_t i = 0; i < length; ++i) {
    const char32_t c = text[i];
    if (c == kSectionSign) {
      if (!writer.openBlock(b + 1)) {
        result.truncated = true;
        break;
      }
      b += 1;
      p = 0;
      s = 0;
      k = -1;
      n = 0;
      continue;
    }
    char32_t* out = writer.block(b);
    // Room for c, a break that may be inserted before it, and the terminator.
    if (p + 2 >= writer.capacity(b)) {
      result.truncated = true;
      break;
    }
    out[p] = c;
    out[p + 1] = 0;
    int32_t q = p + 1;
    if (c == kLineBreak) {
      n += 1;
      s = q;
      k = p;
    } else {
      const float width = font.getTextWidth(out + s);
      if (width > widthLimit && k + 1 == s) {
        // No place to break in this line: break right before c.
        if (c == U' ') {
          out[p] = kLineBreak;
        } else {
          out[p + 1] = c;
          out[p] = kLineBreak;
          out[p + 2] = 0;
          q = p + 2;
        }
        n += 1;
        k = p;
        s = p + 1;
      } else if (width > widthLimit) {
        out[k] = kLineBreak;
        n += 1;
        s = k + 1;
      } else if (c == U' ') {
        k = p;
      }
      if (n > 0 && lineHeight * static_cast<float>(n) > heightLimit) {
        // The current line starts the next block.
        if (!writer.openBlock(b + 1)) {
          result.truncated = true;
          break;
        }
        out = writer.block(b);
        char32_t* next = writer.block(b + 1);
        const int32_t moved = q - s;
        for (int32_t j = 0; j < moved; ++j) next[j] = out[s + j];
        next[moved] = 0;
        out[s - 1] = 0;
        b += 1;
        q = moved;
        s = 0;
        k = -1;
        n = 0;
      }
    }
    p = q;
  }
  result.blockCount = b + 1;
}

}  // namespace Vesk
