#pragma once
// Links between the collision polylines of neighbouring terrain pieces: when
// one piece's polyline ends where another's starts, a character running along
// the ground passes from the first to the second without falling into the
// seam. The world gathers its pieces after builds and asks for the pairs; it
// then connects each next polyline after its previous one at the join.

#include <cstdint>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/terrain/SceneLink.h"

namespace ORV {

class Zodud;

/// Appends one link record per pair of open polylines of different pieces that
/// meet end to start (within 0.1 on each axis).
void linkFriezePolylines(const std::vector<Zodud*>& friezes, std::vector<SceneLink>& links);
/// World box of collision polyline index of a piece (its local point copy through
/// the piece's transform); false when index is out of range.
bool collisionPolylineBounds(const Zodud& zodud, BoundingBox2& box, std::uint32_t index);

}  // namespace ORV
