#pragma once
// Tav_HazardStrip: the hurting pass shared by the fire patch and the fluid
// fall. A strip is a list of sample pairs (left, right) along a curve; each
// pair and the next make a quad. Every quad is tested against the physics
// phantoms, the touched actors are gathered over all the quads of the pass,
// and then each gathered actor receives one PunchStim (hit type 4, level 0,
// factor 1) carrying its own contacts: an actor lying across several quads is
// hit once per update, not once per quad.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class PhysShapePolygon;

struct HazardStripPass {
  /// The strip's pairs: left k at 2k, right k at 2k + 1.
  const std::vector<Vector2>* pairs = nullptr;
  /// Where the quads are tested: the points are relative to it.
  Vector2 origin;
  /// Flipped owners wind their quads the other way (right k first).
  bool reverseWinding = false;
  std::uint32_t faction = 0;
  /// Called with each quad (already set in the scratch polygon) after its phantom test.
  std::function<void(PhysShapePolygon&)> onQuad;
};

/// Runs the pass for owner (its depth, its handle as the stim's sender) with scratch as
/// the quad shape; answers the number of actors hit. Nothing with fewer than two pairs.
std::uint32_t punchActorsAlongStrip(Actor& owner, const HazardStripPass& pass, PhysShapePolygon& scratch);

}  // namespace ORV
