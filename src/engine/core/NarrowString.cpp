/*
 * Keeps a byte string in one heap buffer owned by the object, with a terminator after the counted
 * bytes. C strings, copies and formatted text reach the buffer through assignBytes, while the
 * append methods write behind the present text; both get their room from ensureCapacity, the one
 * place that allocates. A string that has never held text has no buffer, so a null m_data goes
 * with length 0, and methods either test for it or loop zero times.
 */
#include "engine/core/NarrowString.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/MemoryArchive.h"
#include "engine/core/NameId.h"
#include "engine/core/TextFormat.h"
#include "framework/Assert.h"

namespace ORV {

// ---- construction -----------------------------------------------------------

NarrowString::NarrowString(const char* text) {
  if (text != nullptr) assignBytes(text, static_cast<std::uint32_t>(std::strlen(text)));
}

NarrowString::NarrowString(const char* bytes, std::uint32_t count) { assignBytes(bytes, count); }

NarrowString::NarrowString(const NarrowString& other) {
  // An empty source leaves the copy without a buffer, even when the source still keeps one.
  if (other.m_length > 0) assignBytes(other.m_data, other.m_length);
}

NarrowString::NarrowString(NarrowString&& other) noexcept
    : m_data(other.m_data), m_capacity(other.m_capacity), m_length(other.m_length) {
  // Ownership has moved, so the source lets go; otherwise both destructors would delete the same
  // buffer.
  other.m_data = nullptr;
  other.m_capacity = 0;
  other.m_length = 0;
}

NarrowString::~NarrowString() { delete[] m_data; }

NarrowString NarrowString::fromWideText(const char16_t* text) {
  NarrowString result;
  std::uint32_t n = 0;
  if (text != nullptr) {
    while (text[n] != 0) ++n;
  }
  if (n == 0) return result;
  result.ensureCapacity(n, 0);
  // Only the low byte survives: unit 0x0141 becomes 0x41, the letter A.
  for (std::uint32_t i = 0; i < n; ++i) result.m_data[i] = static_cast<char>(text[i] & 0xff);
  result.m_data[n] = 0;
  result.m_length = n;
  return result;
}

// ---- assignment -------------------------------------------------------------

void NarrowString::assign(const NarrowString& other) {
  if (this == &other) return;
  assignBytes(other.m_data, other.m_length);
}

NarrowString& NarrowString::operator=(NarrowString&& other) noexcept {
  // Without this test a self-move would free the buffer and go on pointing at it.
  if (this == &other) return *this;
  delete[] m_data;
  m_data = std::exchange(other.m_data, nullptr);
  m_capacity = std::exchange(other.m_capacity, 0u);
  m_length = std::exchange(other.m_length, 0u);
  return *this;
}

void NarrowString::assignCString(const char* text) {
  assignBytes(text, text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0u);
}

void NarrowString::assignBytes(const char* bytes, std::uint32_t count) {
  if (count == 0) {
    clear();
    return;
  }
  // The range includes the terminator's slot. A direct memcpy could be given overlapping ranges;
  // the detour instead ends with a new buffer of exactly count bytes plus terminator, so capacity
  // can shrink here.
  if (m_data != nullptr && bytes >= m_data && bytes <= m_data + m_capacity) {
    // the source lives in this buffer: copy it out before the buffer changes
    NarrowString copy(bytes, count);
    *this = std::move(copy);
    return;
  }
  ensureCapacity(count, 0);
  std::memcpy(m_data, bytes, count);
  m_data[count] = 0;
  m_length = count;
}

// ---- access and comparison ---------------------------------------------------

const char* NarrowString::cStr() const { return m_data != nullptr ? m_data : emptyCString; }

char NarrowString::at(std::uint32_t index) const {
  VESK_ASSERT(index < m_length);
  return m_data[index];
}

bool NarrowString::equals(const NarrowString& other) const {
  // Emptiness is judged by the first byte, not by the length: a string that starts with a 0 byte
  // equals one without a buffer.
  const bool empty = isEmpty();
  const bool otherEmpty = other.isEmpty();
  if (empty || otherEmpty) return empty == otherEmpty;
  return m_length == other.m_length && std::memcmp(m_data, other.m_data, m_length) == 0;
}

bool NarrowString::compare(const NarrowString& other, bool ignoreCase) const {
  // Two strings without buffers do not match here, though equals accepts them. An emptied string
  // that kept its buffer does match one without, as both lengths are 0.
  if (m_data == nullptr || m_length != other.m_length) return false;
  const char* theirs = other.cStr();
  if (!ignoreCase) return std::memcmp(m_data, theirs, m_length) == 0;
  for (std::uint32_t i = 0; i < m_length; ++i) {
    // tolower is undefined for negative values other than EOF, hence the casts for bytes above
    // 0x7F.
    if (std::tolower(static_cast<unsigned char>(m_data[i])) !=
        std::tolower(static_cast<unsigned char>(theirs[i]))) {
      return false;
    }
  }
  return true;
}

// ---- editing ----------------------------------------------------------------

void NarrowString::toLower() {
  for (std::uint32_t i = 0; i < m_length; ++i) {
    // ASCII letters only: 'A' (0x41) becomes 'a' (0x61), and bytes above 0x7F stay as they are.
    if (m_data[i] >= 'A' && m_data[i] <= 'Z') m_data[i] = static_cast<char>(m_data[i] + 0x20);
  }
}

void NarrowString::replaceChar(char from, char to) {
  for (std::uint32_t i = 0; i < m_length; ++i) {
    if (m_data[i] == from) m_data[i] = to;
  }
}

std::uint32_t NarrowString::findLastChar(char c) const {
  // i runs one ahead of the index so that the unsigned counter can stop at 0: in "a/b/c" the
  // search for '/' hits at i = 4 and returns 3.
  for (std::uint32_t i = m_length; i > 0; --i) {
    if (m_data[i - 1] == c) return i - 1;
  }
  return kNotFound;
}

void NarrowString::truncate(std::uint32_t index) {
  if (index >= m_length) return;
  m_length = index;
  m_data[index] = 0;
}

NarrowString NarrowString::substring(std::uint32_t start, std::uint32_t count) const {
  // Summed in 64 bits, since start 0xFFFFFFFF plus count 2 would wrap to 1 in 32 bits and pass. A
  // range running past the end gives an empty string, not a shortened one.
  if (std::uint64_t(start) + count > m_length) return NarrowString();
  return NarrowString(m_data + start, count);
}

void NarrowString::clear() {
  if (m_data != nullptr) m_data[0] = 0;
  m_length = 0;
}

void NarrowString::append(const NarrowString& other) {
  const std::uint32_t n = other.m_length;
  if (n == 0) return;
  if (&other == this && m_capacity < m_length + n) {
    NarrowString copy(other);
    append(copy);
    return;
  }
  const std::uint32_t old = m_length;
  ensureCapacity(old + n, old);
  std::memmove(m_data + old, other.m_data, n);
  m_length = old + n;
  m_data[m_length] = 0;
}

void NarrowString::appendCString(const char* text) {
  const std::uint32_t n = text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
  if (n == 0) return;
  // Growing could free the source, and writing at the end would overwrite its terminator, so text
  // from this buffer is duplicated first.
  if (m_data != nullptr && text >= m_data && text <= m_data + m_capacity) {
    NarrowString copy(text, n);
    append(copy);
    return;
  }
  const std::uint32_t old = m_length;
  ensureCapacity(old + n, old);
  std::memcpy(m_data + old, text, n);
  m_length = old + n;
  m_data[m_length] = 0;
}

void NarrowString::appendChar(char c) {
  const std::uint32_t old = m_length;
  // Growth is to the exact size, so adding single characters to a full buffer reallocates on each
  // call.
  ensureCapacity(old + 1, old);
  m_data[old] = c;
  m_length = old + 1;
  m_data[m_length] = 0;
}

void NarrowString::format(const char* fmt, ...) {
  char buffer[kFormatBufferSize];
  va_list args;
  va_start(args, fmt);
  // The text is built on the stack before this string changes, so an argument may point into the
  // present buffer.
  const std::uint32_t needed = formatEngineText(buffer, kFormatBufferSize, fmt, args);
  va_end(args);
  VESK_ASSERT_TEXT(needed <= kFormatBufferSize - 2, "formatted text longer than 1022 bytes");
  // recounted: a %c of 0 ends the text early
  assignBytes(buffer, static_cast<std::uint32_t>(std::strlen(buffer)));
}

// ---- search -----------------------------------------------------------------

const char* NarrowString::find(const char* text, bool fromEnd, std::uint32_t* outIndex) const {
  if (outIndex != nullptr) *outIndex = kNotFound;
  if (text == nullptr || m_data == nullptr) return nullptr;
  const std::uint32_t n = static_cast<std::uint32_t>(std::strlen(text));
  if (n > m_length) return nullptr;
  const char* hit = nullptr;
  if (fromEnd) {
    // Starts are tried from the last that fits: for "bc" in "abcabc", i begins at 5 and matches at
    // index 4. An empty text matches at once, giving the length as index, where the forward search
    // gives 0.
    for (std::uint32_t i = m_length - n + 1; i > 0; --i) {
      if (std::memcmp(m_data + i - 1, text, n) == 0) {
        hit = m_data + i - 1;
        break;
      }
    }
  } else {
    // stops at the first 0 byte of this string
    hit = std::strstr(m_data, text);
  }
  if (hit != nullptr && outIndex != nullptr) *outIndex = static_cast<std::uint32_t>(hit - m_data);
  return hit;
}

float NarrowString::toFloat() const { return static_cast<float>(std::atof(cStr())); }

// ---- record -----------------------------------------------------------------

void NarrowString::serialize(MemoryArchive& archive) {
  std::uint32_t count = m_length;
  archive.serializeU32(count);
  if (!archive.isReading()) {
    if (count > 0) archive.serializeBytes(m_data, count);
    return;
  }
  // The count comes from the data, so it is checked before it sizes an allocation.
  if (!archive.checkCount(count, 1, "string bytes") || count == 0) {
    clear();
    return;
  }
  ensureCapacity(count, 0);
  archive.serializeBytes(m_data, count);
  m_data[count] = 0;
  m_length = count;
}

// ---- storage ----------------------------------------------------------------

void NarrowString::ensureCapacity(std::uint32_t n, std::uint32_t keep) {
  // Returning here leaves the text and length untouched whatever keep is; callers set the length
  // after writing.
  if (m_data != nullptr && n <= m_capacity) return;
  char* fresh = new char[std::size_t(n) + 1];
  // Callers that replace the text pass keep 0, those that append pass the old length. The copy
  // must come before the old buffer is deleted.
  if (m_data != nullptr && keep > 0) std::memcpy(fresh, m_data, keep);
  fresh[keep] = 0;
  delete[] m_data;
  m_data = fresh;
  m_capacity = n;
  if (m_length > keep) m_length = keep;
}

}  // namespace ORV
