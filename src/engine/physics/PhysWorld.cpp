/*
 * Pools the physics elements, lists them by depth layer, advances them and answers queries about
 * them. Free pool elements, layer members and active constraints are chained through the same
 * m_prev and m_next links, so an element must leave one list before it enters another; the destroy
 * methods unlink first for this reason. A sweep finds the layer, filters its list by group mask
 * and box into a fixed array, tests the exact shapes, stamps the new contacts and sorts them. A
 * step applies springs, integrates the layers, relaxes the constraints and ends the step, in that
 * order.
 */
#include "engine/physics/PhysWorld.h"

#include <algorithm>
#include <utility>

#include "engine/core/ClassFactory.h"
#include "engine/physics/PhysCollide.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysLayer.h"
#include "engine/physics/PhysShape.h"
#include "platform/Log.h"

namespace ORV {

// ============================================================================
// [SECTION] Pools
// ============================================================================

namespace {

template <class T>
T* nextLink(T* element) {
  return static_cast<T*>(element->m_next);
}

// Size must be at least 1, since the head and tail lines index elements 0 and size - 1. The
// elements are constructed here once and live as long as their block: taking or returning one runs
// no constructor or destructor, so init has to set it up for each use.
template <class T>
void addBlock(std::vector<PhysPoolBlock<T>>& blocks, std::uint32_t size, std::int32_t& nextId) {
  PhysPoolBlock<T> block;
  // bodies and phantoms take an ObjectHandle each as they are constructed
  block.m_elements = std::make_unique<T[]>(size);
  block.m_blockId = nextId++;
  block.m_freeCount = size;
  for (std::uint32_t i = 0; i < size; ++i) {
    T& element = block.m_elements[i];
    // An id rather than a vector index ties the element to its block, because returnToPool
    // reorders the vector. With size 3 the links read null-0-1-2-null.
    element.m_poolBlock = block.m_blockId;
    element.m_prev = i > 0 ? &block.m_elements[i - 1] : nullptr;
    element.m_next = i + 1 < size ? &block.m_elements[i + 1] : nullptr;
  }
  block.m_freeHead = &block.m_elements[0];
  block.m_freeTail = &block.m_elements[size - 1];
  blocks.push_back(std::move(block));
}

// Takes the head of the first block with a free element, while returnToPool appends at the tail,
// so within a block the element that has been free longest is reused first. Size matters only when
// a new block is needed.
template <class T>
T* takeFromPool(std::vector<PhysPoolBlock<T>>& blocks, std::uint32_t size, std::int32_t& nextId) {
  PhysPoolBlock<T>* chosen = nullptr;
  for (PhysPoolBlock<T>& block : blocks) {
    if (block.m_freeHead != nullptr) {
      chosen = &block;
      break;
    }
  }
  if (chosen == nullptr) {
    addBlock(blocks, size, nextId);
    // Fetched through back() because push_back may have moved the blocks to new storage.
    chosen = &blocks.back();
  }
  --chosen->m_freeCount;
  T* element = chosen->m_freeHead;
  chosen->m_freeHead = nextLink(element);
  if (chosen->m_freeHead != nullptr) {
    chosen->m_freeHead->m_prev = nullptr;
  } else {
    chosen->m_freeTail = nullptr;
  }
  element->m_next = nullptr;
  element->m_prev = nullptr;
  return element;
}

// The caller must have unlinked the element first, as its links are overwritten here. An element
// whose block id matches no block is left alone.
template <class T>
void returnToPool(std::vector<PhysPoolBlock<T>>& blocks, std::uint32_t size, T* element) {
  auto it = std::find_if(blocks.begin(), blocks.end(), [element](const PhysPoolBlock<T>& block) {
    return block.m_blockId == element->m_poolBlock;
  });
  if (it == blocks.end()) return;
  PhysPoolBlock<T>& block = *it;
  ++block.m_freeCount;
  element->m_next = nullptr;
  element->m_prev = block.m_freeTail;
  if (block.m_freeTail != nullptr) {
    block.m_freeTail->m_next = element;
  } else {
    block.m_freeHead = element;
  }
  block.m_freeTail = element;
  // Block 0 is kept for good. A later block that is wholly free is replaced by the last one and
  // destroyed together with its elements, so element must not be used afterwards. With block 0
  // full, the 301st body opens block 1, and returning that body releases the block again.
  if (block.m_blockId != 0 && block.m_freeCount >= size) {
    *it = std::move(blocks.back());
    blocks.pop_back();
  }
}

}  // namespace

PhysWorld::PhysWorld() : m_shapeFactory(std::make_unique<ClassFactoryMap>()) {
  registerClass<PhysShapeCircle>(*m_shapeFactory);
  registerClass<PhysShapePolygon>(*m_shapeFactory);
  registerClass<PhysShapeBox>(*m_shapeFactory);
  registerClass<PhysShapePolyline>(*m_shapeFactory);
  // The id counters start at 0, so these first blocks get id 0, the one returnToPool never
  // releases.
  addBlock(m_bodyBlocks, kBodyBlockSize, m_nextBodyBlockId);
  addBlock(m_phantomBlocks, kPhantomBlockSize, m_nextPhantomBlockId);
  addBlock(m_constraintBlocks, kConstraintBlockSize, m_nextConstraintBlockId);
}

// Order matters: layers link bodies and phantoms that live in the blocks, and constraints point at
// bodies, so each goes before what it refers to.
PhysWorld::~PhysWorld() {
  for (PhysLayer* layer : m_layers) delete layer;
  m_layers.clear();
  m_constraintBlocks.clear();
  m_bodyBlocks.clear();
  m_phantomBlocks.clear();
  m_shapeFactory.reset();
  for (PhysForceFieldEntry* entry : m_forceFieldEntries) delete entry;
  m_forceFieldEntries.clear();
}

PhysBody* PhysWorld::createBody(PhysShape* shape, const PhysBodyDesc& desc) {
  PhysBody* body = takeFromPool(m_bodyBlocks, kBodyBlockSize, m_nextBodyBlockId);
  body->init(shape, desc);
  return body;
}

PhysPhantom* PhysWorld::createPhantom(const PhysPhantomDesc& desc) {
  PhysPhantom* phantom = takeFromPool(m_phantomBlocks, kPhantomBlockSize, m_nextPhantomBlockId);
  phantom->init(desc);
  return phantom;
}

PhysConstraint* PhysWorld::createConstraint(const PhysConstraintDesc& desc) {
  PhysConstraint* constraint =
      takeFromPool(m_constraintBlocks, kConstraintBlockSize, m_nextConstraintBlockId);
  constraint->init(desc);
  return constraint;
}

void PhysWorld::destroyBody(PhysBody* body) {
  if (body == nullptr) return;
  // a body still listed in a layer would leave dangling links there
  removeBody(body);
  returnToPool(m_bodyBlocks, kBodyBlockSize, body);
}

void PhysWorld::destroyPhantom(PhysPhantom* phantom) {
  if (phantom == nullptr) return;
  removePhantom(phantom);
  returnToPool(m_phantomBlocks, kPhantomBlockSize, phantom);
}

void PhysWorld::destroyConstraint(PhysConstraint* constraint) {
  if (constraint == nullptr) return;
  deactivateConstraint(constraint);
  returnToPool(m_constraintBlocks, kConstraintBlockSize, constraint);
}

// ============================================================================
// [SECTION] Layers, constraints and fields
// ============================================================================

PhysLayer* PhysWorld::findLayer(float z) const {
  // Both sides of the comparison have gone through depthKey, so exact float equality is enough.
  // With a key of floor(z + 0.5), 0.6 and 1.4 both find layer 1.
  const float key = depthKey(z);
  for (PhysLayer* layer : m_layers) {
    if (layer->getDepth() == key) return layer;
  }
  return nullptr;
}

PhysLayer& PhysWorld::findOrCreateLayer(float z) {
  if (PhysLayer* layer = findLayer(z)) return *layer;
  m_layers.push_back(new PhysLayer(depthKey(z)));
  return *m_layers.back();
}

void PhysWorld::insertBody(PhysBody* body, float z) {
  if (body == nullptr) return;
  removeBody(body);
  findOrCreateLayer(z).addBody(*body);
}

void PhysWorld::removeBody(PhysBody* body) {
  if (body != nullptr && body->m_layer != nullptr) body->m_layer->removeBody(*body);
}

void PhysWorld::insertPhantom(PhysPhantom* phantom, float z) {
  if (phantom == nullptr) return;
  removePhantom(phantom);
  findOrCreateLayer(z).addPhantom(*phantom);
}

void PhysWorld::removePhantom(PhysPhantom* phantom) {
  if (phantom != nullptr && phantom->m_layer != nullptr) phantom->m_layer->removePhantom(*phantom);
}

void PhysWorld::activateConstraint(PhysConstraint* constraint) {
  // a second activation would link the constraint after itself and the step would never end
  if (constraint == nullptr || constraint->m_isActive != 0) return;
  constraint->m_isActive = 1;
  constraint->m_next = nullptr;
  constraint->m_prev = m_activeConstraintsTail;
  if (m_activeConstraintsTail != nullptr) {
    m_activeConstraintsTail->m_next = constraint;
  } else {
    m_activeConstraintsHead = constraint;
  }
  m_activeConstraintsTail = constraint;
}

void PhysWorld::deactivateConstraint(PhysConstraint* constraint) {
  if (constraint == nullptr || constraint->m_isActive == 0) return;
  if (constraint->m_prev != nullptr) {
    constraint->m_prev->m_next = constraint->m_next;
  } else {
    m_activeConstraintsHead = constraint->m_next;
  }
  if (constraint->m_next != nullptr) {
    constraint->m_next->m_prev = constraint->m_prev;
  } else {
    m_activeConstraintsTail = constraint->m_prev;
  }
  constraint->m_next = constraint->m_prev = nullptr;
  constraint->m_isActive = 0;
}

void PhysWorld::addForceField(std::uint32_t ownerKey, PhysForceField* field, float z) {
  PhysLayer& layer = findOrCreateLayer(z);
  auto* entry = new PhysForceFieldEntry{ownerKey, &layer, field};
  m_forceFieldEntries.push_back(entry);
  layer.addForceField(*entry);
}

// Drops the first entry that matches both owner and field, so a field added twice needs two
// removals. No depth is asked for because the entry remembers its layer, which must let go of it
// before the delete.
void PhysWorld::removeForceField(std::uint32_t ownerKey, PhysForceField* field) {
  for (auto it = m_forceFieldEntries.begin(); it != m_forceFieldEntries.end(); ++it) {
    PhysForceFieldEntry* entry = *it;
    if (entry->m_ownerKey != ownerKey || entry->m_field != field) continue;
    if (entry->m_layer != nullptr) entry->m_layer->removeForceField(*entry);
    delete entry;
    m_forceFieldEntries.erase(it);
    return;
  }
}

// ============================================================================
// [SECTION] Simulation
// ============================================================================

namespace {

bool hasBodies(const PhysConstraint& constraint) {
  return constraint.m_bodyA != nullptr && constraint.m_bodyB != nullptr;
}

bool belongsTo(const PhysConstraint& constraint, std::uint32_t ownerId) {
  return hasBodies(constraint) && constraint.m_bodyA->getOwnerId() == ownerId &&
         constraint.m_bodyB->getOwnerId() == ownerId;
}

}  // namespace

// When filtered is false ownerFilter is ignored, so 0 stays usable as a real owner id. The second
// pass visits the early constraints again after the later ones have run. A constraint missing a
// body stays linked but is skipped.
void PhysWorld::relaxActive(std::uint32_t ownerFilter, bool filtered) {
  for (int pass = 0; pass < 2; ++pass) {
    for (PhysConstraint* c = m_activeConstraintsHead; c != nullptr; c = c->m_next) {
      if (filtered ? belongsTo(*c, ownerFilter) : hasBodies(*c)) c->relax();
    }
  }
}

// The walks read m_next after each call, so code reached from applySpring or relax must not
// deactivate the constraint being visited: that nulls its link and ends the walk early.
void PhysWorld::step(float dt) {
  if (dt == 0.0f) return;
  for (PhysConstraint* c = m_activeConstraintsHead; c != nullptr; c = c->m_next) {
    if (hasBodies(*c)) c->applySpring();
  }
  for (PhysLayer* layer : m_layers) layer->integrate(dt);
  relaxActive(0, false);
  for (PhysLayer* layer : m_layers) layer->endStep(dt);
}

// Follows the order of step for one owner: stepOwnerBodies runs with false where integrate would
// and with true where endStep would. Two relaxation passes in each of 750 rounds relax a matching
// constraint 1500 times. A constraint that reaches another owner's body is left out.
void PhysWorld::settleConstraints(std::uint32_t ownerId) {
  for (std::uint32_t round = 0; round < kSettleRounds; ++round) {
    for (PhysConstraint* c = m_activeConstraintsHead; c != nullptr; c = c->m_next) {
      if (belongsTo(*c, ownerId)) c->applySpring();
    }
    for (PhysLayer* layer : m_layers) layer->stepOwnerBodies(ownerId, false);
    relaxActive(ownerId, true);
    for (PhysLayer* layer : m_layers) layer->stepOwnerBodies(ownerId, true);
  }
}

// ============================================================================
// [SECTION] Queries
// ============================================================================

namespace {

// Touching edges count: a query ending at x = 5 meets bounds starting at x = 5. The flat box of a
// horizontal ray relies on this.
bool boxesTouch(const BoundingBox2& query, const BoundingBox2& bounds) {
  return !(query.min.x > bounds.max.x || query.min.y > bounds.max.y || query.max.x < bounds.min.x ||
           query.max.y < bounds.min.y);
}

/// Fills candidates in list order; at most kMaxCandidates, the rest dropped (logged once).
std::uint32_t broadPhase(PhysCollidable* head, const BoundingBox2& box, std::uint32_t mask,
                         PhysCollidable* (&candidates)[PhysWorld::kMaxCandidates]) {
  std::uint32_t count = 0;
  for (PhysCollidable* item = head; item != nullptr; item = item->m_next) {
    if ((mask & item->getGroup()) == 0 || !boxesTouch(box, item->getBounds())) continue;
    // Checked after the filter, so exactly 128 matches pass without a log line and the 129th ends
    // the walk.
    if (count == PhysWorld::kMaxCandidates) {
      static bool s_logged = false;
      if (!s_logged) {
        s_logged = true;
        Platform::logLine("PHYSICS", "more than %u collidables under one query; the first %u are tested",
                          PhysWorld::kMaxCandidates, PhysWorld::kMaxCandidates);
      }
      break;
    }
    candidates[count++] = item;
  }
  return count;
}

// Bubble sort that stops after a pass without swaps: times 0.7, 0.2, 0.5 become 0.2, 0.5, 0.7 in
// the first pass and the second one ends it. The strict comparison keeps contacts of equal time in
// their order.
void sortByTime(PhysContactList& list) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (std::uint32_t i = 0; i + 1 < list.m_count; ++i) {
      if (list.m_contacts[i + 1].m_t < list.m_contacts[i].m_t) {
        std::swap(list.m_contacts[i], list.m_contacts[i + 1]);
        swapped = true;
      }
    }
  }
}

}  // namespace

bool PhysWorld::collideList(PhysCollidable* head, Vector2 from, Vector2 to, PhysShape* shape,
                            std::uint32_t mask, PhysContactList& out, float angleRad) {
  if (shape == nullptr) return out.m_count > 0;
  BoundingBox2 box;
  shape->computeSweptBounds(to, from, box, angleRad);
  PhysCollidable* candidates[kMaxCandidates];
  const std::uint32_t count = broadPhase(head, box, mask, candidates);
  PhysSweep sweep;
  makeShapeSweep(from, to, shape, sweep, angleRad);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Contacts from this index onward come from the current candidate, so only they receive its
    // handle and owner id; earlier ones keep theirs.
    const std::uint32_t before = out.m_count;
    collideShapes(sweep, candidates[i]->getSweep(), out);
    for (std::uint32_t k = before; k < out.m_count; ++k) {
      out.m_contacts[k].m_collidable = candidates[i]->getHandle().value();
      out.m_contacts[k].m_ownerId = candidates[i]->getOwnerId();
    }
  }
  // Sorts the whole list, including contacts the caller brought in, so body and phantom sweeps
  // gathered into one list end up in a single time order.
  sortByTime(out);
  return out.m_count > 0;
}

bool PhysWorld::collideBodies(Vector2 from, Vector2 to, PhysShape* shape, std::uint32_t mask,
                              PhysContactList& out, float angleRad, float z) {
  PhysLayer* layer = findLayer(z);
  if (layer == nullptr) return out.m_count > 0;
  return collideList(layer->getFirstBody(), from, to, shape, mask, out, angleRad);
}

bool PhysWorld::collidePhantoms(Vector2 from, Vector2 to, PhysShape* shape, std::uint32_t mask,
                                PhysContactList& out, float angleRad, float z) {
  PhysLayer* layer = findLayer(z);
  if (layer == nullptr) return out.m_count > 0;
  return collideList(layer->getFirstPhantom(), from, to, shape, mask, out, angleRad);
}

// Tests each body at its current position and angle, without its motion. Hits follow the layer's
// list order, so the first one need not be the nearest.
bool PhysWorld::rayCastBodies(Vector2 from, Vector2 to, std::uint32_t mask, PhysRayHitList& out, float z) {
  PhysLayer* layer = findLayer(z);
  if (layer == nullptr) return out.m_count > 0;
  BoundingBox2 box = BoundingBox2::empty();
  box.addPoint(from);
  box.addPoint(to);
  PhysCollidable* candidates[kMaxCandidates];
  const std::uint32_t count = broadPhase(layer->getFirstBody(), box, mask, candidates);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (out.isFull()) return true;
    const PhysShape* shape = candidates[i]->getShape();
    if (shape == nullptr) continue;
    const std::uint32_t before = out.m_count;
    rayCastShape(from, to, *shape, candidates[i]->getPos(), out, candidates[i]->getAngle());
    for (std::uint32_t k = before; k < out.m_count; ++k) {
      out.m_hits[k].m_collidable = candidates[i]->getHandle().value();
      out.m_hits[k].m_ownerId = candidates[i]->getOwnerId();
    }
  }
  return out.m_count > 0;
}

// A gravity found in the layer replaces the world's value instead of adding to it; the multipliers
// are not used here.
Vector2 PhysWorld::getGravityAt(Vector2 position, float z) const {
  if (const PhysLayer* layer = findLayer(z)) {
    Vector2 gravity, multipliers;
    if (layer->findGravityAt(position, gravity, multipliers)) return gravity;
  }
  return m_gravity;
}

void PhysWorld::getForceFieldsAt(Vector2 position, Vector2 speed, PhysForceFieldHitList& out, float z) const {
  if (const PhysLayer* layer = findLayer(z)) layer->getForceFieldsAt(position, speed, out);
}

}  // namespace ORV
