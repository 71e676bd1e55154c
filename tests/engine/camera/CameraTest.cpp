// The camera's frustum data (seen rectangle, edge sight lines, culling), the
// view registry, and the eased value curves.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/BaseCurveParams.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"

namespace {

constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

// updateFrustum() comes last because the rectangle and sight lines are derived from the position
// set before it.
ORV::Camera cameraAt(ORV::Vector3 pos) {
  ORV::Camera camera;
  camera.setPosition(pos);
  camera.updateFrustum(kWidth, kHeight);
  return camera;
}

}  // namespace

TEST(CameraTest, theSeenRectangleIsCentredOnTheEyeAndCullingFollowsItsEdges) {
  const ORV::Camera camera = cameraAt({10, 5, 150});
  // Half the view's height at distance 150 from the plane z = 0; the width follows from the 4:3
  // screen. visibleRect is ordered left, top, right, bottom with y upwards, so its second value is
  // the larger y.
  const float halfHeight = 150.0f * std::tan(camera.fovYRad * 0.5f);
  const float halfWidth = halfHeight * kWidth / kHeight;
  EXPECT_NEAR(camera.visibleRect[0], 10 - halfWidth, 1e-3f);
  EXPECT_NEAR(camera.visibleRect[1], 5 + halfHeight, 1e-3f);
  EXPECT_NEAR(camera.visibleRect[2], 10 + halfWidth, 1e-3f);
  EXPECT_NEAR(camera.visibleRect[3], 5 - halfHeight, 1e-3f);
  // the edge midpoints mirror each other about the eye
  EXPECT_NEAR(camera.edgeMidpoints[ORV::Camera::kLeft].x + camera.edgeMidpoints[ORV::Camera::kRight].x, 20,
              1e-3f);
  EXPECT_NEAR(camera.edgeMidpoints[ORV::Camera::kTop].y + camera.edgeMidpoints[ORV::Camera::kBottom].y, 10,
              1e-3f);
  // Kept per unit of depth: the half width at a given distance is that distance times this value.
  EXPECT_NEAR(camera.horizontalExtent, halfWidth / 150.0f, 1e-5f);

  const float left = camera.visibleRect[0];
  // The last argument is the box's depth. Overlapping the edge by 0.001 is enough to be seen,
  // ending 0.01 short of it is not. At depth -50 the eye is 200 away instead of 150, so the half
  // width grows by a third and the same box comes into view.
  EXPECT_TRUE(camera.isBoxVisible(left - 2, 0, left + 1e-3f, 1, 0));
  EXPECT_FALSE(camera.isBoxVisible(left - 2, 0, left - 1e-2f, 1, 0));
  // further back the view widens
  EXPECT_TRUE(camera.isBoxVisible(left - 2, 0, left - 1e-2f, 1, -50));
  EXPECT_FALSE(camera.isBoxVisible(0, camera.visibleRect[1] + 0.1f, 1, camera.visibleRect[1] + 1, 0));

  ORV::Vector2 corners[4];
  camera.getCornersAtDepth(corners, 0.0f);
  EXPECT_NEAR(corners[0].x, left, 1e-3f);
  EXPECT_NEAR(corners[3].y, camera.visibleRect[3], 1e-3f);
}

// What the draw culls: boxes beyond half a view (at their depth) past the view's edges; a frustum
// not derived yet culls nothing.
TEST(CameraTest, theDrawKeepsWhatComesWithinHalfAViewOfTheView) {
  const ORV::Camera camera = cameraAt({10, 5, 150});
  const float left = camera.visibleRect[0], right = camera.visibleRect[2];
  const float top = camera.visibleRect[1], bottom = camera.visibleRect[3];
  const float width = right - left, height = top - bottom;
  struct Case {
    const char* name;
    float minX, minY, maxX, maxY, z;
    bool near;
  };
  // The limit lies half a view beyond the edge: a box ending 0.3 widths out is kept, one ending
  // 0.51 out is culled. In the last case the distance doubles to 300, so the right edge moves out
  // by 0.5 widths and the margin grows to 1; the limit is then 1.5 widths out and the box starting
  // at 0.6 is near.
  const Case cases[] = {
      {"inside", 9, 4, 11, 6, 0, true},
      {"off the left edge, within half a view", left - 0.4f * width, 4, left - 0.3f * width, 6, 0, true},
      {"past half a view on the left", left - 0.6f * width, 4, left - 0.51f * width, 6, 0, false},
      {"past half a view on the right", right + 0.51f * width, 4, right + 0.6f * width, 6, 0, false},
      {"past half a view above", 9, top + 0.51f * height, 11, top + 0.6f * height, 0, false},
      {"within half a view below", 9, bottom - 0.45f * height, 11, bottom - 0.4f * height, 0, true},
      // farther back the view and its margin widen with the depth
      {"past half a view at 0, within it 150 back", right + 0.6f * width, 4, right + 0.7f * width, 6, -150,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(camera.isBoxNearView(c.minX, c.minY, c.maxX, c.maxY, c.z, ORV::Camera::kDrawMargin), c.near);
  }
  EXPECT_TRUE(ORV::Camera().isBoxNearView(1e6f, 1e6f, 1e6f + 1, 1e6f + 1, 0, ORV::Camera::kDrawMargin));
}

TEST(CameraTest, aCameraCloseToThePlaneSeesAtLeastFortyByTwenty) {
  // At distance 5 the minimum size takes over from the field of view, still centred on the eye: x
  // from -17 to 23, y from -12 to 8.
  const ORV::Camera camera = cameraAt({3, -2, 5});
  EXPECT_NEAR(camera.visibleRect[2] - camera.visibleRect[0], 40.0f, 1e-4f);
  EXPECT_NEAR(camera.visibleRect[1] - camera.visibleRect[3], 20.0f, 1e-4f);
  EXPECT_NEAR((camera.visibleRect[0] + camera.visibleRect[2]) * 0.5f, 3.0f, 1e-4f);
  EXPECT_NEAR((camera.visibleRect[1] + camera.visibleRect[3]) * 0.5f, -2.0f, 1e-4f);

  ORV::Camera half;
  // The third viewport value is a fraction of the screen width: 0.5 * 1024 = 512.
  half.viewport[2] = 0.5f;
  half.updateAspect(kWidth, kHeight);
  EXPECT_NEAR(half.aspect, 512.0f / 768.0f, 1e-6f);
}

TEST(CameraTest, removingTheCurrentViewHandsCurrencyToTheFirstRemaining) {
  ORV::CameraRegistry registry;
  ORV::CameraView* main = registry.createView("Main View", true, 0);
  ORV::CameraView* second = registry.createView("Second", true, 1);
  EXPECT_EQ(registry.getCurrentView(), main);
  // Giving a view a camera switches its rectangle mode but does not make the view current: main
  // still is, and it has no camera, hence the null below.
  registry.createCamera(*second);
  EXPECT_EQ(second->rectangleMode, ORV::ViewRectangleMode::FromCamera);
  EXPECT_EQ(registry.getCurrentCamera(), nullptr);
  registry.removeView(main);
  EXPECT_EQ(registry.getCurrentView(), second);
  registry.removeView(second);
  EXPECT_EQ(registry.getCurrentView(), nullptr);
  EXPECT_TRUE(registry.getViews().empty());
}

TEST(CurveParamsTest, curvesShapeRangeAndClampTheirInput) {
  const float logistic0 = ORV::LogisticParams().computeShape(0.0f);
  const float logistic025 = ORV::LogisticParams().computeShape(0.25f);
  struct Case {
    const char* name;
    float x;
    bool wrap;
    bool invert;
    float expected;
  } cases[] = {
      {"start", 0.0f, false, false, 0.0000123f},
      {"middle", 0.5f, false, false, 0.5000123f},
      {"end, clamped from above 1", 1.0f, false, false, 1.0f},
      {"below the range, clamped", -3.0f, false, false, logistic0},
      {"below the range, wrapped", -3.0f, true, false, 1.0f},
      {"above the range, wrapped", 2.25f, true, false, logistic025},
      {"inverted start", 0.0f, false, true, 1.0f - 0.0000123f},
      {"inverted end", 1.0f, false, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::LogisticParams curve;
    curve.wrapInput = c.wrap ? 1u : 0u;
    curve.invertOutput = c.invert ? 1u : 0u;
    // The tolerance is far below 0.0000123, so the shape's small residue is checked too. Wrapping
    // takes 2.25 to 0.25, while -3 lands on the end of the range and not on its start.
    EXPECT_NEAR(curve.evaluate(c.x), c.expected, 2e-7f);
  }

  // The base curve's own shape adds nothing here, so the offset is the whole result.
  ORV::BaseCurveParams flat;
  flat.outputOffset = 0.25f;
  EXPECT_EQ(flat.evaluate(0.7f), 0.25f);
  // With the limits crossed, 0.25 lies below both; it is raised to 0.8 and not pulled back to 0.5.
  flat.outputMin = 0.8f;
  flat.outputMax = 0.5f;
  // the minimum wins even above the maximum
  EXPECT_EQ(flat.evaluate(0.7f), 0.8f);
}
