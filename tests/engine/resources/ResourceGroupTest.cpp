// Resource groups: one physical user on the group reaches every child,
// readiness waits for every child (nested groups included), duplicates, static
// groups, removal and the logical users a group holds.

#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "platform/Log.h"
#include "support/LogCapture.h"

using ORV::Resource;
using ORV::ResourceGroup;
using ORV::ResourceHandle;
using ORV::ResourceManager;
using ResourceTest::journal;
using ResourceTest::path;
namespace ResourceType = ORV::ResourceType;

namespace {

class ResourceGroupTest : public ::testing::Test {
 protected:
  ResourceGroupTest() { m_groupHandle = m_manager.getResource(ResourceType::kGroup, ORV::FilePath()); }
  ~ResourceGroupTest() override { m_manager.release(m_groupHandle); }

  ResourceGroup& group() { return *static_cast<ResourceGroup*>(m_groupHandle.get()); }
  ResourceHandle texture(const char* name) {
    return m_manager.getResource(ResourceType::kTexture, path(name));
  }

  ResourceTest::TestTypes m_types;
  ResourceManager m_manager;
  ResourceHandle m_groupHandle;
};

}  // namespace

TEST_F(ResourceGroupTest, physicalUserOnTheGroupLoadsEveryChildAndReadinessFollows) {
  group().addResourceByPath(ResourceType::kTexture, path("a.tga"));
  ResourceHandle b = group().addResourceByPath(ResourceType::kSound, path("b.wav"));
  EXPECT_EQ(journal().loads, 0u);
  group().updateReady();
  EXPECT_FALSE(group().isLoaded());  // not physically loaded: never ready

  m_manager.addPhysicalUser(&group());
  EXPECT_EQ(journal().loads, 2u);
  EXPECT_FALSE(group().isLoaded());  // ready only after a refresh
  group().updateReady();
  EXPECT_TRUE(group().isLoaded());
  EXPECT_EQ(group().getLoadedWord(), 0u);

  // a child added to a loaded group loads at once and clears ready
  ResourceHandle c = texture("c.tga");
  EXPECT_TRUE(group().addResource(c.get(), false, false));
  EXPECT_TRUE(c.get()->isLoaded());
  EXPECT_TRUE(c.get()->isGrouped());
  EXPECT_FALSE(group().isLoaded());
  group().updateReady();
  EXPECT_TRUE(group().isLoaded());
  EXPECT_EQ(journal().loads, 3u);

  m_manager.removePhysicalUser(&group());
  EXPECT_FALSE(group().isLoaded());
  EXPECT_FALSE(b.get()->isLoaded());
  EXPECT_EQ(journal().releases, 3u);
}

TEST_F(ResourceGroupTest, duplicateCheckRefusesTheSecondEntryButStillClearsReady) {
  ResourceHandle a = texture("a.tga");
  m_manager.addPhysicalUser(&group());
  group().updateReady();
  ASSERT_TRUE(group().isLoaded());

  EXPECT_TRUE(group().addResource(a.get(), false, true));
  group().updateReady();
  ASSERT_TRUE(group().isLoaded());
  EXPECT_FALSE(group().addResource(a.get(), false, true));
  EXPECT_FALSE(group().isLoaded());
  EXPECT_EQ(group().getChildren().size(), 1u);
  EXPECT_EQ(a.get()->getPhysicalUsers(), 1u);

  EXPECT_TRUE(group().addResource(a.get(), true, false));
  EXPECT_EQ(group().getChildren().size(), 2u);
  EXPECT_EQ(a.get()->getPhysicalUsers(), 2u);
  EXPECT_EQ(a.get()->getLogicalUsers(), 2u);
  EXPECT_FALSE(group().addResource(nullptr, true, false));

  // through the manager: only into a group, without a user, without duplicates
  ResourceHandle g = m_groupHandle;
  m_manager.addToGroupIfGroup(g, a);
  m_manager.addToGroupIfGroup(a, g);
  EXPECT_EQ(group().getChildren().size(), 2u);
  ResourceHandle d = texture("d.tga");
  m_manager.addToGroupIfGroup(g, d);
  EXPECT_TRUE(group().contains(d));
  EXPECT_EQ(d.get()->getLogicalUsers(), 1u);  // the caller's user now belongs to the group
}

TEST_F(ResourceGroupTest, addResourceByPathTwiceAddsOnceWithOneLogicalUser) {
  ResourceHandle first = group().addResourceByPath(ResourceType::kTexture, path("a.tga"));
  ResourceHandle second = group().addResourceByPath(ResourceType::kTexture, path("A.TGA"));
  EXPECT_EQ(first, second);
  EXPECT_EQ(group().getChildren().size(), 1u);
  EXPECT_EQ(first.get()->getLogicalUsers(), 1u);

  // a resource someone else holds joins with one more logical user
  ResourceHandle held = texture("b.tga");
  group().addResourceByPath(ResourceType::kTexture, path("b.tga"));
  EXPECT_EQ(held.get()->getLogicalUsers(), 2u);
  m_manager.release(held);

  EXPECT_FALSE(group().addResourceByPath(5, path("x")).isValid());
  EXPECT_EQ(group().getChildren().size(), 2u);
  ResourceHandle g1 = group().addResourceByPath(ResourceType::kGroup, ORV::FilePath());
  ResourceHandle g2 = group().addResourceByPath(ResourceType::kGroup, ORV::FilePath());
  EXPECT_NE(g1, g2);
  EXPECT_EQ(group().getChildren().size(), 4u);
}

TEST_F(ResourceGroupTest, removingAChildTakesItsPhysicalAndLogicalUser) {
  ResourceHandle kept = texture("kept.tga");
  group().addResource(kept.get(), true, false);
  group().addResourceByPath(ResourceType::kTexture, path("owned.tga"));
  m_manager.addPhysicalUser(&group());

  EXPECT_TRUE(group().removeResource(kept));
  EXPECT_FALSE(kept.get()->isLoaded());  // that was its last physical user
  EXPECT_EQ(kept.get()->getLogicalUsers(), 1u);
  EXPECT_FALSE(group().removeResource(kept));

  // the caller's handle may be the group's own entry
  EXPECT_TRUE(group().removeResource(group().getChildren()[0]));
  EXPECT_EQ(journal().destroyed, 1u);  // its last logical user
  EXPECT_TRUE(group().getChildren().empty());
  EXPECT_TRUE(group().isLoaded());  // refreshed after the removal: an empty loaded group is ready
  m_manager.release(kept);
}

TEST_F(ResourceGroupTest, staticGroupMakesItsChildrenStatic) {
  ResourceHandle before = group().addResourceByPath(ResourceType::kTexture, path("a.tga"));
  group().setStatic(true);
  EXPECT_TRUE(before.get()->isStatic());
  ResourceHandle after = group().addResourceByPath(ResourceType::kTexture, path("b.tga"));
  EXPECT_TRUE(after.get()->isStatic());
  group().setStatic(false);
  EXPECT_FALSE(after.get()->isStatic());
}

TEST_F(ResourceGroupTest, nestedGroupAndFailedChildHoldReadinessBack) {
  ResourceHandle innerHandle = group().addResourceByPath(ResourceType::kGroup, ORV::FilePath());
  auto& inner = *static_cast<ResourceGroup*>(innerHandle.get());
  ResourceHandle broken = inner.addResourceByPath(ResourceType::kTexture, path("broken.tga"));
  inner.addResourceByPath(ResourceType::kSound, path("ok.wav"));

  m_manager.addPhysicalUser(&group());
  EXPECT_TRUE(inner.isPhysicallyLoaded());
  group().updateReady();  // refreshes the inner group first
  EXPECT_FALSE(inner.isLoaded());
  EXPECT_FALSE(group().isLoaded());

  EXPECT_TRUE(inner.removeResource(broken));
  group().updateReady();
  EXPECT_TRUE(inner.isLoaded());
  EXPECT_TRUE(group().isLoaded());

  // destroying the outer group hands the inner one and its children back
  m_manager.release(m_groupHandle);
  m_groupHandle = m_manager.getResource(ResourceType::kGroup, ORV::FilePath());
  EXPECT_EQ(journal().destroyed, 2u);
  EXPECT_TRUE(m_manager.getMap(ResourceType::kTexture).empty());
  EXPECT_TRUE(m_manager.getMap(ResourceType::kSound).empty());
}
