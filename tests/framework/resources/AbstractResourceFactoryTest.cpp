/*
 * Checks how a resource factory shares objects by name: the first use creates the object, later
 * uses count it, and the last unuse deletes it. Calls by name and by pointer must reach the same
 * counts. TestFactory supplies tracked resources and a log, from which the tests read how often
 * the real load, release and delete ran.
 */
#include <gtest/gtest.h>

#include <string>

#include "TrackedResource.h"
#include "framework/resources/AbstractResourceFactory.h"
#include "support/AssertCatcher.h"

namespace {

class TestFactory final : public Vesk::AbstractResourceFactory {
 public:
  // Pending unuses are run here because the deleted resources write to log, which is destroyed
  // once this body has ended.
  ~TestFactory() override { performDeferredUnuses(); }
  Vesk::Resource* createResource(const std::string& name) override {
    ++created;
    return new TrackedResource(log, name);
  }
  int created = 0;
  ResourceLog log;
};

}  // namespace

TEST(AbstractResourceFactoryTest, sameNameGivesSameObjectUntilLastUnuse) {
  TestFactory factory;
  Vesk::Resource* a = factory.useRes(std::string("hero.png"));
  Vesk::Resource* b = factory.useRes(std::string("hero.png"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(factory.created, 1);
  EXPECT_EQ(a->getMemoryMgr(), &factory);
  factory.unuseRes(std::string("hero.png"));
  EXPECT_EQ(factory.log.deletions, 0);
  // One use was given back by name and the other by pointer; together they bring the count from 2
  // to 0.
  factory.unuseRes(a);
  EXPECT_EQ(factory.log.deletions, 1);
  EXPECT_EQ(factory.getAllocation("hero.png").resource, nullptr);

  factory.useRes(std::string("hero.png"));
  EXPECT_EQ(factory.created, 2);
  factory.unuseRes(std::string("hero.png"));
}

TEST(AbstractResourceFactoryTest, loadCountsByNameAndObjectAgree) {
  TestFactory factory;
  Vesk::Resource* res = factory.useRes(std::string("jump.wav"));
  factory.loadRes(std::string("jump.wav"));
  factory.loadRes(res);
  EXPECT_EQ(factory.log.loads, 1);
  // releaseAll and reloadAll drop and restore the data but leave the load count at 2, so two
  // releases are still needed below.
  factory.releaseAll();
  factory.reloadAll();
  EXPECT_EQ(factory.log.releases, 1);
  EXPECT_EQ(factory.log.loads, 2);
  factory.releaseRes(res);
  factory.releaseRes(std::string("jump.wav"));
  EXPECT_EQ(factory.log.releases, 2);
  EXPECT_EQ(factory.getAllocation("jump.wav").nbLoad, 0);
  factory.unuseRes(res);
  EXPECT_EQ(factory.log.deletions, 1);
}

TEST(AbstractResourceFactoryTest, outsideResourceIsRecordedByItsName) {
  TestFactory factory;
  ResourceLog log;
  auto* res = new TrackedResource(log, "made-elsewhere");
  factory.useRes(res);
  EXPECT_EQ(factory.useRes(std::string("made-elsewhere")), res);
  EXPECT_EQ(factory.created, 0);
  factory.unuseRes(res);
  factory.unuseLater(res);
  // The queued unuse must run before the test ends: log is declared after factory and is destroyed
  // first, and the resource writes to it when deleted.
  factory.execute(16);
  EXPECT_EQ(log.deletions, 1);
}

TEST(AbstractResourceFactoryTest, violationsStopTheProgram) {
  TestSupport::AssertCatcher catcher;
  TestFactory factory;
  EXPECT_THROW(factory.unuseRes(std::string("never-used")), TestSupport::AssertionFired);
  EXPECT_THROW(factory.loadRes(std::string("never-used")), TestSupport::AssertionFired);
  Vesk::Resource* res = factory.useRes(std::string("a"));
  factory.loadRes(res);
  EXPECT_THROW(factory.unuseRes(res), TestSupport::AssertionFired);
  ResourceLog log;
  TrackedResource impostor(log, "a");
  // A different object under a recorded name is refused, as one name stands for one object.
  EXPECT_THROW(factory.useRes(&impostor), TestSupport::AssertionFired);
  factory.releaseRes(res);
  delete res;
}
