#include "engine/render/GFXPrimitiveList.h"

#include <algorithm>
#include <cmath>

namespace ORV {

namespace {

// Ascending depth, a NaN after every number; records of equal depth keep their queue
// order (their places in the record array), so that a frame is drawn the same way on
// every run.
bool isDrawnBefore(const GFXPrimitive* a, const GFXPrimitive* b) {
  const bool aIsNan = std::isnan(a->sortZ);
  const bool bIsNan = std::isnan(b->sortZ);
  if (aIsNan != bIsNan) return bIsNan;
  if (!aIsNan && a->sortZ != b->sortZ) return a->sortZ < b->sortZ;
  return a < b;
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
  if (m_count > 1) std::sort(m_sorted.begin(), m_sorted.begin() + m_count, &isDrawnBefore);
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
