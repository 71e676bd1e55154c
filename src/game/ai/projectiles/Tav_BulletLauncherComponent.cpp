/*
 * Turns launch requests into bullets spawned at an animation bone, holds them there, then lets
 * them fly. Timer, trigger and launch events all end in launch(), which enters Shooting or
 * Holding, spawns the bullet and keeps its handle in m_lastBullet. While update() runs,
 * tickState() watches for the end of the state's animation and moves the held bullet along with
 * the bone until then. The release happens inside changeState(), so a state change must go through
 * it rather than write m_state. onOwnerLoaded() has to run first, since it finds the animation
 * component and registers the bullet with the spawn pool.
 */
#include "game/ai/projectiles/Tav_BulletLauncherComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/PhysComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/SubAnimSet.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/spawn/SpawnPool.h"
#include "game/events/Tav_EventBulletLaunch.h"

namespace ORV {

namespace {

// Built on first use and then kept, so handling an event compares ids without converting the
// string again.
const NameId& openId() {
  static const NameId id = NameId::fromCString("open");
  return id;
}
const NameId& closeId() {
  static const NameId id = NameId::fromCString("close");
  return id;
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_BulletLauncherComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  s.serializeFilePath("bulletPath", m_bulletPath);
  s.serializeNameId("launchBone", m_launchBone);
  s.serializeF32("zOffset", m_zOffset);
  s.serializeI32("spawnInActiveWorld", m_spawnInActiveWorld);
  s.serializeNameId("closedAnim", m_closedAnim);
  s.serializeNameId("shootAnim", m_shootAnim);
  s.serializeNameId("openAnim", m_openAnim);
  s.serializeNameId("holdAnim", m_holdAnim);
  s.serializeNameId("closeAnim", m_closeAnim);
  s.serializeI32("holdMode", m_holdMode);
  s.serializeI32("useTimer", m_useTimer);
  s.serializeI32("fireOnTrigger", m_fireOnTrigger);
}

ActorComponent* Tav_BulletLauncherComponent_Template::createComponent() const {
  return new Tav_BulletLauncherComponent();
}

ClassId Tav_BulletLauncherComponent_Template::getComponentClassId() const {
  return Tav_BulletLauncherComponent::kClassId;
}

// ============================================================================
// [SECTION] set-up
// ============================================================================

Tav_BulletLauncherComponent::~Tav_BulletLauncherComponent() {
  if (m_spawnEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(m_spawnEntry);
}

const Tav_BulletLauncherComponent_Template& Tav_BulletLauncherComponent::launcherTemplate() const {
  // Stands in when the template is null or of another class, so callers can use the reference
  // without a test.
  static const Tav_BulletLauncherComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_BulletLauncherComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_BulletLauncherComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  ActorComponent::serializeFields(s, flags);
  m_timerData.serialize(s, "timer");
}

void Tav_BulletLauncherComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  const Tav_BulletLauncherComponent_Template& t = launcherTemplate();
  m_animComponent = static_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_tweenComponent = m_actor->getTweenComponent();
  // The entry test keeps a second load from registering again; the destructor gives back a single
  // entry.
  if (!t.m_bulletPath.isEmpty() && m_spawnEntry == SpawnPool::kNoEntry)
    SpawnPool::registerForActor(m_actor, m_spawnEntry, t.m_bulletPath);
  for (ClassId id : {Tav_EventBulletLaunch::kClassId, EventTrigger::kClassId, EventGeneric::kClassId})
    m_actor->registerEventListener(id, this);
  m_timer.init(m_actor, &m_timerData, nullptr);
  // The timer starts switched off and waits for an activating trigger. As it is request-only,
  // update() polls it and does the launch itself.
  m_timer.setEnabled(false, true);
  m_timer.m_requestOnly = 1;
  if (t.m_useTimer != 0 && m_tweenComponent != nullptr) m_tweenComponent->pause();
}

void Tav_BulletLauncherComponent::onActivated() {
  const Tav_BulletLauncherComponent_Template& t = launcherTemplate();
  if (t.m_useTimer != 0 && m_tweenComponent != nullptr) m_tweenComponent->pause();
  // Without a closed animation the state is left as it was; a new launcher then stays in Initial,
  // from which it can launch just as well. If a bullet was being held, this change releases it.
  if (t.m_closedAnim.isValid()) changeState(Closed);
}

// ============================================================================
// [SECTION] events
// ============================================================================

void Tav_BulletLauncherComponent::onEvent(Event* event) {
  const Tav_BulletLauncherComponent_Template& t = launcherTemplate();
  if (auto* launchEvent = dynamic_cast<Tav_EventBulletLaunch*>(event)) {
    // A second launch during the shot would overwrite m_lastBullet while the first bullet still
    // waits for its release.
    if (m_state != Shooting) launch(*launchEvent);
  } else if (auto* trigger = dynamic_cast<EventTrigger*>(event)) {
    if (t.m_useTimer != 0) {
      // With useTimer set, a trigger just switches the timer on or off, and fireOnTrigger is not
      // looked at.
      m_timer.setEnabled(trigger->isActivated(), true);
    } else if (t.m_fireOnTrigger != 0 && m_state != Shooting) {
      Tav_EventBulletLaunch fire;
      launch(fire);
    }
  } else if (auto* generic = dynamic_cast<EventGeneric*>(event)) {
    if (generic->m_id == closeId()) {
      changeState(Closing);
    } else if (generic->m_id == openId()) {
      // This plays the shoot animation and the states that follow it, but spawns no bullet,
      // because spawning is done in launch().
      changeState(Shooting);
    }
  }
}

// ============================================================================
// [SECTION] states
// ============================================================================

void Tav_BulletLauncherComponent::changeState(std::int32_t state) {
  // Asking for the current state neither restarts its animation nor releases a bullet twice.
  if (state == m_state) return;
  // Must come before m_state is overwritten. Whatever state follows Holding, the bullet is let go
  // here, including on a "close" in the middle of the hold.
  if (m_state == Holding) releaseBullet();
  m_state = state;
  const Tav_BulletLauncherComponent_Template& t = launcherTemplate();
  NameId anim;
  switch (state) {
    case Closed:
      anim = t.m_closedAnim;
      break;
    case Shooting:
      anim = t.m_shootAnim;
      break;
    case Holding:
      anim = t.m_holdAnim;
      break;
    case Open:
      anim = t.m_openAnim;
      break;
    case Closing:
      anim = t.m_closeAnim;
      break;
    default:
      break;
  }
  if (anim.isValid() && m_animComponent != nullptr) m_animComponent->setAnim(anim, -1);
  // Outside hold mode, entering Closing is the moment of release. In hold mode the bullet already
  // left with Holding; a second release would take zOffset off again, for example from 10.5 to 10
  // and then to 9.5 with an offset of 0.5.
  if (state == Closing && t.m_holdMode == 0) releaseBullet();
}

void Tav_BulletLauncherComponent::update(float dt) {
  if (launcherTemplate().m_useTimer != 0) {
    // The timer runs before tickState(), so a bullet it launches can already follow the bone in
    // this update.
    m_timer.update(dt);
    if (m_timer.isSpawnRequested()) {
      Tav_EventBulletLaunch fire;
      launch(fire);
    }
  }
  tickState();
}

bool Tav_BulletLauncherComponent::isAnimOver(NameId anim) const {
  if (m_animComponent == nullptr) return false;
  const std::vector<AnimPlayingEntry>& playing = m_animComponent->getPlaying();
  if (playing.empty()) return false;
  const SubAnimEntry* entry = playing.front().m_state.getSubAnim();
  // The name must match because isAnyAnimAtEnd() does not say which animation ended; an earlier
  // one still playing could otherwise finish the new state. With no animation component the answer
  // stays false and tickState() changes no state.
  if (entry == nullptr || entry->m_subAnim == nullptr || entry->m_subAnim->m_name != anim) return false;
  return m_animComponent->isAnyAnimAtEnd();
}

void Tav_BulletLauncherComponent::tickState() {
  const Tav_BulletLauncherComponent_Template& t = launcherTemplate();
  switch (m_state) {
    case Closing:
      if (isAnimOver(t.m_closeAnim)) changeState(Closed);
      break;
    case Holding:
      if (isAnimOver(t.m_holdAnim)) {
        // The change to Open also releases the bullet, through the rule for leaving Holding.
        changeState(Open);
      } else {
        followBone();
      }
      break;
    case Shooting:
      // launch() uses Holding in hold mode, so Shooting is reached there by "open": it ends in
      // Open and moves no bullet.
      if (t.m_holdMode != 0) {
        if (isAnimOver(t.m_shootAnim)) changeState(Open);
      } else if (isAnimOver(t.m_shootAnim)) {
        changeState(Closing);
      } else {
        followBone();
      }
      break;
    default:
      break;
  }
}

// ============================================================================
// [SECTION] bullets
// ============================================================================

bool Tav_BulletLauncherComponent::boneFirstPoint(Vector3& out) const {
  if (m_animComponent == nullptr || m_boneIndex == -1) return false;
  Vector2 point;
  if (!m_animComponent->getBonePosition(m_boneIndex, point, false)) return false;
  // The bone gives just x and y; depth comes from the actor, raised by zOffset. On failure out is
  // left untouched.
  out = Vector3(point.x, point.y, m_actor->getPos().z + launcherTemplate().m_zOffset);
  return true;
}

void Tav_BulletLauncherComponent::launch(Event& launchEvent) {
  const Tav_BulletLauncherComponent_Template& t = launcherTemplate();
  changeState(t.m_holdMode != 0 ? Holding : Shooting);
  m_boneIndex = m_animComponent != nullptr ? m_animComponent->getBoneIndex(t.m_launchBone) : -1;
  // A missing bone or animation component means no bullet, though the state has already changed
  // and its animation may be playing.
  if (m_boneIndex == -1) return;
  Vector3 position;
  // Reached when the bone exists but has no position to give; the bullet then starts at the actor,
  // with the same raised z.
  if (!boneFirstPoint(position)) position = m_actor->getPos() + Vector3(0.0f, 0.0f, t.m_zOffset);
  Scene* scene = nullptr;
  if (t.m_spawnInActiveWorld != 0) {
    const WorldManager* worlds = WorldManager::instance();
    const World* world = worlds != nullptr ? worlds->getActiveWorld() : nullptr;
    if (world == nullptr) return;
    scene = world->getFirstScene();
  } else {
    scene = dynamic_cast<Scene*>(m_actor->getSceneObject());
  }
  Actor* bullet = SpawnPool::instantiate(m_spawnEntry, scene, position, 0.0f);
  if (bullet == nullptr) return;
  bullet->setFlipped(m_actor->isFlipped());
  bullet->setUpdateType(UpdateType::Always, false);
  // Physics is off before the actor is unpaused, so while held the bullet is placed by
  // followBone() and not carried away by forces. releaseBullet() turns it on again.
  if (PhysComponent* physics = bullet->getPhysComponent()) physics->setDisabled(true);
  bullet->unpause();
  // The bullet receives the caller's own event object, so data in a launch event sent to the
  // launcher reaches it too.
  bullet->onEvent(&launchEvent);
  // A handle is kept instead of a pointer because the bullet can be destroyed while the launcher
  // lives on; each use resolves it again.
  m_lastBullet = bullet->getHandle();
}

void Tav_BulletLauncherComponent::followBone() {
  Actor* bullet = m_lastBullet.value() != 0 ? resolveActorHandle(m_lastBullet) : nullptr;
  if (bullet == nullptr) return;
  Vector3 position;
  if (!boneFirstPoint(position)) return;
  bullet->setPos(position);
  float a = m_actor->getAngle();
  // A flipped actor faces the opposite way, hence the half turn. At angle 0 and flipped, the
  // direction is (-1, 0), the same that releaseBullet() gets by negating; the helper then splits
  // it into an angle and a flip for the bullet.
  if (m_actor->isFlipped()) a += 3.1415927f;
  float angle = 0.0f;
  bool flipped = false;
  angleAndFlipFromDirection(Vector2(std::cos(a), std::sin(a)), angle, flipped);
  bullet->setAngle(angle);
  bullet->setFlipped(flipped);
}

void Tav_BulletLauncherComponent::releaseBullet() {
  Actor* bullet = m_lastBullet.value() != 0 ? resolveActorHandle(m_lastBullet) : nullptr;
  if (bullet == nullptr) return;
  const float a = m_actor->getAngle();
  Vector2 direction(std::cos(a), std::sin(a));
  if (m_actor->isFlipped()) direction = -direction;
  EventSetDirection release;
  release.setSender(m_actor->getHandle());
  release.m_direction = direction;
  bullet->onEvent(&release);
  if (PhysComponent* physics = bullet->getPhysComponent()) physics->setDisabled(false);
  Vector3 pos = bullet->getPos();
  // Takes back the raise given at the spawn: with the actor at z 3 and an offset of 0.5, the
  // bullet is held at 3.5 and flies at 3.
  pos.z -= launcherTemplate().m_zOffset;
  bullet->setPos(pos);
}

}  // namespace ORV
