// libFuzzer target over the cooked physics data: the first byte picks the
// reader (game material, polyline, a polymorphic shape, a force-field
// description), the rest is its stream. Reading must end in a read object or
// a failed stream, never a crash or a read outside the data; a read object is
// then used the way the engine uses it (polyline update and inside test,
// shape bounds and a collision test, a field test).
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes
// valid inputs there (the seed corpus) and exits.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/IdServer.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/fx/MaterialFeedbackBlock.h"
#include "engine/physics/PhysCollide.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "support/FuzzTarget.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kData = ORV::SerializeFlags::kData;

struct Engine {
  ORV::IdServer ids;
  ORV::PhysWorld world;
};

Engine& engine() { return TestSupport::fuzzFixture<Engine>(); }

Bytes tagged(std::uint8_t tag, Bytes bytes) {
  bytes.insert(bytes.begin(), tag);
  return bytes;
}

std::vector<Bytes> seeds() {
  // polylines take object handles: the id server comes first
  engine();
  std::vector<Bytes> out;
  ORV::GameMaterial_Template material;
  material.m_friction = 0.5f;
  out.push_back(tagged(0, ORV::writeObjectToBytes(material, kData)));
  ORV::PolyLine polyline;
  for (ORV::Vector2 p : {ORV::Vector2(0, 0), ORV::Vector2(4, 0), ORV::Vector2(4, 3), ORV::Vector2(0, 0)}) {
    polyline.points().insertPoint(p);
  }
  out.push_back(tagged(1, ORV::writeObjectToBytes(polyline, kData)));
  ORV::PhysShapeBox box({1, 2});
  ORV::PhysShape* shape = &box;
  {
    ORV::MemoryArchive archive;
    {
      ORV::CSerializerObjectBinary serializer(&archive, false);
      ORV::serializePolymorphicShape(serializer, "shape", shape, kData, &engine().world.getShapeFactory());
    }
    out.push_back(tagged(2, Bytes(archive.getData(), archive.getData() + archive.getSize())));
  }
  ORV::PhysForceFieldDesc desc;
  desc.m_kind = ORV::ForceFieldKind::Circle;
  desc.m_force = {0, 5};
  out.push_back(tagged(3, ORV::writeObjectToBytes(desc, kData)));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TestSupport::startFuzzTarget(seeds, ".ckd");
  engine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ORV::MemoryArchive archive(data + 1, size - 1, "fuzz.ckd");
  ORV::CSerializerObjectBinary serializer(&archive, false);
  switch (data[0] % 4) {
    case 0: {
      ORV::GameMaterial_Template material;
      material.serialize(serializer, kData);
      if (!serializer.hasFailed() && material.getFeedback() != nullptr) {
        material.getFeedback()->mapEffect(ORV::NameId::fromCString("step"));
      }
      break;
    }
    case 1: {
      ORV::PolyLine polyline;
      polyline.serialize(serializer, kData);
      if (serializer.hasFailed()) break;
      polyline.points().requestLoop(true);
      polyline.forceUpdate();
      polyline.containsPoint({1, 1});
      ORV::PhysShapePolyline edges;
      edges.setPolyline(&polyline);
      ORV::PhysShapeCircle circle(0.5f);
      ORV::PhysSweep a, b;
      ORV::makeShapeSweep({-3, 5}, {3, -5}, &circle, a, 0.0f);
      ORV::makeShapeSweep({0, 0}, {0, 0}, &edges, b, 0.0f);
      ORV::PhysContactList contacts;
      ORV::collideShapes(a, b, contacts);
      break;
    }
    case 2: {
      ORV::PhysShape* shape = nullptr;
      ORV::serializePolymorphicShape(serializer, "shape", shape, kData, &engine().world.getShapeFactory());
      std::unique_ptr<ORV::PhysShape> owned(shape);
      if (serializer.hasFailed() || shape == nullptr) break;
      ORV::BoundingBox2 bounds;
      shape->computeSweptBounds({1, 1}, {0, 0}, bounds, 0.3f);
      ORV::PhysShapeCircle circle(0.5f);
      ORV::PhysSweep a, b;
      ORV::makeShapeSweep({0, 0}, {0, 0}, &circle, a, 0.0f);
      ORV::makeShapeSweep({0.2f, 0.1f}, {0.2f, 0.1f}, shape, b, 0.3f);
      ORV::PhysContactList contacts;
      ORV::collideShapes(a, b, contacts);
      ORV::collideShapes(b, b, contacts);
      ORV::PhysRayHitList hits;
      ORV::rayCastShape({-5, -5}, {5, 5}, *shape, {0, 0}, hits, 0.3f);
      break;
    }
    default: {
      ORV::PhysForceFieldDesc desc;
      desc.serialize(serializer, kData);
      if (serializer.hasFailed()) break;
      ORV::PhysForceField field;
      field.m_desc = &desc;
      field.m_falloff = desc.m_falloff;
      ORV::Vector2 force, multipliers;
      field.test({0, 0}, {0.5f, 0.25f}, {1, 0}, force, multipliers, 0.2f);
      break;
    }
  }
  return 0;
}
