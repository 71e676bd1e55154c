#pragma once
// The hero's wall slide (StateWallSlide) and swing (StateSwing) states. The
// wall slide keeps him against a wall edge: he sticks a moment, slides down
// under a lighter gravity or runs up it for a moment, and leaves it by a jump,
// by holding away from it, or at its top or bottom. The swing holds while the
// swing the hero latched onto is there.

#include "game/hero/Tav_HeroState.h"

namespace ORV {

// ---- the wall slide
class Tav_PlayerControllerComponent::StateWallSlide final : public Tav_State {
  ORV_DECLARE_CLASS(StateWallSlide, Tav_State)
  ORV_DECLARE_CREATABLE(StateWallSlide)

 public:
  NameId getAnimId() const override { return NameId::fromCString("WallSlide"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;

  float getStickTime() const { return m_stickTime; }
  float getRunUpTime() const { return m_runUpTime; }

 private:
  /// Holds him still on the wall for the template's stick time.
  void startStick();

  float m_entrySpeed = 0.0f;
  float m_runUpTime = 0.0f;
  float m_stickTime = 0.0f;
  float m_releaseTime = 0.0f;
  bool m_firstFrame = false;
  bool m_jumpHold = false;
  bool m_stuckAtEntry = false;
  bool m_fromHang = false;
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
