#pragma once
// Helpers of the physics tests: byte round trips through the engine's own
// binary serializer, polylines from point lists, and a fixture that owns the
// id server and the physics world.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/IdServer.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "support/EngineSessionParts.h"

namespace PhysicsTest {

using Bytes = std::vector<std::uint8_t>;

/// The bytes of object written with flags (serializer flag bit 0 set).
template <class Object>
Bytes writeBytes(Object& object, std::uint32_t flags) {
  return ORV::writeObjectToBytes(object, flags);
}

/// Reads bytes into object with flags; answers the serializer's error, empty on success.
template <class Object>
std::string readBytes(Object& object, const Bytes& bytes, std::uint32_t flags) {
  ORV::MemoryArchive archive(bytes.data(), bytes.size(), "fixture.ckd");
  ORV::CSerializerObjectBinary serializer(&archive, false);
  object.serialize(serializer, flags);
  return serializer.hasFailed() ? serializer.getError() : std::string();
}

/// Points appended in order, then update.
inline void setPoints(ORV::PolyLine& polyline, const std::vector<ORV::Vector2>& points, bool loop = false) {
  polyline.clear();
  for (ORV::Vector2 p : points) polyline.points().insertPoint(p);
  polyline.points().setLoop(loop);
  polyline.forceUpdate();
}

/// Owns the session's parts, the id server and the physics world for one test.
class WorldFixture : public ::testing::Test {
 protected:
  TestSupport::EngineSessionParts m_session;
  ORV::IdServer m_ids;
  std::unique_ptr<ORV::PhysWorld> m_world = std::make_unique<ORV::PhysWorld>();
};

}  // namespace PhysicsTest
