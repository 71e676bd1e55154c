/*
 * Checks a growable array of pointers it does not own: how it grows, shifts entries on insert and
 * remove, and keeps unused slots null.
 */
#include <gtest/gtest.h>

#include "framework/elements/RefArray.h"

using Vesk::RefArray;

TEST(RefArrayTest, startsWithFiveSlotsAndDoublesKeepingEntries) {
  RefArray<int> array;
  int values[11] = {};
  EXPECT_EQ(array.getCapacity(), 5);
  for (int& v : values) array.append(&v);
  EXPECT_EQ(array.getCount(), 11);
  // Capacity goes 5, 10, 20: the 6th and the 11th append each find the array full.
  EXPECT_EQ(array.getCapacity(), 20);
  for (uint16_t i = 0; i < 11; ++i) EXPECT_EQ(array[i], &values[i]);
  for (uint16_t i = 11; i < 20; ++i) EXPECT_EQ(array[i], nullptr);
}

TEST(RefArrayTest, insertShiftsUpAndRemoveShiftsDown) {
  RefArray<int> array;
  int a = 0, b = 0, c = 0, d = 0;
  array.append(&a);
  array.append(&b);
  array.append(&c);
  array.insert(0, &d);
  EXPECT_EQ(array[0], &d);
  EXPECT_EQ(array[1], &a);
  EXPECT_EQ(array[3], &c);
  EXPECT_EQ(array.getCount(), 4);

  EXPECT_EQ(array.remove(&a), &a);
  EXPECT_EQ(array[1], &b);
  EXPECT_EQ(array[2], &c);
  // The slot freed at the end is set back to null, so unused slots stay null after a shift.
  EXPECT_EQ(array[3], nullptr);
  EXPECT_EQ(array.getCount(), 3);

  int absent = 0;
  EXPECT_EQ(array.remove(&absent), nullptr);
  EXPECT_EQ(array.getCount(), 3);
  EXPECT_EQ(array.indexOf(&c), 2);
  EXPECT_EQ(array.indexOf(&absent), -1);
}

TEST(RefArrayTest, insertIntoFullArrayGrows) {
  RefArray<int> array;
  int values[5] = {};
  for (int& v : values) array.append(&v);
  int first = 0;
  array.insert(0, &first);
  EXPECT_EQ(array.getCapacity(), 10);
  EXPECT_EQ(array.getCount(), 6);
  EXPECT_EQ(array[0], &first);
  // The last of the five old entries moves from slot 4 to 5 while the array grows to 10.
  EXPECT_EQ(array[5], &values[4]);
}

TEST(RefArrayTest, addFirstFreeFillsTheLowestNullSlot) {
  RefArray<int> array;
  int a = 0, b = 0;
  // The return value is the index of the slot that was filled.
  EXPECT_EQ(array.addFirstFree(&a), 0);
  EXPECT_EQ(array.addFirstFree(&b), 1);
  EXPECT_EQ(array.getCount(), 2);
}
