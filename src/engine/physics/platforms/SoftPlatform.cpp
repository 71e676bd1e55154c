/*
 * Simulates a walkable rope as bodies joined by constraints, and turns what actors do on it into
 * forces on those bodies. init() builds the bodies, links, polyline and phantom, and setActive()
 * puts them into the physics world or takes them out. Events relayed by the owner keep two rider
 * lists up to date, and some also push the particles at once. update() copies the particle
 * positions into the polyline, then applies the riders' weight and the phantom pushes. An edge is
 * named by the index of its first particle throughout, so particle order and polyline point order
 * must agree.
 */
#include "engine/physics/platforms/SoftPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/PhysContact.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysConstraint.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

namespace {

constexpr std::uint32_t kNoLink = SoftPlatformParticle::kNoLink;

// Gives null both when the handle no longer finds an object and when the object is not an Actor,
// so callers test the result before use.
Actor* resolveActor(ObjectHandle handle) { return dynamic_cast<Actor*>(handle.getObject()); }

// Vectors of length 1e-5 or less give the default vector instead of a division by almost zero.
// This covers coinciding particles and a force point lying on a particle.
Vector2 normalizedOrZero(Vector2 v) {
  const float length = v.length();
  return length <= 1e-5f ? Vector2() : v / length;
}

// setOwner() registers and unregisters from this one list, which keeps the two in step. A new
// event type needs an entry here and a branch in onEvent().
const ClassId kListenedEvents[] = {EventStickOnPolyline::kClassId,
                                   EventStickOnPolylineChangeEdge::kClassId,
                                   EventHanging::kClassId,
                                   EventHangUpdate::kClassId,
                                   HitStim::kClassId,
                                   EventRopeSwingImpulse::kClassId,
                                   EventBouncedOnPolyline::kClassId};

// Removes one entry at most, so an actor entered twice needs two leave events. An unknown actor
// leaves the list unchanged.
template <class List>
void eraseFirstOf(List& list, ObjectHandle actor) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.m_actor == actor; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

SoftPlatform::SoftPlatform() = default;

// The owner is released last, so that leave events sent while clear() detaches the riders can
// still arrive through it.
SoftPlatform::~SoftPlatform() {
  clear();
  setOwner(nullptr);
}

// The previous owner is called to unregister the listeners, so it must still be alive at this
// point. Passing null only disconnects.
void SoftPlatform::setOwner(Actor* actor) {
  if (actor == m_owner) return;
  if (m_owner != nullptr) {
    for (ClassId id : kListenedEvents) m_owner->unregisterEventListener(id, this);
  }
  m_owner = actor;
  if (m_owner != nullptr) {
    for (ClassId id : kListenedEvents) m_owner->registerEventListener(id, this);
  }
}

// Returns the platform to its empty state but keeps the owner, the factors and the active flag, so
// init() can rebuild straight afterwards. Without a world the records are dropped and no physics
// object is destroyed through it.
void SoftPlatform::clear() {
  // Must come before the polyline is reset: the leave handlers compare the event's handle with the
  // polyline's and ignore everything once it is gone.
  detachActors();
  PhysWorld* world = PhysWorld::instance();
  for (SoftPlatformParticle& particle : m_particles) {
    if (particle.m_body == nullptr || world == nullptr) continue;
    // m_active tells whether the objects were inserted into the world. Only then are they taken
    // out before being destroyed.
    if (m_active != 0) world->removeBody(particle.m_body);
    world->destroyBody(particle.m_body);
    particle.m_body = nullptr;
  }
  for (SoftPlatformLink& link : m_links) {
    if (link.m_constraint == nullptr || world == nullptr) continue;
    if (m_active != 0) world->deactivateConstraint(link.m_constraint);
    world->destroyConstraint(link.m_constraint);
    link.m_constraint = nullptr;
  }
  m_particles.clear();
  m_links.clear();
  // The phantom was created with the polyline's shape, so it goes before the polyline that
  // supplies that shape.
  if (m_phantom != nullptr && world != nullptr) {
    if (m_active != 0) world->removePhantom(m_phantom);
    world->destroyPhantom(m_phantom);
  }
  m_phantom = nullptr;
  if (m_polyline != nullptr) m_polyline->deactivateCollision();
  m_polyline.reset();
}

// Replaces whatever was built before. It works in either order with setActive(): on an active
// platform the new objects enter the world here, otherwise they wait for activation. Without a
// world it stops after clear(), leaving the platform empty and the old depth and factors in place.
void SoftPlatform::init(const SoftPlatformInitData& data) {
  clear();
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return;
  const std::uint32_t ownerId = m_owner != nullptr ? m_owner->getHandle().value() : 0u;
  m_particles.resize(data.m_particles.size());
  for (std::size_t i = 0; i < data.m_particles.size(); ++i) {
    const SoftPlatformParticleDesc& desc = data.m_particles[i];
    SoftPlatformParticle& particle = m_particles[i];
    particle.m_firstLink = kNoLink;
    // The particle owns the shape while the body is given only a raw pointer, so the shape has to
    // live as long as the body.
    particle.m_shape = std::make_unique<PhysShapeCircle>(0.0f);
    PhysBodyDesc body;
    body.m_fixed = desc.m_fixed;
    body.m_pos = desc.m_position;
    body.m_angle = 0.0f;
    body.m_reservedFactor = 1.0f;
    body.m_ownerId = ownerId;
    body.m_group = 1;
    body.m_reservedKind = 0;
    particle.m_body = world->createBody(particle.m_shape.get(), body);
    // A particle without a body keeps its slot, because links and edges address particles by
    // index.
    if (particle.m_body == nullptr) continue;
    particle.m_body->m_gravityMultiplier = desc.m_gravityMultiplier;
    particle.m_body->m_forceFieldMultiplier = desc.m_forceFieldMultiplier;
    if (m_active != 0) world->insertBody(particle.m_body, data.m_depth);
  }
  m_links.resize(data.m_links.size());
  for (std::size_t i = 0; i < data.m_links.size(); ++i) {
    const SoftPlatformLinkDesc& desc = data.m_links[i];
    SoftPlatformLink& link = m_links[i];
    link.m_first = desc.m_first;
    link.m_second = desc.m_second;
    link.m_constraint = nullptr;
    // A link with a bad index or a missing body stays in the list without a constraint and is not
    // entered as any particle's first link.
    if (desc.m_first >= m_particles.size() || desc.m_second >= m_particles.size()) continue;
    PhysBody* a = m_particles[desc.m_first].m_body;
    PhysBody* b = m_particles[desc.m_second].m_body;
    if (a == nullptr || b == nullptr) continue;
    // The earliest valid link starting at a particle defines its edge. With links 0-1 and 1-2,
    // particles 0 and 1 get links 0 and 1, while particle 2 keeps kNoLink and starts no edge.
    // Because the indices were checked above, edgeEnd() returns either kNoLink or a valid particle
    // index.
    if (m_particles[desc.m_first].m_firstLink == kNoLink)
      m_particles[desc.m_first].m_firstLink = std::uint32_t(i);
    PhysConstraintDesc constraint;
    constraint.m_bodyA = a;
    constraint.m_bodyB = b;
    // The layout at build time is taken as the rest state: particles at (0,0) and (3,4) give a
    // rest length of 5.
    constraint.m_restLength = (b->getPos() - a->getPos()).length();
    constraint.m_angleMin = desc.m_angleMin;
    constraint.m_angleMax = desc.m_angleMax;
    constraint.m_lengthMin = desc.m_lengthMin;
    constraint.m_lengthMax = desc.m_lengthMax;
    constraint.m_stiffness = desc.m_stiffness;
    constraint.m_damping = desc.m_damping;
    constraint.m_angleLimited = desc.m_angleLimited;
    constraint.m_lengthLimited = desc.m_lengthLimited;
    link.m_constraint = world->createConstraint(constraint);
    if (link.m_constraint != nullptr && m_active != 0) world->activateConstraint(link.m_constraint);
  }
  // A push factor alone also brings the polyline into being, since the phantom that detects the
  // pushing actors needs its shape.
  if (data.m_makePolyline != 0 || data.m_phantomPushFactor != 0.0f) {
    m_polyline = std::make_unique<PolyLine>();
    m_polyline->setOwner(m_owner);
    m_polyline->setDepth(data.m_depth);
    // a polyline body, in the world while the platform is active, so that the
    // character physics' ground sweeps find the platform like any terrain edge
    m_polyline->createBody(false);
    // Each particle adds a point, even one without a body, so point i stays matched to particle i.
    for (std::size_t i = 0; i < m_particles.size(); ++i)
      m_polyline->points().insertPoint(particlePosition(std::uint32_t(i)));
    m_polyline->forceUpdate();
    m_polyline->points().setGameMaterial(data.m_gameMaterial);
    PhysPhantomDesc phantom;
    if (m_owner != nullptr) phantom.m_pos = {m_owner->getPos().x, m_owner->getPos().y};
    phantom.m_angle = m_polyline->getAngle();
    // The phantom carries the polyline's handle, not the actor's. onHitStim() looks for this same
    // handle in its contacts.
    phantom.m_ownerId = m_polyline->getHandle().value();
    phantom.m_shape = m_polyline->getShape();
    phantom.m_group = 2;
    if (m_polyline->getPosCount() > 0) m_polyline->update();
    m_phantom = world->createPhantom(phantom);
    if (m_phantom != nullptr) {
      m_phantom->updateBounds();
      if (m_active != 0) world->insertPhantom(m_phantom, data.m_depth);
    }
    if (m_active != 0) m_polyline->activateCollision();
  }
  // Kept for later: setActive() inserts at this depth, and the force code reads the factors on
  // each use.
  m_depth = data.m_depth;
  m_phantomPushFactor = data.m_phantomPushFactor;
  m_weightFactor = data.m_weightFactor;
  m_landingFactor = data.m_landingFactor;
  m_hitFactor = data.m_hitFactor;
  m_impulseFactor = data.m_impulseFactor;
}

// Repeating the current state does nothing. The flag changes even without a world, and init() and
// clear() rely on it to know whether objects belong in the world.
void SoftPlatform::setActive(bool active) {
  if ((m_active != 0) == active) return;
  m_active = active ? 1u : 0u;
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return;
  if (active) {
    // Bodies go in before the constraints that join them.
    for (SoftPlatformParticle& particle : m_particles) {
      if (particle.m_body != nullptr) world->insertBody(particle.m_body, m_depth);
    }
    for (SoftPlatformLink& link : m_links) {
      if (link.m_constraint != nullptr) world->activateConstraint(link.m_constraint);
    }
    if (m_phantom != nullptr) world->insertPhantom(m_phantom, m_depth);
    if (m_polyline != nullptr) m_polyline->activateCollision();
    return;
  }
  for (SoftPlatformParticle& particle : m_particles) {
    if (particle.m_body != nullptr) world->removeBody(particle.m_body);
  }
  for (SoftPlatformLink& link : m_links) {
    if (link.m_constraint != nullptr) world->deactivateConstraint(link.m_constraint);
  }
  if (m_phantom != nullptr) world->removePhantom(m_phantom);
  if (m_polyline != nullptr) m_polyline->deactivateCollision();
  // The polyline still exists here, so leave events sent in answer to the detach are recognised
  // and clear the rider entries.
  detachActors();
}

// With move false only the stored depth changes, which matters for later insertions and queries.
// With move true the bodies keep x and y and take the new depth, and the phantom and polyline
// follow.
void SoftPlatform::setDepth(bool move, float depth) {
  m_depth = depth;
  if (!move) return;
  for (SoftPlatformParticle& particle : m_particles) {
    if (particle.m_body == nullptr) continue;
    const Vector2 p = particle.m_body->getPos();
    particle.m_body->setPosition(Vector3(p.x, p.y, depth));
  }
  if (m_phantom != nullptr && m_owner != nullptr) m_phantom->setPosition(m_owner->getPos());
  if (m_polyline != nullptr) m_polyline->setDepth(depth);
}

void SoftPlatform::detachActors() {
  // The handles are copied first because an actor may answer EventDetach with a leave event, which
  // erases from the lists being walked. At most kMaxDetached actors are told, stuck ones before
  // hanging ones.
  std::vector<ObjectHandle> handles;
  for (const StuckActorEntry& entry : m_stuckActors) {
    if (handles.size() < kMaxDetached) handles.push_back(entry.m_actor);
  }
  for (const HangingActorEntry& entry : m_hangingActors) {
    if (handles.size() < kMaxDetached) handles.push_back(entry.m_actor);
  }
  for (ObjectHandle handle : handles) {
    if (Actor* actor = resolveActor(handle)) {
      EventDetach detach;
      actor->onEvent(&detach);
    }
  }
}

// An index out of range or a particle without a body gives the default vector, so callers needing
// a real position must check first.
Vector2 SoftPlatform::particlePosition(std::uint32_t index) const {
  return index < m_particles.size() && m_particles[index].m_body != nullptr
             ? m_particles[index].m_body->getPos()
             : Vector2();
}

// Returns the particle at the far end of the edge, or kNoLink for the last particle of a chain and
// for an index out of range.
std::uint32_t SoftPlatform::edgeEnd(std::uint32_t particle) const {
  if (particle >= m_particles.size() || m_particles[particle].m_firstLink == kNoLink) return kNoLink;
  return m_links[m_particles[particle].m_firstLink].m_second;
}

bool SoftPlatform::isOwnPolyline(std::uint32_t handle) const {
  return m_polyline != nullptr && m_polyline->getHandle().value() == handle;
}

// ---- frames -----------------------------------------------------------------------------------

void SoftPlatform::update(float dt) {
  // The order matters: gravity, polyline and phantom are refreshed first because applyForces() at
  // the end uses them.
  PhysWorld* world = PhysWorld::instance();
  if (world != nullptr && m_owner != nullptr) {
    const Vector3 pos = m_owner->getPos();
    // Gravity is sampled once at the owner's position and used for the whole platform. Without a
    // world or owner the previous value stays.
    m_gravity = world->getGravityAt({pos.x, pos.y}, m_depth);
  }
  if (m_polyline != nullptr) {
    // Bounded by both counts, so a polyline with fewer points than there are particles is not
    // written past its end.
    for (std::uint32_t i = 0; i < m_particles.size() && i < m_polyline->getPosCount(); ++i) {
      m_polyline->points().setPointPosition(particlePosition(i), i);
    }
    m_polyline->forceUpdate();
    if (m_phantom != nullptr && m_owner != nullptr) {
      m_phantom->setPosition(m_owner->getPos());
      m_phantom->markBoundsDirty();
    }
    if (m_polyline->isDirty()) m_polyline->update();
    if (m_phantom != nullptr) m_phantom->updateBounds();
    m_polyline->attached().updateAttached(dt);
  }
  applyForces(dt);
}

void SoftPlatform::dropGoneActors() {
  const auto gone = [](const auto& entry) { return resolveActor(entry.m_actor) == nullptr; };
  m_stuckActors.erase(std::remove_if(m_stuckActors.begin(), m_stuckActors.end(), gone), m_stuckActors.end());
  m_hangingActors.erase(std::remove_if(m_hangingActors.begin(), m_hangingActors.end(), gone),
                        m_hangingActors.end());
}

void SoftPlatform::applyForces(float /*dt*/) {
  // an actor destroyed while riding sends no leave event: its entry would weigh forever
  dropGoneActors();
  // A stuck actor's weight acts where its position projects onto the edge line. With a at (0,0), u
  // = (1,0) and the actor at (3,2), the point is (3,0). The projection is not clamped, so an actor
  // beyond the edge's end gives a point beyond it too.
  for (const StuckActorEntry& entry : m_stuckActors) {
    Actor* actor = resolveActor(entry.m_actor);
    const std::uint32_t b = edgeEnd(entry.m_edge);
    if (actor == nullptr || b == kNoLink) continue;
    const Vector2 a = particlePosition(entry.m_edge);
    const Vector2 u = normalizedOrZero(particlePosition(b) - a);
    const Vector3 at = actor->getPos();
    const Vector2 point = a + u * ((Vector2(at.x, at.y) - a).dot(u));
    // Gravity (0,-10), weight 2 and weight factor 0.5 give a force of (0,-10).
    applyForceAtEdge(entry.m_edge, m_gravity * (entry.m_weight * m_weightFactor), point);
  }
  // A hanging actor's point comes from its stored edge parameter, not its position: 0.25 on an
  // edge from (0,0) to (4,0) gives (1,0).
  for (const HangingActorEntry& entry : m_hangingActors) {
    const std::uint32_t b = edgeEnd(entry.m_edge);
    if (b == kNoLink) continue;
    const Vector2 a = particlePosition(entry.m_edge);
    const Vector2 point = a + (particlePosition(b) - a) * entry.m_edgeParameter;
    applyForceAtEdge(entry.m_edge, m_gravity * (entry.m_weight * m_weightFactor), point);
  }
  PhysWorld* world = PhysWorld::instance();
  // The remaining part is the push of actors touching the phantom, and a factor of zero skips the
  // collision query altogether.
  if (m_phantom == nullptr || m_phantomPushFactor == 0.0f || world == nullptr) return;
  PhysContactList contacts;
  world->collidePhantoms(m_phantom->getPos(), m_phantom->getPos(), m_phantom->getShape(), 4, contacts,
                         m_phantom->getAngle(), m_depth);
  for (std::uint32_t i = 0; i < contacts.m_count && i < PhysContactList::kCapacity; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    if (contact.m_edgeIndex == -1) continue;
    Actor* actor = resolveActor(ObjectHandle(contact.m_ownerId));
    if (actor == nullptr) continue;
    // The actor fills in its own average speed. A speed of exactly zero pushes nothing, and
    // otherwise (2,0) with factor 0.5 gives a force of (1,0).
    EventQueryPhysicsData query;
    actor->onEvent(&query);
    if (query.m_averageSpeed.x == 0.0f && query.m_averageSpeed.y == 0.0f) continue;
    const Vector3 at = actor->getPos();
    applyForceAtEdge(std::uint32_t(contact.m_edgeIndex), query.m_averageSpeed * m_phantomPushFactor,
                     {at.x, at.y});
  }
}

// The first particle takes the full force. The second gets a share that depends on how far the
// direction to the point departs from the edge: nothing when the point lies along the edge line,
// the most when it is perpendicular. With a force of length 10 and an offset of (0,2) square to
// the edge, s is 10 and the second particle receives (0,-20).
void SoftPlatform::applyForceAtEdge(std::uint32_t edge, Vector2 force, Vector2 point) {
  // Also catches edge -1 from an event, which the cast to unsigned turns into 4294967295. Such a
  // force is neither applied nor reported.
  if (edge >= m_particles.size() || m_particles[edge].m_body == nullptr) return;
  PhysBody& a = *m_particles[edge].m_body;
  a.addForce(force);
  const std::uint32_t b = edgeEnd(edge);
  if (b != kNoLink && m_particles[b].m_body != nullptr) {
    const Vector2 d = point - a.getPos();
    const Vector2 dn = normalizedOrZero(d);
    const Vector2 en = normalizedOrZero(m_particles[b].m_body->getPos() - a.getPos());
    const float s = (1.0f - std::fabs(dn.dot(en))) * force.length();
    m_particles[b].m_body->addForce(d * -s);
  }
  reportForce(force, point);
}

// Tells the actor the owner is attached to, if there is one, about the load, so that it can react
// to what rides on the platform.
void SoftPlatform::reportForce(Vector2 force, Vector2 point) {
  if (m_owner == nullptr) return;
  Actor* parent = resolveActor(m_owner->getAttachedList().getParent());
  if (parent == nullptr) return;
  EventForceOnActor event(m_owner->getHandle(), point, force);
  event.setSender(m_owner->getHandle());
  parent->onEvent(&event);
}

// Splits the impulse by the position t along the edge: (8,0) at t = 0.25 gives (6,0) to the first
// particle and (2,0) to the second. The absolute values keep both shares in the impulse's
// direction when t lies outside 0 to 1. Nothing is reported to the parent here, so the caller does
// that.
void SoftPlatform::applyImpulseAlongEdge(std::uint32_t edge, Vector2 impulse, float t) {
  if (edge >= m_particles.size() || m_particles[edge].m_body == nullptr) return;
  m_particles[edge].m_body->addForce(impulse * std::fabs(1.0f - t));
  const std::uint32_t b = edgeEnd(edge);
  if (b != kNoLink && m_particles[b].m_body != nullptr)
    m_particles[b].m_body->addForce(impulse * std::fabs(t));
}

// ---- events -----------------------------------------------------------------------------------

void SoftPlatform::onEvent(Event* event) {
  // A listener is called for events of several classes, and the cast picks the handler. Other
  // events fall through without effect.
  if (auto* stick = dynamic_cast<EventStickOnPolyline*>(event)) {
    onStickOnPolyline(*stick);
  } else if (auto* change = dynamic_cast<EventStickOnPolylineChangeEdge*>(event)) {
    onStickOnPolylineChangeEdge(*change);
  } else if (auto* hanging = dynamic_cast<EventHanging*>(event)) {
    onHanging(*hanging);
  } else if (auto* hang = dynamic_cast<EventHangUpdate*>(event)) {
    onHangUpdate(*hang);
  } else if (auto* hit = dynamic_cast<HitStim*>(event)) {
    onHitStim(*hit);
  } else if (auto* swing = dynamic_cast<EventRopeSwingImpulse*>(event)) {
    onRopeSwingImpulse(*swing);
  } else if (auto* bounce = dynamic_cast<EventBouncedOnPolyline*>(event)) {
    onBouncedOnPolyline(*bounce);
  }
}

void SoftPlatform::onStickOnPolyline(EventStickOnPolyline& event) {
  if (!isOwnPolyline(event.m_polyline)) return;
  // Zero means the actor left, which only removes its entry and applies no force.
  if (event.m_stuck == 0) {
    eraseFirstOf(m_stuckActors, event.m_actor);
    return;
  }
  // An edge of -1 is stored as an out-of-range index, so the entry adds no weight until a
  // change-edge event supplies a valid one.
  const std::uint32_t edge = std::uint32_t(event.m_edge);
  m_stuckActors.push_back({event.m_actor, edge, event.m_weight});
  // A one-time landing push on top of the weight applied in updates: speed (0,-4), landing factor
  // 0.5, weight 2 and weight factor 1 give (0,-4).
  applyForceAtEdge(edge, event.m_speed * (m_landingFactor * event.m_weight * m_weightFactor),
                   event.m_actorPosition);
}

// Only the edge moves on. The weight stays as it was at landing, there is no new landing push, and
// an actor not in the list is ignored.
void SoftPlatform::onStickOnPolylineChangeEdge(EventStickOnPolylineChangeEdge& event) {
  if (!isOwnPolyline(event.m_polyline)) return;
  for (StuckActorEntry& entry : m_stuckActors) {
    if (entry.m_actor == event.m_actor) {
      entry.m_edge = std::uint32_t(event.m_edge);
      return;
    }
  }
}

void SoftPlatform::onHanging(EventHanging& event) {
  if (!isOwnPolyline(event.m_polyline)) return;
  if (event.m_hanging == 0) {
    eraseFirstOf(m_hangingActors, event.m_actor);
    return;
  }
  const std::uint32_t edge = std::uint32_t(event.m_edge);
  // The actor is needed only for the position of the landing push. If it cannot be found the entry
  // is still added, and dropGoneActors() removes it at the next applyForces().
  if (Actor* actor = resolveActor(event.m_actor)) {
    const Vector3 at = actor->getPos();
    applyForceAtEdge(edge, event.m_speed * (m_landingFactor * event.m_weight * m_weightFactor), {at.x, at.y});
  }
  m_hangingActors.push_back({event.m_actor, edge, event.m_weight, event.m_ratio});
}

// Entries are matched by actor alone, without checking the polyline. Edge, weight and parameter
// are all replaced, so the next applyForces() loads the new spot.
void SoftPlatform::onHangUpdate(EventHangUpdate& event) {
  for (HangingActorEntry& entry : m_hangingActors) {
    if (entry.m_actor == event.m_actor) {
      entry.m_edge = std::uint32_t(event.m_edge);
      entry.m_weight = event.m_weight;
      entry.m_edgeParameter = event.m_progress;
      return;
    }
  }
}

void SoftPlatform::onHitStim(HitStim& stim) {
  if (m_polyline == nullptr || stim.m_contacts.m_count == 0) return;
  const std::uint32_t self = m_polyline->getHandle().value();
  // The first contact on the platform's own polyline decides, so one stim pushes at most once
  // however many contacts it lists. If that contact has no valid edge, the search ends there.
  for (std::uint32_t i = 0; i < stim.m_contacts.m_count && i < PhysContactList::kCapacity; ++i) {
    const PhysContact& contact = stim.m_contacts.m_contacts[i];
    if (contact.m_ownerId != self) continue;
    if (contact.m_edgeIndex < 0) return;
    // One is added to the level so that level 0 still pushes. Level 2 with a hit factor of 0.5
    // gives 1.5 times the stim's direction.
    const Vector2 force = stim.getDirection() * (float(stim.m_level + 1) * m_hitFactor);
    applyForceAtEdge(std::uint32_t(contact.m_edgeIndex), force, stim.m_position);
    return;
  }
}

void SoftPlatform::onRopeSwingImpulse(EventRopeSwingImpulse& event) {
  if (!isOwnPolyline(event.m_polyline) || event.m_edge == -1) return;
  // a weightless swinger would divide by zero: it gives no impulse
  if (event.m_weight == 0.0f) return;
  const std::uint32_t edge = std::uint32_t(event.m_edge);
  // The impulse shrinks as weight grows: (6,0) with weight 2 and impulse factor 1 becomes (3,0).
  const Vector2 impulse = event.m_impulse * ((1.0f / event.m_weight) * m_impulseFactor);
  applyImpulseAlongEdge(edge, impulse, event.m_ratio);
  if (m_owner == nullptr) return;
  Actor* parent = resolveActor(m_owner->getAttachedList().getParent());
  if (parent == nullptr) return;
  // applyImpulseAlongEdge() does not report, so the parent is told here. The point given is the
  // edge's first particle, not the swinger's place along the edge.
  EventForceOnActor report(m_owner->getHandle(), particlePosition(edge), impulse);
  report.setSender(m_owner->getHandle());
  parent->onEvent(&report);
}

void SoftPlatform::onBouncedOnPolyline(EventBouncedOnPolyline& event) {
  if (!isOwnPolyline(event.m_polyline) || event.m_edge == -1) return;
  const std::uint32_t edge = std::uint32_t(event.m_edge);
  if (edge < m_particles.size() && m_particles[edge].m_body != nullptr) {
    // The minus sign pushes the platform against the bounce: (0,5) with impulse factor 1 gives
    // (0,-5). Only the edge's first particle is moved, and the parent is not told.
    m_particles[edge].m_body->addForce(event.m_bounce * -m_impulseFactor);
  }
}

}  // namespace ORV
