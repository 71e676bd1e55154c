/*
 * Keeps text as 16-bit units in one heap buffer that the string owns, and converts it to and from
 * 8-bit forms. A null m_data stands for an empty string; otherwise the buffer has room for
 * m_capacity units plus a terminator. Methods that add text call ensureCapacity() first, write
 * their units, and then set both m_length and the terminator, which ensureCapacity() does not do
 * for the new length. Incoming bytes are widened one to one, while output is either the low byte
 * of each unit or UTF-8.
 */
#include "engine/core/WideString.h"

#include <cstdarg>
#include <cstring>

#include "engine/core/MemoryArchive.h"
#include "engine/core/NarrowString.h"
#include "engine/core/TextFormat.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

// Lets cStr() return a terminated text even when no buffer exists.
const char16_t kEmptyWideText[1] = {0};

std::uint32_t wideTextLength(const char16_t* text) {
  std::uint32_t n = 0;
  if (text != nullptr) {
    while (text[n] != 0) ++n;
  }
  return n;
}

// Folds A to Z only, for example 0x41 to 0x61; accented and other letters stay as they are.
char16_t foldLower(char16_t unit) { return (unit >= u'A' && unit <= u'Z') ? char16_t(unit + 0x20) : unit; }

// Bytes that writeUtf8() emits for a unit: 1 for 0x41, 2 for 0xE9, 3 for 0x20AC and 0 for a
// surrogate. The two must agree, because toUtf8() sizes its buffer from this count.
std::uint32_t utf8UnitLength(char16_t unit) {
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  if (unit >= 0xD800 && unit <= 0xDFFF) return 0;
  return 3;
}

}  // namespace

// ---- construction -----------------------------------------------------------

WideString::WideString(const char16_t* text) { assignUnits(text, wideTextLength(text)); }

WideString::WideString(const WideString& other, std::uint32_t count) {
  VESK_ASSERT(count <= other.m_length);
  if (count > 0) assignUnits(other.m_data, count);
}

WideString::WideString(const WideString& other) {
  if (other.m_length > 0) assignUnits(other.m_data, other.m_length);
}

WideString::WideString(WideString&& other) noexcept
    : m_data(other.m_data), m_capacity(other.m_capacity), m_length(other.m_length) {
  // The source must let go of the buffer, or both destructors would delete it.
  other.m_data = nullptr;
  other.m_capacity = 0;
  other.m_length = 0;
}

WideString::~WideString() { freeBuffer(); }

WideString WideString::fromCString(const char* text) {
  WideString result;
  result.assignCString(text);
  return result;
}

WideString WideString::fromNarrowString(const NarrowString& text) {
  WideString result;
  const std::uint32_t n = text.length();
  if (n == 0) return result;
  result.ensureCapacity(n, 0);
  const char* bytes = text.cStr();
  // Going through unsigned char avoids sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (std::uint32_t i = 0; i < n; ++i) result.m_data[i] = static_cast<unsigned char>(bytes[i]);
  result.m_data[n] = 0;
  result.m_length = n;
  return result;
}

WideString WideString::fromUnits(const char16_t* units, std::uint32_t count) {
  WideString result;
  if (count > 0) result.assignUnits(units, count);
  return result;
}

WideString WideString::concat(const WideString& a, const WideString& b) {
  WideString result(a);
  result.append(b);
  return result;
}

const WideString& WideString::emptyString() {
  static const WideString s_empty;
  return s_empty;
}

// ---- assignment -------------------------------------------------------------

WideString& WideString::operator=(const WideString& other) {
  if (this == &other) return *this;
  // Assigning an empty string releases the buffer, whereas assignUnits() with count 0 keeps it for
  // reuse.
  if (other.isEmpty()) {
    freeBuffer();
    return *this;
  }
  assignUnits(other.m_data, other.m_length);
  return *this;
}

WideString& WideString::operator=(WideString&& other) noexcept {
  if (this == &other) return *this;
  freeBuffer();
  m_data = other.m_data;
  m_capacity = other.m_capacity;
  m_length = other.m_length;
  other.m_data = nullptr;
  other.m_capacity = 0;
  other.m_length = 0;
  return *this;
}

void WideString::assignCString(const char* text) {
  const std::uint32_t n = text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
  if (n == 0) {
    freeBuffer();
    return;
  }
  ensureCapacity(n, 0);
  for (std::uint32_t i = 0; i < n; ++i) m_data[i] = static_cast<unsigned char>(text[i]);
  m_data[n] = 0;
  m_length = n;
}

void WideString::assignWideText(const char16_t* text) { assignUnits(text, wideTextLength(text)); }

// Replaces the text with count units; units may be null when count is 0. A source inside this
// buffer, such as cStr() + 2, goes through a temporary, whose own buffer is still null, so the
// nested call takes the plain path.
void WideString::assignUnits(const char16_t* units, std::uint32_t count) {
  if (count == 0) {
    if (m_data != nullptr) m_data[0] = 0;
    m_length = 0;
    return;
  }
  if (m_data != nullptr && units >= m_data && units < m_data + m_capacity + 1) {
    // the source lives in this buffer: copy it out before the buffer changes
    WideString copy = fromUnits(units, count);
    *this = std::move(copy);
    return;
  }
  ensureCapacity(count, 0);
  std::memcpy(m_data, units, count * sizeof(char16_t));
  m_data[count] = 0;
  m_length = count;
}

// ---- access and comparison ---------------------------------------------------

const char16_t* WideString::cStr() const { return m_data != nullptr ? m_data : kEmptyWideText; }

char16_t WideString::at(std::uint32_t index) const {
  VESK_ASSERT(index < m_length);
  return m_data[index];
}

bool WideString::operator==(const WideString& other) const {
  const bool empty = isEmpty();
  const bool otherEmpty = other.isEmpty();
  // An empty string may or may not have a buffer; both forms are equal, and memcmp is not reached
  // with a null pointer.
  if (empty || otherEmpty) return empty == otherEmpty;
  return m_length == other.m_length && std::memcmp(m_data, other.m_data, m_length * sizeof(char16_t)) == 0;
}

bool WideString::compare(const WideString& other, bool ignoreCase) const {
  if (m_data == nullptr) return false;
  if (!ignoreCase) return *this == other;
  if (m_length != other.m_length) return false;
  const char16_t* theirs = other.cStr();
  for (std::uint32_t i = 0; i < m_length; ++i) {
    if (foldLower(m_data[i]) != foldLower(theirs[i])) return false;
  }
  return true;
}

// ---- editing ----------------------------------------------------------------

void WideString::toLower() {
  for (std::uint32_t i = 0; i < m_length; ++i) m_data[i] = foldLower(m_data[i]);
}

void WideString::replaceChar(char from, char to) {
  // Widened the same way as in assignCString(), so a byte above 0x7F matches the unit it was
  // stored as.
  const char16_t fromUnit = static_cast<unsigned char>(from);
  const char16_t toUnit = static_cast<unsigned char>(to);
  for (std::uint32_t i = 0; i < m_length; ++i) {
    if (m_data[i] == fromUnit) m_data[i] = toUnit;
  }
}

std::uint32_t WideString::findLastChar(char16_t unit) const {
  // i stays one above the tested index, so the unsigned counter stops at 0 without wrapping. An
  // empty string falls through to kNotFound.
  for (std::uint32_t i = m_length; i > 0; --i) {
    if (m_data[i - 1] == unit) return i - 1;
  }
  return kNotFound;
}

// Only shortens; the buffer and its capacity stay for later appends.
void WideString::truncate(std::uint32_t index) {
  if (index >= m_length) return;
  m_length = index;
  m_data[index] = 0;
}

WideString WideString::substring(std::uint32_t start, std::uint32_t count) const {
  // The sum is taken in 64 bits: start 0xFFFFFFFF with count 2 would wrap to 1 and pass. A range
  // past the end gives an empty string, not a clipped one: start 2, count 2 on "abc" gives
  // nothing.
  if (std::uint64_t(start) + count > m_length) return WideString();
  return fromUnits(m_data + start, count);
}

void WideString::append(const WideString& other) {
  const std::uint32_t n = other.m_length;
  if (n == 0) return;
  if (m_data == nullptr) {
    assignUnits(other.m_data, n);
    return;
  }
  // other may be this string: its units are read through a copy when the buffer moves
  if (&other == this && m_capacity < m_length + n) {
    WideString copy(other);
    append(copy);
    return;
  }
  // Appending "cde" to "ab" has old 2 and n 3: capacity 5 is requested, the units land at 2 to 4
  // and the terminator at 5.
  const std::uint32_t old = m_length;
  ensureCapacity(old + n, old);
  std::memcpy(m_data + old, other.m_data, n * sizeof(char16_t));
  m_length = old + n;
  m_data[m_length] = 0;
}

void WideString::appendCString(const char* text) {
  const std::uint32_t n = text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
  if (n == 0) return;
  if (m_data == nullptr) {
    assignCString(text);
    return;
  }
  const std::uint32_t old = m_length;
  ensureCapacity(old + n, old);
  for (std::uint32_t i = 0; i < n; ++i) m_data[old + i] = static_cast<unsigned char>(text[i]);
  m_length = old + n;
  m_data[m_length] = 0;
}

void WideString::appendChar(char16_t unit) {
  const std::uint32_t old = m_length;
  // Growth is exact, with no spare room, so appending to a full buffer copies the whole text each
  // time.
  ensureCapacity(old + 1, old);
  m_data[old] = unit;
  m_length = old + 1;
  m_data[m_length] = 0;
}

// The result is built in a local buffer before this string changes, so an argument may point to
// this string's own text, as in format("%ls!", s.cStr()) on s.
void WideString::format(const char* fmt, ...) {
  char buffer[kFormatBufferSize];
  va_list args;
  va_start(args, fmt);
  const std::uint32_t needed = formatEngineText(buffer, kFormatBufferSize, fmt, args);
  va_end(args);
  VESK_ASSERT_TEXT(needed <= kFormatBufferSize - 2, "formatted text longer than 1022 bytes");
  assignCString(buffer);
}

// ---- 8-bit forms --------------------------------------------------------------

void WideString::copyLowBytesTo(char* buffer, std::uint32_t size) const {
  if (size == 0) return;
  const char16_t* text = cStr();
  // Runs through index m_length so the terminator is copied too. When the buffer is shorter, its
  // last byte ends the text: size 4 turns "hello" into "hel".
  for (std::uint32_t i = 0; i <= m_length; ++i) {
    if (i == size - 1) {
      buffer[i] = 0;
      return;
    }
    buffer[i] = static_cast<char>(text[i] & 0xff);
  }
}

std::unique_ptr<char[]> WideString::toNewCString() const {
  auto result = std::make_unique<char[]>(m_length + 1);
  // The high byte is lost: unit 0x0141 becomes 0x41.
  for (std::uint32_t i = 0; i < m_length; ++i) result[i] = static_cast<char>(m_data[i] & 0xff);
  result[m_length] = 0;
  return result;
}

std::uint32_t WideString::utf8Length() const {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < m_length; ++i) n += utf8UnitLength(m_data[i]);
  return n;
}

// The buffer must hold utf8Length() + 1 bytes; the returned count leaves out the terminator.
std::uint32_t WideString::writeUtf8(char* buffer) const {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < m_length; ++i) {
    const char16_t u = m_data[i];
    switch (utf8UnitLength(u)) {
      case 1:
        buffer[n++] = static_cast<char>(u);
        break;
      case 2:
        // Upper bits go in the lead byte and the low six in the next: 0xE9 becomes 0xC3 0xA9.
        buffer[n++] = static_cast<char>(0xC0 | (u >> 6));
        buffer[n++] = static_cast<char>(0x80 | (u & 0x3F));
        break;
      case 3:
        // Splits the unit into 4, 6 and 6 bits: 0x20AC becomes 0xE2 0x82 0xAC.
        buffer[n++] = static_cast<char>(0xE0 | (u >> 12));
        buffer[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        buffer[n++] = static_cast<char>(0x80 | (u & 0x3F));
        break;
      default:
        // a surrogate unit: pairs are not combined, both halves are dropped
        break;
    }
  }
  buffer[n] = 0;
  return n;
}

std::unique_ptr<char[]> WideString::toUtf8(std::uint32_t* outLength) const {
  auto result = std::make_unique<char[]>(utf8Length() + 1);
  const std::uint32_t n = writeUtf8(result.get());
  if (outLength != nullptr) *outLength = n;
  return result;
}

// ---- record -----------------------------------------------------------------

void WideString::serialize(MemoryArchive& archive) {
  // The record is a 32-bit unit count followed by that many 16-bit units. When reading, this
  // initial value is replaced by the stored count.
  std::uint32_t count = m_length;
  archive.serializeU32(count);
  if (!archive.isReading()) {
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint16_t unit = m_data[i];
      archive.serializeU16(unit);
    }
    return;
  }
  // The count is checked before it sizes an allocation; a rejected one leaves the string empty.
  if (!archive.checkCount(count, 2, "wide string units")) {
    assignUnits(nullptr, 0);
    return;
  }
  if (count == 0) {
    assignUnits(nullptr, 0);
    return;
  }
  ensureCapacity(count, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t unit = 0;
    archive.serializeU16(unit);
    m_data[i] = unit;
  }
  m_data[count] = 0;
  m_length = count;
}

// ---- storage ----------------------------------------------------------------

void WideString::ensureCapacity(std::uint32_t n, std::uint32_t keep) {
  // A buffer that is large enough stays untouched, including its text and m_length, whatever keep
  // says.
  if (m_data != nullptr && n <= m_capacity) return;
  // Allocating before deleting leaves the string intact if new throws. keep must not exceed n or
  // the present length, since that many units are copied across.
  char16_t* fresh = new char16_t[std::size_t(n) + 1];
  if (m_data != nullptr && keep > 0) std::memcpy(fresh, m_data, keep * sizeof(char16_t));
  fresh[keep] = 0;
  delete[] m_data;
  m_data = fresh;
  m_capacity = n;
  // Units past keep were not copied, so the length may not count them.
  if (m_length > keep) m_length = keep;
}

void WideString::freeBuffer() {
  delete[] m_data;
  m_data = nullptr;
  m_capacity = 0;
  m_length = 0;
}

// ---- WideToCString ----------------------------------------------------------

WideToCString::WideToCString(const char16_t* text, bool withUtf8) {
  // The wide copy lives only for this constructor; both results are allocations of their own, so
  // text need not outlive the call. m_utf8 is filled only on request.
  const WideString wide(text);
  m_lowBytes = wide.toNewCString();
  if (withUtf8) m_utf8 = wide.toUtf8();
}

}  // namespace ORV
