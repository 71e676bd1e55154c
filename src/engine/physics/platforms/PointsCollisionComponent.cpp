/*
 * Turns template point lists into world-space polylines and keeps them on the actor. onOwnerLoaded
 * builds them, update rewrites their points from the actor's current transform, and registerAll
 * and unregisterAll move bodies and regions in and out of the world, with m_inWorld telling which
 * state holds. m_polylines runs parallel to the template's lists, so index i means the same list
 * in both, and a list that is too short leaves a null slot. onEvent keeps m_contacts in step with
 * the actors on these polylines, and detach uses that list to release them.
 */
#include "engine/physics/platforms/PointsCollisionComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

void PointListParameters::serialize(CSerializerObject& s, std::uint32_t /*flags*/) {
  serializeContainer(
      s, "points", m_points, [](CSerializerObject& e, Vector2& p) { e.serializeVector2("VAL", p); }, 8);
  s.serializeFilePath("gameMaterial", m_gameMaterial);
  s.serializeNameId("regionType", m_regionType);
  s.serializeI32("loop", m_loop);
  s.serializeI32("movingShape", m_movingShape);
}

void PointsCollisionComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  serializeObjectContainer(s, "pointLists", m_pointLists, flags, 28);
}

ActorComponent* PointsCollisionComponent_Template::createComponent() const {
  return new PointsCollisionComponent();
}

ClassId PointsCollisionComponent_Template::getComponentClassId() const {
  return PointsCollisionComponent::kClassId;
}

PointsCollisionComponent::PointsCollisionComponent() = default;

// The order matters: riders are told while the polylines still exist, then bodies and regions
// leave the world, and only then are the polylines freed, since the world is handed raw body
// pointers.
PointsCollisionComponent::~PointsCollisionComponent() {
  detach();
  if (m_inWorld != 0) unregisterAll();
  m_polylines.clear();
}

const PointsCollisionComponent_Template* PointsCollisionComponent::pointsTemplate() const {
  return dynamic_cast<const PointsCollisionComponent_Template*>(m_template);
}

// Mirrors and scales first, then rotates, then moves; another order would mirror the angle or
// scale the position. For p (1, 2), scale (2, 1) and a flipped actor at (10, 0) turned by 90
// degrees, local is (-2, 2) and the result is (8, -2).
Vector2 PointsCollisionComponent::worldPoint(Vector2 p) const {
  if (m_actor == nullptr) return p;
  const Vector3 pos = m_actor->getPos();
  const Vector2 scale = m_actor->getScale();
  const float a = m_actor->getAngle();
  const Vector2 local(m_actor->isFlipped() ? -p.x * scale.x : p.x * scale.x, p.y * scale.y);
  const float c = std::cos(a), s = std::sin(a);
  return {pos.x + local.x * c - local.y * s, pos.y + local.x * s + local.y * c};
}

// A mirrored list runs the other way round, so a flipped actor reads it from the end: with 4
// points, polyline point 0 takes template point 3. This keeps the winding of the outline the same
// in both facings. onOwnerLoaded fills the polyline in the same order.
void PointsCollisionComponent::placePoints(std::size_t list, PolyLine& polyline) const {
  const std::vector<Vector2>& points = pointsTemplate()->m_pointLists[list].m_points;
  const std::size_t n = points.size();
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  for (std::size_t j = 0; j < n && j < polyline.getPosCount(); ++j) {
    const Vector2 world = worldPoint(points[flipped ? n - 1 - j : j]);
    // The comparison is exact, so for an actor at rest no point is written and no refresh is asked
    // for.
    if (polyline.getPosAt(std::uint32_t(j)) == world) continue;
    polyline.points().setPointPosition(world, std::uint32_t(j));
    polyline.forceUpdate();
  }
}

void PointsCollisionComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const PointsCollisionComponent_Template* tpl = pointsTemplate();
  if (m_actor == nullptr || tpl == nullptr) return;
  m_polylines.clear();
  m_polylines.resize(tpl->m_pointLists.size());
  PhysWorld* world = PhysWorld::instance();
  const float z = m_actor->getPos().z;
  for (std::size_t i = 0; i < tpl->m_pointLists.size(); ++i) {
    const PointListParameters& list = tpl->m_pointLists[i];
    if (list.m_gameMaterial.getNameId() != FilePath().getNameId()) {
      if (TemplateDatabase* database = TemplateDatabase::instance()) {
        database->requestTemplate(list.m_gameMaterial, m_actor->getResourceGroup());
      }
    }
    // A single point has no edge to collide with, so the slot stays null and the loops over
    // m_polylines test for it.
    if (list.m_points.size() <= 1) continue;
    auto polyline = std::make_unique<PolyLine>();
    polyline->setOwner(m_actor);
    const bool flipped = m_actor->isFlipped();
    const std::size_t n = list.m_points.size();
    for (std::size_t j = 0; j < n; ++j)
      polyline->points().insertPoint(worldPoint(list.m_points[flipped ? n - 1 - j : j]));
    polyline->points().requestLoop(list.m_loop != 0);
    polyline->forceUpdate();
    polyline->update();
    if (list.m_movingShape != 0) {
      polyline->setShape(std::make_unique<PhysShapeMovingPolyline>());
    } else {
      polyline->setShape(std::make_unique<PhysShapePolyline>());
    }
    if (world != nullptr) {
      PhysBodyDesc desc;
      desc.m_fixed = 1;
      desc.m_pos = polyline->getPosition();
      desc.m_angle = polyline->getAngle();
      desc.m_reservedFactor = 1.0f;
      desc.m_ownerId = polyline->getHandle().value();
      desc.m_group = 2;
      desc.m_reservedKind = 4;
      polyline->setBody(world->createBody(polyline->getShape(), desc));
      // Activation may have come before loading; registerAll then ran over an empty list and set
      // m_inWorld, so the body and region are entered here. Otherwise registerAll enters them
      // later.
      if (m_inWorld != 0) world->insertBody(polyline->getBody(), z);
    }
    for (std::uint32_t j = 0; j < polyline->getPosCount(); ++j) {
      polyline->points().setEdgeGameMaterial(list.m_gameMaterial.getNameId(), j);
    }
    if (m_inWorld != 0 && list.m_regionType.isValid()) {
      if (RegionsManager* regions = RegionsManager::instance()) {
        regions->addRegion(polyline->getHandle(), list.m_regionType, std::round(z));
      }
    }
    m_polylines[i] = std::move(polyline);
  }
  m_actor->registerEventListener(EventStickOnPolyline::kClassId, this);
  m_actor->registerEventListener(EventStickOnPolylineChangeEdge::kClassId, this);
  m_actor->registerEventListener(EventHanging::kClassId, this);
  m_actor->registerEventListener(EventDisableCollision::kClassId, this);
  m_actor->setUpdateGroup(0);
}

void PointsCollisionComponent::update(float dt) {
  if (m_disabled != 0 || m_actor == nullptr || pointsTemplate() == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  for (std::size_t i = 0; i < m_polylines.size(); ++i) {
    PolyLine* polyline = m_polylines[i].get();
    if (polyline == nullptr) continue;
    auto* moving = dynamic_cast<PhysShapeMovingPolyline*>(polyline->getShape());
    // The shape must record the old points before placePoints overwrites them; detectChange at the
    // end of the pass then has both states to work with.
    if (moving != nullptr) moving->storePrevious();
    placePoints(i, *polyline);
    if (polyline->isDirty()) polyline->update();
    polyline->attached().updateAttached(dt);
    if (PhysBody* body = polyline->getBody()) {
      body->updateBounds();
      body->setPosition(pos);
    }
    if (moving != nullptr) moving->detectChange();
  }
}

void PointsCollisionComponent::registerAll() {
  const PointsCollisionComponent_Template* tpl = pointsTemplate();
  // m_inWorld keeps a second call from inserting the same bodies and regions again, since both
  // activation and the end of a collision switch-off lead here.
  if (m_inWorld != 0 || m_actor == nullptr || tpl == nullptr) return;
  PhysWorld* world = PhysWorld::instance();
  const float z = m_actor->getPos().z;
  for (std::size_t i = 0; i < m_polylines.size(); ++i) {
    PolyLine* polyline = m_polylines[i].get();
    if (polyline == nullptr) continue;
    if (world != nullptr && polyline->getBody() != nullptr) world->insertBody(polyline->getBody(), z);
    if (tpl->m_pointLists[i].m_regionType.isValid()) {
      if (RegionsManager* regions = RegionsManager::instance()) {
        // The region takes the depth rounded to a whole number while the body keeps the exact one:
        // z 1.6 gives 2 for the region and 1.6 for the body.
        regions->addRegion(polyline->getHandle(), tpl->m_pointLists[i].m_regionType, std::round(z));
      }
    }
  }
  m_inWorld = 1;
}

void PointsCollisionComponent::unregisterAll() {
  const PointsCollisionComponent_Template* tpl = pointsTemplate();
  if (m_inWorld == 0 || tpl == nullptr) return;
  PhysWorld* world = PhysWorld::instance();
  for (std::size_t i = 0; i < m_polylines.size(); ++i) {
    PolyLine* polyline = m_polylines[i].get();
    if (polyline == nullptr) continue;
    if (tpl->m_pointLists[i].m_regionType.isValid()) {
      if (RegionsManager* regions = RegionsManager::instance()) regions->removeRegion(polyline->getHandle());
    }
    if (world != nullptr && polyline->getBody() != nullptr) world->removeBody(polyline->getBody());
  }
  m_inWorld = 0;
}

void PointsCollisionComponent::onActivated() { registerAll(); }

void PointsCollisionComponent::onDeactivated() { unregisterAll(); }

bool PointsCollisionComponent::ownsPolyline(std::uint32_t handle) const {
  for (const auto& polyline : m_polylines) {
    if (polyline != nullptr && polyline->getHandle().value() == handle) return true;
  }
  return false;
}

// The handles are copied and m_contacts emptied before anyone is told, because an actor that
// reacts may send an event back into onEvent and change the list during the loop. At most
// kMaxDetached actors get EventDetach, and a handle whose actor is gone is passed over.
void PointsCollisionComponent::detach() {
  const std::size_t count = std::min<std::size_t>(m_contacts.size(), kMaxDetached);
  std::vector<ObjectHandle> actors;
  for (std::size_t i = 0; i < count; ++i) actors.push_back(m_contacts[i].m_actor);
  m_contacts.clear();
  for (ObjectHandle handle : actors) {
    if (auto* actor = dynamic_cast<Actor*>(handle.getObject())) {
      EventDetach detachEvent;
      actor->onEvent(&detachEvent);
    }
  }
}

void PointsCollisionComponent::onEvent(Event* event) {
  // An actor may have more than one contact; new ones go to the back, so this drops the oldest and
  // leaves the rest.
  const auto removeFirst = [this](ObjectHandle actor) {
    auto it = std::find_if(m_contacts.begin(), m_contacts.end(),
                           [&](const Contact& c) { return c.m_actor == actor; });
    if (it != m_contacts.end()) m_contacts.erase(it);
  };
  if (auto* stick = dynamic_cast<EventStickOnPolyline*>(event)) {
    if (stick->m_stuck == 0) {
      removeFirst(stick->m_actor);
    } else if (ownsPolyline(stick->m_polyline)) {
      m_contacts.push_back({stick->m_polyline, std::uint32_t(stick->m_edge), stick->m_actor});
    }
  } else if (auto* change = dynamic_cast<EventStickOnPolylineChangeEdge*>(event)) {
    auto it = std::find_if(m_contacts.begin(), m_contacts.end(),
                           [&](const Contact& c) { return c.m_actor == change->m_actor; });
    if (it == m_contacts.end()) return;
    // An actor that moves on to a polyline of another component is no longer carried here, so its
    // contact goes.
    if (ownsPolyline(change->m_polyline)) {
      it->m_polyline = change->m_polyline;
      it->m_edgeIndex = std::uint32_t(change->m_edge);
    } else {
      m_contacts.erase(it);
    }
  } else if (auto* hang = dynamic_cast<EventHanging*>(event)) {
    if (hang->m_hanging == 0) {
      removeFirst(hang->m_actor);
    } else if (ownsPolyline(hang->m_polyline)) {
      m_contacts.push_back({hang->m_polyline, std::uint32_t(hang->m_edge), hang->m_actor});
    }
  } else if (auto* disable = dynamic_cast<EventDisableCollision*>(event)) {
    const std::uint32_t value = std::uint32_t(disable->m_disable);
    if (value == m_disabled) return;
    m_disabled = value;
    if (value == 0) {
      registerAll();
    } else {
      unregisterAll();
      detach();
    }
  }
}

}  // namespace ORV
