#include "engine/gameplay/GameplayHelpers.h"

#include <cmath>

#include "engine/core/BaseObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

PolyLine* resolvePolylineHandle(ObjectHandle handle) {
  if (!handle.isValid()) return nullptr;
  return resolveHandleAs<PolyLine>(handle);
}

void resolvePolylineEdge(ObjectHandle handle, std::int32_t edgeIndex, PolyLine*& outPolyline,
                         const PolyLineEdge*& outEdge) {
  outPolyline = resolvePolylineHandle(handle);
  outEdge = nullptr;
  if (outPolyline != nullptr && edgeIndex >= 0 && std::uint32_t(edgeIndex) + 1 < outPolyline->getPosCount()) {
    outEdge = &outPolyline->getEdgeAt(std::uint32_t(edgeIndex));
  }
}

bool vectorsWithin45Degrees(Vector2 a, Vector2 b) {
  return std::fabs(angleDelta(signedAngleOf(a), signedAngleOf(b))) <= 0.7853982f;
}

}  // namespace ORV
