/*
 * Links the bodies and phantoms of one depth into intrusive lists, steps the free bodies and
 * answers point queries against registered fields. integrate has to run before endStep, which
 * turns the motion of the step into speeds and then clears it. Bodies carry two separate link
 * pairs, so one object can sit in the body list and the dynamic list at once. Field queries look
 * up the owner on every call, so a field follows its owner and drops out once the owner no longer
 * resolves.
 */
#include "engine/physics/PhysLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Pickable.h"
#include "engine/core/BaseObject.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysWorld.h"
#include "engine/render/Matrix44.h"

namespace ORV {

float depthKey(float z) {
  float key = 0.0f;
  roundToNearest(key, z);
  return key;
}

namespace {

// Overwrites both links without reading them, so item must not already be in a list that uses
// m_next and m_prev.
void linkAtTail(PhysCollidable*& head, PhysCollidable*& tail, PhysCollidable& item) {
  item.m_next = nullptr;
  item.m_prev = tail;
  if (tail != nullptr) {
    tail->m_next = &item;
  } else {
    head = &item;
  }
  tail = &item;
}

void unlink(PhysCollidable*& head, PhysCollidable*& tail, PhysCollidable& item) {
  if (item.m_prev != nullptr) {
    // A null m_prev means either first in the list or not listed at all. Comparing with head tells
    // the two apart and keeps an unlisted item from emptying the list.
    item.m_prev->m_next = item.m_next;
  } else if (head == &item) {
    head = item.m_next;
  }
  if (item.m_next != nullptr) {
    item.m_next->m_prev = item.m_prev;
  } else if (tail == &item) {
    tail = item.m_prev;
  }
  item.m_next = nullptr;
  item.m_prev = nullptr;
}

/// Position and angle of a field's owner: a placed object's own, else the origin.
bool resolveOwner(std::uint32_t ownerKey, Vector2& pos, float& angle) {
  const ObjectHandle handle(ownerKey);
  if (!handle.isValid()) return false;
  BaseObject* owner = handle.getObject();
  if (owner == nullptr) return false;
  // The outputs are written only once the owner is found; on false the caller's values stay
  // untouched.
  pos = Vector2();
  angle = 0.0f;
  if (owner->isKindOf(Pickable::kClassId)) {
    const auto* placed = static_cast<const Pickable*>(owner);
    const Vector3 p = placed->getPos();
    pos = {p.x, p.y};
    angle = placed->getAngle();
  }
  return true;
}

}  // namespace

// Listed objects must still be alive here, since their links and m_layer are written. They are
// detached, not deleted.
PhysLayer::~PhysLayer() {
  while (m_bodyHead != nullptr) {
    PhysCollidable* item = m_bodyHead;
    unlink(m_bodyHead, m_bodyTail, *item);
    item->m_layer = nullptr;
  }
  while (m_phantomHead != nullptr) {
    PhysCollidable* item = m_phantomHead;
    unlink(m_phantomHead, m_phantomTail, *item);
    item->m_layer = nullptr;
  }
  // Free bodies of group 1 are reached only through this list. next is read first because the
  // body's links are cleared before the loop moves on.
  for (PhysBody* body = m_dynamicHead; body != nullptr;) {
    PhysBody* next = body->m_nextDynamic;
    body->m_nextDynamic = body->m_prevDynamic = nullptr;
    body->m_layer = nullptr;
    body = next;
  }
  m_dynamicHead = m_dynamicTail = nullptr;
}

void PhysLayer::addBody(PhysBody& body) {
  body.m_layer = this;
  // Group and fixed flag are independent: a free body of group 2 joins both lists, a free one of
  // group 1 only the dynamic list, and a fixed one of group 1 neither, though its m_layer is still
  // set.
  if (body.getGroup() != 1) linkAtTail(m_bodyHead, m_bodyTail, body);
  if (!body.isFixed()) {
    body.m_nextDynamic = nullptr;
    body.m_prevDynamic = m_dynamicTail;
    if (m_dynamicTail != nullptr) {
      m_dynamicTail->m_nextDynamic = &body;
    } else {
      m_dynamicHead = &body;
    }
    m_dynamicTail = &body;
  }
}

void PhysLayer::removeBody(PhysBody& body) {
  // The links of a body held by another layer belong to that layer's lists, so they must not be
  // touched from here.
  if (body.m_layer != this) return;
  // unlinking is a no-op for a list the body is not in, so a changed group or
  // fixed flag cannot leave it behind
  unlink(m_bodyHead, m_bodyTail, body);
  {
    if (body.m_prevDynamic != nullptr) {
      body.m_prevDynamic->m_nextDynamic = body.m_nextDynamic;
    } else if (m_dynamicHead == &body) {
      m_dynamicHead = body.m_nextDynamic;
    }
    if (body.m_nextDynamic != nullptr) {
      body.m_nextDynamic->m_prevDynamic = body.m_prevDynamic;
    } else if (m_dynamicTail == &body) {
      m_dynamicTail = body.m_prevDynamic;
    }
  }
  body.m_next = body.m_prev = nullptr;
  body.m_nextDynamic = body.m_prevDynamic = nullptr;
  body.m_layer = nullptr;
}

void PhysLayer::addPhantom(PhysPhantom& phantom) {
  phantom.m_layer = this;
  linkAtTail(m_phantomHead, m_phantomTail, phantom);
}

void PhysLayer::removePhantom(PhysPhantom& phantom) {
  if (phantom.m_layer != this) return;
  unlink(m_phantomHead, m_phantomTail, phantom);
  phantom.m_layer = nullptr;
}

void PhysLayer::integrate(float dt) {
  for (PhysCollidable* item = m_bodyHead; item != nullptr; item = item->m_next) item->updateBounds();
  // Reaches the free bodies of group 1, which the first loop misses; a free body in both lists is
  // simply updated twice. No body is integrated until both bounds loops are done.
  for (PhysBody* body = m_dynamicHead; body != nullptr; body = body->m_nextDynamic) body->updateBounds();
  for (PhysBody* body = m_dynamicHead; body != nullptr; body = body->m_nextDynamic) body->integrate(dt);
}

void PhysLayer::endStep(float dt) {
  // a free body also listed here is ended once, from the dynamic list: a
  // second endStep would see no motion and zero its speed
  for (PhysCollidable* item = m_bodyHead; item != nullptr; item = item->m_next) {
    // The cast holds because addBody is the only place that links into this list.
    auto* body = static_cast<PhysBody*>(item);
    if (body->isFixed()) body->endStep(dt);
  }
  for (PhysBody* body = m_dynamicHead; body != nullptr; body = body->m_nextDynamic) body->endStep(dt);
  for (PhysCollidable* item = m_phantomHead; item != nullptr; item = item->m_next) item->resetMotion();
}

bool PhysLayer::findGravityAt(Vector2 point, Vector2& outGravity, Vector2& outMultipliers) const {
  // Regions are tried in the order they were added and the first that accepts the point wins, so
  // overlapping regions are not summed.
  for (const PhysForceFieldEntry* entry : m_gravityRegions) {
    Vector2 ownerPos;
    float ownerAngle = 0.0f;
    if (entry->m_field == nullptr || !resolveOwner(entry->m_ownerKey, ownerPos, ownerAngle)) continue;
    if (entry->m_field->test(ownerPos, point, Vector2(), outGravity, outMultipliers, ownerAngle)) return true;
  }
  return false;
}

void PhysLayer::addForceField(PhysForceFieldEntry& entry) { m_forceFields.push_back(&entry); }

void PhysLayer::removeGravityRegion(PhysForceFieldEntry& entry) {
  // Erases one matching pointer, so an entry added twice must be removed twice; an unknown entry
  // changes nothing.
  auto it = std::find(m_gravityRegions.begin(), m_gravityRegions.end(), &entry);
  if (it != m_gravityRegions.end()) m_gravityRegions.erase(it);
}

void PhysLayer::removeForceField(PhysForceFieldEntry& entry) {
  auto it = std::find(m_forceFields.begin(), m_forceFields.end(), &entry);
  if (it != m_forceFields.end()) m_forceFields.erase(it);
}

void PhysLayer::getForceFieldsAt(Vector2 point, Vector2 speed, PhysForceFieldHitList& hits) const {
  for (const PhysForceFieldEntry* entry : m_forceFields) {
    Vector2 ownerPos;
    float ownerAngle = 0.0f;
    if (entry->m_field == nullptr || !resolveOwner(entry->m_ownerKey, ownerPos, ownerAngle)) continue;
    // A fresh hit per field keeps values written by a rejecting test out of the next field's
    // result.
    PhysForceFieldHit hit;
    hit.m_ownerKey = entry->m_ownerKey;
    if (entry->m_field->test(ownerPos, point, speed, hit.m_force, hit.m_multipliers, ownerAngle))
      hits.append(hit);
  }
}

void PhysLayer::stepOwnerBodies(std::uint32_t ownerId, bool endStepFlag) {
  // Steps with kEngineStep instead of a caller's dt and, unlike integrate, does not refresh the
  // bounds.
  for (PhysBody* body = m_dynamicHead; body != nullptr; body = body->m_nextDynamic) {
    if (body->getOwnerId() != ownerId) continue;
    if (endStepFlag) {
      body->endStep(kEngineStep);
    } else {
      body->integrate(kEngineStep);
    }
  }
}

}  // namespace ORV
