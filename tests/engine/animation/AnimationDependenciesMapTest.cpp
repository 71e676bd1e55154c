// The animation dependency map: read once per path into a type-10 resource,
// lookups that add an animation's files to a group or a list, and map files
// whose paths would leave the data root.

#include <gtest/gtest.h>

#include <memory>

#include "AnimDataFolder.h"
#include "AnimTestData.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimResources.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"

using AnimTestData::id;
using ORV::FilePath;
using ORV::WideString;
namespace ResourceType = ORV::ResourceType;

namespace {

// Exercises the dependency map by two routes. A map built in memory is turned into bytes by
// writeAnimDataBytes(), which are either stored in the data folder for listAnimDependencies() and
// collectAnimDependencies() to load by path, or handed straight to readAnimDataBytes(). Those
// lookups take no manager argument, so they depend on the fixture's resource and animation
// managers being alive. A test that needs a map on disk must write it before its first lookup,
// because the file is read once per path.
ORV::AnimPathRef ref(const char* directory, const char* name) {
  return {id(directory), WideString::fromCString(name)};
}

// Gives two entries where walk's files are a subset of run's, so looking up walk after run can
// show that shared files are not listed twice. The directory text has capitals while the listing
// test expects "anims/hero/hero.skl", which covers lower-casing on the way from file to path.
std::unique_ptr<ORV::AnimationDependenciesMap> sampleMap() {
  auto owned = std::make_unique<ORV::AnimationDependenciesMap>();
  ORV::AnimationDependenciesMap& map = *owned;
  map.m_directories[id("hero/")] = WideString::fromCString("Anims/Hero/");
  map.m_directories[id("tex/")] = WideString::fromCString("textures/");
  ORV::AnimDependencyEntry run;
  run.m_skeleton = ref("hero/", "hero.skl");
  run.m_textures = {ref("tex/", "hero.png"), ref("tex/", "cape.png")};
  run.m_patchBanks = {ref("tex/", "hero.pbk"), ref("tex/", "cape.pbk")};
  run.m_found = 5;
  run.m_bounds = {{-1.0f, -2.0f}, {3.0f, 4.0f}};
  map.m_entries[id("run")] = run;
  ORV::AnimDependencyEntry walk = run;
  // Not a count of walk's files, which are three. Lookups return this stored number as it is, so
  // an answer of 9 shows that walk's entry was the one found.
  walk.m_found = 9;
  // Both lists lose their last item together because texture i belongs to bank i; a map with
  // unequal lists is refused when read.
  walk.m_textures.pop_back();
  walk.m_patchBanks.pop_back();
  map.m_entries[id("walk")] = walk;
  return owned;
}

class AnimationDependenciesMapTest : public ::testing::Test {
 protected:
  AnimationDependenciesMapTest() {
    m_mapPath = ORV::getAnimDependenciesPath(WideString::fromCString("anims/hero/run.anm"),
                                             WideString::fromCString("PC"));
  }
  // The body runs before the members are destroyed, so the group is released while m_resources
  // still exists.
  ~AnimationDependenciesMapTest() override { m_manager.releaseDependencyGroup(); }

  void writeMap(ORV::AnimationDependenciesMap& map) {
    m_data.write("animdependencies.dep", ORV::writeAnimDataBytes(map));
  }

  // Declaration order matters: the folder is constructed before both managers and destroyed after
  // them.
  AnimTestData::DataFolder m_data;
  ORV::ResourceManager m_resources;
  ORV::AnimManager m_manager;
  FilePath m_mapPath;
};

}  // namespace

TEST_F(AnimationDependenciesMapTest, theMapLivesAtTheTopOfTheDataRoot) {
  EXPECT_EQ(m_mapPath, FilePath::fromCString("animdependencies.dep"));
}

TEST_F(AnimationDependenciesMapTest, listingAppendsEachPathOnceWithItsType) {
  auto mapOwned = sampleMap();
  ORV::AnimationDependenciesMap& map = *mapOwned;
  writeMap(map);
  std::vector<FilePath> paths;
  std::vector<std::uint32_t> types;
  ORV::BoundingBox2 bounds;
  // "Run" finds the entry keyed "run", so case does not matter in the name. The 5 is the entry's
  // m_found, which here also equals the number of files.
  EXPECT_EQ(ORV::listAnimDependencies(paths, types, WideString::fromCString("Run"), m_mapPath, &bounds), 5u);
  // The skeleton comes first, then each texture directly followed by its own bank, not all
  // textures and then all banks.
  const std::vector<FilePath> expected = {
      FilePath::fromCString("anims/hero/hero.skl"), FilePath::fromCString("textures/hero.png"),
      FilePath::fromCString("textures/hero.pbk"), FilePath::fromCString("textures/cape.png"),
      FilePath::fromCString("textures/cape.pbk")};
  EXPECT_EQ(paths, expected);
  // Runs parallel to paths: 7 for the skeleton, 0 for a texture, 8 for a patch bank.
  EXPECT_EQ(types, (std::vector<std::uint32_t>{7, 0, 8, 0, 8}));
  EXPECT_EQ(bounds.max.y, 4.0f);

  // asking again, or for an animation sharing the files, appends nothing
  EXPECT_EQ(ORV::listAnimDependencies(paths, types, WideString::fromCString("run"), m_mapPath, nullptr), 5u);
  // Answers 9 although nothing is appended, so the result must not be taken as the number of paths
  // added.
  EXPECT_EQ(ORV::listAnimDependencies(paths, types, WideString::fromCString("walk"), m_mapPath, nullptr), 9u);
  EXPECT_EQ(paths.size(), 5u);

  // an unknown name answers 0 and leaves the bounds alone
  ORV::BoundingBox2 untouched{{1, 1}, {2, 2}};
  EXPECT_EQ(ORV::listAnimDependencies(paths, types, WideString::fromCString("fly"), m_mapPath, &untouched),
            0u);
  EXPECT_EQ(untouched.min.x, 1.0f);

  // the map was read once, into a resource of the animation dependency group
  ORV::ResourceHandle found;
  ASSERT_TRUE(m_resources.findResource(found, m_mapPath.getNameId(), ResourceType::kAnimDependenciesMap));
  EXPECT_TRUE(m_manager.getDependencyGroup()->contains(found));
  // Still 1 after four lookups, so a lookup does not leave an extra user on the map.
  EXPECT_EQ(found.get()->getLogicalUsers(), 1u);
}

TEST_F(AnimationDependenciesMapTest, collectingAddsTheFilesToTheGroup) {
  auto mapOwned = sampleMap();
  ORV::AnimationDependenciesMap& map = *mapOwned;
  writeMap(map);
  // Held until the release at the end of the test; the group reference below is valid only as long
  // as this handle keeps the resource.
  ORV::ResourceHandle groupHandle = m_resources.getResource(ResourceType::kGroup, FilePath());
  auto& group = static_cast<ORV::ResourceGroup&>(*groupHandle.get());
  EXPECT_EQ(ORV::collectAnimDependencies(group, WideString::fromCString("walk"), m_mapPath, nullptr), 9u);
  // the map itself, the skeleton, one bank (textures have no class in this build)
  std::vector<std::uint32_t> types;
  for (const ORV::ResourceHandle& child : group.getChildren()) types.push_back(child.get()->getType());
  EXPECT_EQ(types, (std::vector<std::uint32_t>{10, 7, 8}));
  EXPECT_EQ(group.getChildren()[1].get()->getPath(), FilePath::fromCString("anims/hero/hero.skl"));
  m_resources.release(groupHandle);
}

TEST_F(AnimationDependenciesMapTest, aRepeatedKeyKeepsTheLastEntry) {
  auto mapOwned = sampleMap();
  ORV::AnimationDependenciesMap& map = *mapOwned;
  // The map holds a key only once, so the writer cannot produce a duplicate; the bytes have to be
  // patched by hand.
  auto bytes = ORV::writeAnimDataBytes(map);
  // entries are written in key order; rename the second key to the first's
  ORV::AnimationDependenciesMap read;
  const std::uint32_t first = map.m_entries.begin()->first.value();
  const std::uint32_t second = std::next(map.m_entries.begin())->first.value();
  // Tries each byte offset, since a key need not be aligned, and stops at the first match. If
  // nothing matched, the bytes would still hold two entries and the size check below would fail.
  for (std::size_t i = 8; i + 4 <= bytes.size(); ++i) {
    const std::uint32_t word = std::uint32_t(bytes[i]) << 24 | std::uint32_t(bytes[i + 1]) << 16 |
                               std::uint32_t(bytes[i + 2]) << 8 | bytes[i + 3];
    if (word != second) continue;
    // Writes the highest byte first, the same order the search reads: 0x11223344 becomes 11 22 33
    // 44.
    for (int k = 0; k < 4; ++k) bytes[i + std::size_t(k)] = std::uint8_t(first >> (24 - 8 * k));
    break;
  }
  ASSERT_FALSE(ORV::readAnimDataBytes(read, bytes.data(), bytes.size(), "animdependencies.dep", false));
  ASSERT_EQ(read.m_entries.size(), 1u);
  // The two entries carry 5 and 9 in m_found, so this tells the later entry from the earlier one.
  EXPECT_EQ(read.m_entries.begin()->second.m_found, map.m_entries.at(ORV::NameId(second)).m_found);
}

TEST_F(AnimationDependenciesMapTest, aMissingMapIsTriedOnceAndAnswersNothing) {
  std::vector<FilePath> paths;
  std::vector<std::uint32_t> types;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ORV::listAnimDependencies(paths, types, WideString::fromCString("run"), m_mapPath, nullptr), 0u);
  EXPECT_EQ(ORV::listAnimDependencies(paths, types, WideString::fromCString("run"), m_mapPath, nullptr), 0u);
  const std::string out = testing::internal::GetCapturedStdout();
  // Equal first and last positions mean at most one warning. This also holds when there is none,
  // as both are then npos, so the next check is needed too.
  EXPECT_EQ(out.find("WARNING : Empty File !"), out.rfind("WARNING : Empty File !"));
  EXPECT_NE(out.find("WARNING : Empty File !"), std::string::npos);
  // The resource stays registered although its file is missing.
  EXPECT_EQ(m_resources.getMap(ResourceType::kAnimDependenciesMap).size(), 1u);
  EXPECT_TRUE(paths.empty());
}

TEST_F(AnimationDependenciesMapTest, mapsWhosePathsLeaveTheDataRootOrPairNothingFailWhole) {
  struct Case {
    const char* name;
    void (*damage)(ORV::AnimationDependenciesMap&);
    const char* error;
  };
  const Case cases[] = {
      {"directory with ..",
       [](ORV::AnimationDependenciesMap& m) {
         // Steps into anims, back to the root, then one level above it.
         m.m_directories[id("hero/")] = WideString::fromCString("anims/../../");
       },
       "directory leaves the data root"},
      {"absolute directory",
       [](ORV::AnimationDependenciesMap& m) {
         m.m_directories[id("hero/")] = WideString::fromCString("/etc/");
       },
       "directory leaves the data root"},
      {"file name with ..",
       [](ORV::AnimationDependenciesMap& m) {
         // Only run is damaged here; walk was copied with its own intact name, yet the check below
         // expects it to be dropped as well.
         m.m_entries[id("run")].m_textures[0].m_name = WideString::fromCString("../hero.png");
       },
       "file name leaves the data root"},
      {"banks and textures unpaired",
       [](ORV::AnimationDependenciesMap& m) { m.m_entries[id("run")].m_patchBanks.pop_back(); },
       "entry of 2 textures and 1 patch banks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mapOwned = sampleMap();
    ORV::AnimationDependenciesMap& map = *mapOwned;
    c.damage(map);
    // Writing accepts the damaged map, so the refusal tested here comes from the reading side.
    const auto bytes = ORV::writeAnimDataBytes(map);
    ORV::AnimationDependenciesMap read;
    const std::string error =
        ORV::readAnimDataBytes(read, bytes.data(), bytes.size(), "animdependencies.dep", false).message();
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(read.m_entries.empty());
  }
}

TEST_F(AnimationDependenciesMapTest, aJoinedPathOf256CharactersIsRefusedAndLogged) {
  auto mapOwned = sampleMap();
  ORV::AnimationDependenciesMap& map = *mapOwned;
  // 200 letters and the slash make 201 characters; the 55-letter texture name brings the joined
  // path to exactly 256. The bank "hero.pbk" in the same directory reaches only 209 and is kept.
  const std::string directory = std::string(200, 'd') + "/";
  map.m_directories[id("tex/")] = WideString::fromCString(directory.c_str());
  map.m_entries[id("walk")].m_textures[0].m_name = WideString::fromCString((std::string(55, 'n')).c_str());
  writeMap(map);
  std::vector<FilePath> paths;
  std::vector<std::uint32_t> types;
  // Leaving out a path does not change the answer, which is still the stored m_found.
  EXPECT_EQ(ORV::listAnimDependencies(paths, types, WideString::fromCString("walk"), m_mapPath, nullptr), 9u);
  // skeleton and bank kept, the over-long texture path left out
  EXPECT_EQ(types, (std::vector<std::uint32_t>{7, 8}));
  EXPECT_TRUE(m_data.logged({"ANIM", "256 characters or more"}));
}
