#pragma once
// Camera: the camera of a view. It holds the projection settings (field of
// view, near and far, the part of the screen it covers), the position the
// camera director gives it, and what is derived from them once per frame by
// updateFrustum: the rectangle of the plane z = 0 it sees (at least 40 x 20),
// the slopes of the screen edges and the sight lines through the screen
// corners, which culling (isBoxVisible) and border placement read.
//
// The graphics adapter's set-camera (applyToGfx) builds its matrices from the
// camera and writes back the eye, the look-at point and five frustum planes.
// The frustum data itself is derived from the projection the adapter uses
// (looking down -z, +y up, fovYRad the full vertical angle, the screen aspect),
// so that it is the same with or without an adapter.
//
// Screen sizes are pixels, y downwards; the viewport is in fractions of them.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

/// A plane: inside means normal . p <= value.
struct FrustumPlane {
  Vector3 normal;
  float value = 0.0f;
};

/// A screen edge's sight line: the x (left, right) or y (top, bottom) component
/// of the unit vector from the eye to the edge's midpoint on z = 0, and 1 / its z component.
struct EdgeSlope {
  float slope = 0.0f;
  float inverseZ = 0.0f;
};

class Camera {
 public:
  /// Plane and edge order.
  static constexpr int kLeft = 0;
  static constexpr int kRight = 1;
  static constexpr int kTop = 2;
  static constexpr int kBottom = 3;
  static constexpr int kNear = 4;
  /// The least rectangle of z = 0 a camera is taken to see.
  static constexpr float kMinVisibleWidth = 40.0f;
  static constexpr float kMinVisibleHeight = 20.0f;

  void setPosition(float x, float y, float z) { position = Vector3(x, y, z); }
  void setPosition(const Vector3& pos) { position = pos; }

  /// The graphics adapter's set-camera with this camera at its position; nothing without an adapter.
  void applyToGfx();
  /// Derives the frustum data from the position and the adapter's screen size
  /// (the logical screen without an adapter).
  void updateFrustum();
  /// The same for a screen of width x height pixels.
  void updateFrustum(float screenWidth, float screenHeight);
  /// aspect := |x1 - x0| x width / (|y1 - y0| x height), from the adapter's screen.
  void updateAspect();
  void updateAspect(float screenWidth, float screenHeight);
  /// True unless the box (minX, minY, maxX, maxY) at depth z lies wholly beyond
  /// one screen edge's sight line; touching an edge counts as visible. Needs updateFrustum.
  bool isBoxVisible(float minX, float minY, float maxX, float maxY, float z) const;
  /// Whether the box at depth z comes within `fraction` of the view's width and height
  /// (at that depth) of the view: what lies farther cannot show this frame, whatever the
  /// camera did since updateFrustum. True while the frustum is not derived (a flat view).
  bool isBoxNearView(float minX, float minY, float maxX, float maxY, float z, float fraction) const;
  /// The fraction the draw culls with: what lies more than half a view away is not drawn.
  static constexpr float kDrawMargin = 0.5f;
  /// Where the sight lines through the screen corners meet the plane of depth
  /// z, in the order (x0, y0), (x1, y0), (x0, y1), (x1, y1); a corner whose
  /// sight line is parallel to the plane leaves its slot untouched.
  void getCornersAtDepth(Vector2 (&out)[4], float z) const;
  /// The point where the line origin + t x direction meets the plane
  /// normal . p = distance; false when they are parallel.
  static bool intersectLinePlane(const Vector3& normal, float distance, const Vector3& origin,
                                 const Vector3& direction, Vector3& outPoint, float& outT);

  std::uint32_t is2D = 0;
  /// The seen rectangle of z = 0: left, top, right, bottom.
  float visibleRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float nearZ = 1.0f;
  float farZ = 10000.0f;
  /// The part of the screen covered: x0, y0, x1, y1 as fractions (y downwards).
  float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float aspect = 1.0f;
  /// Vertical field of view.
  float fovYRad = 0.7853982f;
  /// Points of z = 0 under the middle of the left, right, top and bottom screen edges.
  Vector2 edgeMidpoints[4];
  /// Copy of the position taken by updateFrustum.
  Vector3 frustumEye;
  EdgeSlope edgeSlopes[4];
  /// Unit vectors from the eye through the screen corners (x0, y0), (x1, y0), (x0, y1), (x1, y1).
  Vector3 cornerDirections[4];
  /// Written by the adapter's set-camera.
  Vector3 lookAt;
  Vector3 eye;
  FrustumPlane planes[5];
  /// Half the width seen per unit of depth, and the height to match.
  float horizontalExtent = 0.0f;
  float verticalExtent = 0.0f;
  float tanFov = 0.0f;
  float tanScaledFov = 0.0f;
  Vector3 position{0.0f, 0.0f, 150.0f};

 private:
  /// Where the sight lines through the screen edges meet the plane of depth z.
  struct ViewAtDepth {
    float left, right, bottom, top;
  };
  ViewAtDepth viewAtDepth(float z) const;
  /// The world offset per unit of camera distance under a screen point.
  Vector2 offsetPerUnitDepth(float screenX, float screenY, float screenWidth, float screenHeight) const;
};

}  // namespace ORV
