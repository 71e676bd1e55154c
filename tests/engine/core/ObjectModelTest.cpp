// Base objects, the id server's handles and scene paths.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SerializerTestSupport.h"
#include "engine/core/BaseObject.h"
#include "engine/core/IdServer.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/ScenePath.h"
#include "support/AssertCatcher.h"

using ORV::BaseObject;
using ORV::IdServer;
using ORV::ObjectHandle;

namespace {

// googletest builds a new fixture, and with it a new server, for each test, which is why the tests
// can name exact slots and generations. The base-object tests use it too, although they never
// mention m_server.
class IdServerTest : public ::testing::Test {
 protected:
  // Outlives the locals of a test body, so BaseObjects made there are destroyed while the server
  // still exists.
  IdServer m_server;
  // Stand-ins for objects: the server only stores and compares the pointers.
  BaseObject* fake(std::uintptr_t n) { return reinterpret_cast<BaseObject*>(n * 16); }
};

}  // namespace

TEST_F(IdServerTest, handsOutTheHighestSlotFirstWithGenerationOne) {
  EXPECT_EQ(m_server.getEntryCount(), 16384u);
  EXPECT_EQ(m_server.getFreeCount(), 16383u);
  ObjectHandle first = m_server.allocateHandle(0, fake(1));
  ObjectHandle second = m_server.allocateHandle(0, fake(2));
  // Equals 1 << 24 | 16383 << 4: generation 1 sits in the top byte and the highest slot, 0x3fff,
  // starts at bit 4.
  EXPECT_EQ(first.value(), 0x0103fff0u);
  EXPECT_EQ(second.slot(), 16382u);
  EXPECT_EQ(m_server.resolve(first), fake(1));
  EXPECT_EQ(m_server.resolve(second), fake(2));
}

TEST_F(IdServerTest, aReleasedSlotComesBackWithTheNextGeneration) {
  ObjectHandle first = m_server.allocateHandle(0, fake(1));
  m_server.releaseHandle(first);
  // stale at once, before any reuse
  EXPECT_EQ(m_server.resolve(first), nullptr);
  // The slot just released is handed out before the untouched slot 16382, now with generation 2.
  ObjectHandle again = m_server.allocateHandle(0, fake(2));
  EXPECT_EQ(again.slot(), first.slot());
  EXPECT_EQ(again.generation(), first.generation() + 1);
  EXPECT_EQ(m_server.resolve(first), nullptr);
  EXPECT_EQ(m_server.resolve(again), fake(2));
}

TEST_F(IdServerTest, generationsWrapAfter256ReusesOfASlot) {
  ObjectHandle first = m_server.allocateHandle(0, fake(1));
  ObjectHandle handle = first;
  // Each pass releases the newest handle, because releasing a stale one asserts. The generation
  // starts at 1, goes up by one a pass and repeats after 256 values, so the last handle equals the
  // first and can no longer be told from it.
  for (int i = 0; i < 256; ++i) {
    m_server.releaseHandle(handle);
    handle = m_server.allocateHandle(0, fake(1));
  }
  EXPECT_EQ(handle, first);
}

TEST_F(IdServerTest, aFullFreeStackGrowsTheTableByHalf) {
  // Runs 16383 times, once per free slot. Counting starts at 1 because fake(0) would be a null
  // pointer, which is also what a stale handle resolves to.
  for (std::uintptr_t i = 1; i < 16384; ++i) m_server.allocateHandle(0, fake(i));
  EXPECT_EQ(m_server.getFreeCount(), 0u);
  // With no slot free, this call has to grow the table: 16384 + 16384 / 2 = 24576 entries. The
  // highest new slot, 24575, goes out first.
  ObjectHandle next = m_server.allocateHandle(0, fake(16384));
  EXPECT_EQ(m_server.getEntryCount(), 24576u);
  EXPECT_EQ(next.slot(), 24575u);
  EXPECT_EQ(m_server.resolve(next), fake(16384));
}

TEST_F(IdServerTest, listResolversSkipOrNullStaleHandles) {
  ObjectHandle a = m_server.allocateHandle(0, fake(1));
  ObjectHandle b = m_server.allocateHandle(0, fake(2));
  ObjectHandle c = m_server.allocateHandle(0, fake(3));
  m_server.releaseHandle(b);

  ORV::HandleListPair pair;
  for (ObjectHandle h : {a, b, c}) pair.handles.push(h);
  ORV::ObjectArray resolved;
  // Keeps one result per handle in the same order, so index i still belongs to handle i; the
  // released b leaves a null at index 1.
  m_server.resolveHandles(pair.handles, resolved);
  ASSERT_EQ(resolved.size(), 3u);
  EXPECT_EQ(resolved[0], fake(1));
  EXPECT_EQ(resolved[1], nullptr);
  EXPECT_EQ(resolved[2], fake(3));

  ORV::ObjectArray live;
  m_server.collectLiveObjects(pair.handles, live);
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0], fake(1));
  EXPECT_EQ(live[1], fake(3));
  // room for every handle is made once, exactly
  EXPECT_EQ(live.capacity(), 3u);

  // An old entry that must vanish: the call replaces the object list and does not append to it, or
  // the size would be 3 with fake(9) in front.
  pair.objects.push(fake(9));
  m_server.collectLiveBank0Objects(pair);
  ASSERT_EQ(pair.objects.size(), 2u);
  EXPECT_EQ(pair.objects[0], fake(1));
}

TEST_F(IdServerTest, badHandlesStopTheProgram) {
  ObjectHandle a = m_server.allocateHandle(0, fake(1));
  m_server.releaseHandle(a);
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(m_server.resolve(ObjectHandle()), TestSupport::AssertionFired);
  EXPECT_THROW(m_server.resolve(ObjectHandle::make(1, 20000, 0)), TestSupport::AssertionFired);
  EXPECT_THROW(m_server.resolve(ObjectHandle::make(1, 5, 3)), TestSupport::AssertionFired);
  // A stale handle may be resolved, which gives null, but releasing it a second time is refused.
  EXPECT_THROW(m_server.releaseHandle(a), TestSupport::AssertionFired);
}

// ---- base objects ------------------------------------------------------------------------

TEST_F(IdServerTest, baseObjectsHoldAHandleUntilTheyDie) {
  auto object = std::make_unique<BaseObject>();
  auto other = std::make_unique<BaseObject>();
  ObjectHandle handle = object->getHandle();
  EXPECT_EQ(handle.getObject(), object.get());
  EXPECT_EQ(object->getMarker(), BaseObject::kAliveMarker);
  EXPECT_EQ(object->getObjectType(), ORV::ObjectType::Plain);
  // Ids count up by one per object, so this holds only because the two were created directly after
  // each other.
  EXPECT_EQ(other->getUniqueId(), object->getUniqueId() + 1);
  EXPECT_EQ(BaseObject::kClassId.value(), 0xbfc64efbu);
  EXPECT_TRUE(object->isKindOf(BaseObject::kClassId));
  EXPECT_FALSE(object->isKindOf(ORV::NameId()));
  EXPECT_EQ(ORV::resolveHandleAs<BaseObject>(handle), object.get());
  // The handle copy outlives the object. Destruction makes it stale, so both ways of resolving
  // give null and not a dangling pointer.
  object.reset();
  EXPECT_EQ(handle.getObject(), nullptr);
  EXPECT_EQ(ORV::resolveHandleAs<BaseObject>(handle), nullptr);
}

TEST_F(IdServerTest, baseObjectSerializesItsUniqueId) {
  BaseObject source;
  auto bytes = SerializerTest::writeWith([&](ORV::CSerializerObject& s) { source.serialize(s, 0x80); });
  std::uint64_t id = source.getUniqueId();
  SerializerTest::Bytes expected;
  // Builds the eight bytes most significant first: shift 56 gives the top byte, shift 0 the
  // lowest.
  for (int shift = 56; shift >= 0; shift -= 8) expected.push_back(std::uint8_t(id >> shift));
  EXPECT_EQ(bytes, expected);

  std::unique_ptr<ORV::IRTTIObject> copy(source.createNew());
  auto& target = static_cast<BaseObject&>(*copy);
  SerializerTest::Reader reader(bytes);
  target.serialize(reader.serializer, 0x40);
  EXPECT_EQ(target.getUniqueId(), id);
  // Only the unique id travels. Source and target now share it while both are alive, yet each
  // keeps the handle it was given at creation.
  EXPECT_NE(target.getHandle(), source.getHandle());
}

// ---- scene paths ---------------------------------------------------------------------------

TEST(ScenePathTest, parsesLevelsAndPrintsThemBack) {
  struct Case {
    const char* text;
    std::vector<std::string> levels;  // ".." for a parent level
    const char* object;
    const char* printed;
  };
  // An empty or single-dot level is read as a parent and printed as two dots, so the printed text
  // can differ from the input. Three dots are an ordinary name, and a trailing bar leaves the
  // object name empty.
  const Case cases[] = {
      {"door", {}, "door", "door"},     {"..|room|door", {"..", "room"}, "door", "..|room|door"},
      {".|x", {".."}, "x", "..|x"},     {"|x", {".."}, "x", "..|x"},
      {"...|x", {"..."}, "x", "...|x"}, {"a|b|", {"a", "b"}, "", "a|b|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ORV::ScenePath path;
    path.parse(c.text);
    ASSERT_EQ(path.getLevels().size(), c.levels.size());
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      const auto& level = path.getLevels()[i];
      if (c.levels[i] == "..") {
        EXPECT_TRUE(level.isParent);
        EXPECT_TRUE(level.name.isEmpty());
      } else {
        EXPECT_FALSE(level.isParent);
        EXPECT_EQ(level.name.view(), c.levels[i]);
      }
    }
    EXPECT_EQ(path.getObjectName().view(), c.object);
    EXPECT_EQ(path.toText(), c.printed);
  }
}

TEST(ScenePathTest, sceneFileFlagChangesOnlyForPathsWithLevels) {
  ORV::ScenePath path;
  // One path goes through all the parses, so their order matters. The cached id set here must be
  // dropped by the next parse.
  path.setCachedUniqueId(5);
  path.parse("levels/intro.isc|door");
  EXPECT_EQ(path.getSceneFileFlag(), 1u);
  EXPECT_FALSE(path.isResolved());
  path.parse("door");
  // No level was parsed, so the 1 from the text before stays.
  EXPECT_EQ(path.getSceneFileFlag(), 1u);
  path.parse("room|door");
  EXPECT_EQ(path.getSceneFileFlag(), 0u);
  // ".isc" after the first '|' does not count
  path.parse("room|intro.isc|door");
  EXPECT_EQ(path.getSceneFileFlag(), 0u);
}

TEST(ScenePathTest, equalityComparesIdsWhenBothAreResolvedElseNames) {
  auto make = [](const char* text, std::uint64_t id) {
    ORV::ScenePath p;
    p.parse(text);
    // Has to follow parse, which drops a cached id.
    if (id != ORV::ScenePath::kNoUniqueId) p.setCachedUniqueId(id);
    return p;
  };
  constexpr std::uint64_t kNone = ORV::ScenePath::kNoUniqueId;
  struct Case {
    const char* name;
    ORV::ScenePath a;
    ORV::ScenePath b;
    bool equal;
  };
  // Ids decide only when both sides have one: room|door and room|gate with id 7 are equal, while
  // the same text with ids 7 and 8 is not.
  const Case cases[] = {
      {"same text", make("..|room|door", kNone), make("..|room|door", kNone), true},
      {"one resolved compares by name", make("room|door", 7), make("room|door", kNone), true},
      {"both resolved, same id, other names", make("room|door", 7), make("room|gate", 7), true},
      {"both resolved, other ids", make("room|door", 7), make("room|door", 8), false},
      {"other level name", make("hall|door", kNone), make("room|door", kNone), false},
      {"parent against named", make("..|door", kNone), make("room|door", kNone), false},
      {"more levels", make("a|room|door", kNone), make("room|door", kNone), false},
      {"scene-file flag differs", make("x.isc|door", kNone), make("x|door", kNone), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.equals(c.b), c.equal);
    EXPECT_EQ(c.b.equals(c.a), c.equal);
  }
}
