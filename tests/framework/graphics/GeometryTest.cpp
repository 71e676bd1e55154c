/*
 * Checks the transform arithmetic under the renderer against values worked out by hand: matrices,
 * scalar helpers, the transform that keeps components and a matrix side by side, rectangles and
 * clip boxes. Matrices act on column vectors, so in a product the right-hand factor is applied
 * first, and translation sits in column 3. Results that pass through trigonometry are compared
 * with a tolerance through the two expectNear helpers, and plain copies exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/AARectangle.h"
#include "framework/graphics/LocationTransform.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/ScissorClip.h"
#include "support/AssertCatcher.h"

using namespace Vesk;

namespace {

void expectNear(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

void expectNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(a.m[k], b.m[k], tol) << "element " << k;
}

}  // namespace

TEST(MatrixTest, rotationsTurnPointsTheDocumentedWay) {
  // Rz(90) maps x to y (clockwise on a y-down screen); translation lives in column 3.
  expectNear(transformPoint(buildRotationZMatrix(90), {1, 0, 0}), {0, 1, 0});
  expectNear(transformPoint(buildRotationXMatrix(90), {0, 1, 0}), {0, 0, 1});
  expectNear(transformPoint(buildRotationYMatrix(90), {0, 0, 1}), {1, 0, 0});
  // The scale acts first, then the move: 1 * 2 + 1 = 3, 1 * 2 + 2 = 4, 1 * 2 + 3 = 5.
  expectNear(transformPoint(buildTranslationMatrix({1, 2, 3}) * buildScaleMatrix(2, 2, 2), {1, 1, 1}),
             {3, 4, 5});
}

TEST(MatrixTest, screenOrthoMapsLogicalCornersToClipCorners) {
  // Bottom is given as 768 and top as 0, which makes logical y run downward: the origin lands at
  // the upper left of clip space, -1, 1.
  const Matrix4x4 p = buildOrthoMatrix(0, 1024, 768, 0, -1000, 1000);
  expectNear(transformPoint(p, {0, 0, 0}), {-1, 1, 0});
  expectNear(transformPoint(p, {1024, 768, 0}), {1, -1, 0});
}

TEST(MatrixTest, perspectiveWithHorizontalFovMatchesVerticalOfSameSpan) {
  // A 90-degree vertical fov on a square view equals a 90-degree horizontal one.
  const Matrix4x4 v = buildPerspectiveMatrix(1, 90, 100, 100, 1, 10);
  // The first argument chooses the axis the angle applies to, 1 for vertical and 0 for horizontal.
  const Matrix4x4 h = buildPerspectiveMatrix(0, 90, 100, 100, 1, 10);
  expectNear(v, h);
  // 1 / tan(45 degrees) = 1. The -1 in the bottom row makes w equal to -z, and a point on the near
  // plane, z = -1, comes out at depth -1.
  EXPECT_NEAR(v(0, 0), 1.0f, 1e-5f);
  EXPECT_EQ(v(3, 2), -1.0f);
  EXPECT_EQ(v(3, 3), 0.0f);
  expectNear(transformPoint(v, {0, 0, -1}), {0, 0, -1});
}

TEST(MatrixTest, inverseTimesMatrixIsIdentity) {
  // Rotation together with unequal scales means a plain transpose would not pass as the inverse.
  const Matrix4x4 m = composeMatrix({3, -4, 5}, {10, 20, 30}, {2, 0.5f, 3}, 1);
  expectNear(invertMatrix(m) * m, kIdentityMatrix);
  // Transposing just moves elements about, so the tolerance can be zero.
  expectNear(transposeMatrix(transposeMatrix(m)), m, 0.0f);
}

TEST(MatrixTest, composeAndDecomposeRoundTripInBothOrders) {
  for (int order : {0, 1}) {
    SCOPED_TRACE(order);
    const Matrix4x4 m = composeMatrix({1, 2, 3}, {10, 20, 30}, {2, 3, 4}, order);
    // The order must be the one used to compose, or the same matrix would be read as other angles
    // and scales.
    const LocationComponents c = decomposeMatrix(m, 1, order);
    expectNear(c.position, {1, 2, 3});
    expectNear(c.rotation, {10, 20, 30}, 1e-3f);
    expectNear(c.scale, {2, 3, 4});
  }
}

TEST(MatrixTest, negativeDiagonalGivesNegativeScale) {
  const LocationComponents c = decomposeMatrix(buildScaleMatrix(-2, 1, 1), 1, 1);
  EXPECT_FLOAT_EQ(c.scale.x, -2.0f);
  // getMatrixScale reports magnitudes, so the sign that decomposeMatrix recovers is lost here.
  expectNear(getMatrixScale(buildScaleMatrix(-2, 1, 1)), {2, 1, 1});
}

TEST(MatrixTest, localHelpersActInTheMatrixAxes) {
  Matrix4x4 m = buildRotationZMatrix(90);
  scaleMatrixColumns(m, 2, 2, 2);
  translateMatrixLocal(m, 1, 0, 0);
  // After the turn the local x axis points along y, and scaling the columns makes it 2 long, so
  // one local step moves the origin to 0, 2, 0.
  expectNear(Vector3{m(0, 3), m(1, 3), m(2, 3)}, {0, 2, 0});
  setMatrixTranslation(m, 7, 8, 9);
  expectNear(Vector3{m(0, 3), m(1, 3), m(2, 3)}, {7, 8, 9});
}

TEST(MatrixTest, elementAccessOutsideTheMatrixStops) {
  // The catcher must be alive before the bad accesses, since it turns a fired assertion into the
  // exception expected below.
  TestSupport::AssertCatcher catcher;
  Matrix4x4 m;
  EXPECT_THROW(m.getValue(4, 0), TestSupport::AssertionFired);
  EXPECT_THROW(m.setValue(0, -1, 1.0f), TestSupport::AssertionFired);
  EXPECT_EQ(m.getValue(3, 3), 1.0f);
}

TEST(ScalarHelpersTest, approachAndInterpolate) {
  // The step is given as a positive size and the direction comes from the target. A step that
  // would pass the target stops on it, as 0 towards 2 by 3 gives 2.
  EXPECT_EQ(approachValue(0, 10, 3), 3);
  EXPECT_EQ(approachValue(0, -10, 3), -3);
  EXPECT_EQ(approachValue(0, 2, 3), 2);
  EXPECT_EQ(approachValue(5, 5, 0), 5);

  // The interval may run backwards: from 4 to 2, t = 5 lies before the start and gives 0, and t =
  // 1 lies past the end and gives 10.
  struct Case {
    float t0, t1, t, expected;
  } cases[] = {{2, 4, 3, 5}, {2, 4, 1, 0}, {2, 4, 5, 10}, {4, 2, 3, 5}, {4, 2, 5, 0}, {4, 2, 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t0 << ".." << c.t1 << " at " << c.t);
    EXPECT_FLOAT_EQ(interpolateClamped(0, 10, c.t0, c.t1, c.t), c.expected);
  }
  EXPECT_FLOAT_EQ(interpolateGeometric(1, 100, 0, 2, 1), 10.0f);
  // The value is 1 * 100 ^ (t / 2), which is 10 at t = 1. It is not clamped, so t = 4 gives 100
  // squared.
  EXPECT_FLOAT_EQ(interpolateGeometric(1, 100, 0, 2, 4), 10000.0f);
  EXPECT_FLOAT_EQ(vectorLength2({3, 4}), 5.0f);
  EXPECT_FLOAT_EQ(dotProduct3({1, 2, 3}, {4, 5, 6}), 32.0f);
}

TEST(LocationTransformTest, rotationSurvivesMatrixRoundTrip) {
  LocationTransform a;
  a.setRotation(10, 20, 30);
  LocationTransform b;
  // Setting a matrix leaves the components stale. The first getRotation() decomposes it and keeps
  // the result, after which both forms are valid.
  b.setMatrix(a.getMatrix());
  EXPECT_FALSE(b.areComponentsValid());
  expectNear(b.getRotation(), {10, 20, 30}, 1e-3f);
  EXPECT_TRUE(b.areComponentsValid());
  EXPECT_TRUE(b.isMatrixValid());
}

TEST(LocationTransformTest, positionWritesReachEveryValidFormWithoutInvalidating) {
  LocationTransform t;
  t.setX(5);
  EXPECT_TRUE(t.areComponentsValid());
  EXPECT_TRUE(t.isMatrixValid());
  EXPECT_EQ(t.getComponents().position.x, 5);
  EXPECT_EQ(t.getMatrix()(0, 3), 5);

  // With only the matrix valid, reads and writes go to column 3 and nothing is decomposed.
  LocationTransform m;
  m.setMatrix(buildTranslationMatrix({1, 2, 3}));
  m.setY(9);
  EXPECT_FALSE(m.areComponentsValid());
  expectNear(m.getPosition(), {1, 9, 3});
}

TEST(LocationTransformTest, movesScaleWithTheTransform) {
  LocationTransform t;
  t.setScale(3, 1, 1);
  t.setRotationZ(45);
  t.moveX(2);
  // moveX multiplies by the x scale, 2 * 3 = 6, but ignores the rotation, so y stays 0.
  // translateLocal below follows both.
  EXPECT_FLOAT_EQ(t.getX(), 6.0f);
  EXPECT_FLOAT_EQ(t.getY(), 0.0f);

  LocationTransform local;
  local.setRotationZ(90);
  local.setScale(2);
  local.translateLocal(1, 0, 0);
  expectNear(local.getPosition(), {0, 2, 0});
}

TEST(AARectangleTest, cornersAreOrderedAndUnionsGrow) {
  // The corners are given crosswise, and the constructor sorts each axis separately.
  const AARectangle r(Vector2{5, 1}, Vector2{2, 7});
  EXPECT_EQ(r.x0, 2);
  EXPECT_EQ(r.y0, 1);
  EXPECT_EQ(r.x1, 5);
  EXPECT_EQ(r.y1, 7);
  EXPECT_EQ(r.getWidth(), 3);
  EXPECT_EQ(r.getHeight(), 6);

  const AARectangle moved = AARectangle(4, 4, 0, 0).translated({1, 2});
  EXPECT_EQ(moved.x0, 1);
  EXPECT_EQ(moved.y0, 2);
  EXPECT_EQ(moved.x1, 5);
  EXPECT_EQ(moved.y1, 6);

  // A union started from the default rectangle includes the origin.
  AARectangle u;
  u.merge(AARectangle(10, 10, 20, 20));
  EXPECT_EQ(u.x0, 0);
  EXPECT_EQ(u.x1, 20);
}

// A clip rectangle's window pixels: its corners through the matrices into the viewport (GL's y
// upward), edges rounded to the nearest pixel boundary, and the part inside another box.
TEST(ScissorClipTest, aRectangleCoversTheWindowPixelsWhoseCentresItHolds) {
  using Box = Vesk::ScissorClip::Box;
  const Vesk::Matrix4x4 screen = Vesk::buildOrthoMatrix(0, 1024, 768, 0, -1000, 1000);
  // Input rectangles are measured from the top left in logical units, expected boxes from the
  // bottom left in window pixels. In the first case the lower edge is 195 + 404 = 599, so the box
  // starts at 768 - 599 = 169. With the viewport at 100, 50 the start is 50 + 768 - 10 = 808.
  const struct {
    const char* name;
    Vesk::Matrix4x4 modelView;
    Box viewport;
    float x, y, w, h;
    Box expected;
  } cases[] = {
      {"1:1", Vesk::kIdentityMatrix, {0, 0, 1024, 768}, 239, 195, 546, 404, {239, 169, 546, 404}},
      {"moved",
       Vesk::buildTranslationMatrix({10, 20, 0}),
       {0, 0, 1024, 768},
       0,
       0,
       100,
       50,
       {10, 698, 100, 50}},
      {"half pixels round up", Vesk::kIdentityMatrix, {0, 0, 1024, 768}, 9.5f, 0, 10, 768, {10, 0, 10, 768}},
      {"a window twice the canvas",
       Vesk::kIdentityMatrix,
       {0, 0, 2048, 1536},
       0,
       0,
       512,
       384,
       {0, 768, 1024, 768}},
      {"a viewport off the corner",
       Vesk::kIdentityMatrix,
       {100, 50, 1024, 768},
       0,
       0,
       10,
       10,
       {100, 808, 10, 10}},
      {"empty", Vesk::kIdentityMatrix, {0, 0, 1024, 768}, 40, 40, 0, 10, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Edges are rounded, not the width: 9.5 and 19.5 become 10 and 20, which keeps the width at
    // 10. An empty rectangle gives an all-zero box.
    EXPECT_EQ(Vesk::ScissorClip::windowBox(screen, c.modelView, c.viewport, c.x, c.y, c.w, c.h), c.expected);
  }
  // Across, 16 to 48 is cut at 32, which leaves 16. Boxes that do not meet get size 0 and never a
  // negative one, placed at the larger of the two starts.
  EXPECT_EQ(Vesk::ScissorClip::intersect({0, 0, 32, 64}, {16, 8, 32, 8}), (Box{16, 8, 16, 8}));
  EXPECT_EQ(Vesk::ScissorClip::intersect({0, 0, 0, 0}, {16, 8, 32, 8}), (Box{16, 8, 0, 0}));
  EXPECT_EQ(Vesk::ScissorClip::intersect({0, 0, 10, 10}, {20, 20, 5, 5}), (Box{20, 20, 0, 0}));
}
