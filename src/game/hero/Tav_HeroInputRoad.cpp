// The hero's input road: the action codes into the frame's block, the jump and
// attack buffers, and the stick's record with its direction classes and its
// copy turned with gravity.

#include "game/hero/Tav_HeroInputRoad.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace ORV {

namespace {

using Hero = Tav_HeroNumbers;

// A stick no longer than this counts as centred, which also keeps the divisions by its length away
// from zero.
constexpr float kTiny = 1e-5f;
/// A held stick keeps its class while it stays this close to the direction it was classed with.
constexpr float kUnchangedDot = 0.98f;

/// The direction class of a unit stick input (0 none, 1 up, 2 down, 3 left, 4 right). The sectors
/// overlap a little at their borders: the right sector is tested first, then up, then left.
std::int32_t classifyDirection(Vector2 unit) {
  if (unit.x == 0.0f && unit.y == 0.0f) return Hero::kDirNone;
  // Rounding can leave a unit vector's x just past 1, where acos would return NaN; the clamp
  // prevents that.
  float t = std::acos(std::clamp(unit.x, -1.0f, 1.0f));
  // acos only covers the upper half turn, so a lower y takes the negative angle and is then lifted
  // into 0 to 2 pi. Straight down, (0, -1), gives -1.571, then 4.712, which no sector below
  // claims, so it falls through to down.
  if (unit.y <= 0.0f) t = -t;
  if (t < 0.0f) t += 6.2831853f;
  if (t <= 0.7854982f || t >= 5.497687f) return Hero::kDirRight;
  if (t > 0.7853982f && t < 2.3561945f) return Hero::kDirUp;
  if (t >= 2.3560946f && t <= 3.9270906f) return Hero::kDirLeft;
  return Hero::kDirDown;
}

bool isSide(std::int32_t direction) { return direction == Hero::kDirLeft || direction == Hero::kDirRight; }

// Stops at exactly zero, which isIdle relies on when it compares the buffers with 0.
float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

}  // namespace

// ---- the block of this frame ---------------------------------------------------------

void Tav_HeroInputRoad::onAction(std::int32_t code) {
  // Opposite directions share one axis, so the later code of a frame overwrites the earlier one
  // instead of cancelling it.
  switch (code) {
    case Hero::kUp:
      m_block.stickY = 1.0f;
      break;
    case Hero::kDown:
      m_block.stickY = -1.0f;
      break;
    case Hero::kLeft:
      m_block.stickX = -1.0f;
      break;
    case Hero::kRight:
      m_block.stickX = 1.0f;
      break;
    case Hero::kJump:
      m_block.jumpPressed = 1;
      break;
    case Hero::kJumpHeld:
      m_block.jumpHeld = 1;
      break;
    case Hero::kHoverPressed:
      m_block.hoverPressed = 1;
      break;
    case Hero::kHoverHeld:
      m_block.hoverHeld = 1;
      break;
    case Hero::kSprintHeld:
      m_block.sprintHeld = 1;
      break;
    case Hero::kAttack:
      m_block.attackPressed = 1;
      break;
    case Hero::kAttackHeld:
      m_block.attackHeld = 1;
      break;
    default:
      break;
  }
}

void Tav_HeroInputRoad::onActionValue(std::int32_t code, float value) {
  switch (code) {
    case Hero::kUp:
      m_block.stickY = 1.0f;
      break;  // up is full whatever the value
    case Hero::kDown:
      m_block.stickY = -value;
      break;
    case Hero::kLeft:
      m_block.stickX = -value;
      break;
    case Hero::kRight:
      m_block.stickX = value;
      break;
    default:
      // The value is dropped here: a button code counts as pressed even when it arrives with 0.
      onAction(code);
      break;
  }
}

bool Tav_HeroInputRoad::isIdle(bool impulseLocked) const {
  if (m_moveInput.x != 0.0f || m_moveInput.y != 0.0f) return false;
  // The press in the block is tested beside the buffer, so a jump counts even before takePresses
  // has run.
  if (m_jumpBufferTime != 0.0f || m_block.jumpPressed != 0) return false;
  if (m_block.attackPressed != 0 && m_rig.isPowerUpActive(Tav_PowerUpManager::kPunch)) return false;
  // The impulse lock excuses only an attack waiting in the buffer; a fresh press with the power-up
  // on has already returned false above.
  return m_attackBufferTime == 0.0f || impulseLocked;
}

// ---- the buffers ---------------------------------------------------------------------

void Tav_HeroInputRoad::takePresses() {
  // A repeated press sets the full time again; it does not add to what is left.
  if (m_block.jumpPressed != 0) m_jumpBufferTime = m_rig.tuning().m_jumpBufferTime;
  if (m_block.attackPressed != 0 && m_rig.isPowerUpActive(Tav_PowerUpManager::kPunch)) {
    m_attackBufferTime = m_rig.tuning().m_attackBufferTime;
  }
}

void Tav_HeroInputRoad::runDownBuffers(const Tav_HeroStep& step) {
  m_jumpBufferTime = decrease(m_jumpBufferTime, step.dt);
  m_attackBufferTime = decrease(m_attackBufferTime, step.dt);
}

// ---- the stick's record --------------------------------------------------------------

void Tav_HeroInputRoad::updateRecords() {
  const Vector2 raw(m_block.stickX, m_block.stickY);
  const float length = raw.length();
  const Vector2 unit = length <= kTiny ? Vector2() : raw * (1.0f / length);
  m_raw = raw;
  if (unit.x == 0.0f && unit.y == 0.0f) {
    m_unchanged = false;
    // With the reference back at the centre, the next tilt has a dot product near 0 and is classed
    // anew.
    m_reference = raw;
    m_direction = Hero::kDirNone;
  } else {
    // Compared with the direction last classed, not with last frame's, so a slow drift adds up
    // until it forces a new class. The vectors are raw, so tilt counts as well as angle: from (1,
    // 0), a move to (0.99, 0.1) gives 0.99 and keeps the class, while (0.9, 0.3) gives 0.9 and is
    // classed again.
    m_unchanged = raw.dot(m_reference) > kUnchangedDot;
    if (!m_unchanged) {
      m_reference = raw;
      m_direction = classifyDirection(unit);
    }
  }
  const Actor* actor = m_rig.actor();
  // Facing left, a stick at -1 becomes +1, forward. Without an actor he counts as facing right.
  m_moveInput = Vector2(actor != nullptr && actor->isFlipped() ? -raw.x : raw.x, raw.y);
  // Has to come last, since it copies the raw stick, the reference and the unchanged flag set
  // above.
  turnWithGravity();
}

// The block is left alone, so this holds only until updateRecords rebuilds the record from it. The
// class is swapped by hand, which keeps a held class rather than finding a new one.
void Tav_HeroInputRoad::mirror() {
  m_raw.x = -m_raw.x;
  m_reference.x = -m_reference.x;
  m_moveInput.x = -m_moveInput.x;
  if (m_direction == Hero::kDirLeft) {
    m_direction = Hero::kDirRight;
  } else if (m_direction == Hero::kDirRight) {
    m_direction = Hero::kDirLeft;
  }
  turnWithGravity();
}

void Tav_HeroInputRoad::turnWithGravity() {
  const float angle = m_gravity.getAngle();
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // A counterclockwise turn: at an angle of a quarter turn, right (1, 0) becomes (0, 1), which is
  // classed as up.
  const auto turn = [c, s](Vector2 v) { return Vector2(v.x * c - v.y * s, v.x * s + v.y * c); };
  const float length = m_raw.length();
  m_gravityInput.raw = turn(m_raw);
  m_gravityInput.unit = length <= kTiny ? Vector2() : turn(m_raw * (1.0f / length));
  m_gravityInput.reference = turn(m_reference);
  // Speaks only of the stick: if gravity turns while the stick is held, the class below can change
  // although this stays true.
  m_gravityInput.unchanged = m_unchanged;
  // the class of the direction the stick was last classed with, turned
  const float referenceLength = m_reference.length();
  m_gravityInput.direction = referenceLength <= kTiny
                                 ? Hero::kDirNone
                                 : classifyDirection(m_gravityInput.reference * (1.0f / referenceLength));
}

// Reads the raw stick and its class, not the move input, so whatever the moves write into that has
// no effect here.
bool Tav_HeroInputRoad::hasMoveInput() const {
  switch (m_modes.get()) {
    case Hero::kModeNormal:
      return m_rig.onEdge() ? m_raw.x != 0.0f : (m_raw.x != 0.0f || m_raw.y != 0.0f);
    case Hero::kModeSwim:
      return isSide(m_direction);
    case Hero::kModeHanging:
      return m_rig.inState(Tav_HeroStateId::Hanging) && isSide(m_direction);
    default:
      return m_raw.x != 0.0f || m_raw.y != 0.0f;
  }
}

}  // namespace ORV
