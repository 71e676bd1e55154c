// Actor templates: an actor file written through the serializer, read by the
// template database, shared by the actors that resolve it, duplicates of a
// component class reduced at load, deleted with its last actor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorTestSupport.h"
#include "engine/actors/Actor_Template.h"
#include "engine/core/SerializeContainers.h"
#include "engine/templates/TemplateDatabase.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using namespace ActorTest;
using ORV::Actor;
using ORV::Actor_Template;
using ORV::FilePath;

class ActorTemplateTest : public ActorFixture {
 protected:
  ActorTemplateTest() {
    ORV::registerClass<TestCompA_Template>(m_database.getComponentTemplateFactory());
    ORV::registerClass<TestCompB_Template>(m_database.getComponentTemplateFactory());
    m_database.setLoadingEnabled(true);
    // no source installed: actors go to the template database
    ORV::actorServices().templates = nullptr;
  }
  ~ActorTemplateTest() override { m_database.clear(); }

  /// Writes "<name>.ckd" holding a template listing components B, A, B with the given flags.
  void writeTemplate(const std::string& name) {
    Actor_Template written;
    written.m_startPaused = 1;
    written.m_depth = 3.0f;
    written.m_forceDepth = 1;
    written.m_minScale = ORV::Vector2(0.5f, 0.0f);
    written.addComponentTemplate(new TestCompB_Template());
    written.addComponentTemplate(new TestCompA_Template());
    written.addComponentTemplate(new TestCompB_Template());
    const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(written, ORV::SerializeFlags::kData);
    m_dir.write("data/" + name + ".ckd", std::string(bytes.begin(), bytes.end()));
  }

  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path() / "data", m_dir.path() / "user"};
  Vesk::IPFileMgr m_fileMgr;
  ORV::TemplateDatabase m_database;
};

TEST_F(ActorTemplateTest, actorsOfOneFileShareItsTemplateUntilTheLastGoes) {
  writeTemplate("enemy.act");
  auto first = makeActor("enemy.act");
  auto second = makeActor("enemy.act");
  ASSERT_NE(first->getTemplate(), nullptr);
  EXPECT_EQ(first->getTemplate(), second->getTemplate());
  // B, A, B reduced to B, A at template load; the actor follows the template order
  EXPECT_EQ(first->getTemplate()->getComponentTemplates().size(), 2u);
  ASSERT_EQ(first->getComponents().size(), 2u);
  EXPECT_EQ(first->getComponents()[0]->getClassId(), TestCompB::kClassId);
  EXPECT_EQ(first->getComponents()[1]->getClassId(), TestCompA::kClassId);
  EXPECT_EQ(first->getComponents()[0]->getTemplate()->getOwnerTemplate(), first->getTemplate());
  // template values: forced depth, start paused, scale limit
  EXPECT_EQ(first->getPos().z, 3.0f);
  EXPECT_FALSE(first->isRunning());
  first->setScale(ORV::Vector2(0.1f, 0.1f));
  EXPECT_EQ(first->getScale(), ORV::Vector2(0.5f, 0.1f));

  const FilePath path = FilePath::fromCString("enemy.act");
  first.reset();
  EXPECT_TRUE(m_database.isTemplateLoaded(path));
  second.reset();
  EXPECT_FALSE(m_database.isTemplateLoaded(path));
}

TEST_F(ActorTemplateTest, missingOrDamagedFileLeavesTheActorInDataError) {
  m_dir.write("data/broken.act.ckd", std::string("\x00\x00", 2));
  for (const char* path : {"missing.act", "broken.act"}) {
    SCOPED_TRACE(path);
    auto actor = makeActor(path);
    EXPECT_EQ(actor->getTemplate(), nullptr);
    EXPECT_TRUE(actor->isDataError());
  }
}
