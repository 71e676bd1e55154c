// The content tool: a JSON description cooked to a file the engine reads back,
// and bad descriptions refused with a message naming the file and the field.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cook/CookScene.h"
#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Zodud.h"
#include "support/TempDir.h"

namespace {

class CookToolTest : public ::testing::Test {
 protected:
  std::string writeText(const std::string& name, const std::string& text) {
    return m_dir.write(name, text).string();
  }
  std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  TestSupport::TempDir m_dir;
  ORV::EngineRuntime m_engine;
};

}  // namespace

TEST_F(CookToolTest, aCookedSceneFileReadsBackIntoTheEngineScene) {
  const std::string input = writeText("level.json", R"({
    "id": 99, "sceneTag": "level",
    "zoduds": [{"name": "ground", "points": [[0, 0], [8, 0], [8, 2]], "config": "t/rock.zcfg"}],
    "actors": [{"name": "crate", "template": "a/crate.act", "pos": [1, 2, 3]}]
  })");
  const std::string output = m_dir.file("level.isc.ckd").string();
  std::string error;
  ASSERT_TRUE(TavrinCook::cookFile("scene", input, output, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(output + ".tmp"));

  const std::string bytes = readBytes(output);
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "level.isc.ckd"),
                                      true);
  ORV::Scene scene;
  scene.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  EXPECT_EQ(scene.getUniqueId(), 99u);
  EXPECT_EQ(scene.getSceneTag(), ORV::NameId::fromCString("level"));
  ASSERT_EQ(scene.getZoduds().size(), 1u);
  EXPECT_EQ(scene.getZoduds()[0]->points().size(), 3u);
  ASSERT_EQ(scene.getActors().size(), 1u);
  EXPECT_STREQ(static_cast<ORV::Actor*>(scene.getActors()[0])->getTemplatePath().name(), "crate.act");
}

TEST_F(CookToolTest, badDescriptionsAreRefusedWithTheFileAndFieldNamed) {
  struct Case {
    const char* name;
    const char* kind;
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {"not json", "scene", "{", "bad.json"},
      {"unknown kind", "palette", "{}", "unknown kind"},
      {"bad position", "scene", R"({"actors": [{"template": "a/b.act", "pos": "here"}]})", "\"pos\""},
      {"unknown actor class", "scene", R"({"actors": [{"class": "Nothing"}]})",
       "not a registered actor class"},
      {"unknown component", "scene", R"({"actors": [{"template": "a/b.act", "components": ["Nope"]}]})",
       "not a registered component"},
      {"not an object", "scene", "[1, 2]", "JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = writeText("bad.json", c.json);
    const std::string output = m_dir.file("bad.isc.ckd").string();
    std::string error;
    EXPECT_FALSE(TavrinCook::cookFile(c.kind, input, output, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(output));
  }
  std::string error;
  EXPECT_FALSE(TavrinCook::cookFile("scene", m_dir.file("absent.json").string(), "x", error));
  EXPECT_NE(error.find("absent.json"), std::string::npos);
}
