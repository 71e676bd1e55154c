#pragma once
// The hero's attack states: StateHitPrepare (charging while the attack is
// held), StateHitRelease (the punch) and StatePunchComboMitraille (the combo,
// a punch of its own). StateHitBase gives what they share. A punch plays its
// animation and, once it has ended, hands over by movement mode.

#include "game/hero/Tav_HeroState.h"

namespace ORV {

class Tav_PlayerControllerComponent::StateHitBase : public Tav_State {
  ORV_DECLARE_CLASS_WITH_ID(StateHitBase, 0x284c50e4u, Tav_State)

 public:
  /// Whether the hero may turn while the attack runs.
  virtual bool canTurnWhileAttacking() const = 0;
  /// The direction the attack hits in: the hero's facing.
  virtual Vector2 getHitDirection() const;
};

class Tav_PlayerControllerComponent::StateHitPrepare final : public StateHitBase {
  ORV_DECLARE_CLASS(StateHitPrepare, StateHitBase)
  ORV_DECLARE_CREATABLE(StateHitPrepare)

 public:
  NameId getAnimId() const override { return NameId(0x0cbe3032u); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  /// How far the charge has come (the first level's charge time), and the stance (standing).
  void updateAnimInput() override;
  bool canTurnWhileAttacking() const override { return true; }

 private:
  float m_chargeTime = 0.0f;
};

class Tav_PlayerControllerComponent::StateHitRelease : public StateHitBase {
  ORV_DECLARE_CLASS_WITH_ID(StateHitRelease, 0x6b51b172u, StateHitBase)
  ORV_DECLARE_CREATABLE(StateHitRelease)

 public:
  NameId getAnimId() const override { return NameId(0xb5605155u); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  bool canTurnWhileAttacking() const override { return false; }

 protected:
  bool m_firstFrame = false;
};

class Tav_PlayerControllerComponent::StatePunchComboMitraille final : public StateHitRelease {
  ORV_DECLARE_CLASS_WITH_ID(StatePunchComboMitraille, 0x321ea31cu, StateHitRelease)
  ORV_DECLARE_CREATABLE(StatePunchComboMitraille)

 public:
  NameId getAnimId() const override { return NameId(0x2ebee46fu); }
};

}  // namespace ORV
