#pragma once
// MemoryArchive: the big-endian in-memory byte stream behind every cooked file,
// object clone and checkpoint state, and PointerLinkMap, which turns object
// pointers into stream-local link ids and back.
//
// Reading is bounded: the archive knows how many valid bytes it holds, and a
// read past them (or a count or length the remaining bytes cannot hold) puts the
// archive in a failed state with a message naming the source, the position and
// what was expected. A failed archive reads zeros from then on and never moves
// its cursor, so a reader can run to the end of its fields and the loader tests
// hasFailed() once and discards the half-read object.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/ColorRGBA.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector3.h"
#include "platform/DataError.h"

namespace ORV {

class MemoryArchive;

/// Maps link ids to objects while a stream is read, and objects to link ids
/// while it is written. Link ids are unique within one stream; 0 is null.
class PointerLinkMap final {
 public:
  PointerLinkMap(MemoryArchive& archive, bool reading) : m_archive(archive), m_reading(reading) {}
  PointerLinkMap(const PointerLinkMap&) = delete;
  PointerLinkMap& operator=(const PointerLinkMap&) = delete;

  /// Records an object as a link target. Map created for reading: reads its link
  /// id (when the archive is written instead, writes 0 and records id 0). Map
  /// created for writing: writes the object's link id (when the archive is read
  /// instead, skips 4 bytes).
  void registerObject(void* object);
  /// The object read under the link id, or null.
  void* find(std::uint32_t id) const;
  /// The link id the writer uses for an object: ids are handed out in order of
  /// first appearance, so a stream's bytes do not depend on object addresses.
  std::uint32_t linkIdOf(const void* object);
  bool isReading() const { return m_reading; }

 private:
  MemoryArchive& m_archive;
  bool m_reading;
  std::map<std::uint32_t, void*> m_objects;
  std::unordered_map<const void*, std::uint32_t> m_ids;
};

class MemoryArchive final {
 public:
  /// An empty archive in write mode.
  MemoryArchive() = default;
  /// An empty archive in write mode with a buffer of reserveBytes.
  explicit MemoryArchive(std::uint32_t reserveBytes);
  /// A read-mode archive over a copy of bytes. sourceName names the data in
  /// error messages (a file name, "memory").
  MemoryArchive(const void* bytes, std::size_t size, std::string sourceName);
  /// Marks the constructor that reads bytes in place instead of copying them.
  struct Borrow {};
  /// A read-mode archive over bytes that it does not copy: they must stay alive
  /// and unchanged while the archive reads them. Writing into it first copies
  /// them into a buffer of its own.
  MemoryArchive(Borrow, const void* bytes, std::size_t size, std::string sourceName);
  ~MemoryArchive();
  MemoryArchive(const MemoryArchive&) = delete;
  MemoryArchive& operator=(const MemoryArchive&) = delete;

  bool isReading() const { return m_reading != 0; }
  /// Switches the direction; the cursor stays where it is.
  void setReading(bool reading) {
    m_reading = reading ? 1u : 0u;
    refreshReadLimit();
  }
  /// Cursor 0 and read mode: what was written can now be read back.
  void rewindForReading();

  std::int32_t getCursor() const { return m_cursor; }
  std::int32_t getSize() const { return m_size; }
  std::int32_t getCapacity() const { return m_capacity; }
  const std::uint8_t* getData() const { return m_bytes; }
  /// Valid bytes after the cursor.
  std::uint32_t bytesLeft() const { return m_cursor < m_size ? std::uint32_t(m_size - m_cursor) : 0u; }

  /// Appends or overwrites n bytes at the cursor, growing to 2 x (size + n) when needed.
  void writeBytes(const void* bytes, std::uint32_t n) {
    if (std::int64_t(m_cursor) + n > m_capacity) growFor(n);
    if (n > 0) std::memcpy(m_data.get() + m_cursor, bytes, n);
    m_cursor += std::int32_t(n);
    if (m_cursor > m_size) {
      m_size = m_cursor;
      refreshReadLimit();
    }
  }
  /// Reading: copies n bytes from the cursor (zeros and a failure when fewer remain).
  /// Writing: writeBytes.
  void serializeBytes(void* buffer, std::uint32_t n);
  /// Reading: copies n bytes from the cursor and returns true; when fewer remain,
  /// fails the archive naming what was expected, zero-fills out and returns false.
  /// out may be null to skip.
  bool readBytes(void* out, std::uint32_t n, const char* what);
  /// Reading: the next n bytes, the cursor moved past them; null (the cursor
  /// kept, nothing failed) while not reading, failed, or when fewer remain, so
  /// that the caller can take the field-by-field road and fail where it fails.
  const std::uint8_t* takeBytes(std::uint32_t n) {
    if (!canReadInPlace(n)) return nullptr;
    const std::uint8_t* from = m_bytes + m_cursor;
    m_cursor += std::int32_t(n);
    return from;
  }
  /// Big-endian values at bytes taken from the archive.
  static std::uint32_t loadU32(const std::uint8_t* from) {
    std::uint32_t raw;
    std::memcpy(&raw, from, 4);
    return swapToBigEndian(raw);
  }
  static float loadF32(const std::uint8_t* from) {
    const std::uint32_t bits = loadU32(from);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  }
  /// Moves the cursor n bytes forward; reading past the end fails.
  void skipBytes(std::uint32_t n);
  /// A buffer of exactly n bytes keeping the valid bytes (n must hold them).
  void reserve(std::uint32_t n);

  // Big-endian values, read or written by the archive's direction.
  void serializeU8(std::uint8_t& value) { serializeBigEndian(value); }
  void serializeU16(std::uint16_t& value) { serializeBigEndian(value); }
  void serializeU32(std::uint32_t& value) { serializeBigEndian(value); }
  void serializeU64(std::uint64_t& value) { serializeBigEndian(value); }
  void serializeI16(std::int16_t& value) { serializeBigEndian(reinterpret_cast<std::uint16_t&>(value)); }
  void serializeI32(std::int32_t& value) { serializeBigEndian(reinterpret_cast<std::uint32_t&>(value)); }
  void serializeF32(float& value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    serializeBigEndian(bits);
    std::memcpy(&value, &bits, 4);
  }
  void serializeI64(std::int64_t& value) { serializeBigEndian(reinterpret_cast<std::uint64_t&>(value)); }
  /// A bool as one byte: 0 is false, anything else true (written as 1).
  void serializeBool(bool& value) {
    std::uint8_t byte = value ? 1 : 0;
    serializeBigEndian(byte);
    value = byte != 0;
  }
  void serializeNameId(NameId& value) {
    std::uint32_t raw = value.value();
    serializeBigEndian(raw);
    value = NameId(raw);
  }
  /// count consecutive f32 values (vectors, colours): one bounds test for all.
  void serializeF32s(float* values, std::uint32_t count) {
    const std::uint32_t bytes = count * 4u;
    if (canReadInPlace(bytes)) {
      const std::uint8_t* from = m_bytes + m_cursor;
      // vectors and colours: a straight run of loads, not a loop
#pragma GCC unroll 4
      for (std::uint32_t i = 0; i < count; ++i) values[i] = loadF32(from + 4 * i);
      m_cursor += std::int32_t(bytes);
      return;
    }
    for (std::uint32_t i = 0; i < count; ++i) serializeF32(values[i]);
  }
  // Vectors and colours are read in place, as consecutive floats: going through
  // a copy makes the processor wait on stores it cannot forward to the wider
  // load that follows.
  void serializeVector2(Vector2& value) { serializeF32s(&value.x, 2); }
  void serializeVector3(Vector3& value) { serializeF32s(&value.x, 3); }
  /// A ColorRGBA record: r, g, b, a as f32 big-endian each (16 bytes).
  void serializeColor(ColorRGBA& color) { serializeF32s(&color.r, 4); }
  /// A packed 0xAARRGGBB colour stored with red and blue exchanged, then big-endian.
  void serializePackedColor(std::uint32_t& color);

  // ---- bounded reading ---------------------------------------------------
  /// True once a read went past the data or a count was refused.
  bool hasFailed() const { return m_failed; }
  /// The first failure: source name, position, what was expected and found.
  const Platform::DataError& getDataError() const { return m_error; }
  /// The first failure as text: "<source>: at byte <pos>: expected <what>, found <what>".
  const std::string& getError() const { return m_errorText; }
  const std::string& getSourceName() const { return m_sourceName; }
  void setSourceName(std::string name) { m_sourceName = std::move(name); }
  /// Fails the archive at the cursor (only the first failure is kept); later
  /// reads give zeros. expected says what the data should hold there, found
  /// what it held instead.
  void fail(const std::string& expected, const std::string& found);
  /// fail with only what was found ("unknown marker kind 9").
  void fail(const std::string& found) { fail({}, found); }
  /// Reading: true when count elements of at least minBytesEach bytes can still
  /// follow (minBytesEach 0 allows kMaxEmptyElements); else fails naming what.
  bool checkCount(std::uint64_t count, std::uint32_t minBytesEach, const char* what);
  /// Reading a whole file: true when nothing is left after the cursor; else fails
  /// the archive there ("expected <what>, found N more bytes") and answers false.
  bool expectEnd(const char* what);

  static constexpr std::uint32_t kMaxEmptyElements = 1u << 16;

  // ---- link map ---------------------------------------------------------
  /// Attaches a new link map in the archive's current mode (replacing any other).
  void createPointerLinkMap();
  PointerLinkMap* getLinkMap() const { return m_linkMap.get(); }
  /// PointerLinkMap::registerObject on the attached map (one must exist).
  void registerLinkedObject(void* object);
  /// Writing: the target's link id (0 for null); reading: the object registered
  /// under the id read, or null.
  void serializeLinkedPointer(void*& pointer);
  template <class T>
  void serializeLinkedPointer(T*& pointer) {
    void* p = pointer;
    serializeLinkedPointer(p);
    pointer = static_cast<T*>(p);
  }

 private:
  template <class U>
  static U swapToBigEndian(U value) {
    if constexpr (std::endian::native == std::endian::big || sizeof(U) == 1) {
      return value;
    } else if constexpr (sizeof(U) == 2) {
      return U(__builtin_bswap16(value));
    } else if constexpr (sizeof(U) == 4) {
      return U(__builtin_bswap32(value));
    } else {
      return U(__builtin_bswap64(value));
    }
  }

  /// Hot path of every field: one bounds test, one copy, one byte swap.
  template <class U>
  void serializeBigEndian(U& value) {
    U raw;
    if (canReadInPlace(sizeof(U))) {
      std::memcpy(&raw, m_bytes + m_cursor, sizeof(U));
      m_cursor += std::int32_t(sizeof(U));
      value = swapToBigEndian(raw);
    } else if (m_reading) {
      readBytes(&raw, sizeof(U), valueName(sizeof(U)));
      value = swapToBigEndian(raw);
    } else {
      raw = swapToBigEndian(value);
      writeBytes(&raw, sizeof(U));
    }
  }

  /// True when reading, not failed, and n bytes are left: one test, against
  /// m_readLimit.
  bool canReadInPlace(std::uint32_t n) const {
    return std::int64_t(m_readLimit) - m_cursor >= std::int64_t(n);
  }
  /// m_readLimit after a change of direction, size or failure.
  void refreshReadLimit() { m_readLimit = m_reading && !m_failed ? m_size : 0; }

  static const char* valueName(std::uint32_t size);
  /// Makes room for n more bytes at the cursor.
  void growFor(std::uint32_t n);

  // The archive's own buffer; empty while it reads borrowed bytes.
  std::unique_ptr<std::uint8_t[]> m_data;
  // The bytes read: m_data's, or the borrowed ones.
  const std::uint8_t* m_bytes = nullptr;
  std::uint32_t m_reading = 0;
  std::unique_ptr<PointerLinkMap> m_linkMap;
  std::int32_t m_cursor = 0;
  std::int32_t m_size = 0;
  // m_size while reading and not failed, else 0: the bound of every read in
  // place (kept in step by refreshReadLimit).
  std::int32_t m_readLimit = 0;
  std::int32_t m_capacity = 0;
  bool m_failed = false;
  Platform::DataError m_error;
  std::string m_errorText;
  std::string m_sourceName = "memory";
};

}  // namespace ORV
