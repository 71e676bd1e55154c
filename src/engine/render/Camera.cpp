/*
 * Turns a camera's position, field of view and viewport into the data that culling reads.
 * updateFrustum projects points of the screen onto the plane z = 0 through offsetPerUnitDepth,
 * then stores edge slopes, a visible rectangle and corner directions. The queries at a given depth
 * work from those stored values and frustumEye, not from position, so a moved camera answers with
 * its old view until updateFrustum runs again.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/render/GFXAdapter.h"
#include "framework/device/LogicalScreen.h"

namespace ORV {

namespace {

/// The adapter's screen size, or the logical screen without an adapter.
void screenSize(float& width, float& height) {
  if (const GFXAdapter* adapter = GFXAdapter::instance()) {
    width = float(adapter->getScreenWidth());
    height = float(adapter->getScreenHeight());
    return;
  }
  width = float(Vesk::getLogicalScreenWidth());
  height = float(Vesk::getLogicalScreenHeight());
}

/// A sight line from eye to a point of z = 0 as slope and inverse z component.
EdgeSlope sightSlope(const Vector3& eye, Vector2 point, bool horizontal) {
  const Vector3 d(point.x - eye.x, point.y - eye.y, -eye.z);
  const float length = d.length();
  EdgeSlope slope;
  float z = 0.0001f;
  // With the eye exactly on the target point the length is 0: the slope stays 0 and inverseZ
  // becomes 1 / 0.0001 = 10000, so later products stay finite.
  if (length != 0.0f) {
    slope.slope = (horizontal ? d.x : d.y) / length;
    z = d.z / length;
    // parallel to the plane: no division by zero
    if (z == 0.0f) z = 0.0001f;
  }
  slope.inverseZ = 1.0f / z;
  return slope;
}

Vector3 unitOrZero(const Vector3& v) {
  const float length = v.length();
  return length > 0.0f ? v * (1.0f / length) : Vector3();
}

}  // namespace

void Camera::applyToGfx() {
  if (GFXAdapter* adapter = GFXAdapter::instance())
    adapter->setCamera(this, position.x, position.y, position.z);
}

// Screen pixels are mapped to -1..1 and scaled by the tangent of half the view angle, with y
// flipped because screen y runs downwards. For 800 x 600 and a 90 degree fovYRad, halfHeight is 1
// and halfWidth 1.333, so pixel (800, 0) gives (1.333, 1).
Vector2 Camera::offsetPerUnitDepth(float screenX, float screenY, float screenWidth,
                                   float screenHeight) const {
  // A zero offset puts every projected point under the eye, which leaves the view with no width;
  // isBoxNearView then answers true.
  if (screenWidth <= 0.0f || screenHeight <= 0.0f) return {};
  const float halfHeight = std::tan(fovYRad * 0.5f);
  const float halfWidth = halfHeight * screenWidth / screenHeight;
  return {(2.0f * screenX / screenWidth - 1.0f) * halfWidth,
          (1.0f - 2.0f * screenY / screenHeight) * halfHeight};
}

void Camera::updateFrustum() {
  float width = 0.0f;
  float height = 0.0f;
  screenSize(width, height);
  updateFrustum(width, height);
}

void Camera::updateFrustum(float screenWidth, float screenHeight) {
  applyToGfx();
  frustumEye = position;
  const float w = screenWidth;
  const float h = screenHeight;
  const float left = w * viewport[0];
  const float right = w * viewport[2];
  const float top = h * viewport[1];
  const float bottom = h * viewport[3];
  const float midX = left + w * std::fabs(viewport[2] - viewport[0]) * 0.5f;
  const float midY = top + h * std::fabs(viewport[3] - viewport[1]) * 0.5f;
  const Vector2 eyeXY(frustumEye.x, frustumEye.y);
  const auto onPlane = [&](float sx, float sy) {
    // The eye's z is its distance from the plane z = 0, so it scales the offset per unit of depth.
    return eyeXY + offsetPerUnitDepth(sx, sy, w, h) * frustumEye.z;
  };

  edgeMidpoints[kLeft] = onPlane(left, midY);
  edgeMidpoints[kRight] = onPlane(right, midY);
  edgeMidpoints[kTop] = onPlane(midX, top);
  edgeMidpoints[kBottom] = onPlane(midX, bottom);
  for (int i = 0; i < 4; ++i)
    edgeSlopes[i] = sightSlope(frustumEye, edgeMidpoints[i], i == kLeft || i == kRight);

  const Vector2 leftTop = onPlane(left, top);
  const Vector2 rightBottom = onPlane(right, bottom);
  visibleRect[0] = leftTop.x;
  visibleRect[1] = leftTop.y;
  visibleRect[2] = rightBottom.x;
  visibleRect[3] = rightBottom.y;
  const float seenWidth = visibleRect[2] - visibleRect[0];
  // Widening keeps the centre: 5..15 becomes -10..30. An extent of zero or less (no screen size,
  // or an eye at or below z = 0) is left alone. The edge slopes were taken before this, so the
  // minimum size reaches visibleRect and cornerDirections but not the box tests.
  if (seenWidth > 0.0f && seenWidth < kMinVisibleWidth) {
    const float centre = (visibleRect[0] + visibleRect[2]) * 0.5f;
    visibleRect[0] = centre - kMinVisibleWidth * 0.5f;
    visibleRect[2] = centre + kMinVisibleWidth * 0.5f;
  }
  const float seenHeight = visibleRect[1] - visibleRect[3];
  if (seenHeight > 0.0f && seenHeight < kMinVisibleHeight) {
    const float centre = (visibleRect[1] + visibleRect[3]) * 0.5f;
    visibleRect[1] = centre + kMinVisibleHeight * 0.5f;
    visibleRect[3] = centre - kMinVisibleHeight * 0.5f;
  }
  const float xs[4] = {visibleRect[0], visibleRect[2], visibleRect[0], visibleRect[2]};
  const float ys[4] = {visibleRect[1], visibleRect[1], visibleRect[3], visibleRect[3]};
  for (int i = 0; i < 4; ++i) {
    cornerDirections[i] = unitOrZero(Vector3(xs[i] - frustumEye.x, ys[i] - frustumEye.y, -frustumEye.z));
  }

  // Slope times inverseZ cancels the vector's length and leaves x offset over depth. Only the left
  // edge is used, so this is half the seen width when the viewport is centred on the screen.
  horizontalExtent = std::fabs(edgeSlopes[kLeft].slope * edgeSlopes[kLeft].inverseZ);
  verticalExtent = w != 0.0f ? horizontalExtent * h / w : 0.0f;
  tanFov = std::fabs(std::tan(fovYRad));
  tanScaledFov = w != 0.0f ? std::fabs(std::tan(fovYRad * h / w)) : 0.0f;
}

void Camera::updateAspect() {
  float width = 0.0f;
  float height = 0.0f;
  screenSize(width, height);
  updateAspect(width, height);
}

void Camera::updateAspect(float screenWidth, float screenHeight) {
  const float covered = std::fabs(viewport[3] - viewport[1]) * screenHeight;
  // A viewport or screen without height keeps the previous aspect instead of dividing by zero.
  if (covered != 0.0f) aspect = std::fabs(viewport[2] - viewport[0]) * screenWidth / covered;
}

// Each edge moves away from the eye in proportion to depth. With the eye at z = 150 and the left
// midpoint 100 to its left, slope times inverseZ is 0.667; at z = 50, dz is -100 and the edge lies
// 66.7 to the left.
Camera::ViewAtDepth Camera::viewAtDepth(float z) const {
  const float dz = z - frustumEye.z;
  const EdgeSlope& l = edgeSlopes[kLeft];
  const EdgeSlope& r = edgeSlopes[kRight];
  const EdgeSlope& t = edgeSlopes[kTop];
  const EdgeSlope& b = edgeSlopes[kBottom];
  return {frustumEye.x + dz * l.inverseZ * l.slope, frustumEye.x + dz * r.inverseZ * r.slope,
          frustumEye.y + dz * b.inverseZ * b.slope, frustumEye.y + dz * t.inverseZ * t.slope};
}

bool Camera::isBoxVisible(float minX, float minY, float maxX, float maxY, float z) const {
  const ViewAtDepth view = viewAtDepth(z);
  return !(view.left > maxX || view.right < minX || minY > view.top || maxY < view.bottom);
}

bool Camera::isBoxNearView(float minX, float minY, float maxX, float maxY, float z, float fraction) const {
  const ViewAtDepth view = viewAtDepth(z);
  const float width = view.right - view.left;
  const float height = view.top - view.bottom;
  // Also taken for depths at or beyond the eye, where the edges meet or swap sides; such boxes
  // count as near, so they are not culled.
  if (!(width > 0.0f) || !(height > 0.0f)) return true;
  // A view from -100 to 100 with fraction 0.5 gets a margin of 100, so boxes reaching into
  // -200..200 count as near.
  const float mx = width * fraction;
  const float my = height * fraction;
  return !(view.left - mx > maxX || view.right + mx < minX || minY > view.top + my ||
           maxY < view.bottom - my);
}

void Camera::getCornersAtDepth(Vector2 (&out)[4], float z) const {
  for (int i = 0; i < 4; ++i) {
    const Vector3& c = cornerDirections[i];
    // Zero when the eye lies on z = 0 or unitOrZero had no length to work with; callers that
    // cannot rule this out should fill out beforehand.
    if (c.z == 0.0f) continue;
    const float k = (z - frustumEye.z) / c.z;
    out[i] = Vector2(frustumEye.x + c.x * k, frustumEye.y + c.y * k);
  }
}

bool Camera::intersectLinePlane(const Vector3& normal, float distance, const Vector3& origin,
                                const Vector3& direction, Vector3& outPoint, float& outT) {
  const float denominator = normal.dot(direction);
  if (denominator == 0.0f) return false;
  // Solves normal . (origin + direction t) = distance for t. With normal (0, 0, 1), distance 0,
  // origin z 150 and direction z -1, t is 150. A negative t means the plane lies behind the
  // origin.
  outT = (distance - normal.dot(origin)) / denominator;
  outPoint = origin + direction * outT;
  return true;
}

}  // namespace ORV
