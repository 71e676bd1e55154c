// Scene files: cooked scenes read back into a scene, the clean-up after
// reading (unknown classes, degenerate terrain, actors without template,
// duplicate ids), the sub-scene device rules and the failures.

#include <gtest/gtest.h>

#include <algorithm>

#include "SceneTestEnv.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/scene/SceneFile.h"

using SceneTest::actor;
using SceneTest::piece;
using TavrinCook::Json;

namespace {

// The tests share one path: a scene is described as JSON, cooked to bytes in the environment's
// data, read back with loadFromFile, and its lists are compared with what should have survived the
// reading. Google Test builds a new fixture for each test, so the scene member starts out empty
// every time. Tests that load several files under different settings or damage use a local Scene
// for each load instead, so nothing carries over from the case before.
class SceneFileTest : public ::testing::Test {
 protected:
  // Declared before the scene on purpose: members are destroyed in reverse order, so the scene and
  // its objects go while the environment still exists.
  SceneTest::SceneEnv env;
  ORV::Scene scene;
};

// Keeps the list's order, so comparing the result also checks the order of the objects. It takes
// lists of Pickable pointers only; the terrain list holds Zodud pointers, so tests walk that one
// themselves.
std::vector<std::string> namesOf(const ORV::EngineArray<ORV::Pickable*>& list) {
  std::vector<std::string> names;
  for (ORV::Pickable* object : list) names.emplace_back(object->getName().cStr());
  return names;
}

}  // namespace

// Covers the fields that belong to the scene and not to an object in it. With no terrain or actors
// in the record the load must still succeed, and the scene takes both the id written as ObjectId
// and the path it was read from.
TEST_F(SceneFileTest, anEmptyRecordGivesAnEmptySceneWithItsIdAndKeptFields) {
  const ORV::FilePath path = env.writeScene("empty.isc", {{"ObjectId", 4242},
                                                          {"sceneWord", 7},
                                                          {"sceneTag", "menu"},
                                                          {"pathList", {"a/b.isc", "c/d.isc"}},
                                                          {"extraPath", "x/y.isc"}});
  ASSERT_TRUE(scene.loadFromFile(path));
  EXPECT_EQ(scene.getUniqueId(), 4242u);
  EXPECT_TRUE(scene.getPickables().isEmpty());
  EXPECT_EQ(scene.getSceneWord(), 7u);
  EXPECT_EQ(scene.getSceneTag(), ORV::NameId::fromCString("menu"));
  ASSERT_EQ(scene.getPathList().size(), 2u);
  EXPECT_STREQ(scene.getPathList()[1].name(), "d.isc");
  EXPECT_STREQ(scene.getExtraPath().name(), "y.isc");
  EXPECT_TRUE(scene.getPath() == path);
}

// One terrain piece, one actor and one link go through the whole reading. The checks cover the
// values from the records as well as what joining the scene adds: the scene handle and the lookups
// by name and by id.
TEST_F(SceneFileTest, objectsJoinTheSceneWithTheirRecordsAndLinks) {
  // Written before the load because a piece keeps its configuration path only when that
  // configuration can be loaded; the checks on getConfigPath and isConfigBound depend on it.
  env.writeTerrainConfig("rock.zcfg.ckd");
  const ORV::FilePath path = env.writeScene(
      "level.isc", {{"ZODUDS",
                     {Json{{"NAME", "Zodud"},
                           {"USERFRIENDLY", "ground"},
                           {"POS2D", {1, 2}},
                           {"RELATIVEZ", 3},
                           {"POINTS", {{{"POS", {0, 0}}}, {{"POS", {10, 0}}}, {{"POS", {10, 5}}}}},
                           {"config", "terrain/rock.zcfg"}}}},
                    {"ACTORS",
                     {Json{{"NAME", "Actor"},
                           {"USERFRIENDLY", "crate"},
                           {"LUA", "actors/crate.act"},
                           {"POS2D", {5, -2}},
                           {"RELATIVEZ", 0.5}}}},
                    {"LINKS",
                     {Json{{"joinPoint", {10, 0}},
                           {"firstPiece", "ground"},
                           {"firstIndex", 1},
                           {"secondPiece", "hill"},
                           {"secondIndex", 0}}}}});
  ASSERT_TRUE(scene.loadFromFile(path));
  ASSERT_EQ(scene.getZoduds().size(), 1u);
  ORV::Zodud& ground = *scene.getZoduds()[0];
  EXPECT_EQ(ground.pointList().getCount(), 3u);
  EXPECT_EQ(ground.pointList().m_edges[2].m_pos.y, 5.0f);
  EXPECT_STREQ(ground.getConfigPath().name(), "rock.zcfg");
  EXPECT_TRUE(ground.isConfigBound());
  EXPECT_EQ(ground.getInitialPos().x, 1.0f);
  EXPECT_EQ(ground.getInitialDepth(), 3.0f);
  ASSERT_EQ(scene.getActors().size(), 1u);
  // The actor list holds Pickable pointers. The cast is unchecked and relies on the record having
  // been written with the class name "Actor".
  auto& crate = static_cast<ORV::Actor&>(*scene.getActors()[0]);
  EXPECT_STREQ(crate.getTemplatePath().name(), "crate.act");
  EXPECT_EQ(crate.getInitialPos().y, -2.0f);
  // every object is told it joined, and is found by name and id
  EXPECT_EQ(ground.getSceneHandle(), scene.getHandle());
  EXPECT_EQ(crate.getSceneHandle(), scene.getHandle());
  // The object is named "crate" in the record, so this also fixes that the lookup ignores case.
  EXPECT_EQ(scene.findPickableByName("CRATE"), &crate);
  EXPECT_EQ(scene.findByUniqueId(crate.getUniqueId()), &crate);
  // Terrain pieces come before actors in the common list.
  EXPECT_EQ(namesOf(scene.getPickables()), (std::vector<std::string>{"ground", "crate"}));
  ASSERT_EQ(scene.getLinks().size(), 1u);
  EXPECT_EQ(scene.getLinks()[0].firstIndex, 1u);
  // No object called "hill" is in this scene, yet the link is kept: loading stores the names of
  // both ends and does not require them to be found.
  EXPECT_EQ(scene.getLinks()[0].secondPiece.toText(), "hill");
  EXPECT_EQ(scene.getLinks()[0].joinPoint.x, 10.0f);
}

// The unknown record stands between two good ones, so "third" is found only if reading goes on at
// the right byte after the dropped element.
TEST_F(SceneFileTest, anUnknownClassIdDropsOnlyThatElement) {
  const ORV::FilePath path = env.writeScene(
      "unknown.isc",
      {{"ACTORS",
        {actor("first", "a/one.act"), Json{{"NAME", "0x12345678"}}, actor("third", "a/three.act")}}},
      TavrinCook::CookCheck::JsonOnly);
  ASSERT_TRUE(scene.loadFromFile(path));
  EXPECT_EQ(namesOf(scene.getActors()), (std::vector<std::string>{"first", "third"}));
}

TEST_F(SceneFileTest, anActorRecordAmongTheTerrainPiecesIsReadPastAndDropped) {
  // a terrain list holding an actor record, then a terrain piece: spliced from
  // two cooked scenes (header 28 bytes: id, scene word, path count, extra path)
  const std::vector<std::uint8_t> withPiece =
      TavrinCook::cookScene({{"ZODUDS", {piece("ground", 4, false)}}});
  const std::vector<std::uint8_t> withActor =
      TavrinCook::cookScene({{"ACTORS", {actor("stray", "x/a.act")}}});
  // Bytes 28 to 31 hold the terrain count, so the piece's record starts at 32. The 12 bytes cut
  // from the end are the 4-byte actor count and the 8 bytes that follow the actor list.
  const std::string pieceRecord(withPiece.begin() + 32, withPiece.end() - 12);
  // This scene has no terrain, so two counts follow the header: terrain at 28 and actors at 32.
  // The actor's record therefore starts at 36, and only 8 bytes come after it.
  const std::string actorRecord(withActor.begin() + 36, withActor.end() - 8);
  std::string bytes(withPiece.begin(), withPiece.begin() + 28);
  // The new terrain count is 2, high byte first. The explicit length of 4 is needed because a
  // plain C string would end at the first zero byte. The actor goes first so that the piece is
  // read correctly only if the reader stops exactly at the end of the record it drops.
  bytes += std::string("\0\0\0\x02", 4) + actorRecord + pieceRecord;
  bytes += std::string(withPiece.end() - 12, withPiece.end());
  env.writeRaw("mixed.isc.ckd", bytes);
  ASSERT_TRUE(scene.loadFromFile(ORV::FilePath::fromCString("levels/mixed.isc")));
  ASSERT_EQ(scene.getZoduds().size(), 1u);
  EXPECT_STREQ(scene.getZoduds()[0]->getName().cStr(), "ground");
  EXPECT_TRUE(scene.getActors().isEmpty());
  EXPECT_EQ(scene.getPickables().size(), 1u);
}

// An open piece needs at least two points and a closed one three: "open2" and "closed3" stay,
// while "closed2", "single" and "none" go. An actor record without a LUA path is dropped too.
TEST_F(SceneFileTest, degenerateTerrainAndActorsWithoutTemplateAreDropped) {
  const ORV::FilePath path = env.writeScene(
      "degenerate.isc",
      {{"ZODUDS",
        {piece("open2", 2, false), piece("closed2", 2, true), piece("single", 1, false),
         piece("closed3", 3, true), piece("none", 0, false)}},
       {"ACTORS", {actor("kept", "a/kept.act"), Json{{"NAME", "Actor"}, {"USERFRIENDLY", "noTemplate"}}}}},
      TavrinCook::CookCheck::JsonOnly);
  ASSERT_TRUE(scene.loadFromFile(path));
  std::vector<std::string> pieces;
  for (ORV::Zodud* p : scene.getZoduds()) pieces.emplace_back(p->getName().cStr());
  // Sorted so that the test does not depend on the order in which the remaining pieces are listed.
  std::sort(pieces.begin(), pieces.end());
  EXPECT_EQ(pieces, (std::vector<std::string>{"closed3", "open2"}));
  EXPECT_EQ(namesOf(scene.getActors()), (std::vector<std::string>{"kept"}));
  // Two pieces and one actor: dropped objects must be missing from the common list as well as from
  // their own.
  EXPECT_EQ(scene.getPickables().size(), 3u);
}

// The first object read keeps id 77 and the second is given another, so a lookup by either id
// finds exactly one object.
TEST_F(SceneFileTest, twoObjectsWithOneUniqueIdAreBothAddedTheSecondRenumbered) {
  const ORV::FilePath path = env.writeScene(
      "dup.isc",
      {{"ACTORS",
        {Json{{"NAME", "Actor"}, {"USERFRIENDLY", "a"}, {"LUA", "x/a.act"}, {"ObjectId", 77}},
         Json{{"NAME", "Actor"}, {"USERFRIENDLY", "b"}, {"LUA", "x/b.act"}, {"ObjectId", 77}}}}},
      TavrinCook::CookCheck::JsonOnly);
  ASSERT_TRUE(scene.loadFromFile(path));
  ASSERT_EQ(scene.getActors().size(), 2u);
  ORV::Pickable* a = scene.getActors()[0];
  ORV::Pickable* b = scene.getActors()[1];
  EXPECT_EQ(a->getUniqueId(), 77u);
  EXPECT_NE(b->getUniqueId(), 77u);
  EXPECT_EQ(scene.findByUniqueId(77), a);
  EXPECT_EQ(scene.findByUniqueId(b->getUniqueId()), b);
}

TEST_F(SceneFileTest, readingAgainReplacesTheScenesContents) {
  ASSERT_TRUE(scene.loadFromFile(env.writeScene("one.isc", {{"ACTORS", {actor("old", "x/old.act")}}})));
  // A handle and not a pointer, because the second load destroys this actor. The handle can still
  // be asked afterwards and then answers null.
  const ORV::ObjectHandle old = scene.getActors()[0]->getHandle();
  ASSERT_TRUE(scene.loadFromFile(env.writeScene("two.isc", {{"ACTORS", {actor("new", "x/new.act")}}})));
  EXPECT_EQ(namesOf(scene.getActors()), (std::vector<std::string>{"new"}));
  EXPECT_EQ(old.getObject(), nullptr);
}

// The scene is filled first, so the test can tell a load that fails before touching anything from
// one that clears the scene and then fails: both the actor and the old path must remain.
TEST_F(SceneFileTest, aMissingFileWarnsWithTheCookedNameAndLeavesTheSceneAsItWas) {
  ASSERT_TRUE(scene.loadFromFile(env.writeScene("kept.isc", {{"ACTORS", {actor("stay", "x/stay.act")}}})));
  testing::internal::CaptureStdout();
  const bool loaded = scene.loadFromFile(ORV::FilePath::fromCString("levels/absent.isc"));
  // Ends the capture before any check runs, so that the messages of failed checks reach the real
  // output.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(loaded);
  EXPECT_NE(out.find("WARNING Empty file \"levels/absent.isc.ckd\"!"), std::string::npos) << out;
  EXPECT_EQ(namesOf(scene.getActors()), (std::vector<std::string>{"stay"}));
  EXPECT_STREQ(scene.getPath().name(), "kept.isc");
}

TEST_F(SceneFileTest, aDamagedFileFailsWithItsNameAndAddsNothing) {
  const std::vector<std::uint8_t> good =
      TavrinCook::cookScene({{"ZODUDS", {piece("ground", 4, false)}}, {"ACTORS", {actor("a", "x/a.act")}}});
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  // after the u64 id and the u32 scene word comes the path-list count
  std::string absurdCount(good.begin(), good.begin() + 8 + 4);
  // The first 12 bytes are kept and the count becomes 0x7fffffff, high byte first: 2147483647
  // paths with no data behind them. The reader has to refuse this count instead of making room for
  // it.
  absurdCount += std::string("\x7f\xff\xff\xff", 4);
  const Case cases[] = {
      {"truncated", std::string(good.begin(), good.begin() + long(good.size() / 2)), "bad.isc.ckd: at byte "},
      {"absurd path count", absurdCount, "bad.isc.ckd: at byte "},
      {"bytes after the scene", std::string(good.begin(), good.end()) + std::string(4, '\0'),
       "bad.isc.ckd: at byte " + std::to_string(good.size()) +
           ": expected the end of the scene, found 4 more bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the last line read below can only come from this load.
    env.log.clear();
    env.writeRaw("bad.isc.ckd", c.bytes);
    ORV::Scene target;
    EXPECT_FALSE(target.loadFromFile(ORV::FilePath::fromCString("levels/bad.isc")));
    EXPECT_TRUE(target.getPickables().isEmpty());
    EXPECT_TRUE(target.getZoduds().isEmpty());
    ASSERT_FALSE(env.log.lines().empty());
    EXPECT_NE(env.log.lines().back().find(c.message), std::string::npos) << env.log.lines().back();
  }
}

// The rows give path, detail level, device tier and result. "_opt" scenes are dropped in both
// rows. "_dx" needs level 2 and tier 3: it stays at 2 and 3, but goes at 2 and 2 or at 1 and 3.
// "_graph" needs level 1, and a plain name stays even at level 0 and tier 0.
TEST(SceneFileRulesTest, subScenesDroppedByDetailLevelAndDeviceTier) {
  struct Case {
    const char* path;
    std::uint32_t level;
    int tier;
    bool dropped;
  };
  const Case cases[] = {
      {"w/w_6_opt.isc", 2, 3, true}, {"w/w_7_opt.isc", 2, 1, true},     {"w/room_dx.isc", 2, 3, false},
      {"w/room_dx.isc", 2, 2, true}, {"w/room_DX.isc", 2, 2, true},     {"w/room_Dx.isc", 2, 3, false},
      {"w/room_dx.isc", 1, 3, true}, {"w/room_graph.isc", 1, 3, false}, {"w/room_graph.isc", 0, 3, true},
      {"w/plain.isc", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ORV::isSubSceneDropped(c.path, c.level, c.tier), c.dropped);
  }
  EXPECT_EQ(ORV::optVariantOf("terrain/rock.zcfg"), "");
  // "_opt" goes in before the extension, while the ".zcfg" path above and the bare "isc" below get
  // no variant name.
  EXPECT_EQ(ORV::optVariantOf("levels/w_6.isc"), "levels/w_6_opt.isc");
  EXPECT_EQ(ORV::optVariantOf("isc"), "");
}

TEST_F(SceneFileTest, reducedDetailUsesOptVariantsThatExistOnlyForLevels50To69) {
  // terrain pieces keep a configuration path only when it loads
  for (const char* config : {"rock_opt.cfg.ckd", "rock.cfg.ckd", "sand.cfg.ckd"})
    env.writeTerrainConfig(config);
  // The content is a single byte and no real template, so the actor's path is switched because the
  // cooked file exists, not because it could be read.
  env.writeRaw("crate_opt.act.ckd", "x");
  const Json description = {{"ZODUDS",
                             {Json{{"NAME", "Zodud"},
                                   {"USERFRIENDLY", "rock"},
                                   {"POINTS", {{{"POS", {0, 0}}}, {{"POS", {1, 0}}}}},
                                   {"config", "t/rock.cfg"}},
                              Json{{"NAME", "Zodud"},
                                   {"USERFRIENDLY", "sand"},
                                   {"POINTS", {{{"POS", {0, 0}}}, {{"POS", {1, 0}}}}},
                                   {"config", "t/sand.cfg"}}}},
                            {"ACTORS", {actor("crate", "a/crate.act")}}};
  const ORV::FilePath path = env.writeScene("opt.isc", description);
  struct Case {
    const char* name;
    bool reduced;
    int level;
    const char* rockConfig;
    const char* crateTemplate;
  };
  // The variants need both reduced detail and a level from 50 to 69. Level 55 with reduced detail
  // takes them; level 70 is just past the range, and level 55 at full detail lacks the other
  // condition.
  const Case cases[] = {
      {"reduced level 55", true, 55, "rock_opt.cfg", "crate_opt.act"},
      {"reduced hub", true, 70, "rock.cfg", "crate.act"},
      {"full detail", false, 55, "rock.cfg", "crate.act"},
  };
  ORV::SceneFileSettings& settings = ORV::SceneFileSettings::current();
  // A copy, while settings refers to the process-wide object. The last line writes it back so that
  // later tests see the settings they expect.
  const ORV::SceneFileSettings saved = settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.reducedDetail = c.reduced;
    settings.currentLevelIndex = c.level;
    ORV::Scene target;
    ASSERT_TRUE(target.loadFromFile(path));
    ORV::Zodud* rock = static_cast<ORV::Zodud*>(target.findPickableByName("rock"));
    ORV::Zodud* sand = static_cast<ORV::Zodud*>(target.findPickableByName("sand"));
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->getConfigPath().name(), c.rockConfig);
    // no cooked variant: the piece keeps its configuration
    EXPECT_STREQ(sand->getConfigPath().name(), "sand.cfg");
    EXPECT_STREQ(static_cast<ORV::Actor*>(target.getActors()[0])->getTemplatePath().name(), c.crateTemplate);
  }
  settings = saved;
}

// A damaged file may load or be refused, so the result of loadFromFile is ignored. What must hold
// is that reading returns and that every object listed afterwards belongs to the scene. The level
// has a path, terrain, an unknown class, actors and a link, so the damage can fall in each kind of
// record.
TEST_F(SceneFileTest, everyTruncationAndByteFlipOfALevelFailsOrLoadsWithoutHarm) {
  const std::vector<std::uint8_t> good = TavrinCook::cookScene(
      {{"pathList", {"a/b.isc"}},
       {"ZODUDS", {piece("ground", 3, false)}},
       {"ACTORS", {actor("a", "x/a.act"), Json{{"NAME", "0x12345678"}}, actor("b", "x/b.act")}},
       {"LINKS", {Json{{"joinPoint", {1, 2}}, {"firstPiece", "ground"}, {"secondPiece", "..|x|ground"}}}}},
      TavrinCook::CookCheck::JsonOnly);
  const ORV::FilePath path = ORV::FilePath::fromCString("levels/fuzz.isc");
  auto load = [&](const std::string& bytes) {
    env.writeRaw("fuzz.isc.ckd", bytes);
    ORV::Scene target;
    testing::internal::CaptureStdout();
    target.loadFromFile(path);
    testing::internal::GetCapturedStdout();
    // whatever was read, every object in the lists joined this scene
    for (ORV::Pickable* object : target.getPickables())
      EXPECT_EQ(object->getSceneHandle(), target.getHandle());
  };
  // Tries every shorter length from zero bytes up to one byte less than the whole file.
  for (std::size_t size = 0; size < good.size(); ++size)
    load(std::string(good.begin(), good.begin() + long(size)));
  // A fixed start value makes the damage the same in every run, so a failing round can be
  // repeated. It is not reset between rounds, so each round continues the sequence.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    std::string bytes(good.begin(), good.end());
    for (int flips = 0; flips < 3; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      // Higher bits of the seed choose the byte and bits 4 to 6 the bit within it. The first step
      // turns 12345 into 87628868 after wrapping at 32 bits; shifted right by 4 and taken modulo 8
      // that gives 4, so the first flip toggles 0x10.
      bytes[(seed >> 8) % bytes.size()] ^= char(1u << ((seed >> 4) % 8));
    }
    load(bytes);
  }
}

TEST_F(SceneFileTest, subSceneActorsAreDroppedByPathOnEveryDeviceOrOnLowTiers) {
  auto room = [](const char* name, const char* subScene) {
    return Json{
        {"NAME", "SubSceneActor"}, {"USERFRIENDLY", name}, {"LUA", "a/room.act"}, {"subScenePath", subScene}};
  };
  const ORV::FilePath path = env.writeScene("rooms.isc",
                                            {{"ACTORS",
                                              {room("opt", "w/w_6_opt.isc"), room("dx", "w/hall_dx.isc"),
                                               room("plain", "w/hall.isc"), actor("crate", "a/crate.act")}}},
                                            TavrinCook::CookCheck::JsonOnly);
  struct Case {
    int tier;
    std::vector<std::string> kept;
  };
  // "opt" is missing from both rows because its path drops it on every tier. "dx" stays on tier 3
  // and goes on tier 2.
  const Case cases[] = {{3, {"dx", "plain", "crate"}}, {2, {"plain", "crate"}}};
  ORV::SceneFileSettings& settings = ORV::SceneFileSettings::current();
  const int savedTier = settings.deviceTier;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tier);
    settings.deviceTier = c.tier;
    ORV::Scene target;
    ASSERT_TRUE(target.loadFromFile(path));
    EXPECT_EQ(namesOf(target.getActors()), c.kept);
    // The crate is an ordinary actor and is not in the sub-scene list, hence one less: 2 on tier 3
    // and 1 on tier 2.
    EXPECT_EQ(target.getSubSceneActors().size(), c.kept.size() - 1);
  }
  settings.deviceTier = savedTier;
}

// An object marked as not restorable counts as spawned. One piece and one actor are marked after
// loading, so both lists have something to leave out and something to keep.
TEST_F(SceneFileTest, aSnapshotLeavesOutSpawnedObjectsAndPutsThemBack) {
  ASSERT_TRUE(scene.loadFromFile(env.writeScene(
      "snap.isc", {{"ZODUDS", {piece("ground", 3, false), piece("spawnedPiece", 3, false)}},
                   {"ACTORS", {actor("saved", "x/saved.act"), actor("spawned", "x/spawned.act")}}})));
  scene.findPickableByName("spawned")->setRestorable(0);
  scene.findPickableByName("spawnedPiece")->setRestorable(0);

  ORV::MemoryArchive archive;
  {
    ORV::CSerializerObjectBinary writer(&archive, false);
    writer.setFlags(writer.getFlags() | ORV::CSerializerObject::kFlagSkipLoadSteps);
    // The snapshot flag is what makes the scene leave out the marked objects. They are absent only
    // from the written bytes, so the live lists must hold two entries each again once this
    // returns.
    scene.serialize(writer, ORV::SerializeFlags::kSnapshot);
  }
  // the live scene keeps everything
  EXPECT_EQ(scene.getActors().size(), 2u);
  EXPECT_EQ(scene.getZoduds().size(), 2u);

  ORV::CSerializerObjectBinary reader(
      new ORV::MemoryArchive(archive.getData(), archive.getSize(), "snapshot"), true);
  // read back as data: the snapshot's extra word stands where the scene word is
  ORV::Scene copy;
  copy.serialize(reader, ORV::SerializeFlags::kData);
  // Checked before the lists, since a reader that failed part of the way could leave them
  // incomplete; the reader's own error is printed with the failure.
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  ASSERT_EQ(copy.getActors().size(), 1u);
  EXPECT_STREQ(copy.getActors()[0]->getName().cStr(), "saved");
  ASSERT_EQ(copy.getZoduds().size(), 1u);
  EXPECT_STREQ(copy.getZoduds()[0]->getName().cStr(), "ground");
}
