#pragma once
// EngineArray<T>: the engine's growable array of plain-data elements (handles,
// ids, pointers, floats, small records), used for handle lists, update and draw
// lists, cell contents and id-server tables.
//
// Differences from a standard vector that other code relies on:
// - the capacity lives in bits 0-24 of a word whose bits 26-31 carry type flags
//   fixed by the declaration and kept through every reallocation and copy;
// - an array of capacity 0 or 1 uses a one-element slot inside the array object
//   (bit 25 set: that storage is never freed), so it allocates nothing;
// - reallocation is exact, except push (doubling, at least MinGrow) and
//   appendRoom (2 x size + n);
// - destruction stamps the size 0xdeadbeef with capacity 0, so any later use
//   fails the index check at once.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "framework/Assert.h"

namespace ORV {

/// First index of data[0..count) holding key, or 0xFFFFFFFF.
std::uint32_t indexOfU32(std::uint32_t key, const std::uint32_t* data, std::uint32_t count);
/// First index of data[0..count) holding pointer, or 0xFFFFFFFF.
std::uint32_t indexOfPointer(const void* pointer, const void* const* data, std::uint32_t count);

/// MinGrow: the smallest capacity push grows to (8 by default; 1 for the id
/// server's lists, which then grow 0 -> 1 -> 2 -> 4).
template <typename T, std::uint32_t MinGrow = 8>
class EngineArray {
  static_assert(std::is_trivially_copyable_v<T>, "EngineArray holds plain data only");

 public:
  static constexpr std::uint32_t kCapacityMask = 0x1FFFFFFu;
  static constexpr std::uint32_t kMaxCapacity = kCapacityMask;
  static constexpr std::uint32_t kInlineStorageBit = 0x2000000u;
  static constexpr std::uint32_t kTypeFlagsMask = 0xFC000000u;
  static constexpr std::uint32_t kDestroyedSize = 0xdeadbeefu;
  static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;
  static constexpr std::uint32_t kMinGrow = MinGrow;

  /// Empty, no storage.
  EngineArray() = default;
  /// Empty, with the declaration's type flags (bits 26-31 of typeFlags).
  explicit EngineArray(std::uint32_t typeFlags)
      : m_capacityWord((typeFlags & kTypeFlagsMask) | kInlineStorageBit) {}
  /// Copy: the other's type flags, capacity exactly the other's size.
  EngineArray(const EngineArray& other) { copyFrom(other); }
  EngineArray(EngineArray&& other) noexcept { takeFrom(other); }
  ~EngineArray() { destroy(); }

  /// Copies the other's elements; the capacity grows exactly to their count
  /// when smaller and is otherwise kept; the type flags stay.
  EngineArray& operator=(const EngineArray& other) {
    if (this == &other) return *this;
    m_size = 0;
    if (capacity() < other.m_size) setCapacity(other.m_size);
    copyElements(m_data, other.m_data, other.m_size);
    m_size = other.m_size;
    return *this;
  }
  EngineArray& operator=(EngineArray&& other) noexcept {
    if (this == &other) return *this;
    setCapacity(0);
    takeFrom(other);
    return *this;
  }

  /// Becomes a copy of other: its type flags, capacity exactly its size.
  void copyFrom(const EngineArray& other) {
    if (this == &other) return;
    m_size = 0;
    setCapacity(0);
    m_capacityWord = (other.m_capacityWord & kTypeFlagsMask) | kInlineStorageBit;
    setCapacity(other.m_size);
    copyElements(m_data, other.m_data, other.m_size);
    m_size = other.m_size;
  }

  /// Releases the storage and stamps the array as destroyed (the destructor runs this).
  void destroy() {
    setCapacity(0);
    m_size = kDestroyedSize;
  }

  /// Exact reallocation to n elements. Elements past n are dropped; 0 and 1 use
  /// no heap block. Above 25 bits stops the program.
  void setCapacity(std::uint32_t n) {
    VESK_ASSERT_TEXT(n <= kMaxCapacity, "EngineArray capacity above 25 bits");
    const std::uint32_t oldCapacity = capacity();
    if (n == oldCapacity) return;
    if (n < m_size) m_size = n;
    T* oldData = m_data;
    const bool oldIsInline = (m_capacityWord & kInlineStorageBit) != 0;
    T* newData = nullptr;
    std::uint32_t inlineBit = kInlineStorageBit;
    if (n == 1) {
      // the old storage is a heap block or nothing here: the slot is free
      newData = inlineSlot();
    } else if (n >= 2) {
      newData = static_cast<T*>(std::malloc(sizeof(T) * n));
      VESK_ASSERT_TEXT(newData != nullptr, "EngineArray allocation failed");
      inlineBit = 0;
    }
    if (oldData != nullptr && newData != nullptr && m_size > 0) copyElements(newData, oldData, m_size);
    if (oldData != nullptr && !oldIsInline) std::free(oldData);
    m_data = newData;
    m_capacityWord = (m_capacityWord & kTypeFlagsMask) | inlineBit | n;
  }

  /// Appends value, growing first when full.
  void push(const T& value) {
    VESK_ASSERT_TEXT(m_size <= capacity(), "EngineArray used after destruction");
    if (m_size == capacity()) grow();
    VESK_ASSERT_TEXT(m_size < capacity(), "EngineArray full at 25 bits");
    m_data[m_size] = value;
    ++m_size;
  }

  /// Doubles the capacity, to at least MinGrow; nothing when that is not larger.
  void grow() {
    const std::uint32_t current = capacity();
    std::uint64_t wanted = std::uint64_t(current) * 2u;
    if (wanted < MinGrow) wanted = MinGrow;
    if (wanted > kMaxCapacity) wanted = kMaxCapacity;
    if (wanted > current) setCapacity(static_cast<std::uint32_t>(wanted));
  }

  /// Growing: capacity raised to exactly n when smaller, new elements zero-filled.
  /// Shrinking: size = n, capacity kept.
  void resize(std::uint32_t n) { resizeImpl(n, true); }
  /// As resize, new elements left as they were.
  void resizeNoClear(std::uint32_t n) { resizeImpl(n, false); }

  /// Appends every element of other; the capacity grows exactly when needed.
  void appendAll(const EngineArray& other) {
    const std::uint32_t count = other.m_size;
    const std::uint64_t wanted = std::uint64_t(m_size) + count;
    VESK_ASSERT_TEXT(wanted <= kMaxCapacity, "EngineArray capacity above 25 bits");
    if (capacity() < wanted) setCapacity(static_cast<std::uint32_t>(wanted));
    // other may be this array: its data pointer is read after the reallocation
    copyElements(m_data + m_size, other.m_data, count);
    m_size += count;
  }

  /// Adds n elements with unset contents and returns the first; when the
  /// capacity is too small it becomes 2 x size + n.
  T* appendRoom(std::uint32_t n) {
    const std::uint64_t wanted = std::uint64_t(m_size) + n;
    VESK_ASSERT_TEXT(wanted <= kMaxCapacity, "EngineArray capacity above 25 bits");
    if (capacity() < wanted) {
      std::uint64_t grown = std::uint64_t(m_size) * 2u + n;
      if (grown > kMaxCapacity) grown = kMaxCapacity;
      setCapacity(static_cast<std::uint32_t>(grown));
    }
    T* first = m_data + m_size;
    m_size += n;
    return first;
  }

  /// Pushes value when always is set or value is not yet present.
  void addUniqueHandle(const T& value, bool always) {
    if (always || indexOf(value) == kNotFound) push(value);
  }

  /// Moves the last element into value's place and shrinks by one; returns the
  /// former index of value, or kNotFound.
  std::uint32_t removeBySwap(const T& value) {
    const std::uint32_t index = indexOf(value);
    if (index != kNotFound) removeIndexBySwap(index);
    return index;
  }
  /// Moves the last element into index and shrinks by one.
  void removeIndexBySwap(std::uint32_t index) {
    VESK_ASSERT_TEXT(index < m_size && m_size <= capacity(), "EngineArray index past size");
    m_data[index] = m_data[m_size - 1];
    --m_size;
  }

  /// Size 0, capacity kept.
  void clearHandleList() { m_size = 0; }
  void clear() { m_size = 0; }

  /// First index holding value (compared bytewise-equal through ==), or kNotFound.
  std::uint32_t indexOf(const T& value) const {
    for (std::uint32_t i = 0; i < m_size; ++i) {
      if (m_data[i] == value) return i;
    }
    return kNotFound;
  }
  bool contains(const T& value) const { return indexOf(value) != kNotFound; }

  /// The element at index; index at or past size stops the program.
  T& operator[](std::uint32_t index) {
    checkIndex(index);
    return m_data[index];
  }
  const T& operator[](std::uint32_t index) const {
    checkIndex(index);
    return m_data[index];
  }
  T& back() { return (*this)[m_size - 1]; }
  void popBack() {
    VESK_ASSERT_TEXT(m_size > 0 && m_size <= capacity(), "EngineArray pop of an empty array");
    --m_size;
  }

  std::uint32_t size() const { return m_size; }
  bool isEmpty() const { return m_size == 0; }
  std::uint32_t capacity() const { return m_capacityWord & kCapacityMask; }
  std::uint32_t capacityWord() const { return m_capacityWord; }
  std::uint32_t typeFlags() const { return m_capacityWord & kTypeFlagsMask; }
  /// True when the elements live in the array's own slot (capacity 1).
  bool usesInlineSlot() const { return m_data != nullptr && m_data == inlineSlot(); }
  /// True when the storage is a heap block (capacity 2 or more).
  bool ownsHeapBlock() const { return (m_capacityWord & kInlineStorageBit) == 0; }

  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T* begin() { return m_data; }
  T* end() { return m_data + liveSize(); }
  const T* begin() const { return m_data; }
  const T* end() const { return m_data + liveSize(); }

 private:
  T* inlineSlot() { return reinterpret_cast<T*>(m_inline); }
  const T* inlineSlot() const { return reinterpret_cast<const T*>(m_inline); }
  std::uint32_t liveSize() const { return m_size <= capacity() ? m_size : 0; }

  void checkIndex(std::uint32_t index) const {
    // a destroyed array has size 0xdeadbeef over capacity 0: the second test catches it
    VESK_ASSERT_TEXT(index < m_size && m_size <= capacity(), "EngineArray index past size");
  }

  static void copyElements(T* to, const T* from, std::uint32_t count) {
    if (count > 0) std::memmove(static_cast<void*>(to), static_cast<const void*>(from), sizeof(T) * count);
  }

  void resizeImpl(std::uint32_t n, bool zeroFill) {
    VESK_ASSERT_TEXT(m_size <= capacity(), "EngineArray used after destruction");
    if (n <= m_size) {
      m_size = n;
      return;
    }
    if (capacity() < n) setCapacity(n);
    if (zeroFill) std::memset(static_cast<void*>(m_data + m_size), 0, sizeof(T) * (n - m_size));
    m_size = n;
  }

  void takeFrom(EngineArray& other) {
    m_capacityWord = other.m_capacityWord;
    m_size = other.m_size;
    if (other.m_data == other.inlineSlot()) {
      std::memcpy(m_inline, other.m_inline, sizeof(T));
      m_data = inlineSlot();
    } else {
      m_data = other.m_data;
    }
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_capacityWord = (other.m_capacityWord & kTypeFlagsMask) | kInlineStorageBit;
  }

  T* m_data = nullptr;
  std::uint32_t m_size = 0;
  std::uint32_t m_capacityWord = kInlineStorageBit;
  alignas(T) unsigned char m_inline[sizeof(T)] = {};
};

}  // namespace ORV
