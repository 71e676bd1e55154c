// The swing rope builds a swinging soft platform with its template's values
// (the side push stays the platform's own) and its initial angle as the idle
// tilt; a live edit of the angle tilts the running rope at once, a checkpoint
// restore does not.

#include <gtest/gtest.h>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/gameplay/ComponentTestSupport.h"
#include "engine/physics/platforms/SwingSoftPlatform.h"
#include "game/GameClassRegistration.h"
#include "game/level/Tav_SwingRopeComponent.h"

namespace {

class SwingRopeComponentTest : public ComponentTest::ComponentFixture {
 protected:
  SwingRopeComponentTest() {
    ORV::registerGameClasses(engine.factoryMaps());
    declare("rope.act", {&m_rope});
  }
  /// Reads an initial angle into the rope as a pass of flags would.
  static void readAngle(ORV::Tav_SwingRopeComponent& rope, float angle, std::uint32_t flags) {
    ORV::Tav_SwingRopeComponent source;
    source.setInitialAngle(angle);
    ORV::MemoryArchive archive;
    {
      ORV::CSerializerObjectBinary writer(&archive, false);
      source.serializeFields(writer, ORV::SerializeFlags::kData);
    }
    ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(archive.getData(), archive.getSize(), "rope"),
                                        true);
    rope.serializeFields(reader, flags);
    ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  }
  ORV::Tav_SwingRopeComponent_Template m_rope;
};

}  // namespace

TEST_F(SwingRopeComponentTest, itBuildsASwingingPlatformWithItsValuesAndTakesALiveEditedAngleAtOnce) {
  m_rope.m_maxSwingAngle = 1.0f;
  m_rope.m_pushForce = 7.0f;
  m_rope.m_sidePushForce = 9.0f;
  m_rope.m_loadedDamping = 0.9f;
  m_rope.m_freeDamping = 0.8f;
  m_rope.m_swingParam1 = 12.0f;
  m_rope.m_swingParam2 = 0.25f;
  m_rope.m_swingFlag1 = 0;
  m_rope.m_attachMode = 0;
  ORV::Actor* actor = spawn("rope.act", {}, "rope");
  auto& rope = component<ORV::Tav_SwingRopeComponent>(*actor);
  auto* swing = dynamic_cast<ORV::SwingSoftPlatform*>(rope.getSoftPlatform());
  ASSERT_NE(swing, nullptr);
  EXPECT_EQ(swing->m_maxSwingAngle, 1.0f);
  EXPECT_EQ(swing->m_pullFactor, 7.0f);
  EXPECT_EQ(swing->m_impulseGain, 2.5f) << "the side push is read, not handed on";
  EXPECT_EQ(swing->m_swingDamping, 0.9f);
  EXPECT_EQ(swing->m_idleDamping, 0.8f);
  EXPECT_EQ(swing->m_pushGain, 12.0f);
  EXPECT_EQ(swing->m_pushDuration, 0.25f);
  EXPECT_EQ(swing->m_swingOnSizeCode1, 0u);
  EXPECT_EQ(swing->m_swingOnSizeCode0, 1u);
  EXPECT_EQ(swing->m_stackHangersByParticle, 0u);
  EXPECT_EQ(swing->m_tiltAngle, 0.0f);

  readAngle(rope, 0.5f, ORV::SerializeFlags::kLiveEditApply | ORV::SerializeFlags::kCheckpointLoad);
  EXPECT_EQ(swing->m_tiltAngle, 0.0f) << "a checkpoint restore leaves the running rope";
  readAngle(rope, 0.3f, ORV::SerializeFlags::kLiveEditApply);
  EXPECT_FLOAT_EQ(rope.getInitialAngle(), 0.3f);
  EXPECT_FLOAT_EQ(swing->m_tiltAngle, 0.3f);
}
