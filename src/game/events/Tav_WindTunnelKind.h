#pragma once
// The kind of a geyser's wind tunnel: which of the hero's three tunnel speeds
// it throws him at, or no tunnel at all. The data carries it as a number (the
// geyser template's windTunnelKind), and the tunnel query hands the number on
// to the hero, who takes his first speed for 0, his second for 1 and his third
// for any other; each value is the number the data carries.

#include <cstdint>

namespace ORV {

/// A wind tunnel's kind, valued by the number the data carries.
enum class Tav_WindTunnelKind : std::uint32_t {
  /// Thrown at the hero's first tunnel speed.
  FirstSpeed = 0,
  /// Thrown at his second.
  SecondSpeed = 1,
  /// Thrown at his third (as is any number not named here but NotATunnel).
  ThirdSpeed = 2,
  /// No tunnel: the geyser is a wind field, a jet or a rider catcher.
  NotATunnel = 0xFFFFFFFFu,
};

/// The kind a number from data names (any number is kept as it is).
constexpr Tav_WindTunnelKind windTunnelKindOf(std::uint32_t number) {
  return static_cast<Tav_WindTunnelKind>(number);
}

/// The number the data and the tunnel query know the kind by.
constexpr std::uint32_t windTunnelKindNumber(Tav_WindTunnelKind kind) {
  return static_cast<std::uint32_t>(kind);
}

}  // namespace ORV
