#pragma once
// Tav_PlayerControllerComponent: the hero's controller. The front end never
// hands it input: it sends action codes through the onInputAction and onInputActionValue entry
// points (0 up, 1 down, 2 left, 3 right with an amount, 4 jump, 5 hold, 6 press,
// 7 held, 8 auto-run, 9 attack, 10 attack held); 5 to 8 are flags read in the
// next update and cleared there.
//
// So far the controller only runs: each update it moves its actor sideways at
// the template's run speed times the amount of the last left or right action of
// that frame. The full hero (states, jumps, character physics) builds on this.

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/core/NameId.h"

namespace ORV {

class Tav_PlayerControllerComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_PlayerControllerComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_PlayerControllerComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Metres a second at amount 1.
  float m_runSpeed = 4.0f;
};

class Tav_PlayerControllerComponent : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_PlayerControllerComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_PlayerControllerComponent)

 public:
  enum Action : std::int32_t {
    kUp = 0,
    kDown = 1,
    kLeft = 2,
    kRight = 3,
    kJump = 4,
    kHold = 5,
    kPress = 6,
    kHeld = 7,
    kAutoRun = 8,
    kAttack = 9,
    kAttackHeld = 10,
  };
  /// State-flag bits the front end tests: the hero is airborne or on a wall.
  static constexpr std::uint16_t kFlagAirborne = 1u << 1;
  static constexpr std::uint16_t kFlagOnWall = 1u << 8;

  Tav_PlayerControllerComponent() = default;
  ~Tav_PlayerControllerComponent() override = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  /// An action without a value.
  virtual void onInputAction(std::int32_t code);
  /// An action with a value (the amount of a direction).
  virtual void onInputActionValue(std::int32_t code, float value);
  /// True once the hero is dead or its controller disabled.
  virtual bool isDeadOrDisabled() const { return m_deadOrDisabled; }
  void setDeadOrDisabled(bool on) { m_deadOrDisabled = on; }

  std::uint16_t getStateFlags() const { return m_stateFlags; }
  void setStateFlags(std::uint16_t flags) { m_stateFlags = flags; }
  /// The flag actions (5 to 8) received since the last update, one bit per code.
  std::uint32_t getPendingFlags() const { return m_pendingFlags; }
  /// The last animation a Tav_EventPlayAnimState asked for.
  NameId getRequestedAnimation() const { return m_requestedAnimation; }

 private:
  const Tav_PlayerControllerComponent_Template* controllerTemplate() const;

  std::uint16_t m_stateFlags = 0;
  std::uint32_t m_pendingFlags = 0;
  float m_move = 0.0f;
  bool m_deadOrDisabled = false;
  NameId m_requestedAnimation;
};

}  // namespace ORV
