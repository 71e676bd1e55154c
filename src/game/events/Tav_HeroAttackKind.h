#pragma once
// The hero's attack kinds. The controller's combat chooses one with its hit
// level as an attack starts; the attack states run it, his animation tree
// reads its number (input 19), and a hit-type query is answered with it (the
// child launcher and the bounce trigger ask it as he lands), so it stands with
// the events, under the level's mechanics; each value is the number the data and
// the animation tree know.

#include <cstdint>

namespace ORV {

/// What the attack he is making is, valued by the numbers his data and his animation tree carry.
enum class Tav_HeroAttackKind : std::int32_t {
  /// A charged punch released from the charge, or the final blow of a combo.
  ChargedPunch = 0,
  /// The down punch in the air (or the delayed one of a shrunk hero's hop).
  DownPunch = 1,
  /// A ground attack in the compact or alternative shape.
  CompactPunch = 2,
  /// The ground punch that dashes along the ground (also along a wall-run edge).
  GroundDash = 3,
  /// The rapid punches of a combo, on the ground or in the air.
  Combo = 4,
  /// A ground attack while sliding.
  SlidePunch = 5,
  /// An attack during a U-turn in the air, or released from a charge begun in one.
  TurnPunch = 7,
  /// The up punch in the air.
  UpPunch = 9,
  /// Any punch of a shrunk hero: a launch, up or to a side.
  ShrunkLaunch = 11,
};

/// The number the data and the animation tree know the kind by.
constexpr std::int32_t attackKindNumber(Tav_HeroAttackKind kind) { return static_cast<std::int32_t>(kind); }

}  // namespace ORV
