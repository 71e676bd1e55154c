#pragma once
// StimsManager: delivers the stims queued during a frame, once, at the end of
// the world update. Each pending stim's shape is swept through the physics
// world's phantoms (groups 2, 4, 8 and 16); the stim is sent as an ordinary
// event to the actor behind every collidable it touches (once per collidable,
// carrying that collidable's contacts) and the sender hears of each delivery
// through an EventStimNotify. Delivered stims are kept per class for reuse.
//
// Shapes come from pools made at start-up (100 circles, 100 boxes, 100
// polygons) and never grow: attachPooledShape copies the caller's shape into
// a pooled one, lent until the end of the next delivery. A stim with a lent
// shape must be queued, or handed back with returnStimToPool, before the next
// updateStims ends: every lent shape returns to its pool then.
//
// Ownership: a pending stim belongs to its creator until its delivery, then to
// the manager (its free lists). Stims still pending when the manager goes are
// deleted with it, so none is left behind at shutdown.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/core/TemplateSingleton.h"

namespace ORV {

class ClassFactoryMap;
class EventStim;
class HitStim;
class PhysShape;
class PhysShapeBox;
class PhysShapeCircle;
class PhysShapePolygon;

class StimsManager final : public TemplateSingleton<StimsManager> {
 public:
  /// The game's punch stim, which requestPunchStim hands out.
  static constexpr ClassId kPunchStimClassId{0x0bf3e60fu};
  static constexpr std::uint32_t kShapesPerPool = 100;
  /// Phantom groups a stim reaches: 2, 4, 8 and 16 (not group 1).
  static constexpr std::uint32_t kStimCollisionMask = 30;

  /// Fills the shape pools.
  StimsManager();
  /// Deletes the free and still pending stims and every pooled shape.
  ~StimsManager() override;

  /// Appends 100 default circles, boxes and polygons to the pools.
  void fillStimShapePools();
  /// Queues stim for the next delivery when its shape is set and valid;
  /// otherwise nothing (the caller keeps the stim).
  void queueStim(EventStim* stim);
  /// The frame's delivery of every stim pending when it starts (stims queued
  /// meanwhile wait for the next frame); then the lent shapes go back.
  void updateStims(float dt);
  /// Runs stim's reset and lends it a pooled copy of shape (null: nothing to
  /// attach, true). False for a class other than circle, box or polygon, or an empty pool.
  bool attachPooledShape(EventStim& stim, const PhysShape* shape);
  /// A fresh punch stim carrying a pooled copy of shape, or null (pool empty,
  /// shape of another class, or no punch stim class registered).
  HitStim* requestPunchStim(const PhysShape* shape);
  /// Takes stim into the free list of its class (its shape pointer cleared).
  void returnStimToPool(EventStim* stim);
  /// Every lent shape back to the pool of its class.
  void returnShapesToPools();
  /// The manager's state as text (pending stims, pool sizes); nothing is printed.
  std::string dumpDebugInfo() const;
  /// Where punch stims are created by class id; the actors manager's event
  /// factory when none is set.
  void setEventFactory(const ClassFactoryMap* factory) { m_eventFactory = factory; }

  std::size_t getPendingCount() const { return m_pending.size(); }
  std::size_t getFreeCount(ClassId classId) const;
  std::size_t getCirclePoolSize() const { return m_circlePool.size(); }
  std::size_t getBoxPoolSize() const { return m_boxPool.size(); }
  std::size_t getPolygonPoolSize() const { return m_polygonPool.size(); }

 private:
  /// Sends stim to the actors behind the collidables its shape touches.
  void deliverStim(EventStim& stim, std::vector<std::uint32_t>& receivers);
  HitStim* createPunchStim() const;

  std::vector<EventStim*> m_pending;
  std::map<ClassId, std::deque<EventStim*>> m_freeStims;
  std::vector<PhysShapeCircle*> m_circlePool;
  std::vector<PhysShapePolygon*> m_polygonPool;
  std::vector<PhysShapeBox*> m_boxPool;
  std::vector<PhysShape*> m_lentShapes;
  const ClassFactoryMap* m_eventFactory = nullptr;
};

}  // namespace ORV
