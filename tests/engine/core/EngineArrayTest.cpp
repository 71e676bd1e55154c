/*
 * Checks the storage rules of a growable array of 32-bit values, then the ordering and lookup of a
 * map from class ids to factory entries. The array tests move between no storage, one inline slot
 * and a heap block, and compare exact capacities, because growth by push, explicit sizing, copying
 * and appending each follow their own rule. Assertions are turned into exceptions where misuse is
 * tested. The map test fills an entry, finds it again and creates an object through it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/ClassFactoryMap.h"
#include "engine/core/EngineArray.h"
#include "support/AssertCatcher.h"

using namespace ORV;

namespace {

using U32Array = EngineArray<std::uint32_t>;
using IdServerList = EngineArray<std::uint32_t, 1>;

// Copies the elements out so that a whole array can be compared in one expectation; unused
// capacity is not included.
std::vector<std::uint32_t> contents(const U32Array& a) {
  return std::vector<std::uint32_t>(a.begin(), a.end());
}

}  // namespace

// Both arrays double when full but start differently: the default kind at 8, the one with template
// argument 1 at a single element. The fifth push therefore takes ids from 4 to 8, while list stays
// at 8 until its ninth element.
TEST(EngineArrayTest, pushGrowthFollowsTheMinimumPerKind) {
  U32Array list;
  IdServerList ids;
  std::vector<std::uint32_t> listCapacities;
  std::vector<std::uint32_t> idCapacities;
  for (std::uint32_t i = 0; i < 17; ++i) {
    list.push(i);
    ids.push(i);
    listCapacities.push_back(list.capacity());
    idCapacities.push_back(ids.capacity());
  }
  EXPECT_EQ(listCapacities[0], 8u);
  EXPECT_EQ(listCapacities[7], 8u);
  EXPECT_EQ(listCapacities[8], 16u);  // 9 elements
  EXPECT_EQ(listCapacities[16], 32u);
  EXPECT_EQ((std::vector<std::uint32_t>{idCapacities[0], idCapacities[1], idCapacities[2], idCapacities[4]}),
            (std::vector<std::uint32_t>{1, 2, 4, 8}));
  EXPECT_TRUE(ids.ownsHeapBlock());
  for (std::uint32_t i = 0; i < 17; ++i) EXPECT_EQ(list[i], i);
}

TEST(EngineArrayTest, setCapacityUsesTheInlineSlotForOneElement) {
  U32Array a(0x14000000u);
  a.setCapacity(1);
  EXPECT_TRUE(a.usesInlineSlot());
  EXPECT_FALSE(a.ownsHeapBlock());
  a.push(77);
  // The single inline place takes the pushed element without a move to the heap.
  EXPECT_EQ(a.capacity(), 1u);
  a.setCapacity(2);
  EXPECT_TRUE(a.ownsHeapBlock());
  EXPECT_FALSE(a.usesInlineSlot());
  EXPECT_EQ(a[0], 77u);
  // back into the slot, keeping the element; the type flags travel along
  a.setCapacity(1);
  EXPECT_TRUE(a.usesInlineSlot());
  EXPECT_EQ(a[0], 77u);
  EXPECT_EQ(a.typeFlags(), 0x14000000u);
  // One word holds the type flags, the inline-slot bit 0x2000000 and the element count in the bits
  // below: 0x14000000, 0x2000000 and 1 give 0x16000001.
  EXPECT_EQ(a.capacityWord(), 0x14000000u | 0x2000000u | 1u);
  a.setCapacity(0);
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(a.size(), 0u);

  U32Array five;
  for (std::uint32_t i = 0; i < 5; ++i) five.push(i * 10);
  // A capacity below the size drops the elements at the end: five values become the first three.
  five.setCapacity(3);
  EXPECT_EQ(contents(five), (std::vector<std::uint32_t>{0, 10, 20}));
  EXPECT_EQ(five.capacity(), 3u);
}

TEST(EngineArrayTest, resizeCopyAndAppendAreExact) {
  U32Array a;
  a.resize(4);
  EXPECT_EQ(contents(a), (std::vector<std::uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(a.capacity(), 4u);
  a[1] = 9;
  // Shrinking changes the size but keeps the block of four. The value at index 2 is not checked
  // after resizeNoClear, since that call does not promise a zero there.
  a.resize(2);
  EXPECT_EQ(a.capacity(), 4u);
  a.resizeNoClear(3);
  EXPECT_EQ(a.size(), 3u);
  a.resize(4);
  EXPECT_EQ(a[3], 0u);

  U32Array three(0x10000000u);
  for (std::uint32_t i = 1; i <= 3; ++i) three.push(i);
  ASSERT_EQ(three.capacity(), 8u);
  const U32Array copy(three);
  // The copy is sized to the three elements, not to the source's capacity of 8, and takes over the
  // type flags.
  EXPECT_EQ(copy.capacity(), 3u);
  EXPECT_EQ(copy.typeFlags(), 0x10000000u);
  EXPECT_EQ(contents(copy), (std::vector<std::uint32_t>{1, 2, 3}));

  U32Array joined(copy);
  // Source and destination are the same array, so the elements must survive the change of block
  // and the count must be taken before the size grows. The new capacity is exactly 3 + 3.
  joined.appendAll(joined);
  EXPECT_EQ(joined.capacity(), 6u);
  EXPECT_EQ(contents(joined), (std::vector<std::uint32_t>{1, 2, 3, 1, 2, 3}));

  // append room: 2 x size + n when it does not fit
  std::uint32_t* room = joined.appendRoom(1);
  *room = 4;
  // Six elements were full, so the new capacity is 2 x 6 + 1 = 13. The size already counts the new
  // place, which the caller fills through the returned pointer.
  EXPECT_EQ(joined.capacity(), 13u);
  EXPECT_EQ(joined.size(), 7u);
  EXPECT_EQ(joined[6], 4u);
}

TEST(EngineArrayTest, handleListOperations) {
  U32Array handles;
  handles.addUniqueHandle(5, false);
  handles.addUniqueHandle(5, false);
  handles.addUniqueHandle(6, false);
  // Passing true adds the handle even though 5 is already in the list; with false the repeated 5
  // above was skipped.
  handles.addUniqueHandle(5, true);
  handles.addUniqueHandle(7, false);
  EXPECT_EQ(contents(handles), (std::vector<std::uint32_t>{5, 6, 5, 7}));
  // Removes the first match and moves the last element into the gap, so the order changes: 5, 6,
  // 5, 7 becomes 7, 6, 5. The return value is the index where the match was.
  EXPECT_EQ(handles.removeBySwap(5), 0u);
  EXPECT_EQ(contents(handles), (std::vector<std::uint32_t>{7, 6, 5}));
  EXPECT_EQ(handles.removeBySwap(42), U32Array::kNotFound);
  EXPECT_EQ(indexOfU32(5, handles.data(), handles.size()), 2u);
  EXPECT_EQ(indexOfU32(8, handles.data(), handles.size()), 0xFFFFFFFFu);
  const std::uint32_t capacity = handles.capacity();
  handles.clearHandleList();
  EXPECT_EQ(handles.size(), 0u);
  EXPECT_EQ(handles.capacity(), capacity);

  int x = 0;
  int y = 0;
  const void* pointers[] = {&x, &y, &x};
  EXPECT_EQ(indexOfPointer(&x, pointers, 3), 0u);
  EXPECT_EQ(indexOfPointer(&y, pointers, 3), 1u);
  EXPECT_EQ(indexOfPointer(nullptr, pointers, 3), 0xFFFFFFFFu);
}

TEST(EngineArrayTest, movesKeepInlineElementsInTheirOwnSlot) {
  U32Array single;
  single.setCapacity(1);
  single.push(3);
  // An inline element lives inside the array object, so a move has to copy it into the new
  // object's slot. Taking over the data pointer would leave moved pointing into single.
  U32Array moved(std::move(single));
  EXPECT_TRUE(moved.usesInlineSlot());
  EXPECT_EQ(moved[0], 3u);
  EXPECT_EQ(single.size(), 0u);
  U32Array target;
  target.push(1);
  // The target owned a heap block before; after the assignment it uses its own inline slot.
  target = std::move(moved);
  EXPECT_EQ(contents(target), (std::vector<std::uint32_t>{3}));
  EXPECT_TRUE(target.usesInlineSlot());
}

TEST(EngineArrayTest, misuseStopsTheProgram) {
  TestSupport::AssertCatcher catcher;
  U32Array a;
  a.push(1);
  EXPECT_THROW(a[1], TestSupport::AssertionFired);
  // 0x2000000 is the first value that would run into the inline-slot bit of the capacity word.
  EXPECT_THROW(a.setCapacity(0x2000000u), TestSupport::AssertionFired);

  // a destroyed array shows the stamp and refuses every later use
  U32Array dead;
  dead.push(1);
  dead.push(2);
  // what the destructor does
  dead.destroy();
  EXPECT_EQ(dead.size(), 0xdeadbeefu);
  EXPECT_EQ(dead.capacity(), 0u);
  // Index 0 is below the stamped size of 0xdeadbeef, so a plain bounds check would let it through;
  // the stamp itself has to be recognised. The destructor still runs on dead at the end of the
  // test, so destroying twice must be tolerated.
  EXPECT_THROW(dead[0], TestSupport::AssertionFired);
  EXPECT_THROW(dead.push(3), TestSupport::AssertionFired);
  EXPECT_THROW(dead.resize(1), TestSupport::AssertionFired);
}

// ---- ClassFactoryMap ----------------------------------------------------------

namespace {

class Thing : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(Thing)
  ORV_DECLARE_CREATABLE(Thing)
};

}  // namespace

TEST(ClassFactoryMapTest, entriesAreKeptInUnsignedIdOrder) {
  ClassFactoryMap map;
  // A new entry comes back empty, and even its classId is 0: the key is not copied into it, so the
  // caller has to fill in all three fields.
  ClassFactoryEntry& inserted = map.findOrInsert(ClassId(0x90000000u));
  EXPECT_EQ(inserted.create, nullptr);
  EXPECT_EQ(inserted.isKindOf, nullptr);
  EXPECT_EQ(inserted.classId, 0u);
  map.findOrInsert(ClassId(0x10u));
  ClassFactoryEntry& thing = map.findOrInsert(Thing::kClassId);
  thing = {&Thing::createInstance, &Thing::isClassKindOf, Thing::kClassId.value()};

  std::vector<std::uint32_t> keys;
  for (const auto& [key, entry] : map) keys.push_back(key);
  // As a signed number 0x90000000 would be negative and sort first. The two checks below also need
  // the id of Thing to lie between 0x10 and 0x90000000.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(keys.front(), 0x10u);
  EXPECT_EQ(keys.back(), 0x90000000u);

  auto found = findFactoryEntry(map, Thing::kClassId);
  ASSERT_NE(found, map.end());
  // The created object belongs to the caller, hence the delete below.
  IRTTIObject* made = found->second.create();
  EXPECT_TRUE(found->second.isKindOf(made->getClassId()));
  delete made;
  // A missing id is reported as end() by findFactoryEntry but as a null pointer by the map's own
  // find.
  EXPECT_EQ(findFactoryEntry(map, ClassId(0x11u)), map.end());
  EXPECT_EQ(map.find(ClassId(0x11u)), nullptr);
  map.destroyNodes();
  EXPECT_TRUE(map.isEmpty());
}
