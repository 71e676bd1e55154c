#pragma once
// Resolving handles to collision polylines and their edges. Handles that
// designate no live polyline (the none handle, a stale generation, an empty
// slot, a slot beyond the id server's table, another kind of object) resolve
// to null: these never stop the program on a handle.

#include <cstdint>

#include "engine/core/ObjectHandle.h"

namespace ORV {

class PolyLine;
class PolyLineEdge;

/// The polyline of handle, or null for a stale handle or another kind of object.
PolyLine* resolvePolylineHandle(ObjectHandle handle);
/// The polyline of handle and, when edgeIndex is below its point count minus
/// one (compared unsigned), that edge's record; null outputs otherwise.
void resolvePolylineEdge(ObjectHandle handle, std::int32_t edgeIndex, PolyLine*& outPolyline,
                         const PolyLineEdge*& outEdge);

}  // namespace ORV
