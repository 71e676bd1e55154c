#pragma once
// NameId: the 32-bit id every compared name is reduced to (animation names,
// event kinds, file paths, component kinds, keys), and ClassId, the NameId of
// an engine class's unqualified name.
//
// The hash is a case-folding lookup2 variant: ASCII 'a'..'z' count as upper
// case and every byte is taken as a signed char, so bytes 0x80..0xff add
// negative values. The functions are constexpr so class ids are compile-time
// constants; the values are part of the data format (cooked files carry them).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ORV {

class MemoryArchive;
class NarrowString;
class WideString;

/// The shared empty 0-terminated text returned by accessors of empty strings.
inline constexpr const char* emptyCString = "";

namespace detail {

constexpr void nameHashMix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  a -= b;
  a -= c;
  a ^= c >> 13;
  b -= c;
  b -= a;
  b ^= a << 8;
  c -= a;
  c -= b;
  c ^= b >> 13;
  a -= b;
  a -= c;
  a ^= c >> 12;
  b -= c;
  b -= a;
  b ^= a << 16;
  c -= a;
  c -= b;
  c ^= b >> 5;
  a -= b;
  a -= c;
  a ^= c >> 3;
  b -= c;
  b -= a;
  b ^= a << 10;
  c -= a;
  c -= b;
  c ^= b >> 15;
}

/// One input unit folded to upper case and sign-extended, as an unsigned word.
/// Wide units contribute only their low 8 bits.
template <typename Unit>
constexpr std::uint32_t nameHashUnit(Unit unit) {
  std::uint32_t byte = static_cast<std::uint32_t>(unit) & 0xffu;
  if (byte >= 0x61u && byte <= 0x7au) byte -= 0x20u;
  // sign-extend: bytes 0x80..0xff are negative chars
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(byte)));
}

template <typename Unit>
constexpr std::uint32_t nameHashUnits(const Unit* k, std::uint32_t length) {
  std::uint32_t a = 0x9e3779b9u;
  std::uint32_t b = 0x9e3779b9u;
  std::uint32_t c = 0;
  std::uint32_t left = length;
  auto at = [&k](std::uint32_t i, int shift) { return nameHashUnit(k[i]) << shift; };
  while (left >= 12) {
    a += at(0, 0) + at(1, 8) + at(2, 16) + at(3, 24);
    b += at(4, 0) + at(5, 8) + at(6, 16) + at(7, 24);
    c += at(8, 0) + at(9, 8) + at(10, 16) + at(11, 24);
    nameHashMix(a, b, c);
    k += 12;
    left -= 12;
  }
  c += length;
  switch (left) {
    case 11:
      c += at(10, 24);
      [[fallthrough]];
    case 10:
      c += at(9, 16);
      [[fallthrough]];
    case 9:
      c += at(8, 8);
      [[fallthrough]];
    case 8:
      b += at(7, 24);
      [[fallthrough]];
    case 7:
      b += at(6, 16);
      [[fallthrough]];
    case 6:
      b += at(5, 8);
      [[fallthrough]];
    case 5:
      b += at(4, 0);
      [[fallthrough]];
    case 4:
      a += at(3, 24);
      [[fallthrough]];
    case 3:
      a += at(2, 16);
      [[fallthrough]];
    case 2:
      a += at(1, 8);
      [[fallthrough]];
    case 1:
      a += at(0, 0);
      [[fallthrough]];
    default:
      break;
  }
  nameHashMix(a, b, c);
  return c;
}

constexpr std::uint32_t cStringLength(const char* text) {
  std::uint32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace detail

/// The name hash over length bytes; no special case for the empty sequence.
constexpr std::uint32_t nameHashUpper(const char* bytes, std::uint32_t length) {
  return detail::nameHashUnits(bytes, length);
}

/// The name hash over 16-bit units, each contributing only its low 8 bits.
constexpr std::uint32_t nameHashUpperWide(const char16_t* units, std::uint32_t count) {
  return detail::nameHashUnits(units, count);
}

/// The name hash of a 0-terminated text; "" gives 0xbd49d10d (file-path ids are never invalid).
constexpr std::uint32_t nameHashOfCString(const char* text) {
  return detail::nameHashUnits(text, detail::cStringLength(text));
}

/// Same as nameHashUpper, for callers that hold a pointer and a length.
constexpr std::uint32_t nameHashOfBytes(const char* bytes, std::uint32_t length) {
  return detail::nameHashUnits(bytes, length);
}

class NameId {
 public:
  static constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

  /// The invalid id.
  constexpr NameId() = default;
  constexpr explicit NameId(std::uint32_t value) : m_value(value) {}

  /// Null or empty text gives the invalid id; else the hash of its bytes.
  static constexpr NameId fromCString(const char* text) {
    if (text == nullptr || text[0] == 0) return NameId();
    return NameId(nameHashOfCString(text));
  }
  static NameId fromNarrowString(const NarrowString& text);
  static NameId fromStdString(std::string_view text);
  /// Empty gives the invalid id; else the hash of the units' low bytes.
  static NameId fromWideString(const WideString& text);

  constexpr std::uint32_t value() const { return m_value; }
  constexpr bool isValid() const { return m_value != kInvalid; }

  /// Reads or writes the id as 4 bytes big-endian at the archive cursor.
  void serialize(MemoryArchive& archive);

  friend constexpr bool operator==(NameId a, NameId b) = default;
  /// Ordered as unsigned 32-bit values (the order of keyed maps in data files).
  friend constexpr auto operator<=>(NameId a, NameId b) = default;

 private:
  std::uint32_t m_value = kInvalid;
};

/// The id of an engine class: the NameId of its unqualified name, unless data
/// files fix another value for it.
using ClassId = NameId;

}  // namespace ORV

template <>
struct std::hash<ORV::NameId> {
  std::size_t operator()(ORV::NameId id) const noexcept { return id.value(); }
};
