#pragma once
// The ten ways a terrain piece is dressed. A configuration names its method by
// number (the number is what cooked files hold); the build reads it as one of
// these. Each method's passes live in methods/, one file per method, and
// ZodudBuilder.cpp dispatches to them.

#include <cstdint>

namespace ORV {

/// The build methods, valued by the numbers configuration files carry.
enum class ZodudBuildMethod : std::uint32_t {
  /// Each edge takes the texture of its direction, with corner pieces between runs.
  DirectionTextures = 0,
  /// One continuous strip (may wave).
  Strip = 1,
  /// One strip with end caps of a quarter texture.
  CappedStrip = 2,
  /// Floor, wall and ceiling bands with corner tiles, sectors by the configured half angle.
  Sectors = 3,
  /// A fluid body with a moving surface.
  Fluid = 4,
  /// One texture cut into bands, corner tiles and caps, sectors by quarter turns.
  CornerTiles = 5,
  /// One strip with end caps of half a texture.
  LongCappedStrip = 6,
  /// A fluid whose free ends are damped, with a collision line per side.
  TwoSidedFluid = 7,
  /// One picture stretched along the polyline.
  Picture = 8,
  /// Atlas cells scattered along the edges.
  Overlay = 9,
};

/// The method a configuration's number asks for: 10 or more is built as Strip.
constexpr ZodudBuildMethod zodudBuildMethodOf(std::uint32_t number) {
  return number >= 10 ? ZodudBuildMethod::Strip : static_cast<ZodudBuildMethod>(number);
}

/// Methods 2 and 6: open strips with a cap at each end.
constexpr bool isCappedStripMethod(ZodudBuildMethod method) {
  return method == ZodudBuildMethod::CappedStrip || method == ZodudBuildMethod::LongCappedStrip;
}

/// Methods 4 and 7.
constexpr bool isFluidMethod(ZodudBuildMethod method) {
  return method == ZodudBuildMethod::Fluid || method == ZodudBuildMethod::TwoSidedFluid;
}

/// Methods 3 and 5: runs by direction sector, corner tiles between them.
constexpr bool isSectorMethod(ZodudBuildMethod method) {
  return method == ZodudBuildMethod::Sectors || method == ZodudBuildMethod::CornerTiles;
}

/// The methods whose strips wave when the configuration animates its vertices.
constexpr bool isWavingMethod(ZodudBuildMethod method) {
  return method == ZodudBuildMethod::Strip || isCappedStripMethod(method) ||
         method == ZodudBuildMethod::Picture;
}

}  // namespace ORV
