// The content tool: descriptions cooked to files the engine reads back, cooked
// files dumped to the same description, bad descriptions refused with one line
// naming the file and the JSON path, and the command line's exit status.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>

#include "cook/Cook.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/fx/MaterialFeedbackBlock.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SubSceneActor.h"
#include "engine/terrain/Zodud.h"
#include "support/TempDir.h"

using TavrinCook::Json;

namespace {

// Gives each test a scratch folder, a running engine and a registry of the formats that engine
// knows. The tests take a description through the same loop: write it as JSON, cook it, read the
// bytes with the engine's own serializer or dump them to JSON, and cook that dump again. Equal
// bytes at the end show that nothing was lost on the way. Refusals are checked by their message
// and, in the tests of bad input, by the absence of an output file; one test runs the built tool
// as a process for its exit status.
class CookToolTest : public ::testing::Test {
 protected:
  // Returns the full path of the written file, so a call can stand directly as the input argument
  // of cookFile.
  std::string write(const std::string& name, const std::string& text) {
    return m_dir.write(name, text).string();
  }
  // Names a file in the scratch folder without creating it; the tests of absent inputs and of
  // refused outputs depend on that.
  std::string path(const std::string& name) const { return m_dir.file(name).string(); }
  // A file that cannot be opened gives an empty string, not an error, so a comparison with real
  // cooked bytes still fails.
  static std::string readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  /// Every key of expected holds the same value in actual (actual may hold more).
  static std::string missingFrom(const Json& expected, const Json& actual, const std::string& at = "") {
    // The result is empty on a match, else the path and cause of the first difference, such as
    // ".ACTORS[1].BOUND missing". The check goes one way: keys found only in actual, such as
    // values the description left out, are not reported.
    if (expected.is_object() && actual.is_object()) {
      for (auto it = expected.begin(); it != expected.end(); ++it) {
        // The key is tested before actual is indexed, because indexing a const Json object needs a
        // key that exists.
        if (!actual.contains(it.key())) return at + "." + it.key() + " missing";
        std::string inner = missingFrom(*it, actual[it.key()], at + "." + it.key());
        if (!inner.empty()) return inner;
      }
      return "";
    }
    // Arrays must have the same length, though their elements may still hold extra keys: [{"a":
    // 1}] matches [{"a": 1, "b": 2}]. Arrays of different lengths fall through to the plain
    // comparison below, which fails and prints both.
    if (expected.is_array() && actual.is_array() && expected.size() == actual.size()) {
      for (std::size_t i = 0; i < expected.size(); ++i) {
        std::string inner = missingFrom(expected[i], actual[i], at + "[" + std::to_string(i) + "]");
        if (!inner.empty()) return inner;
      }
      return "";
    }
    // Reached by scalars, by values of different kinds and by arrays of unequal length. Numbers
    // compare by value, so an authored 2 matches a dumped 2.0.
    return expected == actual ? "" : at + ": " + actual.dump() + " instead of " + expected.dump();
  }

  TestSupport::TempDir m_dir;
  // Must stay declared before m_registry: members are built in this order, and forRunningEngine
  // needs the engine to be up. Destruction runs the other way, so the registry goes first.
  ORV::EngineRuntime m_engine;
  std::unique_ptr<TavrinCook::CookRegistry> m_registry = TavrinCook::CookRegistry::forRunningEngine();
};

// A level with what an author places: angle in degrees, scale, flip, a bound
// child, an embedded sub-scene, a link, and an actor's own update type.
const char* kLevel = R"({
  "NAME": "Scene", "ObjectId": 99, "sceneTag": "level",
  "ZODUDS": [{"NAME": "Zodud", "ObjectId": 5, "USERFRIENDLY": "ground",
              "POINTS": [{"POS": [0, 0]}, {"POS": [8, 0]}, {"POS": [8, 2]}], "config": "terrain/rock.zcfg"}],
  "ACTORS": [
    {"NAME": "Actor", "ObjectId": 6, "USERFRIENDLY": "crate", "LUA": "actors/crate.act",
     "POS2D": [1, 2], "RELATIVEZ": 0.5, "ANGLE": 90, "SCALE": [2, 0.5], "STARTFLIPPED": 1,
     "UPDATELAYER": 1, "UPDATETYPE": "UpdateType_OnlyIfVisible", "COMPONENTS": [{"NAME": "PhysComponent"}]},
    {"NAME": "Actor", "ObjectId": 7, "USERFRIENDLY": "lid", "LUA": "actors/lid.act",
     "BOUND": 1, "parentBind": {"parentPath": "crate", "offsetPos": [0, 1, 0], "offsetAngle": 45,
                                "type": "RootPosition", "useParentFlip": 1}},
    {"NAME": "SubSceneActor", "ObjectId": 8, "USERFRIENDLY": "room", "LUA": "actors/room.act",
     "COMPONENTS": [{"NAME": "SubSceneComponent"}], "subScenePath": "levels/room.isc", "embedded": 1,
     "EMBEDDEDSCENE": {"NAME": "Scene", "ObjectId": 9,
                       "ACTORS": [{"NAME": "Actor", "ObjectId": 10, "USERFRIENDLY": "inside", "LUA": "actors/in.act"}]}}
  ],
  "LINKS": [{"joinPoint": [8, 0], "firstPiece": "ground", "firstIndex": 1, "secondPiece": "hill"}]
})";

}  // namespace

// Three checks complete each other: the engine's getters show that values mean what the author
// wrote, missingFrom shows that every authored key survives the dump, and the second cook shows
// that the dump carries the rest of the file too.
TEST_F(CookToolTest, aLevelCooksToTheFileTheEngineReadsAndDumpsBackToItsDescription) {
  const std::string output = path("level.isc.ckd");
  std::string error;
  ASSERT_TRUE(TavrinCook::cookFile(*m_registry, write("level.isc.json", kLevel), output, error)) << error;
  // A successful cook must leave no ".tmp" sibling beside its output.
  EXPECT_FALSE(std::filesystem::exists(output + ".tmp"));

  const std::string bytes = readBytes(output);
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "level.isc.ckd"),
                                      true);
  ORV::Scene scene;
  scene.serialize(reader, ORV::SerializeFlags::kData);
  // An ASSERT, since after a failed read the getters below would look at a scene that is only
  // partly filled.
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  EXPECT_EQ(scene.getUniqueId(), 99u);
  EXPECT_EQ(scene.getSceneTag(), ORV::NameId::fromCString("level"));
  ASSERT_EQ(scene.getZoduds().size(), 1u);
  EXPECT_EQ(scene.getZoduds()[0]->pointList().getCount(), 3u);
  // Stops the test on a wrong count, because the casts below index the actors in the order of
  // kLevel: crate, lid, room.
  ASSERT_EQ(scene.getActors().size(), 3u);
  auto& crate = static_cast<ORV::Actor&>(*scene.getActors()[0]);
  EXPECT_STREQ(crate.getTemplatePath().name(), "crate.act");
  // The description gives degrees and the engine holds radians: 90 becomes pi / 2, about 1.5708.
  // The tolerance allows for float rounding in the conversion.
  EXPECT_NEAR(crate.getInitialAngle(), std::numbers::pi_v<float> / 2, 1e-6f);
  EXPECT_EQ(crate.getInitialScale().x, 2.0f);
  EXPECT_EQ(crate.getStartFlipped(), 1);
  // The label UpdateType_OnlyIfVisible is the value 1. kLevel also gives UPDATELAYER, because an
  // UPDATETYPE without it is refused, as the table of bad descriptions shows.
  EXPECT_EQ(crate.getUpdateType(), ORV::UpdateType(1));
  EXPECT_EQ(crate.getComponents().size(), 1u);
  auto& lid = static_cast<ORV::Actor&>(*scene.getActors()[1]);
  ASSERT_NE(lid.getBindData(), nullptr);
  EXPECT_EQ(lid.getBindData()->m_parentPath.toText(), "crate");
  auto& room = static_cast<ORV::SubSceneActor&>(*scene.getActors()[2]);
  ASSERT_NE(room.getSubScene(), nullptr);
  // The one actor is "inside", from the scene embedded in the description; no levels/room.isc is
  // written for this test.
  EXPECT_EQ(room.getSubScene()->getActors().size(), 1u);

  std::string text;
  // The empty class name leaves the choice of format to the tool, which goes by the file's name
  // here.
  ASSERT_TRUE(TavrinCook::dumpFile(*m_registry, output, "", text, error)) << error;
  const Json dumped = Json::parse(text);
  EXPECT_EQ(missingFrom(Json::parse(kLevel), dumped), "");
  // the dump is complete: it cooks to the same bytes
  std::vector<std::uint8_t> again;
  ASSERT_TRUE(TavrinCook::cookDescription(*m_registry, dumped, again, error)) << error;
  EXPECT_EQ(std::string(again.begin(), again.end()), bytes);
}

// The labels a description names a bind's type with are the types the engine binds by.
TEST_F(CookToolTest, aBindsTypeLabelCooksToThatType) {
  // The label and the enumerator differ in the first pair: "RootPosition" is the type the engine
  // calls Parent.
  const std::pair<const char*, ORV::BindType> cases[] = {{"RootPosition", ORV::BindType::Parent},
                                                         {"BoneIndex", ORV::BindType::BoneIndex},
                                                         {"BoneName", ORV::BindType::BoneName}};
  for (const auto& [label, type] : cases) {
    SCOPED_TRACE(label);
    // Only the label changes between rounds. The crate comes first so that the lid, the actor with
    // the bind, is at index 1 below.
    const std::string level = std::string(R"({"NAME": "Scene", "ACTORS": [
      {"NAME": "Actor", "USERFRIENDLY": "crate", "LUA": "actors/crate.act"},
      {"NAME": "Actor", "USERFRIENDLY": "lid", "LUA": "actors/lid.act", "BOUND": 1,
       "parentBind": {"parentPath": "crate", "type": ")") +
                              label + R"(", "typeData": 3}}]})";
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(TavrinCook::cookDescription(*m_registry, Json::parse(level), bytes, error)) << error;
    ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "level"), true);
    ORV::Scene scene;
    scene.serialize(reader, ORV::SerializeFlags::kData);
    ASSERT_FALSE(reader.hasFailed()) << reader.getError();
    ASSERT_EQ(scene.getActors().size(), 2u);
    const ORV::ActorBindData* bind = static_cast<ORV::Actor&>(*scene.getActors()[1]).getBindData();
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(bind->m_type, type);
    // typeData arrives in m_bone whatever the label, RootPosition included, which has no bone in
    // its name.
    EXPECT_EQ(bind->m_bone, 3u);
  }
}

// Each case is cooked from a real file, so the message carries both the file's path and the place
// inside the JSON. A new kind of refusal needs only a new row in the table.
TEST_F(CookToolTest, badDescriptionsAreRefusedWithOneLineNamingTheFileAndTheJsonPath) {
  struct Case {
    const char* name;
    std::string json;
    // A part of the message, not the whole: "extraPath: path of" stops before the length, so the
    // row does not depend on that number.
    std::string expected;
  };
  // 48 characters are already too many for a file name. Doubled to 96, the same text tests
  // shortening: the message is expected to show 12 + 48 = 60 characters and then "...".
  const std::string longName(48, 'n');
  // Used twice in one path, 220 + 1 + 220 characters before "/x.isc". The file name itself stays
  // short, so the length of the path is what gets refused.
  const std::string longFolder(220, 'd');
  // Far deeper than the limit of 64. In its case 41 bytes come before the brackets and the outer
  // object is level 1, so the 64th bracket opens level 65 at offset 41 + 63 = 104, counted from
  // zero. That is the byte the expected message names.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {"malformed JSON", "{\"NAME\": \"Scene\",", "(top): malformed JSON"},
      {"number out of range",
       R"({"NAME": "Actor_Template", "COMPONENTS": [{"NAME": "PhysComponent_Template", "factor": [1, 1e400, 3]}]})",
       "COMPONENTS[0].factor[1]: malformed JSON: number overflow parsing '1e400'"},
      {"not an object", "[1, 2]", "expected an object"},
      {"no class", "{}", "NAME: missing required value"},
      {"unknown file class", R"({"NAME": "Nothing"})", "NAME: unknown class \"Nothing\""},
      {"unknown element class", R"({"NAME": "Scene", "ACTORS": [{"NAME": "Nothing"}]})",
       "ACTORS[0].NAME: unknown class \"Nothing\""},
      {"unknown field",
       R"({"NAME": "Scene", "ACTORS": [{"NAME": "Actor", "LUA": "a/b.act", "POS2d": [1, 2]}]})",
       "ACTORS[0].POS2d: unknown field (did you mean \"POS2D\"?)"},
      {"wrong type", R"({"NAME": "Scene", "ACTORS": [{"NAME": "Actor", "LUA": "a/b.act", "POS2D": "here"}]})",
       "ACTORS[0].POS2D: expected [x, y], found \"here\""},
      {"missing required value", R"({"NAME": "Scene", "ACTORS": [{"NAME": "Actor", "USERFRIENDLY": "x"}]})",
       "ACTORS[0].LUA: missing required value"},
      {"element without class", R"({"NAME": "Scene", "ACTORS": [{"LUA": "a/b.act"}]})",
       "ACTORS[0].NAME: missing required value"},
      {"class that cannot stand there", R"({"NAME": "Scene", "ACTORS": [{"NAME": "Scene"}]})",
       "ACTORS[0].NAME: class \"Scene\" cannot stand here"},
      {"unregistered class id", R"({"NAME": "Scene", "ACTORS": [{"NAME": "0x12345678"}]})",
       "ACTORS[0].NAME: class \"0x12345678\" cannot stand here"},
      {"id out of range", R"({"NAME": "Scene", "ObjectId": 4e42})", "ObjectId: expected an integer"},
      {"negative id", R"({"NAME": "Scene", "ObjectId": -1})", "ObjectId: expected an integer"},
      {"file name too long", R"({"NAME": "Scene", "extraPath": "a/)" + longName + R"("})",
       "extraPath: file name of 48 characters"},
      {"path too long", R"({"NAME": "Scene", "extraPath": ")" + longFolder + "/" + longFolder + R"(/x.isc"})",
       "extraPath: path of"},
      {"degenerate terrain",
       R"({"NAME": "Scene", "ZODUDS": [{"NAME": "Zodud", "POINTS": [{"POS": [0, 0]}]}]})",
       "ZODUDS[0]: the engine drops this element"},
      {"duplicate ids",
       R"({"NAME": "Scene", "ACTORS": [{"NAME": "Actor", "ObjectId": 3, "LUA": "a/b.act"},
                                       {"NAME": "Actor", "ObjectId": 3, "LUA": "a/c.act"}]})",
       "ACTORS[1].ObjectId: the engine reads this back as"},
      {"update type the template overrides",
       R"({"NAME": "Scene", "ACTORS": [{"NAME": "Actor", "LUA": "a", "UPDATETYPE": "UpdateType_OnlyIfVisible"}]})",
       "ACTORS[0].UPDATELAYER: missing required value"},
      {"unknown label",
       R"({"NAME": "Scene", "ACTORS": [{"NAME": "Actor", "LUA": "a", "UPDATELAYER": 1, "UPDATETYPE": "Always"}]})",
       "ACTORS[0].UPDATETYPE: unknown label \"Always\" (labels: UpdateType_OffscreenAllowed"},
      {"repeated field given once",
       R"({"NAME": "Actor_Template", "COMPONENTS": [{"NAME": "PhysComponent_Template",
        "factor": 1}]})",
       "COMPONENTS[0].factor: is read more than once"},
      {"too many values", R"({"NAME": "Actor_Template", "COMPONENTS": [{"NAME": "PhysComponent_Template",
        "factor": [1, 2, 3, 4]}]})",
       "COMPONENTS[0].factor: gives 4 values, the class reads 3"},
      // a value is told by its kind and size, names and keys escaped: the message stays one short line
      {"nested too deep", R"({"NAME": "Actor_Template", "COMPONENTS": )" + deep + "}",
       "(top): malformed JSON: at byte 104: arrays and objects nested deeper than 64 levels"},
      {"value told by its size", R"({"NAME": "Scene", "ACTORS": [{"NAME": "Actor", "LUA": "a/b.act", "POS2D":
        {"x": [[1, [2]], 3]}}]})",
       "ACTORS[0].POS2D: expected [x, y], found an object of 1 field"},
      {"name with a line break", R"({"NAME": "a\nb"})", R"(NAME: unknown class "a\nb" is no format)"},
      {"key with a line break", R"({"NAME": "Scene", "x\ny": 1})", R"("x\ny": unknown field)"},
      {"long name", R"({"NAME": ")" + longName + longName + R"("})",
       "NAME: unknown class \"" + longName.substr(0, 12) + longName.substr(0, 48) + "...\" is no format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = write("bad.json", c.json);
    // This name has no format's extension in front of ".ckd", so scenes and actor templates can
    // both be aimed at it without being refused for the name.
    const std::string output = path("bad.ckd");
    std::string error;
    EXPECT_FALSE(TavrinCook::cookFile(*m_registry, input, output, error));
    // rfind with position 0 tests only the start of the string, so the message must begin with the
    // input's path.
    EXPECT_EQ(error.rfind(input + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // The library's message holds no line break at all. The command line puts "tavrin-cook: "
    // before it and ends it with the single newline that CookCommandFuzz.cpp checks for.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

TEST_F(CookToolTest, inputsThatAreNoDescriptionFileAreRefusedWithoutWriting) {
  std::string error;
  const std::string output = path("out.isc.ckd");
  EXPECT_FALSE(TavrinCook::cookFile(*m_registry, path("absent.json"), output, error));
  EXPECT_NE(error.find("absent.json: no such file"), std::string::npos) << error;
  // A folder with a .json name exists but cannot be read as a description, so it needs a message
  // other than the one for an absent file.
  std::filesystem::create_directories(path("folder.json"));
  EXPECT_FALSE(TavrinCook::cookFile(*m_registry, path("folder.json"), output, error));
  EXPECT_NE(error.find("folder.json: not a file"), std::string::npos) << error;
  // an actor template cooked under a scene's name
  const std::string input = write("crate.json", R"({"NAME": "Actor_Template"})");
  // The output is still out.isc.ckd, a scene's name, while an Actor_Template belongs in a .act.ckd
  // file. The mismatch is refused rather than written under a name the engine would read as
  // another class.
  EXPECT_FALSE(TavrinCook::cookFile(*m_registry, input, output, error));
  EXPECT_NE(error.find("a Actor_Template is cooked to a .act.ckd file"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(output));
}

// Status 0 is success, 1 is an input the tool refuses, and 2 is a command line it cannot use.
TEST_F(CookToolTest, theCommandLineExitsZeroOneOrTwo) {
  const std::string tool = TAVRIN_COOK_TOOL;
  const std::string good = write("a.json", R"({"NAME": "Actor_Template", "depth": 2})");
  // "depht" is misspelt on purpose: an unknown field must fail the cook instead of being ignored.
  const std::string bad = write("b.json", R"({"NAME": "Actor_Template", "depht": 2})");
  // 1e400 is beyond the range of a double, so the JSON reader itself refuses it; that still has to
  // end as status 1.
  const std::string huge = write("c.json", R"({"NAME": "Actor_Template", "depth": 1e400})");
  auto run = [&](const std::string& arguments) {
    const int status = std::system((tool + " " + arguments + " 2>/dev/null >/dev/null").c_str());
    // system() returns a wait status, not the exit code, so it has to be unpacked. A process ended
    // by a signal gives -1, which matches none of the expected values.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("cook " + good + " " + path("a.act.ckd")), 0);
  // Reads the file cooked on the line before, so these two must stay in this order.
  EXPECT_EQ(run("dump " + path("a.act.ckd")), 0);
  EXPECT_EQ(run("cook " + bad + " " + path("b.act.ckd")), 1);
  EXPECT_EQ(run("cook " + huge + " " + path("c.act.ckd")), 1);
  // The argument is the JSON source, not a cooked file: the command is well formed and the input
  // is bad, hence 1 and not 2.
  EXPECT_EQ(run("dump " + good), 1);
  // The output argument is left out, which is a usage error even though the input is good.
  EXPECT_EQ(run("cook " + good), 2);
  EXPECT_EQ(run("bake " + good + " x"), 2);
  // Neither file exists: the command judges the names alone.
  EXPECT_EQ(run("check-names a/x.isc.json b/y.isc.json"), 0);
  // The names differ only in case and stand in different folders, yet they clash, so neither the
  // folder nor the case keeps two names apart.
  EXPECT_EQ(run("check-names a/x.isc.json b/X.isc.json"), 1);
}

TEST_F(CookToolTest, aGameMaterialCooksToTheBytesTheEngineWrites) {
  const char* description = R"({"NAME": "GameMaterial_Template", "feedbackId": "grass", "solid": 0,
                                "friction": 0.25, "speedMultiplier": 0.5, "reservedValue": 7})";
  const std::string output = path("grass.gmt.ckd");
  std::string error;
  ASSERT_TRUE(TavrinCook::cookFile(*m_registry, write("grass.gmt.json", description), output, error))
      << error;

  // The reference bytes come from the engine's own writer. Fields not set here keep the class's
  // defaults, so the cook must also give those defaults to keys the description omits.
  ORV::GameMaterial_Template expected;
  expected.m_feedbackId = ORV::NameId::fromCString("grass");
  expected.m_solid = 0;
  // 0.25 and 0.5 are exact in binary, so the comparison of bytes cannot fail on rounding.
  expected.m_friction = 0.25f;
  expected.m_speedMultiplier = 0.5f;
  expected.m_reservedValue = 7;
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(expected, ORV::SerializeFlags::kData);
  EXPECT_EQ(readBytes(output), std::string(bytes.begin(), bytes.end()));
}

TEST_F(CookToolTest, theFeedbackArchetypesCookReadBackAndDumpToTheSameBytes) {
  const std::string output = path("archetypes.frt.ckd");
  std::string error;
  ASSERT_TRUE(TavrinCook::cookFile(
      *m_registry, std::string(TAVRIN_SOURCE_DIR) + "/data/vesk/feedback/archetypes.frt.json", output, error))
      << error;
  const std::string bytes = readBytes(output);
  ORV::CSerializerObjectBinary reader(
      new ORV::MemoryArchive(bytes.data(), bytes.size(), "archetypes.frt.ckd"), true);
  ORV::FeedbackFXManager_Template archetypes;
  archetypes.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  // Nothing may be left over: a reader that stopped early without an error would otherwise pass.
  EXPECT_EQ(reader.getArchive()->bytesLeft(), 0u);
  // every particle effect a record names is one of the file's descriptors, with a texture
  std::set<ORV::NameId> effects;
  // The names are gathered before the records are walked, since the check below looks each
  // record's effects up in this set.
  for (const auto& descriptor : archetypes.m_fxBanks) {
    EXPECT_FALSE(descriptor->m_texturePath.isEmpty());
    EXPECT_GT(descriptor->m_particles.m_parameters.m_maxParticles, 0u);
    effects.insert(descriptor->m_name);
  }
  // Counts distinct names, as the set drops duplicates. Together with the minimum of records
  // below, it keeps the loops from passing on an empty file.
  EXPECT_GE(effects.size(), 3u);
  std::size_t records = 0;
  // Archetypes are nested three deep: a first key, a second key, then the effect, which leads to
  // the record.
  for (const auto& [first, bySecond] : archetypes.m_archetypes) {
    for (const auto& [second, byEffect] : bySecond) {
      for (const auto& [effect, record] : byEffect) {
        ++records;
        for (ORV::NameId name : record.m_extraParticleEffects) EXPECT_EQ(effects.count(name), 1u);
      }
    }
  }
  EXPECT_GE(records, 5u);

  std::string text;
  ASSERT_TRUE(TavrinCook::dumpFile(*m_registry, output, "", text, error)) << error;
  std::vector<std::uint8_t> again;
  ASSERT_TRUE(TavrinCook::cookDescription(*m_registry, Json::parse(text), again, error)) << error;
  EXPECT_EQ(std::string(again.begin(), again.end()), bytes);
}

TEST_F(CookToolTest, aGameMaterialsFeedbackBlockCooksWithItsOwnDescriptorsAndDumpsBack) {
  const char* description = R"({"NAME": "GameMaterial_Template", "feedbackId": "moss", "read": 1,
    "feedback": {
      "replacements": [{"effect": "LandFx", "replacement": "MossLand"}],
      "defaultEffect": "LandFx",
      "soundDescriptors": [{"name": "moss_step", "files": ["fb_step_a.wav"]}],
      "fxBankDescriptors": [{"name": "moss_dust", "texture": "particle_dot.png",
                             "particleGenerator": {"parameters": {"maxParticles": 6}}}],
      "archetypes": [{"key": "DefaultActor", "seconds": [{"key": "moss", "effects": [
        {"key": "MossLand", "name": "MossLand", "extraSounds": ["moss_step"], "extraParticleEffects": ["moss_dust"]}]}]}]
    }})";
  const std::string output = path("moss.gmt.ckd");
  std::string error;
  ASSERT_TRUE(TavrinCook::cookFile(*m_registry, write("moss.gmt.json", description), output, error)) << error;
  const std::string bytes = readBytes(output);
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "moss.gmt.ckd"),
                                      true);
  ORV::GameMaterial_Template material;
  material.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  ASSERT_NE(material.getFeedback(), nullptr);
  // getFeedback hands out the block as const. The material is a local, non-const object, so the
  // cast may be used to call the block's methods.
  auto& block = *const_cast<ORV::MaterialFeedbackBlock*>(material.getFeedback());
  EXPECT_EQ(block.mapEffect(ORV::NameId::fromCString("LandFx")), ORV::NameId::fromCString("MossLand"));
  ASSERT_EQ(block.soundDescriptors().size(), 1u);
  ASSERT_EQ(block.fxBankDescriptors().size(), 1u);
  // The 6 stands two objects deep in the description, under particleGenerator and parameters, so
  // this shows that nested values reach the descriptor.
  EXPECT_EQ(block.fxBankDescriptors()[0]->m_particles.m_parameters.m_maxParticles, 6u);
  EXPECT_EQ(block.archetypes().size(), 1u);

  std::string text;
  ASSERT_TRUE(TavrinCook::dumpFile(*m_registry, output, "", text, error)) << error;
  // Only the replacements are compared key by key; the rest of the block is covered by the equal
  // bytes of the second cook.
  EXPECT_EQ(missingFrom(Json::parse(description)["feedback"]["replacements"],
                        Json::parse(text)["feedback"]["replacements"]),
            "");
  std::vector<std::uint8_t> again;
  ASSERT_TRUE(TavrinCook::cookDescription(*m_registry, Json::parse(text), again, error)) << error;
  EXPECT_EQ(std::string(again.begin(), again.end()), bytes);
}

// Both classes are cooked to .isg.ckd files, so the extension alone cannot pick the format. A file
// name the engine knows decides first; under another name, the bytes do.
TEST_F(CookToolTest, filesOfAnExtensionTwoFormatsShareDumpAsTheFormatTheirNameOrTheirBytesSay) {
  const std::string shakes =
      std::string(TAVRIN_SOURCE_DIR) + "/data/vesk/gameconfig/camerashakeconfig.isg.json";
  const std::string factions = write("factions.json", R"({"NAME": "FactionManager_Template",
    "rows": [{"cells": [0, 6]}, {"cells": [7, 0]}]})");
  const std::string noShakes = write("noshakes.json", R"({"NAME": "CameraShakeConfig_Template"})");
  // input is the path of a description, output the file name it is cooked under, and dumpedAs the
  // class the dump must then report.
  struct Case {
    const char* name;
    std::string input;
    const char* output;
    const char* dumpedAs;
  };
  const Case cases[] = {
      {"named by the camera shakes' path", shakes, "camerashakeconfig.isg.ckd", "CameraShakeConfig_Template"},
      {"named by the factions' path", factions, "factionconfig.isg.ckd", "FactionManager_Template"},
      // no entry and no row are the same four bytes: the name decides
      {"empty, named by the camera shakes' path", noShakes, "camerashakeconfig.isg.ckd",
       "CameraShakeConfig_Template"},
      // a name of neither: the format that reads the bytes whole
      {"camera shakes named otherwise", shakes, "shakes.isg.ckd", "CameraShakeConfig_Template"},
      {"factions named otherwise", factions, "teams.isg.ckd", "FactionManager_Template"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first and third cases share an output name, so the third cook replaces the file of the
    // first. Each round therefore has to finish its checks before the next begins.
    const std::string output = path(c.output);
    std::string error;
    ASSERT_TRUE(TavrinCook::cookFile(*m_registry, c.input, output, error)) << error;
    std::string text;
    // No class is given, since the tool's own choice of format is what is being tested.
    ASSERT_TRUE(TavrinCook::dumpFile(*m_registry, output, "", text, error)) << error;
    const Json dumped = Json::parse(text);
    EXPECT_EQ(dumped["NAME"], c.dumpedAs);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(TavrinCook::cookDescription(*m_registry, dumped, again, error)) << error;
    EXPECT_EQ(std::string(again.begin(), again.end()), readBytes(output));
  }
  // a format cooked under the path the engine reads the other from
  std::string error;
  // The loop has already left a file at this path, so only the refusal and its message are checked
  // here, not that the output is absent.
  EXPECT_FALSE(TavrinCook::cookFile(*m_registry, factions, path("camerashakeconfig.isg.ckd"), error));
  EXPECT_NE(
      error.find("camerashakeconfig.isg.ckd: the engine reads this file as a CameraShakeConfig_Template"),
      std::string::npos)
      << error;
}
