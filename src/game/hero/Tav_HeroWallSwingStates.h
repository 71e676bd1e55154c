#pragma once
// The hero's wall slide (StateWallSlide) and swing (StateSwing) states. The
// wall slide holds the pose while it lasts; without a wall to slide on it
// hands over at once, to the ground or to the fall. The swing holds while the
// swing the hero latched onto is there.

#include "game/hero/Tav_HeroState.h"

namespace ORV {

class Tav_PlayerControllerComponent::StateWallSlide final : public Tav_State {
  ORV_DECLARE_CLASS(StateWallSlide, Tav_State)
  ORV_DECLARE_CREATABLE(StateWallSlide)

 public:
  NameId getAnimId() const override { return NameId::fromCString("WallSlide"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
};

class Tav_PlayerControllerComponent::StateSwing final : public Tav_State {
  ORV_DECLARE_CLASS(StateSwing, Tav_State)
  ORV_DECLARE_CREATABLE(StateSwing)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Swing"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
};

}  // namespace ORV
