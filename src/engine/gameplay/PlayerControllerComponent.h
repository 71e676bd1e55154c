#pragma once
// PlayerControllerComponent: the engine's base of the components that drive a
// player-controlled actor through a set of states (PlayerControllerState).
// The base finds the sibling components the states act through (the
// character physics behind its narrow CharacterPhysics calls), owns a
// query-only hit shape (a phantom of group 4) that follows the actor and
// answers collision and shape queries, registers the actor as present while
// it is active, runs the state list's change protocol and per-frame driver,
// and binds the actor as the game's player. It handles no input and has no
// state of its own: the game's hero controller derives from it, registers
// its states in m_states, feeds input and calls updateCurrentState.
//
// Template stream (big-endian): the phantom shape as an owned polymorphic
// shape ("NAME" class id, -1 for none, then the shape's fields), faction u32,
// alternative faction u32.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/NameId.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/sound/SoundComponent.h"

namespace ORV {

class EventCollide;
class PhysPhantom;
class PhysShape;
class PlayerControllerComponent;
class StickToPolylinePhysComponent;

class PlayerControllerComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(PlayerControllerComponent_Template, 0x06654841u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(PlayerControllerComponent_Template)

 public:
  PlayerControllerComponent_Template() = default;
  PlayerControllerComponent_Template(const PlayerControllerComponent_Template&) = delete;
  PlayerControllerComponent_Template& operator=(const PlayerControllerComponent_Template&) = delete;
  ~PlayerControllerComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned.
  PhysShape* m_phantomShape = nullptr;
  std::uint32_t m_faction = 1;
  /// Not read by the base: a derived controller applies it with setFaction.
  std::uint32_t m_altFaction = 1;
};

/// One state of a player controller. The states are owned by the derived
/// controller; the base only drives them.
class PlayerControllerState : public IRTTIObject {
  ORV_DETAIL_CLASS_BODY(PlayerControllerState, "PlayerControllerState", ::ORV::ClassId(0xb41cfb43u), false)

 public:
  PlayerControllerState() = default;
  PlayerControllerState(const PlayerControllerState&) = delete;
  PlayerControllerState& operator=(const PlayerControllerState&) = delete;
  ~PlayerControllerState() override = default;

  /// The base is abstract: no instance.
  IRTTIObject* createNew() const override { return nullptr; }

  /// Takes the owner's actor and the siblings it found (its animated component and character physics).
  virtual void setOwner(PlayerControllerComponent* owner);
  virtual void onOwnerLoaded(LoadMode mode) {}
  /// Plays getAnimId on the animated component with the template's default cross-fade.
  virtual void onEnter();
  virtual void onExit() {}
  /// A state that wants another state calls changeState on its owner and answers true.
  virtual bool checkStateChange(float dt) { return false; }
  virtual void update(float dt) {}
  virtual void onEvent(Event* event) {}
  virtual void onActivated() {}
  virtual void onDeactivated() {}
  virtual void updateAnimInput() {}
  virtual void updateSoundInput() {}
  virtual void updateFxInput() {}
  virtual NameId getAnimId() const = 0;

  /// The animated component's current animation has ended.
  bool isAnimFinished() const;

  Actor* getActor() const { return m_actor; }
  PlayerControllerComponent* getOwner() const { return m_owner; }
  AnimatedComponent* getAnimated() const { return m_animated; }
  CharacterPhysics* getPhysics() const { return m_physics; }

 protected:
  Actor* m_actor = nullptr;
  PlayerControllerComponent* m_owner = nullptr;
  AnimatedComponent* m_animated = nullptr;
  /// The owner's character physics (null without one).
  CharacterPhysics* m_physics = nullptr;
};

class PlayerControllerComponent : public ActorComponent,
                                  public IUpdateAnimInputCriteria,
                                  public IUpdateSoundInputCriteria,
                                  public IUpdateFxInputCriteria {
  ORV_DECLARE_CLASS_WITH_ID(PlayerControllerComponent, 0x4912a3e0u, ActorComponent)
  ORV_DECLARE_CREATABLE(PlayerControllerComponent)

 public:
  /// A chain of state changes in one frame is cut after this many passes.
  static constexpr std::uint32_t kMaxStatePasses = 1000;

  /// Binds the game's player record to the actor (set by the game's rules;
  /// without one only the player index changes).
  using PlayerBinding = void (*)(Actor* actor);
  static void setPlayerBinding(PlayerBinding binding);
  static PlayerBinding getPlayerBinding();

  PlayerControllerComponent() = default;
  ~PlayerControllerComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override { updatePhantom(); }
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onActivated() override;
  void onDeactivated() override;
  void onDepthChanged(float oldZ, float newZ) override;
  void onActorClearComponents() override;
  void onEvent(Event* event) override { processEvent(event); }

  void updateAnimInput() override {}
  /// The sound and FX-bank siblings' per-frame input hooks (the animated
  /// component's is IUpdateAnimInputCriteria).
  void updateSoundInput() override {}
  void updateFxInputCriteria() override {}

  virtual void changeState(PlayerControllerState* state);
  virtual bool isDeadOrDisabled() const { return false; }
  /// Whether the detector actor may list this player (base: always).
  virtual bool isDetectableBy(ObjectHandle detector) const { return true; }
  virtual bool matchesPlayerIndex(std::int32_t index) const { return true; }
  /// Whether the event was handled.
  virtual bool processEvent(Event* event);
  virtual void registerPresence();
  virtual void unregisterPresence();
  virtual void onTeleportEvent(Event* event) { updatePhantom(); }
  virtual void onPlayerIndexChange(Event* event) {}

  /// The per-frame state driver: derived controllers call it from their update.
  void updateCurrentState(float dt);
  void setPhantomEnabled(bool enabled);
  void setFaction(std::uint32_t faction);
  void setPhantomShape(const PhysShape* templateShape);
  void createPhantom();
  void updatePhantom();
  void releasePhysics();
  void testCollideEvent(EventCollide& event);

  const PlayerControllerComponent_Template* getControllerTemplate() const;
  PhysPhantom* getPhantom() const { return m_phantom; }
  PhysShape* getPhantomShape() const { return m_phantomShape; }
  PlayerControllerState* getCurrentState() const { return m_currentState; }
  PlayerControllerState* getLeavingState() const { return m_leavingState; }
  PlayerControllerState* getEnteringState() const { return m_enteringState; }
  /// The siblings found when the actor loaded: the character physics (null without one), the
  /// animated component, the FX controller, the sound component and the FX bank.
  CharacterPhysics* physics() const { return m_physics ? &*m_physics : nullptr; }
  AnimatedComponent* animated() const { return m_animated; }
  ActorComponent* fxController() const { return m_fxController; }
  ActorComponent* sound() const { return m_sound; }
  ActorComponent* fxBank() const { return m_fxBank; }
  std::int32_t getPlayerIndex() const { return m_playerIndex; }
  bool isRegistered() const { return m_registered != 0; }
  bool isPhantomEnabled() const { return m_phantomEnabled != 0; }
  std::uint32_t getFaction() const { return m_faction; }

  /// Filled by the derived controller; not owned.
  std::vector<PlayerControllerState*> m_states;

 protected:
  /// The actor's record in the AI manager at its rounded depth goes.
  void removeAIData();

  PhysPhantom* m_phantom = nullptr;
  PhysShape* m_phantomShape = nullptr;
  PlayerControllerState* m_currentState = nullptr;
  PlayerControllerState* m_leavingState = nullptr;
  PlayerControllerState* m_enteringState = nullptr;
  std::int32_t m_playerIndex = -1;
  std::uint32_t m_registered = 0;
  std::uint32_t m_phantomEnabled = 1;
  std::uint32_t m_faction = 1;

 private:
  /// Bound to the actor's character physics when it loads. The physics is not the controller's own
  /// state: it is driven through a const controller as through the pointer it stands for.
  mutable std::optional<CharacterPhysics> m_physics;
  AnimatedComponent* m_animated = nullptr;
  ActorComponent* m_fxController = nullptr;
  ActorComponent* m_sound = nullptr;
  ActorComponent* m_fxBank = nullptr;
};

}  // namespace ORV
