/*
 * Measures the hero each frame against rectangles from the camera director: the keep-in rectangle
 * yields a push, the visible and kill rectangles feed two timers that end in his death. Both
 * timers are zeroed at the start and only the rule that applies carries its old value on, so at
 * most one runs at a time. The push goes out as a force through the rig, while the mode change and
 * the death go to listeners.
 */
#include "game/hero/Tav_HeroScreenBounds.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraSubjectComponent.h"
#include "engine/physics/CharacterPhysics.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"

namespace ORV {

namespace {

/// The hero's box on screen: his camera subject box, else his position +/- 0.5.
void heroBox(const Actor& actor, float (&box)[4]) {
  if (const CameraSubjectComponent* subject = getCameraSubjectComponent(actor)) {
    subject->worldBox(box);
    return;
  }
  const Vector3 pos = actor.getPos();
  const float around[4] = {pos.x - 0.5f, pos.y - 0.5f, pos.x + 0.5f, pos.y + 0.5f};
  std::copy(around, around + 4, box);
}

bool overlaps(const float (&a)[4], const float (&b)[4]) {
  // Boxes that merely touch along a side still overlap.
  return !(a[0] > b[2] || a[1] > b[3] || a[2] < b[0] || a[3] < b[1]);
}

/// How far x lies outside [low, high] (negative below it, 0 inside).
float outside(float x, float low, float high) {
  // For the range 2 to 8, x = 1 gives -1 and x = 10 gives 2; taking the result away from x leads
  // to the nearest point inside.
  if (x < low) return x - low;
  if (x > high) return x - high;
  return 0.0f;
}

}  // namespace

void Tav_HeroScreenBounds::update(const Tav_HeroStep& step, bool cameraSubject) {
  const float dt = step.dt;
  // Saved before the reset, so that any early return below breaks the run and the next count
  // starts from 0.
  const float previousOutsideKill = m_outsideKillSec;
  const float previousOffScreen = m_offScreenSec;
  m_outsideKillSec = 0.0f;
  m_offScreenSec = 0.0f;
  m_overshoot = Vector2();
  const Tav_CameraControllerManager* director = Tav_CameraControllerManager::instance();
  Actor* actor = m_rig.actor();
  if (director == nullptr || actor == nullptr || !cameraSubject) {
    return;
  }
  const CameraLimiterData& limiter = director->getLimiterData();
  const Vector3 pos = actor->getPos();
  CharacterPhysics* physics = step.motion;
  const Tav_PlayerControllerComponent_Template* tuning = &m_rig.tuning();

  // pushed back inside the keep-in rectangle
  float keepIn[4];
  if (limiter.marginsEnabled != 0 && m_modes.get() != Tav_HeroNumbers::kModeSwing &&
      director->getExtendedVisibleRect(limiter, keepIn, pos.z)) {
    const Vector2 d(outside(pos.x, keepIn[0], keepIn[2]), outside(pos.y, keepIn[1], keepIn[3]));
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    m_overshoot = d;
    // Below this length the division for the push direction would be by almost nothing.
    if (length > 1e-5f) {
      if (limiter.pushInterrupts != 0) {
        if (m_rig.inState(Tav_HeroStateId::Helicopter)) {
          m_rig.enter(Tav_HeroStateId::Falling);
        } else if (m_modes.get() == Tav_HeroNumbers::kModeHover) {
          m_modeChanges.changeMode(Tav_HeroNumbers::kModeNormal);
        }
      }
      if (physics != nullptr && !physics->isDisabled() && tuning != nullptr) {
        Vector2 f(-d.x / length, -d.y / length);
        if (m_rig.onEdge()) {
          // along his edge, the way back in
          f = physics->getEdgeDirection();
          // The edge direction may lead farther out. With d = (2, 0) and an edge along (1, 0) the
          // product is 2, so the push is turned to (-1, 0).
          if (f.x * d.x + f.y * d.y > 0.0f) f = Vector2(-f.x, -f.y);
        }
        const Vector2 speed = physics->getSpeed();
        const float s = f.x * speed.x + f.y * speed.y;
        // already coming back: the push softens with his speed, and stops at the reference speed
        float h = 1.0f;
        if (s >= 0.0f) {
          const float ref = tuning->m_screenPushSpeedRef;
          // At a reference speed of 10, coming back at 4 leaves 0.6 of the push and 10 or more
          // leaves none. Moving outward keeps the full push.
          h = ref > 0.0f ? 1.0f - std::min(s / ref, 1.0f) : 0.0f;
        }
        // The push grows with the square of the distance up to a cap: 3 units out, a cap of 4, h =
        // 0.5 and a strength of 10 give 0.5 * 4 * 10 = 20.
        const float strength =
            h * std::min(length * length, tuning->m_screenPushMaxSquare) * limiter.pushStrength;
        m_rig.addForce(Vector2(f.x * strength, f.y * strength));
      }
    }
  }

  float box[4];
  heroBox(*actor, box);
  float visible[4];
  // If the director has no visible rectangle to give, he counts as in view and neither timer runs.
  const bool inView = !director->getVisibleRect(visible, pos.z) || overlaps(box, visible);
  if (inView) return;

  // wholly beyond the kill rectangle: dead after a moment
  float kill[4];
  if (limiter.extensionsEnabled != 0 && director->getLimitedVisibleRect(limiter, kill, pos.z) &&
      !overlaps(box, kill)) {
    // In steps of 0.04 s the time reads 0.04, 0.08, 0.12, so the third frame kills. It is not
    // reset then: the listener is told again each frame he stays out there.
    m_outsideKillSec = previousOutsideKill + dt;
    if (m_outsideKillSec > kKillDelaySec) m_listener.onKilledOffScreen();
    return;
  }

  // off screen for too long
  m_offScreenSec = previousOffScreen + dt;
  // The time before this step is tested. With a factor of 1 and steps of 0.25 s it is exactly 1 in
  // the fifth frame, which is not enough, so the sixth kills; the reset then starts a new full
  // delay.
  if (previousOffScreen > limiter.factor) {
    m_offScreenSec = 0.0f;
    m_listener.onKilledOffScreen();
  }
}

}  // namespace ORV
