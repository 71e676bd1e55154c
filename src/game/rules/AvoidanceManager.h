#pragma once
// AvoidanceManager: the registry of the actors that take part in mutual
// avoidance. Each such actor has one record, keyed by the actor's handle, that
// its avoidance component (Tav_AvoidanceComponent) creates when the actor is
// activated, keeps current every frame and removes when the actor is
// deactivated or destroyed. The manager also keeps the list of the records
// that are active, in creation order.
//
// The engine host creates it at engine start and deletes it at shut-down with
// the other game managers; records still held then are deleted with it.
// Tav_AvoidanceSteeringComponent reads the active records to keep a swarm apart.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/TemplateSingleton.h"
#include "engine/core/Vector2.h"

namespace ORV {

/// One actor's avoidance state, owned by the manager.
struct AvoidanceRecord {
  /// The actor's handle value.
  std::int32_t key = 0;
  /// The two avoidance values of the actor's template.
  float value1 = 1.0f;
  float value2 = 0.2f;
  /// Non-zero: the record is listed among the active ones (from the next create or remove).
  std::uint32_t active = 1;
  Vector2 position{0.0f, 0.0f};
  Vector2 lastPosition{0.0f, 0.0f};
  /// Set by every update of the owning component.
  std::uint32_t updated = 0;
};

class AvoidanceManager final : public TemplateSingleton<AvoidanceManager> {
 public:
  /// Both lists empty.
  AvoidanceManager() = default;
  /// Deletes every record.
  ~AvoidanceManager() override = default;
  AvoidanceManager(const AvoidanceManager&) = delete;
  AvoidanceManager& operator=(const AvoidanceManager&) = delete;

  /// The first record of key; else a new record with the creation values,
  /// appended, after which the active list is rebuilt. The manager owns it.
  AvoidanceRecord& getOrCreateRecord(std::int32_t key);
  /// Deletes the first record of key (the others keep their order) and
  /// rebuilds the active list; nothing when no record has the key.
  void removeRecord(std::int32_t key);
  /// The active list again: every record whose active is non-zero, in order.
  void rebuildActiveList();

  /// Every record, in creation order.
  const std::vector<std::unique_ptr<AvoidanceRecord>>& getRecords() const { return m_records; }
  /// The records found active at the last create or remove, in creation order.
  const std::vector<AvoidanceRecord*>& getActiveRecords() const { return m_activeRecords; }

 private:
  std::vector<std::unique_ptr<AvoidanceRecord>> m_records;
  std::vector<AvoidanceRecord*> m_activeRecords;
};

}  // namespace ORV
