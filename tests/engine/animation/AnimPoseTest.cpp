// Pose blending, placement, the patch draw list and patch drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "AnimPlaybackWorld.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexWriter.h"

using AnimPlaybackTest::degrees;
using AnimPlaybackTest::PlaybackWorld;
using AnimTestData::id;

namespace {

class AnimPoseTest : public ::testing::Test {
 protected:
  AnimPoseTest() {
    PlaybackWorld::setArmAngle(m_world.addTrack("a/walk.anm"), degrees(170.0f));
    PlaybackWorld::setArmAngle(m_world.addTrack("a/idle.anm"), degrees(-170.0f));
    m_walk.m_track = m_world.m_tracks[0];
    m_idle.m_track = m_world.m_tracks[1];
    std::uint32_t columns = 2, rows = 2;
    m_instance =
        ORV::AnimMeshInstance::create(0x4005, m_world.m_adapter.getPatchIndexBuffer(columns, rows), 0);
  }

  ORV::AnimPose& pose() { return m_instance->getPose(); }
  float armAngle() { return pose().m_current.m_bones[1].m_localAngle; }
  std::ptrdiff_t drawCalls() const {
    return std::count(m_world.m_adapter.calls.begin(), m_world.m_adapter.calls.end(), "drawMeshNoUVAnim");
  }

  PlaybackWorld m_world;
  ORV::AnimTrackRef m_walk;
  ORV::AnimTrackRef m_idle;
  std::unique_ptr<ORV::AnimMeshInstance> m_instance;
};

TEST_F(AnimPoseTest, weightsAddKeyDeltasToTheRestPose) {
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  ORV::blendAnimPose(pose());
  EXPECT_NEAR(armAngle(), degrees(170.0f), 1e-3f);
  pose().m_blendList = {{&m_walk, 0.0f, 0.5f, 1, {}}, {&m_idle, -5.0f, 0.5f, 1, {}}};
  ORV::blendAnimPose(pose());
  EXPECT_NEAR(armAngle(), 0.0f, 1e-3f);  // half of 170 plus half of -170; a negative frame samples frame 0
}

// A cross-fade at 0.5 from 170 degrees toward a snapshot at -170 degrees turns
// the short way (to 180) with the shortest-angle flag, the long way (to 0) without.
TEST_F(AnimPoseTest, crossFadeTurnsTheShortWayWhenAsked) {
  pose().m_blendList = {{&m_idle, 0.0f, 1.0f, 1, {}}};
  ORV::blendAnimPose(pose());
  pose().startCrossFade(1.0f);
  EXPECT_FLOAT_EQ(pose().m_crossFade, 1.0f);
  pose().m_crossFade = 0.5f;
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  ORV::blendAnimPose(pose());
  EXPECT_NEAR(std::fabs(armAngle()), degrees(180.0f), 1e-3f);
  pose().m_shortestAngle = 0;
  ORV::blendAnimPose(pose());
  EXPECT_NEAR(armAngle(), 0.0f, 1e-3f);
  pose().dropSnapshot();
  EXPECT_FLOAT_EQ(pose().m_crossFade, -1.0f);
  EXPECT_TRUE(pose().m_snapshot.m_bones.empty());
}

// The root ends at the pose position whatever its local position, mirrored or
// not; the arm hangs off its end.
TEST_F(AnimPoseTest, placementPutsTheRootAtThePosePosition) {
  m_world.skeleton().m_restPose[0].m_localPosition = {3.0f, 0.25f};
  for (std::uint32_t mirror : {0u, 1u}) {
    pose().m_frame.reset();
    pose().m_mirror = mirror;
    pose().m_position = {10.0f, 5.0f};
    pose().m_blendList = {{&m_idle, 0.0f, 1.0f, 1, {}}};
    ORV::blendAnimPose(pose());
    const ORV::AnimBoneState& root = pose().m_current.m_bones[0];
    EXPECT_NEAR(root.m_worldOrigin.x, 10.0f, 1e-4f) << mirror;
    EXPECT_NEAR(root.m_worldOrigin.y, 5.0f, 1e-4f) << mirror;
    EXPECT_NEAR((pose().m_current.m_bones[1].m_worldOrigin - root.m_worldEnd).length(), 0.0f, 1e-4f);
  }
  // polyline "reach" runs along the arm: its end point is the arm's end.
  ASSERT_EQ(pose().getPolylinePointCount(id("reach")), 2u);
  const ORV::Vector2* points = pose().getPolylineStorage(id("reach"));
  EXPECT_NEAR((points[1] - pose().m_current.m_bones[1].m_worldEnd).length(), 0.0f, 1e-4f);
  EXPECT_EQ(pose().getPolylineStorage(id("unknown")), nullptr);
}

TEST_F(AnimPoseTest, keepRootRotationZeroForcesTheRootAngle) {
  ORV::AnimTrack& track = *m_walk.getTrack();
  track.m_keys.push_back(ORV::AnimBoneKey{0, AnimPlaybackTest::angleKey(1.0f), 0, 0, 8192, 8192});
  track.m_keyRanges[0] = {1, 1, 0, 0};
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  ORV::blendAnimPose(pose());
  EXPECT_NEAR(pose().m_current.m_bones[0].m_localAngle, 1.0f, 1e-3f);
  pose().m_keepRootRotation = 0;
  ORV::blendAnimPose(pose());
  EXPECT_FLOAT_EQ(pose().m_current.m_bones[0].m_localAngle, 0.0f);
}

TEST_F(AnimPoseTest, theSixtyFifthChunkCannotBeMade) {
  while (m_instance->getChunkCount() < ORV::AnimMeshInstance::kMaxChunks)
    ASSERT_TRUE(m_instance->addVertexChunkLikeFirst());
  EXPECT_FALSE(m_instance->addVertexChunkLikeFirst());
}

TEST_F(AnimPoseTest, lightingFollowsConstantAndFalloffLights) {
  const ORV::BoundingBox2 box({-1.0f, -1.0f}, {1.0f, 1.0f});
  EXPECT_EQ(ORV::AnimMeshInstance::computeLighting({}, box, 0.0f), ORV::ColorRGBA(1, 1, 1, 1));
  ORV::AnimLightRecord falloff;
  falloff.m_r = 0.0f;
  falloff.m_g = 1.0f;
  falloff.m_b = 0.0f;
  falloff.m_kind = 1;
  falloff.m_centre = {3.0f, 0.0f};
  falloff.m_innerRadius = 2.0f;
  falloff.m_outerRadius = 4.0f;  // distance 3: f = 0.5
  const ORV::ColorRGBA lit = ORV::AnimMeshInstance::computeLighting({falloff}, box, 0.0f);
  EXPECT_NEAR(lit.r, 0.5f, 1e-6f);   // acc 0 x W 0.5 + 0.5
  EXPECT_NEAR(lit.g, 0.75f, 1e-6f);  // acc 0.5 x 0.5 + 0.5
  falloff.m_planar = 1;              // 2 from the box's edge: inside the inner radius... just at it
  falloff.m_innerRadius = 2.5f;
  EXPECT_NEAR(ORV::AnimMeshInstance::computeLighting({falloff}, box, 0.0f).g, 1.0f, 1e-6f);
}

// Patches are drawn in layer order, split between the back and the front draw;
// a texture change starts a new chunk, and so does a full chunk.
TEST_F(AnimPoseTest, patchesDrawPerPassAndStartChunksWhenFull) {
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  pose().m_splitIndex = 0;
  ORV::blendAnimPose(pose());
  m_instance->updateDrawList();
  ASSERT_EQ(m_instance->getDrawList().getEntries().size(), 1u);
  EXPECT_EQ(pose().m_splitIndex, 0);  // no negative layer: all in front

  pose().m_drawPass = 0;
  EXPECT_FALSE(m_instance->drawPatches());  // the back half is empty
  pose().m_drawPass = 1;
  m_world.m_adapter.clearCalls();
  EXPECT_TRUE(m_instance->drawPatches());
  EXPECT_EQ(std::count(m_world.m_adapter.calls.begin(), m_world.m_adapter.calls.end(), "drawMeshNoUVAnim"),
            1);
  EXPECT_EQ(m_instance->getChunk(0).elements.front().count, 24u);  // one 2x2 grid: eight triangles

  // More patches of one texture than a chunk holds (2048 vertices, 9 a patch): a second chunk.
  ORV::AnimPatchBank& bank = *m_world.bankResource()->getBank();
  ORV::AnimTemplate& tpl = *bank.m_templates[0];
  for (int i = 0; i < 299; ++i) tpl.m_patches.push_back(tpl.m_patches[0]);
  std::uint32_t columns = 2, rows = 2;
  m_instance = ORV::AnimMeshInstance::create(0x4005, m_world.m_adapter.getPatchIndexBuffer(columns, rows), 0);
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  ORV::blendAnimPose(pose());
  m_instance->updateDrawList();
  ASSERT_EQ(m_instance->getDrawList().getEntries().size(), 300u);
  m_world.m_adapter.clearCalls();
  EXPECT_TRUE(m_instance->drawPatches());
  EXPECT_EQ(std::count(m_world.m_adapter.calls.begin(), m_world.m_adapter.calls.end(), "drawMeshNoUVAnim"),
            2);
  ASSERT_EQ(m_instance->getChunkCount(), 2u);
  EXPECT_EQ(m_instance->getChunk(0).elements.front().count + m_instance->getChunk(1).elements.front().count,
            300u * 24u);
}

/// The vertices the writer holds after a draw.
std::vector<std::uint8_t> writtenVertices() {
  const ORV::VertexWriter& writer = ORV::AnimManager::instance()->getVertexWriter();
  return {writer.getVertices(), writer.getVertices() + std::size_t(writer.getCount()) * writer.getStride()};
}

// A pose drawn again as it was is not tessellated again and gives the same vertices; whatever
// moves a vertex tessellates it again.
TEST_F(AnimPoseTest, onlyAChangedPoseIsTessellatedAgain) {
  struct Change {
    const char* what;
    void (*apply)(ORV::AnimPose&);
  };
  const Change changes[] = {
      {"moved", [](ORV::AnimPose& p) { p.m_position.x += 0.5f; }},
      {"other weights",
       [](ORV::AnimPose& p) {
         p.m_blendList[0].m_weight = 0.8f;
         p.m_blendList[1].m_weight = 0.2f;
       }},
      {"mirrored", [](ORV::AnimPose& p) { p.m_mirror = 1 - p.m_mirror; }},
      {"deeper", [](ORV::AnimPose& p) { p.m_depth += 1.0f; }},
  };
  pose().m_blendList = {{&m_walk, 0.0f, 0.5f, 1, {}}, {&m_idle, 0.0f, 0.5f, 1, {}}};
  auto poseAndDraw = [&]() {
    pose().m_frame.reset();
    ORV::blendAnimPose(pose());
    m_instance->updateDrawList();
    m_world.m_adapter.clearCalls();
    EXPECT_TRUE(m_instance->drawPatches());
    EXPECT_EQ(drawCalls(), 1);                                       // drawn either way
    EXPECT_EQ(m_instance->getChunk(0).elements.front().count, 48u);  // each track's patch: two 2x2 grids
    return writtenVertices();
  };
  std::vector<std::uint8_t> last = poseAndDraw();
  std::uint64_t tessellated = m_instance->getTessellatedDrawCount();
  EXPECT_EQ(tessellated, 1u);
  for (const Change& change : changes) {
    EXPECT_EQ(poseAndDraw(), last) << change.what;
    EXPECT_EQ(m_instance->getTessellatedDrawCount(), tessellated) << "unchanged, before " << change.what;
    change.apply(pose());
    const std::vector<std::uint8_t> changed = poseAndDraw();
    EXPECT_NE(changed, last) << change.what;
    EXPECT_EQ(m_instance->getTessellatedDrawCount(), ++tessellated) << change.what;
    last = changed;
  }
  // A paused level draws without posing again.
  m_world.m_adapter.clearCalls();
  EXPECT_TRUE(m_instance->drawPatches());
  EXPECT_EQ(writtenVertices(), last);
  EXPECT_EQ(m_instance->getTessellatedDrawCount(), tessellated);
}

// The back and front halves keep a tessellation each, and one that filled two chunks is drawn
// again in two.
TEST_F(AnimPoseTest, splitPassesAndChunksAreDrawnAgainWithoutTessellating) {
  ORV::AnimTemplate& tpl = *m_world.bankResource()->getBank()->m_templates[0];
  for (int i = 0; i < 299; ++i) tpl.m_patches.push_back(tpl.m_patches[0]);
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  ORV::blendAnimPose(pose());
  m_instance->updateDrawList();
  pose().m_splitIndex = 10;  // ten patches behind, 290 (two chunks) in front
  std::vector<std::string> firstFrame;
  for (int frame = 0; frame < 3; ++frame) {
    m_world.m_adapter.clearCalls();
    for (std::uint32_t pass : {0u, 1u}) {
      pose().m_drawPass = pass;
      EXPECT_TRUE(m_instance->drawPatches());
    }
    EXPECT_EQ(m_instance->getTessellatedDrawCount(), 2u) << frame;
    EXPECT_EQ(drawCalls(), 3) << frame;
    ASSERT_EQ(m_instance->getChunkCount(), 2u);
    EXPECT_EQ(m_instance->getChunk(0).elements.front().count + m_instance->getChunk(1).elements.front().count,
              290u * 24u);
  }
}

}  // namespace

namespace {

struct StraightenArm : ORV::IAnimPoseModifier {
  void beforeWorldBones(std::vector<ORV::AnimBoneState>& bones) override { bones[1].m_localAngle = 0.0f; }
};

// A platform bending the body writes local values after blending; the world bones follow them.
TEST_F(AnimPoseTest, modifierChangesLocalBonesBeforeTheWorldBones) {
  StraightenArm modifier;
  pose().m_modifier = &modifier;
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  ORV::blendAnimPose(pose());
  const ORV::AnimBoneState& root = pose().m_current.m_bones[0];
  const ORV::AnimBoneState& arm = pose().m_current.m_bones[1];
  EXPECT_NEAR(arm.m_worldAngle, root.m_worldAngle, 1e-5f);
  EXPECT_NEAR((arm.m_worldEnd - arm.m_worldOrigin).length(), 2.0f, 1e-4f);
}

}  // namespace

namespace {

struct PatchVertex {
  float x, y, z, u, v;
};
struct ColoredPatchVertex {
  float x, y, z;
  std::uint32_t color;
  float u, v;
};

/// The four corner vertices of the one 2x2 patch grid the writer holds: edge A's ends, then edge B's.
template <class V>
std::array<V, 4> patchCorners(const ORV::VertexWriter& writer) {
  const V* v = reinterpret_cast<const V*>(writer.getVertices());
  return {v[0], v[2], v[6], v[8]};
}

// One bone turned a quarter turn, one quad across it (points: near side -, near side +, far
// side -, far side +, tangents pointing inward): the grid's corners are the quad's corners, edge A
// on the + side from the near to the far end, edge B beside it in the same direction, the texture
// upright along the bone and its middle column half way along the bone.
TEST_F(AnimPoseTest, aQuadPatchLiesFlatOnItsTurnedBone) {
  ORV::AnimTemplate& tpl = *m_world.bankResource()->getBank()->m_templates[0];
  for (ORV::AnimPatchPoint& p : tpl.m_points) {
    const float inward = p.m_localPosition.y > 0.0f ? -1.0f : 1.0f;
    p.m_localTangent = {0.0f, inward};
    p.m_uvTangent = {0.0f, -inward};
  }
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  PlaybackWorld::setArmAngle(*m_walk.getTrack(), degrees(90.0f));
  pose().m_position = {10.0f, 5.0f};
  pose().m_mirror = 1;  // the track is drawn facing right: not mirrored
  ORV::blendAnimPose(pose());
  m_instance->updateDrawList();
  ASSERT_TRUE(m_instance->drawPatches());
  // Texture v is measured in widths of the picture.
  const float aspect = static_cast<ORV::Texture*>(m_world.m_texture.get())->getAspectRatio();

  // root from (10, 5) to (11, 5); arm from (11, 5) up to (11, 7), its + side to the left.
  const auto corners = patchCorners<PatchVertex>(ORV::AnimManager::instance()->getVertexWriter());
  const float expected[4][4] = {{10.5f, 5.0f, 0.0f, 1.0f},
                                {10.5f, 7.0f, 1.0f, 1.0f},
                                {11.5f, 5.0f, 0.0f, 0.0f},
                                {11.5f, 7.0f, 1.0f, 0.0f}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(corners[c].x, expected[c][0], 1e-4f) << c;
    EXPECT_NEAR(corners[c].y, expected[c][1], 1e-4f) << c;
    EXPECT_NEAR(corners[c].u, expected[c][2], 1e-4f) << c;
    EXPECT_NEAR(corners[c].v, expected[c][3] * aspect, 1e-4f) << c;
  }
  const PatchVertex* v =
      reinterpret_cast<const PatchVertex*>(ORV::AnimManager::instance()->getVertexWriter().getVertices());
  EXPECT_NEAR(v[4].x, 11.0f, 1e-4f);  // the grid's centre
  EXPECT_NEAR(v[4].y, 6.0f, 1e-4f);
  EXPECT_NEAR(v[4].u, 0.5f, 1e-4f);
}

// Corner alphas come from the bones the corners ride on and land on those corners.
TEST_F(AnimPoseTest, cornerAlphasLandOnTheirCorners) {
  ORV::AnimTemplate& tpl = *m_world.bankResource()->getBank()->m_templates[0];
  tpl.m_points[3].m_bone = &tpl.m_bones[0];  // the far + corner rides on the root
  m_world.skeleton().m_restPose[0].m_extra = 0.0f;
  m_world.skeleton().m_restPose[1].m_extra = 0.5f;
  std::uint32_t columns = 2, rows = 2;
  m_instance = ORV::AnimMeshInstance::create(7, m_world.m_adapter.getPatchIndexBuffer(columns, rows), 0);
  pose().m_vertexFormat = 7;
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  ORV::blendAnimPose(pose());
  m_instance->updateDrawList();
  ASSERT_TRUE(m_instance->drawPatches());
  const auto corners = patchCorners<ColoredPatchVertex>(ORV::AnimManager::instance()->getVertexWriter());
  const std::uint32_t alpha[4] = {127, 0, 127, 127};  // A: near +, far + (root); B: near -, far -
  for (int c = 0; c < 4; ++c) EXPECT_EQ(corners[c].color, (alpha[c] << 24) | 0x00FFFFFFu) << c;
}

}  // namespace

namespace {

// A patch is drawn one quad a patch only where its grid would not show: its edges straight, or the
// whole patch so small on the screen that their bend is under half a pixel. Screen draws (no
// scale given) keep the grid, and a pass back on its grid draws through the grid's indices again.
TEST_F(AnimPoseTest, aPatchIsDrawnAsOneQuadOnlyWhereItsGridWouldNotShow) {
  ORV::AnimTemplate& tpl = *m_world.bankResource()->getBank()->m_templates[0];
  // Tangents tilted towards the bone's middle at both ends bow the long edges.
  auto tiltTangents = [&](float tilt) {
    for (ORV::AnimPatchPoint& p : tpl.m_points) {
      const float inward = p.m_localPosition.y > 0.0f ? -1.0f : 1.0f;
      const float towardsMiddle = p.m_localPosition.x < 0.5f ? 1.0f : -1.0f;
      p.m_localTangent = ORV::Vector2(towardsMiddle * std::sin(tilt), inward * std::cos(tilt));
      p.m_uvTangent = {0.0f, -inward};
    }
  };
  struct Case {
    const char* what;
    float tilt;
    float pixelsPerUnit;
    std::uint32_t indices;
  };
  const Case cases[] = {
      {"straight, large", 0.0f, 100.0f, 6u},
      {"bent, large", 0.5f, 100.0f, 24u},
      {"bent, tiny", 0.5f, 0.2f, 6u},
      {"straight, on a screen layer", 0.0f, 0.0f, 24u},
      {"straight again, large", 0.0f, 100.0f, 6u},
      {"bent again, large", 0.5f, 100.0f, 24u},
  };
  m_world.m_adapter.createPatchBuffers();
  std::uint32_t columns = 2, rows = 2, one = 1;
  ORV::GFXIndexBuffer* const grid = m_world.m_adapter.getPatchIndexBuffer(columns, rows);
  ORV::GFXIndexBuffer* const quads = m_world.m_adapter.getPatchIndexBuffer(one, one);
  ASSERT_TRUE(grid != nullptr && quads != nullptr && quads != grid);
  m_instance = ORV::AnimMeshInstance::create(0x4005, grid, 0);
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  pose().m_mirror = 1;
  for (const Case& c : cases) {
    tiltTangents(c.tilt);
    pose().m_frame.reset();
    ORV::blendAnimPose(pose());
    m_instance->updateDrawList();
    ASSERT_TRUE(m_instance->drawPatches(m_instance->getOverride(), c.pixelsPerUnit)) << c.what;
    const ORV::MeshElement& element = m_instance->getChunk(0).elements.front();
    EXPECT_EQ(element.count, c.indices) << c.what;
    EXPECT_EQ(element.indexBuffer, c.indices == 6u ? quads : grid) << c.what;
    EXPECT_EQ(ORV::AnimManager::instance()->getVertexWriter().getCount(), c.indices == 6u ? 4 : 9) << c.what;
  }
  // however small, a patch whose corners fade apart keeps its grid: a quad would blend them along
  // its diagonal
  tpl.m_points[3].m_bone = &tpl.m_bones[0];
  m_world.skeleton().m_restPose[0].m_extra = 0.0f;
  m_world.skeleton().m_restPose[1].m_extra = 0.5f;
  m_instance = ORV::AnimMeshInstance::create(7, grid, 0);
  pose().m_vertexFormat = 7;
  pose().m_blendList = {{&m_walk, 0.0f, 1.0f, 1, {}}};
  ORV::blendAnimPose(pose());
  m_instance->updateDrawList();
  ASSERT_TRUE(m_instance->drawPatches(m_instance->getOverride(), 0.2f));
  EXPECT_EQ(m_instance->getChunk(0).elements.front().count, 24u);
}

}  // namespace
