// Collision shapes: class ids, derived polygon data, mirroring, copies,
// swept bounds, moving-polyline change tracking, and reading shapes by class
// id through the world's shape factory.

#include <gtest/gtest.h>

#include <memory>

#include "PhysicsTestSupport.h"
#include "engine/physics/PhysShape.h"

using ORV::NameId;
using ORV::PhysShapeBox;
using ORV::PhysShapeCircle;
using ORV::PhysShapePolygon;
using ORV::Vector2;
using PhysicsTest::Bytes;

namespace {

// Builds shapes directly or from serialized bytes and checks the data they derive from them:
// corners, directions, normals, centroid and bounds. Streams hold only the defining values, so
// reading has to rebuild the rest. Flipping, scaled copies and polyline change tracking are
// checked for what they alter and what they must leave alone. The last test writes a shape through
// a base pointer and reads it back with the world's shape factory, which picks the class from the
// stored id.
class PhysShapeTest : public PhysicsTest::WorldFixture {};

// Returns a copy, so a result kept in a variable still shows the old points after the polygon
// changes.
std::vector<Vector2> pointsOf(const PhysShapePolygon& polygon) { return polygon.getPoints(); }

}  // namespace

TEST_F(PhysShapeTest, classIdsAreTheHashesOfTheNamesAndKindsFollowTheFamily) {
  struct Row {
    const char* name;
    std::uint32_t id;
  };
  const Row rows[] = {{"PhysShape", 0x9a8f1b0d},         {"PhysShapeCircle", 0xe9cce480},
                      {"PhysShapePolygon", 0xc262c210},  {"PhysShapeBox", 0xd1dd9fa9},
                      {"PhysShapePolyline", 0xf5a6e50f}, {"PhysShapeMovingPolyline", 0x1277923c}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NameId::fromCString(row.name).value(), row.id);
  }
  EXPECT_EQ(ORV::PhysShapeMovingPolyline::kClassId.value(), 0x1277923cu);
  ORV::PhysShapeBox box;
  // Kinds follow inheritance: a box is also a polygon and a shape, while a moving polyline is a
  // polyline but no polygon.
  EXPECT_TRUE(box.isKindOf(PhysShapePolygon::kClassId));
  EXPECT_TRUE(box.isKindOf(ORV::PhysShape::kClassId));
  ORV::PhysShapeMovingPolyline moving;
  EXPECT_TRUE(moving.isKindOf(ORV::PhysShapePolyline::kClassId));
  EXPECT_FALSE(moving.isKindOf(PhysShapePolygon::kClassId));
}

TEST_F(PhysShapeTest, boxReadFromDataBuildsItsCornersNormalsAndCentroid) {
  PhysShapeBox source({2, 1});
  const Bytes bytes = PhysicsTest::writeBytes(source, ORV::SerializeFlags::kData);
  // Only the two half extents are stored; the corners checked below are built on reading.
  ASSERT_EQ(bytes.size(), 8u);
  PhysShapeBox box;
  ASSERT_EQ(PhysicsTest::readBytes(box, bytes, ORV::SerializeFlags::kData), "");
  // Corners run clockwise from the lower left. Normal i belongs to the edge from corner i to the
  // next, so the first edge, going up the left side, faces (-1, 0).
  EXPECT_EQ(pointsOf(box), (std::vector<Vector2>{{-2, -1}, {-2, 1}, {2, 1}, {2, -1}}));
  EXPECT_EQ(box.getNormals(), (std::vector<Vector2>{{-1, 0}, {0, 1}, {1, 0}, {0, -1}}));
  EXPECT_EQ(box.getCentroid(), Vector2(0, 0));
  // the same half extents again leave the corners alone
  box.setFlipped(true);
  const std::vector<Vector2> flipped = pointsOf(box);
  box.setHalfExtents({2, 1});
  // The flipped corners start at (2, -1) and a fresh box starts at (-2, -1), so a needless rebuild
  // would show here.
  EXPECT_EQ(pointsOf(box), flipped);
}

TEST_F(PhysShapeTest, polygonPointsRoundTripAndRebuildTheirEdges) {
  PhysShapePolygon source;
  const Vector2 points[] = {{0, 0}, {0, 2}, {3, 0}};
  source.setPoints(points, 3);
  const Bytes bytes = PhysicsTest::writeBytes(source, ORV::SerializeFlags::kData);
  // A four-byte count followed by two floats for each of the three points.
  ASSERT_EQ(bytes.size(), 4u + 3u * 8u);
  PhysShapePolygon read;
  ASSERT_EQ(PhysicsTest::readBytes(read, bytes, ORV::SerializeFlags::kData), "");
  EXPECT_EQ(read.getPoints(), source.getPoints());
  EXPECT_EQ(read.getDirections(), source.getDirections());
  EXPECT_EQ(PhysicsTest::writeBytes(read, ORV::SerializeFlags::kData), bytes);
  Bytes absurd = bytes;
  // The count's high byte comes first, so this asks for 0x40000003 points from a 28-byte stream.
  // The read has to report an error.
  absurd[0] = 0x40;
  EXPECT_NE(PhysicsTest::readBytes(read, absurd, ORV::SerializeFlags::kData), "");
}

TEST_F(PhysShapeTest, flippingMirrorsKeepingTheWindingAndComesBack) {
  PhysShapePolygon polygon;
  const Vector2 points[] = {{1, 0}, {2, 1}, {3, 0}};
  polygon.setPoints(points, 3);
  polygon.setFlipped(true);
  // Negating x alone would reverse the winding, so the points after the first also change order.
  // Setting the same flag again must not mirror a second time.
  EXPECT_EQ(pointsOf(polygon), (std::vector<Vector2>{{-1, 0}, {-3, 0}, {-2, 1}}));
  polygon.setFlipped(true);
  EXPECT_EQ(pointsOf(polygon), (std::vector<Vector2>{{-1, 0}, {-3, 0}, {-2, 1}}));
  polygon.setFlipped(false);
  EXPECT_EQ(pointsOf(polygon), (std::vector<Vector2>{{1, 0}, {2, 1}, {3, 0}}));
}

TEST_F(PhysShapeTest, degeneratePolygonsHaveZeroEdgesAndContainEverything) {
  PhysShapePolygon repeated;
  const Vector2 points[] = {{0, 0}, {0, 0}, {1, 1}};
  repeated.setPoints(points, 3);
  // The first two points coincide, so the edge has no length to divide by; its direction and
  // normal stay zero.
  EXPECT_EQ(repeated.getDirections()[0], Vector2(0, 0));
  EXPECT_EQ(repeated.getNormals()[0], Vector2(0, 0));

  PhysShapePolygon empty;
  EXPECT_EQ(empty.getCentroid(), Vector2(0, 0));
  EXPECT_FALSE(empty.isValid());
  // Without edges there is nothing that could place the point outside.
  EXPECT_TRUE(empty.containsPoint({100, -3}));
}

TEST_F(PhysShapeTest, copiesScaleByShapeAndSkipMismatchedClasses) {
  PhysShapeCircle circle(2.0f), scaled;
  circle.copyScaledTo(scaled, {3, 0.5f});
  // The radius becomes 2 * 3 = 6, and the smaller factor of 0.5 plays no part.
  EXPECT_EQ(scaled.getRadius(), 6.0f);

  PhysShapeBox box({1, 1});
  // The classes differ, so the box has to keep its half extents of (1, 1).
  ORV::copyShapeScaled(circle, box, {2, 2});
  EXPECT_EQ(box.getHalfExtents(), Vector2(1, 1));

  PhysShapeBox target;
  ORV::copyShapeScaled(box, target, {2, 3});
  EXPECT_EQ(target.getHalfExtents(), Vector2(2, 3));
  // The corners have to follow the scaled extents too; corner 2 is the upper right one.
  EXPECT_EQ(target.getPoints()[2], Vector2(2, 3));
}

TEST_F(PhysShapeTest, polylineBoundsIgnoreThePositionsPassed) {
  ORV::PolyLine polyline;
  PhysicsTest::setPoints(polyline, {{0, 0}, {4, 2}});
  ORV::PhysShapePolyline shape;
  shape.setPolyline(&polyline);
  ORV::BoundingBox2 a, b;
  shape.computeSweptBounds({100, 100}, {-50, 3}, a, 1.0f);
  shape.computeSweptBounds({0, 0}, {0, 0}, b, 0.0f);
  // The bounds come from the polyline's own points, so different positions and last arguments give
  // the same box.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, ORV::BoundingBox2({0, 0}, {4, 2}));
}

TEST_F(PhysShapeTest, movingPolylineTracksChangesUntilStored) {
  ORV::PolyLine polyline;
  PhysicsTest::setPoints(polyline, {{0, 0}, {4, 0}});
  ORV::PhysShapeMovingPolyline shape;
  shape.setPolyline(&polyline);
  // Setting the polyline also records its points as the previous ones, so the first check finds no
  // change.
  shape.detectChange();
  EXPECT_FALSE(shape.hasChanged());
  // A shift of 0.0001 already counts as a change.
  polyline.points().setPointPosition({4, 0.0001f}, 1);
  shape.detectChange();
  EXPECT_TRUE(shape.hasChanged());
  // Takes the current points as the previous ones, which also clears the change until the points
  // move again.
  shape.storePrevious();
  EXPECT_FALSE(shape.hasChanged());
  EXPECT_EQ(shape.getPreviousPolyline().getPosAt(1), Vector2(4, 0.0001f));
}

TEST_F(PhysShapeTest, shapesAreReadByClassIdThroughTheWorldFactory) {
  PhysShapeBox box({0.5f, 2});
  ORV::PhysShape* written = &box;
  ORV::MemoryArchive archive;
  {
    ORV::CSerializerObjectBinary serializer(&archive, false);
    ORV::serializePolymorphicShape(serializer, "shape", written, ORV::SerializeFlags::kData);
  }
  ORV::MemoryArchive input(archive.getData(), archive.getSize(), "fixture.ckd");
  ORV::CSerializerObjectBinary reader(&input, false);
  // Starts with a shape of another class, so the read has to replace the object and not just fill
  // it in.
  ORV::PhysShape* read = new PhysShapeCircle(1.0f);
  ORV::serializePolymorphicShape(reader, "shape", read, ORV::SerializeFlags::kData);
  // Take ownership only after the read, because the read may change which object the pointer
  // refers to.
  std::unique_ptr<ORV::PhysShape> owned(read);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getClassId(), PhysShapeBox::kClassId);
  EXPECT_EQ(static_cast<PhysShapeBox*>(read)->getPoints()[0], Vector2(-0.5f, -2));

  // the factory knows four classes; a moving polyline is never made from data
  EXPECT_EQ(m_world->getShapeFactory().size(), 4u);
  // A class id without a factory entry gives null, not some substitute shape.
  EXPECT_EQ(ORV::createPhysShapeById(m_world->getShapeFactory(), ORV::PhysShapeMovingPolyline::kClassId),
            nullptr);
}
