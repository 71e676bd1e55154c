#pragma once
// Tav_HeroGravity: the gravity the hero falls by. Each frame it takes the
// world's gravity at his place (times his physics' multiplier) and its
// direction, his down even while water switches his gravity off; from that
// direction come the angle that stands him upright and his side axis. Moves
// set his physics' gravity multiplier through a mode (a jump's, a hit's lift,
// a wall slide's, swimming, a soul's flight, a timed gravity that blends back
// to 1, a jump's extra time, a launch); a new mode ends the one before.
//
// It stands at the bottom of his floors (Tav_HeroRig.h) on the movement modes
// (water keeps his multiplier at the swim's); it sets only his physics'
// multiplier.

#include <cstdint>

#include "engine/core/Vector2.h"

namespace ORV {

class Tav_HeroModes;
class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroGravity final {
 public:
  /// The gravity modes, by their numbers in the hero's moves.
  enum Mode : std::int32_t {
    kNone = 0,
    kJump = 1,
    kHit = 2,
    kWallSlide = 3,
    kSwim = 4,
    kTimed = 5,
    /// A soul's flight: no gravity at all.
    kSoul = 6,
    kJumpExtra = 7,
    kLaunch = 8
  };

  Tav_HeroGravity(Tav_HeroRig& rig, Tav_HeroModes& modes) : m_rig(rig), m_modes(modes) {}
  Tav_HeroGravity(const Tav_HeroGravity&) = delete;
  Tav_HeroGravity& operator=(const Tav_HeroGravity&) = delete;

  // ---- his gravity this frame
  /// The world's gravity at his place and depth (times his physics' multiplier), and its direction.
  void update();
  Vector2 getGravity() const { return m_gravity; }
  /// The world's direction of gravity at his place (zero without gravity).
  Vector2 getDir() const { return m_dir; }
  /// The angle (radians) that stands him upright against gravity (0 for gravity straight down, and
  /// without gravity).
  float getAngle() const;
  /// The side axis: gravity's direction turned a quarter to the left.
  Vector2 getSideAxis() const { return {-m_dir.y, m_dir.x}; }

  // ---- the modes
  /// His physics' gravity multiplier by mode: the previous mode ends; a timed gravity lasts the
  /// template's time and blends back to 1.
  void setMode(std::int32_t mode, float value);
  /// Ends the mode when it is the current one (swimming, he falls back to the swim's gravity).
  void clearMode(std::int32_t mode);
  std::int32_t getMode() const { return m_mode; }
  /// A timed gravity blends back to 1 over the step's time, and ends with its time.
  void updateBlend(const Tav_HeroStep& step);

 private:
  Tav_HeroRig& m_rig;
  Tav_HeroModes& m_modes;
  Vector2 m_gravity;
  Vector2 m_dir;
  std::int32_t m_mode = kNone;
  float m_modeValue = 1.0f;
  float m_modeDuration = 0.0f;
  float m_modeRemaining = 0.0f;
};

}  // namespace ORV
