// Resource manager: one resource per type and path, logical and physical
// counts, deletion at the last logical user, types without a class, shut-down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "platform/Log.h"
#include "support/AssertCatcher.h"
#include "support/LogCapture.h"

using ORV::Resource;
using ORV::ResourceHandle;
using ORV::ResourceManager;
using ResourceTest::journal;
using ResourceTest::path;
namespace ResourceType = ORV::ResourceType;

namespace {

// Drives the resource manager through handles and checks the user counts on each resource against
// the journal of loads, releases and deletions kept by the test resource types. Logical users keep
// a resource in existence, physical users keep its data in memory, and a handle going out of scope
// gives up neither, so the tests release by hand. Journal totals are compared as absolute numbers,
// so a test relies on starting from an empty journal. m_types stands before m_manager so that the
// test classes are installed first and are still there when the manager deletes what is left.
class ResourceManagerTest : public ::testing::Test {
 protected:
  ResourceTest::TestTypes m_types;
  ResourceManager m_manager;
  TestSupport::LogCapture m_log;
};

}  // namespace

TEST_F(ResourceManagerTest, oneResourcePerTypeAndNormalisedPath) {
  ResourceHandle first = m_manager.getResource(ResourceType::kTexture, path("World/Jungle/leaf.tga"));
  ASSERT_TRUE(first.isValid());
  EXPECT_EQ(first.get()->getLogicalUsers(), 1u);
  EXPECT_EQ(first.get()->getPhysicalUsers(), 0u);
  EXPECT_FALSE(first.get()->isLoaded());
  EXPECT_EQ(journal().loads, 0u);  // nothing loads on creation

  // Letter case, backslashes and doubled slashes all fold into the same path id.
  for (const char* same : {"world/jungle/leaf.tga", "WORLD\\Jungle\\LEAF.TGA", "world//jungle/leaf.tga"}) {
    SCOPED_TRACE(same);
    ResourceHandle again = m_manager.getOrCreateResource(ResourceType::kTexture, path(same));
    EXPECT_EQ(again, first);
  }
  // One user from the first request and one from each of the three spellings: asking for an
  // existing resource also counts as a use.
  EXPECT_EQ(first.get()->getLogicalUsers(), 4u);

  ResourceHandle sound = m_manager.getResource(ResourceType::kSound, path("world/jungle/leaf.tga"));
  ASSERT_TRUE(sound.isValid());
  EXPECT_NE(sound, first);
  EXPECT_EQ(sound.get()->getSelf(), sound);

  // type 12 looks in type order: the texture before the sound of the same path
  ResourceHandle found;
  ASSERT_TRUE(m_manager.findResource(found, path("world/jungle/leaf.tga").getNameId(), ResourceType::kAny));
  EXPECT_EQ(found, first);
  ASSERT_TRUE(m_manager.findResource(found, path("world/jungle/leaf.tga").getNameId(), ResourceType::kSound));
  EXPECT_EQ(found, sound);
  EXPECT_FALSE(m_manager.findResource(found, path("none.tga").getNameId(), ResourceType::kAny));
  EXPECT_EQ(first.get()->getLogicalUsers(), 4u);  // finding adds no user

  // Four releases match the four users counted above; one fewer would leave the texture in the
  // map.
  for (int i = 0; i < 4; ++i) m_manager.release(first);
  m_manager.release(sound);
  EXPECT_EQ(journal().destroyed, 2u);
  EXPECT_TRUE(m_manager.getMap(ResourceType::kTexture).empty());
}

TEST_F(ResourceManagerTest, firstPhysicalUserLoadsAndLastUnloads) {
  ResourceHandle h = m_manager.getResource(ResourceType::kTexture, path("a.tga"));
  // The handle and pointer forms raise the same count, so the second call finds the data loaded
  // and does not load again.
  m_manager.addPhysicalUserByHandle(h);
  m_manager.addPhysicalUser(h.get());
  EXPECT_EQ(journal().loads, 1u);
  EXPECT_TRUE(h.get()->isLoaded());
  EXPECT_EQ(h.get()->getPhysicalUsers(), 2u);

  m_manager.removePhysicalUserByHandle(h);
  EXPECT_TRUE(h.get()->isLoaded());
  m_manager.removePhysicalUser(h.get());
  EXPECT_FALSE(h.get()->isLoaded());
  EXPECT_EQ(journal().releases, 1u);
  // The count stops at 0 instead of wrapping, and the data is not released a second time.
  m_manager.removePhysicalUser(h.get());  // already 0: nothing
  EXPECT_EQ(h.get()->getPhysicalUsers(), 0u);
  EXPECT_EQ(journal().releases, 1u);

  // reload only with a physical user
  h.get()->reload();
  EXPECT_EQ(journal().loads, 1u);
  m_manager.addPhysicalUser(h.get());
  h.get()->reload();
  // One load from the start of the test, one for the new physical user and one for the reload. The
  // reload also frees the old data first, which brings releases to 2.
  EXPECT_EQ(journal().loads, 3u);
  EXPECT_EQ(journal().releases, 2u);
  EXPECT_TRUE(h.get()->isLoaded());
  m_manager.removePhysicalUser(h.get());
  m_manager.release(h);
}

TEST_F(ResourceManagerTest, lastLogicalUserUnloadsRemovesAndDeletes) {
  ResourceHandle h = m_manager.getResource(ResourceType::kTexture, path("a.tga"));
  // Two logical users now, so the first release below leaves the resource alive with its data
  // loaded.
  m_manager.addLogicalUser(h);
  m_manager.addPhysicalUser(h.get());
  m_manager.release(h);
  EXPECT_EQ(journal().destroyed, 0u);
  m_manager.release(h);  // the data goes with the resource, physical user or not
  EXPECT_EQ(journal().releases, 1u);
  EXPECT_EQ(journal().destroyed, 1u);
  EXPECT_TRUE(m_manager.getMap(ResourceType::kTexture).empty());

  // The same path gives a new resource with one user and no data: nothing carries over from the
  // deleted one.
  ResourceHandle fresh = m_manager.getResource(ResourceType::kTexture, path("a.tga"));
  EXPECT_EQ(fresh.get()->getLogicalUsers(), 1u);
  EXPECT_FALSE(fresh.get()->isLoaded());
  m_manager.release(fresh);
}

TEST_F(ResourceManagerTest, staticResourceSurvivesReleasesAndRemovals) {
  ResourceHandle h = m_manager.getResource(ResourceType::kTexture, path("font.tga"));
  m_manager.addPhysicalUser(h.get());
  h.get()->setStatic(true);
  // Without the static flag the first round would already unload and delete the resource. Both
  // counts stay at 1, so the ignored calls are not saved up for later.
  for (int i = 0; i < 3; ++i) {
    m_manager.removePhysicalUser(h.get());
    m_manager.release(h);
  }
  EXPECT_EQ(journal().destroyed, 0u);
  EXPECT_TRUE(h.get()->isLoaded());
  EXPECT_EQ(h.get()->getPhysicalUsers(), 1u);
  EXPECT_EQ(h.get()->getLogicalUsers(), 1u);

  // Clearing the flag frees nothing by itself; the physical and logical users still have to be
  // removed, and then the deletion goes through.
  h.get()->setStatic(false);
  m_manager.removePhysicalUser(h.get());
  m_manager.release(h);
  EXPECT_EQ(journal().destroyed, 1u);
}

TEST_F(ResourceManagerTest, typesWithoutClassAnswerNullAndGroupsAreAlwaysNew) {
  // All five types give an invalid handle, but just one of them leaves a log line.
  for (std::uint32_t type : {2u, 5u, 12u, 40u, ResourceType::kAnimTrack}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(m_manager.getOrCreateResource(type, path("x.anm")).isValid());
  }
  // the animation track's class is not installed in this program: said once
  ASSERT_EQ(m_log.size(), 1u);
  EXPECT_NE(m_log[0].find("x.anm"), std::string::npos);
  {
    // Types 4 and 11 fire an assertion instead of answering null; the catcher turns it into an
    // exception the test can expect, for this block only.
    TestSupport::AssertCatcher catcher;
    EXPECT_THROW(m_manager.getOrCreateResource(4, path("x")), TestSupport::AssertionFired);
    EXPECT_THROW(m_manager.getOrCreateResource(11, path("x")), TestSupport::AssertionFired);
  }

  ResourceHandle a = m_manager.getResource(ResourceType::kGroup, ORV::FilePath());
  ResourceHandle b = m_manager.getResource(ResourceType::kGroup, ORV::FilePath());
  ASSERT_TRUE(a.isValid());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.get()->getType(), ResourceType::kGroup);
  EXPECT_EQ(a.get()->getClassId(), Resource::kClassId);
  // Groups are not entered in the map, so two with the same empty path can exist side by side and
  // are reachable only through their handles.
  EXPECT_TRUE(m_manager.getMap(ResourceType::kGroup).empty());
  m_manager.release(a);
  m_manager.release(b);
}

TEST_F(ResourceManagerTest, texturesByIndexFollowPathIdOrder) {
  EXPECT_EQ(m_manager.getTextureByIndex(0), nullptr);
  std::vector<ResourceHandle> held;
  // Type 0 is the texture type, whose map getTextureByIndex walks.
  for (const char* name : {"a.tga", "b.tga", "c.tga"}) held.push_back(m_manager.getResource(0, path(name)));
  std::vector<std::uint32_t> ids;
  for (std::uint32_t n = 0; n < 3; ++n) {
    ASSERT_NE(m_manager.getTextureByIndex(n), nullptr);
    ids.push_back(m_manager.getTextureByIndex(n)->getPath().getNameId().value());
  }
  // The order is that of the numeric path ids, not of the names or of creation, so an index is no
  // lasting name for a texture: adding one with a smaller id shifts those after it.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(m_manager.getTextureByIndex(3), nullptr);
  for (ResourceHandle& h : held) m_manager.release(h);
}

TEST_F(ResourceManagerTest, failedLoadStaysCountedButNotLoadedAndIsReported) {
  ResourceHandle h = m_manager.getResource(ResourceType::kTexture, path("world/broken.tga"));
  m_manager.addPhysicalUser(h.get());
  // The user is counted although the load failed, so the caller's later removal still balances.
  EXPECT_EQ(h.get()->getPhysicalUsers(), 1u);
  EXPECT_EQ(h.get()->getLoadedWord(), 0u);
  EXPECT_FALSE(h.get()->isLoaded());
  ASSERT_EQ(m_log.size(), 1u);
  EXPECT_NE(m_log[0].find("world/broken.tga"), std::string::npos);
  m_manager.removePhysicalUser(h.get());
  EXPECT_EQ(journal().releases, 0u);  // nothing in memory, nothing to free
  m_manager.release(h);
}

// Uses no fixture because the manager has to be destroyed in the middle of the test, while types
// and the outliving handle stay in scope around it.
TEST(ResourceManagerShutdownTest, unloadsAndDeletesEverythingAndOwnersMayReleaseAfterwards) {
  ResourceTest::TestTypes types;
  ResourceHandle outliving;
  {
    ResourceManager manager;
    ResourceHandle loaded = manager.getResource(ResourceType::kTexture, path("a.tga"));
    manager.addPhysicalUser(loaded.get());
    // The returned handle is dropped but its logical user remains, so b.wav still exists when the
    // manager shuts down.
    manager.getResource(ResourceType::kSound, path("b.wav"));
    outliving = manager.getResource(ResourceType::kSound, path("c.wav"));
    // c.wav now has two logical users. Shut-down takes one, which leaves the 1 checked below and
    // keeps the resource from being deleted with a.tga and b.wav.
    manager.addLogicalUser(outliving);  // an owner that outlives the manager
  }
  EXPECT_EQ(ResourceManager::instance(), nullptr);
  EXPECT_EQ(journal().releases, 1u);
  EXPECT_EQ(journal().destroyed, 2u);
  ASSERT_EQ(outliving.get()->getLogicalUsers(), 1u);
  // With no manager left the owner releases through the resource itself, and this last user
  // deletes it.
  outliving.get()->releaseResource();
  EXPECT_EQ(journal().destroyed, 3u);
}
