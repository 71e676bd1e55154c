// Skeletons: the file format read back, bone order and reduced bones, world
// bones and whole-pose transforms, polyline binding and posing, and the
// refusal of files whose bones cannot be posed.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AnimDataFolder.h"
#include "AnimTestData.h"
#include "engine/animation/AnimPolylineBank.h"
#include "engine/animation/AnimSkeleton.h"

using AnimTestData::Bytes;
using AnimTestData::id;

namespace {

// These tests build a small skeleton in code, pass it through the writer and the reader in memory,
// and examine the copy that comes back. readBack is the common path: afterLoad runs only once the
// read has succeeded, and a failed read gives null with the message left in the caller's string.
// Poses are kept apart from the skeleton, as a vector with one state per bone, indexed like the
// bone array and not like the bone order. The pose tests fill it from the rest pose, then compute
// world bones, then bone ends.
std::unique_ptr<ORV::AnimSkeleton> readBack(ORV::AnimSkeleton& written, std::string* error = nullptr) {
  const Bytes bytes = ORV::writeAnimDataBytes(written);
  auto skeleton = std::make_unique<ORV::AnimSkeleton>();
  if (const Platform::DataError readError =
          ORV::readAnimDataBytes(*skeleton, bytes.data(), bytes.size(), "hero.skl.ckd", false)) {
    if (error != nullptr) *error = readError.message();
    return nullptr;
  }
  skeleton->afterLoad(ORV::WideString::fromCString("hero.skl"), ORV::WideString::fromCString("PC"), 1);
  return skeleton;
}

// Turns the bone pointers of the order into array indices, so that a whole order can be compared
// in one expression.
std::vector<std::int32_t> orderOf(const ORV::AnimSkeleton& skeleton) {
  std::vector<std::int32_t> order;
  for (const ORV::AnimBone* bone : skeleton.getBoneOrder()) order.push_back(bone->m_index);
  return order;
}

}  // namespace

TEST(AnimSkeletonTest, readsBackWhatWasWrittenWithParentsAndThePolylineBank) {
  auto written = AnimTestData::makeSkeleton();
  auto skeleton = readBack(*written);
  ASSERT_NE(skeleton, nullptr);
  ASSERT_EQ(skeleton->getBoneCount(), 3);
  // Body (0) names a parent that comes later in the array, root (1), so the link has to resolve
  // whatever the array order is. Comparing with the read skeleton's own bones also shows that the
  // pointers lead into its array and not into the written one.
  EXPECT_EQ(skeleton->getBone(0)->m_parent, skeleton->getBone(1));
  EXPECT_EQ(skeleton->getBone(1)->m_parent, nullptr);
  EXPECT_EQ(skeleton->getBone(2)->m_parent, skeleton->getBone(0));
  EXPECT_EQ(skeleton->getBone(2)->m_linkIds, (std::vector<std::uint32_t>{7, 9}));
  // Index 3 equals the bone count and is the first one past the end. Both sides of the range
  // answer null.
  EXPECT_EQ(skeleton->getBone(3), nullptr);
  EXPECT_EQ(skeleton->getBone(-1), nullptr);
  EXPECT_EQ(skeleton->getBoneIndex(id("arm")), 2);
  // An unknown name gives -1, which getBone answers with null.
  EXPECT_EQ(skeleton->getBoneIndex(id("leg")), -1);
  // Rest states follow the array: root's x of 5 is at index 1 and body's length of 2 at index 0.
  // Were they stored in bone order, index 0 would hold root's length, 1.
  EXPECT_EQ(skeleton->m_restPose[1].m_localPosition.x, 5.0f);
  EXPECT_EQ(skeleton->m_restPose[0].m_length, 2.0f);

  const ORV::AnimPolyline* edge = nullptr;
  ASSERT_TRUE(skeleton->getPolyline(id("edge"), edge));
  EXPECT_EQ(edge->m_type, 3u);
  // The builder sets only m_boneKey on the points, so m_bone here is the result of resolving the
  // key "arm".
  EXPECT_EQ(edge->m_points[0].m_bone, skeleton->getBone(2));
  // an unknown bone key rides on the first bone of the order, the root
  EXPECT_EQ(edge->m_points[1].m_bone, skeleton->getBone(1));
  EXPECT_FALSE(skeleton->getPolyline(id("none"), edge));
}

TEST(AnimSkeletonTest, rootComesFirstAndParentsPrecedeTheirChildren) {
  auto skeleton = readBack(*AnimTestData::makeSkeleton());
  ASSERT_NE(skeleton, nullptr);
  // The array is body, root, arm, so the order root, body, arm reads 1, 0, 2.
  EXPECT_EQ(orderOf(*skeleton), (std::vector<std::int32_t>{1, 0, 2}));
  EXPECT_EQ(skeleton->getRootBoneIndex(), 1);
  EXPECT_EQ(skeleton->getBone(2)->m_orderPosition, 2);

  // without a bone named "root" the parent walk's order stands
  auto unnamed = AnimTestData::makeSkeleton(false);
  // The bone and the lookup table each keep a copy of the name, so both have to be changed.
  unnamed->m_bones[1].m_name = id("hips");
  unnamed->m_boneTable.keys[1] = id("hips");
  unnamed->m_bones.push_back({});  // a fourth bone, its own root
  unnamed->m_bones[3].m_name = id("prop");
  // The push_back above may have moved the bone array, which would leave the old parent pointers
  // dangling, so both links are set again.
  unnamed->m_bones[0].m_parent = &unnamed->m_bones[1];
  unnamed->m_bones[2].m_parent = &unnamed->m_bones[0];
  // The fourth bone needs a rest state too, since a file with differing counts is refused.
  unnamed->m_restPose.push_back({});
  auto read = readBack(*unnamed);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(orderOf(*read), (std::vector<std::int32_t>{1, 0, 2, 3}));
}

TEST(AnimSkeletonTest, reducedBonesHoldTheRootAndThePolylineBonesWithTheirAncestors) {
  auto skeleton = readBack(*AnimTestData::makeSkeleton());
  ASSERT_NE(skeleton, nullptr);
  // The polyline has one point on arm, which brings in body and root as its ancestors, and one on
  // an unknown key, which falls to root. Together they cover all three bones.
  std::vector<std::int32_t> reduced;
  for (const ORV::AnimBone* bone : skeleton->getReducedBones()) reduced.push_back(bone->m_index);
  EXPECT_EQ(reduced, (std::vector<std::int32_t>{1, 0, 2}));
  for (const ORV::AnimBone& bone : skeleton->m_bones)
    EXPECT_TRUE(bone.m_flags & ORV::AnimBone::kFlagPolylineBone);
}

TEST(AnimSkeletonTest, aParentLinkNamingNoBoneLeavesARootAndALoopFailsTheFile) {
  auto written = AnimTestData::makeSkeleton(false);
  // a link to a bone of another array is not a parent
  ORV::AnimBone stranger;
  written->m_bones[2].m_parent = &stranger;
  auto read = readBack(*written);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getBone(2)->m_parent, nullptr);

  auto looped = AnimTestData::makeSkeleton(false);
  // Body already hangs from root and arm from body, so this link leaves no bone without a parent,
  // and no order could put parents first.
  looped->m_bones[1].m_parent = &looped->m_bones[2];  // root -> arm -> body -> root
  AnimTestData::DataFolder quiet;
  std::string error;
  EXPECT_EQ(readBack(*looped, &error), nullptr);
  EXPECT_NE(error.find("form a loop"), std::string::npos) << error;
}

TEST(AnimSkeletonTest, aRestPoseOfAnotherLengthThanTheBonesFailsTheFile) {
  auto written = AnimTestData::makeSkeleton();
  // Leaves two rest states for three bones, the two counts named in the expected message.
  written->m_restPose.pop_back();
  AnimTestData::DataFolder quiet;
  std::string error;
  EXPECT_EQ(readBack(*written, &error), nullptr);
  EXPECT_NE(error.find("rest pose of 2 states for 3 bones"), std::string::npos) << error;
}

TEST(AnimSkeletonTest, worldBonesPlaceAChildAtItsParentsEndInTheParentsFrame) {
  auto skeleton = readBack(*AnimTestData::makeSkeleton());
  ASSERT_NE(skeleton, nullptr);
  std::vector<ORV::AnimBoneState> states(3);
  // Has to come before the edits below, which it would otherwise overwrite.
  skeleton->copyRestPose(states);
  states[1].m_localAngle = float(M_PI / 2);  // root turned a quarter
  states[1].m_localScale = {2.0f, 1.0f};
  states[0].m_localPosition = {0.5f, 1.0f};
  skeleton->computeWorldBones(states, false);
  // The ends are worked out from the world origins and angles, so this follows computeWorldBones.
  skeleton->computeBoneEnds(states, false, false);

  // root: origin (5, 1), angle pi/2, length 1, scale x 2
  EXPECT_FLOAT_EQ(states[1].m_worldOrigin.x, 5.0f);
  EXPECT_NEAR(states[1].m_worldEnd.x, 5.0f, 1e-6f);
  // Length 1 times x scale 2 gives 2, and a quarter turn points the bone towards negative y, so
  // the end is at (5, -1).
  EXPECT_FLOAT_EQ(states[1].m_worldEnd.y, 1.0f - 2.0f);
  // body: gx = (0.5 + 1) * 2 = 3, gy = 1; origin = (5 + 3 cos + 1 sin, 1 + 1 cos - 3 sin) = (6, -2)
  EXPECT_NEAR(states[0].m_worldOrigin.x, 6.0f, 1e-5f);
  EXPECT_NEAR(states[0].m_worldOrigin.y, -2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(states[0].m_worldAngle, float(M_PI / 2));
  // arm starts at body's end: body length 2 straight down from (6, -2)
  EXPECT_NEAR(states[2].m_worldOrigin.x, 6.0f, 1e-5f);
  // Root's x scale of 2 stretches body's offset from root but not body's own length: -2 - 2 = -4,
  // where an inherited scale would give -6.
  EXPECT_NEAR(states[2].m_worldOrigin.y, -4.0f, 1e-5f);
}

TEST(AnimSkeletonTest, poseFrameTracksScalingAndMirroring) {
  auto skeleton = readBack(*AnimTestData::makeSkeleton());
  ASSERT_NE(skeleton, nullptr);
  std::vector<ORV::AnimBoneState> states(3);
  skeleton->copyRestPose(states);
  skeleton->computeWorldBones(states, false);
  skeleton->computeBoneEnds(states, false, false);

  ORV::AnimPoseFrame frame;
  skeleton->scalePose(states, {2.0f, 1.0f}, frame, false);
  EXPECT_FLOAT_EQ(states[1].m_worldOrigin.x, 10.0f);
  // The ratio and the uniform flag are read only after finalize. The scale (2, 1) gives a ratio of
  // 2 / 1 and is not uniform.
  frame.finalize();
  EXPECT_FLOAT_EQ(frame.m_ratio, 2.0f);
  EXPECT_EQ(frame.m_uniform, 0u);

  ORV::AnimPoseFrame even;
  // The states still hold the first scaling, so root's x goes from 10 to -30, while the new frame
  // knows only this scale. One negative axis marks it mirrored even before finalize, and equal
  // magnitudes make it uniform.
  skeleton->scalePose(states, {-3.0f, 3.0f}, even, false);
  EXPECT_EQ(even.m_mirrored, 1u);
  even.finalize();
  EXPECT_EQ(even.m_uniform, 1u);
  skeleton->mirrorPose(states, even, false);
  EXPECT_EQ(even.m_mirrored, 0u);
  // Mirroring negates x, from -30 to 30, and clears the flag, so the frame again agrees with the
  // pose.
  EXPECT_FLOAT_EQ(states[1].m_worldOrigin.x, 30.0f);
}

TEST(AnimSkeletonTest, polylinePointsRideOnTheirBoneAndMirroringFlipsTheirSide) {
  auto skeleton = readBack(*AnimTestData::makeSkeleton());
  ASSERT_NE(skeleton, nullptr);
  std::vector<ORV::AnimBoneState> states(3);
  // arm from (0, 0) to (2, 0), length 2, unit scale
  states[2].m_worldOrigin = {0.0f, 0.0f};
  states[2].m_worldEnd = {2.0f, 0.0f};
  states[2].m_length = 2.0f;
  const ORV::AnimPolyline* edge = nullptr;
  ASSERT_TRUE(skeleton->getPolyline(id("edge"), edge));

  ORV::AnimPoseFrame frame;
  std::vector<ORV::Vector2> points;
  edge->computePoints(states, points, frame);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_FLOAT_EQ(points[0].x, 1.0f);  // half way along
  EXPECT_FLOAT_EQ(points[0].y, 1.0f);  // offset 1 to the left of the bone

  // The same states with the flag set negate the offset from 1 to -1, and the bone itself does not
  // move.
  frame.m_mirrored = 1;
  edge->computePoints(states, points, frame);
  EXPECT_FLOAT_EQ(points[0].y, -1.0f);
}
