// The game's material: what a material with every game field at its default
// allows, how a damage level takes ledges and ropes away, that the game fields
// follow the engine's in the stream (an engine-only file does not read as a
// game material), and that the template database loads material paths into
// this class once the game's classes are registered.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/core/CSerializerObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/templates/TemplateDatabase.h"
#include "framework/files/IPFileMgr.h"
#include "game/GameClassRegistration.h"
#include "game/rules/Tav_GameMaterial_Template.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

using ORV::Tav_GameMaterial_Template;

/// Reads bytes into material as the template database does; false when the stream failed.
bool readMaterial(const std::vector<std::uint8_t>& bytes, Tav_GameMaterial_Template& material) {
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "m.gmt.ckd"), true);
  material.serialize(reader, ORV::SerializeFlags::kData);
  return !reader.hasFailed();
}

TEST(Tav_GameMaterialTemplateTest, groundRulesFollowTheFlagsAndTheDamageLevel) {
  struct Row {
    const char* name;
    std::int32_t hangAllowed;
    std::int32_t ropeAllowed;
    std::uint32_t damageLevel;
    std::int32_t bounceKind;
    bool canHang;
    bool canGrabRope;
    std::int32_t effectiveBounceKind;
  };
  const Row rows[] = {
      {"defaults", 1, 0, 0, 0, true, false, 3},          {"rope", 1, 1, 0, 5, true, true, 5},
      {"damaging", 1, 1, 2, 6, false, false, 6},         {"no ledge", 0, 0, 0, 1, false, false, 1},
      {"kind out of range", 1, 0, 0, 9, true, false, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Tav_GameMaterial_Template material;
    if (row.name != std::string("defaults")) {
      material.m_hangAllowed = row.hangAllowed;
      material.m_ropeAllowed = row.ropeAllowed;
      material.m_damageLevel = row.damageLevel;
      material.m_bounceKind = row.bounceKind;
    }
    EXPECT_EQ(material.canHang(), row.canHang);
    EXPECT_EQ(material.canGrabRope(), row.canGrabRope);
    EXPECT_EQ(material.isHarmless(), row.damageLevel == 0);
    EXPECT_EQ(material.getBounceKind(), row.effectiveBounceKind);
  }
}

TEST(Tav_GameMaterialTemplateTest, theGameFieldsFollowTheEngineFieldsInTheStream) {
  Tav_GameMaterial_Template written;
  written.m_feedbackId = ORV::NameId::fromCString("rock");
  written.m_friction = 0.5f;
  written.m_bounce = 1;
  written.m_bounceKind = 4;
  written.m_hangAllowed = 0;
  written.m_hitWall = 1;
  written.m_damageLevel = 2;
  written.m_carrierTransferFactors = ORV::Vector2(0.25f, 0.75f);
  written.m_reserved3 = 1.5f;
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(written, ORV::SerializeFlags::kData);
  ORV::GameMaterial_Template engineMaterial;
  engineMaterial.m_feedbackId = written.m_feedbackId;
  engineMaterial.m_friction = written.m_friction;
  const std::vector<std::uint8_t> engineOnly =
      ORV::writeObjectToBytes(engineMaterial, ORV::SerializeFlags::kData);
  // eighteen game fields of four bytes, the carrier factors two of them
  EXPECT_EQ(bytes.size(), engineOnly.size() + 19 * 4);

  Tav_GameMaterial_Template read;
  ASSERT_TRUE(readMaterial(bytes, read));
  EXPECT_EQ(read.m_feedbackId, written.m_feedbackId);
  EXPECT_EQ(read.m_friction, 0.5f);
  EXPECT_EQ(read.m_bounce, 1);
  EXPECT_EQ(read.getBounceKind(), 4);
  EXPECT_FALSE(read.canHang());
  EXPECT_EQ(read.m_hitWall, 1);
  EXPECT_EQ(read.m_damageLevel, 2u);
  EXPECT_EQ(read.m_carrierTransferFactors.x, 0.25f);
  EXPECT_EQ(read.m_carrierTransferFactors.y, 0.75f);
  EXPECT_EQ(read.m_reserved2, 1);
  EXPECT_EQ(read.m_reserved3, 1.5f);
  EXPECT_EQ(ORV::writeObjectToBytes(read, ORV::SerializeFlags::kData), bytes);

  // a file of the engine's fields alone runs out where the game's begin
  Tav_GameMaterial_Template engineFile;
  EXPECT_FALSE(readMaterial(engineOnly, engineFile));
}

TEST(Tav_GameMaterialTemplateTest, theTemplateDatabaseLoadsMaterialPathsIntoTheGamesClass) {
  TestSupport::TempDir data;
  TestSupport::ScopedPaths paths(data.path());
  {
    Vesk::IPFileMgr files;
    ORV::TemplateDatabase templates;
    ORV::registerGameClasses(
        ORV::EngineFactoryMaps{.templateObjects = &templates.getTemplateObjectFactory()});
    templates.setLoadingEnabled(true);
    Tav_GameMaterial_Template spikes;
    spikes.m_damageLevel = 3;
    spikes.m_upward = 1;
    const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(spikes, ORV::SerializeFlags::kData);
    std::ofstream(data.file("spikes.gmt.ckd"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // an engine-only file of another material fails its load instead of giving a half-read one
    ORV::GameMaterial_Template plain;
    const std::vector<std::uint8_t> plainBytes = ORV::writeObjectToBytes(plain, ORV::SerializeFlags::kData);
    std::ofstream(data.file("plain.gmt.ckd"), std::ios::binary)
        .write(reinterpret_cast<const char*>(plainBytes.data()), std::streamsize(plainBytes.size()));

    const ORV::FilePath path = ORV::FilePath::fromCString("spikes.gmt");
    ORV::TemplateObj* loaded = templates.requestTemplate(path, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isKindOf(Tav_GameMaterial_Template::kClassId));
    EXPECT_TRUE(loaded->isKindOf(ORV::GameMaterial_Template::kClassId));
    const Tav_GameMaterial_Template* found = Tav_GameMaterial_Template::findGameMaterial(path.getNameId());
    ASSERT_EQ(found, loaded);
    EXPECT_EQ(found->m_damageLevel, 3u);
    EXPECT_EQ(found->m_upward, 1);
    EXPECT_FALSE(found->canHang());

    const ORV::FilePath plainPath = ORV::FilePath::fromCString("plain.gmt");
    EXPECT_EQ(templates.requestTemplate(plainPath, nullptr), nullptr);
    EXPECT_EQ(Tav_GameMaterial_Template::findGameMaterial(plainPath.getNameId()), nullptr);
    ORV::TemplateDatabase::materialClients().releaseAll();
  }
}

}  // namespace
