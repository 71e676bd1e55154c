// Sound modifiers: the roll-off rules, the decibel control, the pan rule,
// the manager's factory and reading a modifier list from a descriptor.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/Matrix44.h"
#include "engine/sound/SoundDescriptor.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundModifier.h"

namespace {

/// A 1024 x 768 screen looking down the z axis at the origin from z = 15.
class CentredAdapter final : public ORV::GFXAdapter {
 public:
  CentredAdapter() {
    setScreenSize(1024, 768);
    ORV::buildLookAtMatrix(m_view, ORV::Vector3(0, 0, 15), ORV::Vector3(0, 0, 14), ORV::Vector3(0, 1, 0));
    ORV::buildPerspectiveMatrix(m_projection, 0.8f, 1024.0f / 768.0f, 1.0f, 100.0f);
    m_world = ORV::Matrix44::identity();
    updateCombinedMatrices();
  }
};

TEST(SoundModifierTest, rollOffIsOneUpToItsStartAndFallsToZeroAtItsEnd) {
  struct Case {
    float d, a, b, expected;
  };
  for (const Case& c : {Case{0.5f, 1, 3, 1}, Case{1, 1, 3, 1}, Case{2, 1, 3, 0.5f}, Case{3, 1, 3, 0},
                        Case{9, 1, 3, 0}, Case{2, 2, 2, 1}, Case{2.01f, 2, 2, 0}}) {
    SCOPED_TRACE(c.d);
    EXPECT_FLOAT_EQ(ORV::soundRollOff(c.d, c.a, c.b), c.expected);
  }
}

TEST(SoundModifierTest, screenRollOffsMeasureFromTheScreenCentre) {
  CentredAdapter adapter;
  ORV::SoundInstance instance;
  // the origin is at the screen centre, (512, 384): both axes scaled by the
  // width put it at y = -0.25, a distance of 0.25 out of 2
  ORV::ScreenRollOff screen;
  EXPECT_NEAR(screen.getVolume(instance, 1.0f), 0.875f, 1e-4f);
  ORV::ScreenRollOffXY xy;
  EXPECT_NEAR(xy.getVolume(instance, 1.0f), 1.0f, 1e-4f);
  // far off to the side: x beyond its maximum, y at the centre
  instance.position = ORV::Vector3(500.0f, 0.0f, 0.0f);
  EXPECT_EQ(screen.getVolume(instance, 1.0f), 0.0f);
  EXPECT_NEAR(xy.getVolume(instance, 1.0f), 0.5f, 1e-4f);
  xy.m_useX = 0;
  xy.m_useY = 0;
  EXPECT_EQ(xy.getVolume(instance, 1.0f), 1.0f);
}

TEST(SoundModifierTest, depthRollOffDecibelControlAndTheRulesWithoutVolume) {
  ORV::SoundInstance instance;
  instance.cameraPosition = ORV::Vector3(0, 0, 10);
  ORV::ZRollOff depth;
  depth.m_nearDistance = 2.0f;
  depth.m_farDistance = 6.0f;
  instance.position = ORV::Vector3(0, 0, 10);
  EXPECT_EQ(depth.getVolume(instance, 1.0f), 1.0f);
  instance.position = ORV::Vector3(0, 0, 6);
  EXPECT_FLOAT_EQ(depth.getVolume(instance, 1.0f), 0.5f);

  // an input of -6 read straight through as decibels
  ORV::SoundInputList inputs(1);
  inputs[0].m_name = ORV::NameId::fromCString("gain");
  inputs[0].setFloat(-6.0f);
  instance.inputs = &inputs;
  ORV::ControlVolume control;
  control.m_mapping.m_input = inputs[0].m_name;
  control.m_mapping.m_inMin = -60.0f;
  control.m_mapping.m_inMax = 0.0f;
  control.m_mapping.m_outMin = -60.0f;
  control.m_mapping.m_outMax = 0.0f;
  EXPECT_NEAR(control.getVolume(instance, 0.3f), 0.501f, 1e-3f);
  control.m_mapping.m_input = ORV::NameId::fromCString("missing");
  EXPECT_FLOAT_EQ(control.getVolume(instance, 0.3f), 1.0f);

  // rules without a volume answer a factor of 1, whatever the running volume
  ORV::Doppler doppler;
  ORV::ControlPitch pitch;
  ORV::ControlFilter filter;
  ORV::SpatializedPanning pan;
  ORV::SoundModifier* const withoutVolume[] = {&doppler, &pitch, &filter, &pan};
  for (ORV::SoundModifier* modifier : withoutVolume) {
    SCOPED_TRACE(modifier->getClassId().value());
    EXPECT_EQ(modifier->getVolume(instance, 0.3f), 1.0f);
  }
  EXPECT_TRUE(doppler.affectsPitch());
  EXPECT_TRUE(pitch.affectsPitch());
  EXPECT_TRUE(filter.affectsFilter());
  EXPECT_FALSE(pan.affectsPitch());
  EXPECT_NEAR(pan.getPan(instance), -1.0f / 3.0f, 1e-6f);
}

TEST(SoundModifierTest, managerFactoryMakesTheEightModifiersAndListsReadThroughIt) {
  ORV::SoundManager manager;
  EXPECT_EQ(manager.getModifierFactory().size(), 8u);
  std::unique_ptr<ORV::SoundModifier> made(ORV::soundModifierFactoryCreate(ORV::ClassId(0xda9b18f2u)));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getClassId(), ORV::ZRollOff::kClassId);
  EXPECT_EQ(ORV::soundModifierFactoryCreate(ORV::ClassId(0x12345678u)), nullptr);

  // a descriptor with a screen roll-off, an unknown class and a depth roll-off
  ORV::SoundDescriptor written;
  written.m_name = ORV::NameId::fromCString("hum");
  written.m_files.push_back(ORV::FilePath::fromCString("sounds/hum.wav"));
  auto screen = std::make_unique<ORV::ScreenRollOff>();
  screen->m_maxDistance = 3.0f;
  written.m_params.m_modifiers.push_back(std::move(screen));
  auto depth = std::make_unique<ORV::ZRollOff>();
  depth->m_farDistance = 7.0f;
  written.m_params.m_modifiers.push_back(std::move(depth));
  ORV::MemoryArchive archive;
  {
    ORV::CSerializerObjectBinary writer(&archive, false);
    written.serialize(writer, 0x40);
  }
  ORV::SoundDescriptor read;
  archive.rewindForReading();
  ORV::CSerializerObjectBinary reader(&archive, false);
  read.serialize(reader, 0x40);
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  EXPECT_EQ(read.m_name, written.m_name);
  ASSERT_EQ(read.m_files.size(), 1u);
  ASSERT_EQ(read.m_params.m_modifiers.size(), 2u);
  EXPECT_FLOAT_EQ(static_cast<ORV::ScreenRollOff&>(*read.m_params.m_modifiers[0]).m_maxDistance, 3.0f);
  EXPECT_FLOAT_EQ(static_cast<ORV::ZRollOff&>(*read.m_params.m_modifiers[1]).m_farDistance, 7.0f);
}

}  // namespace
