// The spawn pool: shared prototypes by template path, reference counts and instances.

#include <gtest/gtest.h>

#include "SpawnTestEnv.h"
#include "engine/resources/ResourceGroup.h"
#include "support/AssertCatcher.h"

using namespace SpawnTest;
using ORV::SpawnPool;

namespace {

// Checks the pool that shares one prototype actor among the users of a template path. Registering
// puts an entry id in the user's variable and counts a reference, copying an id counts another,
// and the release of the last one drops the entry together with its prototype. Instances are read
// from the archive kept in the entry, which is how the name test changes what a later instance is
// called. The fixture supplies a loaded scene to spawn into, and the test with resource groups
// swaps a stub into the global services for its duration.
class SpawnPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeScene("level.isc", {{"ACTORS", {thing("hero", 0.0f, 0.0f)}}});
    scene = env.loadLevel("level.isc");
    ASSERT_NE(scene, nullptr);
  }

  // Answers null both for an id without entry and for an entry whose prototype handle is 0, so
  // callers check the result before using it.
  ORV::Actor* prototypeOf(std::uint32_t id) const {
    const SpawnPool::Entry* entry = SpawnPool::instance()->findEntry(id);
    return entry != nullptr && entry->prototype.value() != 0 ? ORV::Actor::fromHandle(entry->prototype)
                                                             : nullptr;
  }

  SpawnEnv env;
  ORV::Scene* scene = nullptr;
  const ORV::FilePath bullet = ORV::FilePath::fromCString("actors/thing.act");
};

TEST_F(SpawnPoolTest, usersShareOneEntryUntilTheLastReleases) {
  std::uint32_t first = SpawnPool::kNoEntry;
  std::uint32_t second = SpawnPool::kNoEntry;
  ASSERT_TRUE(SpawnPool::registerWithGroup(nullptr, first, bullet));
  ASSERT_TRUE(SpawnPool::registerWithGroup(nullptr, second, bullet));
  // The id is the name id of the path itself, which is why two separate registrations of one path
  // end at the same entry.
  EXPECT_EQ(first, bullet.getNameId().value());
  EXPECT_EQ(first, second);
  SpawnPool* pool = SpawnPool::instance();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->getEntryCount(), 1u);
  EXPECT_EQ(pool->findEntry(first)->references, 2u);
  ORV::Actor* prototype = prototypeOf(first);
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(prototype->getSceneHandle(), pool->getSceneHandle());
  // A handle is kept because the raw pointer would dangle after the last release, while the handle
  // then resolves to null.
  const ORV::ObjectHandle handle = prototype->getHandle();

  // a variable that already holds an id adds nothing
  ASSERT_TRUE(SpawnPool::registerWithGroup(nullptr, first, bullet));
  EXPECT_EQ(pool->findEntry(first)->references, 2u);

  // The release leaves the id in the variable, so the variable still looks registered afterwards.
  // Its reference is gone all the same, and the one that remains belongs to the second user.
  SpawnPool::releaseHandle(first);
  EXPECT_EQ(first, bullet.getNameId().value());
  EXPECT_EQ(pool->findEntry(second)->references, 1u);
  EXPECT_NE(handle.getObject(), nullptr);
  SpawnPool::releaseHandle(second);
  EXPECT_EQ(pool->findEntry(second), nullptr);
  EXPECT_EQ(handle.getObject(), nullptr);
  // releasing an id without entry, or none, changes nothing
  SpawnPool::releaseHandle(second);
  std::uint32_t none = SpawnPool::kNoEntry;
  SpawnPool::releaseHandle(none);
  EXPECT_EQ(pool->getEntryCount(), 0u);
}

TEST_F(SpawnPoolTest, copiedIdsCountAReferenceThatAReleaseBalances) {
  std::uint32_t id = SpawnPool::kNoEntry;
  ASSERT_TRUE(SpawnPool::registerWithGroup(nullptr, id, bullet));
  std::uint32_t copy = 0;
  SpawnPool::copyHandle(copy, id);
  EXPECT_EQ(copy, id);
  EXPECT_EQ(SpawnPool::instance()->findEntry(id)->references, 2u);
  SpawnPool::releaseHandle(copy);
  EXPECT_EQ(SpawnPool::instance()->findEntry(id)->references, 1u);
  std::uint32_t none = SpawnPool::kNoEntry;
  // Copying the empty id only overwrites the target: the count stays at 1.
  SpawnPool::copyHandle(copy, none);
  EXPECT_EQ(copy, SpawnPool::kNoEntry);
  EXPECT_EQ(SpawnPool::instance()->findEntry(id)->references, 1u);
}

TEST_F(SpawnPoolTest, instancesAreIndependentSpawnedActorsOutsideTheRecords) {
  std::uint32_t id = SpawnPool::kNoEntry;
  ASSERT_TRUE(SpawnPool::registerWithGroup(nullptr, id, bullet));
  ORV::Actor* prototype = prototypeOf(id);

  ORV::Actor* a = SpawnPool::instantiate(id, scene, {3.0f, 4.0f, 0.0f}, 0.5f);
  ORV::Actor* b = SpawnPool::instantiate(id, scene, {-3.0f, 1.0f, 0.0f}, 0.0f);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, prototype);
  EXPECT_NE(a->getUniqueId(), b->getUniqueId());
  EXPECT_EQ(a->getSceneHandle(), scene->getHandle());
  EXPECT_TRUE(a->isSpawned());
  EXPECT_EQ(a->isRestorable(), 0u);
  EXPECT_FALSE(env.actors.hasRecord(*a));
  EXPECT_FALSE(a->isDataError());
  EXPECT_FLOAT_EQ(a->getPos().x, 3.0f);
  EXPECT_FLOAT_EQ(a->getPos().y, 4.0f);
  EXPECT_FLOAT_EQ(a->getAngle(), 0.5f);
  EXPECT_FLOAT_EQ(a->getInitialPos().x, 3.0f);

  // Two instances were made and one is destroyed, yet the count is still the 1 from the
  // registration: instances hold no reference of their own, and neither the prototype nor the
  // other instance is touched.
  a->requestDestroy();
  scene->flushPending(false);
  EXPECT_EQ(prototypeOf(id), prototype);
  EXPECT_EQ(SpawnPool::instance()->findEntry(id)->references, 1u);
  EXPECT_FLOAT_EQ(b->getPos().x, -3.0f);
  // An id that was not registered gives no actor.
  EXPECT_EQ(SpawnPool::instantiate(0x1234u, scene, {}, 0.0f), nullptr);
}

TEST_F(SpawnPoolTest, anInstanceNameLosesItsNumberSuffix) {
  std::uint32_t id = SpawnPool::kNoEntry;
  ASSERT_TRUE(SpawnPool::registerWithGroup(nullptr, id, bullet));
  // name the prototype and write its copy again, as a named prototype would be
  ORV::Actor* prototype = prototypeOf(id);
  prototype->setName("bullet@12");
  ORV::MemoryArchive* archive = SpawnPool::instance()->findEntry(id)->archive.get();
  // The archive is put back to its start first and switched to writing second, so that the
  // serializer below writes the renamed prototype from the beginning.
  archive->rewindForReading();
  archive->setReading(false);
  {
    ORV::CSerializerObjectBinary writer(archive, false);
    prototype->serialize(writer, 0x80);
  }
  ORV::Actor* instance = SpawnPool::instantiate(id, scene, {}, 0.0f);
  ASSERT_NE(instance, nullptr);
  // The copy was written as "bullet@12"; the instance drops the part from the @ on.
  EXPECT_STREQ(instance->getName().cStr(), "bullet");
}

/// Actor resource groups without a resource manager: counted groups only.
class GroupsOnly final : public ORV::IActorResources {
 public:
  /// A new resource starts with one logical user.
  ORV::ResourceGroup* createGroup() override { return new ORV::ResourceGroup(); }
  void releaseGroup(ORV::ResourceGroup* group) override { group->releaseResource(); }
  void addPhysicalUser(ORV::ResourceGroup* group) override {}
  void removePhysicalUser(ORV::ResourceGroup* group) override {}
  // Answering ready at once means that no test step has to wait for loading.
  bool isGroupReady(ORV::ResourceGroup* group) override { return true; }
  void clearGroup(ORV::ResourceGroup* group) override { group->clear(); }
  bool hasMembers(ORV::ResourceGroup* group) override { return !group->getChildren().empty(); }
  void addChildGroup(ORV::ResourceGroup* group, ORV::ResourceGroup* child) override {
    group->addResource(child, true, true);
  }
  // Single files are not tracked here; the groups and their child links are all that the test
  // counts.
  std::uint32_t addResource(ORV::ResourceGroup*, std::uint32_t, const ORV::FilePath&) override { return 0; }
  void removeResource(ORV::ResourceGroup*, std::uint32_t) override {}
};

TEST_F(SpawnPoolTest, eachRegistrationLoadsThePrototypesResourcesWithTheUser) {
  GroupsOnly groups;
  // The global table now points at a local object, so it has to be cleared before this test ends.
  ORV::actorServices().resources = &groups;
  {
    auto user = std::make_unique<ORV::Actor>();
    std::uint32_t first = SpawnPool::kNoEntry;
    std::uint32_t second = SpawnPool::kNoEntry;
    ASSERT_TRUE(SpawnPool::registerForActor(user.get(), first, bullet));
    ASSERT_TRUE(SpawnPool::registerForActor(user.get(), second, bullet));
    ORV::ResourceGroup* own = prototypeOf(first)->getResourceGroup();
    ASSERT_NE(own, nullptr);
    // one child per registration, each with its logical user
    const auto& children = user->getResourceGroup()->getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].get(), own);
    EXPECT_EQ(children[1].get(), own);
    // The group starts with 1 logical user and each of the two registrations adds 1, which makes
    // 3.
    EXPECT_EQ(own->getLogicalUsers(), 3u);

    // a prototype with resources needs a group to load them with
    std::uint32_t orphan = SpawnPool::kNoEntry;
    {
      TestSupport::AssertCatcher catcher;
      EXPECT_THROW(SpawnPool::registerWithGroup(nullptr, orphan, bullet), TestSupport::AssertionFired);
    }
    // Both ids are released while the user actor and the stub service still exist.
    SpawnPool::releaseHandle(first);
    SpawnPool::releaseHandle(second);
  }
  // The pool is destroyed before the service pointer is cleared, so that any group it still has to
  // give back finds the service that made it.
  SpawnPool::destroy();
  ORV::actorServices().resources = nullptr;
}

TEST_F(SpawnPoolTest, registrationFailuresLeaveTheVariableEmpty) {
  std::uint32_t id = SpawnPool::kNoEntry;
  // An empty path is an ordinary failure answered with false, whereas a missing actor further down
  // is a caller's mistake and asserts, even with a valid path.
  EXPECT_FALSE(SpawnPool::registerWithGroup(nullptr, id, ORV::FilePath()));
  EXPECT_EQ(id, SpawnPool::kNoEntry);
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(SpawnPool::registerForActor(nullptr, id, bullet), TestSupport::AssertionFired);
}

}  // namespace
