#pragma once
// Small helpers of the gameplay components: resolving polyline handles and
// edges, and comparing directions.

#include <cstdint>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class PolyLine;
class PolyLineEdge;

/// The polyline of handle, or null for a stale handle or another kind of object.
PolyLine* resolvePolylineHandle(ObjectHandle handle);
/// The polyline of handle and, when edgeIndex is below its point count minus
/// one, that edge's record; null outputs otherwise.
void resolvePolylineEdge(ObjectHandle handle, std::int32_t edgeIndex, PolyLine*& outPolyline,
                         const PolyLineEdge*& outEdge);
/// True when the signed angles of a and b differ by at most pi/4.
bool vectorsWithin45Degrees(Vector2 a, Vector2 b);

}  // namespace ORV
