/*
 * Builds collision polylines from the animation's active polylines and makes them follow the pose.
 * When the animation reports an update, updateEntries marks the entries that the pose still has,
 * creates missing ones, moves their points and destroys those left unmarked; entries enter the
 * world only while the component is active. The template's parameter records, looked up by
 * polyline or point id, choose body, phantom, region and material. Rider events fill the standing
 * and hanging lists by polyline id, and destroying an entry detaches and forgets its riders.
 */
#include "engine/physics/platforms/PolylineComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/animation/AnimPolylineBank.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/RenderSimpleAnimComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/PhysContact.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

namespace {

Actor* resolveActor(ObjectHandle handle) { return dynamic_cast<Actor*>(handle.getObject()); }

// Removes one match at most. The rider lists grow at the back, so for an actor listed twice the
// older node goes and the newer stays.
template <class List, class Pred>
void eraseFirst(List& list, Pred pred) {
  auto it = std::find_if(list.begin(), list.end(), pred);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- parameters and template ----------------------------------------------------------------

void PolylineParameters::serialize(CSerializerObject& s, std::uint32_t /*flags*/) {
  // The order of these calls is the order of the fields in the template stream, so a moved line
  // would read data into the wrong fields.
  s.serializeF32("float1", m_float1);
  s.serializeF32("weightFactor", m_weightFactor);
  s.serializeF32("pushFactor", m_pushFactor);
  s.serializeF32("float4", m_float4);
  s.serializeF32("float5", m_float5);
  s.serializeF32("float6", m_float6);
  s.serializeFilePath("gameMaterial", m_gameMaterial);
  s.serializeI32("collisionBody", m_collisionBody);
  s.serializeI32("usePhantom", m_usePhantom);
  s.serializeI32("movingShape", m_movingShape);
  s.serializeNameId("regionType", m_regionType);
  s.serializeI32("hitsPassThrough", m_hitsPassThrough);
  serializeNameIdVector(s, "polylineIds", m_polylineIds);
  serializeNameIdVector(s, "pointIds", m_pointIds);
}

// One shared record that lives to the end of the program, so the lookups can return a reference
// even without a template.
const PolylineParameters& PolylineParameters::defaults() {
  static const PolylineParameters record;
  return record;
}

void PolylineComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  serializeObjectContainer(s, "parameters", m_parameters, flags, 64);
  s.serializeI32("keepPosePlacement", m_keepPosePlacement);
}

ActorComponent* PolylineComponent_Template::createComponent() const { return new PolylineComponent(); }

ClassId PolylineComponent_Template::getComponentClassId() const { return PolylineComponent::kClassId; }

// A record that names the point or the polyline wins at once, in list order. A record with no ids
// at all is a catch-all, kept until the search ends, and the last such record counts. With records
// {no ids}, {polyline A}, polyline A gives 1 and polyline B gives 0; without a match or a
// catch-all the result is -1, for which parametersAt returns the defaults.
std::int32_t PolylineComponent_Template::findParameters(NameId polylineId, NameId pointId) const {
  std::int32_t fallback = -1;
  for (std::size_t i = 0; i < m_parameters.size(); ++i) {
    const PolylineParameters& record = m_parameters[i];
    if (record.m_polylineIds.empty() && record.m_pointIds.empty()) {
      fallback = std::int32_t(i);
      continue;
    }
    const auto has = [](const std::vector<NameId>& ids, NameId id) {
      return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    if (has(record.m_pointIds, pointId) || has(record.m_polylineIds, polylineId)) return std::int32_t(i);
  }
  return fallback;
}

const PolylineParameters& PolylineComponent_Template::parametersAt(std::int32_t index) const {
  // a point the definition does not name keeps index 0, which names nothing in a template without records
  if (index < 0 || std::size_t(index) >= m_parameters.size()) return PolylineParameters::defaults();
  return m_parameters[std::size_t(index)];
}

// ---- entries --------------------------------------------------------------------------------

PolylineEntry::PolylineEntry() = default;
PolylineEntry::~PolylineEntry() = default;

PolylineComponent::PolylineComponent() = default;

PolylineComponent::~PolylineComponent() {
  destroyAllEntries();
  m_standingActors.clear();
  m_hangingActors.clear();
}

const PolylineComponent_Template* PolylineComponent::polylineTemplate() const {
  return dynamic_cast<const PolylineComponent_Template*>(m_template);
}

const PolylineParameters& PolylineComponent::parametersForPoint(const PolylineEntry& entry,
                                                                std::uint32_t i) const {
  const std::int32_t index =
      i < entry.m_points.size() ? entry.m_points[i].m_parameterIndex : entry.m_parameterIndex;
  const PolylineComponent_Template* tpl = polylineTemplate();
  return tpl != nullptr ? tpl->parametersAt(index) : PolylineParameters::defaults();
}

const PolylineParameters& PolylineComponent::entryParameters(const PolylineEntry& entry) const {
  const PolylineComponent_Template* tpl = polylineTemplate();
  return tpl != nullptr ? tpl->parametersAt(entry.m_parameterIndex) : PolylineParameters::defaults();
}

// ---- lifecycle --------------------------------------------------------------------------------

void PolylineComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  const PolylineComponent_Template* tpl = polylineTemplate();
  if (tpl != nullptr) {
    if (TemplateDatabase* database = TemplateDatabase::instance()) {
      const NameId emptyPath = FilePath().getNameId();
      for (const PolylineParameters& record : tpl->m_parameters) {
        if (record.m_gameMaterial.getNameId() != emptyPath) {
          database->requestTemplate(record.m_gameMaterial, m_actor->getResourceGroup());
        }
      }
    }
  }
  // May be null on an actor without such an animation; initFromAnimation and updateEntries then do
  // nothing. createEntry and updateEntry use it unchecked because updateEntries has tested it.
  m_animComponent = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  const ClassId events[] = {EventStickOnPolyline::kClassId, EventStickOnPolylineChangeEdge::kClassId,
                            EventHanging::kClassId,         EventHangUpdate::kClassId,
                            EventAnimUpdated::kClassId,     HitStim::kClassId,
                            EventForceTransfer::kClassId,   EventQueryBlocksHits::kClassId,
                            EventDisableCollision::kClassId};
  for (ClassId id : events) m_actor->registerEventListener(id, this);
  m_actor->setUpdateGroup(0);
  // only a plain polyline component lets the animation follow the actor's placement by itself
  if (getClassId() != kClassId || (tpl != nullptr && tpl->m_keepPosePlacement != 0)) return;
  auto* render =
      dynamic_cast<RenderSimpleAnimComponent*>(m_actor->findComponent(RenderSimpleAnimComponent::kClassId));
  if (render == nullptr) return;
  // Another polyline component on the same actor also leaves the flag alone, since m_posePlacement
  // is shared by the whole render component.
  for (ActorComponent* other : m_actor->getComponents()) {
    if (other != this && other->isKindOf(kClassId)) return;
  }
  render->m_posePlacement = 0;
}

void PolylineComponent::onPostResourcesReady() {
  if (m_animReady == 0) initFromAnimation();
}

// Sets m_animReady only once the pose has bones; until then onEvent drops animation updates, so no
// entry is built from an empty pose.
void PolylineComponent::initFromAnimation() {
  if (m_animComponent == nullptr || !m_animComponent->isReady()) return;
  const AnimMeshInstance* instance = m_animComponent->getInstance();
  if (instance != nullptr && !instance->getPose().m_current.m_bones.empty()) m_animReady = 1;
}

// Only the flag changes here: the entries enter the world in the next updateEntries, after their
// points have been brought up to the current pose.
void PolylineComponent::onActivated() { m_active = 1; }

// The entries stay built and only leave the world. With m_registered back at 0, the first update
// after a new activation inserts them again.
void PolylineComponent::onDeactivated() {
  if (m_active == 0) return;
  for (auto& entry : m_entries) {
    if (entry->m_registered != 0) unregisterEntry(*entry);
  }
  m_active = 0;
}

void PolylineComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  if (auto* stick = dynamic_cast<EventStickOnPolyline*>(event)) {
    onStickOnPolyline(*stick);
  } else if (auto* change = dynamic_cast<EventStickOnPolylineChangeEdge*>(event)) {
    onStickOnPolylineChangeEdge(*change);
  } else if (auto* hanging = dynamic_cast<EventHanging*>(event)) {
    onHanging(*hanging);
  } else if (auto* hang = dynamic_cast<EventHangUpdate*>(event)) {
    onHangUpdate(*hang);
  } else if (auto* anim = dynamic_cast<EventAnimUpdated*>(event)) {
    // Rider events are taken even while collision is disabled, but animation updates are not,
    // since updateEntries would rebuild the entries that setCollisionDisabled destroyed.
    if (m_animReady != 0 && m_disabled == 0) onAnimUpdated(*anim);
  } else if (auto* transfer = dynamic_cast<EventForceTransfer*>(event)) {
    onForceTransfer(*transfer);
  } else if (auto* query = dynamic_cast<EventQueryBlocksHits*>(event)) {
    onQueryBlocksHits(*query);
  } else if (auto* disable = dynamic_cast<EventDisableCollision*>(event)) {
    onDisableCollision(*disable);
  }
}

// ---- queries ----------------------------------------------------------------------------------

PolylineEntry* PolylineComponent::findEntry(NameId polylineId) const {
  for (const auto& entry : m_entries) {
    if (entry->m_polylineId == polylineId) return entry.get();
  }
  return nullptr;
}

PolylineEntry* PolylineComponent::findEntryByPolyline(ObjectHandle polyline) const {
  for (const auto& entry : m_entries) {
    if (entry->m_polyline != nullptr && entry->m_polyline->getHandle() == polyline) return entry.get();
  }
  return nullptr;
}

PolyLine* PolylineComponent::findPolylineById(NameId polylineId) const {
  PolylineEntry* entry = findEntry(polylineId);
  return entry != nullptr ? entry->m_polyline.get() : nullptr;
}

float PolylineComponent::getTotalWeight() const {
  float total = 0.0f;
  for (const StandingActor& node : m_standingActors) total += node.m_weight;
  for (const HangingActor& node : m_hangingActors) total += node.m_weight;
  return total;
}

std::uint32_t PolylineComponent::countActorsOn(NameId polylineId) const {
  std::uint32_t count = 0;
  for (const StandingActor& node : m_standingActors) count += node.m_polylineId == polylineId ? 1u : 0u;
  for (const HangingActor& node : m_hangingActors) count += node.m_polylineId == polylineId ? 1u : 0u;
  return count;
}

// Only the step from 0 to another value tears down. Switching back to 0 builds nothing itself; the
// next animation update recreates the entries from the pose, with no riders.
void PolylineComponent::setCollisionDisabled(std::uint32_t value) {
  if (value != 0 && m_disabled == 0) {
    destroyAllEntries();
    m_standingActors.clear();
    m_hangingActors.clear();
  }
  m_disabled = value;
}

// ---- building and following the pose --------------------------------------------------------

void PolylineComponent::onAnimUpdated(EventAnimUpdated& event) { updateEntries(event.m_dt); }

// One mark-and-sweep pass. All entries start unseen, updateEntry marks those whose polyline is
// active in the pose, and the second loop destroys the others. Without a skeleton nothing gets
// marked, so all entries go.
void PolylineComponent::updateEntries(float dt) {
  if (m_animComponent == nullptr || m_actor == nullptr) return;
  AnimMeshInstance* instance = m_animComponent->getInstance();
  if (instance == nullptr) return;
  const AnimPose& pose = instance->getPose();
  const AnimSkeleton* skeleton = pose.getSkeleton();
  for (auto& entry : m_entries) entry->m_seen = 0;
  const AnimLightComponent_Template* animTemplate = m_animComponent->getAnimTemplate();
  // Two flips cancel out: a flipped actor with a flipped template reads the points in their
  // defined order.
  const bool flipped = m_actor->isFlipped() != (animTemplate != nullptr && animTemplate->m_flip != 0);
  if (skeleton != nullptr) {
    const std::vector<NameId> active = pose.m_current.m_polylineIds;
    for (NameId id : active) {
      const AnimPolyline* definition = nullptr;
      if (!skeleton->findPolyline(id, definition) || definition == nullptr) continue;
      PolylineEntry* entry = findEntry(id);
      if (entry == nullptr) {
        entry = createEntry(*definition);
        if (entry == nullptr) continue;
        m_entries.emplace_back(entry);
      }
      updateEntry(*entry, *definition, flipped, dt);
      // Registration follows updateEntry so that a body enters the world with its bounds already
      // at the current pose.
      if (m_active != 0 && entry->m_registered == 0) registerEntry(*entry);
    }
  }
  for (std::size_t i = 0; i < m_entries.size();) {
    if (m_entries[i]->m_seen != 0) {
      ++i;
      continue;
    }
    // Taken out of the list before destroyEntry runs, so events sent back by detached riders
    // cannot find the dying entry. The last entry fills the gap and i stays: with A, B, C and A
    // gone, C moves to slot 0 and is examined next.
    PolylineEntry* gone = m_entries[i].release();
    m_entries[i] = std::move(m_entries.back());
    m_entries.pop_back();
    destroyEntry(gone);
  }
}

// Returns an entry owned by the caller and not yet in the world, or null when the record asks for
// no body, phantom or region or the pose gives no points. After a null nothing is stored, so the
// next update tries again.
PolylineEntry* PolylineComponent::createEntry(const AnimPolyline& definition) {
  const PolylineComponent_Template* tpl = polylineTemplate();
  const std::int32_t index = tpl != nullptr ? tpl->findParameters(definition.m_name, NameId()) : -1;
  const PolylineParameters& record =
      tpl != nullptr ? tpl->parametersAt(index) : PolylineParameters::defaults();
  if (record.m_collisionBody == 0 && record.m_usePhantom == 0 && !record.m_regionType.isValid())
    return nullptr;
  std::uint32_t count = 0;
  std::uint32_t type = 0;
  const Vector2* points = m_animComponent->getPolylinePoints(definition.m_name, &count, &type);
  if (points == nullptr || count == 0) return nullptr;

  auto entry = std::make_unique<PolylineEntry>();
  entry->m_polylineId = definition.m_name;
  entry->m_polyline = std::make_unique<PolyLine>();
  PolyLine& polyline = *entry->m_polyline;
  polyline.setOwner(m_actor);
  polyline.points().requestLoop(definition.isLoop());
  for (std::size_t i = 0; i < definition.m_points.size(); ++i) {
    // Where the pose gives fewer points than the definition, the last one is repeated: 4 defined
    // and 3 posed points make point 3 a copy of posed point 2. The test above has ruled out a
    // count of 0, for which count - 1 would wrap around.
    polyline.points().insertPoint(i < count ? points[i] : points[count - 1]);
  }
  polyline.forceUpdate();

  entry->m_points.resize(polyline.getPosCount());
  const NameIdIndexTable& table = definition.m_pointTable;
  for (std::size_t k = 0; k < table.keys.size() && k < table.values.size(); ++k) {
    const std::uint32_t pointIndex = table.values[k];
    if (pointIndex >= entry->m_points.size()) continue;
    PolylinePointInfo& info = entry->m_points[pointIndex];
    info.m_pointId = table.keys[k];
    if (pointIndex < definition.m_points.size() && definition.m_points[pointIndex].m_bone != nullptr) {
      const AnimBone& bone = *definition.m_points[pointIndex].m_bone;
      info.m_boneId = bone.m_name;
      info.m_boneIndex = std::uint32_t(std::max(bone.m_index, 0));
    }
    info.m_parameterIndex = tpl != nullptr ? tpl->findParameters(definition.m_name, info.m_pointId) : -1;
  }
  entry->m_parameterIndex = index;
  entry->m_regionType = record.m_regionType;

  if (record.m_movingShape != 0) {
    polyline.setShape(std::make_unique<PhysShapeMovingPolyline>());
  } else {
    polyline.setShape(std::make_unique<PhysShapePolyline>());
  }
  PhysWorld* world = PhysWorld::instance();
  if (record.m_collisionBody != 0 && world != nullptr) {
    PhysBodyDesc desc;
    desc.m_fixed = 1;
    desc.m_pos = polyline.getPosition();
    desc.m_angle = polyline.getAngle();
    desc.m_reservedFactor = 1.0f;
    // The owner id is the polyline's handle, not the actor's: onQueryBlocksHits uses the owner id
    // of a contact to find the entry again.
    desc.m_ownerId = polyline.getHandle().value();
    desc.m_group = 2;
    desc.m_reservedKind = 4;
    polyline.setBody(world->createBody(polyline.getShape(), desc));
  }
  if (record.m_usePhantom != 0 && world != nullptr) {
    PhysPhantomDesc desc;
    desc.m_pos = polyline.getPosition();
    desc.m_angle = polyline.getAngle();
    desc.m_ownerId = polyline.getHandle().value();
    // The phantom borrows the shape that the polyline owns, so it has to be destroyed before the
    // polyline; destroyEntry keeps that order.
    desc.m_shape = polyline.getShape();
    desc.m_group = 2;
    entry->m_phantom = world->createPhantom(desc);
    if (entry->m_phantom != nullptr) entry->m_phantom->updateBounds();
  }
  for (std::uint32_t i = 0; i < polyline.getPosCount(); ++i) {
    // Edge i takes the record of point i, so ids on single points can give parts of one polyline
    // different materials.
    polyline.points().setEdgeGameMaterial(parametersForPoint(*entry, i).m_gameMaterial.getNameId(), i);
  }
  return entry.release();
}

void PolylineComponent::updateEntry(PolylineEntry& entry, const AnimPolyline& definition, bool flipped,
                                    float dt) {
  PolyLine& polyline = *entry.m_polyline;
  auto* moving = dynamic_cast<PhysShapeMovingPolyline*>(polyline.getShape());
  // The old points have to be stored before the new ones are written, or detectChange at the end
  // would work without the earlier state.
  if (moving != nullptr) moving->storePrevious();
  entry.m_seen = 1;
  std::uint32_t count = 0;
  std::uint32_t type = 0;
  const Vector2* points = m_animComponent->getPolylinePoints(definition.m_name, &count, &type);
  if (points != nullptr) {
    const std::uint32_t n = std::min<std::uint32_t>(std::min(count, polyline.getPosCount()),
                                                    std::uint32_t(definition.m_points.size()));
    const std::uint32_t defCount = std::uint32_t(definition.m_points.size());
    for (std::uint32_t j = 0; j < n; ++j) {
      // Flipped reading starts at the end of the definition: with 5 points, point 0 reads 4. If
      // the pose holds only 4, index 4 lies past them and the polyline point keeps its place.
      const std::uint32_t from = flipped ? defCount - 1 - j : j;
      if (from >= count) continue;
      polyline.points().setPointPosition(points[from], j);
    }
    polyline.forceUpdate();
  }
  if (polyline.isDirty()) polyline.update();
  polyline.attached().updateAttached(dt);
  const Vector3 actorPos = m_actor->getPos();
  if (PhysBody* body = polyline.getBody()) {
    body->updateBounds();
    body->setPosition(actorPos);
  }
  if (entry.m_phantom != nullptr) {
    entry.m_phantom->setPosition(actorPos);
    entry.m_phantom->markBoundsDirty();
    entry.m_phantom->updateBounds();
  }
  if (moving != nullptr) moving->detectChange();
}

// Called with an entry outside the world; m_registered then keeps updateEntries from inserting it
// twice. The region takes the rounded depth, the body and phantom the exact one: z 2.4 becomes 2
// for the region alone.
void PolylineComponent::registerEntry(PolylineEntry& entry) {
  PhysWorld* world = PhysWorld::instance();
  const float z = m_actor->getPos().z;
  if (world != nullptr) {
    if (PhysBody* body = entry.m_polyline->getBody()) world->insertBody(body, z);
    if (entry.m_phantom != nullptr) world->insertPhantom(entry.m_phantom, z);
  }
  if (entry.m_regionType.isValid()) {
    if (RegionsManager* regions = RegionsManager::instance()) {
      regions->addRegion(entry.m_polyline->getHandle(), entry.m_regionType, std::round(z));
    }
  }
  entry.m_registered = 1;
}

// The entry keeps its body, phantom and polyline, so registerEntry can put it back later.
void PolylineComponent::unregisterEntry(PolylineEntry& entry) {
  if (PhysWorld* world = PhysWorld::instance()) {
    if (entry.m_phantom != nullptr) world->removePhantom(entry.m_phantom);
    if (PhysBody* body = entry.m_polyline->getBody()) world->removeBody(body);
  }
  removeRegion(entry);
  entry.m_registered = 0;
}

void PolylineComponent::removeRegion(PolylineEntry& entry) {
  if (!entry.m_regionType.isValid()) return;
  if (RegionsManager* regions = RegionsManager::instance())
    regions->removeRegion(entry.m_polyline->getHandle());
}

// Takes ownership of the entry. Riders are gathered first as handles, because the event sent to an
// actor may come back as an unstick or let-go event that erases from the lists. Standing actors
// are gathered before hanging ones, and kMaxDetached limits both together.
void PolylineComponent::destroyEntry(PolylineEntry* entry) {
  if (entry == nullptr) return;
  std::vector<ObjectHandle> riders;
  for (const StandingActor& node : m_standingActors) {
    if (node.m_polylineId == entry->m_polylineId && riders.size() < kMaxDetached)
      riders.push_back(node.m_actor);
  }
  for (const HangingActor& node : m_hangingActors) {
    if (node.m_polylineId == entry->m_polylineId && riders.size() < kMaxDetached)
      riders.push_back(node.m_actor);
  }
  for (ObjectHandle handle : riders) {
    if (Actor* actor = resolveActor(handle)) {
      EventDetach detach;
      actor->onEvent(&detach);
    }
  }
  // Nobody can leave a polyline that is gone (its handle no longer resolves, so no
  // unstick or let-go event names it): its riders are forgotten here, or they would
  // keep weighing on the polyline rebuilt under the same id.
  const NameId gone = entry->m_polylineId;
  std::erase_if(m_standingActors, [gone](const StandingActor& node) { return node.m_polylineId == gone; });
  std::erase_if(m_hangingActors, [gone](const HangingActor& node) { return node.m_polylineId == gone; });
  PhysWorld* world = PhysWorld::instance();
  if (entry->m_phantom != nullptr && world != nullptr) {
    if (m_active != 0 && entry->m_registered != 0) world->removePhantom(entry->m_phantom);
    world->destroyPhantom(entry->m_phantom);
  }
  entry->m_phantom = nullptr;
  if (m_active != 0 && entry->m_registered != 0) {
    removeRegion(*entry);
    if (PhysBody* body = entry->m_polyline->getBody(); body != nullptr && world != nullptr)
      world->removeBody(body);
  }
  // the polyline takes its shape and its body with it
  delete entry;
}

void PolylineComponent::destroyAllEntries() {
  // The list is moved aside first, so that an event from a rider during the teardown finds no
  // entry here and cannot attach to a polyline about to go.
  std::vector<std::unique_ptr<PolylineEntry>> entries = std::move(m_entries);
  m_entries.clear();
  for (auto& entry : entries) destroyEntry(entry.release());
}

// ---- riders ---------------------------------------------------------------------------------

Vector2 PolylineComponent::pointOnEdge(const PolylineEntry& entry, std::int32_t edge, float ratio) {
  const PolyLine& polyline = *entry.m_polyline;
  // An edge outside the polyline gives a default vector. Inside, the ratio runs along the edge
  // vector: start (2, 1), vector (4, 0) and ratio 0.25 give (3, 1).
  if (edge < 0 || std::uint32_t(edge) >= polyline.getPosCount()) return Vector2();
  const PolyLineEdge& record = polyline.getEdgeAt(std::uint32_t(edge));
  return record.m_pos + record.m_vector * ratio;
}

void PolylineComponent::onStickOnPolyline(EventStickOnPolyline& event) {
  if (event.m_stuck == 0) {
    removeStandingActor(event);
    return;
  }
  if (PolylineEntry* entry = findEntryByPolyline(ObjectHandle(event.m_polyline)))
    addStandingActor(event, *entry);
}

void PolylineComponent::addStandingActor(EventStickOnPolyline& event, PolylineEntry& entry) {
  m_standingActors.push_back(
      {entry.m_polylineId, std::uint32_t(event.m_edge), event.m_actor, event.m_weight});
}

void PolylineComponent::removeStandingActor(EventStickOnPolyline& event) {
  eraseFirst(m_standingActors, [&](const StandingActor& node) { return node.m_actor == event.m_actor; });
}

// An actor that steps onto another component's polyline is dropped, and one that was not listed is
// not added by this event. The weight stays as it was recorded on arrival.
void PolylineComponent::onStickOnPolylineChangeEdge(EventStickOnPolylineChangeEdge& event) {
  auto node = std::find_if(m_standingActors.begin(), m_standingActors.end(),
                           [&](const StandingActor& n) { return n.m_actor == event.m_actor; });
  if (node == m_standingActors.end()) return;
  if (PolylineEntry* entry = findEntryByPolyline(ObjectHandle(event.m_polyline))) {
    node->m_polylineId = entry->m_polylineId;
    node->m_edgeIndex = std::uint32_t(event.m_edge);
  } else {
    m_standingActors.erase(node);
  }
}

void PolylineComponent::onHanging(EventHanging& event) {
  if (event.m_hanging == 0) {
    removeHangingActor(event);
    return;
  }
  if (PolylineEntry* entry = findEntryByPolyline(ObjectHandle(event.m_polyline)))
    addHangingActor(event, *entry);
}

void PolylineComponent::addHangingActor(EventHanging& event, PolylineEntry& entry) {
  HangingActor node;
  node.m_actor = event.m_actor;
  node.m_polylineId = entry.m_polylineId;
  // Stored as the starting point for the first onHangUpdate, which derives the speed from the
  // distance to it.
  node.m_position = pointOnEdge(entry, event.m_edge, event.m_ratio);
  node.m_edgeIndex = std::uint32_t(event.m_edge);
  node.m_edgeRatio = event.m_ratio;
  node.m_weight = event.m_weight;
  node.m_speed = event.m_speed;
  m_hangingActors.push_back(node);
}

void PolylineComponent::removeHangingActor(EventHanging& event) {
  eraseFirst(m_hangingActors, [&](const HangingActor& node) { return node.m_actor == event.m_actor; });
}

void PolylineComponent::onHangUpdate(EventHangUpdate& event) {
  auto node = std::find_if(m_hangingActors.begin(), m_hangingActors.end(),
                           [&](const HangingActor& n) { return n.m_actor == event.m_actor; });
  if (node == m_hangingActors.end()) return;
  PolylineEntry* entry = findEntryByPolyline(ObjectHandle(event.m_polyline));
  // Unlike a change of edge, an update naming an unknown polyline leaves the node as it is.
  if (entry == nullptr) return;
  node->m_edgeIndex = std::uint32_t(event.m_edge);
  node->m_edgeRatio = event.m_progress;
  node->m_weight = event.m_weight;
  node->m_polylineId = entry->m_polylineId;
  const Vector2 position = pointOnEdge(*entry, event.m_edge, event.m_progress);
  // Speed is the distance since the last update over one fixed engine step, so it must be computed
  // before m_position is overwritten. With a step of 1/60 s, for example, a move of 0.1 would give
  // 6.
  node->m_speed = (position - node->m_position) / kEngineStep;
  node->m_position = position;
}

// ---- hits and collision switch --------------------------------------------------------------

void PolylineComponent::onQueryBlocksHits(EventQueryBlocksHits& event) {
  const auto* contacts = static_cast<const PhysContactList*>(event.m_hitData);
  if (contacts == nullptr) return;
  for (std::uint32_t i = 0; i < contacts->m_count && i < PhysContactList::kCapacity; ++i) {
    const PhysContact& contact = contacts->m_contacts[i];
    if (contact.m_edgeIndex == -1) continue;
    PolylineEntry* entry = findEntryByPolyline(ObjectHandle(contact.m_ownerId));
    if (entry == nullptr) continue;
    // The pass-through setting of the whole entry comes before the material of the edge.
    if (entryParameters(*entry).m_hitsPassThrough != 0) {
      event.m_blocks = 0;
      return;
    }
    const PolyLine& polyline = *entry->m_polyline;
    NameId material;
    if (contact.m_edgeIndex >= 0 && std::uint32_t(contact.m_edgeIndex) < polyline.getPosCount()) {
      material = polyline.getEdgeAt(std::uint32_t(contact.m_edgeIndex)).m_gameMaterial;
    }
    const GameMaterial* found = GameMaterial::findMaterial(material);
    // A material that is not found counts as solid, so a hit is blocked unless a known material
    // says otherwise.
    event.m_blocks = found == nullptr ? 1u : (found->isSolid() ? 1u : 0u);
    return;
  }
}

void PolylineComponent::onDisableCollision(EventDisableCollision& event) {
  setCollisionDisabled(std::uint32_t(event.m_disable));
}

}  // namespace ORV
