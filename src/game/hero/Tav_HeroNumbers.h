#pragma once
// Tav_HeroNumbers: the numbers the hero's parts, his states and the front end
// share: the front end's action codes, the stick's direction classes, the
// movement modes, the bits of his flags word, the pose-hold states, the kinds
// of edge his physics tells apart and the player's modes. They stand at the
// bottom of the hero's floors (Tav_HeroRig.h), so that a part names them
// without the controller; the controller derives from this, so
// Tav_PlayerControllerComponent::kModeSwim is the same number.

#include <cstdint>

#include "engine/core/ObjectHandle.h"

namespace ORV {

struct Tav_HeroNumbers {
  /// The front end's action codes.
  enum Action : std::int32_t {
    kUp = 0,
    kDown = 1,
    kLeft = 2,
    kRight = 3,
    kJump = 4,
    kJumpHeld = 5,
    kHoverPressed = 6,
    kHoverHeld = 7,
    kSprintHeld = 8,
    kAttack = 9,
    kAttackHeld = 10,
  };
  /// Direction classes of the stick.
  enum Direction : std::int32_t { kDirNone = 0, kDirUp = 1, kDirDown = 2, kDirLeft = 3, kDirRight = 4 };
  /// Movement modes.
  enum MovementMode : std::int32_t {
    kModeNormal = 0,
    kModeHanging = 1,
    kModeRope = 2,
    kModeHover = 3,
    kModeWallRun = 4,
    kModeSwim = 6,
    kModeSwing = 7,
  };
  /// Bits of the flags word: the compact shape, the slide (the front end
  /// tests it), the sprint, the alternative shape, the pedestal, the input
  /// lock, the power run (the front end tests it) and the animation variant.
  static constexpr std::uint16_t kFlagCompact = 1u << 0;
  static constexpr std::uint16_t kFlagSlide = 1u << 1;
  static constexpr std::uint16_t kFlagSprint = 1u << 2;
  static constexpr std::uint16_t kFlagAltShape = 1u << 4;
  static constexpr std::uint16_t kFlagPedestal = 1u << 5;
  static constexpr std::uint16_t kFlagInputLock = 1u << 7;
  static constexpr std::uint16_t kFlagPowerRun = 1u << 8;
  static constexpr std::uint16_t kFlagAnimVariant = 1u << 10;
  /// The pose-hold states.
  enum PoseHold : std::int32_t { kPoseHoldNone = 0, kPoseHoldTimed = 1, kPoseHoldSpecialRegion = 2 };
  /// How his physics classes an edge direction under his gravity (the number
  /// CharacterPhysics::getEdgeOrientation answers).
  enum class EdgeKind : std::uint32_t { Ground = 0, Wall = 1, Ceiling = 2 };
  /// The player's mode an EventPlayerModeChanged carries (its stored number): he
  /// plays, or he is set aside.
  enum class PlayerMode : std::uint32_t { Playing = 0, Inactive = 1 };

  /// A handle that names an object (0 and the invalid handle name none).
  static bool isSet(ObjectHandle handle) { return handle.isValid() && handle.value() != 0; }
  /// The physics' edge orientation number as its kind.
  static EdgeKind edgeKind(std::uint32_t orientation) { return static_cast<EdgeKind>(orientation); }
};

}  // namespace ORV
