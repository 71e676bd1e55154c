// Game materials: the cooked form round trips byte for byte through the
// engine's own writer, the optional feedback block comes and goes with its
// presence word, and damaged files fail without a half-read block.

#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/fx/MaterialFeedbackBlock.h"

using ORV::GameMaterial_Template;
using ORV::NameId;
using PhysicsTest::Bytes;

namespace {

// Writes game materials to byte vectors, reads them back, and compares both fields and bytes, so a
// change in layout shows even where no single field is checked. One helper fills a material with
// distinctive values, and another extends its stream by hand with a feedback block. The tests then
// re-read, cut or patch those streams to see when the block appears, is replaced or is dropped.
// The 64-byte size of a material without a block is the boundary the offsets in the tests depend
// on.
constexpr std::uint32_t kData = ORV::SerializeFlags::kData;

// Solid, friction and the speed multiplier must stay different from 1 here: the defaults test
// fills its target first and then expects 1 in all three, so equal values would hide a field the
// read skipped.
void fill(GameMaterial_Template& material) {
  material.m_feedbackId = NameId::fromCString("grass");
  material.m_feedbackFallbackId = NameId::fromCString("ground");
  material.m_solid = 0;
  material.m_ignoredByHits = 1;
  material.m_noStick = 1;
  material.m_noWallStick = 1;
  material.m_noShadow = 1;
  material.m_moveSpeed = 2.5f;
  material.m_edgeForce = -3.0f;
  material.m_friction = 0.25f;
  material.m_speedMultiplier = 0.5f;
  material.m_regionDampingStuck = 0.1f;
  material.m_regionDampingAirborne = 0.2f;
  material.m_decelerationFactor = 0.75f;
  material.m_reservedValue = 7;
}

/// A stream holding a feedback block with one replacement.
Bytes materialWithFeedback() {
  GameMaterial_Template source;
  fill(source);
  Bytes bytes = PhysicsTest::writeBytes(source, kData);
  // A material without a block ends in a four-byte presence word of zero. It is cut off here,
  // leaving 60 bytes, so that the tail can supply its own presence word of 1.
  bytes.resize(bytes.size() - 4);
  // Presence word, replacement count, one pair of effect and replacement, the default effect, then
  // three empty counts, the first of them for sound descriptors. These 8 words bring the stream to
  // 60 + 32 = 92 bytes.
  const std::uint32_t tail[] = {1,
                                1,
                                NameId::fromCString("step").value(),
                                NameId::fromCString("stepGrass").value(),
                                NameId::fromCString("stepDefault").value(),
                                0,
                                0,
                                0};
  for (std::uint32_t word : tail) {
    // Words go out most significant byte first, so the value 1 becomes 0, 0, 0, 1. The tests that
    // patch single bytes depend on this order.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(word >> shift));
  }
  return bytes;
}

}  // namespace

TEST(GameMaterialTest, answersItsClassAndTemplateKinds) {
  GameMaterial_Template material;
  EXPECT_EQ(material.getClassId().value(), 0xe2d3aa9cu);
  EXPECT_TRUE(material.isKindOf(NameId(0xca5ecdc2u)));
  EXPECT_TRUE(material.isKindOf(NameId(0xd640a4acu)));
  // The class id is the id made from the class name's text, so the number and the name have to
  // change together.
  EXPECT_EQ(NameId::fromCString("GameMaterial_Template").value(), 0xe2d3aa9cu);
}

TEST(GameMaterialTest, defaultMaterialReadsBackWithDefaultsAndNoFeedback) {
  GameMaterial_Template source;
  const Bytes bytes = PhysicsTest::writeBytes(source, kData);
  // two ids, five flags, seven floats, the reserved word, the presence word
  ASSERT_EQ(bytes.size(), 64u);

  GameMaterial_Template read;
  // Start from non-default values, so that the defaults checked below can only have come from the
  // stream.
  fill(read);
  EXPECT_EQ(PhysicsTest::readBytes(read, bytes, kData), "");
  EXPECT_EQ(read.m_solid, 1);
  EXPECT_EQ(read.m_friction, 1.0f);
  EXPECT_EQ(read.m_speedMultiplier, 1.0f);
  EXPECT_EQ(read.getFeedback(), nullptr);
  EXPECT_EQ(PhysicsTest::writeBytes(read, kData), bytes);
}

TEST(GameMaterialTest, everyFieldRoundTripsByteForByte) {
  GameMaterial_Template source;
  fill(source);
  const Bytes bytes = PhysicsTest::writeBytes(source, kData);
  GameMaterial_Template read;
  EXPECT_EQ(PhysicsTest::readBytes(read, bytes, kData), "");
  EXPECT_EQ(read.m_feedbackId, source.m_feedbackId);
  EXPECT_EQ(read.m_feedbackFallbackId, source.m_feedbackFallbackId);
  EXPECT_EQ(read.m_solid, 0);
  EXPECT_EQ(read.m_decelerationFactor, 0.75f);
  EXPECT_EQ(read.m_reservedValue, 7u);
  // Comparing the rewritten bytes also covers the fields that have no expectation of their own
  // above.
  EXPECT_EQ(PhysicsTest::writeBytes(read, kData), bytes);
}

TEST(GameMaterialTest, feedbackBlockComesWithItsPresenceWordAndGoesWithAZero) {
  const Bytes withFeedback = materialWithFeedback();
  GameMaterial_Template material;
  ASSERT_EQ(PhysicsTest::readBytes(material, withFeedback, kData), "");
  ASSERT_NE(material.getFeedback(), nullptr);
  EXPECT_EQ(material.getFeedback()->mapEffect(NameId::fromCString("step")), NameId::fromCString("stepGrass"));
  // an effect without a replacement becomes the block's default
  EXPECT_EQ(material.getFeedback()->mapEffect(NameId::fromCString("jump")),
            NameId::fromCString("stepDefault"));
  // The tail was built by hand, so getting the same bytes back shows that the reader and the
  // writer agree on the block's layout.
  EXPECT_EQ(PhysicsTest::writeBytes(material, kData), withFeedback);

  // The target still holds the block from the first read. A presence word of zero has to remove
  // it, not merely skip reading a new one.
  GameMaterial_Template plain;
  ASSERT_EQ(PhysicsTest::readBytes(material, PhysicsTest::writeBytes(plain, kData), kData), "");
  EXPECT_EQ(material.getFeedback(), nullptr);
}

TEST(GameMaterialTest, withoutSerializerFlagBitZeroNoPresenceWordIsWrittenAndABlockIsAssumed) {
  GameMaterial_Template source;
  fill(source);
  ORV::MemoryArchive archive;
  {
    ORV::CSerializerObjectBinary serializer(&archive, false);
    // With bit zero clear, the presence word is neither written nor expected, so both sides have
    // to use the same flags.
    serializer.setFlags(0);
    source.serialize(serializer, kData);
  }
  // Fifteen words of four bytes: two ids, five flags, seven floats and the reserved word.
  EXPECT_EQ(archive.getSize(), 60u);

  const Bytes withFeedback = materialWithFeedback();
  // Leave out bytes 60 to 63, the presence word, so that the block follows the fields directly as
  // this mode expects.
  Bytes noPresence(withFeedback.begin(), withFeedback.begin() + 60);
  noPresence.insert(noPresence.end(), withFeedback.begin() + 64, withFeedback.end());
  ORV::MemoryArchive input(noPresence.data(), noPresence.size(), "fixture.ckd");
  ORV::CSerializerObjectBinary reader(&input, false);
  reader.setFlags(0);
  GameMaterial_Template read;
  read.serialize(reader, kData);
  EXPECT_FALSE(reader.hasFailed());
  EXPECT_NE(read.getFeedback(), nullptr);
}

TEST(GameMaterialTest, damagedFilesFailByNameWithoutAHalfReadBlock) {
  const Bytes full = materialWithFeedback();
  // Tries each shorter prefix, from the empty file to one byte short of the full 92.
  for (std::size_t size = 0; size < full.size(); ++size) {
    SCOPED_TRACE(size);
    GameMaterial_Template material;
    const std::string error =
        PhysicsTest::readBytes(material, Bytes(full.begin(), full.begin() + size), kData);
    EXPECT_NE(error.find("fixture.ckd"), std::string::npos);
    // The fields and the presence word take 64 bytes, so from 65 on the cut falls inside the
    // block, after part of it was available to read.
    if (size > 64) {
      EXPECT_EQ(material.getFeedback(), nullptr);
    }
  }
  // a sound descriptor count the block does not hold fails the file by name
  Bytes descriptors = full;
  // In the 92-byte stream this is byte 83, the low byte of the word at 80 to 83. The sound
  // descriptor count becomes 1 while no descriptor follows.
  descriptors[descriptors.size() - 9] = 1;
  GameMaterial_Template material;
  EXPECT_NE(PhysicsTest::readBytes(material, descriptors, kData).find("fixture.ckd"), std::string::npos);
  EXPECT_EQ(material.getFeedback(), nullptr);
}

TEST(GameMaterialTest, feedbackBlockCarriesItsOwnDescriptorsAndArchetypesByteForByte) {
  GameMaterial_Template source;
  fill(source);
  Bytes bytes = materialWithFeedback();
  ASSERT_EQ(PhysicsTest::readBytes(source, bytes, kData), "");
  // getFeedback hands out a read-only pointer; the cast lets the test extend the block in place.
  ORV::MaterialFeedbackBlock& block = *const_cast<ORV::MaterialFeedbackBlock*>(source.getFeedback());
  auto step = std::make_unique<ORV::SoundDescriptor>();
  step->m_name = NameId::fromCString("grassStep");
  step->m_files = {ORV::FilePath::fromCString("grass_step.wav")};
  step->m_params.m_pitchMin = 0.9f;
  block.soundDescriptors().push_back(std::move(step));
  auto leaves = std::make_unique<ORV::FxBankDescriptor>();
  leaves->m_name = NameId::fromCString("leaves");
  leaves->m_texturePath = ORV::FilePath::fromCString("particle_leaf.png");
  leaves->m_particles.m_parameters.m_maxParticles = 9;
  block.fxBankDescriptors().push_back(std::move(leaves));
  // Each level of the lookup creates its missing entry, so this one expression builds the whole
  // path down to a new record.
  ORV::FxDescriptor& record =
      block.archetypes()[NameId::fromCString("DefaultActor")][NameId::fromCString("grass")]
                        [NameId::fromCString("stepGrass")];
  record.m_extraSounds = {NameId::fromCString("grassStep")};
  record.m_extraParticleEffects = {NameId::fromCString("leaves")};
  bytes = PhysicsTest::writeBytes(source, kData);

  GameMaterial_Template read;
  ASSERT_EQ(PhysicsTest::readBytes(read, bytes, kData), "");
  // This reference is used again after the second read below, which therefore has to refill the
  // existing block rather than put another in its place.
  auto& readBlock = *const_cast<ORV::MaterialFeedbackBlock*>(read.getFeedback());
  ASSERT_EQ(readBlock.soundDescriptors().size(), 1u);
  EXPECT_EQ(readBlock.soundDescriptors()[0]->m_params.m_pitchMin, 0.9f);
  ASSERT_EQ(readBlock.fxBankDescriptors().size(), 1u);
  EXPECT_EQ(readBlock.fxBankDescriptors()[0]->m_particles.m_parameters.m_maxParticles, 9u);
  // carried, not loaded: the block takes no texture
  EXPECT_FALSE(readBlock.fxBankDescriptors()[0]->m_texture.isValid());
  ASSERT_EQ(readBlock.archetypes().size(), 1u);
  EXPECT_EQ(readBlock.mapEffect(NameId::fromCString("step")), NameId::fromCString("stepGrass"));
  EXPECT_EQ(PhysicsTest::writeBytes(read, kData), bytes);

  // reading again into the same material replaces the block's lists instead of adding to them
  ASSERT_EQ(PhysicsTest::readBytes(read, bytes, kData), "");
  EXPECT_EQ(readBlock.soundDescriptors().size(), 1u);
  EXPECT_EQ(readBlock.archetypes().begin()->second.size(), 1u);
  EXPECT_EQ(PhysicsTest::writeBytes(read, kData), bytes);
  // every truncation of the fuller stream fails without a half-read block
  for (std::size_t size = 64; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    GameMaterial_Template cut;
    EXPECT_NE(PhysicsTest::readBytes(cut, Bytes(bytes.begin(), bytes.begin() + size), kData), "");
    EXPECT_EQ(cut.getFeedback(), nullptr);
  }
}

TEST(GameMaterialTest, lookupWithoutATemplateDatabaseOrIdFindsNothing) {
  // No template database is set up here, so an empty id and a plausible path both have to come
  // back as null.
  EXPECT_EQ(GameMaterial_Template::findMaterial(NameId()), nullptr);
  EXPECT_EQ(GameMaterial_Template::findMaterial(NameId::fromCString("world/materials/grass.gmt")), nullptr);
}
