#include "engine/render/GFXPrimitiveList.h"

#include <cstdlib>

namespace ORV {

namespace {

// The C library quicksort: equal keys end in no particular order, as callers expect.
int compareSortZ(const void* a, const void* b) {
  const float za = (*static_cast<GFXPrimitive* const*>(a))->sortZ;
  const float zb = (*static_cast<GFXPrimitive* const*>(b))->sortZ;
  if (za < zb) return -1;
  if (za == zb) return 0;
  // a NaN compares as greater
  return 1;
}

}  // namespace

GFXPrimitiveList::GFXPrimitiveList() { grow(); }

void GFXPrimitiveList::grow() {
  m_capacity += kGrowStep;
  m_records.resize(m_capacity);
  // The record array may have moved: the pointer array is rebuilt from scratch.
  m_sorted.resize(m_capacity);
  for (std::uint32_t i = 0; i < m_capacity; ++i) m_sorted[i] = &m_records[i];
}

void GFXPrimitiveList::push(void* object, std::uint32_t kind, void* resource, float sortZ) {
  if (m_count + 1 > m_capacity) grow();
  GFXPrimitive& record = m_records[m_count];
  record.object = object;
  record.resource = resource;
  record.kind = kind;
  record.sortZ = sortZ;
  m_sorted[m_count] = &record;
  ++m_count;
}

void GFXPrimitiveList::sort() {
  if (m_count > 1) std::qsort(m_sorted.data(), m_count, sizeof(GFXPrimitive*), &compareSortZ);
}

bool GFXPrimitiveList::markRemoved(const void* object) {
  for (std::uint32_t i = 0; i < m_count; ++i) {
    if (m_records[i].object == object) {
      m_records[i].kind = GFXPrimitiveKind::kRemoved;
      return true;
    }
  }
  return false;
}

}  // namespace ORV
