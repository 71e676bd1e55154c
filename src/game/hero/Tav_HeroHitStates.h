#pragma once
// The hero's hit reactions: StateHitReceive takes the pending hit on entry and
// plays the reaction; once it has ended the hero dies when he has no hit
// points left, else stands or falls. StateHitReceiveCrash is the hero thrown
// against a wall.

#include "game/hero/Tav_HeroState.h"

namespace ORV {

class Tav_PlayerControllerComponent::StateHitReceive final : public Tav_State {
  ORV_DECLARE_CLASS(StateHitReceive, Tav_State)
  ORV_DECLARE_CREATABLE(StateHitReceive)

 public:
  NameId getAnimId() const override { return NameId::fromCString("ReceiveHit"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;

  /// The level of the hit being reacted to.
  std::uint32_t getLevel() const { return m_level; }

 private:
  std::uint32_t m_level = 0;
  bool m_firstFrame = false;
};

class Tav_PlayerControllerComponent::StateHitReceiveCrash final : public Tav_State {
  ORV_DECLARE_CLASS(StateHitReceiveCrash, Tav_State)
  ORV_DECLARE_CREATABLE(StateHitReceiveCrash)

 public:
  NameId getAnimId() const override { return NameId(0xbfe7cc2au); }
  bool checkStateChange(float dt) override;
};

}  // namespace ORV
