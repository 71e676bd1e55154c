/*
 * Blends the registered camera controllers into one position, field of view and depth, and places
 * the current camera there on each update. The main stack holds the candidates for control;
 * election gives one of them target weight 1 and the rest fade towards 0. An update refreshes the
 * active subject and modifier lists, runs the controllers, blends, adds the shake, places the
 * camera, moves attached actors and then clears the per-frame marks. Controllers and modifiers are
 * held as raw pointers and must be unregistered before they die, while subjects and attached
 * actors are held by handle and dropped once they no longer resolve.
 */
#include "engine/camera/CameraControllerManager.h"

#include <cfloat>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/camera/ICameraController.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventManager.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/physics/PhysWorld.h"
#include "engine/render/CameraRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/spawn/SubSceneComponent.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

namespace {

// Marks a blend entry whose controller has not been read yet, so that no velocity is derived from
// a made-up position and nothing is faded out from it.
const Vector3 kUnknownPosition(FLT_MAX, FLT_MAX, FLT_MAX);

/// Removes element i by moving the last one into its place.
template <class T>
void swapRemove(std::vector<T>& list, std::size_t i) {
  // Order is not kept, and a new element now sits at i. A loop that goes on after a removal must
  // look at i again before advancing.
  list[i] = list.back();
  list.pop_back();
}

/// The scene of a live actor, or null.
Scene* sceneOf(const Pickable& actor) {
  BaseObject* scene = actor.getSceneObject();
  return scene != nullptr && scene->isKindOf(Scene::kClassId) ? static_cast<Scene*>(scene) : nullptr;
}

bool isInActiveScene(const Pickable& actor) {
  const Scene* scene = sceneOf(actor);
  return scene != nullptr && scene->isActive();
}

Actor* liveActor(ObjectHandle handle) { return handle.isValid() ? resolveActorHandle(handle) : nullptr; }

/// The actor queries' test: an active camera modifier zone touches the point.
bool isInModifierZone(Vector2 position, float depth) {
  // The point is passed as a box of zero size. The search uses the active list as last refreshed,
  // without refreshing it here.
  const CameraControllerManager* director = CameraControllerManager::instance();
  return director != nullptr &&
         director->findModifier(position.x, position.y, position.x, position.y, depth) != nullptr;
}

}  // namespace

// ============================================================================
// [SECTION] life cycle
// ============================================================================

CameraControllerManager::CameraControllerManager() {
  // These are starting capacities, not limits; the lists grow past them when needed.
  m_blendEntries.reserve(10);
  m_modifiers.reserve(50);
  m_activeModifiers.reserve(50);
  m_subjects.reserve(10);
  m_activeSubjects.reserve(10);
  if (EventManager* events = EventManager::instance()) {
    events->registerListener(EventRegisterCameraSubject::kClassId, this);
    events->registerListener(EventCameraShake::kClassId, this);
    events->registerListener(EventCameraIgnoreShake::kClassId, this);
  }
}

CameraControllerManager::~CameraControllerManager() {
  // The two flags record what init managed to set up, so only that is undone. The zone test is
  // cleared even when the world manager is already gone.
  if (m_isShakeClient) {
    if (TemplateDatabase* templates = TemplateDatabase::instance()) {
      templates->removeClient(FilePath::fromCString(CameraShakeConfig_Template::kConfigPath).getNameId(),
                              this);
    }
  }
  if (EventManager* events = EventManager::instance()) {
    events->unregisterListener(EventRegisterCameraSubject::kClassId, this);
    events->unregisterListener(EventCameraShake::kClassId, this);
    events->unregisterListener(EventCameraIgnoreShake::kClassId, this);
  }
  if (m_isWorldListener) {
    if (WorldManager* worlds = WorldManager::instance()) worlds->removeListener(this);
    setModifierZoneTest(nullptr);
  }
}

// Can run more than once: the flags prevent a second listener or client registration, while the
// shake template is fetched again and the attached actors are forgotten.
void CameraControllerManager::init() {
  if (!m_isWorldListener) {
    if (WorldManager* worlds = WorldManager::instance()) {
      worlds->addListener(this);
      m_isWorldListener = true;
      setModifierZoneTest(&isInModifierZone);
    }
  }
  if (TemplateDatabase* templates = TemplateDatabase::instance()) {
    const FilePath path = FilePath::fromCString(CameraShakeConfig_Template::kConfigPath);
    if (!m_isShakeClient) {
      templates->addClient(path.getNameId(), this);
      m_isShakeClient = true;
    }
    m_shakeConfig = templates->getTemplate<CameraShakeConfig_Template>(this, path);
  }
  m_attached.clear();
  // Zero stands for no previous position; moveAttachedActors then starts from the current one, so
  // the first frame gives no displacement.
  m_lastPosition = Vector3();
}

void CameraControllerManager::onEvent(Event* event) {
  if (auto* subject = dynamic_cast<EventRegisterCameraSubject*>(event)) {
    const auto apply = [subject, this](ObjectHandle handle, std::int32_t mode) {
      // Mode 1 adds the actor as a non-lead subject marked as added by event, with the event's
      // m_weight stored as its blend time. Other modes remove it; the callers below have already
      // filtered out 0, which leaves the subjects alone.
      if (mode == 1) {
        addSubject(handle, false, false, true, subject->m_weight);
      } else {
        removeSubject(handle);
      }
    };
    if (subject->m_activatorAction != 0) {
      const ObjectHandle activator = subject->getActivator();
      if (liveActor(activator) != nullptr) apply(activator, subject->m_activatorAction);
    }
    if (subject->m_childrenAction != 0) {
      Actor* sender = liveActor(subject->getSender());
      auto* link = sender != nullptr ? static_cast<LinkComponent*>(sender->getLinkComponent()) : nullptr;
      if (link != nullptr) {
        LinkChildIterator children(*link, true);
        while (Actor* child = children.nextActor()) apply(child->getHandle(), subject->m_childrenAction);
      }
    }
  } else if (auto* shake = dynamic_cast<EventCameraShake*>(event)) {
    startShake(shake->m_shake);
  } else if (auto* ignore = dynamic_cast<EventCameraIgnoreShake*>(event)) {
    // Blocks only shakes started from now on; one already running plays to its end, because
    // runShake does not look at this flag.
    m_ignoreShakes = std::uint32_t(ignore->m_ignore);
  }
}

void CameraControllerManager::onActiveWorldChanged(World* world, bool activated) {
  if (world == nullptr || !activated) return;
  // Which subjects and modifiers are active depends on their scenes, so both lists must be
  // rebuilt. The election uses rates of 1, which bring the weights to their targets in a single
  // blend.
  m_subjectsDirty = 1;
  m_modifiersDirty = 1;
  electMainController(1.0f, 1.0f);
}

// ============================================================================
// [SECTION] controllers
// ============================================================================

CameraBlendEntry* CameraControllerManager::findEntry(const ICameraController* controller) {
  for (CameraBlendEntry& entry : m_blendEntries) {
    if (entry.controller == controller) return &entry;
  }
  return nullptr;
}

const CameraBlendEntry* CameraControllerManager::findEntry(const ICameraController* controller) const {
  for (const CameraBlendEntry& entry : m_blendEntries) {
    if (entry.controller == controller) return &entry;
  }
  return nullptr;
}

void CameraControllerManager::registerController(ICameraController* controller) {
  // A null or repeated controller is ignored. Registration does not make a controller main;
  // setMainController has to follow for that.
  if (controller == nullptr || findEntry(controller) != nullptr) return;
  CameraBlendEntry entry;
  entry.controller = controller;
  entry.cachedPosition = kUnknownPosition;
  m_blendEntries.push_back(entry);
}

void CameraControllerManager::unregisterController(ICameraController* controller) {
  for (std::size_t i = 0; i < m_blendEntries.size(); ++i) {
    CameraBlendEntry& entry = m_blendEntries[i];
    if (entry.controller != controller) continue;
    // The entry outlives its controller so that the picture can fade away from it:
    // blendControllers carries the cached position on by its last velocity, and update removes the
    // entry once its weight is negligible.
    entry.controller = nullptr;
    entry.targetWeight = 0.0f;
    // never read: nothing to fade from
    if (entry.cachedPosition == kUnknownPosition) swapRemove(m_blendEntries, i);
    return;
  }
}

void CameraControllerManager::setMainController(ICameraController* controller, float blendRate,
                                                float smoothingRate) {
  // A controller already in the stack keeps its place and is not added twice. The rates are shared
  // by all blend entries, so the latest call also sets the pace of fades already under way.
  bool inStack = false;
  for (ICameraController* c : m_mainStack) inStack = inStack || c == controller;
  if (!inStack) m_mainStack.push_back(controller);
  m_blendRate = blendRate;
  m_blendSmoothingRate = smoothingRate;
  for (CameraBlendEntry& entry : m_blendEntries) {
    // The null test matters because fading entries have a null controller and would otherwise
    // match a null argument and gain weight again.
    entry.targetWeight = entry.controller == controller && controller != nullptr ? 1.0f : 0.0f;
  }
}

void CameraControllerManager::popMainController(ICameraController* controller, float blendRate,
                                                float smoothingRate) {
  // Popping a controller that is not in the stack changes neither the weights nor the rates. A
  // successful pop elects a successor at the given rates.
  for (std::size_t i = 0; i < m_mainStack.size(); ++i) {
    if (m_mainStack[i] != controller) continue;
    swapRemove(m_mainStack, i);
    electMainController(blendRate, smoothingRate);
    return;
  }
}

void CameraControllerManager::electMainController(float blendRate, float smoothingRate) {
  // Searches from the top of the stack down and takes the first active controller. If none is
  // active, the present targets and rates stay as they are.
  for (std::size_t i = m_mainStack.size(); i-- > 0;) {
    if (isControllerActive(m_mainStack[i])) {
      setMainController(m_mainStack[i], blendRate, smoothingRate);
      return;
    }
  }
}

ICameraController* CameraControllerManager::getMainController() const {
  for (const CameraBlendEntry& entry : m_blendEntries) {
    // Exact comparison works because targets are set to exactly 1 or 0. The result is the
    // controller being blended towards, even if its actual weight is still small.
    if (entry.targetWeight == 1.0f) return entry.controller;
  }
  return nullptr;
}

bool CameraControllerManager::isControllerActive(ICameraController* controller) const {
  if (controller == nullptr) return false;
  // An always active controller needs no actor; others need one that still resolves and stands in
  // an active scene.
  if (controller->isAlwaysActive()) return true;
  const Actor* actor = liveActor(ObjectHandle(controller->getControllerActorRef()));
  return actor != nullptr && isInActiveScene(*actor);
}

bool CameraControllerManager::hasControllerWeight(const ICameraController* controller) const {
  const CameraBlendEntry* entry = findEntry(controller);
  // Tests the smoothed weight that the blend really uses, so a controller that has lost the main
  // role still counts until it has faded out.
  return entry != nullptr && entry->secondWeight > kWeightEpsilon;
}

bool CameraControllerManager::isTopMainController(const ICameraController* controller) const {
  // The top of the stack is not necessarily the elected controller, since the election passes over
  // inactive ones.
  return !m_mainStack.empty() && m_mainStack.back() == controller;
}

// ============================================================================
// [SECTION] subjects
// ============================================================================

void CameraControllerManager::addSubject(ObjectHandle actor, bool isLead, bool snapTo, bool byEvent,
                                         float blendTimeSec) {
  // Dead records go first so that a dead lead does not count in the lead test below. An actor that
  // is already a subject keeps its old record, whatever the new arguments say.
  purgeDeadSubjects();
  if (findSubject(actor) >= 0) return;
  CameraSubjectRecord record;
  record.actor = actor;
  record.blendTimeSec = blendTimeSec;
  record.isLead = isLead ? 1u : 0u;
  record.byEvent = byEvent ? 1u : 0u;
  m_subjects.push_back(record);
  m_subjectsDirty = 1;
  // Only the sole lead may snap the camera; a second lead joining later leaves the view to move
  // smoothly. The record is stored and marked dirty beforehand because teleport refreshes the
  // active list and runs an update.
  if (isLead && snapTo && countLeadSubjects() == 1) {
    if (const Actor* subject = liveActor(actor)) teleport(subject->getPos());
  }
}

void CameraControllerManager::removeSubject(ObjectHandle actor) {
  const int index = findSubject(actor);
  if (index >= 0) {
    // Removing the last lead empties the whole list, including subjects added by events. With two
    // leads, or for a non-lead, only the one record goes.
    if (m_subjects[std::size_t(index)].isLead != 0 && countLeadSubjects() == 1) {
      m_subjects.clear();
    } else {
      swapRemove(m_subjects, std::size_t(index));
    }
    m_subjectsDirty = 1;
  }
  purgeDeadSubjects();
}

void CameraControllerManager::purgeDeadSubjects() {
  for (std::size_t i = 0; i < m_subjects.size();) {
    if (liveActor(m_subjects[i].actor) == nullptr) {
      swapRemove(m_subjects, i);
      m_subjectsDirty = 1;
    } else {
      ++i;
    }
  }
}

int CameraControllerManager::findSubject(ObjectHandle actor) const {
  for (std::size_t i = 0; i < m_subjects.size(); ++i) {
    if (m_subjects[i].actor == actor) return int(i);
  }
  return -1;
}

void CameraControllerManager::getSubject(int index, CameraSubjectRecord& out) const {
  // The negative test comes before the cast, which would turn -1 into a huge index. A bad index
  // yields a default record with handle 0.
  if (index < 0 || std::size_t(index) >= m_subjects.size()) {
    out = CameraSubjectRecord();
    out.actor = ObjectHandle(0u);
    return;
  }
  out = m_subjects[std::size_t(index)];
}

int CameraControllerManager::countLeadSubjects() const {
  int n = 0;
  for (const CameraSubjectRecord& record : m_subjects) n += record.isLead != 0 ? 1 : 0;
  return n;
}

bool CameraControllerManager::hasEventSubject() const {
  for (const CameraSubjectRecord& record : m_subjects) {
    if (record.byEvent != 0) return true;
  }
  return false;
}

void CameraControllerManager::markSubjectJumped(ObjectHandle actor) {
  const int i = findSubject(actor);
  // The mark is set on the record in m_subjects, not on the copies in m_activeSubjects, and lasts
  // until the end of the next update. Actors that are not subjects are ignored.
  if (i >= 0) m_subjects[std::size_t(i)].jumped = 1;
}

void CameraControllerManager::markSubjectLaunched(ObjectHandle actor) {
  const int i = findSubject(actor);
  if (i >= 0) m_subjects[std::size_t(i)].launched = 1;
}

void CameraControllerManager::markSubjectHit(ObjectHandle actor) {
  const int i = findSubject(actor);
  if (i >= 0) m_subjects[std::size_t(i)].hit = 1;
}

CameraSubjectFrameFlags CameraControllerManager::getSubjectFrameFlags(ObjectHandle actor) const {
  const int i = findSubject(actor);
  if (i < 0) return {};
  const CameraSubjectRecord& record = m_subjects[std::size_t(i)];
  return {record.jumped, record.launched, record.hit};
}

void CameraControllerManager::refreshActiveSubjects() {
  if (m_subjectsDirty == 0) return;
  m_subjectsDirty = 0;
  // Stays set until the end of update, so controllers run in that update can see that the subjects
  // changed.
  m_subjectsChanged = 1;
  m_activeSubjects.clear();
  for (const CameraSubjectRecord& record : m_subjects) {
    const Actor* actor = liveActor(record.actor);
    if (actor == nullptr) continue;
    // Leads stay active even when their scene is not; other subjects need an active scene. The
    // list holds copies, so later changes to m_subjects show only after another refresh.
    if (record.isLead != 0 || isInActiveScene(*actor)) m_activeSubjects.push_back(record);
  }
}

// ============================================================================
// [SECTION] modifier zones
// ============================================================================

void CameraControllerManager::registerModifier(CameraModifierComponent* modifier) {
  for (CameraModifierComponent* m : m_modifiers) {
    if (m == modifier) return;
  }
  m_modifiers.push_back(modifier);
  m_modifiersDirty = 1;
}

void CameraControllerManager::unregisterModifier(CameraModifierComponent* modifier) {
  for (std::size_t i = 0; i < m_modifiers.size(); ++i) {
    if (m_modifiers[i] == modifier) {
      swapRemove(m_modifiers, i);
      m_modifiersDirty = 1;
      break;
    }
  }
  // The active list must be cleaned at once too: it is rebuilt only on the next refresh, and until
  // then findModifier would follow a dangling pointer.
  for (std::size_t i = 0; i < m_activeModifiers.size(); ++i) {
    if (m_activeModifiers[i] == modifier) {
      swapRemove(m_activeModifiers, i);
      break;
    }
  }
}

bool CameraControllerManager::isModifierActive(const CameraModifierComponent* modifier) const {
  for (const CameraModifierComponent* m : m_activeModifiers) {
    if (m == modifier) return true;
  }
  return false;
}

void CameraControllerManager::refreshActiveModifiers() {
  if (m_modifiersDirty == 0) return;
  m_modifiersDirty = 0;
  m_activeModifiers.clear();
  for (CameraModifierComponent* modifier : m_modifiers) {
    const Actor* actor = modifier->getActor();
    // Listing only modifiers that have an actor is what lets findModifier read the actor's
    // position without a test.
    if (actor != nullptr && isInActiveScene(*actor)) m_activeModifiers.push_back(modifier);
  }
}

CameraModifierComponent* CameraControllerManager::findModifier(float minX, float minY, float maxX, float maxY,
                                                               float z) const {
  CameraModifierComponent* best = nullptr;
  float bestDepthGap = 0.0f;
  for (CameraModifierComponent* modifier : m_activeModifiers) {
    float rect[4];
    modifier->getZoneRect(rect);
    // Boxes that merely touch count as overlapping, which is also what makes a zero-size point
    // query work.
    if (rect[0] > maxX || rect[1] > maxY || rect[2] < minX || rect[3] < minY) continue;
    const float gap = std::fabs(modifier->getActor()->getPos().z - z);
    // Priority decides before depth: priority 2 at a gap of 50 beats priority 1 at a gap of 0.
    // Equal priorities go to the smaller gap, and a full tie keeps the zone found first.
    if (best == nullptr || modifier->getPriority() > best->getPriority() ||
        (modifier->getPriority() == best->getPriority() && gap < bestDepthGap)) {
      best = modifier;
      bestDepthGap = gap;
    }
  }
  return best;
}

bool CameraControllerManager::getModifierDirectionAt(Vector2& out, const Vector3& pos) {
  // Refreshes first, so a call between updates does not see an outdated list. When no zone
  // matches, out is left untouched.
  refreshActiveModifiers();
  const CameraModifierComponent* modifier = findModifier(pos.x, pos.y, pos.x, pos.y, pos.z);
  if (modifier == nullptr) return false;
  out = modifier->getSettings().direction;
  return true;
}

// ============================================================================
// [SECTION] shakes
// ============================================================================

void CameraControllerManager::startShake(NameId name) {
  if (m_ignoreShakes != 0 || !name.isValid() || m_shakeConfig == nullptr) return;
  const CameraShakeEntry* entry = m_shakeConfig->findEntry(name);
  if (entry == nullptr || entry->configured == 0) return;
  // The entry is copied and replaces any shake in progress, so two shakes do not add up and the
  // new one starts from its beginning.
  m_shake = *entry;
  m_shakeTimeLeft = entry->durationSec;
}

void CameraControllerManager::resetShake() {
  m_shake = CameraShakeEntry();
  m_shakeTimeLeft = 0.0f;
}

void CameraControllerManager::runShake(float dt) {
  if (m_shakeTimeLeft <= 0.0f) return;
  // Elapsed time, not time left: a 2 s shake with 1.5 s left evaluates its curves at 0.5. The
  // offset goes on top of the position just blended.
  const float t = m_shake.durationSec - m_shakeTimeLeft;
  // a curve the data make undefined (NaN or infinite values) moves the camera nowhere
  const Vector3 offset(m_shake.curveX.evaluate(t), m_shake.curveY.evaluate(t), m_shake.curveZ.evaluate(t));
  if (std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z)) m_position += offset;
  m_shakeTimeLeft -= dt;
  if (m_shakeTimeLeft < 0.0f) resetShake();
}

// ============================================================================
// [SECTION] attached actors
// ============================================================================

void CameraControllerManager::attachActor(Actor* actor, bool moveInitialPosition) {
  if (actor == nullptr) return;
  for (const CameraAttachedActor& record : m_attached) {
    // An actor attached twice keeps its first record, including that record's moveInitialPosition
    // choice.
    if (record.actor == actor->getHandle()) return;
  }
  m_attached.push_back({actor->getHandle(), moveInitialPosition ? 1u : 0u});
}

void CameraControllerManager::detachActor(Actor* actor) {
  if (actor == nullptr) return;
  for (std::size_t i = 0; i < m_attached.size(); ++i) {
    if (m_attached[i].actor == actor->getHandle()) {
      swapRemove(m_attached, i);
      return;
    }
  }
}

void CameraControllerManager::moveAttachedActors() {
  if (m_lastPosition == Vector3()) m_lastPosition = m_position;
  // Taken after blend and shake, so attached actors shake along with the camera. The menu framing
  // is not part of m_position and does not move them.
  m_frameDisplacement = m_position - m_lastPosition;
  for (std::size_t i = 0; i < m_attached.size();) {
    BaseObject* object = m_attached[i].actor.isValid() ? resolveLiveObject(m_attached[i].actor) : nullptr;
    if (object == nullptr) {
      swapRemove(m_attached, i);
      continue;
    }
    // An object of another kind stays in the list but is not moved.
    if (object->isKindOf(Pickable::kClassId)) {
      auto* pickable = static_cast<Pickable*>(object);
      pickable->setPos(pickable->getPos() + m_frameDisplacement);
      // Shifting the initial position by the same amount keeps the actor's offset from it
      // unchanged.
      if (m_attached[i].moveInitialPosition != 0) {
        pickable->setInitialPosFromWorld(pickable->getWorldInitialPos() + m_frameDisplacement);
      }
    }
    ++i;
  }
}

// ============================================================================
// [SECTION] update
// ============================================================================

void CameraControllerManager::blendControllers(float dt) {
  // With nothing to blend, the previous position, field of view and depth stay in force.
  if (m_blendEntries.empty() || m_mainStack.empty()) return;
  Vector3 positionSum;
  float fovSum = 0.0f;
  float depthSum = 0.0f;
  float weightSum = 0.0f;
  for (CameraBlendEntry& entry : m_blendEntries) {
    // Two smoothing stages in a row make a fade start gently. With target 1 and rates 0.05 and
    // 0.03, the first frame gives 0.05 and then 0.0015; with both rates at 1, both weights reach 1
    // at once. The steps are per call and do not scale with dt.
    entry.firstWeight += (entry.targetWeight - entry.firstWeight) * m_blendRate;
    entry.secondWeight += (entry.firstWeight - entry.secondWeight) * m_blendSmoothingRate;
    Vector3 p;
    float f = 0.0f;
    float d = 0.0f;
    if (entry.controller != nullptr) {
      p = entry.controller->getCameraPosition();
      f = entry.controller->getCameraFov();
      // A first reading has no earlier position to compare with, so velocity starts at zero. When
      // dt is 0 the last velocity is kept, which avoids a division by zero.
      if (entry.cachedPosition == kUnknownPosition) {
        entry.velocity = Vector3();
      } else if (dt != 0.0f) {
        entry.velocity = (p - entry.cachedPosition) * (1.0f / dt);
      }
      entry.cachedPosition = p;
      entry.cachedFovRad = f;
      d = entry.controller->getCameraDepth();
    } else {
      entry.cachedPosition += entry.velocity * dt;
      p = entry.cachedPosition;
      f = entry.cachedFovRad;
    }
    positionSum += p * entry.secondWeight;
    fovSum += f * entry.secondWeight;
    depthSum += d * entry.secondWeight;
    weightSum += entry.secondWeight;
  }
  // Weights need not add up to 1 during a fade, so the sums are normalised. Weights 0.2 at x = 0
  // and 0.6 at x = 10 give 6 / 0.8 = 7.5.
  if (weightSum > 0.0f) {
    m_position = positionSum * (1.0f / weightSum);
    m_fovRad = fovSum / weightSum;
    m_depth = depthSum / weightSum;
  } else {
    m_position = Vector3();
    m_fovRad = kDefaultFovRad;
    m_depth = 0.0f;
  }
}

Vector3 CameraControllerManager::framedPosition() {
  // Without a game mode callback the state counts as in game, so the menu close-up fades out.
  const bool inGame = !m_isGameMode || m_isGameMode();
  if (inGame) {
    m_menuBlend -= 0.01f * m_menuBlend;
  } else {
    // Covers one hundredth of the remaining way per call: 0, 0.01, 0.0199 and so on. The blend
    // advances even when no player is found below.
    m_menuBlend += 0.01f * (1.0f - m_menuBlend);
  }
  // without a scene or a player there is nothing to frame: the blended position holds
  WorldManager* worlds = WorldManager::instance();
  World* world = worlds != nullptr ? worlds->getActiveWorld() : nullptr;
  Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  const Pickable* player = scene != nullptr ? scene->getPlayerActor() : nullptr;
  if (player == nullptr) return m_position;
  const Vector3 close = player->getPos() + Vector3(kMenuOffsetX, kMenuOffsetY, kMenuOffsetZ);
  // Returned rather than stored, so velocity, attached actors and the visible rectangle keep
  // following the plain blended position.
  return m_position * (1.0f - m_menuBlend) + close * m_menuBlend;
}

void CameraControllerManager::update(float dt) {
  if (const Camera* camera = cameraRegistry().getCurrentCamera()) m_aspect = camera->aspect;
  refreshActiveSubjects();
  refreshActiveModifiers();

  for (std::size_t i = 0; i < m_blendEntries.size();) {
    CameraBlendEntry& entry = m_blendEntries[i];
    if (entry.controller != nullptr) {
      // An inactive controller is not updated but still takes part in the blend. Entries without a
      // controller are dropped here once faded out, and the index then stays put for the element
      // moved into the gap.
      if (isControllerActive(entry.controller)) entry.controller->updateController(dt);
    } else if (entry.secondWeight <= kWeightEpsilon) {
      swapRemove(m_blendEntries, i);
      continue;
    }
    ++i;
  }

  const Vector3 before = m_position;
  blendControllers(dt);
  runShake(dt);
  // Includes the shake but not the menu framing; a zero dt keeps the previous velocity.
  if (dt != 0.0f) m_velocity = (m_position - before) * (1.0f / dt);

  const Vector3 placed = framedPosition();
  if (Camera* camera = cameraRegistry().getCurrentCamera()) camera->setPosition(placed);

  moveAttachedActors();
  m_lastPosition = m_position;
  // The per-frame flags and subject marks are cleared only now, after the controllers have had
  // their chance to read them.
  m_snappedThisFrame = 0;
  m_subjectsChanged = 0;
  for (CameraSubjectRecord& record : m_subjects) {
    record.frameWord = 0;
    record.jumped = 0;
    record.launched = 0;
    record.hit = 0;
  }

  const float slope = std::fabs(std::tan(m_fovRad * 0.5f));
  // sub-scenes widen the boxes of deeper objects by the view's spread per unit of depth
  SubSceneComponent::setCameraViewSlopes(slope * m_aspect, slope);
  // Half the view's height at the blended depth. A 90 degree field of view, depth 10 and aspect
  // 1.5 give a half height of 10 and a half width of 15.
  const float halfHeight = std::fabs(std::tan(m_fovRad * 0.5f) * m_depth);
  const float halfWidth = halfHeight * m_aspect;
  m_visibleRect[0] = m_position.x - halfWidth;
  m_visibleRect[1] = m_position.y - halfHeight;
  m_visibleRect[2] = m_position.x + halfWidth;
  m_visibleRect[3] = m_position.y + halfHeight;
}

// ============================================================================
// [SECTION] teleport and snap
// ============================================================================

void CameraControllerManager::teleport(const Vector3& pos) {
  refreshActiveSubjects();
  refreshActiveModifiers();
  m_position = pos;
  // The first snap puts the controllers at the target, and one engine step then lets them run from
  // there. That step may move the camera, so the position is set and snapped again.
  snap();
  update(kEngineStep);
  m_position = pos;
  snap();
}

void CameraControllerManager::snap() {
  m_snappedThisFrame = 1;
  for (CameraBlendEntry& entry : m_blendEntries) {
    if (entry.controller != nullptr) {
      entry.controller->teleport(m_position);
      // Skips the fade by putting both stages on the target. The cached position moves along with
      // zero velocity, so the jump itself does not leave a speed behind.
      entry.firstWeight = entry.targetWeight;
      entry.secondWeight = entry.targetWeight;
      entry.velocity = Vector3();
      entry.cachedPosition = m_position;
    } else {
      // Entries without a controller lose their weight at once, and the next update removes them.
      entry.secondWeight = 0.0f;
    }
  }
  // Covers all registered modifiers, not just active ones.
  for (CameraModifierComponent* modifier : m_modifiers) modifier->resetSides();
  // These rates stay at 1 until the next setMainController call brings its own.
  m_blendRate = 1.0f;
  m_blendSmoothingRate = 1.0f;
  resetShake();
}

bool CameraControllerManager::getVisibleRect(float (&out)[4], float z) const {
  // Uses the distance to the given z, where m_visibleRect uses the blended depth. A plane level
  // with or beyond the camera, or a NaN distance, returns false and leaves out unchanged.
  const float distance = m_position.z - z;
  if (!(distance > 0.0f)) return false;
  const float halfHeight = distance * std::fabs(std::tan(m_fovRad * 0.5f));
  const float halfWidth = halfHeight * m_aspect;
  out[0] = m_position.x - halfWidth;
  out[1] = m_position.y - halfHeight;
  out[2] = m_position.x + halfWidth;
  out[3] = m_position.y + halfHeight;
  return true;
}

}  // namespace ORV
