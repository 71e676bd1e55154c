#include "engine/camera/Camera.h"

#include <algorithm>

namespace ORV {

bool Camera::isBoxVisible(float minX, float minY, float maxX, float maxY, float z) const {
  // The depth in front of the camera plane widens the box so that objects near its edges are
  // not dropped too early.
  const float depth = std::max(0.0f, position.z - z);
  const float growX = depth * depthSpreadX;
  const float growY = depth * depthSpreadY;
  minX -= growX;
  maxX += growX;
  minY -= growY;
  maxY += growY;
  for (int i = 0; i < 4; ++i) {
    const FrustumPlane& plane = planes[i];
    if (plane.normal == Vector3()) continue;
    // The corner that lies furthest inside: the box is out only when even that one is outside.
    const float x = plane.normal.x > 0.0f ? minX : maxX;
    const float y = plane.normal.y > 0.0f ? minY : maxY;
    if (plane.normal.dot(Vector3(x, y, z)) > plane.value) return false;
  }
  return true;
}

}  // namespace ORV
