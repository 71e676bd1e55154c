// Tracks: the file format read back, key sampling against hand-computed
// values (key value = i16 * range / 32768), pose accumulation, frame-list
// lookups, marker collection over [a, b) and the refusal of files that
// cannot be read safely.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "AnimDataFolder.h"
#include "AnimTestData.h"
#include "engine/animation/AnimTrack.h"

using AnimTestData::Bytes;
using AnimTestData::id;

namespace {

// Most tests here take the sample track from AnimTestData, write it to bytes and read it into a
// fresh object, so that lookups and sampling work on loaded data. The refusal tests damage either
// the track before writing or the bytes afterwards, then check the error text. Sampling goes
// through a key range per bone, which names a run in the shared key array and another in the layer
// keys, and through a cache that the caller owns. The accumulation test fills a track by hand
// instead, so that its ranges give round numbers.
std::unique_ptr<ORV::AnimTrack> readBack(ORV::AnimTrack& written, std::string* error = nullptr) {
  const Bytes bytes = ORV::writeAnimDataBytes(written);
  auto track = std::make_unique<ORV::AnimTrack>();
  if (const Platform::DataError readError =
          ORV::readAnimDataBytes(*track, bytes.data(), bytes.size(), "run.anm.ckd", false)) {
    if (error != nullptr) *error = readError.message();
    return nullptr;
  }
  return track;
}

// The written track is destroyed on return, so the result has to stand alone. A failed read gives
// null, which callers assert against before using the track.
std::unique_ptr<ORV::AnimTrack> sampleTrack() {
  auto written = AnimTestData::makeTrack();
  return readBack(*written);
}

// The cases below fill this by position, so the order of the fields matters.
struct Expected {
  float angle, x, y, scaleX, scaleY;
};

}  // namespace

TEST(AnimTrackTest, readsBackWhatWasWritten) {
  auto track = sampleTrack();
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->m_endFrame, 59.0f);
  // A last frame of 59 gives a duration of 1, which fits 60 frames counted from 0 at 60 a second.
  EXPECT_FLOAT_EQ(track->getDuration(), 1.0f);
  EXPECT_EQ(track->m_keys.size(), 4u);
  // Stored keys stay raw: with a scale range of 2 this one means -16384 * 2 / 32768 = -1.
  EXPECT_EQ(track->m_keys[2].m_scaleX, -16384);
  EXPECT_EQ(track->m_layerKeys[0].m_extra, 255);
  EXPECT_EQ(track->m_keyRanges[2].m_layerKeyCount, 2u);
  // The track was written with the path "Anims\\Hero\\hero.skl", while the name is the id of its
  // lower-case form with forward slashes.
  EXPECT_EQ(track->m_skeletonName, id("anims/hero/hero.skl"));
  // the path is kept normalised
  EXPECT_EQ(std::string(track->m_skeletonPath.toNewCString().get()), "anims/hero/hero.skl");
  EXPECT_EQ(track->m_patchBankTable.find(id("textures/hero.png")), 0);
  EXPECT_EQ(track->m_patchBounds.max.y, 8.0f);
  EXPECT_EQ(track->m_rootPositions[1].y, 0.5f);
  EXPECT_EQ(track->m_storedValues, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(track->m_flags, ORV::AnimTrack::kFlagFacing);
  ASSERT_EQ(track->m_eventFrames.size(), 2u);
  // The cast relies on the builder's order, with "loop" first and the FX marker "dust" second on
  // this frame.
  auto& fx = static_cast<ORV::AnimFXEvent&>(*track->m_eventFrames[1].m_events[1]);
  EXPECT_EQ(fx.m_action, 0u);  // the file's word, not the default 1
  EXPECT_EQ(fx.m_offset.y, 2.0f);
  EXPECT_EQ(track->m_eventFrames[0].m_events[0]->m_bone, 2);
}

// Body keys: frame 0 (angle 0, pos 0, 0, scale 1, 1), frame 10 (0.5, 2, -1, 1, 1),
// frame 20 (1, 0, 1, -1, 32767 * 2 / 32768).
TEST(AnimTrackTest, samplingAtAndBetweenKeysMatchesHandComputedValues) {
  auto track = sampleTrack();
  ASSERT_NE(track, nullptr);
  // 32767 is the largest i16, so the top of a range is never quite reached: this is about 1.99994
  // and not 2.
  const float lastY = 32767.0f * 2.0f / 32768.0f;
  struct Case {
    float frame;
    Expected e;
  };
  // Values between keys are linear. Frame 10.5 lies 0.05 of the way from key 10 to key 20, so x is
  // 2 - 0.05 * 2 = 1.9 and x scale is 1 - 0.05 * 2 = 0.9. At frame 15 the x scale passes through 0
  // on its way to -1. Frames -3 and 25 lie outside the keys and take the first and the last key's
  // values.
  const Case cases[] = {
      {0.0f, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f}},
      {10.0f, {0.5f, 2.0f, -1.0f, 1.0f, 1.0f}},
      {20.0f, {1.0f, 0.0f, 1.0f, -1.0f, lastY}},
      {5.0f, {0.25f, 1.0f, -0.5f, 1.0f, 1.0f}},
      {10.5f, {0.525f, 1.9f, -0.9f, 0.9f, 0.95f + 0.05f * lastY}},
      {15.0f, {0.75f, 1.0f, 0.0f, 0.0f, 0.5f + 0.5f * lastY}},
      {-3.0f, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f}},
      {25.0f, {1.0f, 0.0f, 1.0f, -1.0f, lastY}},
  };
  // A fresh cache for each frame, then one cache carried through the frames
  // in this order: the answer never depends on what the cache held.
  ORV::AnimKeyCache carried;
  // The second pass makes the carried cache jump backwards as well as forwards, for example from
  // 20 to 5 and from 15 to -3, so a cache that only moved on would fail.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "frame " << c.frame << " pass " << pass);
      ORV::AnimKeyCache fresh;
      ORV::AnimKeySample s;
      ASSERT_TRUE(track->sampleBone(pass == 0 ? fresh : carried, track->m_keyRanges[0], c.frame, s));
      EXPECT_NEAR(s.m_angle, c.e.angle, 1e-6f);
      EXPECT_NEAR(s.m_position.x, c.e.x, 1e-6f);
      EXPECT_NEAR(s.m_position.y, c.e.y, 1e-6f);
      EXPECT_NEAR(s.m_scaleX, c.e.scaleX, 1e-6f);
      EXPECT_NEAR(s.m_scaleY, c.e.scaleY, 1e-6f);
      EXPECT_EQ(s.m_layer, 0.0f);  // body has no layer keys
    }
  }
}

TEST(AnimTrackTest, aSingleKeyHoldsEverywhereAndLayerKeysInterpolate) {
  auto track = sampleTrack();
  ASSERT_NE(track, nullptr);
  struct Case {
    float frame;
    float layer;
    float extra;
  };
  // The layer keys are 1 at frame 0 and 3 at frame 10, with extra bytes 255 and 0. Half way, at
  // frame 5, the layer is 2 and the extra, scaled from 0..255 to 0..1, is 0.5. Frames outside hold
  // the nearer end.
  const Case cases[] = {
      {0.0f, 1.0f, 1.0f}, {5.0f, 2.0f, 0.5f}, {10.0f, 3.0f, 0.0f}, {40.0f, 3.0f, 0.0f}, {-2.0f, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    ORV::AnimKeyCache cache;
    ORV::AnimKeySample s;
    ASSERT_TRUE(track->sampleBone(cache, track->m_keyRanges[2], c.frame, s));
    // 4096 * 2 / 32768 = 0.25 at every frame, because one key leaves nothing to blend with.
    EXPECT_FLOAT_EQ(s.m_angle, 0.25f);  // the arm's one key at frame 5
    EXPECT_FLOAT_EQ(s.m_layer, c.layer);
    EXPECT_FLOAT_EQ(s.m_extra, c.extra);
  }
  ORV::AnimKeyCache cache;
  ORV::AnimKeySample s;
  // Root's range has no keys of either kind, so there is no sample and s must not be used.
  EXPECT_FALSE(track->sampleBone(cache, track->m_keyRanges[1], 3.0f, s));
}

TEST(AnimTrackTest, accumulationAddsWeightedDeltasAndKeepsNegativeScaleSigns) {
  auto skeleton = AnimTestData::makeSkeleton(false);
  ORV::AnimTrack track;
  track.m_angleRange = 1.0f;
  track.m_positionRange = 8.0f;
  track.m_scaleRange = 8.0f;
  track.m_keys = {AnimTestData::key(0, 16384, 8192, 0, -8192, 16384)};  // angle 0.5, x 2, scale (-2, 4)
  track.m_keyRanges = {{0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};

  std::vector<ORV::AnimBoneState> states(3);
  std::vector<ORV::AnimKeyCache> caches(3);
  // With weight 0.5, angle and position add half the key: 0.5 * 0.5 = 0.25 and 2 * 0.5 = 1.
  track.accumulatePose(*skeleton, states, caches, true, nullptr, false, 0.0f, 0.5f);
  EXPECT_FLOAT_EQ(states[0].m_localAngle, 0.25f);
  EXPECT_FLOAT_EQ(states[0].m_localPosition.x, 1.0f);
  // Scale is weighted as a power of its magnitude, with the sign put back afterwards: -(2 ^ 0.5)
  // here and 4 ^ 0.5 = 2 for y. A linear blend from 1 to 4 would give 2.5, and a fractional power
  // of a negative number is not a real one.
  EXPECT_FLOAT_EQ(states[0].m_localScale.x, -std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(states[0].m_localScale.y, 2.0f);
  // the root has no keys: untouched
  EXPECT_EQ(states[1].m_localScale.x, 1.0f);
  EXPECT_EQ(states[1].m_localAngle, 0.0f);

  // a mask byte of 0 leaves the bone alone
  std::vector<ORV::AnimBoneState> masked(3);
  // One byte per bone in array order, so the 0 belongs to body, the only bone with keys.
  const std::vector<std::uint8_t> mask = {0, 1, 1};
  // At full weight an unmasked body would reach an angle of 0.5.
  track.accumulatePose(*skeleton, masked, caches, false, &mask, false, 0.0f, 1.0f);
  EXPECT_EQ(masked[0].m_localAngle, 0.0f);
}

TEST(AnimTrackTest, frameListLookupsRoundToTheNearestFrame) {
  auto track = sampleTrack();
  ASSERT_NE(track, nullptr);
  // The entries start at frames 0 and 10. 9.4 rounds to 9 and keeps the first, while 9.5 rounds to
  // 10 and reaches the second. The last entry holds for all later frames.
  EXPECT_EQ(track->findTemplateFrame(9.4f), &track->m_templateFrames[0]);
  EXPECT_EQ(track->findTemplateFrame(9.5f), &track->m_templateFrames[1]);
  EXPECT_EQ(track->findTemplateFrame(100.0f), &track->m_templateFrames[1]);
  // 2.4 rounds to 2, before the only entry at frame 3, and nothing applies ahead of the first
  // entry.
  EXPECT_EQ(track->findPolylineFrame(2.4f), nullptr);
  EXPECT_EQ(track->findPolylineFrame(2.5f), &track->m_polylineFrames[0]);
  EXPECT_EQ(ORV::AnimTrack().findTemplateFrame(3.0f), nullptr);
}

// Markers: gameplay "step" at 10; animation "loop" and FX "dust" at 20.
TEST(AnimTrackTest, markersAreCollectedFromHalfOpenFrameRanges) {
  auto track = sampleTrack();
  ASSERT_NE(track, nullptr);
  struct Case {
    float from, to;
    bool withAnimation;
    std::vector<const char*> names;
  };
  // The start frame counts and the end frame does not: 10 to 20 yields "step" but not the markers
  // on 20, so adjoining ranges hand out a marker once. Equal bounds yield nothing, and "loop"
  // appears only when animation markers are asked for.
  const Case cases[] = {
      {10.0f, 21.0f, false, {"step", "dust"}},
      {10.0f, 21.0f, true, {"step", "loop", "dust"}},
      {21.0f, 21.0f, false, {}},
      {10.0f, 10.0f, false, {}},
      {10.0f, 20.0f, false, {"step"}},
      {0.0f, 5.0f, false, {}},
      {11.0f, 30.0f, false, {"dust"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << " " << c.withAnimation);
    // The pointers are borrowed, since the track owns its markers.
    std::vector<ORV::AnimMarkerEvent*> out;
    EXPECT_EQ(track->collectEvents(out, c.withAnimation, c.from, c.to), c.names.size());
    ASSERT_EQ(out.size(), c.names.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i]->m_name, id(c.names[i]));
  }
  // Kind and name both have to match. "dust" is an FX marker, so the gameplay search below gives
  // -1, which stands for not found.
  EXPECT_EQ(track->findEventFrame(ORV::AnimFXEvent::kClassId, id("dust")), 20.0f);
  EXPECT_EQ(track->findEventFrame(ORV::AnimGameplayEvent::kClassId, id("dust")), -1.0f);
}

TEST(AnimTrackTest, filesThatCannotBeReadSafelyFailWhole) {
  AnimTestData::DataFolder quiet;
  struct Case {
    const char* name;
    void (*damage)(ORV::AnimTrack&);
    const char* error;
  };
  // Each case breaks one field of a good track. Arm's range starts at key 3, so a count of 2 would
  // need key 4 where only 0 to 3 exist. Its two layer keys starting at 1 would likewise need entry
  // 2 of a two-entry list.
  const Case cases[] = {
      {"key range past the keys", [](ORV::AnimTrack& t) { t.m_keyRanges[2].m_keyCount = 2; },
       "key range of bone 2 lies outside the keys"},
      {"layer range past the keys", [](ORV::AnimTrack& t) { t.m_keyRanges[2].m_firstLayerKey = 1; },
       "key range of bone 2"},
      {"skeleton path leaving the data root",
       [](ORV::AnimTrack& t) { t.m_skeletonPath = ORV::WideString::fromCString("../../etc/hero.skl"); },
       "skeleton path leaves the data root"},
      {"absolute bank path",
       [](ORV::AnimTrack& t) { t.m_patchBankPaths[0] = ORV::WideString::fromCString("/textures/hero.png"); },
       "patch bank path leaves the data root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto written = AnimTestData::makeTrack();
    c.damage(*written);
    std::string error;
    EXPECT_EQ(readBack(*written, &error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// An unknown kind's fields cannot be skipped, so the rest of the file would be
// read out of step: the whole file fails instead of leaving an empty slot.
TEST(AnimTrackTest, anUnknownMarkerKindFailsTheFileAtItsByte) {
  AnimTestData::DataFolder quiet;
  auto written = AnimTestData::makeTrack();
  Bytes bytes = ORV::writeAnimDataBytes(*written);
  // the first marker's kind word (3, gameplay) follows the first event frame's
  // frame (10.0f = 0x41200000) and count (1)
  const Bytes pattern = {0x41, 0x20, 0x00, 0x00, 0, 0, 0, 1, 0, 0, 0, 3};
  // The frame word alone would be ambiguous, since a template frame at 10 holds the same four
  // bytes. The count and the kind after it make the match specific.
  auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
  ASSERT_NE(at, bytes.end());
  // Skips the four-byte frame and the four-byte count. Words are stored high byte first, so the
  // kind's value sits in its last byte, at offset 3.
  const std::size_t kindByte = std::size_t(at - bytes.begin()) + 8;
  bytes[kindByte + 3] = 9;
  // Read directly and not through readBack, because the track is examined after the failure.
  ORV::AnimTrack track;
  const Platform::DataError error =
      ORV::readAnimDataBytes(track, bytes.data(), bytes.size(), "run.anm.ckd", false);
  // The reported position is kindByte + 4, just past the kind word, as the reader has consumed it
  // before rejecting it.
  EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
  EXPECT_EQ(error.message(),
            "run.anm.ckd: at byte " + std::to_string(kindByte + 4) + ": unknown marker kind 9");
  EXPECT_TRUE(track.m_eventFrames.empty());
}
