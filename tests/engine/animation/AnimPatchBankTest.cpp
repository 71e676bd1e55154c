// Patch banks: the file format read back with its links resolved, links that
// name objects of the wrong kind refused, binding to a skeleton, and the
// template lookup through variant bindings, the fallback and the track.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AnimDataFolder.h"
#include "AnimTestData.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimResources.h"
#include "engine/animation/AnimTrackRef.h"
#include "engine/resources/ResourceManager.h"

using AnimTestData::Bytes;
using AnimTestData::id;

namespace {

// Writes the bank to bytes and reads those into a fresh bank, so the links a test checks were made
// by the reader and not copied from the source. On a read error it returns null and, if the caller
// passed a string, puts the message there; on success the string is left untouched.
std::unique_ptr<ORV::AnimPatchBank> readBack(ORV::AnimPatchBank& written, std::string* error = nullptr) {
  const Bytes bytes = ORV::writeAnimDataBytes(written);
  auto bank = std::make_unique<ORV::AnimPatchBank>();
  if (const Platform::DataError readError =
          ORV::readAnimDataBytes(*bank, bytes.data(), bytes.size(), "hero.pbk.ckd", false)) {
    if (error != nullptr) *error = readError.message();
    return nullptr;
  }
  // Reached only after a successful read, so a refused file never gets as far as the load step.
  bank->afterLoad(ORV::WideString::fromCString("hero.pbk"), ORV::WideString::fromCString("PC"), 1);
  return bank;
}

}  // namespace

// The links are compared by address: points, bones and patches must refer to objects inside the
// bank that was read, not the one that was written.
TEST(AnimPatchBankTest, readsBackTemplatesWithPointsAndPatchesLinkedInsideTheirTemplate) {
  auto bank = readBack(*AnimTestData::makeBank());
  ASSERT_NE(bank, nullptr);
  ORV::AnimTemplate* tpl = bank->findTemplate(id("torso"));
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(bank->findTemplate(id("legs")), nullptr);
  EXPECT_FLOAT_EQ(tpl->m_lengthRatio, 0.5f);
  ASSERT_EQ(tpl->m_points.size(), 3u);
  EXPECT_EQ(tpl->m_points[2].m_bone, &tpl->m_bones[1]);
  EXPECT_EQ(tpl->m_bones[1].m_parent, &tpl->m_bones[0]);
  // -1 means not bound to a skeleton yet; ensureBound fills the position in.
  EXPECT_EQ(tpl->m_bones[1].m_orderPosition, -1);
  EXPECT_EQ(tpl->m_bones[1].m_index, 1);
  ASSERT_EQ(tpl->m_patches.size(), 1u);
  const ORV::AnimPatch& patch = tpl->m_patches[0];
  EXPECT_EQ(patch.m_bank, bank.get());
  EXPECT_EQ(patch.m_pointCount, 3u);
  EXPECT_EQ(patch.m_points[1], &tpl->m_points[1]);
  // A patch has four point slots; with a point count of 3 the last stays null.
  EXPECT_EQ(patch.m_points[3], nullptr);
}

// Each case breaks one thing in an otherwise valid bank, and the reader must refuse the whole file
// with a message about that fault.
TEST(AnimPatchBankTest, malformedPatchesAndForeignLinksFailTheFile) {
  AnimTestData::DataFolder quiet;
  struct Case {
    const char* name;
    void (*damage)(ORV::AnimPatchBank&);
    const char* error;
  };
  const Case cases[] = {
      {"five points", [](ORV::AnimPatchBank& b) { b.m_templates[0]->m_patches[0].m_pointCount = 5; },
       "patch of 5 points (at most 4)"},
      {"point on another template's bone",
       [](ORV::AnimPatchBank& b) {
         // The new template goes in front, so the original moves to index 1 and its first point
         // then names a bone of template 0. The bone exists in the file, but in the wrong
         // template.
         auto other = std::make_unique<ORV::AnimTemplate>();
         other->m_bones.resize(1);
         other->m_restPose.resize(1);
         b.m_templates.insert(b.m_templates.begin(), std::move(other));
         b.m_templates[1]->m_points[0].m_bone = &b.m_templates[0]->m_bones[0];
       },
       "names no bone of its template"},
      {"patch naming a bone as a point",
       [](ORV::AnimPatchBank& b) {
         // The cast stores a bone's address in a point slot, giving a link to an existing object
         // of the wrong kind.
         auto& tpl = *b.m_templates[0];
         tpl.m_patches[0].m_points[0] = reinterpret_cast<ORV::AnimPatchPoint*>(&tpl.m_bones[0]);
       },
       "names no point of its template"},
      {"point index past the points",
       [](ORV::AnimPatchBank& b) { b.m_templates[0]->m_points[1].m_index = 3; }, "patch point index 3"},
      {"template index past the templates",
       [](ORV::AnimPatchBank& b) { b.m_templates[0]->m_patches[0].m_templateIndex = 1; },
       "names template 1 of 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh bank per case keeps one case's damage out of the next.
    auto written = AnimTestData::makeBank();
    c.damage(*written);
    std::string error;
    EXPECT_EQ(readBack(*written, &error), nullptr);
    // The expected text only has to occur somewhere in the message.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(AnimPatchBankTest, aTemplateBindsByBoneNamesAndStaysUnboundWhenOneIsMissing) {
  auto bank = readBack(*AnimTestData::makeBank());
  ASSERT_NE(bank, nullptr);
  auto skeleton = AnimTestData::makeSkeleton(false);
  ORV::AnimTemplate& tpl = *bank->m_templates[0];
  EXPECT_TRUE(tpl.ensureBound(*skeleton));
  EXPECT_EQ(tpl.m_bones[0].m_orderPosition, 0);  // body
  // Template bone 1 is found by name at entry 2 of the skeleton, so the two orders need not agree.
  EXPECT_EQ(tpl.m_bones[1].m_orderPosition, 2);  // arm

  auto armless = AnimTestData::makeSkeleton(false);
  // Renaming entry 2 leaves the name "arm" without a match.
  armless->m_boneTable.keys[2] = id("wing");
  EXPECT_FALSE(tpl.ensureBound(*armless));
  // The failed binding also clears the position 2 left by the first skeleton. The new skeleton is
  // still recorded as the bound one, so m_boundSkeleton alone does not prove that every bone was
  // found.
  EXPECT_EQ(tpl.m_bones[1].m_orderPosition, -1);
  EXPECT_EQ(tpl.m_boundSkeleton, armless.get());
}

// A track reference finds a template in the variant's binding, else in the
// fallback binding (-1), else in the track's own banks.
TEST(AnimPatchBankTest, templateLookupTriesTheVariantThenTheFallbackThenTheTrack) {
  ORV::ResourceManager resources;
  ORV::AnimManager manager;
  const ORV::FilePath path = ORV::FilePath::fromCString("anims/run.anm");
  ORV::ResourceHandle trackHandle = resources.getResource(ORV::ResourceType::kAnimTrack, path);
  ORV::ResourceHandle trackBankHandle =
      resources.getResource(ORV::ResourceType::kAnimPatchBank, ORV::FilePath::fromCString("t/track.pbk"));
  ORV::ResourceHandle variantBankHandle =
      resources.getResource(ORV::ResourceType::kAnimPatchBank, ORV::FilePath::fromCString("t/variant.pbk"));
  auto* trackRes = static_cast<ORV::AnimTrackResource*>(trackHandle.get());
  auto* trackBank = static_cast<ORV::AnimPatchBankResource*>(trackBankHandle.get());
  auto* variantBank = static_cast<ORV::AnimPatchBankResource*>(variantBankHandle.get());
  // Both banks have the same template names, so only the address of the found template tells which
  // bank answered.
  trackBank->setBank(AnimTestData::makeBank());
  variantBank->setBank(AnimTestData::makeBank());

  // two banks loaded from one file would be one resource: tell textures apart by handle only
  const ORV::ResourceHandle trackTexture(trackRes);
  const ORV::ResourceHandle variantTexture(trackBank);
  auto track = std::make_unique<ORV::AnimTrack>();
  track->m_patchBankTable.set(id("hero"), 0);
  // Two banks but one texture: entry 1 has no texture of its own, which the getPatchBank(1) check
  // below relies on.
  track->m_patchBanks = {trackBank, variantBank};
  track->m_textures = {trackTexture};
  trackRes->setTrack(std::move(track));

  ORV::AnimTrackRef ref;
  ref.m_track = trackHandle;
  ORV::AnimTrackRef::Binding binding;
  binding.m_banks = {variantBank};
  binding.m_textures = {variantTexture};
  binding.m_bankTable.set(id("hero"), 0);
  // Variant 7 maps to index 0 of m_bindings.
  ref.m_bindingTable.set(ORV::NameId(7u), 0);
  ref.m_bindings.push_back(binding);

  const ORV::AnimTemplateRef pair{id("hero"), id("torso")};
  ORV::AnimTemplate* found = nullptr;
  ASSERT_TRUE(ref.findPatchTemplate(pair, found, 7));
  EXPECT_EQ(found, variantBank->getBank()->m_templates[0].get());
  // A lookup also sets the texture of the bank it finds, taken from the binding or track it went
  // through.
  EXPECT_EQ(variantBank->getBank()->m_texture, variantTexture);
  ASSERT_TRUE(ref.findPatchTemplate(pair, found, 3));  // no binding for 3: the track's banks
  EXPECT_EQ(found, trackBank->getBank()->m_templates[0].get());
  EXPECT_EQ(trackBank->getBank()->m_texture, trackTexture);
  // a bank looked up through the track's second entry, which has no texture, draws with none
  EXPECT_EQ(trackRes->getTrack()->getPatchBank(1), variantBank->getBank());
  // The lookup for variant 7 had set this texture; fetching the same bank through the track
  // cleared it again.
  EXPECT_FALSE(variantBank->getBank()->m_texture.isValid());

  // 0xFFFFFFFF is -1 as an unsigned 32-bit id. Variant 3, which reached the track's bank before,
  // now stops at the fallback.
  ref.m_bindingTable.set(ORV::NameId(0xFFFFFFFFu), 0);  // the same binding as the fallback
  ASSERT_TRUE(ref.findPatchTemplate(pair, found, 3));
  EXPECT_EQ(found, variantBank->getBank()->m_templates[0].get());
  // Neither bank has a "legs" template, and no table has a "villain" bank, so all the steps fail.
  EXPECT_FALSE(ref.findPatchTemplate({id("hero"), id("legs")}, found, 7));
  EXPECT_FALSE(ref.findPatchTemplate({id("villain"), id("torso")}, found, 7));

  // The track refers to both banks and, through its texture list, to its own resource, so it is
  // dropped before the handles are released.
  trackRes->setTrack(nullptr);
  resources.release(trackHandle);
  resources.release(trackBankHandle);
  resources.release(variantBankHandle);
}
