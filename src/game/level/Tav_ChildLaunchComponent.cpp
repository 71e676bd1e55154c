/*
 * Holds linked actors paused and releases them in a fixed order. The child list is built once from
 * the links, and m_launchedCount is both the number released and the index of the next child, so
 * releasing only ever moves it forward. update() keeps the remaining children paused and looks
 * after the preview, while releaseNext() and releaseAll() do the launching. The platform class
 * adds the triggers: a player landing on it or hanging from it.
 */
#include "game/level/Tav_ChildLaunchComponent.h"

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScenePathResolver.h"
#include "engine/spawn/SpawnPool.h"
#include "game/events/Tav_ChildLaunchEvents.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

/// The link tag that puts a child in the group released last, all together.
const NameId kFinalTag = NameId::fromCString("final");

// Asked when the list is built and again at release, since a child's answer may have changed in
// between.
bool answersLaunch(Actor& child) {
  Tav_EventQueryChildLaunch query;
  child.onEvent(&query);
  return query.m_canLaunch != 0;
}

}  // namespace

// ============================================================================
// [SECTION] templates
// ============================================================================

void Tav_ChildLaunchComponent_Template::serializeFields(CSerializerObject& serializer,
                                                        std::uint32_t /*flags*/) {
  serializer.serializeI32("pauseWhenDone", m_pauseWhenDone);
  serializer.serializeNameId("launchPolyline", m_launchPolyline);
  serializer.serializeFilePath("previewPath", m_previewPath);
  serializer.serializeI32("destroyPreview", m_destroyPreview);
}

ActorComponent* Tav_ChildLaunchComponent_Template::createComponent() const {
  return new Tav_ChildLaunchComponent();
}

ClassId Tav_ChildLaunchComponent_Template::getComponentClassId() const {
  return Tav_ChildLaunchComponent::kClassId;
}

ActorComponent* Tav_BubblePrizePlatformComponent_Template::createComponent() const {
  return new Tav_BubblePrizePlatformComponent();
}

ClassId Tav_BubblePrizePlatformComponent_Template::getComponentClassId() const {
  return Tav_BubblePrizePlatformComponent::kClassId;
}

// ============================================================================
// [SECTION] child launcher
// ============================================================================

Tav_ChildLaunchComponent::~Tav_ChildLaunchComponent() {
  // The entry differs from kNoEntry only if onOwnerLoaded() registered a preview path.
  if (m_previewEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(m_previewEntry);
}

const Tav_ChildLaunchComponent_Template& Tav_ChildLaunchComponent::launchTemplate() const {
  static const Tav_ChildLaunchComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_ChildLaunchComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_ChildLaunchComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // Only the count is saved, not the list. The count is an index into a list rebuilt from the
  // links, so the order of the links must stay the same for it to mean the same children.
  if ((flags & SerializeFlags::kCheckpoint) != 0) serializer.serializeU32("launchedCount", m_launchedCount);
  if ((flags & (SerializeFlags::kCheckpoint | SerializeFlags::kDataOrSnapshot)) != 0)
    serializer.serializeI32("showPreview", m_showPreview);
}

void Tav_ChildLaunchComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  m_link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
  m_anim = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  // Both events are heard on the component's own actor, so other objects release the children by
  // sending Tav_EventChildLaunchAll to it.
  m_actor->registerEventListener(EventOnLink::kClassId, this);
  m_actor->registerEventListener(Tav_EventChildLaunchAll::kClassId, this);
  const Tav_ChildLaunchComponent_Template& t = launchTemplate();
  if (!t.m_previewPath.isEmpty()) SpawnPool::registerForActor(m_actor, m_previewEntry, t.m_previewPath);
}

void Tav_ChildLaunchComponent::onActivated() {
  // A second build could leave out children that no longer answer the query, and m_launchedCount
  // would then point at the wrong ones.
  if (m_listBuilt != 0) return;
  buildChildList();
  m_listBuilt = 1;
}

void Tav_ChildLaunchComponent::onCheckpointLoaded() { onActivated(); }

void Tav_ChildLaunchComponent::onEvent(Event* event) {
  if (dynamic_cast<EventOnLink*>(event) != nullptr) {
    onLinkEvent(event);
  } else if (dynamic_cast<Tav_EventChildLaunchAll*>(event) != nullptr) {
    releaseAll();
  }
}

void Tav_ChildLaunchComponent::buildChildList() {
  m_children.clear();
  // -1 means there is no final group and every child leaves singly. 0 means all are final, so the
  // first release lets everything go.
  m_firstGroupSize = -1;
  if (m_link == nullptr || m_actor == nullptr) return;
  std::vector<ScenePath> finals;
  for (LinkChildEntry& entry : m_link->children()) {
    ScenePath path = entry.path;
    Pickable* found = path.getSceneFileFlag() != 0 ? ScenePathResolver::resolveAbsolute(path)
                                                   : ScenePathResolver::resolveFrom(*m_actor, path);
    auto* child = dynamic_cast<Actor*>(found);
    // Links that do not resolve to an actor, or whose actor declines, get no place in the list and
    // use up no turn.
    if (child == nullptr || !answersLaunch(*child)) continue;
    bool final = false;
    // The tag has to be present and true; a link tagged false goes with the ordinary children.
    if (entry.getBoolTag(kFinalTag, final) && final)
      finals.push_back(entry.path);
    else
      m_children.push_back(entry.path);
  }
  if (finals.empty()) return;
  // The size is taken before the finals are appended, so it is also the index of the first final.
  // Links A, B (final), C, D (final) give the list A, C, B, D and a size of 2.
  m_firstGroupSize = static_cast<std::int32_t>(m_children.size());
  m_children.insert(m_children.end(), finals.begin(), finals.end());
}

// Paths are kept instead of pointers and looked up at each use, so a child that has gone yields
// null. A path flagged as naming a scene file is resolved absolutely, others from this actor.
Actor* Tav_ChildLaunchComponent::resolve(std::size_t index) {
  if (m_actor == nullptr || index >= m_children.size()) return nullptr;
  ScenePath& path = m_children[index];
  Pickable* found = path.getSceneFileFlag() != 0 ? ScenePathResolver::resolveAbsolute(path)
                                                 : ScenePathResolver::resolveFrom(*m_actor, path);
  return dynamic_cast<Actor*>(found);
}

Vector3 Tav_ChildLaunchComponent::launchPoint() const {
  if (m_actor == nullptr) return Vector3(0.0f, 0.0f, 0.0f);
  Vector3 at = m_actor->getPos();
  const NameId polyline = launchTemplate().m_launchPolyline;
  if (m_anim != nullptr && polyline.isValid()) {
    std::uint32_t count = 0;
    const Vector2* points = m_anim->getPolylinePoints(polyline, &count, nullptr);
    // Polyline points have no depth, so z stays that of the actor.
    if (points != nullptr && count > 0) at = Vector3(points[0].x, points[0].y, at.z);
  }
  return at;
}

void Tav_ChildLaunchComponent::releaseOne() {
  // The count moves on before anything can fail, which guarantees that the release loops end. It
  // also takes this child out of the range that update() pauses.
  const std::size_t index = m_launchedCount++;
  Actor* child = resolve(index);
  // a child that is gone or declines still uses up its turn
  if (child == nullptr || !answersLaunch(*child)) return;
  // Woken before the launch event, so the child is already unpaused when it handles it.
  child->unpause();
  Tav_EventChildLaunch launch;
  launch.setSender(m_actor->getHandle());
  launch.m_position = launchPoint();
  child->onEvent(&launch);
}

void Tav_ChildLaunchComponent::releaseNext() {
  if (!hasChildrenLeft()) return;
  // With the list A, C, B, D and a first group of 2, the first two calls release A and C one by
  // one; the third finds the count at 2 and releases B and D together.
  if (m_firstGroupSize < 0 || m_launchedCount < static_cast<std::uint32_t>(m_firstGroupSize)) {
    releaseOne();
    return;
  }
  while (hasChildrenLeft()) releaseOne();
}

void Tav_ChildLaunchComponent::releaseAll() {
  while (hasChildrenLeft()) releaseNext();
}

// Ends the preview in the way the template asks, then detaches it and forgets its handle.
// updatePreview() can spawn a new one if a reloaded checkpoint leaves children to release again.
void Tav_ChildLaunchComponent::removePreview(Actor& preview) {
  if (launchTemplate().m_destroyPreview != 0) {
    preview.requestDestroy();
  } else {
    EventDie die;
    die.setSender(m_actor->getHandle());
    preview.onEvent(&die);
  }
  preview.getAttachedList().detachFromParent();
  m_preview = ObjectHandle(0u);
}

void Tav_ChildLaunchComponent::updatePreview() {
  if (launchTemplate().m_previewPath.isEmpty()) return;
  // A preview destroyed by something else no longer resolves and counts as none, so another is
  // spawned while children are left.
  Actor* preview = m_preview.isValid() ? resolveActorHandle(m_preview) : nullptr;
  if (m_showPreview != 0 && preview == nullptr && hasChildrenLeft()) {
    if (m_previewEntry == SpawnPool::kNoEntry) return;
    preview = SpawnPool::instantiate(m_previewEntry, dynamic_cast<Scene*>(m_actor->getSceneObject()),
                                     launchPoint(), 0.0f);
    if (preview == nullptr) return;
    m_preview = preview->getHandle();
    m_actor->getAttachedList().attach(m_preview);
  } else if (preview != nullptr && (m_showPreview == 0 || !hasChildrenLeft())) {
    removePreview(*preview);
    return;
  }
  // Moved on each update, because the launch point follows the actor and the current pose of its
  // polyline.
  if (preview != nullptr) preview->setPos(launchPoint());
}

void Tav_ChildLaunchComponent::update(float /*dt*/) {
  if (m_actor == nullptr) return;
  // Runs before the pause at the end, so the preview is removed before the actor stops itself.
  updatePreview();
  // children stay frozen however the level wakes them, until their turn
  for (std::size_t i = m_launchedCount; i < m_children.size(); ++i) {
    if (Actor* child = resolve(i); child != nullptr && child->isRunning()) child->pause();
  }
  // An empty list counts as done too, so with this option a launcher without children pauses
  // itself.
  if (launchTemplate().m_pauseWhenDone != 0 && !hasChildrenLeft()) m_actor->pause();
}

// ============================================================================
// [SECTION] bubble prize platform
// ============================================================================

void Tav_BubblePrizePlatformComponent::onOwnerLoaded(LoadMode mode) {
  // The base call comes first: it finds the link and animation components and registers the base
  // listeners.
  Tav_ChildLaunchComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_polyline = dynamic_cast<PolylineComponent*>(m_actor->findComponent(PolylineComponent::kClassId));
  m_actor->registerEventListener(EventStickOnPolyline::kClassId, this);
  m_actor->registerEventListener(EventHanging::kClassId, this);
}

void Tav_BubblePrizePlatformComponent::onEvent(Event* event) {
  // The base handles link and launch-all events first; if that released the last child, there is
  // nothing left to trigger here.
  Tav_ChildLaunchComponent::onEvent(event);
  if (!hasChildrenLeft()) return;
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr) return;
  if (auto* stick = dynamic_cast<EventStickOnPolyline*>(event)) {
    // The event also reports leaving the polyline, with m_stuck at 0; only a player's arrival
    // counts.
    if (stick->m_stuck == 0 || !game->isPlayerActor(stick->m_actor)) return;
    // The landing event does not say how the hero came down, so the hero is asked for his current
    // hit.
    Tav_EventQueryHitType hit;
    if (Actor* hero = resolveActorHandle(stick->m_actor)) hero->onEvent(&hit);
    // a punch straight down onto it releases every child at once
    if (hit.isAttack(Tav_HeroAttackKind::DownPunch))
      releaseAll();
    else
      releaseNext();
  } else if (auto* hanging = dynamic_cast<EventHanging*>(event)) {
    // Hanging releases a single turn and looks at no attack; letting go, with m_hanging at 0, does
    // nothing.
    if (hanging->m_hanging != 0 && game->isPlayerActor(hanging->m_actor)) releaseNext();
  }
}

}  // namespace ORV
