#pragma once
// RefArray: a small array of pointers that never owns what it points to. It
// starts with 5 null slots and doubles when full; capacity and count are
// unsigned 16-bit. Holds the children of aggregates and views.
//
// Slots below the count stay non-null as long as only these operations are
// used, so append and addFirstFree both place a new element at index count.

#include <cstdint>
#include <cstring>

#include "framework/Assert.h"

namespace Vesk {

template <typename T>
class RefArray {
 public:
  static constexpr uint16_t kInitialCapacity = 5;

  RefArray() : m_slots(new T*[kInitialCapacity]()), m_capacity(kInitialCapacity) {}
  virtual ~RefArray() { delete[] m_slots; }
  RefArray(const RefArray&) = delete;
  RefArray& operator=(const RefArray&) = delete;

  uint16_t getCount() const { return m_count; }
  uint16_t getCapacity() const { return m_capacity; }
  /// Slot i (null for an empty slot); i must be below the capacity.
  T* get(uint16_t i) const {
    VESK_ASSERT(i < m_capacity);
    return m_slots[i];
  }
  T* operator[](uint16_t i) const { return get(i); }

  /// Stores the element at index count. Returns 1.
  int append(T* element) {
    if (m_count >= m_capacity) grow();
    m_slots[m_count] = element;
    ++m_count;
    return 1;
  }

  /// Stores the element in the lowest null slot and returns its index; -1 (no change) when none is free.
  int addFirstFree(T* element) {
    if (m_count >= m_capacity) grow();
    for (uint16_t i = 0; i < m_capacity; ++i) {
      if (m_slots[i] == nullptr) {
        m_slots[i] = element;
        ++m_count;
        return i;
      }
    }
    return -1;
  }

  /// Stores the element at index; the slots from index up move one place up.
  void insert(uint16_t index, T* element) {
    if (m_count >= m_capacity) grow();
    if (m_slots[m_capacity - 1] != nullptr) grow();
    VESK_ASSERT(index < m_capacity);
    for (int i = m_capacity - 2; i >= static_cast<int>(index); --i) m_slots[i + 1] = m_slots[i];
    m_slots[index] = element;
    ++m_count;
  }

  /// Removes the first occurrence (later slots move one place down) and returns it; null when absent.
  T* remove(T* element) {
    for (uint16_t i = 0; i < m_capacity; ++i) {
      if (m_slots[i] == nullptr || m_slots[i] != element) continue;
      --m_count;
      for (uint16_t j = i; j + 1 < m_capacity; ++j) m_slots[j] = m_slots[j + 1];
      m_slots[m_capacity - 1] = nullptr;
      return element;
    }
    return nullptr;
  }

  /// Index of the first occurrence below the count, or -1.
  int indexOf(const T* element) const {
    for (uint16_t i = 0; i < m_count; ++i) {
      if (m_slots[i] == element) return i;
    }
    return -1;
  }

 private:
  void grow() {
    // A full 16-bit capacity cannot double: an invariant, no data drives it this far.
    VESK_ASSERT(m_capacity <= 0x7FFF);
    const uint16_t capacity = static_cast<uint16_t>(m_capacity * 2);
    T** slots = new T*[capacity]();
    std::memcpy(slots, m_slots, sizeof(T*) * m_capacity);
    delete[] m_slots;
    m_slots = slots;
    m_capacity = capacity;
  }

  T** m_slots;
  uint16_t m_capacity;
  uint16_t m_count = 0;
};

}  // namespace Vesk
