// Animated terrain textures: a configuration's texture entry of type 1 is drawn
// by an animation instance shared by every piece using the configuration. The
// configurations drawn in a frame are posed once in the next update (placement
// from the entry's words, the time from the engine's steps) and drawn once by
// the following draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimPlaybackWorld.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFrameServices.h"
#include "support/EngineSessionParts.h"

using AnimPlaybackTest::PlaybackWorld;

namespace {

std::uint32_t bitsOf(float value) {
  std::uint32_t word = 0;
  std::memcpy(&word, &value, sizeof(word));
  return word;
}

class ZodudAnimatedTextureTest : public ::testing::Test {
 protected:
  ZodudAnimatedTextureTest() {
    m_world.m_adapter.createPatchBuffers();
    PlaybackWorld::setArmAngle(m_world.addTrack("a/flag.anm"), AnimPlaybackTest::degrees(30.0f));
    m_config = std::make_unique<ORV::ZodudConfig>();
    m_config->m_textures.resize(2);
    m_config->m_textures[0].m_texturePath = ORV::WideString::fromCString("grass.png");
    ORV::ZodudTextureConfig& animated = m_config->m_textures[1];
    animated.m_type = ORV::ZodudTextureConfig::kTypeAnimated;
    animated.m_texture = m_world.m_tracks[0];
    const float placement[5] = {3.0f, 4.0f, 2.0f, 2.0f, 0.0f};  // position, scale, angle
    for (int i = 0; i < 5; ++i) animated.m_animParams[i] = bitsOf(placement[i]);
    animated.m_animParams[6] = 128;
    animated.m_animParams[7] = 64;
    animated.m_animTimeOffset = 10.0f;
  }
  ~ZodudAnimatedTextureTest() override {
    m_config.reset();
    ORV::shutdownZodudFrameServices();
  }

  /// One engine frame: the pieces' draws list the configuration, then the update poses.
  void frame(int draws, float dt = 1.0f / 60.0f) {
    ORV::engineFrameCounter().advance();
    for (int i = 0; i < draws; ++i) ORV::addToAnimatedTexturePoseList(m_config.get());
    ORV::updateAnimatedTextures(dt);
  }
  ORV::ZodudTextureConfig& animated() { return m_config->m_textures[1]; }

  TestSupport::EngineSessionParts m_session;
  PlaybackWorld m_world;
  std::unique_ptr<ORV::ZodudConfig> m_config;
};

}  // namespace

// Three pieces drawing one configuration: one pose in the next update, at the entry's placement
// and the engine time, then one draw of it.
TEST_F(ZodudAnimatedTextureTest, aConfigurationDrawnByThreePiecesIsPosedOnceAndDrawnOnce) {
  frame(3);
  EXPECT_TRUE(ORV::animatedTexturePoseList().empty());
  ASSERT_EQ(ORV::animatedTextureDrawList().size(), 1u);
  EXPECT_EQ(ORV::animatedTextureDrawList()[0], m_config.get());
  EXPECT_EQ(m_config->m_animFrameStamp, ORV::engineFrame());
  EXPECT_EQ(m_config->m_textures[0].m_animInstance, nullptr);
  ASSERT_NE(animated().m_animInstance, nullptr);
  ORV::AnimMeshInstance& instance = *animated().m_animInstance;
  const ORV::AnimPose& pose = instance.getPose();
  ASSERT_EQ(pose.m_blendList.size(), 1u);
  EXPECT_EQ(pose.m_blendList[0].m_weight, 1.0f);
  // the root stands at the placement's position; the arm (length 2) is scaled by 2
  ASSERT_EQ(pose.m_current.m_bones.size(), 2u);
  EXPECT_NEAR(pose.m_current.m_bones[0].m_worldOrigin.x, 3.0f, 1e-4f);
  EXPECT_NEAR(pose.m_current.m_bones[0].m_worldOrigin.y, 4.0f, 1e-4f);
  const ORV::AnimBoneState& arm = pose.m_current.m_bones[1];
  EXPECT_NEAR((arm.m_worldEnd - arm.m_worldOrigin).length(), 4.0f, 1e-4f);
  EXPECT_TRUE(instance.hasOverrideValues());
  EXPECT_EQ(instance.getOverride().m_valueA, 128);
  EXPECT_EQ(instance.getOverride().m_valueB, 64);

  // a frame later the animation is one step on (60 frames a loop)
  const float first = pose.m_blendList[0].m_frame;
  frame(1);
  EXPECT_NEAR(std::fmod(pose.m_blendList[0].m_frame - first + 60.0f, 60.0f), 1.0f, 1e-3f);

  m_world.m_adapter.clearCalls();
  ORV::drawAnimatedTextures();
  EXPECT_EQ(std::count(m_world.m_adapter.calls.begin(), m_world.m_adapter.calls.end(), "drawMesh"), 1);
  EXPECT_TRUE(ORV::animatedTextureDrawList().empty());
  m_world.m_adapter.clearCalls();
  ORV::drawAnimatedTextures();  // nothing posed since
  EXPECT_EQ(std::count(m_world.m_adapter.calls.begin(), m_world.m_adapter.calls.end(), "drawMesh"), 0);
}

TEST_F(ZodudAnimatedTextureTest, anUpdateWithoutTimeStepPosesNothing) {
  frame(2, 0.0f);
  EXPECT_TRUE(ORV::animatedTexturePoseList().empty());
  EXPECT_TRUE(ORV::animatedTextureDrawList().empty());
  EXPECT_EQ(animated().m_animInstance, nullptr);
}

TEST_F(ZodudAnimatedTextureTest, aConfigurationDeletedWhileListedLeavesBothLists) {
  frame(1);
  ORV::addToAnimatedTexturePoseList(m_config.get());
  ASSERT_EQ(ORV::animatedTextureDrawList().size(), 1u);
  m_config.reset();
  EXPECT_TRUE(ORV::animatedTexturePoseList().empty());
  EXPECT_TRUE(ORV::animatedTextureDrawList().empty());
}

#ifdef TAVRIN_CONTENT_DIR
// Our own configuration with an animated entry (data/terrain/animated.fcg), as cooked: its entry
// of type 1 names the creature's idle track and poses at the origin, unscaled.
TEST_F(ZodudAnimatedTextureTest, ourAnimatedConfigurationPosesItsEntry) {
  std::ifstream in(std::string(TAVRIN_CONTENT_DIR) + "/animated.fcg.ckd", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  auto ours = std::make_unique<ORV::ZodudConfig>();
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "animated.fcg"),
                                      true);
  ours->serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_FALSE(reader.hasFailed());
  auto entry = std::find_if(ours->m_textures.begin(), ours->m_textures.end(),
                            [](const auto& e) { return e.m_type == ORV::ZodudTextureConfig::kTypeAnimated; });
  ASSERT_NE(entry, ours->m_textures.end());
  EXPECT_EQ(entry->m_animPath, ORV::WideString::fromCString("creature_idle.anm"));

  entry->m_texture = m_world.m_tracks[0];  // the test's track stands in for the creature's
  ORV::engineFrameCounter().advance();
  ORV::addToAnimatedTexturePoseList(ours.get());
  ORV::updateAnimatedTextures(1.0f / 60.0f);
  ASSERT_NE(entry->m_animInstance, nullptr);
  const ORV::AnimPose& pose = entry->m_animInstance->getPose();
  EXPECT_EQ(pose.m_scale, ORV::Vector2(1.0f, 1.0f));
  EXPECT_NEAR(pose.m_current.m_bones[0].m_worldOrigin.length(), 0.0f, 1e-4f);
  EXPECT_EQ(entry->m_animInstance->getOverride().m_valueA, 256);
  ORV::drawAnimatedTextures();
}
#endif
