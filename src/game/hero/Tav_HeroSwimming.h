#pragma once
// Tav_HeroSwimming: the hero in water. It finds the water region he is in
// and takes him into it (the water's owner hears him enter and leave), keeps
// the water's density, steers him through it with the stick (left alone he
// floats up to its surface and rests there with his head out) and hands the
// states that carry his own moves to the swim state.
//
// His controller owns it and runs it once an update; the controller's mode
// change leaves the water. It stands on the air floor (Tav_HeroRig.h): it reads
// the regions he is in, turns him and scales its speed by his ground moves, and
// hands him to the swim state by the state's name.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "game/hero/Tav_HeroModeChangesListener.h"

namespace ORV {

class Tav_HeroGravity;
class Tav_HeroGroundMoves;
class Tav_HeroInputRoad;
class Tav_HeroModes;
class Tav_HeroRegions;
class Tav_HeroRig;

class Tav_HeroSwimming final {
 public:
  /// The region type of water.
  static constexpr std::uint32_t kWaterRegion = 0x4b05aaa2u;
  /// The effect played as he leaves the water.
  static constexpr NameId kSwimExitFx{0x8b2db086u};

  Tav_HeroSwimming(Tav_HeroRig& rig, Tav_HeroInputRoad& input, Tav_HeroGravity& gravity,
                   const Tav_HeroModes& modes, Tav_HeroModeChangesListener& modeChanges,
                   const Tav_HeroRegions& regions, Tav_HeroGroundMoves& ground)
      : m_rig(rig),
        m_input(input),
        m_gravity(gravity),
        m_modes(modes),
        m_modeChanges(modeChanges),
        m_regions(regions),
        m_ground(ground) {}
  Tav_HeroSwimming(const Tav_HeroSwimming&) = delete;
  Tav_HeroSwimming& operator=(const Tav_HeroSwimming&) = delete;

  /// Out of his water he swims no more; a hero who falls into water swims. True when a state that
  /// carries his own moves hands him to the swim state (his caller enters it).
  bool update();
  /// Finds the water region he is in and swims there; whenRising: not while he moves against gravity.
  bool checkWaterRegion(bool whenRising);
  /// Leaves the previous water (its owner hears it) and enters polyline's, or leaves the water (0)
  /// and asks for the normal mode.
  void setSwimRegion(ObjectHandle polyline);
  /// A change of movement mode: into the water his physics and gravity are the water's, out of it
  /// they are the air's again and the water lets him go, asking for no mode (the change's own mode
  /// stands).
  void onModeChanged(std::int32_t previous, std::int32_t mode);
  bool isPointInWaterRegion(Vector2 point) const;
  ObjectHandle getWaterRegion() const { return m_waterRegion; }
  float getWaterDensity() const { return m_waterDensity; }

  /// The stick steers him through his water; left alone he floats up to its surface.
  void updateSwimMovement(float dt);
  /// A stick held past its dead zone becomes the way he swims (and turns him to its side).
  void steerSwimDirection();
  /// How far his middle is under the top of his water (0 out of it).
  float getSwimDepth() const;
  /// He swims with his head out of the water (a jump takes him out of it).
  bool isAtSwimSurface() const;
  /// The way he last steered in water (unit length at most).
  Vector2 getSwimDirection() const { return m_swimDirection; }
  /// The swim boost (seconds): while it runs he sprints in water, and a swim dash is the sprint's. It
  /// counts down every update and starts at 0 in each water (nothing in the game gives one yet).
  float getSwimBoost() const { return m_swimBoostTime; }
  void setSwimBoost(float seconds) { m_swimBoostTime = seconds; }
  void runDownSwimBoost(float dt);

 private:
  /// A swimming hero in a ground or air state goes to the swim state.
  bool goesToSwimState() const;
  /// setSwimRegion without the mode: false when he is in no water now (polyline 0 or gone).
  bool takeWater(ObjectHandle polyline);

  Tav_HeroRig& m_rig;
  Tav_HeroInputRoad& m_input;
  Tav_HeroGravity& m_gravity;
  const Tav_HeroModes& m_modes;
  Tav_HeroModeChangesListener& m_modeChanges;
  const Tav_HeroRegions& m_regions;
  Tav_HeroGroundMoves& m_ground;
  ObjectHandle m_waterRegion{0u};
  float m_waterDensity = 0.0f;
  Vector2 m_swimDirection{1.0f, 0.0f};
  float m_swimBoostTime = 0.0f;
};

}  // namespace ORV
