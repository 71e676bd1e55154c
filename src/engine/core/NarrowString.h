#pragma once
// NarrowString: the engine's 8-bit string, used for object names, scene paths
// and tags. The buffer is sized exactly to the text (capacity + 1 bytes with
// the terminator); emptying keeps the buffer.

#include <cstdint>
#include <string_view>

namespace ORV {

class MemoryArchive;

class NarrowString {
 public:
  static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;
  /// Formatting goes through a buffer of this many bytes; the text must fit in kFormatBufferSize - 2.
  static constexpr std::uint32_t kFormatBufferSize = 1024;

  /// Empty, no buffer.
  NarrowString() = default;
  /// Exact copy of a 0-terminated text (null: empty).
  explicit NarrowString(const char* text);
  /// Exact copy of count bytes.
  NarrowString(const char* bytes, std::uint32_t count);
  NarrowString(const NarrowString& other);
  NarrowString(NarrowString&& other) noexcept;
  ~NarrowString();

  static NarrowString fromCString(const char* text) { return NarrowString(text); }
  static NarrowString copyConstruct(const NarrowString& other) { return NarrowString(other); }
  /// The low byte of every unit up to the terminator.
  static NarrowString fromWideText(const char16_t* text);

  /// Self-assignment does nothing; an empty source empties this string and keeps its buffer.
  void assign(const NarrowString& other);
  NarrowString& operator=(const NarrowString& other) {
    assign(other);
    return *this;
  }
  NarrowString& operator=(NarrowString&& other) noexcept;
  NarrowString& operator=(const char* text) {
    assignCString(text);
    return *this;
  }
  /// Length 0 empties and keeps the buffer.
  void assignCString(const char* text);
  void assignBytes(const char* bytes, std::uint32_t count);

  /// The text, or emptyCString; never null.
  const char* cStr() const;
  std::uint32_t length() const { return m_length; }
  std::uint32_t capacity() const { return m_capacity; }
  bool hasBuffer() const { return m_data != nullptr; }
  bool isEmpty() const { return m_data == nullptr || m_data[0] == 0; }
  std::string_view view() const { return std::string_view(cStr(), m_length); }
  /// The byte at index (index below length).
  char at(std::uint32_t index) const;

  /// An empty string equals only an empty one; else same length and bytes.
  bool equals(const NarrowString& other) const;
  bool operator==(const NarrowString& other) const { return equals(other); }
  bool operator!=(const NarrowString& other) const { return !equals(other); }
  /// False when this string has no buffer or the lengths differ; ignoreCase uses tolower.
  bool compare(const NarrowString& other, bool ignoreCase) const;

  void toLower();
  void replaceChar(char from, char to);
  std::uint32_t findLastChar(char c) const;
  void truncate(std::uint32_t index);
  NarrowString substring(std::uint32_t start, std::uint32_t count) const;
  /// Length 0, buffer kept.
  void clear();

  void append(const NarrowString& other);
  void appendCString(const char* text);
  void appendChar(char c);

  /// printf-style formatting, then assigned; %ls takes a 16-bit text and
  /// inserts its low bytes. A result above kFormatBufferSize - 2 bytes stops the program.
  void format(const char* fmt, ...);

  /// First (or, fromEnd, last) occurrence of text: a pointer into this string
  /// and its index, or null and kNotFound. Null text, no buffer or a text
  /// longer than this string give null. outIndex may be null.
  const char* find(const char* text, bool fromEnd, std::uint32_t* outIndex) const;
  /// atof of the text.
  float toFloat() const;

  /// Reads or writes the record: u32 byte count big-endian, then the bytes.
  /// A count the archive cannot hold fails the archive and leaves this string empty.
  void serialize(MemoryArchive& archive);

  /// Release hook for a small-string pool; no pool is installed.
  static void releasePool() {}

 private:
  void ensureCapacity(std::uint32_t n, std::uint32_t keep);

  char* m_data = nullptr;
  std::uint32_t m_capacity = 0;
  std::uint32_t m_length = 0;
};

}  // namespace ORV
