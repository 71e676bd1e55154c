// Animation resources over the resource manager: skeleton, patch bank and
// track files loaded as resources by the animation manager, the track's bank
// table kept across reloads, tracks that must not load, and the manager's
// name table and pending list.

#include <gtest/gtest.h>

#include <memory>

#include "AnimDataFolder.h"
#include "AnimTestData.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimResources.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"

using AnimTestData::id;
using ORV::FilePath;
using ORV::ResourceHandle;
namespace ResourceType = ORV::ResourceType;

namespace {

// The fixture makes no creator calls itself: constructing m_manager is what lets m_resources make
// animation resources, so the tests can ask for them at once.
class AnimResourcesTest : public ::testing::Test {
 protected:
  ~AnimResourcesTest() override {
    // The destructor body runs before any member is destroyed, so the resource manager is still
    // alive when the handles go back to it.
    for (ResourceHandle& handle : m_handles) m_resources.release(handle);
  }

  /// A resource of type and path with one logical user the fixture gives back.
  template <class T>
  T* get(std::uint32_t type, const char* path) {
    // Keeping the handle holds the logical user until the fixture ends, so the returned pointer
    // stays usable even after a test has unloaded the resource. The pointer is to the resource,
    // not into the vector, so later calls that grow the vector don't disturb it.
    m_handles.push_back(m_resources.getResource(type, FilePath::fromCString(path)));
    // The cast is unchecked: T has to match the resource type passed in, or be a base of its
    // class.
    return static_cast<T*>(m_handles.back().get());
  }

  void writeTrack(const char* file, ORV::AnimTrack& track) {
    m_data.write(file, ORV::writeAnimDataBytes(track));
  }

  // Members are destroyed in reverse order, so the data folder outlives both managers.
  AnimTestData::DataFolder m_data;
  ORV::ResourceManager m_resources;
  ORV::AnimManager m_manager;
  std::vector<ResourceHandle> m_handles;
};

}  // namespace

TEST_F(AnimResourcesTest, theManagerInstallsTheFourResourceClasses) {
  EXPECT_NE(ORV::ResourceLoader::getCreator(ResourceType::kAnimTrack), nullptr);
  EXPECT_NE(ORV::ResourceLoader::getCreator(ResourceType::kAnimSkeleton), nullptr);
  EXPECT_NE(ORV::ResourceLoader::getCreator(ResourceType::kAnimPatchBank), nullptr);
  EXPECT_NE(ORV::ResourceLoader::getCreator(ResourceType::kAnimDependenciesMap), nullptr);
  auto* skeleton = get<ORV::Resource>(ResourceType::kAnimSkeleton, "a/hero.skl");
  EXPECT_TRUE(skeleton->isKindOf(ORV::AnimSkeletonResource::kClassId));
  EXPECT_TRUE(skeleton->isKindOf(ORV::Resource::kClassId));
  // the track resource answers the base class's id
  EXPECT_EQ(get<ORV::Resource>(ResourceType::kAnimTrack, "a/run.anm")->getClassId(), ORV::Resource::kClassId);
}

TEST_F(AnimResourcesTest, skeletonAndPatchBankFilesLoadAsResources) {
  // Files are written under the bare file name plus ".ckd", while the resources are asked for by
  // their full path.
  m_data.write("hero.skl.ckd", ORV::writeAnimDataBytes(*AnimTestData::makeSkeleton()));
  m_data.write("hero.pbk.ckd", ORV::writeAnimDataBytes(*AnimTestData::makeBank()));
  auto* skeleton = get<ORV::AnimSkeletonResource>(ResourceType::kAnimSkeleton, "anims/hero/hero.skl");
  auto* bank = get<ORV::AnimPatchBankResource>(ResourceType::kAnimPatchBank, "textures/hero.pbk");

  // The logical user from get() loads nothing; adding a physical user triggers the load, which has
  // finished when the call returns.
  m_resources.addPhysicalUser(skeleton);
  m_resources.addPhysicalUser(bank);
  ASSERT_TRUE(skeleton->isLoaded());
  ASSERT_NE(skeleton->getSkeleton(), nullptr);
  // The expected root is bone 1, so an index merely left at zero would fail here.
  EXPECT_EQ(skeleton->getSkeleton()->getRootBoneIndex(), 1);
  EXPECT_GT(skeleton->getDataSize(), 0u);
  ASSERT_TRUE(bank->isLoaded());
  EXPECT_NE(bank->getBank()->findTemplate(id("torso")), nullptr);

  // Dropping the only physical user frees the skeleton data, but the logical user keeps the
  // resource object, so it can still be queried below.
  m_resources.removePhysicalUser(skeleton);
  EXPECT_FALSE(skeleton->isLoaded());
  EXPECT_EQ(skeleton->getSkeleton(), nullptr);
  m_resources.removePhysicalUser(bank);
}

TEST_F(AnimResourcesTest, aTrackLoadsWithItsSkeletonAndBanksAndKeepsBankIndicesAcrossReloads) {
  auto written = AnimTestData::makeTrack();
  // a second bank, named twice in the table
  written->m_patchBankNames.push_back(id("textures/cape.png"));
  written->m_patchBankPaths.push_back(ORV::WideString::fromCString("textures/cape.png"));
  written->m_patchBankTable.set(id("textures/cape.png"), 1);
  // Writing to the parallel arrays directly adds a second entry for a key that set() already
  // stored. Both arrays have to grow together, as a key and its value share a position.
  written->m_patchBankTable.keys.push_back(id("textures/cape.png"));
  written->m_patchBankTable.values.push_back(1);
  writeTrack("run.anm.ckd", *written);
  auto* track = get<ORV::AnimTrackResource>(ResourceType::kAnimTrack, "anims/hero/run.anm");

  // The second pass reloads the same resource after the first has unloaded it. The names must
  // again be exactly two in the same order, so hero stays bank 0 and cape bank 1; appending on
  // reload would give four.
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    m_resources.addPhysicalUser(track);
    ASSERT_TRUE(track->isLoaded());
    ORV::AnimTrack* data = track->getTrack();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(track->m_skeletonName, id("anims/hero/hero.skl"));
    EXPECT_EQ(track->m_patchBankNames,
              (std::vector<ORV::NameId>{id("textures/hero.png"), id("textures/cape.png")}));
    EXPECT_EQ(data->m_patchBankTable.find(id("textures/cape.png")), 1);
    // This compares addresses: the track data points at the path held by its resource instead of
    // owning a copy.
    EXPECT_EQ(data->m_resourcePath, &track->getPath());
    // the skeleton resource is named, not loaded: the track has no skeleton yet
    ASSERT_TRUE(data->m_skeletonResource.isValid());
    EXPECT_EQ(data->m_skeletonResource.get()->getPath(), FilePath::fromCString("anims/hero/hero.skl"));
    EXPECT_EQ(data->getSkeleton(), nullptr);
    // one bank resource per name, on the texture path with ".pbk"
    ASSERT_EQ(track->m_patchBanks.size(), 2u);
    EXPECT_EQ(track->m_patchBanks[1].get()->getPath(), FilePath::fromCString("textures/cape.pbk"));
    EXPECT_EQ(data->getPatchBank(1), nullptr);  // not loaded
    // The temporary buffer lives only to the end of the full expression, so the text is copied
    // into a std::string for the comparison.
    EXPECT_EQ(std::string(m_manager.getName(id("textures/cape.png")).toNewCString().get()),
              "textures/cape.png");
    m_resources.removePhysicalUser(track);
    EXPECT_EQ(track->getTrack(), nullptr);
    EXPECT_TRUE(track->m_patchBanks.empty());
  }
}

TEST_F(AnimResourcesTest, aTrackWithoutItsSkeletonNameDoesNotLoad) {
  struct Case {
    const char* name;
    void (*damage)(ORV::AnimTrack&);
  };
  const Case cases[] = {
      {"invalid skeleton name", [](ORV::AnimTrack& t) { t.m_skeletonName = ORV::NameId(); }},
      {"empty skeleton path", [](ORV::AnimTrack& t) { t.m_skeletonPath = ORV::WideString(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto written = AnimTestData::makeTrack();
    c.damage(*written);
    // Both cases write the same file, so each overwrites the damaged track of the one before.
    writeTrack("bad.anm.ckd", *written);
    auto* track = get<ORV::AnimTrackResource>(ResourceType::kAnimTrack, "anims/bad.anm");
    m_resources.addPhysicalUser(track);
    EXPECT_FALSE(track->isLoaded());
    EXPECT_EQ(track->getTrack(), nullptr);
    // The physical user is given back although the load failed, so the next case starts a fresh
    // load attempt.
    m_resources.removePhysicalUser(track);
  }
}

TEST_F(AnimResourcesTest, aTruncatedTrackStaysUnloadedAndIsLoggedWithItsFile) {
  auto bytes = ORV::writeAnimDataBytes(*AnimTestData::makeTrack());
  // Half the data leaves a plausible beginning, so reading starts normally and runs out of bytes
  // part way.
  bytes.resize(bytes.size() / 2);
  m_data.write("cut.anm.ckd", bytes);
  auto* track = get<ORV::AnimTrackResource>(ResourceType::kAnimTrack, "anims/cut.anm");
  m_resources.addPhysicalUser(track);
  EXPECT_FALSE(track->isLoaded());
  EXPECT_TRUE(m_data.logged({"anims/cut.anm.ckd: at byte"}));
  m_resources.removePhysicalUser(track);
}

TEST_F(AnimResourcesTest, nameTableAndPendingList) {
  EXPECT_TRUE(m_manager.getName(id("unknown")).isEmpty());
  m_manager.addName(ORV::WideString::fromCString("a/b.png"), id("x"));
  // A second name under the same id replaces the first.
  m_manager.addName(ORV::WideString::fromCString("a/c.png"), id("x"));
  EXPECT_EQ(std::string(m_manager.getName(id("x")).toNewCString().get()), "a/c.png");

  int pose = 0;
  m_manager.addPendingEntry(ORV::AnimManager::kPendingPose, 5, &pose);
  m_manager.addPendingEntry(ORV::AnimManager::kPendingInstanceDeletion, 6, nullptr);
  m_manager.addPendingEntry(ORV::AnimManager::kPendingInstanceDeletion, 7, nullptr);
  // Starting at 0 shows that the lookup, which goes by the pose's address, really writes the key
  // 5.
  std::uint32_t key = 0;
  ASSERT_TRUE(m_manager.findQueuedPose(&pose, key));
  EXPECT_EQ(key, 5u);
  // Only the entry with key 6 goes; 5 and 7 remain, hence two.
  m_manager.removeActorEntries(6);
  EXPECT_EQ(m_manager.getPendingEntries().size(), 2u);
  // no id server: the actors are gone, their entries dropped silently
  m_manager.endFrame();
  EXPECT_TRUE(m_manager.getPendingEntries().empty());
  EXPECT_FALSE(m_manager.findQueuedPose(&pose, key));
}
