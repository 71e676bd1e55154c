#pragma once
// The hero in water (StateSwim, movement mode 6). The stick steers him: its side
// part ramps up over the swim ramp time, its up and down parts act at once;
// left alone he floats up to the surface and rests there, his head out. A jump
// at the surface throws him out of the water; leaving the water by swimming out
// of it hands him to the ground or the air.

#include "game/hero/Tav_HeroState.h"

namespace ORV {

class Tav_PlayerControllerComponent::StateSwim final : public Tav_State {
  ORV_DECLARE_CLASS(StateSwim, Tav_State)
  ORV_DECLARE_CREATABLE(StateSwim)

 public:
  /// The animation tree's "Idle" node plays the swim while the movement mode is 6.
  NameId getAnimId() const override { return NameId::fromCString("Idle"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;

 protected:
  /// Beside what every state sees: swimming, and his ground and air moves (the way out of the water).
  void takeParts(Tav_PlayerControllerComponent& hero) override;

 private:
  Tav_HeroSwimming& swimming() const { return *m_swimming; }
  Tav_HeroGroundMoves& ground() const { return *m_ground; }
  Tav_HeroAirMoves& air() const { return *m_air; }

  Tav_HeroSwimming* m_swimming = nullptr;
  Tav_HeroGroundMoves* m_ground = nullptr;
  Tav_HeroAirMoves* m_air = nullptr;
  /// The physics' no-stick setting before he swam.
  bool m_noStickBefore = false;
};

}  // namespace ORV
