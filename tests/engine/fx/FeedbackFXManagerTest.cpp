// FX descriptors and the feedback FX manager: target masks, the look-up order
// over actor and material identities, aliases, preloading of extra sounds and
// particle textures, the archetypes read back from their cooked form, a missing
// archetypes file and the FX bank slots it lends.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/FxDescriptor.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/sound/Sound.h"
#include "framework/files/IPFileMgr.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

ORV::NameId id(const char* text) { return ORV::NameId::fromCString(text); }

// The sound goes into the extra sounds list and m_sound stays unset, so tests that use this record
// exercise the list path. The target mask is not computed here. Without an owner argument the
// owner key is the invalid name.
ORV::FxDescriptor record(const char* sound, ORV::NameId owner = ORV::NameId()) {
  ORV::FxDescriptor fx;
  fx.m_extraSounds = {id(sound)};
  fx.m_ownerKey = owner;
  return fx;
}

// The mask is a set of bits: 1 for a sound, 4 for particles, so a record with both gives 1 + 4 =
// 5. Either the single name or one from the matching extra list is enough to set a bit, and
// invalid names set none, wherever they stand.
TEST(FxDescriptorTest, targetMaskSaysWhatTheRecordCanStart) {
  struct Case {
    const char* name;
    ORV::NameId sound;
    std::vector<ORV::NameId> extraSounds;
    ORV::NameId particles;
    std::vector<ORV::NameId> extraParticles;
    std::uint32_t mask;
  };
  const ORV::NameId none;
  const Case cases[] = {{"only invalid names", none, {none}, none, {none}, 0},
                        {"an extra sound", none, {id("step")}, none, {}, 1},
                        {"particles only", none, {}, id("dust"), {}, 4},
                        {"both", id("step"), {}, none, {id("dust")}, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::FxDescriptor fx;
    fx.m_sound = c.sound;
    fx.m_extraSounds = c.extraSounds;
    fx.m_particleEffect = c.particles;
    fx.m_extraParticleEffects = c.extraParticles;
    // Filling in the names does not touch the mask: it stays 0 until computeTargetMask runs, so a
    // record edited by hand has to be computed again.
    EXPECT_EQ(fx.m_targetMask, 0u);
    fx.computeTargetMask();
    EXPECT_EQ(fx.m_targetMask, c.mask);
    // invalid names stay in the lists
    EXPECT_EQ(fx.m_extraSounds.size(), c.extraSounds.size());
  }
}

class FeedbackFXManagerTest : public ::testing::Test {
 protected:
  ORV::EngineRuntime m_engine;
  // A reference into m_engine, so m_engine must stay declared above it: members are initialised in
  // the order of their declaration.
  ORV::FeedbackFXManager& m_feedback = m_engine.feedback();
  const ORV::NameId m_actor = id("Tavrin");
  const ORV::NameId m_actor2 = id("Hero");
  const ORV::NameId m_material = id("Grass");
  const ORV::NameId m_defaultActor = id("DefaultActor");
  const ORV::NameId m_defaultMaterial = id("DefaultMaterial");

  // Passes one identity for the actor (a) and one for the material (b), leaves the second identity
  // of each side invalid, and ends each side with its default. An argument left out therefore
  // leaves only the default on that side.
  const ORV::FxDescriptor* find(const char* effect, ORV::NameId a = ORV::NameId(),
                                ORV::NameId b = ORV::NameId()) {
    return m_feedback.findFeedbackFx(a, ORV::NameId(), m_defaultActor, id(effect), b, ORV::NameId(),
                                     m_defaultMaterial);
  }
};

// Land is stored under both Tavrin with the default material and the default actor with Grass.
// Asking for Tavrin on Grass must give the first, which shows that the default material is tried
// for the actor before the default actor is tried at all.
TEST_F(FeedbackFXManagerTest, lookUpTriesTheActorsIdentitiesBeforeTheDefaultActor) {
  ORV::FeedbackFXManager_Template data;
  data.m_archetypes[m_defaultActor][m_defaultMaterial][id("Step")] = record("default");
  data.m_archetypes[m_actor][m_defaultMaterial][id("Land")] = record("actorOnAnything");
  data.m_archetypes[m_defaultActor][m_material][id("Land")] = record("anythingOnGrass");
  // "Hit" under Tavrin with one material and under Hero with Grass, never Tavrin with Grass
  data.m_archetypes[m_actor][id("Stone")][id("Hit")] = record("tavrinOnStone");
  data.m_archetypes[m_actor2][m_material][id("Hit")] = record("heroOnGrass");
  data.m_aliases = {{m_actor, id("tav")}, {m_actor, id("tavrin")}};
  m_feedback.setArchetypes(data);

  // the defaults' record serves any actor on any material
  const ORV::FxDescriptor* step = find("Step", id("Stranger"), id("Mud"));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->m_extraSounds[0], id("default"));
  const ORV::FxDescriptor* land = find("Land", m_actor, m_material);
  ASSERT_NE(land, nullptr);
  EXPECT_EQ(land->m_extraSounds[0], id("actorOnAnything"));
  // The test never computes a mask on its records, so this bit shows that handing the archetypes
  // to the manager leaves the records ready to use.
  EXPECT_EQ(land->m_targetMask, ORV::FxDescriptor::kTargetSound);
  // The pairs open to this call are Tavrin or the default actor, each with Grass or the default
  // material, and none of them holds Hit. The records under Stone and under Hero must not leak in
  // through a match on one half of the pair.
  EXPECT_EQ(find("Hit", m_actor, m_material), nullptr);
  EXPECT_EQ(find("Nothing", m_actor, m_material), nullptr);
  // a later alias of an identity replaces an earlier one
  EXPECT_EQ(m_feedback.getAlias(m_actor), id("tavrin"));
  EXPECT_EQ(m_feedback.getAlias(m_material), ORV::NameId());
}

TEST_F(FeedbackFXManagerTest, archetypesReadFromTheirCookedFormPreloadTheirOwnersExtraSounds) {
  Vesk::IPFileMgr files;
  ORV::FeedbackFXManager_Template written;
  auto step = std::make_unique<ORV::SoundDescriptor>();
  step->m_name = id("step");
  step->m_files = {ORV::FilePath::fromCString("fb_step.wav")};
  written.m_sounds.push_back(std::move(step));
  auto dust = std::make_unique<ORV::FxBankDescriptor>();
  dust->m_name = id("dust");
  dust->m_texturePath = ORV::FilePath::fromCString("fb_dust.png");
  dust->m_particles.m_parameters.m_maxParticles = 12;
  written.m_fxBanks.push_back(std::move(dust));
  // This record names Tavrin as its owner, while the Slide record below has none although it uses
  // the same sound. That difference decides what gets preloaded further down.
  ORV::FxDescriptor stepWithDust = record("step", m_actor);
  stepWithDust.m_extraParticleEffects = {id("dust")};
  written.m_archetypes[m_actor][m_defaultMaterial][id("Step")] = stepWithDust;
  written.m_archetypes[m_actor][m_material][id("Slide")] = record("step");
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(written, ORV::SerializeFlags::kData);

  ORV::FeedbackFXManager_Template read;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "archetypes"), true);
  read.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  // Reading without an error is not enough: bytes left over would mean that the reading side took
  // less than the writing side put out.
  EXPECT_EQ(reader.getArchive()->bytesLeft(), 0u);
  ASSERT_EQ(read.m_sounds.size(), 1u);
  ASSERT_EQ(read.m_fxBanks.size(), 1u);
  EXPECT_EQ(read.m_fxBanks[0]->m_particles.m_parameters.m_maxParticles, 12u);
  EXPECT_EQ(read.m_archetypes[m_actor].size(), 2u);
  read.onLoaded();
  m_feedback.setArchetypes(read);
  ASSERT_NE(m_feedback.getSoundDescriptor(id("step")), nullptr);
  EXPECT_EQ(m_feedback.getSoundDescriptor(id("missing")), nullptr);
  const ORV::FxBankDescriptor* readDust = m_feedback.getFxBankDescriptor(id("dust"));
  ASSERT_NE(readDust, nullptr);
  // The manager hands out the descriptor held by the template, not a copy, so the pointer is good
  // only as long as that template lives.
  EXPECT_EQ(readDust, read.m_fxBanks[0].get());
  // Sounds and FX banks are looked up separately: step exists as a sound, yet asking for a bank of
  // that name gives null.
  EXPECT_EQ(m_feedback.getFxBankDescriptor(id("step")), nullptr);

  // the owner's group gets the step sound and the dust texture; the record without an owner
  // preloads nothing more
  ORV::ResourceHandle handle = m_engine.resources().getResource(ORV::ResourceType::kGroup, ORV::FilePath());
  auto* group = static_cast<ORV::ResourceGroup*>(handle.get());
  // The invalid name passed here equals the owner key of the Slide record. It must not count as a
  // match, or each record without an owner would be preloaded for every caller that leaves an
  // identity empty.
  m_feedback.addArchetypeResources(ORV::NameId(), m_material, *group);
  EXPECT_TRUE(group->getChildren().empty());
  // Tavrin is given as the second identity and still matches the owner of the Step record. The
  // sound's file is added first and the particle texture second, and the checks below depend on
  // that order.
  m_feedback.addArchetypeResources(m_material, m_actor, *group);
  ASSERT_EQ(group->getChildren().size(), 2u);
  EXPECT_EQ(group->getChildren()[0].get(), m_feedback.getSoundDescriptor(id("step"))->getVariant(0));
  EXPECT_EQ(group->getChildren()[1].get(), readDust->m_texture.get());
  // The group pointer above is only borrowed from this handle, so nothing may use it after the
  // release.
  m_engine.resources().release(handle);
}

TEST_F(FeedbackFXManagerTest, aMissingOrDamagedArchetypesFileLeavesTheManagerEmpty) {
  TestSupport::TempDir data;
  TestSupport::ScopedPaths paths(data.path());
  {
    Vesk::IPFileMgr files;
    // Nothing was written to the temporary directory, so there is no file to load. The call has to
    // return normally, and even the pair of defaults then finds no record.
    m_feedback.loadArchetypes();
    EXPECT_EQ(find("Step", m_defaultActor, m_defaultMaterial), nullptr);
    // a count of FX bank descriptors the file does not hold fails it
    ORV::FeedbackFXManager_Template written;
    std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(written, ORV::SerializeFlags::kData);
    // The template was written empty, so its counts are zero. Changing this byte announces a
    // descriptor that has no data behind it, and the reader must report failure.
    bytes[7] = 1;
    ORV::FeedbackFXManager_Template read;
    ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "archetypes"),
                                        true);
    read.serialize(reader, ORV::SerializeFlags::kData);
    EXPECT_TRUE(reader.hasFailed());
  }
}

// The first actor takes 1 + 99 = 100 slots, 50 for each descriptor, and the second takes the other
// 28, which makes 128. Releasing the first actor's sparks leaves 78, and releasing the rest of its
// slots leaves 28.
TEST_F(FeedbackFXManagerTest, lendsAtMost128FxSlotsAndTakesThemBackByOwnerOrDescriptor) {
  EXPECT_EQ(ORV::FxBankComponent::getSlotLender(), &m_feedback);
  ORV::Actor first;
  ORV::Actor second;
  ORV::FxBankDescriptor dust;
  ORV::FxBankDescriptor spark;
  // A missing owner or a missing descriptor is refused without using up a slot: the 128 requests
  // that follow could not all succeed otherwise.
  EXPECT_EQ(m_feedback.acquireFxSlot(nullptr, &dust), nullptr);
  EXPECT_EQ(m_feedback.acquireFxSlot(&first, nullptr), nullptr);
  ORV::FxBankDescriptor** slot = m_feedback.acquireFxSlot(&first, &dust);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, &dust);  // the slot refers to the descriptor, it holds no copy
  for (int i = 1; i < 100; ++i)
    ASSERT_NE(m_feedback.acquireFxSlot(&first, i % 2 != 0 ? &spark : &dust), nullptr);
  for (int i = 100; i < 128; ++i) ASSERT_NE(m_feedback.acquireFxSlot(&second, &dust), nullptr);
  EXPECT_EQ(m_feedback.acquireFxSlot(&second, &dust), nullptr);

  m_feedback.releaseFxSlots(&first, &spark);
  EXPECT_EQ(m_feedback.getUsedFxSlots(), 128u - 50u);
  EXPECT_EQ(*slot, &dust);
  // A null descriptor means every slot the owner still holds, whichever descriptor it refers to.
  // The second actor's 28 slots are not touched.
  m_feedback.releaseFxSlots(&first, nullptr);
  EXPECT_EQ(m_feedback.getUsedFxSlots(), 28u);
  // A released slot is set to null in place, so a holder that kept the address sees that the
  // descriptor is gone.
  EXPECT_EQ(*slot, nullptr);
  // the first free slot is lent again
  EXPECT_EQ(m_feedback.acquireFxSlot(&second, &spark), slot);
}

}  // namespace
