// Tween set lists evaluated by players: poses as a pure function of time,
// wrapping, entries read from cooked lists, and the guards for entries of no
// duration.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/tween/TweenSetList.h"

namespace {

// This leaves out precompute. The tests that play an entry run computeTweenSetEntryTotals on its
// list first.
std::unique_ptr<ORV::TweenInstruction_Template> line(ORV::Vector3 move, float duration) {
  auto instruction = std::make_unique<ORV::TweenTranslationLine_Template>();
  instruction->m_move = move;
  instruction->m_durationSec = duration;
  return instruction;
}

// One unit along x, then one along y, so a pose shows which instruction was reached. A null name
// leaves the entry with an invalid NameId.
ORV::TweenSetEntry entry(const char* name, float firstDuration, float secondDuration) {
  ORV::TweenSetEntry out;
  out.m_name = name != nullptr ? ORV::NameId::fromCString(name) : ORV::NameId();
  out.m_instructions.push_back(line({1.0f, 0.0f, 0.0f}, firstDuration));
  out.m_instructions.push_back(line({0.0f, 1.0f, 0.0f}, secondDuration));
  return out;
}

}  // namespace

TEST(TweenSetListTest, aPlayerEvaluatesTheEntryAtItsTimeAndWraps) {
  ORV::TweenSetEntryList list;
  list.push_back(entry("square", 1.0f, 1.0f));
  // Fills in the totals from the instructions, here 1 + 1 = 2, and has to run before a player uses
  // the entry.
  ORV::computeTweenSetEntryTotals(list);
  EXPECT_EQ(list[0].m_totalSec, 2.0f);
  EXPECT_FALSE(list[0].m_closed);

  ORV::TweenSetPlayer player;
  player.m_entry = &list[0];
  struct Step {
    float dt;
    ORV::Vector3 expected;
  };
  // The steps add up to 0.5, 1.5 and 2.5 s. The last one wraps at the total of 2 to 0.5 and gives
  // the first pose again, so a new pass does not start from the old end at (1, 1, 0).
  const Step steps[] = {{0.5f, {0.5f, 0.0f, 0.0f}}, {1.0f, {1.0f, 0.5f, 0.0f}}, {1.0f, {0.5f, 0.0f, 0.0f}}};
  for (const Step& step : steps) {
    player.evaluate(step.dt);
    EXPECT_NEAR(player.m_pose.position.x, step.expected.x, 1e-5f);
    EXPECT_NEAR(player.m_pose.position.y, step.expected.y, 1e-5f);
  }
}

TEST(TweenSetListTest, entriesOfNoDurationGiveAFinitePose) {
  ORV::TweenSetEntryList list;
  list.push_back(entry("zero", 0.0f, 0.0f));
  list.push_back(entry("zeroFirst", 0.0f, 1.0f));
  ORV::computeTweenSetEntryTotals(list);
  // With a total of 0 the rate is set to 0 instead of being divided out.
  EXPECT_EQ(list[0].m_beatRate, 0.0f);
  for (ORV::TweenSetEntry& e : list) {
    SCOPED_TRACE(e.m_instructions[1]->m_durationSec);
    ORV::TweenSetPlayer player;
    player.m_entry = &e;
    player.evaluate(0.0f);
    // the instruction of no duration counts as ended
    EXPECT_EQ(player.m_pose.position.x, 1.0f);
    EXPECT_TRUE(std::isfinite(player.m_pose.position.y));
    // The same entry is evaluated again with the sync on, where the rate of 0 must not lead to
    // NaN.
    player.m_metronomeSync = 1;
    player.evaluate(0.0f);
    EXPECT_TRUE(std::isfinite(player.m_pose.position.x) && std::isfinite(player.m_pose.position.y));
  }
}

TEST(TweenSetListTest, aCookedListReadsBackAndIsSearchedByName) {
  ORV::TweenSetEntryList written;
  written.push_back(entry("a", 1.0f, 2.0f));
  written.push_back(entry(nullptr, 3.0f, 4.0f));
  written[1].m_value = 7;
  ORV::MemoryArchive archive;
  {
    ORV::CSerializerObjectBinary writer(&archive, false);
    ORV::serializeTweenSetEntries(writer, "sets", written, ORV::SerializeFlags::kData);
  }
  ORV::TweenSetEntryList read;
  // An entry already in the list must be replaced by the read, not kept: the size below is 2, not
  // 3.
  read.push_back(entry("stale", 1.0f, 1.0f));
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(archive.getData(), archive.getSize(), "sets"),
                                      true);
  ORV::serializeTweenSetEntries(reader, "sets", read,
                                ORV::SerializeFlags::kData | ORV::SerializeFlags::kLiveEditApply);
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].m_value, 7u);
  EXPECT_EQ(read[1].m_instructions[1]->m_durationSec, 4.0f);
  EXPECT_EQ(ORV::findTweenSetEntry(read, ORV::NameId::fromCString("a")), 0u);
  // an invalid name finds the entry whose name is invalid
  EXPECT_EQ(ORV::findTweenSetEntry(read, ORV::NameId()), 1u);
  // 0xFFFFFFFF means not found, so a caller must compare before using the result as an index.
  EXPECT_EQ(ORV::findTweenSetEntry(read, ORV::NameId::fromCString("b")), 0xFFFFFFFFu);

  // a count the data cannot hold fails the read instead of making entries
  const std::uint8_t absurd[] = {0x7f, 0xff, 0xff, 0xff, 0, 0, 0, 0};
  ORV::TweenSetEntryList none;
  ORV::CSerializerObjectBinary bad(new ORV::MemoryArchive(absurd, sizeof absurd, "absurd"), true);
  ORV::serializeTweenSetEntries(bad, "sets", none, ORV::SerializeFlags::kData);
  // The count reads as 2147483647 with only 4 bytes behind it.
  EXPECT_TRUE(bad.hasFailed());
  EXPECT_TRUE(none.empty());
}
