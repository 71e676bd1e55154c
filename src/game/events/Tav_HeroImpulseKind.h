#pragma once
// The kinds of impulse that throw the hero: the bounces of stims, of bouncy
// edges and of stomps, and the wind tunnel. A bounce stim (its bounce type)
// and an edge's game material give the kind as a number, so each value is the
// number the data carries; the impulse tuning of the hero's template is read
// by it. It stands with the events: the bouncy ground of the AI, the bounce
// triggers and the geysers' wind send it in their bounce stims.

#include <cstdint>

namespace ORV {

/// What threw him, valued by the numbers bounce stims and game materials carry.
enum class Tav_HeroImpulseKind : std::int32_t {
  /// No impulse: a bounce of this kind is ignored.
  None = 0,
  /// A bounce up (a stomp, a received push), keeping his side speed.
  UpBounce = 1,
  /// A bounce to a side, turning him to face it.
  SideBounce = 2,
  /// The bounce off a bouncy edge, along its normal.
  PolylineBounce = 3,
  /// The bounce off a bouncy edge that throws him against gravity.
  UpwardPolylineBounce = 4,
  /// A wind tunnel that carries him to its target.
  WindTunnel = 5,
  /// A bounce that keeps the speed he had before it.
  KeepSpeedBounce = 6,
};

/// The kind a number from data names (any other number names no kind the tuning knows).
constexpr Tav_HeroImpulseKind impulseKindOf(std::int32_t number) {
  return static_cast<Tav_HeroImpulseKind>(number);
}

/// The number the data and a bounce stim know the kind by.
constexpr std::int32_t impulseKindNumber(Tav_HeroImpulseKind kind) { return static_cast<std::int32_t>(kind); }

}  // namespace ORV
