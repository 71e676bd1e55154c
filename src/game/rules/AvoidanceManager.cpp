/*
 * Keeps one heap-allocated record per key, found by linear search, and rebuilds the list of raw
 * pointers to active records whenever one is added or removed.
 */
#include "game/rules/AvoidanceManager.h"

#include <algorithm>

namespace ORV {

AvoidanceRecord& AvoidanceManager::getOrCreateRecord(std::int32_t key) {
  for (const std::unique_ptr<AvoidanceRecord>& record : m_records) {
    if (record->key == key) return *record;
  }
  auto record = std::make_unique<AvoidanceRecord>();
  record->key = key;
  // Taken before the move leaves the local pointer null.
  AvoidanceRecord& created = *record;
  m_records.push_back(std::move(record));
  rebuildActiveList();
  return created;
}

void AvoidanceManager::removeRecord(std::int32_t key) {
  auto found =
      std::find_if(m_records.begin(), m_records.end(),
                   [key](const std::unique_ptr<AvoidanceRecord>& record) { return record->key == key; });
  if (found == m_records.end()) return;
  m_records.erase(found);
  // Must follow the erase: the old list may still point at the deleted record.
  rebuildActiveList();
}

void AvoidanceManager::rebuildActiveList() {
  m_activeRecords.clear();
  for (const std::unique_ptr<AvoidanceRecord>& record : m_records) {
    if (record->active != 0) m_activeRecords.push_back(record.get());
  }
}

}  // namespace ORV
