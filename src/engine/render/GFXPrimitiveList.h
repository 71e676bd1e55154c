#pragma once
// GFXPrimitiveList: the world-space primitives queued in one frame, sorted by
// depth when drawn. Records are stored in queue order and never freed one by
// one; a parallel array of pointers is what gets sorted. Storage grows by 256
// records and is kept from frame to frame, so a steady frame allocates nothing.

#include <cstdint>
#include <vector>

namespace ORV {

/// Kinds of queued primitives.
namespace GFXPrimitiveKind {
inline constexpr std::uint32_t kMesh = 10;
inline constexpr std::uint32_t kAnimMesh = 11;
inline constexpr std::uint32_t kSprite = 17;
inline constexpr std::uint32_t kFluidStrip = 18;
inline constexpr std::uint32_t kRemoved = 23;
}  // namespace GFXPrimitiveKind

struct GFXPrimitive {
  void* object = nullptr;
  /// The texture of a sprite; null for the other kinds.
  void* resource = nullptr;
  std::uint32_t kind = 0;
  /// The caller's depth.
  float sortZ = 0.0f;
};

class GFXPrimitiveList final {
 public:
  static constexpr std::uint32_t kGrowStep = 256;

  GFXPrimitiveList();

  /// Appends a record; grows by kGrowStep records when full.
  void push(void* object, std::uint32_t kind, void* resource, float sortZ);
  /// Sorts the first count pointers by sortZ, ascending; equal depths keep their queue order.
  void sort();
  /// Marks the first record whose object is object as removed; false when none.
  bool markRemoved(const void* object);

  std::uint32_t getCount() const { return m_count; }
  std::uint32_t getCapacity() const { return m_capacity; }
  /// The records in draw order after sort (queue order before).
  GFXPrimitive* const* getSorted() const { return m_sorted.data(); }
  /// The records in queue order.
  const GFXPrimitive* getRecords() const { return m_records.data(); }
  void clear() { m_count = 0; }

 private:
  void grow();

  std::vector<GFXPrimitive> m_records;
  std::vector<GFXPrimitive*> m_sorted;
  std::uint32_t m_count = 0;
  std::uint32_t m_capacity = 0;
};

}  // namespace ORV
