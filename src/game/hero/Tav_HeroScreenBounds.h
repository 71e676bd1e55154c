#pragma once
// Tav_HeroScreenBounds: the hero's screen rules, read from the camera
// director's limiter every frame. Outside the keep-in rectangle he is pushed
// back (harder the farther out, softer when he already comes back) and stops
// hovering when the limiter asks; when he is off screen and wholly beyond the
// kill rectangle for more than 0.1 s he dies, and off screen for longer than
// the limiter's off-screen delay he dies too. A swinging hero is not pushed.
//
// The rules apply only while the hero is a living, enabled camera subject of
// the game's camera director.
//
// It stands on the top floor (Tav_HeroRig.h), on the base; whether he is such
// a subject its caller hands it, and the death it deals goes to its listener,
// the controller.

#include "engine/core/Vector2.h"
#include "game/hero/Tav_HeroModeChangesListener.h"
#include "game/hero/Tav_HeroScreenBoundsListener.h"

namespace ORV {

class Tav_HeroModes;
class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroScreenBounds final {
 public:
  /// Beyond the kill rectangle for longer than this kills.
  static constexpr float kKillDelaySec = 0.1f;

  /// Who answers for the death the rules deal.
  using Listener = Tav_HeroScreenBoundsListener;

  Tav_HeroScreenBounds(Tav_HeroRig& rig, const Tav_HeroModes& modes, Tav_HeroModeChangesListener& modeChanges,
                       Listener& listener)
      : m_rig(rig), m_modes(modes), m_modeChanges(modeChanges), m_listener(listener) {}
  Tav_HeroScreenBounds(const Tav_HeroScreenBounds&) = delete;
  Tav_HeroScreenBounds& operator=(const Tav_HeroScreenBounds&) = delete;

  /// One frame of the rules; none apply unless cameraSubject (he is a living, enabled camera subject).
  void update(const Tav_HeroStep& step, bool cameraSubject);

  float getTimeOutsideKillRect() const { return m_outsideKillSec; }
  float getTimeOffScreen() const { return m_offScreenSec; }
  /// How far the hero lay outside the keep-in rectangle this frame (0 inside).
  Vector2 getKeepInOvershoot() const { return m_overshoot; }

 private:
  Tav_HeroRig& m_rig;
  const Tav_HeroModes& m_modes;
  Tav_HeroModeChangesListener& m_modeChanges;
  Listener& m_listener;
  float m_outsideKillSec = 0.0f;
  float m_offScreenSec = 0.0f;
  Vector2 m_overshoot;
};

}  // namespace ORV
