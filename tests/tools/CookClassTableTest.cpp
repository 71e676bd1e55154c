// Every registered engine class with a data form, walked from the engine's own
// factory maps (a class registered later is covered once it is registered):
// its description cooks to exactly the bytes the engine writes for the same
// object, the engine reads those bytes back to an object it writes the same
// again, and bytes -> description -> bytes is the identity. Each class is
// tried with its defaults and with every value of its description changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "cook/CSerializerObjectJson.h"
#include "cook/Cook.h"
#include "cook/CookRegistry.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/IRTTIObject.h"
#include "engine/core/MemoryArchive.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/RelayEventComponent.h"
#include "engine/physics/platforms/SoftPlatformComponent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/tween/TweenComponent.h"
#include "game/GameClassRegistration.h"
#include "game/level/Tav_EyeAnimationComponent.h"
#include "game/rules/Tav_GameMaterial_Template.h"
#include "support/TempDir.h"

using TavrinCook::Json;

namespace {

/// Every plain value changed: integers by one (towards zero from the largest), floats by
/// a half, booleans flipped. Texts (paths, names, labels), classes and the handle words of
/// events (which every reader discards) stay.
Json changedValues(const Json& value) {
  // the sender and activator of every event, the door of a door trigger, the page actor of a page trigger
  static const std::set<std::string> discardedWords = {"sender", "activator", "door", "pageActor"};
  // switches whose value decides whether the fields after them are stored at all
  static const std::set<std::string> layoutSwitches = {"skipColor"};
  if (value.is_object()) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      const bool kept =
          it.key() == "NAME" || discardedWords.count(it.key()) != 0 || layoutSwitches.count(it.key()) != 0;
      out[it.key()] = kept ? it.value() : changedValues(it.value());
    }
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& element : value) out.push_back(changedValues(element));
    return out;
  }
  if (value.is_boolean()) return !value.get<bool>();
  if (value.is_number_unsigned()) {
    const std::uint64_t n = value.get<std::uint64_t>();
    return n > 0 ? n - 1 : 1;
  }
  if (value.is_number_integer()) return value.get<std::int64_t>() + 1;
  if (value.is_number_float()) {
    const double x = value.get<double>();
    // a float value again, so the description is canonical
    return TavrinCook::shortestFloat(std::abs(x) > 1e30 ? 1.5f : float(x + 0.5));
  }
  return value;
}

/// bytes read by the engine's own reader into a new object of entry's class, written again by the engine.
std::vector<std::uint8_t> engineRoundTrip(const ORV::ClassFactoryEntry& entry,
                                          const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::unique_ptr<ORV::IRTTIObject> object(entry.create());
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "cooked"), true);
  TavrinCook::serializeObject(*object, reader, ORV::SerializeFlags::kData);
  if (reader.hasFailed()) error = reader.getError();
  if (reader.getArchive()->bytesLeft() != 0) error = "bytes left unread";
  return TavrinCook::writeObject(*object);
}

/// "" when every value of expected stands the same in actual (which may hold more fields).
std::string notIn(const Json& expected, const Json& actual, const std::string& at = "") {
  if (expected.is_object() && actual.is_object()) {
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      if (!actual.contains(it.key())) return at + "." + it.key() + " missing";
      std::string inner = notIn(*it, actual[it.key()], at + "." + it.key());
      if (!inner.empty()) return inner;
    }
    return "";
  }
  if (expected.is_array() && actual.is_array() && expected.size() == actual.size()) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
      std::string inner = notIn(expected[i], actual[i], at + "[" + std::to_string(i) + "]");
      if (!inner.empty()) return inner;
    }
    return "";
  }
  // an angle is stored in radians and described in degrees: two degree texts a digit apart in
  // the eighth place can name the same stored float (the bytes are compared exactly elsewhere)
  if (expected.is_number_float() && actual.is_number_float()) {
    const double a = expected.get<double>();
    const double b = actual.get<double>();
    if (std::abs(a - b) <= 1e-6 * std::max(std::abs(a), std::abs(b))) return "";
  }
  return expected == actual ? "" : at + ": " + actual.dump() + " instead of " + expected.dump();
}

/// Calls visit(entry, defaults) for every registered class with a data form (engine's and
/// game's), defaults a new object of the class, under a trace naming the class; answers their names.
template <class Visit>
std::set<std::string> forEachDataClass(const TavrinCook::CookRegistry& registry, Visit&& visit) {
  std::set<std::string> walked;
  for (const auto& [role, map] : registry.classMaps()) {
    for (const auto& [id, entry] : *map) {
      EXPECT_NE(entry.className, nullptr);
      if (entry.className == nullptr || entry.create == nullptr) continue;
      SCOPED_TRACE(role + ": " + entry.className);
      std::unique_ptr<ORV::IRTTIObject> defaults(entry.create());
      // a class without serialize (a plain resource) has no data form
      if (!TavrinCook::serializeObject(
              *defaults, *std::make_unique<ORV::CSerializerObjectBinary>(new ORV::MemoryArchive(), true),
              ORV::SerializeFlags::kData))
        continue;
      walked.insert(entry.className);
      visit(entry, *defaults);
    }
  }
  return walked;
}

class CookClassTableTest : public ::testing::Test {
 protected:
  // the game's classes are cooked like the engine's
  CookClassTableTest() { ORV::registerGameClasses(m_engine.factoryMaps()); }

  ORV::EngineRuntime m_engine;
  const std::unique_ptr<TavrinCook::CookRegistry> m_registry = TavrinCook::CookRegistry::forRunningEngine();
};

}  // namespace

TEST_F(CookClassTableTest, aDescriptionNamingOnlyItsClassCooksToTheBytesOfTheDefaultObject) {
  const std::set<std::string> walked =
      forEachDataClass(*m_registry, [this](const ORV::ClassFactoryEntry&, ORV::IRTTIObject& defaults) {
        // the object as the class makes it (its own id and phase included), then walked over nothing
        const std::vector<std::uint8_t> expected = TavrinCook::writeObject(defaults);
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(TavrinCook::cookObject(*m_registry, defaults, Json::object(), bytes, error)) << error;
        EXPECT_EQ(bytes, expected);
      });
  // among them the classes whose defaults are name ids, lists and polymorphic objects
  for (const char* name : {"AIIdleAction_Template", "LinkCurveComponent_Template",
                           "SimpleAIComponent_Template", "AIRoamingBehavior_Template", "Scene"})
    EXPECT_EQ(walked.count(name), 1u) << name;
}

TEST_F(CookClassTableTest, everyRegisteredClassCooksToTheEnginesBytesAndDumpsBackUnchanged) {
  const TavrinCook::CookRegistry* registry = m_registry.get();
  const std::set<std::string> walked = forEachDataClass(
      *registry, [registry](const ORV::ClassFactoryEntry& entry, ORV::IRTTIObject& defaults) {
        const std::vector<std::uint8_t> engineBytes = TavrinCook::writeObject(defaults);
        const Json described = TavrinCook::describeObject(*registry, defaults);

        for (const Json& description : {described, changedValues(described)}) {
          SCOPED_TRACE(description.dump());
          std::string error;
          std::unique_ptr<ORV::IRTTIObject> guide(entry.create());
          std::vector<std::uint8_t> bytes;
          ASSERT_TRUE(TavrinCook::cookObject(*registry, *guide, description, bytes, error)) << error;
          if (&description == &described || description == described) {
            EXPECT_EQ(bytes, engineBytes);
          }
          // binary: what the engine writes for the object it reads from these bytes
          EXPECT_EQ(engineRoundTrip(entry, bytes, error), bytes);
          EXPECT_EQ(error, "");
          // JSON -> binary -> JSON: the canonical description comes back whole
          std::unique_ptr<ORV::IRTTIObject> dumpGuide(entry.create());
          Json dumped;
          ASSERT_TRUE(TavrinCook::dumpObject(*registry, *dumpGuide, bytes, dumped, error)) << error;
          EXPECT_EQ(notIn(description, dumped), "");
          std::unique_ptr<ORV::IRTTIObject> again(entry.create());
          std::vector<std::uint8_t> recooked;
          ASSERT_TRUE(TavrinCook::cookObject(*registry, *again, dumped, recooked, error)) << error;
          EXPECT_EQ(recooked, bytes);
        }
      });
  // the walk reaches every role: scene objects, templates, component templates, components, events
  for (const char* name : {"Scene",
                           "Actor_Template",
                           "PhysComponent_Template",
                           "SubSceneComponent",
                           "EventTrigger",
                           "AnimatedComponent_Template",
                           "AnimTreeNodePlayOnOff_Template",
                           "AnimTreeNodeSequence_Template",
                           "TweenComponent_Template",
                           "TweenBallistic_Template",
                           "TweenBallistic",
                           "ORV_ParticleGenerator_Template",
                           "ParticleGeneratorComponent_Template",
                           "FxBankComponent_Template",
                           "FXControllerComponent_Template",
                           "SoftPlatformComponent_Template",
                           "AIIdleAction_Template",
                           "AIBezierAction_Template",
                           "VirtualLinkComponent_Template",
                           "AISpawnAction_Template",
                           "AISendEventAction_Template",
                           "AIDestroyAction_Template",
                           "AdditionalBehaviorsComponent_Template",
                           "AIDeathBehavior_Template",
                           "AIRoamingBehavior_Template",
                           "AIMoveAction_Template",
                           "SimpleAIComponent_Template",
                           "Tav_GameMaterial_Template",
                           "Tav_EventSpawnRewardVell",
                           "PunchStim",
                           "Tav_EventWorldMapUnlock"})
    EXPECT_EQ(walked.count(name), 1u) << name;
}

TEST_F(CookClassTableTest, aTweenTemplateWithSetsOfInstructionsCooksAndReadsBackWhole) {
  const TavrinCook::CookRegistry* registry = m_registry.get();
  const Json description = Json::parse(R"({
    "sets": [{
      "name": "move",
      "instructions": [
        {"NAME": "TweenTranslationLine_Template", "duration": 2.5, "move": [3.0, 4.0, 0.0]},
        {"NAME": "TweenInstructionEvent_Template", "event": {"NAME": "EventGeneric"}, "broadcast": 1},
        {"NAME": "TweenBallistic_Template", "name": "jump", "tangentMode": 2, "speed": 4.0}
      ],
      "iterations": 3,
      "stopEvent": {"NAME": "EventTrigger"},
      "nextSet": "back"
    }],
    "metronomeSync": 1,
    "startSet": "move"
  })");
  auto guide = std::make_unique<ORV::TweenComponent_Template>();
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(TavrinCook::cookObject(*registry, *guide, description, bytes, error)) << error;
  const ORV::ClassFactoryEntry* entry = registry->findEntry(ORV::TweenComponent_Template::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(engineRoundTrip(*entry, bytes, error), bytes);
  EXPECT_EQ(error, "");

  ORV::TweenComponent_Template read;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "cooked"), true);
  read.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_EQ(read.m_sets.size(), 1u);
  ASSERT_EQ(read.m_sets[0].m_instructions.size(), 3u);
  EXPECT_EQ(read.m_sets[0].m_instructions[2]->m_name, ORV::NameId::fromCString("jump"));
  EXPECT_EQ(read.m_sets[0].m_iterations, 3u);
  EXPECT_EQ(read.m_sets[0].m_nextSet, ORV::NameId::fromCString("back"));
  ASSERT_NE(read.m_sets[0].m_stopEvent, nullptr);

  Json dumped;
  auto dumpGuide = std::make_unique<ORV::TweenComponent_Template>();
  ASSERT_TRUE(TavrinCook::dumpObject(*registry, *dumpGuide, bytes, dumped, error)) << error;
  auto again = std::make_unique<ORV::TweenComponent_Template>();
  std::vector<std::uint8_t> recooked;
  ASSERT_TRUE(TavrinCook::cookObject(*registry, *again, dumped, recooked, error)) << error;
  EXPECT_EQ(recooked, bytes);
}

// A list whose elements are records holding polymorphic objects: each object is an object under
// its field's name, the first of the record as well as the others.
TEST_F(CookClassTableTest, aRelayListOfEventPairsCooksAndReadsBackWhole) {
  const TavrinCook::CookRegistry* registry = m_registry.get();
  const Json description = Json::parse(R"({
    "relays": [
      {"inputEvent": {"NAME": "EventTrigger"}, "outputEvent": {"NAME": "EventGeneric", "id": "open"},
       "relayDelay": 0.5, "sendToSelf": 0},
      {"inputEvent": {"NAME": "EventGeneric"}, "outputEvent": {"NAME": "EventTrigger"}, "broadcastToAll": 1}
    ]
  })");
  auto guide = std::make_unique<ORV::RelayEventComponent_Template>();
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(TavrinCook::cookObject(*registry, *guide, description, bytes, error)) << error;
  const ORV::ClassFactoryEntry* entry = registry->findEntry(ORV::RelayEventComponent_Template::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(engineRoundTrip(*entry, bytes, error), bytes);
  EXPECT_EQ(error, "");

  ORV::RelayEventComponent_Template read;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "cooked"), true);
  read.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_EQ(read.m_relays.size(), 2u);
  ASSERT_NE(read.m_relays[0].inputEvent, nullptr);
  ASSERT_NE(read.m_relays[0].outputEvent, nullptr);
  EXPECT_EQ(read.m_relays[0].inputEvent->getClassId(), ORV::EventTrigger::kClassId);
  EXPECT_EQ(read.m_relays[0].outputEvent->getClassId(), ORV::EventGeneric::kClassId);
  EXPECT_EQ(read.m_relays[0].relayDelay, 0.5f);
  EXPECT_EQ(read.m_relays[0].sendToSelf, 0);
  ASSERT_NE(read.m_relays[1].inputEvent, nullptr);
  EXPECT_EQ(read.m_relays[1].inputEvent->getClassId(), ORV::EventGeneric::kClassId);
  EXPECT_EQ(read.m_relays[1].broadcastToAll, 1);

  // the dump names each event under its field, and cooks back to the same bytes
  Json dumped;
  auto dumpGuide = std::make_unique<ORV::RelayEventComponent_Template>();
  ASSERT_TRUE(TavrinCook::dumpObject(*registry, *dumpGuide, bytes, dumped, error)) << error;
  EXPECT_EQ(dumped["relays"][0]["inputEvent"]["NAME"], "EventTrigger") << dumped.dump();
  auto again = std::make_unique<ORV::RelayEventComponent_Template>();
  std::vector<std::uint8_t> recooked;
  ASSERT_TRUE(TavrinCook::cookObject(*registry, *again, dumped, recooked, error)) << error;
  EXPECT_EQ(recooked, bytes);
}

TEST_F(CookClassTableTest, aSoftPlatformTemplateWithPointsAndLinksCooksAndReadsBackWhole) {
  const TavrinCook::CookRegistry* registry = m_registry.get();
  const Json description = Json::parse(R"({
    "points": [{"name": "arm", "fixed": 1, "gravityMultiplier": 0.5, "angleOffset": 90.0},
               {"name": "arm*", "forceFieldMultiplier": 2.0, "angleFromBone": 1}],
    "links": [{"first": "arm", "second": "arm*", "angleMax": 45.0, "lengthMax": 1.5, "stiffness": 3.0,
               "lengthLimited": 1}],
    "weightFactor": 2.0,
    "gameMaterial": "materials/rope.gmt",
    "makePolyline": 1
  })");
  auto guide = std::make_unique<ORV::SoftPlatformComponent_Template>();
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(TavrinCook::cookObject(*registry, *guide, description, bytes, error)) << error;
  const ORV::ClassFactoryEntry* entry = registry->findEntry(ORV::SoftPlatformComponent_Template::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(engineRoundTrip(*entry, bytes, error), bytes);
  EXPECT_EQ(error, "");

  ORV::SoftPlatformComponent_Template read;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "cooked"), true);
  read.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_EQ(read.m_points.size(), 2u);
  ASSERT_EQ(read.m_links.size(), 1u);
  EXPECT_EQ(read.m_points[1].m_boneName, "arm*");
  EXPECT_EQ(read.m_points[0].m_fixed, 1);
  EXPECT_NEAR(read.m_points[0].m_angleOffset, 1.5707964f, 1e-5f);
  EXPECT_EQ(read.m_links[0].m_second, "arm*");
  EXPECT_EQ(read.m_links[0].m_lengthLimited, 1);
  EXPECT_FLOAT_EQ(read.m_weightFactor, 2.0f);
  EXPECT_EQ(read.m_makePolyline, 1);
}

TEST_F(CookClassTableTest, theRepositorysGameMaterialsCookReadAsTheGamesMaterialAndDumpToTheSameBytes) {
  const TavrinCook::CookRegistry* registry = m_registry.get();
  TestSupport::TempDir dir;
  for (const char* name : {"grass", "rock"}) {
    SCOPED_TRACE(name);
    const std::string output = dir.file(std::string(name) + ".gmt.ckd").string();
    std::string error;
    ASSERT_TRUE(TavrinCook::cookFile(
        *registry, std::string(TAVRIN_SOURCE_DIR) + "/data/materials/" + name + ".gmt.json", output, error))
        << error;
    std::ifstream input(output, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(input)), {});
    ORV::Tav_GameMaterial_Template material;
    ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), output.c_str()),
                                        true);
    material.serialize(reader, ORV::SerializeFlags::kData);
    ASSERT_FALSE(reader.hasFailed()) << reader.getError();
    EXPECT_EQ(reader.getArchive()->bytesLeft(), 0u);
    EXPECT_EQ(material.m_feedbackId, ORV::NameId::fromCString(name));
    // ground the hero stands and hangs on, harmless
    EXPECT_TRUE(material.canHang());
    EXPECT_TRUE(material.isHarmless());

    // the dump (the extension names the game's material) cooks to the same bytes
    std::string text;
    ASSERT_TRUE(TavrinCook::dumpFile(*registry, output, "", text, error)) << error;
    EXPECT_EQ(Json::parse(text)["NAME"], "Tav_GameMaterial_Template");
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(TavrinCook::cookDescription(*registry, Json::parse(text), again, error)) << error;
    EXPECT_EQ(again, bytes);
  }
}

// The eye template's two animation inputs are described by the names their fields carry.
TEST_F(CookClassTableTest, theEyeTemplatesInputsAreDescribedByTheirFieldNames) {
  ORV::Tav_EyeAnimationComponent_Template eyes;
  eyes.m_inputXName = ORV::NameId::fromCString("Eye_Across");
  eyes.m_inputYName = ORV::NameId::fromCString("Eye_Down");
  const Json described = TavrinCook::describeObject(*m_registry, eyes);
  ASSERT_TRUE(described.contains("inputXName")) << described.dump();
  ASSERT_TRUE(described.contains("inputYName")) << described.dump();
  const Json inputs = {{"inputXName", described["inputXName"]}, {"inputYName", described["inputYName"]}};
  ORV::Tav_EyeAnimationComponent_Template guide;
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(TavrinCook::cookObject(*m_registry, guide, inputs, bytes, error)) << error;
  EXPECT_EQ(bytes, TavrinCook::writeObject(eyes));
}
