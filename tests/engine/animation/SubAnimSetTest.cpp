// Sub-animation windows, cursors and marker collection.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnimPlaybackWorld.h"
#include "engine/events/AnimMarkerEvent.h"

using AnimPlaybackTest::PlaybackWorld;
using AnimTestData::id;

namespace {

/// Puts a gameplay marker named "f<frame>" on each of the frames.
void addMarkers(ORV::AnimTrack& track, std::vector<int> frames) {
  for (int f : frames) {
    ORV::AnimTrackEventFrame frame;
    frame.m_frame = float(f);
    frame.m_events.push_back(AnimTestData::marker<ORV::AnimGameplayEvent>(("f" + std::to_string(f)).c_str()));
    track.m_eventFrames.push_back(std::move(frame));
  }
}

std::vector<ORV::NameId> names(const std::vector<ORV::AnimMarkerEvent*>& events) {
  std::vector<ORV::NameId> out;
  for (const ORV::AnimMarkerEvent* e : events) out.push_back(e->m_name);
  return out;
}

class SubAnimSetTest : public ::testing::Test {
 protected:
  SubAnimSetTest() {
    addMarkers(m_world.addTrack("a/walk.anm"), {0, 11, 12, 53, 54, 59});
    addMarkers(m_world.addTrack("a/jump.anm"), {1});
    m_template.m_subAnims = {PlaybackWorld::subAnim("walk", "walk.anm", true),
                             PlaybackWorld::subAnim("jump", "jump.anm", false)};
    m_template.onLoaded(ORV::WideString::fromCString("a/"));
    m_set.setTemplate(&m_template);
    m_set.resolve(ORV::WideString::fromCString("a/"));
  }

  ORV::SubAnimState state(const char* name) {
    ORV::SubAnimState s;
    s.m_set = &m_set;
    s.setSubAnim(m_set.findSubAnimIndex(id(name)));
    return s;
  }

  PlaybackWorld m_world;
  ORV::SubAnimSet_Template m_template;
  ORV::SubAnimSet m_set;
};

TEST_F(SubAnimSetTest, windowsComeFromTheTrackOrItsMarkers) {
  ASSERT_EQ(m_set.isReady(), 1u);
  const ORV::SubAnim& walk = *m_set.findSubAnim(id("walk"))->m_subAnim;
  EXPECT_FLOAT_EQ(walk.m_start, 0.0f);
  EXPECT_FLOAT_EQ(walk.m_end, 1.0f);  // (last frame 59 + 1) / 60

  ORV::AnimTrack& marked = m_world.addTrack("a/marked.anm");
  ORV::AnimTrackEventFrame end;
  end.m_frame = 29.0f;
  end.m_events.push_back(AnimTestData::marker<ORV::AnimAnimationEvent>("stop"));
  marked.m_eventFrames.push_back(std::move(end));
  ORV::SubAnim sub = PlaybackWorld::subAnim("m", "marked.anm", false);
  sub.m_endMarker = id("stop");
  sub.resolveWindow(marked);
  EXPECT_FLOAT_EQ(sub.m_end, 0.5f);
  EXPECT_EQ(m_set.findSubAnimIndex(id("nothing")), -1);
  EXPECT_EQ(m_set.findSubAnim(id("nothing")), nullptr);
}

TEST_F(SubAnimSetTest, loopingCursorWrapsAndCollectsBothEndsOfTheWindow) {
  ORV::SubAnimState walk = state("walk");
  walk.m_cursor = 0.9f;
  std::vector<ORV::AnimMarkerEvent*> events;
  walk.setCursor(1.2f, &events);
  EXPECT_NEAR(walk.m_cursor, 0.2f, 1e-5f);
  // frames 54..59, then 0..11
  EXPECT_EQ(names(events), (std::vector<ORV::NameId>{id("f54"), id("f59"), id("f0"), id("f11")}));
  for (const ORV::AnimMarkerEvent* e : events) EXPECT_EQ(e->m_subAnimName, id("walk"));
}

TEST_F(SubAnimSetTest, reversedCursorStopsAtTheStartWithoutLooping) {
  ORV::SubAnimState walk = state("walk");
  walk.m_loop = 0;
  walk.m_reverse = 1;
  walk.m_cursor = 0.2f;  // frame 12
  std::vector<ORV::AnimMarkerEvent*> events;
  walk.setCursor(-0.3f, &events);
  EXPECT_FLOAT_EQ(walk.m_cursor, 0.0f);
  EXPECT_EQ(names(events), (std::vector<ORV::NameId>{id("f0"), id("f11")}));
  EXPECT_TRUE(walk.isAtEnd());
}

// A sub-animation tags only the markers it collected, not those of another
// sub-animation that played before it in the same update.
TEST_F(SubAnimSetTest, taggingLeavesMarkersOfOtherSubAnimsAlone) {
  ORV::SubAnimState walk = state("walk");
  ORV::SubAnimState jump = state("jump");
  std::vector<ORV::AnimMarkerEvent*> events;
  walk.advance(0.2f, &events);  // frames 0..11
  jump.advance(0.05f, &events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]->m_subAnimName, id("walk"));
  EXPECT_EQ(events[1]->m_subAnimName, id("walk"));
  EXPECT_EQ(events[2]->m_subAnimName, id("jump"));
}

// A window of no length is one frame at its end: no NaN cursor or progress.
TEST_F(SubAnimSetTest, zeroLengthWindowIsOneFrameAtItsEnd) {
  ORV::SubAnim& walk = *m_set.findSubAnim(id("walk"))->m_subAnim;
  walk.m_start = walk.m_end = 0.5f;
  for (std::uint32_t reverse : {0u, 1u}) {
    ORV::SubAnimState s = state("walk");
    s.m_reverse = reverse;
    s.rewind();
    s.advance(1.0f / 60.0f, nullptr);
    EXPECT_FLOAT_EQ(s.m_cursor, 0.5f) << reverse;
    EXPECT_FLOAT_EQ(s.getProgress(), 1.0f) << reverse;
    EXPECT_TRUE(s.isAtEnd()) << reverse;
  }
}

TEST_F(SubAnimSetTest, laterDuplicateNameWinsAndSmallPhaseChangesAreIgnored) {
  m_template.m_subAnims.push_back(PlaybackWorld::subAnim("walk", "jump.anm", false));
  m_template.onLoaded(ORV::WideString::fromCString("a/"));
  m_set.setTemplate(&m_template);
  EXPECT_EQ(m_set.findSubAnimIndex(id("walk")), 2);
  m_set.setPhaseOffset(0.5f);
  EXPECT_FLOAT_EQ(m_set.getEntry(0)->m_phaseOffset, 0.5f);
  m_set.setPhaseOffset(0.500001f);
  m_set.getEntry(0)->m_phaseOffset = 0.25f;
  m_set.setPhaseOffset(0.500002f);
  EXPECT_FLOAT_EQ(m_set.getEntry(0)->m_phaseOffset, 0.25f);
}

}  // namespace
