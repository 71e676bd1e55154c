#pragma once
// WideString: the engine's string of 16-bit code units, used for everything
// shown or logged, and WideToCString, which turns one 16-bit text into 8-bit
// forms for C interfaces.
//
// Conversions are byte-wise: 8-bit text is widened unit by unit (0x00..0xff, no
// UTF-8 decoding) and narrowing keeps the low byte of each unit; only toUtf8
// produces UTF-8. The buffer is always sized exactly to the text (capacity + 1
// units with the terminator): no spare room is reserved.

#include <cstdint>
#include <memory>

namespace ORV {

class MemoryArchive;
class NarrowString;

class WideString {
 public:
  static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;
  /// Formatting goes through a buffer of this many bytes; the text must fit in kFormatBufferSize - 2.
  static constexpr std::uint32_t kFormatBufferSize = 1024;

  /// Empty, no buffer.
  WideString() = default;
  /// Copies a 0-terminated 16-bit text up to its terminator (null: empty).
  explicit WideString(const char16_t* text);
  /// The first count units of other (0: no buffer). other must hold count units.
  WideString(const WideString& other, std::uint32_t count);
  /// Exact-size copy; copying an empty string gives no buffer.
  WideString(const WideString& other);
  WideString(WideString&& other) noexcept;
  ~WideString();

  /// Each byte widened as an unsigned value 0x00..0xff.
  static WideString fromCString(const char* text);
  static WideString fromNarrowString(const NarrowString& text);
  /// count units copied as they are.
  static WideString fromUnits(const char16_t* units, std::uint32_t count);
  static WideString copyConstruct(const WideString& other) { return WideString(other); }
  static WideString concat(const WideString& a, const WideString& b);
  /// The shared empty string, for functions that return an empty result.
  static const WideString& emptyString();

  /// Self-assignment does nothing; an empty source frees the buffer.
  WideString& operator=(const WideString& other);
  WideString& operator=(WideString&& other) noexcept;
  /// Empty text frees the buffer; else a widened copy.
  WideString& operator=(const char* text) {
    assignCString(text);
    return *this;
  }
  WideString& operator=(const char16_t* text) {
    assignWideText(text);
    return *this;
  }
  void assignCString(const char* text);
  /// Copies up to the terminator; an empty text keeps the buffer and empties it.
  void assignWideText(const char16_t* text);
  /// Copies count units; 0 keeps the buffer and empties it.
  void assignUnits(const char16_t* units, std::uint32_t count);

  /// The text, or the shared empty text; never null.
  const char16_t* cStr() const;
  std::uint32_t length() const { return m_length; }
  /// Units the buffer holds without its terminator.
  std::uint32_t capacity() const { return m_capacity; }
  bool hasBuffer() const { return m_data != nullptr; }
  /// True when there is no buffer or the first unit is 0.
  bool isEmpty() const { return m_data == nullptr || m_data[0] == 0; }
  /// The unit at index (index below length).
  char16_t at(std::uint32_t index) const;

  /// Two empty strings are equal; an empty and a non-empty one are not; else same length and units.
  bool operator==(const WideString& other) const;
  /// False whenever this string has no buffer. ignoreCase folds 'A'..'Z' only.
  bool compare(const WideString& other, bool ignoreCase) const;

  /// Folds 'A'..'Z' to lower case in place; no other unit changes.
  void toLower();
  /// Every unit equal to the byte from becomes the byte to.
  void replaceChar(char from, char to);
  /// Index of the last unit equal to unit, or kNotFound.
  std::uint32_t findLastChar(char16_t unit) const;
  /// When index < length: length becomes index. Otherwise nothing.
  void truncate(std::uint32_t index);
  /// Units start..start+count-1, or an empty string when they run past the end.
  WideString substring(std::uint32_t start, std::uint32_t count) const;

  void append(const WideString& other);
  /// Appended bytes are widened as unsigned values.
  void appendCString(const char* text);
  void appendChar(char16_t unit);

  /// printf-style formatting of 8-bit text, then assigned widened. %ls takes a
  /// 0-terminated 16-bit text (WideString::cStr) and inserts its low bytes.
  /// A result above kFormatBufferSize - 2 bytes stops the program.
  void format(const char* fmt, ...);

  /// Copies the low byte of each unit and the terminator, at most size bytes;
  /// a longer text is cut with a 0 at byte size - 1.
  void copyLowBytesTo(char* buffer, std::uint32_t size) const;
  /// A new 8-bit text of the low bytes; an empty string gives "".
  std::unique_ptr<char[]> toNewCString() const;
  /// Bytes of the UTF-8 form: units below 0x80 one, below 0x800 two, surrogates none, else three.
  std::uint32_t utf8Length() const;
  /// The 0-terminated UTF-8 form (surrogate units are dropped); outLength gets its byte count.
  std::unique_ptr<char[]> toUtf8(std::uint32_t* outLength = nullptr) const;
  /// Writes the UTF-8 form and its terminator into buffer (utf8Length() + 1 bytes); returns the byte count.
  std::uint32_t writeUtf8(char* buffer) const;

  /// Reads or writes the record: u32 unit count, then each unit as 2 bytes,
  /// big-endian. A count the archive cannot hold fails the archive and leaves
  /// this string empty.
  void serialize(MemoryArchive& archive);

  /// Release hook for a small-string pool; no pool is installed.
  static void releasePool() {}

 private:
  /// Makes room for n units, keeping the first keep units.
  void ensureCapacity(std::uint32_t n, std::uint32_t keep);
  void freeBuffer();

  char16_t* m_data = nullptr;
  std::uint32_t m_capacity = 0;
  std::uint32_t m_length = 0;
};

/// Two 8-bit forms of one 16-bit text: the low bytes (always) and UTF-8 (on request).
class WideToCString final {
 public:
  /// A null text behaves as an empty one.
  WideToCString(const char16_t* text, bool withUtf8);
  WideToCString(const WideToCString&) = delete;
  WideToCString& operator=(const WideToCString&) = delete;

  const char* lowBytes() const { return m_lowBytes.get(); }
  /// The UTF-8 form, or null when it was not requested.
  const char* utf8() const { return m_utf8.get(); }

 private:
  std::unique_ptr<char[]> m_lowBytes;
  std::unique_ptr<char[]> m_utf8;
};

}  // namespace ORV
