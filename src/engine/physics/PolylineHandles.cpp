/*
 * Turns handles into polylines and edge records, with null for whatever does not fit; the class is
 * checked before the cast, since a live handle may name another kind of object.
 */
#include "engine/physics/PolylineHandles.h"

#include "engine/core/IdServer.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

PolyLine* resolvePolylineHandle(ObjectHandle handle) {
  BaseObject* object = resolveLiveObject(handle);
  return object != nullptr && object->isKindOf(PolyLine::kClassId) ? static_cast<PolyLine*>(object) : nullptr;
}

void resolvePolylineEdge(ObjectHandle handle, std::int32_t edgeIndex, PolyLine*& outPolyline,
                         const PolyLineEdge*& outEdge) {
  outPolyline = resolvePolylineHandle(handle);
  outEdge = nullptr;
  if (outPolyline == nullptr) return;
  // With 4 points the indices 0 to 2 pass. Zero is tested first because 0 - 1 would wrap to the
  // largest unsigned value.
  const std::uint32_t count = outPolyline->getPosCount();
  // compared unsigned: a negative index and a polyline without points give no edge
  if (count != 0 && std::uint32_t(edgeIndex) < count - 1)
    outEdge = &outPolyline->getEdgeAt(std::uint32_t(edgeIndex));
}

}  // namespace ORV
