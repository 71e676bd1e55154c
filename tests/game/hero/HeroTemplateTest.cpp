// The hero's tuning template: its fields stand at their fixed positions in the
// stream, a spare field is named after its position, a component that names
// only the class cooks to the defaults, and the hero's actor files round-trip
// byte for byte through the content tool's dump and cook.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/actors/Actor_Template.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/physics/PhysShape.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/GameClassRegistration.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "support/TempDir.h"

using HeroTemplate = ORV::Tav_PlayerControllerComponent_Template;
using TavrinCook::Json;

namespace {

// Templates are compared through the bytes they write, so a member that never reaches the stream,
// such as m_impulseJumpWindow, makes no difference here and needs a check of its own.
std::vector<std::uint8_t> bytesOf(HeroTemplate& data) {
  return ORV::writeObjectToBytes(data, ORV::SerializeFlags::kData);
}

// Puts a word together most significant byte first, whatever the machine's own order: the bytes 3F
// 06 0A 92 give 0x3F060A92. The offset is not checked, so offset + 3 must lie inside bytes.
std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return std::uint32_t(bytes[offset]) << 24 | std::uint32_t(bytes[offset + 1]) << 16 |
         std::uint32_t(bytes[offset + 2]) << 8 | std::uint32_t(bytes[offset + 3]);
}

float floatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  const std::uint32_t word = wordAt(bytes, offset);
  float value = 0.0f;
  // Copying the bits keeps them as they are; a cast from the word would convert its number
  // instead.
  std::memcpy(&value, &word, sizeof value);
  return value;
}

// Binary mode keeps every byte as stored, which the byte for byte comparisons rest on. A file that
// cannot be opened comes back as an empty string, not as an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class HeroTemplateTest : public ::testing::Test {
 protected:
  HeroTemplateTest() { ORV::registerGameClasses(m_engine.factoryMaps()); }

  // Members are built in the order declared and before the constructor's body, so the engine is
  // running when forRunningEngine() is called, and the game's classes are registered after that.
  // Destruction goes the other way, so the registry goes before the engine.
  ORV::EngineRuntime m_engine;
  std::unique_ptr<TavrinCook::CookRegistry> m_registry = TavrinCook::CookRegistry::forRunningEngine();
  TestSupport::TempDir m_dir;
};

}  // namespace

TEST_F(HeroTemplateTest, everyFieldStandsAtItsPositionInTheStream) {
  HeroTemplate defaults;
  const std::vector<std::uint8_t> reference = bytesOf(defaults);
  // the base templates' 28 bytes (no shape, two factions, no direction rows, an
  // empty path), then the 416 fields with their sub-templates
  EXPECT_EQ(reference.size(), 2160u);

  // One field to change and the byte offset at which its word must stand. The number in name is
  // the field's position, with a dot for a field inside a sub-template.
  struct Case {
    const char* name;
    std::function<void(HeroTemplate&)> change;
    std::size_t offset;
  };
  // While the fields are one word each, position n stands at 28 + 4 * (n - 1): 35 gives 164 and
  // 101 gives 428. Vectors, colours and sub-templates push the later ones further on, as the four
  // words of position 369 do, from 1680 to 1696. A field added, dropped or resized moves every
  // offset after it.
  const Case cases[] = {
      {"1 hangProbeHeight", [](HeroTemplate& t) { t.m_hangProbeHeight = 9.0f; }, 28},
      {"35 spare035", [](HeroTemplate& t) { t.m_spare035 = 9.0f; }, 164},
      {"101 runSlopeAngleMin", [](HeroTemplate& t) { t.m_runSlopeAngleMin = 9.0f; }, 428},
      {"109 hangCornerOffset.y", [](HeroTemplate& t) { t.m_hangCornerOffset.y = 9.0f; }, 464},
      {"233 spareU233", [](HeroTemplate& t) { t.m_spareU233 = 9; }, 1004},
      {"280 spare280", [](HeroTemplate& t) { t.m_spare280 = 9.0f; }, 1192},
      {"313 punchFxBone", [](HeroTemplate& t) { t.m_punchFxBone = ORV::NameId(9u); }, 1324},
      {"353 spareColor353", [](HeroTemplate& t) { t.m_spareColor353.r = 9.0f; }, 1500},
      {"364 spare364", [](HeroTemplate& t) { t.m_spare364 = 9.0f; }, 1592},
      {"367 snapBone", [](HeroTemplate& t) { t.m_snapBone = ORV::NameId(9u); }, 1604},
      {"368.12 soulTiltAngle", [](HeroTemplate& t) { t.m_deadSoul.m_soulTiltAngle = 9.0f; }, 1656},
      {"369.1 reviveDuration", [](HeroTemplate& t) { t.m_revive.m_reviveDuration = 9.0f; }, 1680},
      {"370 spare370", [](HeroTemplate& t) { t.m_spare370 = 9.0f; }, 1696},
      {"390 deathHeroScreenMargins.bottom",
       [](HeroTemplate& t) { t.m_deathHeroScreenMargins.m_bottom = 9.0f; }, 1796},
      {"393 wallStickSetting", [](HeroTemplate& t) { t.m_wallStickSetting = 9; }, 1820},
      {"412 spare412", [](HeroTemplate& t) { t.m_spare412 = 9.0f; }, 1904},
      {"413 heartShield.powerUpId", [](HeroTemplate& t) { t.m_heartShield.m_powerUpId = ORV::NameId(9u); },
       1908},
      {"414 superPunchGauge.count", [](HeroTemplate& t) { t.m_superPunchGauge.m_count = 9; }, 2012},
      {"416 swarmRepeller.followFactorFast",
       [](HeroTemplate& t) { t.m_swarmRepeller.m_follow.factorAtFast = 9.0f; }, 2156},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh template for each case, so that the stream differs from the reference by this one
    // change alone.
    HeroTemplate changed;
    c.change(changed);
    const std::vector<std::uint8_t> bytes = bytesOf(changed);
    // This has to stop the test, since the search below indexes reference with the length of
    // bytes.
    ASSERT_EQ(bytes.size(), reference.size());
    std::size_t first = 0;
    while (first < bytes.size() && bytes[first] == reference[first]) ++first;
    // The first differing byte may lie inside the word, so it is rounded down to a multiple of
    // four: a difference in the last byte only, at 2015, gives 2012. If the new value equalled the
    // default, first would run to the end, 2160, which matches no case.
    EXPECT_EQ(first / 4 * 4, c.offset);
  }

  // angles are stored in radians, name ids default to the invalid id
  EXPECT_EQ(floatAt(reference, 1656), 0.5235988f);
  // A quarter of pi, 45 degrees; the value checked before it is 30 degrees.
  EXPECT_EQ(floatAt(reference, 428), 0.7853982f);
  EXPECT_EQ(wordAt(reference, 1324), 0xFFFFFFFFu);
  // the heart shield's follow values close its block
  EXPECT_EQ(floatAt(reference, 1952), 1.0f);
}

TEST_F(HeroTemplateTest, theDescriptionNamesEveryFieldOnceAndEverySpareAfterItsPosition) {
  HeroTemplate defaults;
  const Json described = TavrinCook::describeObject(*m_registry, defaults);
  std::vector<std::string> keys;
  for (auto it = described.begin(); it != described.end(); ++it) keys.push_back(it.key());
  // the base templates' five fields, then the 416 of the hero's own
  ASSERT_EQ(keys.size(), 5u + 416u);
  // keys counts from zero and the base templates take 0 to 4, so position 1 is keys[5] and
  // position 416 is keys[420], the last.
  EXPECT_EQ(keys[5], "hangProbeHeight");
  EXPECT_EQ(keys.back(), "swarmRepeller");
  // The letters between are optional and the digits are captured whole: spare035 gives "035",
  // which stoul reads as decimal 35, and spareColor353 gives 353.
  const std::regex spare(R"(spare[A-Za-z]*(\d+))");
  int spares = 0;
  for (std::size_t position = 1; position <= 416; ++position) {
    std::smatch match;
    const std::string& key = keys[4 + position];
    if (!std::regex_match(key, match, spare)) continue;
    ++spares;
    EXPECT_EQ(std::stoul(match[1].str()), position) << key;
  }
  // Names that do not match the pattern are skipped above, so without this floor the loop could
  // pass having compared nothing.
  EXPECT_GE(spares, 90);
  // the sub-templates are objects of their own fields
  EXPECT_EQ(described["deadSoul"].size(), 17u);
  EXPECT_EQ(described["revive"].size(), 4u);
  // The description gives the angle in degrees, where the stream holds the same default as
  // 0.5235988 radians.
  EXPECT_EQ(described["deadSoul"]["soulTiltAngle"], 30.0);
  EXPECT_EQ(described["heartShield"].size(), 9u);
}

TEST_F(HeroTemplateTest, aComponentNamingOnlyTheClassCooksToTheDefaults) {
  const Json actor = Json::parse(R"({"NAME": "Actor_Template",
                                     "COMPONENTS": [{"NAME": "Tav_PlayerControllerComponent_Template"}]})");
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(TavrinCook::cookDescription(*m_registry, actor, bytes, error)) << error;

  ORV::Actor_Template read;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "hero.act.ckd"),
                                      true);
  read.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  // Stops the test before element 0 is taken from an empty list.
  ASSERT_EQ(read.getComponentTemplates().size(), 1u);
  auto* hero = dynamic_cast<HeroTemplate*>(read.getComponentTemplates()[0]);
  ASSERT_NE(hero, nullptr);
  HeroTemplate defaults;
  // Both sides are written out again, so this one comparison covers all the fields in the stream.
  EXPECT_EQ(bytesOf(*hero), bytesOf(defaults));
  // the impulse jump window is no field of the stream: it keeps its default
  EXPECT_EQ(hero->m_impulseJumpWindow, 0.1f);
  EXPECT_EQ(hero->m_compactPhantomShape, nullptr);
  EXPECT_EQ(hero->m_deadSoul.m_soulPhantomShape, nullptr);
  // The caller owns what createComponent() returns; the unique_ptr deletes it.
  std::unique_ptr<ORV::ActorComponent> component(hero->createComponent());
  EXPECT_EQ(component->getClassId(), ORV::Tav_PlayerControllerComponent::kClassId);
  EXPECT_EQ(hero->getComponentClassId(), ORV::Tav_PlayerControllerComponent::kClassId);
  EXPECT_TRUE(hero->isKindOf(ORV::Tav_BasicPlayerControllerComponent_Template::kClassId));
  EXPECT_TRUE(hero->isKindOf(ORV::ClassId(0x06654841u)));
  EXPECT_TRUE(hero->isKindOf(ORV::ClassId(0xca5ecdc2u)));
  EXPECT_TRUE(hero->isKindOf(ORV::ClassId(0x5bb50d69u)));
}

TEST_F(HeroTemplateTest, theHerosActorFilesRoundTripByteForByteThroughDumpAndCook) {
  const std::string tool = TAVRIN_COOK_TOOL;
  auto run = [&](const std::string& arguments) {
    // The redirection comes after the arguments, so for a dump the tool's error output goes into
    // the dump file as well, while for a cook it joins the test's own output.
    return std::system((tool + " " + arguments + " 2>&1").c_str());
  };
  /// cooked -> dump -> cook gives the same bytes; answers the hero's template as bytes.
  auto roundTrip = [&](const std::string& name, const std::string& cooked) {
    SCOPED_TRACE(name);
    const std::string dumped = m_dir.file(name + ".dump.act.json").string();
    const std::string again = m_dir.file(name + ".again.act.ckd").string();
    // The checks in here are EXPECT ones because an ASSERT returns without a value, which a lambda
    // that answers bytes cannot do.
    EXPECT_EQ(run("dump " + cooked + " > " + dumped), 0);
    EXPECT_EQ(run("cook " + dumped + " " + again), 0);
    const std::string bytes = readFile(cooked);
    EXPECT_EQ(readFile(again), bytes);

    ORV::Actor_Template read;
    ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), cooked), true);
    read.serialize(reader, ORV::SerializeFlags::kData);
    EXPECT_FALSE(reader.hasFailed()) << reader.getError();
    // The reader must use up the whole file; bytes left over would mean that it and the file
    // disagree about the layout.
    EXPECT_EQ(reader.getArchive()->bytesLeft(), 0u);
    for (ORV::TemplateActorComponent* component : read.getComponentTemplates()) {
      if (auto* hero = dynamic_cast<HeroTemplate*>(component)) {
        EXPECT_NE(hero->m_phantomShape, nullptr);
        // Written out while read is still alive, so the answer holds no pointer into it. Only the
        // first hero template found is looked at.
        return bytesOf(*hero);
      }
    }
    ADD_FAILURE() << "no hero template in " << cooked;
    return std::vector<std::uint8_t>();
  };

  // the source gives every field of the hero's template: the class, 5 base fields, 416 of its own
  const std::string source = std::string(TAVRIN_SOURCE_DIR) + "/data/actors/tavrin.act.json";
  int heroComponents = 0;
  const Json description = Json::parse(readFile(source));
  for (const Json& component : description["COMPONENTS"]) {
    if (component["NAME"] != "Tav_PlayerControllerComponent_Template") continue;
    ++heroComponents;
    EXPECT_EQ(component.size(), 422u);
  }
  EXPECT_EQ(heroComponents, 1);
  const std::string cooked = m_dir.file("tavrin.act.ckd").string();
  // Stops here on failure, since the round trip starts from this cooked file.
  ASSERT_EQ(run("cook " + source + " " + cooked), 0);
  const std::vector<std::uint8_t> hero = roundTrip("tavrin", cooked);

#ifdef TAVRIN_DATA_DIR
  // the variants the character tool makes from it carry the same template
  for (const char* variant : {"tavrin_a2", "tavrin_a3", "brumbo"}) {
    // Only the hero's template has to equal the one in tavrin; the rest of a variant's file may
    // differ, but must still survive its own round trip.
    EXPECT_EQ(roundTrip(variant, std::string(TAVRIN_DATA_DIR) + "/" + variant + ".act.ckd"), hero) << variant;
  }
#endif
}
