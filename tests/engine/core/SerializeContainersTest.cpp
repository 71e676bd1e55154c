// Containers, polymorphic fields, link maps, field-group flags and cloning by
// serialization.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "SerializerTestSupport.h"
#include "TestSerializableClasses.h"
#include "engine/core/BaseObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/EngineArray.h"
#include "engine/core/IdServer.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/core/Vector3.h"
#include "support/AssertCatcher.h"

using namespace SerializerTest;
using ORV::CSerializerObject;
using ORV::NameId;
using TestClasses::Box;
using TestClasses::Circle;
using TestClasses::Item;

namespace {

// Gives an id as the four spaced hex bytes it takes up in a stream, so expected texts can be built
// from the class ids and need no copied hash values.
std::string idHex(NameId id) { return hex32(id.value()); }

std::unique_ptr<Circle> makeCircle(std::uint32_t tag, float radius) {
  auto c = std::make_unique<Circle>();
  c->tag = tag;
  c->radius = radius;
  return c;
}

std::unique_ptr<Box> makeBox(std::uint32_t tag, float w, float h) {
  auto b = std::make_unique<Box>();
  b->tag = tag;
  b->size = {w, h};
  return b;
}

using ItemList = std::vector<std::unique_ptr<Item>>;

// The list is taken by non-const reference because one function both writes and reads it, going by
// the mode of the serializer.
Bytes writeList(ItemList& list) {
  return writeWith([&](CSerializerObject& s) {
    ORV::serializePolymorphicList(s, "items", list, &TestClasses::factory(), 0x40);
  });
}

// Reads over the elements already in the list, which lets the tests see what is reused. With
// expectOk false the stream must have failed, and a read that succeeds is then the error.
void readList(const Bytes& bytes, ItemList& list, bool expectOk = true) {
  Reader reader(bytes);
  ORV::serializePolymorphicList(reader.serializer, "items", list, &TestClasses::factory(), 0x40);
  EXPECT_EQ(reader.serializer.hasFailed(), !expectOk) << reader.serializer.getError();
}

}  // namespace

// ---- plain containers -------------------------------------------------------------------

TEST(SerializeContainersTest, listsAreACountThenTheElementsBackToBack) {
  std::vector<NameId> ids = {NameId(1), NameId(0xA0B0C0D0)};
  EXPECT_EQ(hex(writeWith([&](CSerializerObject& s) { ORV::serializeNameIdVector(s, "ids", ids); })),
            "00 00 00 02 00 00 00 01 A0 B0 C0 D0");

  ORV::EngineArray<NameId> array;
  array.push(NameId(5));
  EXPECT_EQ(hex(writeWith([&](CSerializerObject& s) { ORV::serializeNameIdArray(s, "ids", array); })),
            "00 00 00 01 00 00 00 05");

  // A path is its directory with the slash, its name and its id: length 2 and a/, length 1 and b,
  // then the hash of the whole text.
  std::vector<ORV::FilePath> paths = {ORV::FilePath::fromCString("a/b")};
  EXPECT_EQ(hex(writeWith([&](CSerializerObject& s) { ORV::serializeFilePathVector(s, "paths", paths); })),
            "00 00 00 01 00 00 00 02 61 2F 00 00 00 01 62 " + idHex(NameId::fromCString("a/b")));

  // a keyed map goes in ascending unsigned key order, key first
  std::map<NameId, float> map = {{NameId(0x90000000), 1.0f}, {NameId(2), 0.5f}};
  // Key 0x90000000 would be negative as a signed number and come before 2; the expected bytes put
  // it last, after key 2 with its 0.5.
  Bytes mapBytes = writeWith([&](CSerializerObject& s) {
    ORV::serializeKeyedMap(s, "map", map,
                           [](CSerializerObject& s2, float& v) { s2.serializeF32("value", v); });
  });
  EXPECT_EQ(hex(mapBytes), "00 00 00 02 00 00 00 02 3F 00 00 00 90 00 00 00 3F 80 00 00");

  // An entry the data does not hold. Reading adds to a map, so key 7 stays and 1 + 2 = 3 entries
  // result, unlike a vector, which is resized to the count.
  std::map<NameId, float> mapRead = {{NameId(7), 9.0f}};
  Reader reader(mapBytes);
  ORV::serializeKeyedMap(reader.serializer, "map", mapRead,
                         [](CSerializerObject& s2, float& v) { s2.serializeF32("value", v); });
  // Has to come before the lookups, since operator[] would add a missing key.
  EXPECT_EQ(mapRead.size(), 3u);
  EXPECT_EQ(mapRead[NameId(0x90000000)], 1.0f);
  EXPECT_EQ(mapRead[NameId(2)], 0.5f);
}

TEST(SerializeContainersTest, readingAListResizesItToTheCount) {
  std::vector<NameId> ids = {NameId(1), NameId(2), NameId(3)};
  Reader reader(fromHex("00 00 00 01 00 00 00 09"));
  ORV::serializeNameIdVector(reader.serializer, "ids", ids);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], NameId(9));
}

namespace {

// A plain list and the field-by-field list it stands for: both must give the
// same bytes, the same values and, on damaged data, the same failure.
struct PlainListCase {
  std::string name;
  // plain and clearPlain work on one shared list, byField on a second one with equal starting
  // values.
  std::function<void(CSerializerObject&)> plain;
  std::function<void(CSerializerObject&)> byField;
  std::function<void()> clearPlain;
};

// Builds both variants from the same values. The lambdas hold the lists through shared_ptr, so the
// lists outlive this call and stay shared when the case is copied. bytesEach is the size of one
// element in the stream, such as 4 for a float and 12 for a Vector3, and must agree with what
// field writes.
template <class T, class Field>
PlainListCase plainListCase(std::string name, std::vector<T> values, Field field, std::uint32_t bytesEach) {
  auto plainList = std::make_shared<std::vector<T>>(values);
  auto fieldList = std::make_shared<std::vector<T>>(values);
  return {std::move(name),
          [plainList](CSerializerObject& s) { ORV::serializePlainList(s, "list", *plainList); },
          [fieldList, field, bytesEach](CSerializerObject& s) {
            ORV::serializeContainer(s, "list", *fieldList, field, bytesEach);
          },
          [plainList] { plainList->clear(); }};
}

// Makes new lists at each call, so values changed by one test do not reach another. Negative
// numbers and values with the top bit set show up mistakes in sign or byte order that small
// positive ones would hide.
std::vector<PlainListCase> plainListCases() {
  return {
      plainListCase<std::uint32_t>(
          "u32", {1, 0xA0B0C0D0, 7}, [](CSerializerObject& s, std::uint32_t& v) { s.serializeU32("VAL", v); },
          4),
      plainListCase<std::int32_t>(
          "i32", {-1, 5}, [](CSerializerObject& s, std::int32_t& v) { s.serializeI32("VAL", v); }, 4),
      plainListCase<float>(
          "f32", {0.5f, -2.0f, 1e30f}, [](CSerializerObject& s, float& v) { s.serializeF32("VAL", v); }, 4),
      plainListCase<NameId>(
          "name ids", {NameId(3), NameId(0x90000001)},
          [](CSerializerObject& s, NameId& v) { s.serializeNameId("VAL", v); }, 4),
      plainListCase<ORV::Vector2>(
          "vector2", {{1.0f, 2.0f}, {-3.5f, 0.25f}},
          [](CSerializerObject& s, ORV::Vector2& v) { s.serializeVector2("VAL", v); }, 8),
      plainListCase<ORV::Vector3>(
          "vector3", {{1.0f, 2.0f, 3.0f}, {-4.0f, 0.5f, 8.0f}},
          [](CSerializerObject& s, ORV::Vector3& v) { s.serializeVector3("VAL", v); }, 12),
  };
}

}  // namespace

TEST(SerializeContainersTest, plainListsReadInBulkWhatTheFieldByFieldListReads) {
  for (const PlainListCase& c : plainListCases()) {
    SCOPED_TRACE(c.name);
    // Taken before the list is cleared, as it is both the reference for byField and the data read
    // back below.
    const Bytes bytes = writeWith(c.plain);
    EXPECT_EQ(hex(bytes), hex(writeWith(c.byField)));
    // read into the emptied list, then written again: the values came back
    c.clearPlain();
    Reader reader(bytes);
    c.plain(reader.serializer);
    EXPECT_FALSE(reader.serializer.hasFailed()) << reader.serializer.getError();
    EXPECT_EQ(reader.archive.bytesLeft(), 0u);
    EXPECT_EQ(hex(writeWith(c.plain)), hex(bytes));
  }
}

TEST(SerializeContainersTest, damagedPlainListsFailWhereTheFieldByFieldListFails) {
  for (const PlainListCase& c : plainListCases()) {
    // Written once up front, because the damaged reads below overwrite the list these bytes come
    // from.
    Bytes bytes = writeWith(c.plain);
    // every cut, and a count one above the values that follow
    std::vector<Bytes> damaged;
    // The u32 case has 4 + 3 * 4 = 16 bytes and so gives 16 cuts, from no data at all to one byte
    // short.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
      damaged.emplace_back(bytes.begin(), bytes.begin() + cut);
    Bytes longCount = bytes;
    // The count is big-endian, so index 3 is its lowest byte: in the u32 case 3 values become a
    // claimed 4.
    longCount[3] += 1;
    damaged.push_back(longCount);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
      SCOPED_TRACE(c.name + " damage " + std::to_string(i));
      // Each variant gets its own reader over the same bytes. Equal error text and an equal cursor
      // mean that a caller cannot tell the bulk path from the field-by-field one, even on failure.
      Reader plain(damaged[i]);
      c.plain(plain.serializer);
      Reader byField(damaged[i]);
      c.byField(byField.serializer);
      EXPECT_TRUE(plain.serializer.hasFailed());
      EXPECT_EQ(plain.serializer.getError(), byField.serializer.getError());
      EXPECT_EQ(plain.archive.getCursor(), byField.archive.getCursor());
    }
  }
  // elements one group too deep are refused as they are field by field
  Reader reader(fromHex("00 00 00 01 00 00 00 09"));
  // Uses up the whole allowed depth of 256, and each of these opens succeeds. The list data is
  // complete, so the failure below can only come from the further group that the list needs.
  for (std::uint32_t depth = 0; depth < CSerializerObject::kMaxGroupDepth; ++depth) {
    ASSERT_TRUE(reader.serializer.openGroup("node"));
  }
  std::vector<NameId> ids;
  ORV::serializeNameIdVector(reader.serializer, "ids", ids);
  EXPECT_NE(reader.serializer.getError().find("groups nested at most 256 deep"), std::string::npos)
      << reader.serializer.getError();
}

// ---- polymorphic lists --------------------------------------------------------------------

TEST(SerializeContainersTest, polymorphicListWritesEachElementAsItsClassIdAndFields) {
  ItemList list;
  list.push_back(makeCircle(1, 2.0f));
  list.push_back(makeBox(2, 1.0f, 0.5f));
  EXPECT_EQ(hex(writeList(list)), "00 00 00 02 " + idHex(Circle::kClassId) + " 00 00 00 01 40 00 00 00 " +
                                      idHex(Box::kClassId) + " 00 00 00 02 3F 80 00 00 3F 00 00 00");
}

TEST(SerializeContainersTest, polymorphicListReusesMatchingElementsAndDeletesTheRest) {
  ItemList source;
  for (std::uint32_t i = 0; i < 3; ++i) source.push_back(makeCircle(i, float(i)));
  Bytes bytes = writeList(source);

  ItemList target;
  // Five circles against three in the data: the first three are filled in place and keep their
  // addresses, the last two are deleted.
  for (std::uint32_t i = 0; i < 5; ++i) target.push_back(makeCircle(100 + i, 0.0f));
  std::vector<Item*> before;
  for (auto& item : target) before.push_back(item.get());
  const int aliveBefore = Item::s_alive;

  readList(bytes, target);
  ASSERT_EQ(target.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(target[i].get(), before[i]);
    EXPECT_EQ(target[i]->tag, i);
  }
  EXPECT_EQ(Item::s_alive, aliveBefore - 2);
}

TEST(SerializeContainersTest, polymorphicListReplacesElementsOfAnotherClass) {
  ItemList source;
  source.push_back(makeBox(7, 3.0f, 4.0f));
  ItemList target;
  target.push_back(makeCircle(1, 1.0f));
  readList(writeList(source), target);
  ASSERT_EQ(target.size(), 1u);
  // An ASSERT, since the cast below would be undefined behaviour on an object of another class.
  ASSERT_EQ(target[0]->getClassId(), Box::kClassId);
  EXPECT_EQ(static_cast<Box&>(*target[0]).size, ORV::Vector2(3.0f, 4.0f));
}

TEST(SerializeContainersTest, polymorphicListDropsElementsItCannotCreateAndKeepsTheOrder) {
  // circle 1, an unregistered class without fields, a Stranger (registered but
  // not an Item, no fields), the invalid id, box 4
  Bytes bytes = fromHex("00 00 00 05 " + idHex(Circle::kClassId) + " 00 00 00 01 3F 80 00 00 12 34 56 78 " +
                        idHex(TestClasses::Stranger::kClassId) + " FF FF FF FF " + idHex(Box::kClassId) +
                        " 00 00 00 04 00 00 00 00 00 00 00 00");
  struct Case {
    const char* name;
    std::size_t heldBefore;
  };
  for (const Case& c : {Case{"into an empty list", 0}, Case{"into a list of 5 circles", 5}}) {
    SCOPED_TRACE(c.name);
    ItemList list;
    for (std::size_t i = 0; i < c.heldBefore; ++i) list.push_back(makeCircle(50, 0.0f));
    // Leaves out the circles already held, so one expected total is right for both cases: whatever
    // the list had, just a circle and a box are alive afterwards.
    const int aliveBefore = Item::s_alive - int(c.heldBefore);
    // The three dropped entries consist of their id alone, which keeps the stream in step. The
    // data holds no element sizes, so the fields of a class that cannot be created could not be
    // skipped. Dropping an entry is not a failure: readList expects the stream to be good at the
    // end.
    readList(bytes, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getClassId(), Circle::kClassId);
    EXPECT_EQ(list[0]->tag, 1u);
    EXPECT_EQ(list[1]->getClassId(), Box::kClassId);
    EXPECT_EQ(list[1]->tag, 4u);
    EXPECT_EQ(Item::s_alive, aliveBefore + 2);
  }
}

TEST(SerializeContainersTest, polymorphicListsOfRawPointersAndEngineArrays) {
  ItemList source;
  source.push_back(makeCircle(1, 1.0f));
  source.push_back(makeBox(2, 1.0f, 1.0f));
  Bytes bytes = writeList(source);

  std::vector<Item*> raw = {new Box(), new Box(), new Box()};
  ORV::EngineArray<Item*> array;
  array.push(new Circle());
  const int aliveBefore = Item::s_alive;
  {
    Reader reader(bytes);
    ORV::serializePolymorphicList(reader.serializer, "items", raw, &TestClasses::factory(), 0x40);
  }
  {
    // The first read has used up its reader, so the second list gets one of its own over the same
    // bytes.
    Reader reader(bytes);
    ORV::serializePolymorphicList(reader.serializer, "items", array, &TestClasses::factory(), 0x40);
  }
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[0]->getClassId(), Circle::kClassId);
  EXPECT_EQ(raw[1]->getClassId(), Box::kClassId);
  ASSERT_EQ(array.size(), 2u);
  EXPECT_EQ(array[0]->getClassId(), Circle::kClassId);
  EXPECT_EQ(array[1]->tag, 2u);
  // raw: 3 boxes became a new circle and a reused box; array: its circle reused, a box added
  EXPECT_EQ(Item::s_alive, aliveBefore - 1 + 1);
  for (Item* item : raw) delete item;
  for (Item* item : array) delete item;
}

TEST(SerializeContainersTest, polymorphicListRefusesACountBeyondTheData) {
  ItemList list;
  list.push_back(makeCircle(1, 1.0f));
  // Claims 2147483647 elements with four bytes left. The stream fails and the list ends up empty:
  // even the circle it held before is gone.
  readList(fromHex("7F FF FF FF 00 00 00 00"), list, false);
  EXPECT_TRUE(list.empty());
}

TEST(SerializeContainersTest, writingPolymorphicObjectsNeedsSerializerFlagBit0) {
  ItemList list;
  list.push_back(makeCircle(1, 1.0f));
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(writeWith([&](CSerializerObject& s) {
                 // The other tests write objects with the flags writeWith sets up. Clearing them
                 // takes away bit 0, and the write asserts.
                 s.setFlags(0);
                 ORV::serializePolymorphicList(s, "items", list, nullptr, 0x80);
               }),
               TestSupport::AssertionFired);
}

// ---- one polymorphic object -----------------------------------------------------------------

TEST(SerializeContainersTest, polymorphicObjectWritesNoneAsTheInvalidId) {
  // A lone object has no count in front, so a null pointer is written as the value of an invalid
  // NameId, which a reader can tell from a class id.
  std::unique_ptr<Item> none;
  EXPECT_EQ(hex(writeWith(
                [&](CSerializerObject& s) { ORV::serializePolymorphicObject(s, "o", none, nullptr, 0x40); })),
            "FF FF FF FF");
  std::unique_ptr<Item> circle = makeCircle(3, 1.0f);
  EXPECT_EQ(hex(writeWith([&](CSerializerObject& s) {
              ORV::serializePolymorphicObject(s, "o", circle, nullptr, 0x40);
            })),
            idHex(Circle::kClassId) + " 00 00 00 03 3F 80 00 00");
}

TEST(SerializeContainersTest, polymorphicObjectReadKeepsReplacesOrClearsTheHeldObject) {
  struct Case {
    const char* name;
    std::string hex;
    bool heldCircle;
    bool expectSamePointer;
    NameId expectClass;
    // Bytes used: 4 for the id and 4 for the tag, plus 4 for a radius or 8 for a size, so 12 or
    // 16; only 4 when no object results.
    std::size_t expectCursor;
  };
  const std::string circle = idHex(Circle::kClassId) + " 00 00 00 09 40 00 00 00";
  const std::string box = idHex(Box::kClassId) + " 00 00 00 09 00 00 00 00 00 00 00 00";
  const Case cases[] = {
      {"same class reuses the object", circle, true, true, Circle::kClassId, 12},
      {"another class replaces it", box, true, false, Box::kClassId, 16},
      {"none into empty creates", circle, false, false, Circle::kClassId, 12},
      {"the invalid id deletes it", "FF FF FF FF", true, false, NameId(), 4},
      // nothing more is read when no object can be created
      {"an unknown id deletes it", "12 34 56 78 00 00 00 09", true, false, NameId(), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Item> held;
    if (c.heldCircle) held = makeCircle(1, 1.0f);
    // a mark outside the stream tells a reused object from a new one at the same address
    if (held) held->mark = 42;
    Reader reader(fromHex(c.hex));
    // The call below passes no factory, so objects are created with the one set here.
    reader.serializer.setDefaultFactory(&TestClasses::factory());
    ORV::serializePolymorphicObject(reader.serializer, "o", held, nullptr, 0x40);
    // An unknown class id is not a stream error either: the held object is dropped and the cursor
    // stays right after the id.
    EXPECT_FALSE(reader.serializer.hasFailed());
    EXPECT_EQ(reader.archive.getCursor(), std::int32_t(c.expectCursor));
    if (!c.expectClass.isValid()) {
      EXPECT_EQ(held, nullptr);
      continue;
    }
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getClassId(), c.expectClass);
    EXPECT_EQ(held->tag, 9u);
    EXPECT_EQ(held->mark == 42, c.expectSamePointer);
  }
}

TEST(SerializeContainersTest, deeplyNestedObjectsFailTheStreamInsteadOfTheStack) {
  // A node whose child is a node whose child is a node ... 100,000 levels deep.
  std::string nodeId = idHex(TestClasses::Node::kClassId);
  Bytes bytes;
  Bytes level = fromHex(nodeId);
  // One level is only the class id of a node, since the next id stands where its child is read:
  // 100000 * 4 = 400000 bytes.
  for (int i = 0; i < 100000; ++i) bytes.insert(bytes.end(), level.begin(), level.end());
  Reader reader(bytes);
  reader.serializer.setDefaultFactory(&TestClasses::factory());
  std::unique_ptr<Item> root;
  // Nested objects open nested groups, so the limit of 256 ends the recursion long before the data
  // or the call stack runs out.
  ORV::serializePolymorphicObject(reader.serializer, "root", root, nullptr, 0x40);
  EXPECT_TRUE(reader.serializer.hasFailed());
  EXPECT_NE(reader.serializer.getError().find("groups nested at most 256 deep"), std::string::npos)
      << reader.serializer.getError();
}

// ---- link maps ------------------------------------------------------------------------------

TEST(SerializeContainersTest, linkedPointersComeBackAsTheObjectsRegisteredUnderTheirIds) {
  int first = 1;
  int second = 2;
  int* pointers[3] = {&second, &first, nullptr};

  ORV::MemoryArchive archive;
  archive.createPointerLinkMap();
  // Registering writes the id as well, which gives the first two words of the expected text, 1 and
  // 2. The three pointers follow as 2, 1 and 0.
  archive.registerLinkedObject(&first);
  archive.registerLinkedObject(&second);
  for (int*& p : pointers) archive.serializeLinkedPointer(p);
  // ids follow first appearance; null is 0
  EXPECT_EQ(hex(Bytes(archive.getData(), archive.getData() + archive.getSize())),
            "00 00 00 01 00 00 00 02 00 00 00 02 00 00 00 01 00 00 00 00");

  int firstCopy = 0;
  int secondCopy = 0;
  archive.rewindForReading();
  // A map keeps the mode the archive had when it was created, so reading needs a new one after the
  // rewind.
  archive.createPointerLinkMap();
  // The order must match the writing side: the first id in the data is 1 and goes to firstCopy, so
  // the pointer stored as 2 leads to secondCopy.
  archive.registerLinkedObject(&firstCopy);
  archive.registerLinkedObject(&secondCopy);
  int* read[3] = {};
  for (int*& p : read) archive.serializeLinkedPointer(p);
  EXPECT_EQ(read[0], &secondCopy);
  EXPECT_EQ(read[1], &firstCopy);
  EXPECT_EQ(read[2], nullptr);
}

TEST(SerializeContainersTest, linkMapOfTheOtherModeWritesZeroOrSkips) {
  int object = 0;
  ORV::MemoryArchive archive;
  archive.setReading(true);
  archive.createPointerLinkMap();  // a reading map
  archive.setReading(false);
  archive.registerLinkedObject(&object);
  EXPECT_EQ(hex(Bytes(archive.getData(), archive.getData() + archive.getSize())), "00 00 00 00");

  ORV::MemoryArchive reading(fromHex("AA BB CC DD 00 00 00 07").data(), 8, "links");
  reading.setReading(false);
  reading.createPointerLinkMap();  // a writing map
  reading.setReading(true);
  reading.registerLinkedObject(&object);
  // The four bytes of the id are passed over, so whatever follows them is still read from the
  // right place.
  EXPECT_EQ(reading.getCursor(), 4);
}

// ---- archive -----------------------------------------------------------------------------------

TEST(SerializeContainersTest, packedColourSwapsRedAndBlue) {
  ORV::MemoryArchive archive;
  std::uint32_t color = 0xAABBCCDD;
  archive.serializePackedColor(color);
  // AA and CC stay, BB and DD change places. The swap undoes itself, so reading can use the same
  // step.
  EXPECT_EQ(hex(Bytes(archive.getData(), archive.getData() + archive.getSize())), "AA DD CC BB");
  archive.rewindForReading();
  std::uint32_t read = 0;
  archive.serializePackedColor(read);
  EXPECT_EQ(read, 0xAABBCCDDu);
}

TEST(SerializeContainersTest, writtenArchiveGrowsToTwiceTheNeededSize) {
  ORV::MemoryArchive archive(4);
  std::uint32_t word = 1;
  archive.serializeU32(word);
  EXPECT_EQ(archive.getCapacity(), 4);
  archive.serializeU32(word);
  // The second word needs 8 bytes where 4 are there, so the capacity becomes 2 * 8 = 16. The size
  // counts just the bytes written.
  EXPECT_EQ(archive.getCapacity(), 16);
  EXPECT_EQ(archive.getSize(), 8);
}

// ---- flags and cloning -----------------------------------------------------------------------------

namespace {

// Visits its data field under the snapshot and data flags, its checkpoint
// field under the checkpoint pair, and its base object's unique id always.
class FlaggedObject final : public ORV::BaseObject {
  ORV_DECLARE_CLASS(FlaggedObject, ORV::BaseObject)
  ORV_DECLARE_CREATABLE(FlaggedObject)

 public:
  // Serves writing and reading alike, so both directions go through the fields in one order. The
  // base call has to stay first: it puts the eight bytes of the unique id in front, and the test
  // below skips these to reach the field.
  void serializeFields(CSerializerObject& s, std::uint32_t flags) override {
    ORV::BaseObject::serializeFields(s, flags);
    // Either flag of a pair selects the field, so what is written under one is expected when
    // reading under the other. Reading under the wrong pair would take the bytes of data for
    // state.
    if (flags & (ORV::SerializeFlags::kSnapshot | ORV::SerializeFlags::kData)) s.serializeU32("data", data);
    if (flags & (ORV::SerializeFlags::kCheckpointSave | ORV::SerializeFlags::kCheckpointLoad)) {
      s.serializeF32("state", state);
    }
  }
  std::uint32_t data = 0;
  float state = 0.0f;
};

class FlagsTest : public ::testing::Test {
 protected:
  // BaseObjects hold a handle for their whole life, so a server has to exist around the test body.
  ORV::IdServer m_idServer;
};

}  // namespace

TEST_F(FlagsTest, flagPairsChooseTheFieldsThatAreWrittenAndCopied) {
  FlaggedObject source;
  source.data = 0x11223344;
  source.state = 2.0f;

  struct Case {
    const char* name;
    std::uint32_t writeFlags;
    std::uint32_t readFlags;
    std::string fieldsHex;
    std::uint32_t expectData;
    float expectState;
  };
  const Case cases[] = {
      {"snapshot then data", 0x80, 0x40, "11 22 33 44", 0x11223344, 0.0f},
      {"checkpoint save then restore", 8, 4, "40 00 00 00", 0, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = writeWith([&](CSerializerObject& s) { source.serialize(s, c.writeFlags); });
    // 8 bytes of unique id plus one 4-byte field; 16 would mean that the flags let both fields
    // through.
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(hex(Bytes(bytes.begin() + 8, bytes.end())), c.fieldsHex);

    FlaggedObject target;
    EXPECT_TRUE(ORV::copyObjectBySerialization(source, target, c.writeFlags, c.readFlags));
    EXPECT_EQ(target.data, c.expectData);
    EXPECT_EQ(target.state, c.expectState);
    // the unique id travels with the object; a copy takes a fresh one afterwards
    EXPECT_EQ(target.getUniqueId(), source.getUniqueId());
    // Copying leaves two live objects with one id. This call separates them, and since ids count
    // up, the new one is larger.
    target.regenerateObjectId();
    EXPECT_GT(target.getUniqueId(), source.getUniqueId());
  }
}
