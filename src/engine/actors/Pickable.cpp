/*
 * Keeps a placed object's transform in two forms, an initial one relative to its scene owner and a
 * current one in world space, and converts between them. Loading fills the initial values, and
 * onLoaded derives the current ones. The setters of the current transform queue the object in a
 * shared dirty list, which flushDirtyBoundingBoxes later turns into world cell registrations.
 * Scene, world and resource requests go through actorServices(), whose pointers may be null and
 * are tested before use. An object must join a scene before owner lookups or cell work have any
 * effect, and must leave it before destruction.
 */
#include "engine/actors/Pickable.h"

#include <cmath>
#include <cstring>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/IdServer.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/core/WideString.h"
#include "engine/events/ActorControlEvents.h"
#include "framework/Assert.h"
#include "platform/Log.h"

namespace ORV {

// The function-local static is built on the first call, so it can be used whatever the start-up
// order of other globals, and all callers share the one instance.
ActorServices& actorServices() {
  static ActorServices services;
  return services;
}

namespace {

/// One object being re-read by a live edit: its transform before the read.
struct LiveEditRecord {
  std::uint32_t handle;
  Vector2 initialPos;
  float initialDepth;
  float initialAngle;
  Vector2 initialScale;
  Vector3 pos;
  float angle;
  Vector2 scale;
};

// One table serves all objects in a live edit: serializeFields adds a record before it reads the
// fields, and applyLiveEdit finds it by handle and removes it.
EngineArray<LiveEditRecord>& liveEditTable() {
  static EngineArray<LiveEditRecord> table;
  return table;
}

Vector2 divideComponents(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
Vector2 multiplyComponents(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

// ============================================================================
// [SECTION] construction
// ============================================================================

Pickable::Pickable() {
  setObjectType(ObjectType::Plain);
  // Virtual calls made in a constructor run Pickable's own versions, so a subclass that needs more
  // has to do it in its own constructor or load step.
  applyInitialTransform();
}

Pickable::~Pickable() {
  // onRemovedFromScene is what clears the handle, so it has to run before the object is deleted.
  VESK_ASSERT_TEXT(m_sceneHandle.value() == 0, "placed object destroyed while still in a scene");
}

// ============================================================================
// [SECTION] serialization
// ============================================================================

void Pickable::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // When the group cannot be opened, the object keeps its current values and closeGroup is not
  // called.
  if (!serializer.openGroup("Pickable")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

void Pickable::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  BaseObject::serializeFields(serializer, flags);
  const bool sideEffects = serializer.runsLoadSteps();

  // Must stay ahead of the reads below: the record holds the values the object had before the
  // edit, and applyLiveEdit compares the new ones against it.
  if ((flags & SerializeFlags::kLiveEdit) != 0 && sideEffects) {
    LiveEditRecord record{getHandle().value(), m_initialPos, m_initialDepth, m_initialAngle,
                          m_initialScale,      m_pos,        m_angle,        m_scale};
    EngineArray<LiveEditRecord>& table = liveEditTable();
    bool replaced = false;
    // A second read of the same object overwrites its record, so the table holds at most one per
    // handle.
    for (LiveEditRecord& existing : table) {
      if (existing.handle == record.handle) {
        existing = record;
        replaced = true;
      }
    }
    if (!replaced) table.push(record);
  }
  if ((flags & SerializeFlags::kInitialValues) != 0) {
    serializer.serializeVector2("POS2D", m_initialPos);
    serializer.serializeF32("RELATIVEZ", m_initialDepth);
    serializer.serializeAngle("ANGLE", m_initialAngle);
    serializer.serializeVector2("SCALE", m_initialScale);
    serializer.serializeNarrowString("USERFRIENDLY", m_name);
    serializer.serializeI32("UPDATELAYER", m_sceneUpdateType);
    // The enum passes through a signed copy because the serializer works on std::int32_t. The copy
    // is loaded from the member first and stored back after, so the same code serves reading and
    // writing.
    std::int32_t updateType = static_cast<std::int32_t>(m_updateType);
    serializer.serializeEnumBegin("UPDATETYPE", updateType);
    serializer.serializeEnumLabel(0, "UpdateType_OffscreenAllowed");
    serializer.serializeEnumLabel(1, "UpdateType_OnlyIfVisible");
    serializer.serializeEnumEnd();
    m_updateType = static_cast<UpdateType>(static_cast<std::uint32_t>(updateType));
  }
  if ((flags & SerializeFlags::kDataOrSnapshot) != 0) {
    if (serializer.openGroup("RELATIVEBOUNDINGBOX")) {
      serializer.serializeVector2("MIN", m_localBox.min);
      serializer.serializeVector2("MAX", m_localBox.max);
      serializer.closeGroup();
    }
  }
  if ((flags & SerializeFlags::kState) != 0) {
    serializer.serializeVector3("CURPOS", m_pos);
    serializer.serializeF32("CURANGLE", m_angle);
    serializer.serializeVector2("CURSCALE", m_scale);
  }
  if ((flags & SerializeFlags::kCheckpoint) != 0) {
    std::int32_t allowed = static_cast<std::int32_t>(m_updateAllowed);
    std::int32_t running = static_cast<std::int32_t>(m_running);
    serializer.serializeI32("UPDATEALLOWED", allowed);
    serializer.serializeI32("RUNNING", running);
    m_updateAllowed = static_cast<std::uint32_t>(allowed);
    m_running = static_cast<std::uint32_t>(running);
  }
  // Runs after both the local box and the position have been read, since the world box is built
  // from the two.
  if ((flags & SerializeFlags::kData) != 0 && sideEffects) refreshWorldBox();
  if ((flags & SerializeFlags::kLiveEditApply) != 0 && sideEffects) applyLiveEdit();
  if ((flags & SerializeFlags::kData) != 0 && sideEffects) {
    static const char kLianaName[] = "liana_physical_black";
    // Only the first 13 characters, "liana_physica", are compared, so a name such as
    // "liana_physical_red" matches as well. The length test comes first, so shorter names are
    // ruled out.
    if (m_name.length() >= 13 && std::strncmp(m_name.cStr(), kLianaName, 13) == 0)
      m_reducedOffscreenUpdate = 0;
  }
}

void Pickable::applyLiveEdit() {
  EngineArray<LiveEditRecord>& table = liveEditTable();
  std::uint32_t index = EngineArray<LiveEditRecord>::kNotFound;
  for (std::uint32_t i = 0; i < table.size(); ++i) {
    if (table[i].handle == getHandle().value()) index = i;
  }
  // The object must have been read with kLiveEdit before kLiveEditApply, or both flags must be set
  // in one call; otherwise there is no record to compare with.
  VESK_ASSERT_TEXT(index != EngineArray<LiveEditRecord>::kNotFound, "live edit without a snapshot record");
  const LiveEditRecord old = table[index];
  // Clamped before the comparison, so an edit from 5000 to 6000 becomes 5000 and counts as no
  // move.
  if (m_initialDepth < -5000.0f) m_initialDepth = -5000.0f;
  if (m_initialDepth > 5000.0f) m_initialDepth = 5000.0f;
  const Vector3 oldInitial(old.initialPos, old.initialDepth);
  const Vector3 newInitial(m_initialPos, m_initialDepth);
  // The limit applies to the squared distance, so moves below about 0.003 units are ignored: a
  // move of 0.01 gives 0.0001 and is applied, one of 0.001 gives 0.000001 and is not.
  if ((newInitial - oldInitial).lengthSquared() > 1e-5f) setPos(getWorldInitialPos());
  if ((m_initialScale - old.initialScale).lengthSquared() > 1e-5f) setScale(m_initialScale);
  const float newAngle = m_initialAngle;
  if (std::fabs(newAngle - old.initialAngle) > 1e-5f) {
    // rotateAround adds the difference to the stored initial angle, so the old value has to be
    // back in place first. Without an owner, an edit from 0.5 to 0.8 gives 0.5 + 0.3 = 0.8; with
    // the new value left in the field it would give 1.1. The edited angle is then stored again
    // exactly, free of rounding.
    m_initialAngle = old.initialAngle;
    rotateAround(true, nullptr, newAngle - old.initialAngle);
    setAngle(getLocalAngle());
    m_initialAngle = newAngle;
  }
  mirrorUpdateTypeIntoCellFlags();
  // The last record may take the freed slot; order does not matter because records are found by
  // handle.
  table.removeIndexBySwap(index);
}

// ============================================================================
// [SECTION] virtual operations
// ============================================================================

void Pickable::markForDeletion() {
  // Only marks and stops the object; nothing is freed or taken out of the scene here.
  m_markedForDeletion = true;
  pause();
}

void Pickable::setUpdateType(UpdateType type, bool lock) {
  // Once locked, the type changes only through calls that pass lock = true, and those keep the
  // lock set, so this method never unlocks an object.
  if (!lock && m_updateTypeLocked) return;
  m_updateType = type;
  mirrorUpdateTypeIntoCellFlags();
  m_updateTypeLocked = lock;
}

void Pickable::mirrorUpdateTypeIntoCellFlags() {
  // The type occupies bits 1 and 2 of the cell flags: type 1 becomes 0x02 and type 0 clears both.
  // The mask 0x06 leaves the other bits untouched. Every change of m_updateType has to be followed
  // by this call, or the flags keep the old type.
  const std::uint8_t bits = static_cast<std::uint8_t>((static_cast<std::uint32_t>(m_updateType) & 3u) << 1);
  m_cellFlags = static_cast<std::uint8_t>((m_cellFlags & ~0x06u) | bits);
}

void Pickable::setPos2D(Vector2 pos) {
  m_pos.x = pos.x;
  m_pos.y = pos.y;
  markBoundingBoxDirty();
}

void Pickable::setPos(const Vector3& pos) {
  m_pos.x = pos.x;
  m_pos.y = pos.y;
  setDepth(pos.z);
  markBoundingBoxDirty();
}

void Pickable::translate(const Vector3& delta, bool onInitial) {
  if (onInitial) {
    // Moves only the initial position; the current one stays where it is until a reset derives it
    // again.
    setInitialPosFromWorld(getWorldInitialPos() + delta);
  } else {
    setPos(m_pos + delta);
  }
}

void Pickable::setDepth(float z) {
  m_pos.z = z;
  markBoundingBoxDirty();
}

std::uint32_t Pickable::registerInUpdateList(EngineArray<Pickable*>* lists, bool visible) {
  lists[m_updateGroup].push(this);
  // The frame stamp is shared with markVisible, so an object that both reach in one frame enters
  // the visible list once. It is set only when the resources are ready, which leaves an object
  // still loading free to be tried again in the same frame.
  if (visible && (m_lastActivationFrame == kNoFrame || m_lastActivationFrame < engineFrame())) {
    if (m_resourcesRequested == 0) requestResources();
    if (checkResourcesReady()) {
      if (!m_active) onActivated();
      m_lastActivationFrame = engineFrame();
      if (IPickableHost* host = actorServices().host) host->addToSceneVisibleList(*this);
    }
  }
  return m_updateGroup;
}

void Pickable::registerInDrawList() {
  // Without a host the object is simply not drawn.
  if (IPickableHost* host = actorServices().host) host->addToDrawList(*this, m_updateGroup);
}

void Pickable::reloadFromArchive(MemoryArchive& archive) {
  // These four values are saved first because the release, the deactivation and the read can
  // change them; restoreAfterReload uses them to bring the object back to the same condition.
  const bool hadResources = m_resourcesRequested != 0;
  const bool wasActive = m_active;
  const std::uint32_t updateAllowed = m_updateAllowed;
  const bool wasRunning = m_running != 0;
  // Clears an error left by an earlier read; a failure in this one sets it again through
  // onStateRead.
  m_dataError = false;
  if (hadResources) releaseResources();
  if (wasRunning) onDeactivated();
  // The result is not tested: after a failed read the object is still restored, with m_dataError
  // set by the default handlers.
  readStateWhole(archive, SerializeFlags::kData, "reload");
  restoreAfterReload(hadResources, wasActive, wasRunning, updateAllowed);
}

bool Pickable::readStateWhole(MemoryArchive& archive, std::uint32_t flags, const char* what) {
  CSerializerObjectBinary serializer(&archive, false);
  const std::string error = readBackWhole(serializer, *this, flags);
  if (error.empty()) {
    // The hook runs on success too, with an empty text, so an override learns of both outcomes.
    onStateRead(WideString());
    return true;
  }
  onStateRead(reportReadFailure(what, *this, describeForLog().c_str(), error));
  return false;
}

void Pickable::onStateRead(const WideString& failure) {
  if (!failure.isEmpty()) onDataError(failure);
}

// The log line carries the class id and the detail, while the returned text has only the operation
// and the error. That text is never empty, which matters because onStateRead takes an empty one as
// success.
WideString Pickable::reportReadFailure(const char* what, const IRTTIObject& object, const char* detail,
                                       const std::string& error) {
  Platform::logLine("ACTORS", "%s of class 0x%08x%s%s failed: %s", what,
                    static_cast<unsigned>(object.getClassId().value()), *detail != 0 ? " " : "", detail,
                    error.c_str());
  WideString text;
  text.format("%s failed: %s", what, error.c_str());
  return text;
}

void Pickable::restoreAfterReload(bool hadResources, bool wasActive, bool wasRunning,
                                  std::uint32_t updateAllowed) {
  // Has to come first: it derives the current transform from the initial values just read, and
  // activation further down should see the new placement.
  onLoaded(LoadMode::First);
  if (hadResources) requestResources();
  checkResourcesReady();
  if (wasRunning) {
    unpause();
  } else {
    pause();
  }
  // Written back after the load steps and the pause or unpause, so a change they make to it does
  // not last.
  m_updateAllowed = updateAllowed;
  if (wasActive) onActivated();
}

void Pickable::rotateAround(bool onInitial, const Vector3* pivot, float deltaRad) {
  // With a pivot the position turns around it in the plane and keeps its depth, and the object's
  // own angle turns by the same amount. Without one, only the angle changes.
  if (pivot != nullptr) {
    const Vector3 pos = onInitial ? getWorldInitialPos() : m_pos;
    const Vector2 rotated = (pos.xy() - pivot->xy()).rotated(deltaRad) + pivot->xy();
    const Vector3 result(rotated, pos.z);
    if (onInitial) {
      setInitialPosFromWorld(result);
    } else {
      setPos(result);
    }
  }
  if (onInitial) {
    setInitialAngleFromWorld(getWorldInitialAngle() + deltaRad);
  } else {
    setAngle(m_angle + deltaRad);
  }
}

void Pickable::setAngle(float angleRad) {
  m_angle = angleRad;
  markBoundingBoxDirty();
}

void Pickable::scaleBy(Vector2 delta, bool onInitial) {
  // The sum starts from the current scale even when the initial one is the target. The current
  // scale is then derived again from the stored initial value, which keeps the two in step.
  const Vector2 scale = m_scale + delta;
  if (onInitial) {
    setInitialScaleFromWorld(scale);
    setScale(getWorldInitialScale());
  } else {
    setScale(scale);
  }
}

void Pickable::setScale(Vector2 scale) {
  // An exactly equal scale sends no event and queues no box, so repeated calls with the same value
  // cost nothing.
  if (scale.x == m_scale.x && scale.y == m_scale.y) return;
  markBoundingBoxDirty();
  m_scale = scale;
  EventScaleChanged event;
  event.setSender(ObjectHandle(0u));
  // Delivered straight to the object's own onEvent, after m_scale is stored, so a handler that
  // reads the scale gets the new one.
  onEvent(&event);
}

void Pickable::unpause() {
  // Tested before the flag is set, so the cells are registered only on the change from stopped to
  // running. An object that may not update starts running without being registered.
  if (m_running == 0 && m_updateAllowed != 0) registerInWorldCells();
  m_running = 1;
}

// The cell registration stays as it is; markVisible then passes over the object unless it has a
// data error.
void Pickable::pause() { m_running = 0; }

void Pickable::onLoaded(LoadMode mode) {
  resetCurrentFromInitial();
  mirrorUpdateTypeIntoCellFlags();
}

bool Pickable::loadFromQueue(LoadMode mode) {
  // The qualified name bypasses any override of onLoaded, so only the base reset runs here.
  Pickable::onLoaded(mode);
  return false;
}

void Pickable::requestResources() {
  // Stamped even when the resources were requested before, so the field tells when they were last
  // wanted.
  m_lastResourceRequestFrame = engineFrame();
  if (m_resourcesRequested != 0) return;
  // Set before the group is looked up, so an object without a group also counts as requested. The
  // flag pairs each added user with one removal: a second request or a second release does
  // nothing.
  m_resourcesRequested = 1;
  ResourceGroup* group = findResourceGroup();
  IActorResources* resources = actorServices().resources;
  if (group != nullptr && resources != nullptr) resources->addPhysicalUser(group);
}

void Pickable::releaseResources() {
  if (m_resourcesRequested == 0) return;
  m_resourcesRequested = 0;
  m_resourcesReady = false;
  ResourceGroup* group = findResourceGroup();
  IActorResources* resources = actorServices().resources;
  if (group != nullptr && resources != nullptr) resources->removePhysicalUser(group);
}

void Pickable::storeCurrentAsInitialTransform() {
  setInitialPosFromWorld(m_pos);
  setInitialAngleFromWorld(m_angle);
  const Actor* owner = getSceneOwner();
  m_initialScale = owner != nullptr ? divideComponents(m_scale, owner->getWorldInitialScale()) : m_scale;
}

void Pickable::onAddedToScene(BaseObject* scene) {
  VESK_ASSERT_TEXT(m_sceneHandle.value() == 0, "placed object added to a second scene");
  m_sceneHandle = scene != nullptr ? scene->getHandle() : ObjectHandle(0u);
  IPickableHost* host = actorServices().host;
  // With no scene or no host the earlier value is kept.
  if (scene != nullptr && host != nullptr) m_updateAllowed = host->isInActiveWorld(*this) ? 1u : 0u;
  resetCellRegistration();
}

void Pickable::onRemovedFromScene(BaseObject* scene) {
  // Must run before the handle is cleared, because it returns early for an object without a scene
  // and would leave the object in the cells.
  unregisterFromWorldCells();
  const ObjectHandle given = scene != nullptr ? scene->getHandle() : ObjectHandle(0u);
  VESK_ASSERT_TEXT(given == m_sceneHandle, "placed object removed from a scene that is not its own");
  m_sceneHandle = ObjectHandle(0u);
  resetCellRegistration();
}

void Pickable::onDataError(const WideString& message) { m_dataError = true; }

// ============================================================================
// [SECTION] scene and owner chain
// ============================================================================

BaseObject* Pickable::getSceneObject() const {
  if (m_sceneHandle.value() == 0) return nullptr;
  VESK_ASSERT_TEXT(m_sceneHandle.isValid(), "invalid scene handle");
  return m_sceneHandle.getObject();
}

Actor* Pickable::getSceneOwner() const {
  IPickableHost* host = actorServices().host;
  // Null also covers a missing host or scene; the conversions below then treat local and world
  // values as the same.
  return host != nullptr && m_sceneHandle.value() != 0 ? host->findSceneOwner(*this) : nullptr;
}

Vector3 Pickable::getWorldInitialPos() const {
  const Actor* owner = getSceneOwner();
  if (owner == nullptr) return Vector3(m_initialPos, getLocalInitialDepth());
  Vector2 p = m_initialPos;
  if (owner->isFlipped()) p.x = -p.x;
  // Order: mirror, scale, rotate, then move. With a flipped owner at (10, 0), angle 0 and scale
  // (2, 2), a local (3, 1) becomes (-3, 1), then (-6, 2), then (4, 2). The scale is the owner's
  // current one, while its angle and position are initial ones.
  p = multiplyComponents(p, owner->getScale()).rotated(owner->getWorldInitialAngle());
  const Vector3 ownerPos = owner->getWorldInitialPos();
  return Vector3(p + ownerPos.xy(), getLocalInitialDepth() + ownerPos.z);
}

float Pickable::getWorldInitialAngle() const {
  const Actor* owner = getSceneOwner();
  if (owner == nullptr) return m_initialAngle;
  // A flipped owner mirrors the turn: owner 0.5 and local 0.2 give 0.3 instead of 0.7.
  return owner->getWorldInitialAngle() + (owner->isFlipped() ? -m_initialAngle : m_initialAngle);
}

float Pickable::getWorldInitialDepth() const {
  const Actor* owner = getSceneOwner();
  return getLocalInitialDepth() + (owner != nullptr ? owner->getWorldInitialDepth() : 0.0f);
}

Vector2 Pickable::getWorldInitialScale() const {
  const Actor* owner = getSceneOwner();
  const Vector2 local = getLocalInitialScale();
  return owner != nullptr ? multiplyComponents(local, owner->getWorldInitialScale()) : local;
}

void Pickable::setInitialPosFromWorld(const Vector3& worldPos) {
  const Actor* owner = getSceneOwner();
  if (owner == nullptr) {
    m_initialPos = worldPos.xy();
    m_initialDepth = worldPos.z;
    return;
  }
  const Vector3 ownerPos = owner->getWorldInitialPos();
  // Undoes getWorldInitialPos step by step in reverse, with the same owner values: (4, 2) minus
  // (10, 0) is (-6, 2), mirrored (6, 2), divided by 2 gives (3, 1) again. A change to one of the
  // two methods needs the matching change in the other.
  Vector2 p = (worldPos.xy() - ownerPos.xy()).rotated(-owner->getWorldInitialAngle());
  if (owner->isFlipped()) p.x = -p.x;
  m_initialPos = divideComponents(p, owner->getScale());
  m_initialDepth = worldPos.z - ownerPos.z;
}

void Pickable::setInitialAngleFromWorld(float angleRad) {
  const Actor* owner = getSceneOwner();
  if (owner == nullptr) {
    m_initialAngle = angleRad;
    return;
  }
  const float ownerAngle = owner->getWorldInitialAngle();
  // Solves getWorldInitialAngle for the local angle: with a flipped owner at 0.5, a world angle of
  // 0.3 gives 0.2.
  m_initialAngle = owner->isFlipped() ? ownerAngle - angleRad : angleRad - ownerAngle;
}

void Pickable::setInitialScaleFromWorld(Vector2 scale) {
  const Actor* owner = getSceneOwner();
  m_initialScale = owner != nullptr ? divideComponents(scale, owner->getWorldInitialScale()) : scale;
}

// Uses the setters, so the box is queued and a changed scale sends its event, unlike
// resetCurrentFromInitial, which writes the fields directly and does neither.
void Pickable::applyInitialTransform() {
  setPos(getWorldInitialPos());
  setAngle(getWorldInitialAngle());
  setScale(getWorldInitialScale());
  resetCellRegistration();
}

void Pickable::resetCurrentFromInitial() {
  m_pos = getWorldInitialPos();
  m_angle = getWorldInitialAngle();
  m_scale = getWorldInitialScale();
}

Vector3 Pickable::getLocalPos() const {
  const Actor* owner = getSceneOwner();
  if (owner == nullptr) return m_pos;
  const Vector3 ownerPos = owner->getPos();
  // Works like setInitialPosFromWorld but with the owner's current position and angle, so the
  // result follows an owner that has moved since loading. setLocalPos is the inverse.
  Vector2 p = (m_pos.xy() - ownerPos.xy()).rotated(-owner->getAngle());
  if (owner->isFlipped()) p.x = -p.x;
  return Vector3(divideComponents(p, owner->getScale()), m_pos.z - ownerPos.z);
}

void Pickable::setLocalPos(const Vector3& localPos) {
  const Actor* owner = getSceneOwner();
  if (owner == nullptr) {
    setPos(localPos);
    return;
  }
  Vector2 p = localPos.xy();
  if (owner->isFlipped()) p.x = -p.x;
  p = multiplyComponents(p, owner->getScale()).rotated(owner->getAngle());
  const Vector3 ownerPos = owner->getPos();
  setPos(Vector3(p + ownerPos.xy(), localPos.z + ownerPos.z));
}

float Pickable::getLocalAngle() const {
  const Actor* owner = getSceneOwner();
  // The owner's flip does not enter here or in setLocalAngle, so a value read from one can be
  // given back to the other unchanged.
  return owner != nullptr ? m_angle - owner->getAngle() : m_angle;
}

void Pickable::setLocalAngle(float angleRad) {
  const Actor* owner = getSceneOwner();
  setAngle(owner != nullptr ? owner->getAngle() + angleRad : angleRad);
}

// ============================================================================
// [SECTION] boxes and cells
// ============================================================================

void Pickable::refreshWorldBox() { m_worldBox = m_localBox.translated(m_pos.xy()); }

void Pickable::setLocalBoundingBox(const BoundingBox2& box) {
  // During an update the new box waits in m_pendingBox, so the box in use does not change halfway
  // through.
  if (m_updating != 0) {
    m_pendingBox = box;
  } else {
    m_localBox = box;
    markBoundingBoxDirty();
  }
}

void Pickable::growBoundingBoxToLocalBox(const BoundingBox2& box) {
  BoundingBox2& target = m_updating != 0 ? m_pendingBox : m_localBox;
  target.addPoint(box.min);
  target.addPoint(box.max);
}

void Pickable::growBoundingBoxToWorldBox(const BoundingBox2& box) {
  // Only the position is taken off, matching refreshWorldBox, which only adds it: for an object at
  // (10, 5), a world box from (11, 5) to (12, 6) becomes (1, 0) to (2, 1).
  growBoundingBoxToLocalBox(box.translated(-m_pos.xy()));
}

EngineArray<ObjectHandle>& Pickable::dirtyBoxList() {
  static EngineArray<ObjectHandle> list;
  return list;
}

void Pickable::markBoundingBoxDirty() {
  // The flag keeps an object from being queued twice, however many setters run before the next
  // flush.
  if (m_boxDirtyQueued != 0 || m_updateAllowed == 0) return;
  IPickableHost* host = actorServices().host;
  if (host == nullptr || m_sceneHandle.value() == 0 || !host->worldTakesBoxChanges(*this)) return;
  m_boxDirtyQueued = 1;
  // A handle is stored instead of a pointer because the object may be gone by the time the list is
  // flushed.
  dirtyBoxList().push(getHandle());
}

void Pickable::flushDirtyBoundingBoxes() {
  EngineArray<ObjectHandle>& list = dirtyBoxList();
  // The size is read again on each pass, so objects queued while others are being registered are
  // handled in the same flush.
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    Pickable* object = resolveHandleAs<Pickable>(list[i]);
    if (object == nullptr) continue;
    object->registerInWorldCells();
    // Cleared after the registration, so a box change made during it does not queue the object
    // again.
    object->m_boxDirtyQueued = 0;
  }
  list.clear();
}

void Pickable::registerInWorldCells() {
  IPickableHost* host = actorServices().host;
  if (host != nullptr && m_sceneHandle.value() != 0 && host->isInActiveWorld(*this))
    host->registerInWorldCells(*this);
}

void Pickable::unregisterFromWorldCells() {
  IPickableHost* host = actorServices().host;
  if (host == nullptr || m_sceneHandle.value() == 0 || !isCellRegisteredType()) return;
  // An empty box is what resetCellRegistration leaves, so an object that was never registered, or
  // was already reset, is not passed to the host.
  if (m_cellBox.isEmpty() || m_updateAllowed == 0 || (m_cellRow & 0x80u) != 0) return;
  host->unregisterFromWorldCells(*this);
}

void Pickable::resetCellRegistration() {
  m_cellBox = BoundingBox2::empty();
  m_cellRow = kCellRowUnregistered;
}

bool Pickable::cellRegistrationDiffers(const BoundingBox2& box, std::uint32_t row) const {
  // With either box empty there is nothing to compare, so a fresh or reset object reports a
  // difference and gets registered.
  if (box.isEmpty() || m_cellBox.isEmpty()) return true;
  // The limit is on the squared distance, so a corner may drift up to 0.1 units from its
  // registered place: 0.05 gives 0.0025 and is ignored, 0.2 gives 0.04 and counts.
  if ((box.min - m_cellBox.min).lengthSquared() > 0.01f) return true;
  if ((box.max - m_cellBox.max).lengthSquared() > 0.01f) return true;
  return row != m_cellRow;
}

void Pickable::setCellRegistration(const BoundingBox2& box, std::uint32_t row) {
  m_cellBox = box;
  m_cellRow = row;
}

bool Pickable::isCellRegisteredType() const {
  const ObjectType type = getObjectType();
  return type == ObjectType::Zodud || type == ObjectType::Actor || static_cast<std::uint32_t>(type) == 7u;
}

// ============================================================================
// [SECTION] visibility
// ============================================================================

void Pickable::markVisible(std::uint32_t frame) {
  m_lastResourceRequestFrame = frame;
  // An object with a data error skips the wait for resources and goes on to the visible list.
  if (!m_resourcesReady && !m_dataError) {
    checkResourcesReady();
    if (!m_resourcesReady) {
      // Readiness is not tested again after the request, so the object can join the visible list
      // on a later call at the earliest.
      requestResources();
      return;
    }
  }
  // A stopped object is left out unless it has a data error. The stamp is set before the host and
  // onActivated are called, so a repeated call in the same frame does nothing here.
  if ((m_running != 0 || m_dataError) && m_lastActivationFrame != frame) {
    m_lastActivationFrame = frame;
    if (IPickableHost* host = actorServices().host) host->addToSceneVisibleList(*this);
    if (!m_active) onActivated();
  }
}

bool Pickable::isVisibleInCamera() {
  if (m_alwaysVisible) return true;
  // The setters do not update m_worldBox, so it is rebuilt from the current position before the
  // test. Without a host the answer is false.
  refreshWorldBox();
  IPickableHost* host = actorServices().host;
  return host != nullptr && host->isBoxVisibleInCamera(m_worldBox, m_pos.z);
}

}  // namespace ORV
