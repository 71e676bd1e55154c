// Template database: a template file read once and shared by its clients,
// deleted with its last client; finishing (onLoaded) on first use; missing,
// damaged and wrong-class files; game material requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassFactory.h"
#include "engine/core/SerializeContainers.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/templates/TemplateClientList.h"
#include "engine/templates/TemplateDatabase.h"
#include "engine/templates/TemplatePickable.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using ORV::FilePath;
using ORV::NameId;
using ORV::TemplateDatabase;

namespace {

// ---- test template classes -----------------------------------------------------------

class TestActorTemplate;

/// Base of the parts a test actor template owns (read through the component-template factory).
class TestPart : public ORV::TemplateObjBase {
  ORV_DECLARE_CLASS(TestPart, ORV::TemplateObjBase)

 public:
  // The value is the only field written for a part. It does not call the base version, and `owner`
  // stays out of the data because onLoaded fills it in.
  void serializeFields(ORV::CSerializerObject& s, std::uint32_t) override { s.serializeI32("value", value); }
  std::int32_t value = 0;
  // Not owned. Null until TestActorTemplate::onLoaded points it at the template that holds the
  // part.
  const TestActorTemplate* owner = nullptr;
};

class TestPartA final : public TestPart {
  ORV_DECLARE_CLASS(TestPartA, TestPart)
  ORV_DECLARE_CREATABLE(TestPartA)
};

class TestPartB final : public TestPart {
  ORV_DECLARE_CLASS(TestPartB, TestPart)
  ORV_DECLARE_CREATABLE(TestPartB)
};

// Raised by both constructors of TestActorTemplate and lowered by its destructor, so it also
// counts the temporary in actorBytes while that lives. The fixture sets it back to 0 for each
// test.
int s_liveActorTemplates = 0;

/// A file template with a list of parts and a resource group, shaped like an actor template.
class TestActorTemplate final : public ORV::TemplatePickable {
  ORV_DECLARE_CLASS(TestActorTemplate, ORV::TemplatePickable)
  ORV_DECLARE_CREATABLE(TestActorTemplate)

 public:
  TestActorTemplate() { ++s_liveActorTemplates; }
  explicit TestActorTemplate(const FilePath& path) : ORV::TemplatePickable(path) { ++s_liveActorTemplates; }
  // The group is given back through the ResourceManager instance, so the manager must outlive each
  // template that has run onLoaded. A template that was never finished holds no group and skips
  // the release.
  ~TestActorTemplate() override {
    --s_liveActorTemplates;
    if (m_group.isValid()) ORV::ResourceManager::instance()->release(m_group);
  }

  // The order of these calls is the byte layout of the file: base fields, depth, tag, then the
  // part list. The damaged-count test patches a fixed offset, so a field added or widened before
  // the list would move the count away from it.
  void serializeFields(ORV::CSerializerObject& s, std::uint32_t flags) override {
    ORV::TemplatePickable::serializeFields(s, flags);
    s.serializeF32("depth", depth);
    s.serializeNameId("tag", tag);
    ORV::serializePolymorphicList(s, "COMPONENTS", parts, nullptr, flags);
  }

  // Finishing takes a resource group, points the parts at their owner and keeps the first part of
  // each class. It returns false when parts were pruned, and the database still hands out the
  // template, as the sharing test shows.
  bool onLoaded() override {
    ORV::ResourceManager& resources = *ORV::ResourceManager::instance();
    // Giving back a group from an earlier run first keeps a repeated onLoaded from holding two.
    if (m_group.isValid()) resources.release(m_group);
    m_group = resources.getResource(ORV::ResourceType::kGroup, FilePath());
    bool removed = false;
    // The size is read again on each pass because pruning shortens the list. With A1 B2 A3 A4 B5,
    // j = 0 drops A3 and A4, j = 1 drops B5, and the loop ends with A1 B2.
    for (std::size_t j = 0; j < parts.size(); ++j) {
      parts[j]->owner = this;
      // The call stands left of the `||` so that it runs on each pass. With the operands swapped,
      // the removal at j = 0 would short-circuit the later calls and B5 would stay.
      removed = ORV::removeLaterDuplicateClasses(parts, j) || removed;
    }
    ++onLoadedRuns;
    return !removed;
  }
  ORV::ResourceGroup* getResourceGroup() const override {
    // The cast holds because onLoaded requests this handle as kGroup.
    return static_cast<ORV::ResourceGroup*>(m_group.get());
  }

  float depth = 0.0f;
  NameId tag;
  std::vector<std::unique_ptr<TestPart>> parts;
  int onLoadedRuns = 0;

 private:
  ORV::ResourceHandle m_group;
};

/// Stands for the engine's material template class (its id is what material lookups test).
class MaterialBase : public ORV::TemplateObj {
  // This class is not declared creatable; the fixture registers GameMaterial, which derives from
  // it, with the template object factory.
  ORV_DECLARE_CLASS_NAMED(MaterialBase, "GameMaterial_Template", ORV::TemplateObj)

 public:
  MaterialBase() = default;
  explicit MaterialBase(const FilePath& path) : ORV::TemplateObj(path) {}
};

/// Stands for the game's material class that material requests load.
class GameMaterial final : public MaterialBase {
  ORV_DECLARE_CLASS_NAMED(GameMaterial, "Tav_GameMaterial_Template", MaterialBase)
  ORV_DECLARE_CREATABLE(GameMaterial)

 public:
  GameMaterial() = default;
  explicit GameMaterial(const FilePath& path) : MaterialBase(path) {}
  ~GameMaterial() override {
    if (m_group.isValid()) ORV::ResourceManager::instance()->release(m_group);
  }
  // Only `solid` is written, without the base version. writeDataFile and the loader both go
  // through this method, so the two sides agree.
  void serializeFields(ORV::CSerializerObject& s, std::uint32_t) override { s.serializeU32("solid", solid); }
  // The group taken here is the one requestTemplate later adds as a child of the requester's
  // group. Nothing is pruned, so the result is true.
  bool onLoaded() override {
    m_group = ORV::ResourceManager::instance()->getResource(ORV::ResourceType::kGroup, FilePath());
    return true;
  }
  ORV::ResourceGroup* getResourceGroup() const override {
    return static_cast<ORV::ResourceGroup*>(m_group.get());
  }

  std::uint32_t solid = 0;

 private:
  ORV::ResourceHandle m_group;
};

// ---- fixture -------------------------------------------------------------------------------

class TemplateDatabaseTest : public ::testing::Test {
 protected:
  // Parts go to the component factory and the material to the template object factory.
  // TestActorTemplate needs neither here: the tests name it as the template argument of
  // getTemplate, whereas requestTemplate is given just a path.
  TemplateDatabaseTest() {
    ORV::registerClass<TestPartA>(m_database.getComponentTemplateFactory());
    ORV::registerClass<TestPartB>(m_database.getComponentTemplateFactory());
    ORV::registerClass<GameMaterial>(m_database.getTemplateObjectFactory());
    // With loading disabled even an intact file gives no template, as the bad-file test checks at
    // its end.
    m_database.setLoadingEnabled(true);
    s_liveActorTemplates = 0;
  }
  // Clearing here deletes the remaining templates while m_resources still exists, which their
  // destructors need to release their groups.
  ~TemplateDatabaseTest() override { m_database.clear(); }

  template <class Object>
  void writeDataFile(const std::string& name, Object& object) {
    // `name` must carry the ".ckd" ending. Tests write it in lower case and without folders:
    // "materials/stone.gmt" is read from "data/stone.gmt.ckd".
    const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(object, ORV::SerializeFlags::kData);
    m_dir.write("data/" + name, std::string(bytes.begin(), bytes.end()));
  }

  /// The cooked bytes of an actor-like template listing parts A1 B2 A3 A4 B5.
  static std::string actorBytes() {
    // onLoaded never runs on this temporary, so all five parts are written, duplicates included,
    // and no group is taken.
    TestActorTemplate written;
    written.depth = 2.5f;
    written.tag = NameId::fromCString("enemy");
    // 0 makes a TestPartA and 1 a TestPartB. The value i + 1 records the original position, so a
    // test can tell which duplicate survived.
    const int classes[] = {0, 1, 0, 0, 1};
    for (int i = 0; i < 5; ++i) {
      std::unique_ptr<TestPart> part;
      if (classes[i] == 0) {
        part = std::make_unique<TestPartA>();
      } else {
        part = std::make_unique<TestPartB>();
      }
      part->value = i + 1;
      written.parts.push_back(std::move(part));
    }
    const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(written, ORV::SerializeFlags::kData);
    return std::string(bytes.begin(), bytes.end());
  }

  /// "<name>.ckd" in the data folder, holding actorBytes.
  void writeActorFile(const std::string& name) { m_dir.write("data/" + name + ".ckd", actorBytes()); }

  static std::vector<int> partValues(const TestActorTemplate& t) {
    std::vector<int> values;
    for (const auto& part : t.parts) values.push_back(part->value);
    return values;
  }

  bool logMentions(const std::string& text) const {
    for (const std::string& line : m_log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Member order matters: m_paths is built from m_dir, and m_database comes after m_resources so
  // that it is destroyed first.
  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path() / "data", m_dir.path() / "user"};
  Vesk::IPFileMgr m_fileMgr;
  TestSupport::LogCapture m_log;
  ORV::ResourceManager m_resources;
  TemplateDatabase m_database;
};

}  // namespace

TEST_F(TemplateDatabaseTest, twoUsersShareOneTemplateThatGoesWithTheLastOfThem) {
  writeActorFile("hero.act");
  const FilePath path = FilePath::fromCString("Actors/Hero.act");
  // Clients are told apart by address, so two ints with the same value are two different users.
  const int firstUser = 0;
  const int secondUser = 0;

  auto* first = m_database.getTemplate<TestActorTemplate>(&firstUser, path);
  ASSERT_NE(first, nullptr);
  m_database.addClient(path.getNameId(), &firstUser);
  std::filesystem::remove(m_dir.file("data/hero.act.ckd"));  // a second read would now fail
  // Other separators and letter case must still lead to the entry loaded above.
  auto* second =
      m_database.getTemplate<TestActorTemplate>(&secondUser, FilePath::fromCString("actors\\HERO.act"));
  m_database.addClient(path.getNameId(), &secondUser);
  // Adding the same client again leaves the count at 2, so a single removeClient is enough to let
  // it go.
  m_database.addClient(path.getNameId(), &secondUser);
  EXPECT_EQ(second, first);
  EXPECT_EQ(s_liveActorTemplates, 1);
  EXPECT_EQ(first->onLoadedRuns, 1);
  EXPECT_FALSE(first->isPending());
  ASSERT_EQ(m_database.getClients(path.getNameId())->size(), 2u);

  // what was written is what was read, later duplicates of a class pruned
  EXPECT_EQ(first->depth, 2.5f);
  EXPECT_EQ(first->tag, NameId::fromCString("enemy"));
  // actorBytes sets neither the scale nor the pickable word, so these are the defaults of the base
  // class.
  EXPECT_EQ(first->getDefaultScale().x, 1.0f);
  EXPECT_EQ(first->getPickableWord(), 1u);
  EXPECT_EQ(partValues(*first), (std::vector<int>{1, 2}));
  EXPECT_EQ(first->parts[1]->owner, first);
  EXPECT_NE(first->getResourceGroup(), nullptr);

  m_database.removeClient(path.getNameId(), &firstUser);
  m_database.removeClient(path.getNameId(), &firstUser);  // no longer listed: ignored
  EXPECT_TRUE(m_database.isTemplateLoaded(path));
  m_database.removeClient(path.getNameId(), &secondUser);
  EXPECT_FALSE(m_database.isTemplateLoaded(path));
  EXPECT_EQ(m_database.getClients(path.getNameId()), nullptr);
  EXPECT_EQ(s_liveActorTemplates, 0);
  // Deleting the template ran its destructor, which released the only group in use.
  EXPECT_TRUE(m_resources.getMap(ORV::ResourceType::kGroup).empty());
  EXPECT_TRUE(m_log.empty());
}

TEST_F(TemplateDatabaseTest, noFinishGetLeavesTheTemplatePendingUntilANormalGet) {
  writeActorFile("crate.act");
  const FilePath path = FilePath::fromCString("crate.act");
  // No client is registered in this test, so the template stays loaded until the fixture clears
  // the database.
  auto* raw = m_database.getTemplate<TestActorTemplate>(nullptr, path, TemplateDatabase::GetMode::NoFinish);
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(raw->isPending());
  // The duplicates are still present because pruning happens in onLoaded, which has not run.
  EXPECT_EQ(partValues(*raw), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(m_database.getTemplate<TestActorTemplate>(nullptr, path, TemplateDatabase::GetMode::NoFinish),
            raw);
  EXPECT_TRUE(raw->isPending());

  // a get for another class finishes it all the same but answers null
  EXPECT_EQ(m_database.getTemplate<GameMaterial>(nullptr, path), nullptr);
  EXPECT_FALSE(raw->isPending());
  EXPECT_EQ(raw->onLoadedRuns, 1);
  EXPECT_EQ(m_database.getTemplate<TestActorTemplate>(nullptr, path), raw);
  EXPECT_EQ(raw->onLoadedRuns, 1);
  EXPECT_EQ(partValues(*raw), (std::vector<int>{1, 2}));
  EXPECT_EQ(m_database.loadTemplate<GameMaterial>(path), nullptr);
}

TEST_F(TemplateDatabaseTest, badOrMissingFilesGiveNoTemplateAndSayWhichFile) {
  writeActorFile("good.act");
  const std::string good = actorBytes();
  // The cut falls in the part list, the last thing written, so reading runs out of data there.
  m_dir.write("data/short.act.ckd", good.substr(0, good.size() - 3));
  std::string hugeCount = good;
  hugeCount[24] = '\x7f';  // the part count (after angle, scale, word, depth, tag)
  m_dir.write("data/count.act.ckd", hugeCount);

  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"missing.act", "missing.act"},
      {"short.act", "short.act"},
      {"count.act", "count.act"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Without this, a message from the previous case could satisfy the check below.
    m_log.clear();
    EXPECT_EQ(m_database.getTemplate<TestActorTemplate>(nullptr, FilePath::fromCString(c.path)), nullptr);
    EXPECT_FALSE(m_database.isTemplateLoaded(FilePath::fromCString(c.path)));
    EXPECT_TRUE(logMentions(c.message));
  }
  // Failed loads must delete their half-read objects too, not just return null.
  EXPECT_EQ(s_liveActorTemplates, 0);

  m_database.setLoadingEnabled(false);
  m_log.clear();
  EXPECT_EQ(m_database.getTemplate<TestActorTemplate>(nullptr, FilePath::fromCString("good.act")), nullptr);
  EXPECT_TRUE(logMentions("good.act"));
}

TEST_F(TemplateDatabaseTest, clientListRegistersEachPathOnceAndReleasesThemAll) {
  writeActorFile("a.act");
  writeActorFile("b.act");
  const FilePath a = FilePath::fromCString("a.act");
  const FilePath b = FilePath::fromCString("b.act");
  const int actor = 0;
  {
    ORV::TemplateClientList list;
    list.add(a.getNameId());
    list.add(a.getNameId());
    list.add(b.getNameId());
    // Clients can be listed before the template is loaded, and adding the path twice gives one
    // entry.
    ASSERT_EQ(m_database.getClients(a.getNameId())->size(), 1u);
    m_database.getTemplate<TestActorTemplate>(&list, a);
    m_database.getTemplate<TestActorTemplate>(&list, b);
    m_database.addClient(b.getNameId(), &actor);
    EXPECT_EQ(s_liveActorTemplates, 2);
  }
  // the list's destructor let go of both paths: b keeps its other client
  EXPECT_FALSE(m_database.isTemplateLoaded(a));
  EXPECT_TRUE(m_database.isTemplateLoaded(b));
  m_database.removeClient(b.getNameId(), &actor);
  EXPECT_EQ(s_liveActorTemplates, 0);
}

TEST_F(TemplateDatabaseTest, materialRequestsLoadTheGamesClassAndJoinTheRequestersGroup) {
  GameMaterial written;
  written.solid = 7;
  writeDataFile("stone.gmt.ckd", written);
  const FilePath path = FilePath::fromCString("materials/stone.gmt");

  // The file is already on disk, so a null here shows that findTemplate looks up without loading.
  EXPECT_EQ(m_database.findTemplate(path.getNameId()), nullptr);
  ORV::ResourceHandle groupHandle = m_resources.getResource(ORV::ResourceType::kGroup, FilePath());
  auto& group = *static_cast<ORV::ResourceGroup*>(groupHandle.get());

  auto* material = static_cast<GameMaterial*>(m_database.requestTemplate(path, &group));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->getClassId(), GameMaterial::kClassId);
  EXPECT_EQ(material->solid, 7u);
  // A repeated request returns the same material and must not add its group to the requester a
  // second time.
  EXPECT_EQ(m_database.requestTemplate(path, &group), material);
  ASSERT_EQ(group.getChildren().size(), 1u);
  EXPECT_EQ(group.getChildren()[0].get(), material->getResourceGroup());
  EXPECT_EQ(material->getResourceGroup()->getLogicalUsers(), 2u);
  EXPECT_EQ(m_database.findTemplate(path.getNameId()), material);
  EXPECT_TRUE(TemplateDatabase::materialClients().contains(path.getNameId()));

  // an actor template under a path is no material
  writeActorFile("rock.act");
  const FilePath rock = FilePath::fromCString("rock.act");
  m_database.getTemplate<TestActorTemplate>(nullptr, rock);
  EXPECT_EQ(m_database.requestTemplate(rock, &group), nullptr);
  EXPECT_EQ(m_database.findTemplate(rock.getNameId()), nullptr);

  // The requester's group lists the material's group as a child, so it is released first. clear()
  // then deletes both templates, whose destructors release their own groups, leaving the map
  // empty.
  m_resources.release(groupHandle);
  m_database.clear();
  // This list is reached through a static function, so entries left behind could show up in later
  // tests.
  EXPECT_TRUE(TemplateDatabase::materialClients().getPathIds().empty());
  EXPECT_TRUE(m_resources.getMap(ORV::ResourceType::kGroup).empty());
}
