/*
 * Ties a player's actor to physics, the AI manager and its animation, sound and effect siblings,
 * and runs the state machine of the derived controller. Loading finds the siblings, builds the
 * phantom and hands the owner to the states. Activation puts the phantom into the world and the
 * faction into the AI data, deactivation takes both out, and m_registered records which side
 * holds. Clearing the components unhooks the siblings before the physics objects are released.
 */
#include "engine/gameplay/PlayerControllerComponent.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/actors/Actor.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/AIManager.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysCollide.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/render/Matrix44.h"
#include "engine/scene/Scene.h"

namespace ORV {

// ---- template ----------------------------------------------------------------

PlayerControllerComponent_Template::~PlayerControllerComponent_Template() { delete m_phantomShape; }

void PlayerControllerComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // The base fields come first in the stream, so this call must stay ahead of the others.
  TemplateActorComponent::serializeFields(serializer, flags);
  // The template owns the loaded shape and deletes it in its destructor; controllers work on a
  // scaled copy.
  serializePolymorphicShape(serializer, "phantomShape", m_phantomShape, flags);
  serializer.serializeU32("faction", m_faction);
  serializer.serializeU32("altFaction", m_altFaction);
}

ActorComponent* PlayerControllerComponent_Template::createComponent() const {
  return new PlayerControllerComponent();
}

ClassId PlayerControllerComponent_Template::getComponentClassId() const {
  return PlayerControllerComponent::kClassId;
}

// ---- state ---------------------------------------------------------------------

void PlayerControllerState::setOwner(PlayerControllerComponent* owner) {
  // The siblings are cached here, so an owner must have found its own before it calls this. A null
  // owner clears all the cached pointers.
  m_owner = owner;
  m_animated = owner != nullptr ? owner->animated() : nullptr;
  m_physics = owner != nullptr ? owner->physics() : nullptr;
  m_actor = owner != nullptr ? owner->getActor() : nullptr;
}

void PlayerControllerState::onEnter() {
  // Entering a state starts the animation that the derived state names through getAnimId.
  if (m_animated != nullptr) m_animated->setAnim(getAnimId(), -1);
}

bool PlayerControllerState::isAnimFinished() const {
  // Without an animated component this stays false, so a state that waits for the end of its
  // animation keeps waiting.
  return m_animated != nullptr && m_animated->isAnimFinished();
}

// ---- component -------------------------------------------------------------------

namespace {

PlayerControllerComponent::PlayerBinding& playerBinding() {
  // A local static is initialised on first use, so a binding can be set before any controller
  // exists. All controllers share it.
  static PlayerControllerComponent::PlayerBinding binding = nullptr;
  return binding;
}

bool sceneIsPrefetch(const Actor& actor) {
  const auto* scene = dynamic_cast<const Scene*>(actor.getSceneObject());
  // An actor without a scene counts as being in an ordinary scene.
  if (scene == nullptr) return false;
  std::uint32_t length = 0;
  const std::unique_ptr<char[]> text = scene->getPath().toWideString().toUtf8(&length);
  // Matches the word anywhere in the path, in lower case only. The view is built with the returned
  // length rather than by searching for a terminator.
  return text != nullptr && std::string_view(text.get(), length).find("prefetch") != std::string_view::npos;
}

Vector2 position2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

/// The AI manager's depth key of z.
float depthKeyOf(float z) {
  // Acquire, find, move and remove all take their key from here; a key computed in another way
  // could miss the actor's record.
  float key = 0.0f;
  roundToNearest(key, z);
  return key;
}

}  // namespace

// The function is called with the actor when a controller loads outside a prefetch scene. Null
// turns the call off.
void PlayerControllerComponent::setPlayerBinding(PlayerBinding binding) { playerBinding() = binding; }

PlayerControllerComponent::PlayerBinding PlayerControllerComponent::getPlayerBinding() {
  return playerBinding();
}

PlayerControllerComponent::~PlayerControllerComponent() {
  // the states belong to the derived controller; only a shape left behind is ours
  delete m_phantomShape;
  m_phantomShape = nullptr;
}

const PlayerControllerComponent_Template* PlayerControllerComponent::getControllerTemplate() const {
  return dynamic_cast<const PlayerControllerComponent_Template*>(m_template);
}

void PlayerControllerComponent::onOwnerLoaded(LoadMode mode) {
  // The order below matters: the siblings are looked up first, because setOwner copies them into
  // the states, and each state gets its owner before its own onOwnerLoaded runs.
  if (m_actor == nullptr) return;
  // the physics is bound anew: a reload may find another one, or none
  m_physics.reset();
  if (auto* body = static_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent()))
    m_physics.emplace(*body);
  m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
  m_fxController = m_actor->findFXControllerComponent();
  m_sound = m_actor->getSoundComponent();
  m_fxBank = m_actor->findFxBankComponent();
  const PlayerControllerComponent_Template* controllerTemplate = getControllerTemplate();
  if (controllerTemplate != nullptr) m_faction = controllerTemplate->m_faction;
  // a template without a phantom shape gives a controller without a phantom
  if (controllerTemplate != nullptr && controllerTemplate->m_phantomShape != nullptr) {
    setPhantomShape(controllerTemplate->m_phantomShape);
    // setPhantomShape leaves the shape null when there is no physics world or the factory cannot
    // make the class; no phantom is created then.
    if (m_phantomShape != nullptr) createPhantom();
  }
  // the animated, sound and FX-bank siblings ask this controller for their inputs each frame
  if (m_animated != nullptr) m_animated->setInputCriteriaHook(this);
  if (auto* sound = dynamic_cast<SoundComponent*>(m_sound)) sound->setSoundInputUpdater(this);
  if (auto* bank = dynamic_cast<FxBankComponent*>(m_fxBank)) bank->setInputProvider(this);
  for (PlayerControllerState* state : m_states) {
    state->setOwner(this);
    state->onOwnerLoaded(mode);
  }
  // In a prefetch scene the actor is loaded without becoming the player: the index is left alone
  // and the binding is not called.
  if (!sceneIsPrefetch(*m_actor)) {
    m_playerIndex = 0;
    if (PlayerBinding binding = playerBinding()) binding(m_actor);
  }
  m_actor->registerEventListener(EventCollide::kClassId, this);
  m_actor->registerEventListener(EventQueryPhysShape::kClassId, this);
  m_actor->registerEventListener(EventPadRumbleStart::kClassId, this);
  m_actor->registerEventListener(EventPadRumbleStop::kClassId, this);
  m_actor->registerEventListener(EventTeleport::kClassId, this);
  m_actor->registerEventListener(EventPlayerIndexChange::kClassId, this);
  m_actor->setUpdateType(UpdateType::Always, false);
}

void PlayerControllerComponent::onActorClearComponents() {
  // The siblings hold a pointer to this controller as their input source, so it is withdrawn
  // before they could call a controller that is going away.
  if (m_animated != nullptr) m_animated->setInputCriteriaHook(nullptr);
  m_animated = nullptr;
  if (auto* sound = dynamic_cast<SoundComponent*>(m_sound)) sound->setSoundInputUpdater(nullptr);
  if (auto* bank = dynamic_cast<FxBankComponent*>(m_fxBank)) bank->setInputProvider(nullptr);
  releasePhysics();
}

void PlayerControllerComponent::onCheckpointLoaded() {
  // A restore can put the actor somewhere else, so the phantom is brought to its place at once.
  if (m_phantom != nullptr) updatePhantom();
}

void PlayerControllerComponent::onActivated() {
  if (m_currentState != nullptr) m_currentState->onActivated();
  registerPresence();
}

void PlayerControllerComponent::onDeactivated() {
  if (m_currentState != nullptr) m_currentState->onDeactivated();
  unregisterPresence();
}

void PlayerControllerComponent::onDepthChanged(float oldZ, float newZ) {
  // Without a registration there is no AI record to move; registerPresence will use the depth the
  // actor has then.
  if (m_registered == 0 || m_actor == nullptr) return;
  if (AIManager* ai = AIManager::instance()) {
    ai->moveActorToDepth(m_actor->getHandle().value(), depthKeyOf(oldZ), depthKeyOf(newZ));
  }
}

void PlayerControllerComponent::changeState(PlayerControllerState* state) {
  // Both pointers are set only during the change, so onExit can see which state follows and
  // onEnter which one came before. m_currentState is still the old state in onExit and already the
  // new one in onEnter. A null state leaves the controller without one.
  m_leavingState = m_currentState;
  m_enteringState = state;
  if (m_currentState != nullptr) m_currentState->onExit();
  m_currentState = state;
  if (state != nullptr) state->onEnter();
  m_leavingState = nullptr;
  m_enteringState = nullptr;
}

void PlayerControllerComponent::updateCurrentState(float dt) {
  for (std::uint32_t pass = 0; pass < kMaxStatePasses; ++pass) {
    if (m_currentState == nullptr) return;
    // A true result means that the state asked for a change, so the state now current is
    // questioned in the same frame. If A passes to B and B to C, and C stays, only C is updated,
    // in the third pass.
    if (!m_currentState->checkStateChange(dt)) {
      m_currentState->update(dt);
      return;
    }
  }
  // States that keep handing over to each other end up here after kMaxStatePasses. The message is
  // flushed at once, and the state reached last is updated so that the frame goes on.
  std::puts("PlayerControllerComponent::updateCurrentState infinite");
  std::fflush(stdout);
  if (m_currentState != nullptr) m_currentState->update(dt);
}

void PlayerControllerComponent::setPhantomShape(const PhysShape* templateShape) {
  if (templateShape == nullptr || m_actor == nullptr) return;
  if (m_phantomShape != nullptr && m_phantomShape->getClassId() != templateShape->getClassId()) {
    // The phantom must let go of the old shape before it is deleted, or it would keep a pointer to
    // freed memory.
    if (m_phantom != nullptr) m_phantom->setShape(nullptr);
    delete m_phantomShape;
    m_phantomShape = nullptr;
  }
  if (m_phantomShape == nullptr) {
    PhysWorld* world = PhysWorld::instance();
    if (world == nullptr) return;
    // The copy needs the same class as the template shape. An existing shape of that class is
    // reused and only its contents are replaced.
    m_phantomShape = createPhysShapeById(world->getShapeFactory(), templateShape->getClassId());
    if (m_phantomShape == nullptr) return;
  }
  // The actor's scale goes into the copy alone, so the template shape keeps its size for other
  // actors.
  copyShapeScaled(*templateShape, *m_phantomShape, m_actor->getScale());
  if (m_phantom != nullptr) m_phantom->setShape(m_phantomShape);
}

void PlayerControllerComponent::createPhantom() {
  PhysWorld* world = PhysWorld::instance();
  // An existing phantom is kept, so a repeated load does not create a second one.
  if (world == nullptr || m_actor == nullptr || m_phantom != nullptr) return;
  PhysPhantomDesc desc;
  desc.m_pos = position2D(*m_actor);
  desc.m_angle = m_actor->getAngle();
  desc.m_ownerId = m_actor->getHandle().value();
  desc.m_shape = m_phantomShape;
  desc.m_group = 4;
  // The phantom exists from here on but is not yet in the world; registerPresence inserts it.
  m_phantom = world->createPhantom(desc);
}

void PlayerControllerComponent::updatePhantom() {
  if (m_phantom == nullptr || m_actor == nullptr) return;
  // The flip is set only on polygon shapes, and the class test is what makes the cast below valid.
  if (m_phantomShape != nullptr && m_phantomShape->isKindOf(PhysShapePolygon::kClassId)) {
    static_cast<PhysShapePolygon*>(m_phantomShape)->setFlipped(m_actor->isFlipped());
  }
  m_phantom->setPosition(m_actor->getPos());
  m_phantom->setAngle(m_actor->getAngle());
  // Position, angle and flip all affect the bounds, so they are recomputed after the three are
  // set.
  m_phantom->markBoundsDirty();
  m_phantom->updateBounds();
}

void PlayerControllerComponent::registerPresence() {
  // A second activation without a deactivation between them must not insert the phantom twice.
  if (m_registered != 0) return;
  if (m_phantom != nullptr && m_phantomEnabled != 0 && m_actor != nullptr) {
    if (PhysWorld* world = PhysWorld::instance()) {
      m_phantom->moveTo(position2D(*m_actor));
      m_phantom->resetMotion();
      m_phantom->markBoundsDirty();
      // The bounds are refreshed at the new place before the insertion, so the world does not
      // receive those of the old one.
      m_phantom->updateBounds();
      world->insertPhantom(m_phantom, m_actor->getPos().z);
    }
  }
  if (m_actor != nullptr) {
    if (AIManager* ai = AIManager::instance()) {
      // The record is requested even when the phantom is missing or disabled: the AI presence does
      // not depend on physics.
      AIData* data = ai->acquireActorData(m_actor->getHandle().value(), depthKeyOf(m_actor->getPos().z));
      if (data != nullptr) data->faction = std::int32_t(m_faction);
    }
  }
  m_registered = 1;
}

void PlayerControllerComponent::unregisterPresence() {
  if (m_registered == 0) return;
  // The same two conditions as for the insertion: a disabled phantom is not in the world, so there
  // is nothing to remove.
  if (m_phantom != nullptr && m_phantomEnabled != 0) {
    if (PhysWorld* world = PhysWorld::instance()) world->removePhantom(m_phantom);
  }
  removeAIData();
  m_registered = 0;
}

void PlayerControllerComponent::removeAIData() {
  if (m_actor == nullptr) return;
  if (AIManager* ai = AIManager::instance()) {
    // The key comes from the current depth, which matches the stored record as long as
    // onDepthChanged has reported every move.
    ai->removeActorData(m_actor->getHandle().value(), depthKeyOf(m_actor->getPos().z));
  }
}

void PlayerControllerComponent::setPhantomEnabled(bool enabled) {
  const std::uint32_t value = enabled ? 1u : 0u;
  if (value == m_phantomEnabled) return;
  m_phantomEnabled = value;
  // Before registration only the flag is stored; registerPresence reads it later. While
  // registered, the phantom goes in or out at once.
  if (m_registered == 0 || m_phantom == nullptr) return;
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return;
  if (enabled && m_actor != nullptr) {
    world->insertPhantom(m_phantom, m_actor->getPos().z);
  } else {
    world->removePhantom(m_phantom);
  }
}

void PlayerControllerComponent::setFaction(std::uint32_t faction) {
  m_faction = faction;
  if (m_registered == 0 || m_actor == nullptr) return;
  if (AIManager* ai = AIManager::instance()) {
    // Only an existing record is changed, none is created. Before registration the stored
    // m_faction is enough, because registerPresence copies it.
    AIData* data = ai->findActorData(m_actor->getHandle().value(), depthKeyOf(m_actor->getPos().z));
    if (data != nullptr) data->faction = std::int32_t(faction);
  }
}

void PlayerControllerComponent::releasePhysics() {
  if (m_phantom != nullptr) {
    if (PhysWorld* world = PhysWorld::instance()) {
      // The phantom leaves the world before it is destroyed, and the shape it uses is deleted
      // last. All pointers and the flag are cleared, so a repeated call finds nothing to release.
      if (m_registered != 0 && m_phantomEnabled != 0) world->removePhantom(m_phantom);
      world->destroyPhantom(m_phantom);
    }
    m_phantom = nullptr;
  }
  if (m_registered != 0) removeAIData();
  m_registered = 0;
  delete m_phantomShape;
  m_phantomShape = nullptr;
}

bool PlayerControllerComponent::processEvent(Event* event) {
  // The result tells the caller whether the event was one of the kinds handled here, not whether
  // it had an effect.
  if (event == nullptr) return false;
  if (auto* collide = dynamic_cast<EventCollide*>(event)) {
    testCollideEvent(*collide);
    return true;
  }
  if (auto* query = dynamic_cast<EventQueryPhysShape*>(event)) {
    if (m_phantom != nullptr) {
      // The asker gets the controller's own shape, not a copy, so the pointer lasts only as long
      // as the phantom shape does. Without a phantom the null shape is the answer, and position
      // and angle stay as they were.
      query->m_shape = m_phantom->getShape();
      query->m_position = m_phantom->getPos();
      query->m_angleRad = m_phantom->getAngle();
    } else {
      query->m_shape = nullptr;
    }
    return true;
  }
  if (dynamic_cast<EventPadRumbleStart*>(event) != nullptr ||
      dynamic_cast<EventPadRumbleStop*>(event) != nullptr) {
    // Rumble events count as handled, though nothing is done with them at this point.
    return true;
  }
  if (dynamic_cast<EventTeleport*>(event) != nullptr) {
    onTeleportEvent(event);
    return true;
  }
  if (dynamic_cast<EventPlayerIndexChange*>(event) != nullptr) {
    onPlayerIndexChange(event);
    return true;
  }
  return false;
}

void PlayerControllerComponent::testCollideEvent(EventCollide& event) {
  if (m_phantomShape == nullptr || m_actor == nullptr || event.m_shape == nullptr) return;
  // The event carries the shape as an untyped pointer, so its sender must have put a PhysShape
  // there.
  auto* other = static_cast<PhysShape*>(const_cast<void*>(event.m_shape));
  const Vector2 position = position2D(*m_actor);
  const float angle = m_actor->getAngle();
  BoundingBox2 a;
  BoundingBox2 b;
  // Start and end are the same point, so the swept bounds are simply those of the shape standing
  // still.
  m_phantomShape->computeSweptBounds(position, position, a, angle);
  other->computeSweptBounds(event.m_position, event.m_position, b, event.m_angleRad);
  // A cheap box test spares the exact one below. Boxes that only touch go on: with a.max.x and
  // b.min.x both at 5, neither comparison rejects them.
  if (a.min.x > b.max.x || a.min.y > b.max.y || a.max.x < b.min.x || a.max.y < b.min.y) return;
  PhysSweep mine;
  PhysSweep theirs;
  makeShapeSweep(position, position, m_phantomShape, mine, angle);
  makeShapeSweep(event.m_position, event.m_position, other, theirs, event.m_angleRad);
  PhysContactList contacts;
  collideShapes(mine, theirs, contacts);
  // The flag is only ever raised here, so a hit already noted in the event survives a miss by this
  // actor.
  if (contacts.m_count > 0) event.m_hit = 1;
}

}  // namespace ORV
