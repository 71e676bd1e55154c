// Shape and phantom components: which shape is current and where it stands
// (template shape, named shapes, bounds mode, the animation-less fallbacks),
// the cooked template with its named-shape cap and shape reuse, and the
// phantom's life in the physics world.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ComponentTestSupport.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/gameplay/ShapeComponent.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysWorld.h"

namespace {

// Spawns actors from templates the tests fill in, advances them by updates or whole frames, and
// compares the component's current shape and position with worked values. The templates are
// declared by address in the fixture, so a test sets up their shapes before it spawns the actor
// that uses them. The component works with its own copies of the template shapes, and the phantom
// is then made from such a copy at the first frame. One test takes another path: it writes the
// binary form of a template field by field and reads it back into an existing template.
const ORV::NameId kSmall = ORV::NameId::fromCString("small");
const ORV::NameId kBig = ORV::NameId::fromCString("big");
const ORV::NameId kAnchor = ORV::NameId::fromCString("anchor");

class ShapeAndPhantomTest : public ComponentTest::ComponentFixture {
 protected:
  ShapeAndPhantomTest() {
    // The class must be in the component factory before an actor with this component can be
    // spawned from its template.
    ORV::registerClass<ORV::ShapeComponent>(*engine.factoryMaps().components);
    declare("shape.act", {&m_shape});
    declare("phantom.act", {&m_phantom});
  }

  ORV::ShapeComponent_Template m_shape;
  ORV::PhantomComponent_Template m_phantom;
  // Holds one template per table case on the heap, so the addresses given to the actors survive
  // the growth of the vector.
  std::vector<std::unique_ptr<ORV::ShapeComponent_Template>> m_caseTemplates;
};

}  // namespace

TEST_F(ShapeAndPhantomTest, currentShapeAndItsPlaceFollowTheModesWithoutAnAnimation) {
  // One row of the table: setUp changes the template before the spawn, the next two fields act on
  // the actor and the component, and the last three are the expected results.
  struct Case {
    const char* name;
    std::function<void(ORV::ShapeComponent_Template&)> setUp;
    bool flipped;
    ORV::NameId select;
    bool hasShape;
    ORV::Vector2 position;
    bool polygonFlipped;
  };
  const Case cases[] = {
      {"template shape: offset scaled by the actor",
       [](auto& t) {
         // With the actor at (10, 0) and scale (2, 1.5), the offset becomes (2, 1.5) and the shape
         // stands at (12, 1.5).
         t.m_offset = {1.0f, 1.0f};
       },
       false,
       {},
       true,
       {12.0f, 1.5f},
       false},
      {"template shape mirrors the offset and the polygon on a flipped actor",
       [](auto& t) {
         // The flip negates the scaled x offset alone: 10 - 2 = 8, while y stays 1.5.
         t.m_offset = {1.0f, 1.0f};
       },
       true,
       {},
       true,
       {8.0f, 1.5f},
       true},
      {"a template anchor is ignored without an animation",
       [](auto& t) { t.m_anchorPolyline = kAnchor; },
       false,
       {},
       true,
       {10.0f, 0.0f},
       false},
      {"a template shape wins over an animation polyline",
       [](auto& t) { t.m_shapePolyline = kAnchor; },
       false,
       {},
       true,
       {10.0f, 0.0f},
       false},
      {"named shapes are not mirrored without an animation",
       [](auto& t) {
         // The offset is scaled but not mirrored, 10 + 2 = 12, although the actor is flipped.
         t.setNamedShape(0, kSmall, new ORV::PhysShapeBox({0.5f, 0.5f}), {1.0f, 0.0f});
       },
       true,
       kSmall,
       true,
       {12.0f, 0.0f},
       false},
      {"a named shape anchored on an animation polyline needs an animation",
       [](auto& t) {
         // The template box is still there, yet a selected name that cannot be placed gives no
         // shape instead of falling back on that box.
         t.setNamedShape(0, kSmall, new ORV::PhysShapeBox({0.5f, 0.5f}), {}, kAnchor);
       },
       false,
       kSmall,
       false,
       {10.0f, 0.0f},
       false},
      {"bounds mode needs an animation",
       [](auto& t) { t.m_useAnimBounds = 1; },
       false,
       {},
       false,
       {10.0f, 0.0f},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // kept until the scene goes: its actor points at it
    ORV::ShapeComponent_Template& t =
        *m_caseTemplates.emplace_back(std::make_unique<ORV::ShapeComponent_Template>());
    // Set before setUp runs, so each row starts with a usable template shape and the rows without
    // a result show that their mode ignores it.
    t.m_shape = new ORV::PhysShapeBox({1.0f, 1.0f});
    c.setUp(t);
    declare("case.act", {&t});
    ORV::Actor* actor = spawn("case.act", {10.0f, 0.0f, 0.0f});
    actor->setScale({2.0f, 1.5f});
    actor->setFlipped(c.flipped);
    auto& shape = component<ORV::ShapeComponent>(*actor);
    // Runs the load step with scale and flip already set, so anything it takes from the actor
    // matches the row.
    shape.onOwnerLoaded(ORV::LoadMode::First);
    // An empty name leaves the selection as it is, so the rows with {} go on with the template
    // shape.
    shape.selectShape(c.select);
    shape.update(ComponentTest::kStep);
    ASSERT_EQ(shape.getCurrentShape() != nullptr, c.hasShape);
    // Without a shape there is nothing to place; the position and flip in such rows are fillers
    // that are not compared.
    if (!c.hasShape) continue;
    EXPECT_FLOAT_EQ(shape.getShapePosition().x, c.position.x);
    EXPECT_FLOAT_EQ(shape.getShapePosition().y, c.position.y);
    auto* polygon = dynamic_cast<ORV::PhysShapePolygon*>(shape.getCurrentShape());
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->isFlipped(), c.polygonFlipped);
  }
}

TEST_F(ShapeAndPhantomTest, selectionKeepsOnlyNamesThatHaveACopy) {
  m_shape.m_shape = new ORV::PhysShapeCircle(1.0f);
  m_shape.setNamedShape(0, kSmall, new ORV::PhysShapeCircle(0.5f));
  m_shape.setNamedShape(1, kBig, nullptr);  // no shape: no copy
  auto& shape = component<ORV::ShapeComponent>(*spawn("shape.act"));
  ASSERT_NE(shape.getNamedShapeCopy(kSmall), nullptr);
  EXPECT_EQ(shape.getNamedShapeCopy(kBig), nullptr);
  // A name without a copy is refused, so the selection stays empty.
  shape.selectShape(kBig);
  EXPECT_FALSE(shape.getSelectedShape().isValid());
  shape.selectShape(kSmall);
  // Selecting an empty name does not deselect; that takes clearSelectedShape, as used below.
  shape.selectShape(ORV::NameId());
  EXPECT_EQ(shape.getSelectedShape(), kSmall);
  shape.update(ComponentTest::kStep);
  EXPECT_EQ(shape.getCurrentShape(), shape.getNamedShapeCopy(kSmall));
  shape.clearSelectedShape();
  shape.update(ComponentTest::kStep);
  EXPECT_EQ(shape.getCurrentShape(), shape.getShapeCopy());
}

TEST_F(ShapeAndPhantomTest, cookedTemplateKeepsFourNamedShapesAndReusesAShapeOfTheSameClass) {
  // written by hand: the template itself never holds more than four entries
  ORV::CSerializerObjectBinary writer(new ORV::MemoryArchive(), true);
  // The data flag is added to the writer's own flags, to match the flag the template is read with
  // further down.
  writer.setFlags(writer.getFlags() | ORV::SerializeFlags::kData);
  // Writes a shape as the template expects it: a group holding the class id first, from which the
  // reader can tell whether the existing object fits, and then the shape's data.
  auto writeShape = [&](float radius) {
    writer.openGroup("shape");
    ORV::NameId id = ORV::PhysShapeCircle::kClassId;
    writer.serializeNameId("NAME", id);
    ORV::PhysShapeCircle circle(radius);
    circle.serialize(writer, ORV::SerializeFlags::kData);
    writer.closeGroup();
  };
  // From here to the closing of the group, the names and order of the fields must match what the
  // template's serialize reads, or the read fails or picks up wrong values.
  writer.openGroup("root");
  ORV::NameId none;
  writer.serializeNameId("shapePolyline", none);
  writeShape(3.0f);
  ORV::Vector2 offset;
  writer.serializeVector2("offset", offset);
  writer.serializeNameId("anchorPolyline", none);
  // Six entries are two more than a template keeps. Entry i gets the letter 'a' + i and radius i +
  // 1.
  writer.writeContainerCount("namedShapes", 6);
  for (int i = 0; i < 6; ++i) {
    ORV::NameId name = ORV::NameId::fromCString(std::string(1, char('a' + i)).c_str());
    writer.serializeNameId("name", name);
    writeShape(float(i + 1));
    writer.serializeVector2("offset", offset);
    writer.serializeNameId("anchorPolyline", none);
  }
  // Written after the list on purpose: it reads back as 1 only if the two surplus entries were
  // consumed and not left in the stream.
  std::int32_t bounds = 1;
  writer.serializeI32("useAnimBounds", bounds);
  writer.closeGroup();

  // Radius 9 differs from the stored 3, so the checks can tell an object that was reused and
  // overwritten from one that was left alone.
  ORV::PhysShape* kept = new ORV::PhysShapeCircle(9.0f);
  m_shape.m_shape = kept;
  writer.rewindForReading();
  m_shape.serialize(writer, ORV::SerializeFlags::kData);
  ASSERT_FALSE(writer.hasFailed()) << writer.getError();
  EXPECT_EQ(writer.getArchive()->bytesLeft(), 0u);
  EXPECT_EQ(m_shape.m_shape, kept);
  EXPECT_FLOAT_EQ(static_cast<ORV::PhysShapeCircle*>(kept)->getRadius(), 3.0f);
  ASSERT_EQ(m_shape.getNamedShapeCount(), 4u);
  // Index 3 is the last one kept, "d" with radius 4; "e" and "f" are dropped.
  EXPECT_EQ(m_shape.getNamedShape(3).name, ORV::NameId::fromCString("d"));
  EXPECT_FLOAT_EQ(static_cast<ORV::PhysShapeCircle*>(m_shape.getNamedShape(3).shape)->getRadius(), 4.0f);
  EXPECT_EQ(m_shape.m_useAnimBounds, 1);
}

TEST_F(ShapeAndPhantomTest, phantomFollowsTheShapeAndLeavesTheWorldWhileDisabled) {
  m_phantom.m_shape = new ORV::PhysShapeCircle(1.0f);
  m_phantom.m_offset = {0.0f, 2.0f};
  m_phantom.setNamedShape(0, kSmall, new ORV::PhysShapeCircle(0.25f));
  ORV::Actor* actor = spawn("phantom.act", {5.0f, 0.0f, 0.3f});
  auto& phantom = component<ORV::PhantomComponent>(*actor);

  // no phantom before the first update: the query is left as it was
  ORV::EventQueryPhysShape query;
  actor->onEvent(&query);
  EXPECT_EQ(query.m_shape, nullptr);

  // The first frame creates the phantom and puts it into the world.
  frame();
  ASSERT_NE(phantom.getPhantom(), nullptr);
  EXPECT_TRUE(phantom.isInWorld());
  actor->onEvent(&query);
  EXPECT_EQ(query.m_shape, phantom.getShapeCopy());
  // Actor position (5, 0) plus offset (0, 2) gives (5, 2).
  EXPECT_FLOAT_EQ(query.m_position.x, 5.0f);
  EXPECT_FLOAT_EQ(query.m_position.y, 2.0f);
  EXPECT_EQ(phantom.getPhantom()->getOwnerId(), actor->getHandle().value());

  // found by a query of its layer once the step has ended its motion
  engine.physics().step(ComponentTest::kStep);
  // The probe is placed on the phantom's own centre and does not move, so the two circles overlap
  // by a wide margin.
  ORV::PhysShapeCircle probe(0.5f);
  ORV::PhysContactList contacts;
  EXPECT_TRUE(engine.physics().collidePhantoms({5.0f, 2.0f}, {5.0f, 2.0f}, &probe, 1, contacts, 0.0f, 0.0f));

  ORV::EventDisableCollision disable;
  actor->onEvent(&disable);
  EXPECT_TRUE(phantom.isInWorld());  // until the next update
  frame();
  EXPECT_FALSE(phantom.isInWorld());
  // The same event with the field at 0 enables collision again, also with effect from the next
  // update.
  disable.m_disable = 0;
  actor->onEvent(&disable);
  frame();
  EXPECT_TRUE(phantom.isInWorld());

  // another named shape later: the phantom keeps the shape object it was made with
  phantom.selectShape(kSmall);
  frame();
  EXPECT_EQ(phantom.getCurrentShape(), phantom.getNamedShapeCopy(kSmall));
  // Current shape and phantom shape differ from here on, so code that needs the collided shape
  // must ask the phantom.
  EXPECT_EQ(phantom.getPhantom()->getShape(), phantom.getShapeCopy());

  // Deactivation and activation act on the world at once, unlike the event, which waits for an
  // update.
  phantom.onDeactivated();
  EXPECT_FALSE(phantom.isInWorld());
  phantom.onActivated();
  EXPECT_TRUE(phantom.isInWorld());
}

TEST_F(ShapeAndPhantomTest, anActorWithoutShapeNeverTakesAPhantom) {
  ORV::Actor* actor = spawn("phantom.act");
  // Counted before the frames, so a phantom taken during an update would show up as a difference
  // at the end.
  const std::size_t blocks = engine.physics().getPhantomBlockCount();
  frame();
  frame();
  auto& phantom = component<ORV::PhantomComponent>(*actor);
  EXPECT_EQ(phantom.getCurrentShape(), nullptr);
  EXPECT_EQ(phantom.getPhantom(), nullptr);
  // Activation must cope with a phantom that was never made and must not create one.
  phantom.onActivated();
  EXPECT_FALSE(phantom.isInWorld());
  EXPECT_EQ(engine.physics().getPhantomBlockCount(), blocks);
}
