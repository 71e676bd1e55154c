/*
 * Maintains one collision polyline whose points are supplied by its owner: a PolyLine with its
 * shape, a fixed body and an optional phantom that uses the same shape. create has to come first,
 * because setPoints, activate, update and onEvent do nothing without a polyline. activate and
 * deactivate put the body and phantom into the physics world and take them out, while update
 * refreshes material, depth and bounds in between. Stick and hang events fed to onEvent keep a
 * list of rider handles, and deactivate sends EventDetach to the riders on it.
 */
#include "engine/physics/platforms/ProceduralPolyline.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

ProceduralPolyline::ProceduralPolyline() = default;

// The phantom goes first and its pointer is cleared, so the deactivate call below deals only with
// the body and the riders. That call must precede the reset, since it still needs the polyline's
// body and handle.
ProceduralPolyline::~ProceduralPolyline() {
  PhysWorld* world = PhysWorld::instance();
  if (m_phantom != nullptr && world != nullptr) {
    if (m_phantomInWorld != 0) world->removePhantom(m_phantom);
    world->destroyPhantom(m_phantom);
  }
  m_phantom = nullptr;
  m_phantomInWorld = 0;
  if (m_polyline != nullptr) deactivate();
  m_polyline.reset();
}

void ProceduralPolyline::create(Actor* owner, IEventListener* listener, bool withPhantom) {
  m_polyline = std::make_unique<PolyLine>();
  if (owner != nullptr && listener != nullptr) {
    owner->registerEventListener(EventStickOnPolyline::kClassId, listener);
    owner->registerEventListener(EventHanging::kClassId, listener);
  }
  m_polyline->setOwner(owner);
  m_polyline->setShape(std::make_unique<PhysShapePolyline>());
  if (PhysWorld* world = PhysWorld::instance()) {
    PhysBodyDesc desc;
    desc.m_fixed = 1;
    desc.m_pos = m_polyline->getPosition();
    desc.m_angle = m_polyline->getAngle();
    desc.m_reservedFactor = 1.0f;
    // The body is tagged with the polyline's handle, not the actor's.
    desc.m_ownerId = m_polyline->getHandle().value();
    desc.m_group = 2;
    desc.m_reservedKind = 4;
    m_polyline->setBody(world->createBody(m_polyline->getShape(), desc));
  }
  stampMaterial();
  if (withPhantom) createPhantom();
}

void ProceduralPolyline::createPhantom() {
  PhysWorld* world = PhysWorld::instance();
  if (m_phantom != nullptr || world == nullptr || m_polyline == nullptr) return;
  PhysPhantomDesc desc;
  desc.m_pos = m_polyline->getPosition();
  desc.m_angle = m_polyline->getAngle();
  desc.m_ownerId = m_polyline->getHandle().value();
  desc.m_shape = m_polyline->getShape();
  desc.m_group = 2;
  m_phantom = world->createPhantom(desc);
  // The phantom stays outside the world until activate inserts it; m_phantomInWorld records which
  // of the two states holds.
  if (m_phantom != nullptr) m_phantom->updateBounds();
  m_phantomInWorld = 0;
}

void ProceduralPolyline::stampMaterial() {
  if (m_polyline == nullptr) return;
  for (std::uint32_t i = 0; i < m_polyline->getPosCount(); ++i) {
    m_polyline->points().setEdgeGameMaterial(m_gameMaterial.getNameId(), i);
  }
}

void ProceduralPolyline::setGameMaterial(const FilePath& path) {
  m_gameMaterial = path;
  stampMaterial();
}

void ProceduralPolyline::setPoints(const std::vector<Vector2>& points) {
  setPoints(points.data(), points.size());
}

// Clearing the edges also drops the material stored on them, hence the stamp after the new points
// are in. The recomputation itself waits for update, which runs it only while active.
void ProceduralPolyline::setPoints(const Vector2* points, std::size_t count) {
  if (m_polyline == nullptr) return;
  m_polyline->points().m_edges.clear();
  for (std::size_t i = 0; i < count; ++i) m_polyline->points().insertPoint(points[i]);
  m_polyline->markDirty();
  stampMaterial();
}

void ProceduralPolyline::activate() {
  if (m_active != 0 || m_polyline == nullptr) return;
  m_active = 1;
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return;
  const Actor* owner = m_polyline->getOwner();
  const float z = owner != nullptr ? owner->getPos().z : 0.0f;
  if (m_polyline->getBody() != nullptr) world->insertBody(m_polyline->getBody(), z);
  if (m_phantom != nullptr && m_phantomInWorld == 0) {
    world->insertPhantom(m_phantom, z);
    m_phantomInWorld = 1;
  }
}

// Clears m_active before anything else, so a nested call during the detach events returns at once.
void ProceduralPolyline::deactivate() {
  if (m_active == 0 || m_polyline == nullptr) return;
  m_active = 0;
  if (PhysWorld* world = PhysWorld::instance()) {
    if (m_polyline->getBody() != nullptr) world->removeBody(m_polyline->getBody());
    if (m_phantom != nullptr && m_phantomInWorld != 0) world->removePhantom(m_phantom);
  }
  m_phantomInWorld = 0;
  // the riders' own leave events take them off the list
  const std::vector<std::uint32_t> riders = m_actors;
  // Walks a copy because a leave event raised by EventDetach can reach track and shrink m_actors
  // during the loop. Handles that no longer resolve to an Actor are skipped.
  for (std::uint32_t handle : riders) {
    if (auto* actor = dynamic_cast<Actor*>(ObjectHandle(handle).getObject())) {
      EventDetach detach;
      detach.m_word = m_polyline->getHandle().value();
      actor->onEvent(&detach);
    }
  }
}

void ProceduralPolyline::update(float dt) {
  if (m_active == 0 || m_polyline == nullptr) return;
  stampMaterial();
  if (const Actor* owner = m_polyline->getOwner()) m_polyline->setDepth(owner->getPos().z);
  if (m_polyline->isDirty()) m_polyline->update();
  // Runs after the polyline's own update, so attached objects are handled against the current
  // points.
  m_polyline->attached().updateAttached(dt);
  if (m_phantom != nullptr && m_phantomInWorld != 0) {
    m_phantom->markBoundsDirty();
    m_phantom->updateBounds();
  }
}

// Adding a listed actor or removing an unlisted one changes nothing. Removal moves the last handle
// into the gap, so order is not kept: taking 5 out of 5, 8, 9 leaves 9, 8.
void ProceduralPolyline::track(std::uint32_t actor, bool on) {
  auto it = std::find(m_actors.begin(), m_actors.end(), actor);
  if (on) {
    if (it == m_actors.end()) m_actors.push_back(actor);
  } else if (it != m_actors.end()) {
    *it = m_actors.back();
    m_actors.pop_back();
  }
}

// The listener sits on the owner actor, which may report other polylines too, so only events
// carrying this polyline's handle count.
void ProceduralPolyline::onEvent(Event* event) {
  if (m_polyline == nullptr) return;
  const std::uint32_t self = m_polyline->getHandle().value();
  if (auto* stick = dynamic_cast<EventStickOnPolyline*>(event)) {
    if (stick->m_polyline == self) track(stick->m_actor.value(), stick->m_stuck != 0);
  } else if (auto* hang = dynamic_cast<EventHanging*>(event)) {
    if (hang->m_polyline == self) track(hang->m_actor.value(), hang->m_hanging != 0);
  }
}

}  // namespace ORV
