// Terrain configuration files: a description cooked by the content tool loads
// through the engine's reader with every field, dumps back to the same
// description and is written again byte for byte; damaged files are refused
// with their name and leave no configuration; an animated texture brings the
// files its dependency map names; a missing configuration warns
// and the default one stands in, loaded once for every piece and freed with
// the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "cook/CookRegistry.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/core/SerializeContainers.h"
#include "engine/render/RecordingAdapter.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using TavrinCook::Json;

namespace {

// Each test gets a running engine over a temporary folder of its own, a content-tool registry and
// a record of the lines logged. A test cooks a JSON description with cook(), puts the bytes in the
// folder with write(), loads them through the engine and uses warnings() to see what was reported.
// Member order matters: the folder and its paths must exist before the file manager and engine
// start, and they go away after them.
class ZodudConfigTest : public ::testing::Test {
 protected:
  ZodudConfigTest() {
    // The body runs once all members are built, so log is ready to receive lines, but whatever the
    // engine logged while starting is not in it.
    Platform::setLogSink(
        [](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
        &log);
  }
  // Detached before any member is destroyed: log goes first, and a line logged while the engine
  // shuts down would otherwise be pushed into a dead vector.
  ~ZodudConfigTest() override { Platform::setLogSink(nullptr, nullptr); }

  // A cooking failure is recorded with the tool's message but does not end the test; the caller
  // still receives whatever bytes holds.
  std::vector<std::uint8_t> cook(const Json& description) {
    std::string error;
    ORV::ZodudConfig guide;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(TavrinCook::cookObject(*m_registry, guide, description, bytes, error)) << error;
    return bytes;
  }
  // Takes the name without the terrain/ folder the loads use and without the .ckd ending, which is
  // added here.
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    m_dir.write(name + ".ckd", std::string(bytes.begin(), bytes.end()));
  }
  // Counts lines, not occurrences, since the last log.clear(); a line holding the text twice
  // counts once.
  int warnings(const std::string& text) {
    int n = 0;
    for (const std::string& line : log) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path()};
  Vesk::IPFileMgr m_files;
  ORV::EngineRuntime m_engine;
  std::unique_ptr<TavrinCook::CookRegistry> m_registry = TavrinCook::CookRegistry::forRunningEngine();
  std::vector<std::string> log;
};

// The four bytes of color all differ, so a swapped channel shows. fluidLayerCount has to equal the
// number of fluidLayers records, or the reader refuses the file. The second texture and the second
// layer leave fields out, so omitted fields are cooked too.
const Json kGround = {
    {"textures",
     {{{"texturePath", "grass.png"},
       {"color", 0x11223344u},
       {"alpha1", 7},
       {"alpha2", 200},
       {"fillOffset", 0.25}},
      {{"texturePath", "rock.png"}, {"type", 0}}}},
    {"directionTextureIndices", Json::array()},
    {"fillTextureIndex", 1},
    {"regionTypeFirst", "water"},
    {"regionType", "lava"},
    {"height", 1.5},
    {"buildMethod", 8},
    {"fluidLayerCount", 2},
    {"fluidLayers", {{{"limit", 1.0}, {"materialA", "mat/a.gmt"}}, {{"limit", 2.0}}}},
    {"auxValues", {{{"key", "b"}, {"value", 2}}, {{"key", "a"}, {"value", 1}}}},
};

TEST_F(ZodudConfigTest, aCookedConfigurationLoadsWithEveryFieldAndDumpsBack) {
  const std::vector<std::uint8_t> bytes = cook(kGround);
  write("ground.fcg", bytes);
  // a packed colour is stored alpha, red, green, blue
  ORV::ZodudConfig* config = ORV::loadZodudConfig(ORV::FilePath::fromCString("terrain/ground.fcg"));
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(config->getLoadedWord() != 0);
  ASSERT_EQ(config->m_textures.size(), 2u);
  // 0x11223344 in the description arrives as 0x11443322: alpha stays in the top byte, while red
  // (0x22) ends up in the lowest and blue (0x44) in bits 16 to 23.
  const std::uint32_t colour = config->m_textures[0].m_color;
  EXPECT_EQ(colour >> 24, 0x11u);
  EXPECT_EQ(colour & 0xFFu, 0x22u);
  EXPECT_EQ((colour >> 8) & 0xFFu, 0x33u);
  EXPECT_EQ((colour >> 16) & 0xFFu, 0x44u);
  EXPECT_EQ(config->m_textures[0].m_alpha2, 200);
  EXPECT_EQ(config->m_fillTextureIndex, 1);
  // the second region type is the one used; an empty direction table stays empty
  EXPECT_EQ(config->m_regionType, ORV::NameId::fromCString("lava"));
  EXPECT_TRUE(config->m_directionTextureIndices.empty());
  EXPECT_EQ(config->m_fluidLayers.size(), 2u);
  EXPECT_EQ(config->m_fluidLayers[0].m_materialA.getNameId(), ORV::NameId::fromCString("mat/a.gmt"));
  // Loading alone requests no textures; that is a separate step, requestResources().
  EXPECT_EQ(config->m_texturesRequested, 0u);
  // written again by the engine: the same bytes
  EXPECT_EQ(ORV::writeObjectToBytes(*config, 0), bytes);

  // the tool's dump of those bytes cooks to them again
  std::string error;
  ORV::ZodudConfig guide;
  Json dumped;
  ASSERT_TRUE(TavrinCook::dumpObject(*m_registry, guide, bytes, dumped, error)) << error;
  EXPECT_EQ(dumped["height"], 1.5);
  // Compared as bytes rather than as JSON, so the dump may spell out fields that kGround omits.
  EXPECT_EQ(cook(dumped), bytes);

  // read again into the same object: nothing of the first read is left
  write("ground.fcg", cook({{"textures", {{{"texturePath", "only.png"}}}}}));
  // The same address comes back, so the pointer taken at the first load now shows the new
  // contents: two textures become one, and two fluid layers become none.
  EXPECT_EQ(ORV::loadZodudConfig(ORV::FilePath::fromCString("terrain/ground.fcg")), config);
  ASSERT_EQ(config->m_textures.size(), 1u);
  EXPECT_EQ(config->m_fluidLayers.size(), 0u);
}

TEST_F(ZodudConfigTest, damagedFilesAreRefusedWithTheirNameAndLeaveNoConfiguration) {
  const std::vector<std::uint8_t> good = cook(kGround);
  // Count and records agree at four here, so a mismatch cannot be what gets the file refused; the
  // number of layers itself must be.
  Json fourLayers = kGround;
  fourLayers["fluidLayerCount"] = 4;
  fourLayers["fluidLayers"] = Json::array({Json::object(), Json::object(), Json::object(), Json::object()});
  // The reverse case: kGround's two records stay, but the count says one.
  Json countMismatch = kGround;
  countMismatch["fluidLayerCount"] = 1;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // A complete, valid file plus a single zero byte: it is refused only if the reader checks that
  // it used up all the data.
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  // The last case ends right after its count, with no texture records behind it.
  const Case cases[] = {
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
      {"four fluid layers", cook(fourLayers)},
      {"layer count other than the records", cook(countMismatch)},
      {"bytes after the end", trailing},
      {"a huge texture count", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // c must stay a reference into cases for this subtraction to give its index: the third case
    // becomes bad_2.fcg. A separate name per case keeps one load from meeting another's resource.
    const std::string name = std::string("bad_") + std::to_string(&c - cases) + ".fcg";
    write(name, c.bytes);
    const ORV::FilePath path = ORV::FilePath::fromCString(("terrain/" + name).c_str());
    EXPECT_EQ(ORV::loadZodudConfig(path), nullptr);
    ORV::ResourceHandle left;
    // A null result is not enough: the resource manager must not keep a half-read configuration
    // under that path either.
    EXPECT_FALSE(m_engine.resources().findResource(left, path.getNameId(), ORV::ResourceType::kZodudConfig));
    EXPECT_EQ(warnings(name), 1);
  }
}

TEST_F(ZodudConfigTest, anAnimatedDirectionTextureBringsTheFilesItsDependencyMapNames) {
  ORV::AnimationDependenciesMap map;
  // Entries name files as a directory id plus a file name, and this table turns the id into a
  // folder: "flags/" with "flag.skl" gives anims/flags/flag.skl.
  map.m_directories[ORV::NameId::fromCString("flags/")] = ORV::WideString::fromCString("anims/flags/");
  ORV::AnimDependencyEntry flag;
  flag.m_skeleton = {ORV::NameId::fromCString("flags/"), ORV::WideString::fromCString("flag.skl")};
  flag.m_textures = {{ORV::NameId::fromCString("flags/"), ORV::WideString::fromCString("flag.png")}};
  flag.m_patchBanks = {{ORV::NameId::fromCString("flags/"), ORV::WideString::fromCString("flag.pbk")}};
  flag.m_found = 1;
  map.m_entries[ORV::NameId::fromCString("anims/flags/wave.anm")] = flag;
  const std::vector<std::uint8_t> bytes = ORV::writeAnimDataBytes(map);
  // Goes straight to m_dir because write() would append .ckd, and this map is stored under its
  // plain name.
  m_dir.write("animdependencies.dep", std::string(bytes.begin(), bytes.end()));

  ORV::ZodudConfig config;
  config.m_textures.resize(1);
  config.m_textures[0].m_type = ORV::ZodudTextureConfig::kTypeAnimated;
  config.m_textures[0].m_texturePath = ORV::WideString::fromCString("anims/flags/wave.anm");
  // All 17 entries name texture 0, yet the expected list below holds each file once: repeated
  // indices must not add repeated children.
  config.m_directionTextureIndices.assign(17, 0);
  config.requestResources();
  std::vector<std::pair<std::uint32_t, std::string>> children;
  for (const ORV::ResourceHandle& child : config.getDependencyGroup()->getChildren()) {
    char text[ORV::FilePath::kTextBufferSize];
    child.get()->getPath().toCString(text);
    children.emplace_back(child.get()->getType(), text);
  }
  // the map, the skeleton, texture and patch bank it names, then the track itself
  const std::vector<std::pair<std::uint32_t, std::string>> expected = {
      {ORV::ResourceType::kAnimDependenciesMap, "animdependencies.dep"},
      {ORV::ResourceType::kAnimSkeleton, "anims/flags/flag.skl"},
      {ORV::ResourceType::kTexture, "anims/flags/flag.png"},
      {ORV::ResourceType::kAnimPatchBank, "anims/flags/flag.pbk"},
      {ORV::ResourceType::kAnimTrack, "anims/flags/wave.anm"},
  };
  EXPECT_EQ(children, expected);
  // For an animated entry the texture handle holds the animation track, not an image.
  EXPECT_EQ(config.m_textures[0].m_texture.get()->getType(), ORV::ResourceType::kAnimTrack);
}

TEST_F(ZodudConfigTest, piecesNamingAMissingConfigurationShareTheDefaultLoadedOnce) {
  write("defaultzodudconfig.fcg", cook({{"textures", {{{"texturePath", "grass.png"}}}}}));
  ORV::Zodud first;
  ORV::Zodud second;
  first.loadConfig(ORV::FilePath::fromCString("terrain/gone.fcg"));
  second.loadConfig(ORV::FilePath::fromCString("terrain/gone.fcg"));
  ASSERT_NE(first.getConfig(), nullptr);
  EXPECT_EQ(first.getConfig(), second.getConfig());
  EXPECT_STREQ(first.getConfig()->getPath().name(), "defaultzodudconfig.fcg");
  EXPECT_TRUE(first.getConfig()->isStatic());
  // One line per piece: sharing the default does not silence the second report of the missing
  // file.
  EXPECT_EQ(warnings("WARNING ! Missing file !!! Missing file: terrain/gone.fcg"), 2);
  EXPECT_EQ(warnings("defaultzodudconfig"), 0);
  // the piece keeps the path it names
  EXPECT_STREQ(first.getConfigPath().name(), "gone.fcg");
}

}  // namespace

// The default configuration a piece fell back to is kept for the whole run and
// freed with the engine: its textures go back to the adapter at shut-down.
TEST(ZodudDefaultConfigTest, theEngineFreesTheDefaultConfigurationAtShutDown) {
  TestSupport::TempDir dir;
  TestSupport::ScopedPaths paths(dir.path());
  // Declared outside the engine's block so that it outlives the engine and its calls can still be
  // read after shut-down.
  RenderTest::RecordingAdapter adapter;
  {
    // Written with the engine's own writer in a block that closes before any engine starts, so
    // this object has no part in the counts below.
    ORV::ZodudConfig fallback;
    fallback.m_textures.resize(1);
    fallback.m_textures[0].m_texturePath = ORV::WideString::fromCString("grass.png");
    const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(fallback, 0);
    dir.write("defaultzodudconfig.fcg.ckd", std::string(bytes.begin(), bytes.end()));
  }
  {
    Vesk::IPFileMgr files;
    ORV::EngineRuntime engine;
    ORV::Zodud piece;
    // Two points give the piece one edge to build.
    piece.pointList().insertPoint({0, 0});
    piece.pointList().insertPoint({10, 0});
    piece.loadConfig(ORV::FilePath::fromCString("terrain/gone.fcg"));
    ASSERT_NE(piece.getConfig(), nullptr);
    ORV::buildFrieze(piece);
    // Gives the piece's resource group a user; by then grass.png must have been loaded exactly
    // once, or the release count at the end would prove nothing.
    engine.resources().addPhysicalUser(piece.getResourceGroup());
    ASSERT_EQ(std::count(adapter.calls.begin(), adapter.calls.end(), "loadTexture grass.png"), 1);
  }
  // Piece, engine and file manager are gone by now, in that order; the one load is matched by one
  // release.
  EXPECT_EQ(std::count(adapter.calls.begin(), adapter.calls.end(), "releaseTexture"), 1);
}
