#pragma once
// ObjectHandle: a 32-bit reference to an engine object, resolved through the id
// server: generation << 24 | slot << 4 | bank. A handle whose object is gone
// resolves to null; keep handles, not pointers, to objects that may die first.

#include <cstdint>

namespace ORV {

class BaseObject;

class ObjectHandle {
 public:
  /// The value that means "no object".
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  /// No object.
  constexpr ObjectHandle() = default;
  constexpr explicit ObjectHandle(std::uint32_t value) : m_value(value) {}
  static constexpr ObjectHandle make(std::uint32_t generation, std::uint32_t slot, std::uint32_t bank) {
    return ObjectHandle(((generation & 0xffu) << 24) | ((slot & 0xfffffu) << 4) | (bank & 0xfu));
  }

  constexpr std::uint32_t value() const { return m_value; }
  constexpr bool isValid() const { return m_value != kNone; }
  constexpr std::uint32_t bank() const { return m_value & 0xfu; }
  constexpr std::uint32_t slot() const { return (m_value >> 4) & 0xfffffu; }
  constexpr std::uint32_t generation() const { return m_value >> 24; }

  /// The live object, or null when it is gone. The handle must not be kNone
  /// (test isValid first) and the id server must exist.
  BaseObject* getObject() const;

  friend constexpr bool operator==(ObjectHandle a, ObjectHandle b) = default;

 private:
  std::uint32_t m_value = kNone;
};

}  // namespace ORV
