// The actors' resource service over the resource manager: an actor's group
// holds its template's group and the resources its components add, loads them
// with the actor's request, and keeps the actor unready until all are loaded.

#include <gtest/gtest.h>

#include <memory>

#include "ActorTestSupport.h"
#include "engine/actors/ActorResources.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceTestSupport.h"

using namespace ActorTest;
using ORV::Actor;
using ResourceTest::journal;
using ResourceTest::path;

namespace {

class ActorResourcesTest : public ActorFixture {
 protected:
  ActorResourcesTest() {
    ORV::actorServices().resources = &m_service;
    ORV::ResourceHandle group = m_manager.getOrCreateResource(ORV::ResourceType::kGroup, ORV::FilePath());
    m_templateGroup = static_cast<ORV::ResourceGroup*>(group.get());
    m_templateGroup->addResourceByPath(ORV::ResourceType::kTexture, path("hero.png"));
    m_templates.add("a.act", {&m_templateA}).resourceGroup = m_templateGroup;
  }
  ~ActorResourcesTest() override {
    m_manager.releasePointer(m_templateGroup);
    ORV::actorServices().resources = nullptr;
  }

  ResourceTest::TestTypes m_types;
  ORV::ResourceManager m_manager;
  ORV::ActorResources m_service;
  ORV::ResourceGroup* m_templateGroup = nullptr;
};

TEST_F(ActorResourcesTest, anActorIsReadyOnlyOnceItsTemplateResourcesAreLoaded) {
  auto actor = makeActor("a.act");
  ORV::ResourceGroup* group = actor->getResourceGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getType(), ORV::ResourceType::kGroup);
  EXPECT_TRUE(group->contains(ORV::ResourceHandle(m_templateGroup)));

  // nothing is loaded before the actor asks
  EXPECT_FALSE(actor->checkResourcesReady());
  EXPECT_EQ(journal().loads, 0u);
  actor->requestResources();
  EXPECT_EQ(journal().loads, 1u);
  EXPECT_TRUE(actor->checkResourcesReady());

  actor->releaseResources();
  EXPECT_EQ(journal().releases, 1u);
  EXPECT_FALSE(actor->checkResourcesReady());

  // the actor's group goes with the actor; the template keeps its own
  actor.reset();
  EXPECT_EQ(m_templateGroup->getLogicalUsers(), 1u);
  EXPECT_EQ(m_manager.getMap(ORV::ResourceType::kTexture).size(), 1u);
}

TEST_F(ActorResourcesTest, resourcesAddedByAnActorLoadWithItAndGoWhenRemoved) {
  auto actor = makeActor("a.act");
  actor->requestResources();
  ASSERT_TRUE(actor->checkResourcesReady());

  // added while loaded: loaded at once, the same number for the same file
  const std::uint32_t shadow = actor->addResource(ORV::ResourceType::kTexture, path("shadow.png"));
  ASSERT_NE(shadow, 0u);
  EXPECT_EQ(actor->addResource(ORV::ResourceType::kTexture, path("shadow.png")), shadow);
  EXPECT_EQ(journal().loads, 2u);
  ORV::Resource* texture = m_service.findResource(shadow);
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->isLoaded());
  EXPECT_TRUE(actor->checkResourcesReady());

  // a type without a class gives no number
  EXPECT_EQ(actor->addResource(2, path("nothing.bin")), 0u);

  actor->removeResource(shadow);
  EXPECT_EQ(m_service.findResource(shadow), nullptr);
  EXPECT_EQ(m_manager.getMap(ORV::ResourceType::kTexture).count(path("shadow.png").getNameId().value()), 0u);
  actor->removeResource(shadow);

  // a file that does not load keeps the actor waiting
  actor->addResource(ORV::ResourceType::kTexture, path("broken.png"));
  EXPECT_FALSE(actor->checkResourcesReady());
}

TEST(ActorResourcesWithoutManagerTest, givesNoGroupNoNumberAndNeverReady) {
  ASSERT_EQ(ORV::ResourceManager::instance(), nullptr);
  ORV::ActorResources service;
  EXPECT_EQ(service.createGroup(), nullptr);
  EXPECT_EQ(service.addResource(nullptr, ORV::ResourceType::kTexture, path("x.png")), 0u);
  EXPECT_FALSE(service.isGroupReady(nullptr));
}

}  // namespace
