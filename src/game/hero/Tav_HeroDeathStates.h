#pragma once
// The hero's death states: StateDeath stops him where he is (his physics off
// until the level restarts or he revives); once its animation has ended his
// soul (StateDeadSoul) waits for a reviver, and StateRevive brings him back
// into the fall.

#include "game/hero/Tav_HeroState.h"

namespace ORV {

class Tav_PlayerControllerComponent::StateDeath final : public Tav_State {
  ORV_DECLARE_CLASS(StateDeath, Tav_State)
  ORV_DECLARE_CREATABLE(StateDeath)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Death"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
};

class Tav_PlayerControllerComponent::StateDeadSoul final : public Tav_State {
  ORV_DECLARE_CLASS(StateDeadSoul, Tav_State)
  ORV_DECLARE_CREATABLE(StateDeadSoul)

 public:
  NameId getAnimId() const override { return NameId::fromCString("DeadSoul"); }
  void onOwnerLoaded(LoadMode /*mode*/) override {}
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
};

class Tav_PlayerControllerComponent::StateRevive final : public Tav_State {
  ORV_DECLARE_CLASS(StateRevive, Tav_State)
  ORV_DECLARE_CREATABLE(StateRevive)

 public:
  NameId getAnimId() const override { return NameId(0x0ebfb598u); }
  bool checkStateChange(float dt) override;
};

}  // namespace ORV
