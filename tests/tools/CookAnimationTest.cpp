// Animation data through the content tool: descriptions cooked to files the
// engine loads as resources, every format dumped and cooked back to the same
// bytes, and descriptions the engine could not use refused with their path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cook/CookAnimation.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimResources.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimTestData.h"
#include "engine/animation/AnimTrack.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/animation/PbkRedirect.h"
#include "engine/resources/ResourceManager.h"
#include "engine/runtime/EngineRuntime.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using TavrinCook::Json;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The body is listed before its parent, the root, so the cooker has to resolve parents by name
// over the whole list. The root therefore keeps index 1, which the loading test checks.
const char* kSkeleton = R"({
  "bones": [
    {"name": "body", "parent": "root", "length": 2},
    {"name": "root", "position": [5, 1]},
    {"name": "arm", "parent": "body", "length": 1}
  ],
  "polylines": [{"name": "edge", "points": [{"bone": "arm", "t": 0.5, "offset": 1}]}]
})";

// Each key range gives a first key and a count, then the same for the layer keys: [0, 2, 0, 1]
// takes both keys and the one layer key, and the other two bones have none. With endFrame 59 the
// frames 0 to 59 make sixty, which the loading test expects to last one second.
const char* kTrack = R"({
  "endFrame": 59, "angleRange": 2, "positionRange": 4, "scaleRange": 2,
  "keys": [[0, 0, 0, 0, 16384, 16384], [10, 8192, 16384, -8192, 16384, 16384]],
  "layerKeys": [[0, 1, 255]],
  "keyRanges": [[0, 2, 0, 1], [0, 0, 0, 0], [0, 0, 0, 0]],
  "skeleton": "Anims/Hero/hero.skl",
  "patchBanks": ["textures/hero.png"],
  "templateFrames": [{"frame": 0, "templates": [["textures/hero.png", "torso"]]}],
  "events": [{"frame": 10, "markers": [{"kind": "fx", "name": "dust", "action": 0},
                                       {"kind": "gameplay", "name": "step", "bone": 2, "offset": [1, 2]}]}],
  "trackBox": [[-1, -2], [3, 4]]
})";

// Points name their bone, and a patch lists its points by their place in that list. The single
// patch uses all four, the most a patch may have, and the loading test finds the same count in the
// bank.
const char* kBank = R"({
  "templates": [{
    "name": "torso", "lengthRatio": 0.5,
    "bones": [{"name": "body", "length": 4}, {"name": "arm", "parent": "body", "length": 3}],
    "points": [{"bone": "body", "uv": [0, 1]}, {"bone": "body", "uv": [0.25, 1]},
               {"bone": "arm", "uv": [0.5, 1]}, {"bone": "arm", "uv": [0.75, 1]}],
    "patches": [[0, 1, 2, 3]]
  }]
})";

// A texture and a patch bank stand at the same place in their two lists, which must be equally
// long. The entry names one skeleton, one texture and one bank, hence the three paths the loading
// test counts.
const char* kMap = R"({
  "entries": [{"animation": "run", "skeleton": "anims/hero/hero.skl",
               "textures": ["textures/hero.png"], "patchBanks": ["textures/hero.pbk"],
               "bounds": [[-1, -2], [3, 4]], "found": 1}]
})";

// targetIndices has one number for each source, pointing into targets: hero.png goes to 1, the
// blue picture, and villain.png to 0, the red one. The order is crossed so that a reader ignoring
// the indices would give the wrong picture.
const char* kRedirect = R"({
  "targets": ["textures/hero_red.png", "textures/hero_blue.png"],
  "sources": ["textures/hero.png", "textures/villain.png"],
  "targetIndices": [1, 0]
})";

// Uses EXPECT, since gtest's ASSERT macros cannot stand in a function that returns a value. A
// description that fails to cook is thus reported with its error, and the caller goes on with
// whatever bytes there are.
Bytes cook(TavrinCook::AnimCookFn fn, const char* text) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(fn(Json::parse(text), bytes, error, {})) << error;
  return bytes;
}

class CookAnimationTest : public ::testing::Test {
 protected:
  // The string is built from a range, so zero bytes within the data are kept and do not end it.
  void write(const std::string& name, const Bytes& bytes) {
    m_dir.write("data/" + name, std::string(bytes.begin(), bytes.end()));
  }

  // The order of these members matters, as they are made from top to bottom and destroyed in
  // reverse: the paths point into the temporary directory, and the engine is made once both the
  // paths and the file manager exist, and goes before them.
  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path() / "data", m_dir.path() / "user"};
  Vesk::IPFileMgr m_files;
  ORV::EngineRuntime m_engine;
};

}  // namespace

TEST_F(CookAnimationTest, cookedFilesLoadAsResources) {
  // The files lie directly in the data directory under their bare names with .ckd added, while the
  // resources are asked for with folders, as anims/hero/run.anm. The track names its bank by the
  // texture, textures/hero.png, and has to reach hero.pbk.ckd from that.
  write("hero.skl.ckd", cook(&TavrinCook::cookAnimSkeleton, kSkeleton));
  write("run.anm.ckd", cook(&TavrinCook::cookAnimTrack, kTrack));
  write("hero.pbk.ckd", cook(&TavrinCook::cookAnimPatchBank, kBank));
  // Unlike the three files above, the map is written without the .ckd ending.
  write("animdependencies.dep", cook(&TavrinCook::cookAnimDependenciesMap, kMap));

  ORV::ResourceManager& resources = m_engine.resources();
  ORV::ResourceHandle trackHandle =
      resources.getResource(ORV::ResourceType::kAnimTrack, ORV::FilePath::fromCString("anims/hero/run.anm"));
  // The cast is not checked at run time; it holds because the resource was asked for as kAnimTrack
  // and must change along with that type.
  auto* trackResource = static_cast<ORV::AnimTrackResource*>(trackHandle.get());
  // Asking for the handle is not enough to use the track: a physical user is added first, and only
  // then is the resource expected to be loaded.
  resources.addPhysicalUserByHandle(trackHandle);
  ASSERT_TRUE(trackResource->isLoaded());
  ORV::AnimTrack* track = trackResource->getTrack();

  // the skeleton and the bank the track names, loaded by their own users
  resources.addPhysicalUserByHandle(track->m_skeletonResource);
  ASSERT_NE(track->getSkeleton(), nullptr);
  EXPECT_EQ(track->getSkeleton()->getRootBoneIndex(), 1);  // "root" first
  resources.addPhysicalUserByHandle(trackResource->m_patchBanks[0]);
  ORV::AnimPatchBank* bank = track->getPatchBank(0);
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(bank->findTemplate(ORV::NameId::fromCString("torso")), nullptr);
  EXPECT_EQ(bank->findTemplate(ORV::NameId::fromCString("torso"))->m_patches[0].m_pointCount, 4u);

  // key value = i16 * range / 32768, halfway at frame 5
  ORV::AnimKeyCache cache;
  ORV::AnimKeySample sample;
  ASSERT_TRUE(track->sampleBone(cache, track->m_keyRanges[0], 5.0f, sample));
  // Frame 5 lies midway between the keys at 0 and 10. The second key's angle is 8192 * 2 / 32768 =
  // 0.5, and half of that is 0.25; its x is 16384 * 4 / 32768 = 2, and half of that is 1.
  EXPECT_FLOAT_EQ(sample.m_angle, 0.25f);
  EXPECT_FLOAT_EQ(sample.m_position.x, 1.0f);
  EXPECT_FLOAT_EQ(sample.m_layer, 1.0f);
  std::vector<ORV::AnimMarkerEvent*> markers;
  // Both markers of the description sit on frame 10, the start of the span asked for, so the start
  // has to be included for the count to be 2.
  EXPECT_EQ(track->collectEvents(markers, false, 10.0f, 11.0f), 2u);
  EXPECT_FLOAT_EQ(track->getDuration(), 1.0f);

  std::vector<ORV::FilePath> paths;
  std::vector<std::uint32_t> types;
  const ORV::FilePath mapPath = ORV::getAnimDependenciesPath(
      ORV::WideString::fromCString("anims/hero/run.anm"), ORV::WideString::fromCString("PC"));
  EXPECT_EQ(ORV::listAnimDependencies(paths, types, ORV::WideString::fromCString("run"), mapPath, nullptr),
            1u);
  // One skeleton, one texture and one patch bank from the single matching entry.
  EXPECT_EQ(paths.size(), 3u);

  // a redirect table's sources are found by their path text
  ORV::PbkRedirect redirect;
  const Bytes redirectBytes = cook(&TavrinCook::cookPbkRedirect, kRedirect);
  // False is the good answer here: the table is used right after it as successfully read.
  ASSERT_FALSE(
      ORV::readAnimDataBytes(redirect, redirectBytes.data(), redirectBytes.size(), "redirect", false));
  ORV::WideString target;
  // villain.png is source 1, and its target index is 0, the red picture.
  ASSERT_TRUE(redirect.findRedirect(ORV::WideString::fromCString("textures/villain.png"), target));
  EXPECT_EQ(target, ORV::WideString::fromCString("textures/hero_red.png"));
  EXPECT_FALSE(redirect.findRedirect(ORV::WideString::fromCString("textures/other.png"), target));

  // Users are taken away in the reverse order of their adding. The bank's and the skeleton's
  // handles are read through the track, so the track's own user has to go after theirs; the
  // release at the end answers the first getResource.
  resources.removePhysicalUserByHandle(trackResource->m_patchBanks[0]);
  resources.removePhysicalUserByHandle(track->m_skeletonResource);
  resources.removePhysicalUserByHandle(trackHandle);
  resources.release(trackHandle);
}

TEST_F(CookAnimationTest, everyFormatDumpsAndCooksBackToTheSameBytes) {
  for (const TavrinCook::AnimCookFormat& format : TavrinCook::animCookFormats()) {
    SCOPED_TRACE(format.className);
    // The description is picked by comparing cook functions, and whatever matches none of the
    // first four gets the map. A format added to the list needs its own text and branch here, or
    // it would be tried with the map's description.
    const char* text = format.cook == &TavrinCook::cookAnimSkeleton    ? kSkeleton
                       : format.cook == &TavrinCook::cookAnimTrack     ? kTrack
                       : format.cook == &TavrinCook::cookAnimPatchBank ? kBank
                       : format.cook == &TavrinCook::cookPbkRedirect   ? kRedirect
                                                                       : kMap;
    const Bytes bytes = cook(format.cook, text);
    Json dumped;
    std::string error;
    ASSERT_TRUE(format.dump(bytes, dumped, error, {})) << error;
    Bytes again;
    ASSERT_TRUE(format.cook(dumped, again, error, {})) << error << "\n" << dumped.dump(2);
    // Bytes are compared, not descriptions, as a dump may spell out what the original text left to
    // defaults or order its fields in another way.
    EXPECT_EQ(again, bytes) << dumped.dump(2);
  }
}

// The engine tests' objects carry what a description rarely gives: names known
// only by id, tables that differ from the lists, every marker kind.
TEST_F(CookAnimationTest, filesWrittenByTheEngineDumpAndCookBackToTheSameBytes) {
  // (a path as the reader keeps it: normalised)
  auto track = AnimTestData::makeTrack("anims/hero/hero.skl");
  auto partition = std::make_unique<ORV::AnimPartitionEvent>();
  partition->m_value = 0.75f;
  auto polyline = std::make_unique<ORV::AnimPolylineEvent>();
  polyline->m_polylineName = ORV::NameId(0x12345678u);
  track->m_eventFrames[0].m_events.push_back(std::move(partition));
  track->m_eventFrames[0].m_events.push_back(std::move(polyline));
  // Only the table's keys grow here, and below a single table value is changed. Neither can be
  // worked out again from the lists, so a dump has to carry the tables themselves to come back to
  // the same bytes.
  track->m_patchBankTable.keys.push_back(ORV::NameId(7u));
  auto skeleton = AnimTestData::makeSkeleton();
  skeleton->m_polylineBoneTable.values[0] = 2;
  auto bank = AnimTestData::makeBank(4);
  bank->m_templates[0]->m_points[1].m_index = 2;
  // The objects are written here, after all the changes above; a change made further down would
  // not reach the bytes.
  const std::pair<const char*, Bytes> files[] = {
      {"AnimSkeleton", ORV::writeAnimDataBytes(*skeleton)},
      {"AnimTrack", ORV::writeAnimDataBytes(*track)},
      {"AnimPatchBank", ORV::writeAnimDataBytes(*bank)},
  };
  for (const auto& [className, bytes] : files) {
    SCOPED_TRACE(className);
    // Points into the list animCookFormats answers, so it relies on that list staying alive after
    // the search. It stays null if a class name in the table above matches no format.
    const TavrinCook::AnimCookFormat* format = nullptr;
    for (const auto& f : TavrinCook::animCookFormats()) {
      if (std::string(f.className) == className) format = &f;
    }
    ASSERT_NE(format, nullptr);
    Json dumped;
    std::string error;
    ASSERT_TRUE(format->dump(bytes, dumped, error, {})) << error;
    Bytes again;
    ASSERT_TRUE(format->cook(dumped, again, error, {})) << error << "\n" << dumped.dump(2);
    EXPECT_EQ(again, bytes) << dumped.dump(2);
  }
}

TEST_F(CookAnimationTest, descriptionsTheEngineCouldNotUseAreRefusedWithTheirPath) {
  struct Case {
    TavrinCook::AnimCookFn cook;
    const char* text;
    // A part of the expected message, mostly opening with the path to the faulty field, such as
    // events[0].markers[0].kind, so that a right refusal at the wrong place fails too.
    const char* error;
  };
  // Each text is valid JSON, so the refusal has to come from the cooker. The bone that is its own
  // parent names a bone that exists, and is refused only when the finished bytes are tried with
  // the engine's reader.
  const Case cases[] = {
      {&TavrinCook::cookAnimTrack, R"({"skeleton": "../hero.skl"})", "skeleton: path leaves the data root"},
      {&TavrinCook::cookAnimTrack, R"({"skeleton": "a.skl", "speed": 2})", "speed: unknown field"},
      {&TavrinCook::cookAnimTrack, R"({"patchBanks": []})", "skeleton: a track needs"},
      {&TavrinCook::cookAnimTrack, R"({"skeleton": "a.skl", "keyRanges": [[0, 1, 0, 0]]})",
       "keyRanges[0]: the range lies outside the keys"},
      {&TavrinCook::cookAnimTrack,
       R"({"skeleton": "a.skl", "events": [{"frame": 1, "markers": [{"kind": "sound"}]}]})",
       "events[0].markers[0].kind: expected fx"},
      {&TavrinCook::cookAnimPatchBank,
       R"({"templates": [{"bones": [{"name": "a"}], "points": [{"bone": "a"}], "patches": [[0, 0, 0, 0, 0]]}]})",
       "templates[0].patches[0]: expected 0 to 4 point indices"},
      {&TavrinCook::cookAnimPatchBank, R"({"templates": [{"points": [{"bone": "leg"}]}]})",
       "templates[0].points[0].bone: no bone of that name"},
      {&TavrinCook::cookAnimSkeleton, R"({"bones": [{"name": "a", "parent": "b"}]})",
       "bones[0].parent: no bone"},
      {&TavrinCook::cookAnimSkeleton, R"({"bones": [{"name": "a", "parent": "a"}]})",
       "the engine does not read the result"},
      {&TavrinCook::cookAnimDependenciesMap,
       R"({"entries": [{"animation": "run", "textures": ["a.png"], "patchBanks": []}]})",
       "entries[0]: one patch bank per texture"},
      {&TavrinCook::cookAnimDependenciesMap,
       R"({"entries": [{"animation": "run", "skeleton": "/etc/x.skl"}]})",
       "entries[0].skeleton: path leaves the data root"},
      {&TavrinCook::cookPbkRedirect, R"({"targets": ["a.png"], "sources": ["b.png"], "targetIndices": [1]})",
       "targetIndices[0]: names no target"},
      {&TavrinCook::cookPbkRedirect, R"({"targets": ["../a.png"]})", "targets[0]: path leaves the data root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes bytes;
    std::string error;
    EXPECT_FALSE(c.cook(Json::parse(c.text), bytes, error, {}));
    // Searches instead of comparing whole messages, so the wording after the expected part can
    // change freely.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}
