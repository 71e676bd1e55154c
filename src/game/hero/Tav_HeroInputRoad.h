#pragma once
// Tav_HeroInputRoad: what the hero is told by the player, on its way to his
// states. The front end's action codes fill the input block of one engine
// frame (emptied at its end, so a held direction is sent again every frame); a
// jump press stays pending in the jump buffer for the template's time, an
// attack press (only while the punch power-up is on) in the attack buffer. The
// stick becomes a record: its direction class (none, up, down, left, right),
// held while the stick stays close to the direction it was classed with, the
// move input along his facing, and a copy turned with gravity.
//
// His controller owns it, hands it the action codes and runs its steps in his
// update. It stands at the bottom of his floors (Tav_HeroRig.h), on gravity
// (the turned copy) and the movement modes (what counts as a move input).

#include <cstdint>

#include "engine/core/Vector2.h"

namespace ORV {

class Tav_HeroGravity;
class Tav_HeroModes;
class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroInputRoad final {
 public:
  /// The input block of one frame.
  struct InputBlock {
    float stickX = 0.0f;
    float stickY = 0.0f;
    std::uint32_t attackPressed = 0;
    std::uint32_t attackHeld = 0;
    std::uint32_t jumpPressed = 0;
    std::uint32_t jumpHeld = 0;
    std::uint32_t hoverPressed = 0;
    std::uint32_t hoverHeld = 0;
    std::uint32_t sprintHeld = 0;
  };
  /// The stick turned with gravity: the record's vectors turned by the gravity angle, so that the
  /// stick's right lies along his side axis and its up against gravity, and the direction class found
  /// again from the turned direction it was last classed with.
  struct GravityInputRecord {
    Vector2 raw;
    Vector2 unit;
    Vector2 reference;
    std::int32_t direction = 0;
    bool unchanged = false;
  };

  Tav_HeroInputRoad(Tav_HeroRig& rig, const Tav_HeroGravity& gravity, const Tav_HeroModes& modes)
      : m_rig(rig), m_gravity(gravity), m_modes(modes) {}
  Tav_HeroInputRoad(const Tav_HeroInputRoad&) = delete;
  Tav_HeroInputRoad& operator=(const Tav_HeroInputRoad&) = delete;

  // ---- the block of this frame
  /// An action code without a value (unknown codes are ignored).
  void onAction(std::int32_t code);
  /// An action code with a value: the amount of a direction (up is full whatever the value).
  void onActionValue(std::int32_t code, float value);
  const InputBlock& getBlock() const { return m_block; }
  /// The block as a scripted walk writes it.
  InputBlock& block() { return m_block; }
  /// The frame is over: nothing pressed or held.
  void clearBlock() { m_block = InputBlock(); }
  bool isHoverHeld() const { return m_block.hoverHeld != 0; }
  /// No move input, no jump or attack pending (an attack counts only while the punch power-up is
  /// on, and not while impulseLocked: the impulse lock runs).
  bool isIdle(bool impulseLocked) const;

  // ---- the buffers
  /// This frame's presses start the buffers: the jump's always, the attack's with the punch power-up.
  void takePresses();
  /// Both buffers run down by the step's time.
  void runDownBuffers(const Tav_HeroStep& step);
  bool isJumpBuffered() const { return m_jumpBufferTime > 0.0f; }
  float getJumpBufferTime() const { return m_jumpBufferTime; }
  /// A jump pressed while it may not act is dropped.
  void clearJumpBuffer() { m_jumpBufferTime = 0.0f; }
  bool isAttackBuffered() const { return m_attackBufferTime > 0.0f; }
  float getAttackBufferTime() const { return m_attackBufferTime; }
  /// The attack buffer is spent.
  void clearAttackBuffer() { m_attackBufferTime = 0.0f; }

  // ---- the stick's record
  /// The record and its direction class from this frame's block.
  void updateRecords();
  /// Every record mirrored (a teleport that turns him round).
  void mirror();
  /// The stick as the front end sent it this frame.
  Vector2 getRaw() const { return m_raw; }
  /// The direction class (Tav_HeroNumbers::Direction).
  std::int32_t getDirection() const { return m_direction; }
  /// The class is the one it had last frame (the stick held within 0.98 of its reference).
  bool isUnchanged() const { return m_unchanged; }
  /// A turn started: the stick's next class counts as new.
  void markChanged() { m_unchanged = false; }
  /// The stick along his facing (x forward), as the moves rewrite it.
  Vector2 getMoveInput() const { return m_moveInput; }
  Vector2& moveInput() { return m_moveInput; }
  void clearMoveInput() { m_moveInput = Vector2(); }
  const GravityInputRecord& getGravityInput() const { return m_gravityInput; }
  /// The move input is on (a side on an edge, any direction in the air).
  bool hasMoveInput() const;

 private:
  /// The gravity copy of the record, from the record as it stands.
  void turnWithGravity();

  Tav_HeroRig& m_rig;
  const Tav_HeroGravity& m_gravity;
  const Tav_HeroModes& m_modes;
  InputBlock m_block;
  float m_jumpBufferTime = 0.0f;
  float m_attackBufferTime = 0.0f;
  bool m_unchanged = false;
  Vector2 m_raw;
  std::int32_t m_direction = 0;
  Vector2 m_reference;
  Vector2 m_moveInput;
  GravityInputRecord m_gravityInput;
};

}  // namespace ORV
