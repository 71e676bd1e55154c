/*
 * Carries stims from the code that raises them to the actors they touch, and recycles stims and
 * their shapes. requestPunchStim makes a stim with a shape borrowed from a fixed pool, queueStim
 * collects it, and updateStims delivers what was collected, telling both the receiver and the
 * sender. Afterwards the stim goes to the free queue of its class, and all lent shapes go back to
 * their pools together. A borrowed shape is therefore good only until the end of the next
 * updateStims.
 */
#include "engine/gameplay/StimsManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/NarrowString.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

namespace {

const char* const kRule = "-----------------------------\r\n";

/// Takes the most recently pooled shape of a pool (its back), or null.
template <class Shape>
Shape* takeFromPool(std::vector<Shape*>& pool) {
  if (pool.empty()) return nullptr;
  Shape* shape = pool.back();
  pool.pop_back();
  return shape;
}

/// A contact on an edge whose material hits ignore, while the polyline collides.
bool isIgnoredByHits(const PhysContact& contact) {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
  // A contact that does not resolve to a polyline edge is never ignored, so contacts directly on
  // actors pass.
  if (polyline == nullptr || edge == nullptr || !polyline->isCollisionActive()) return false;
  const GameMaterial* material = GameMaterial::findMaterial(edge->m_gameMaterial);
  return material != nullptr && material->m_ignoredByHits != 0;
}

}  // namespace

StimsManager::StimsManager() { fillStimShapePools(); }

StimsManager::~StimsManager() {
  for (auto& [classId, queue] : m_freeStims) {
    for (EventStim* stim : queue) delete stim;
  }
  m_freeStims.clear();
  // stims nobody will deliver any more: freed here rather than left behind
  for (EventStim* stim : m_pending) delete stim;
  m_pending.clear();
  // Lent shapes are put back first, so that the three loops below free them along with the pooled
  // ones.
  returnShapesToPools();
  for (PhysShapeCircle* shape : m_circlePool) delete shape;
  for (PhysShapeBox* shape : m_boxPool) delete shape;
  for (PhysShapePolygon* shape : m_polygonPool) delete shape;
}

void StimsManager::fillStimShapePools() {
  for (std::uint32_t i = 0; i < kShapesPerPool; ++i) {
    m_circlePool.push_back(new PhysShapeCircle());
    m_boxPool.push_back(new PhysShapeBox());
    m_polygonPool.push_back(new PhysShapePolygon());
  }
}

std::size_t StimsManager::getFreeCount(ClassId classId) const {
  auto it = m_freeStims.find(classId);
  return it != m_freeStims.end() ? it->second.size() : 0u;
}

// The manager takes over a stim only when it queues it; one without a valid shape is turned away
// and stays out of both the pending list and the free queues.
void StimsManager::queueStim(EventStim* stim) {
  if (stim == nullptr || stim->m_shape == nullptr || !stim->m_shape->isValid()) return;
  m_pending.push_back(stim);
}

void StimsManager::updateStims(float dt) {
  std::vector<EventStim*> delivering;
  // Receivers may queue new stims while these are delivered. Swapping the list out keeps the
  // loop's iterators valid and leaves the new ones for the next call.
  delivering.swap(m_pending);
  std::vector<std::uint32_t> receivers;
  for (EventStim* stim : delivering) {
    // The list of collidables already served counts for one stim only; the vector is shared just
    // to reuse its memory.
    receivers.clear();
    deliverStim(*stim, receivers);
    returnStimToPool(stim);
  }
  returnShapesToPools();
}

void StimsManager::deliverStim(EventStim& stim, std::vector<std::uint32_t>& receivers) {
  // The sender may have gone since the stim was queued; such a stim is dropped undelivered.
  if (resolveLiveObject(stim.getSender()) == nullptr) return;
  if (stim.m_shape == nullptr || !stim.m_shape->isValid()) return;
  PhysWorld* physics = PhysWorld::instance();
  if (physics == nullptr) return;
  PhysContactList touched;
  physics->collidePhantoms(stim.m_previousPosition, stim.m_position, const_cast<PhysShape*>(stim.m_shape),
                           kStimCollisionMask, touched, stim.m_angleRad, stim.m_depth);
  // Ignored edges are removed before anything is delivered, so they can neither trigger a delivery
  // nor be bundled into another one's contacts.
  PhysContactList kept;
  for (std::uint32_t i = 0; i < touched.m_count; ++i) {
    if (!isIgnoredByHits(touched.m_contacts[i])) kept.append(touched.m_contacts[i]);
  }
  for (std::uint32_t i = 0; i < kept.m_count; ++i) {
    const PhysContact& contact = kept.m_contacts[i];
    if (ObjectHandle(contact.m_ownerId) == stim.getSender()) continue;
    BaseObject* owner = resolveLiveObject(ObjectHandle(contact.m_ownerId));
    if (owner == nullptr) continue;
    Actor* receiver = nullptr;
    if (owner->isKindOf(Actor::kClassId)) {
      receiver = static_cast<Actor*>(owner);
    } else if (owner->isKindOf(PolyLine::kClassId)) {
      // A polyline does not receive the stim itself; the actor that owns it does.
      receiver = static_cast<PolyLine*>(owner)->getOwner();
    }
    if (receiver == nullptr) continue;
    // Deliveries are counted per collidable, not per actor. Given two contacts on an actor's
    // collidable 7 and one on its polyline's collidable 9, the first delivery carries both
    // contacts of 7, the second contact is skipped here, and 9 gets a delivery of its own to the
    // same actor.
    if (std::find(receivers.begin(), receivers.end(), contact.m_collidable) != receivers.end()) continue;
    receivers.push_back(contact.m_collidable);

    stim.m_contacts.clear();
    stim.m_contacts.append(contact);
    stim.m_touchedCollidable = ObjectHandle(contact.m_collidable);
    // later contacts straight on the same actor travel together; those reached
    // through its polylines get a delivery of their own collidable
    for (std::uint32_t k = i + 1; k < kept.m_count; ++k) {
      BaseObject* later = resolveLiveObject(ObjectHandle(kept.m_contacts[k].m_ownerId));
      if (later == receiver) stim.m_contacts.append(kept.m_contacts[k]);
    }
    // The handle is read before onEvent because the receiver may destroy itself while handling the
    // stim.
    const std::uint32_t receiverHandle = receiver->getHandle().value();
    receiver->onEvent(&stim);

    // the receiver may have destroyed the sender
    if (Actor* sender = resolveActorHandle(stim.getSender())) {
      EventStimNotify notify;
      notify.setSender(ObjectHandle(receiverHandle));
      // The sender gets one notice per delivery, with the contact that started it and not the
      // others bundled with it.
      notify.m_contact = contact;
      sender->onEvent(&notify);
    }
    // Tested after the notice, so the sender still hears of the receiver that stopped the stim;
    // the contacts left over are dropped.
    if (stim.m_stopDelivery != 0) return;
  }
}

void StimsManager::returnStimToPool(EventStim* stim) {
  if (stim == nullptr) return;
  // The stim never owns its shape: m_lentShapes keeps track of it, so only the pointer is dropped
  // here.
  stim->m_shape = nullptr;
  m_freeStims[stim->getClassId()].push_back(stim);
}

// Shapes are sorted by exact class id, which is what makes the casts valid; attachPooledShape
// lends no other classes than these three.
void StimsManager::returnShapesToPools() {
  for (PhysShape* shape : m_lentShapes) {
    const ClassId id = shape->getClassId();
    if (id == PhysShapePolygon::kClassId) {
      m_polygonPool.push_back(static_cast<PhysShapePolygon*>(shape));
    } else if (id == PhysShapeCircle::kClassId) {
      m_circlePool.push_back(static_cast<PhysShapeCircle*>(shape));
    } else if (id == PhysShapeBox::kClassId) {
      m_boxPool.push_back(static_cast<PhysShapeBox*>(shape));
    }
  }
  m_lentShapes.clear();
}

// A null shape counts as success and attaches nothing. Otherwise the caller's shape is copied, so
// the stim does not depend on its lifetime.
bool StimsManager::attachPooledShape(EventStim& stim, const PhysShape* shape) {
  stim.reset();
  if (shape == nullptr) return true;
  // The id must match exactly, since the copy needs a pooled shape of the same class; a class
  // derived from one of the three is refused.
  const ClassId id = shape->getClassId();
  PhysShape* pooled = nullptr;
  if (id == PhysShapeCircle::kClassId) {
    pooled = takeFromPool(m_circlePool);
  } else if (id == PhysShapePolygon::kClassId) {
    pooled = takeFromPool(m_polygonPool);
  } else if (id == PhysShapeBox::kClassId) {
    pooled = takeFromPool(m_boxPool);
  } else {
    return false;
  }
  // The pools do not grow on demand, so once every shape of a class is lent the request fails
  // until updateStims brings them back.
  if (pooled == nullptr) return false;
  shape->copyTo(*pooled);
  stim.m_shape = pooled;
  m_lentShapes.push_back(pooled);
  return true;
}

HitStim* StimsManager::createPunchStim() const {
  // A factory set on the manager takes precedence over the one of the actor services.
  const ClassFactoryMap* factory = m_eventFactory != nullptr ? m_eventFactory : actorServices().eventFactory;
  if (factory == nullptr) return nullptr;
  return createObjectOfKindAs<HitStim>(*factory, kPunchStimClassId);
}

// Freed stims are replaced, not reused: each request creates a new object, and the oldest freed
// one is deleted in exchange. Null means that there was no factory, that creation failed, or that
// no shape could be lent.
HitStim* StimsManager::requestPunchStim(const PhysShape* shape) {
  auto queue = m_freeStims.find(kPunchStimClassId);
  HitStim* stim = nullptr;
  if (queue != m_freeStims.end() && !queue->second.empty()) {
    // a fresh punch stim in the place of the oldest freed one
    HitStim* fresh = createPunchStim();
    // Checked before the queue is touched, so a failed creation leaves the freed stim in place.
    if (fresh == nullptr) return nullptr;
    delete queue->second.front();
    queue->second.front() = fresh;
    // On failure the new stim stays at the front of the queue, which owns it, so it is not deleted
    // as in the other branch. With 3 free stims, a success leaves 2 and a failure here still 3.
    if (!attachPooledShape(*fresh, shape)) {
      dumpDebugInfo();
      return nullptr;
    }
    // Only now does the stim leave the queue and pass to the caller.
    queue->second.pop_front();
    stim = fresh;
  } else {
    stim = createPunchStim();
    if (stim == nullptr) return nullptr;
    if (!attachPooledShape(*stim, shape)) {
      delete stim;
      dumpDebugInfo();
      return nullptr;
    }
  }
  stim->reset();
  return stim;
}

// Changes nothing and only returns the text; the failing paths of requestPunchStim discard it.
std::string StimsManager::dumpDebugInfo() const {
  std::string report;
  report += kRule;
  report += "StimsManager Debug Info\r\n";
  report += kRule;
  char line[512];
  for (std::size_t i = 0; i < m_pending.size(); ++i) {
    const EventStim& stim = *m_pending[i];
    // classes are named by their ClassId: the engine keeps no class names at run time
    std::snprintf(line, sizeof line, "Stim %u (%08x)\r\n", unsigned(i), unsigned(stim.getClassId().value()));
    report += line;
    // The sender may be gone by now, in which case its line is left out.
    if (Actor* sender = resolveActorHandle(stim.getSender())) {
      NarrowString path;
      sender->getTemplatePath().copyToNarrowString(path);
      std::snprintf(line, sizeof line, "Sender: %s\r\n", path.cStr());
      report += line;
    }
    if (stim.m_shape != nullptr) {
      std::snprintf(line, sizeof line, "Shape: %08x\r\n", unsigned(stim.m_shape->getClassId().value()));
      report += line;
    }
    report += kRule;
  }
  // Shares the line buffer with the loop above, so each line must be added to the report before
  // the next one is formatted.
  auto pool = [&](const char* name, std::size_t size) {
    if (size == 0) {
      std::snprintf(line, sizeof line, "%s Pool is empty\r\n", name);
    } else {
      std::snprintf(line, sizeof line, "%s Pool elements: %d\r\n", name, int(size));
    }
    report += line;
  };
  pool("Circle", m_circlePool.size());
  pool("Polygon", m_polygonPool.size());
  pool("Box", m_boxPool.size());
  return report;
}

}  // namespace ORV
