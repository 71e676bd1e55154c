// The patch draw list: patches of the visible templates of a track's frame,
// their points posed on the skeleton's bones, sorted back to front by their
// layer values, with the split between back and front depths.

#include <gtest/gtest.h>

#include "AnimTestData.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimPatchDrawList.h"
#include "engine/animation/AnimResources.h"
#include "engine/animation/AnimTrackRef.h"
#include "engine/resources/ResourceManager.h"

using AnimTestData::id;
namespace ResourceType = ORV::ResourceType;

namespace {

/// A track of the test skeleton drawing template "torso" of bank "hero": one
/// quad (points 0, 1, 2, 0) and one two-point patch (2, 2).
class AnimPatchDrawListTest : public ::testing::Test {
 protected:
  AnimPatchDrawListTest() {
    m_skeletonHandle =
        m_resources.getResource(ResourceType::kAnimSkeleton, ORV::FilePath::fromCString("a/hero.skl"));
    auto skeleton = AnimTestData::makeSkeleton(false);
    skeleton->afterLoad(ORV::WideString(), ORV::WideString::fromCString("PC"), 1);
    static_cast<ORV::AnimSkeletonResource*>(m_skeletonHandle.get())->setSkeleton(std::move(skeleton));

    m_bankHandle =
        m_resources.getResource(ResourceType::kAnimPatchBank, ORV::FilePath::fromCString("a/hero.pbk"));
    auto bank = AnimTestData::makeBank(4);
    ORV::AnimTemplate& tpl = *bank->m_templates[0];
    ORV::AnimPatch line = tpl.m_patches[0];
    line.m_pointCount = 2;
    line.m_points[0] = line.m_points[1] = &tpl.m_points[2];
    tpl.m_patches.push_back(line);
    bank->afterLoad(ORV::WideString(), ORV::WideString::fromCString("PC"), 1);
    static_cast<ORV::AnimPatchBankResource*>(m_bankHandle.get())->setBank(std::move(bank));

    m_trackHandle =
        m_resources.getResource(ResourceType::kAnimTrack, ORV::FilePath::fromCString("a/run.anm"));
    auto track = std::make_unique<ORV::AnimTrack>();
    m_resources.addLogicalUser(m_skeletonHandle);  // the track's own user, given back with the track
    track->m_skeletonResource = m_skeletonHandle;
    track->m_patchBankTable.set(id("hero"), 0);
    track->m_patchBanks = {static_cast<ORV::AnimPatchBankResource*>(m_bankHandle.get())};
    track->m_templateFrames.resize(1);
    track->m_templateFrames[0].m_templates = {{id("hero"), id("torso")}};
    static_cast<ORV::AnimTrackResource*>(m_trackHandle.get())->setTrack(std::move(track));
    m_ref.m_track = m_trackHandle;

    // body from (0, 0) to (4, 0), layer 1; arm from (4, 0) to (4, 3), layer -2
    m_states.resize(3);
    m_states[0].m_worldOrigin = {0, 0};
    m_states[0].m_worldEnd = {4, 0};
    m_states[0].m_length = 4;
    m_states[0].m_layer = 1;
    m_states[2].m_worldOrigin = {4, 0};
    m_states[2].m_worldEnd = {4, 3};
    m_states[2].m_length = 3;
    m_states[2].m_layer = -2;
    m_sets = {{&m_ref.getTrack()->m_templateFrames[0], {}, &m_ref}};
  }
  ~AnimPatchDrawListTest() override {
    for (ORV::ResourceHandle* h : {&m_trackHandle, &m_bankHandle, &m_skeletonHandle}) m_resources.release(*h);
  }

  ORV::AnimPatchDrawList::Pose pose() { return {&m_states, &m_frame, &m_sets, -1, &m_points, &m_split}; }
  const ORV::AnimTemplate& torso() const {
    return *static_cast<ORV::AnimPatchBankResource*>(m_bankHandle.get())->getBank()->m_templates[0];
  }

  ORV::ResourceManager m_resources;
  ORV::AnimManager m_manager;
  ORV::ResourceHandle m_skeletonHandle, m_bankHandle, m_trackHandle;
  ORV::AnimTrackRef m_ref;
  std::vector<ORV::AnimBoneState> m_states;
  ORV::AnimPoseFrame m_frame;
  std::vector<ORV::AnimPatchSet> m_sets;
  std::vector<ORV::AnimPosedPatchPoint> m_points;
  std::int32_t m_split = 0;
  ORV::AnimPatchDrawList m_list;
};

}  // namespace

TEST_F(AnimPatchDrawListTest, pointsArePosedOnTheirBonesAndPatchesSortedBackToFront) {
  m_list.update(pose());
  ASSERT_EQ(m_points.size(), 3u);
  // body frame: axis (4, 0), normal (0, 4), across factor |0.5 / 4|
  EXPECT_FLOAT_EQ(m_points[0].m_position.x, 0.0f);
  EXPECT_FLOAT_EQ(m_points[0].m_position.y, 0.25f);
  EXPECT_FLOAT_EQ(m_points[1].m_position.x, 4.0f);
  // arm frame: axis (0, 3), normal (-3, 0), factor 1/6: (4, 0) + 2 * axis + 0.5 / 6 * normal
  EXPECT_FLOAT_EQ(m_points[2].m_position.x, 3.75f);
  EXPECT_FLOAT_EQ(m_points[2].m_position.y, 6.0f);
  EXPECT_EQ(m_points[2].m_layer, -2.0f);

  // keys: quad 1 + 1 - 2 + 1 = 1; two-point patch 2 x (-2 - 2) = -8
  const auto& entries = m_list.getEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].patch, &torso().m_patches[1]);
  EXPECT_FLOAT_EQ(entries[0].key, -8.0f);
  EXPECT_FLOAT_EQ(entries[1].key, 1.0f);
  EXPECT_EQ(m_split, 1);

  std::int32_t unused = -1;
  m_list.update({&m_states, &m_frame, &m_sets, -1, &m_points, &unused});
  EXPECT_EQ(unused, -1);
}

TEST_F(AnimPatchDrawListTest, aMirroredFrameFlipsTheSideOfPatchPoints) {
  m_frame.m_mirrored = 1;
  m_list.update(pose());
  ASSERT_EQ(m_points.size(), 3u);
  EXPECT_FLOAT_EQ(m_points[0].m_position.y, -0.25f);
}

TEST_F(AnimPatchDrawListTest, theListIsRebuiltOnlyWhenItsSetsOrVariantChange) {
  EXPECT_TRUE(m_list.rebuild(m_sets, -1));
  EXPECT_FALSE(m_list.rebuild(m_sets, -1));
  EXPECT_TRUE(m_list.rebuild(m_sets, 3));

  // a pair whose visibility byte is 0 draws nothing
  m_sets[0].m_visibility = {0};
  EXPECT_TRUE(m_list.rebuild(m_sets, 3));
  EXPECT_TRUE(m_list.getEntries().empty());
  m_sets[0].m_visibility = {1};
  EXPECT_TRUE(m_list.rebuild(m_sets, 3));
  EXPECT_EQ(m_list.getEntries().size(), 2u);
}

TEST_F(AnimPatchDrawListTest, anUnboundTemplateIsNeitherPosedNorKeyed) {
  auto* skeleton = static_cast<ORV::AnimSkeletonResource*>(m_skeletonHandle.get())->getSkeleton();
  skeleton->m_boneTable.keys[2] = id("wing");  // no bone "arm" any more
  m_split = 5;
  m_list.update(pose());
  EXPECT_TRUE(m_points.empty());
  for (const auto& entry : m_list.getEntries()) EXPECT_EQ(entry.key, 0.0f);
  EXPECT_EQ(m_split, 0);
}

TEST_F(AnimPatchDrawListTest, equalKeysKeepTheirOrder) {
  auto& tpl = *static_cast<ORV::AnimPatchBankResource*>(m_bankHandle.get())->getBank()->m_templates[0];
  tpl.m_patches.push_back(tpl.m_patches[0]);  // a second quad of key 1, after the two-point patch
  m_list.update(pose());
  const auto& entries = m_list.getEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].patch, &tpl.m_patches[1]);
  EXPECT_EQ(entries[1].patch, &tpl.m_patches[0]);
  EXPECT_EQ(entries[2].patch, &tpl.m_patches[2]);
}

TEST_F(AnimPatchDrawListTest, aFrameScaledUnevenlyReprojectsThePoints) {
  m_frame.m_xAxis = {2.0f, 0.0f};  // the pose was scaled by (2, 1): ratio 2
  m_list.update(pose());
  EXPECT_EQ(m_frame.m_uniform, 0u);
  ASSERT_EQ(m_points.size(), 3u);
  // (0, 0.25) on the unit axes, its y divided by the ratio
  EXPECT_FLOAT_EQ(m_points[0].m_position.x, 0.0f);
  EXPECT_FLOAT_EQ(m_points[0].m_position.y, 0.125f);
}
