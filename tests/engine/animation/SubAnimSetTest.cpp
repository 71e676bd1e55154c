// Sub-animation windows, cursors and marker collection; bank bindings,
// redirects and the dependency-map pass of set templates.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnimPlaybackWorld.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/animation/PbkRedirect.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/sound/MetronomeManager.h"
#include "support/LogCapture.h"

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

// Bank entries bind their bank and texture to the tracks that draw with the
// entry's bank name, under the entry's variant, for the sub-animations it names.
TEST_F(SubAnimSetTest, bankEntriesBindTheirBankPerVariantToTheSubAnimsTheyName) {
  ORV::ResourceHandle red =
      m_world.m_resources.getResource(ORV::ResourceType::kAnimPatchBank, PlaybackWorld::path("tex/red.pbk"));
  static_cast<ORV::AnimPatchBankResource*>(red.get())->setBank(m_world.makeBank());
  m_world.m_resources.markLoaded(red.get());
  ORV::ResourceHandle redTexture =
      m_world.m_resources.getResource(ORV::ResourceType::kTexture, PlaybackWorld::path("tex/red.png"));
  {
    ORV::SubAnimSet_Template tpl;
    tpl.m_subAnims = {PlaybackWorld::subAnim("walk", "walk.anm", true),
                      PlaybackWorld::subAnim("jump", "jump.anm", false)};
    auto entry = [](const char* bank, const char* texture, const char* filter, std::uint32_t variant) {
      ORV::SubAnimBankEntry e;
      e.m_bankName = id(bank);
      e.m_texturePath = PlaybackWorld::path(texture);
      if (filter != nullptr) e.m_subAnimFilter = id(filter);
      e.m_variantKey = variant;
      return e;
    };
    tpl.m_bankEntries = {
        entry("tex/creature.png", "tex/red.png", "walk", 5),
        entry("tex/creature.png", "tex/missing.png", nullptr, 0xFFFFFFFFu),  // not loaded
        entry("tex/other.png", "tex/red.png", nullptr, 0xFFFFFFFFu)};        // not drawn by the track
    tpl.onLoaded(ORV::WideString::fromCString("a/"));
    ORV::SubAnimSet set;
    set.setTemplate(&tpl);
    ASSERT_EQ(set.resolve(ORV::WideString::fromCString("a/")), 1u);

    const ORV::AnimTrackRef& walk = tpl.m_subAnims[0].m_trackRef;
    ASSERT_EQ(walk.m_bindings.size(), 1u);
    EXPECT_EQ(walk.m_bindingTable.find(ORV::NameId(5u)), 0);
    EXPECT_EQ(walk.m_bindings[0].m_banks,
              std::vector<ORV::AnimPatchBankResource*>{static_cast<ORV::AnimPatchBankResource*>(red.get())});
    EXPECT_TRUE(tpl.m_subAnims[1].m_trackRef.m_bindings.empty());  // the entry names walk only
    // Variant 5 draws the bound bank; another variant falls back to the track's own.
    const ORV::AnimTemplateRef arm{id("tex/creature.png"), id("arm")};
    ORV::AnimTemplate* found = nullptr;
    ASSERT_TRUE(walk.findPatchTemplate(arm, found, 5));
    EXPECT_EQ(found, static_cast<ORV::AnimPatchBankResource*>(red.get())->getBank()->m_templates[0].get());
    ASSERT_TRUE(walk.findPatchTemplate(arm, found, 7));
    EXPECT_EQ(found, m_world.bankResource()->getBank()->m_templates[0].get());
  }
  m_world.m_resources.release(redTexture);
  m_world.m_resources.release(red);
}

// The first load of a set template follows the redirect file of each bank
// entry's directory and lists what the dependency map gives for each track
// (a world of its own: the map is read once per resource manager).
TEST(SubAnimSetBakeTest, firstLoadBakesRedirectsAndDependenciesOnce) {
  PlaybackWorld world;
  world.addTrack("a/walk.anm");
  world.addTrack("a/jump.anm");
  ORV::PbkRedirect redirect;
  redirect.m_targets = {ORV::WideString::fromCString("tex/red.png")};
  redirect.m_keys = {ORV::NameId::fromWideString(ORV::WideString::fromCString("tex/creature.png"))};
  redirect.m_indices = {0};
  world.m_folder.write("redirectPatchBank.rpb", ORV::writeAnimDataBytes(redirect));
  ORV::AnimationDependenciesMap map;
  for (const char* directory : {"a/", "tex/"}) {
    map.m_directories[ORV::NameId::fromCString(directory)] = ORV::WideString::fromCString(directory);
  }
  ORV::AnimDependencyEntry walk;
  walk.m_skeleton = {ORV::NameId::fromCString("a/"), ORV::WideString::fromCString("c.skl")};
  walk.m_textures = {{ORV::NameId::fromCString("tex/"), ORV::WideString::fromCString("creature.png")}};
  walk.m_patchBanks = {{ORV::NameId::fromCString("tex/"), ORV::WideString::fromCString("creature.pbk")}};
  walk.m_bounds = ORV::BoundingBox2({1.0f, 2.0f}, {3.0f, 4.0f});
  walk.m_found = 1;
  map.m_entries[ORV::NameId::fromWideString(ORV::WideString::fromCString("a/walk.anm"))] = walk;
  world.m_folder.write("animdependencies.dep", ORV::writeAnimDataBytes(map));

  ORV::SubAnimSet_Template tpl;
  tpl.m_subAnims = {PlaybackWorld::subAnim("walk", "walk.anm", true),
                    PlaybackWorld::subAnim("jump", "jump.anm", false)};
  ORV::SubAnimBankEntry entry;
  entry.m_bankName = id("tex/creature.png");
  entry.m_texturePath = PlaybackWorld::path("tex/creature.png");
  tpl.m_bankEntries = {entry};
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    tpl.onLoaded(ORV::WideString::fromCString("a/"));
    EXPECT_EQ(tpl.m_baked, 1u);
    EXPECT_TRUE(tpl.m_bankEntries[0].m_texturePath == PlaybackWorld::path("tex/red.png"));
    const std::vector<ORV::FilePath> paths = {
        PlaybackWorld::path("a/walk.anm"), PlaybackWorld::path("a/c.skl"),
        PlaybackWorld::path("tex/creature.png"), PlaybackWorld::path("tex/creature.pbk"),
        PlaybackWorld::path("a/jump.anm")};
    EXPECT_EQ(tpl.m_bakedPaths, paths);
    EXPECT_EQ(tpl.m_bakedTypes, (std::vector<std::uint32_t>{6, 7, 0, 8, 6}));
    EXPECT_EQ(tpl.m_trackIndices, (std::vector<std::int32_t>{0, 4}));
    // jump is not in the map: it adds the point (0, 0) to the walk's bounds
    EXPECT_EQ(tpl.m_bounds.min, ORV::Vector2(0.0f, 0.0f));
    EXPECT_EQ(tpl.m_bounds.max, ORV::Vector2(3.0f, 4.0f));
  }
}

// A track whose joined path reaches 256 characters is left out of the baked paths, with a line
// as the dependency map gives for its own over-long paths; one character less is kept.
TEST(SubAnimSetBakeTest, aTrackPathOf256CharactersIsRefusedAndLogged) {
  for (std::size_t length : {std::size_t(255), std::size_t(256)}) {
    SCOPED_TRACE(length);
    const std::string base = std::string(length - 1 - std::string("walk.anm").size(), 'd') + "/";
    ORV::SubAnimSet_Template tpl;
    tpl.m_subAnims = {PlaybackWorld::subAnim("walk", "walk.anm", true)};
    TestSupport::LogCapture log;
    tpl.onLoaded(ORV::WideString::fromCString(base.c_str()));
    const bool refused = length >= 256;
    EXPECT_EQ(tpl.m_bakedPaths.size(), refused ? 0u : 1u);
    EXPECT_EQ(log.count("ANIM: track path of walk.anm is 256 characters or more"), refused ? 1 : 0)
        << log.all();
  }
}

// A metronome-synced cursor sits at its metronome's phase of the window, moved
// by its offset in half beats.
TEST_F(SubAnimSetTest, metronomeSyncedCursorFollowsItsMetronome) {
  ORV::MetronomeManager metronomes;  // metronome 0: 120 beats a minute, 4/4, a bar of 2 s
  metronomes.get(0).start();
  metronomes.get(0).update(0.5f);
  m_template.m_subAnims[0].m_metronomeSynced = 1;
  struct Case {
    std::uint32_t halfBeats;
    float cursor;
  };
  for (const Case& c : {Case{0, 0.25f}, Case{2, 0.5f}, Case{7, 0.125f}}) {
    SCOPED_TRACE(c.halfBeats);
    m_template.m_subAnims[0].m_syncOffset = c.halfBeats;
    ORV::SubAnimState walk = state("walk");
    ASSERT_EQ(walk.m_synced, 1u);
    walk.advance(1.0f / 60.0f, nullptr);
    EXPECT_NEAR(walk.m_cursor, c.cursor, 1e-5f);
  }
}
