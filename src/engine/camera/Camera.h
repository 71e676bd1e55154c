#pragma once
// Camera: what the graphics adapter reads of a view and writes back into it.
// The adapter builds the view and projection from the position, field of view
// and near and far distances, and stores the eye and look-at points and the
// five frustum planes it derived, which culling then reads (isBoxVisible).

#include <cstdint>

#include "engine/core/Vector3.h"

namespace ORV {

/// A plane: inside means normal . p <= value.
struct FrustumPlane {
  Vector3 normal;
  float value = 0.0f;
};

class Camera {
 public:
  /// Plane order.
  static constexpr int kLeft = 0;
  static constexpr int kRight = 1;
  static constexpr int kTop = 2;
  static constexpr int kBottom = 3;
  static constexpr int kNear = 4;

  void setPosition(float x, float y, float z) { position = Vector3(x, y, z); }

  /// True when the box (minX, minY, maxX, maxY) at depth z is on the inner side of every
  /// frustum plane; an all-zero plane (not derived yet) accepts everything.
  bool isBoxVisible(float minX, float minY, float maxX, float maxY, float z) const;

  std::uint32_t is2D = 0;
  float nearZ = 1.0f;
  float farZ = 1000.0f;
  /// Vertical field of view.
  float fovYRad = 0.785398f;
  Vector3 position;
  /// Written by the adapter.
  Vector3 lookAt;
  Vector3 eye;
  FrustumPlane planes[5];
  /// A box at depth d in front of the camera plane is widened by d x fx and d x fy for culling.
  float depthSpreadX = 0.0f;
  float depthSpreadY = 0.0f;
};

}  // namespace ORV
