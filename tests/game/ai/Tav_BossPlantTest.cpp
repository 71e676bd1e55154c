// The boss plant on hand-made node actors: how many cycles a stretch takes,
// the cycles and the placement from the root motion, the reached events to
// the plant and the node's children, the rate near the player, its own nodes
// taken in turn and wrapping round, a pending node, a checkpoint reload, and
// a checkpoint's stage that the plant is brought back to and waits at.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "game/GameClassRegistration.h"
#include "game/bosses/Tav_BossPlantAIComponent.h"
#include "game/bosses/Tav_BossPlantNodeComponent.h"
#include "game/events/Tav_BossEvents.h"
#include "game/events/Tav_EventNodeReached.h"
#include "game/rules/Tav_GameManager.h"
#include "support/BareEngineOptions.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

/// Records the reached events its actor hears (their senders' names) and their activators.
class ReachedRecorder final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(ReachedRecorder, "TestReachedRecorder", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(ReachedRecorder)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(ORV::LoadMode) override {
    m_actor->registerEventListener(ORV::Tav_EventNodeReached::kClassId, this);
  }
  void onEvent(ORV::Event* event) override {
    auto* reached = dynamic_cast<ORV::Tav_EventNodeReached*>(event);
    if (reached == nullptr) return;
    ORV::Actor* sender = ORV::resolveActorHandle(reached->getSender());
    senders.push_back(sender != nullptr ? std::string(sender->getName().view()) : "?");
    activators.push_back(reached->getActivator());
    EXPECT_TRUE(reached->isActivated());
  }
  std::vector<std::string> senders;
  std::vector<ORV::ObjectHandle> activators;
};

/// The plant with its animation stood in for: the test says when a cycle ends and how far it has carried.
class TestPlant final : public ORV::Tav_BossPlantAIComponent {
 public:
  bool atEnd = false;
  ORV::Vector2 rootOffset{0.0f, 0.0f};

 protected:
  bool isNodeAnimAtEnd() const override { return atEnd; }
  ORV::Vector2 nodeAnimRootOffset() const override { return rootOffset; }
  void nodeAnimFlags(bool& reversed, bool& mirrored) const override { reversed = mirrored = false; }
};

class Tav_BossPlantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORV::registerGameClasses(engine.factoryMaps());
    growing.m_nodeAnim = ORV::NameId::fromCString("grow");
    growing.m_step = ORV::Vector2(2.5f, 0.0f);
    growing.m_reachedEvent.m_cameraOn = 1;
  }

  ORV::Actor* addActor(const char* name, ORV::Vector2 at, std::vector<std::string> links = {}) {
    auto* actor = new ORV::Actor();
    actor->setName(name);
    scene.addPickable(actor);
    scene.flushPending(false);
    actor->setPos(ORV::Vector3(at.x, at.y, 0.0f));
    if (!links.empty()) {
      auto* link = new ORV::LinkComponent();
      actor->addComponent(link);
      for (const std::string& path : links) {
        ORV::LinkChildEntry entry;
        entry.path.parse(path);
        link->children().push_back(entry);
      }
    }
    auto* recorder = new ReachedRecorder();
    actor->addComponent(recorder);
    recorder->onOwnerLoaded(ORV::LoadMode::First);
    return actor;
  }

  ORV::Actor* addNode(const char* name, ORV::Vector2 at, std::vector<std::string> links = {},
                      const ORV::Tav_BossPlantNodeComponent_Template* data = nullptr) {
    ORV::Actor* actor = addActor(name, at, std::move(links));
    auto* node = new ORV::Tav_BossPlantNodeComponent();
    node->setTemplate(data != nullptr ? data : &growing);
    actor->addComponent(node);
    node->onOwnerLoaded(ORV::LoadMode::First);
    return actor;
  }

  TestPlant& addPlant(std::vector<std::string> links = {}) {
    plantActor = addActor("plant", ORV::Vector2(-50.0f, 0.0f), std::move(links));
    auto* component = new TestPlant();
    component->setTemplate(&plantData);
    plantActor->addComponent(component);
    component->onOwnerLoaded(ORV::LoadMode::First);
    plant = component;
    return *component;
  }

  static ReachedRecorder& recorder(ORV::Actor& actor) {
    for (ORV::ActorComponent* component : actor.getComponents()) {
      if (auto* found = dynamic_cast<ReachedRecorder*>(component)) return *found;
    }
    throw std::logic_error("no recorder");
  }

  std::vector<std::string>& reachedAtPlant() { return recorder(*plantActor).senders; }

  void setInitialNode(ORV::Actor* sender, bool immediate) {
    ORV::Tav_EventSetInitialNode event;
    event.m_fromSender = sender != nullptr ? 1 : 0;
    event.m_value = immediate ? 1 : 0;
    if (sender != nullptr) event.setSender(sender->getHandle());
    plantActor->onEvent(&event);
  }

  /// One update with the animation at its end, then one in the middle of the next cycle.
  void endCycle() {
    plant->atEnd = true;
    plant->update(kStep);
    plant->atEnd = false;
    plant->update(kStep);
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Scene scene;
  ORV::Tav_GameManager game;
  ORV::Tav_BossPlantNodeComponent_Template growing;
  ORV::Tav_BossPlantAIComponent_Template plantData;
  ORV::Actor* plantActor = nullptr;
  TestPlant* plant = nullptr;
};

}  // namespace

TEST(Tav_BossPlantSteps, wholeStepsBetweenTwoNodesWithTheNearlyWholeRule) {
  struct Case {
    ORV::Vector2 to;
    ORV::Vector2 step;
    std::uint32_t cycles;
  };
  const Case cases[] = {
      {{10.0f, 0.0f}, {2.5f, 0.0f}, 4},
      {{9.98f, 0.0f}, {2.5f, 0.0f}, 4},   // 3.992 steps: nearly whole, one more
      {{9.9f, 0.0f}, {2.5f, 0.0f}, 3},    // 3.96 steps
      {{-10.0f, 0.0f}, {2.5f, 0.0f}, 4},  // behind: the count is a count
      {{3.0f, 6.0f}, {0.0f, 2.0f}, 3},    // a vertical step measures y alone
      {{10.0f, 3.0f}, {2.5f, 1.0f}, 3},   // both: the smaller count
      {{1.0f, 0.0f}, {2.5f, 0.0f}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ORV::Tav_BossPlantAIComponent::stepsBetween({0.0f, 0.0f}, c.to, c.step), c.cycles)
        << c.to.x << ", " << c.to.y;
  }
}

TEST_F(Tav_BossPlantTest, fourCyclesOverTenUnitsThenTheNextNodePlacedByTheRootMotion) {
  addNode("a", {0.0f, 1.0f}, {"b", "watcher"});
  addNode("b", {10.0f, 1.0f});
  ORV::Actor* watcher = addActor("watcher", {0.0f, 0.0f});
  ORV::Actor* trigger = addActor("trigger", {0.0f, 0.0f}, {"nothing", "watcher", "a"});
  addPlant();

  setInitialNode(trigger, false);
  EXPECT_EQ(reachedAtPlant(), std::vector<std::string>{"a"}) << "the first linked node of the sender";
  EXPECT_EQ(recorder(*watcher).senders, std::vector<std::string>{"a"}) << "the node's children hear it";
  EXPECT_EQ(recorder(*watcher).activators.front(), plantActor->getHandle());
  EXPECT_EQ(plantActor->getPos().x, 0.0f) << "a node with a step puts the plant on it";
  EXPECT_EQ(plantActor->getPos().y, 1.0f);

  // the update that started the animation does not count its end
  plant->atEnd = true;
  plant->update(kStep);
  EXPECT_EQ(plant->getCycle(), 0u);
  plant->atEnd = false;

  plant->rootOffset = ORV::Vector2(1.0f, 0.5f);
  for (std::uint32_t cycle = 1; cycle < 4; ++cycle) {
    endCycle();
    EXPECT_EQ(plant->getCycle(), cycle);
    EXPECT_FLOAT_EQ(plantActor->getPos().x, 2.5f * float(cycle) + 1.0f);
    EXPECT_FLOAT_EQ(plantActor->getPos().y, 1.5f);
  }
  EXPECT_EQ(reachedAtPlant().size(), 1u);
  endCycle();
  EXPECT_EQ(reachedAtPlant(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(plant->getCycle(), 0u);
  EXPECT_EQ(plant->getNextNode().value(), 0u) << "b is the last node";

  // the last node plays on in place
  endCycle();
  endCycle();
  EXPECT_EQ(reachedAtPlant().size(), 2u);
  EXPECT_EQ(plantActor->getPos().x, 10.0f);

  plant->onCheckpointLoaded();
  EXPECT_EQ(plant->getCurrentNode().value(), 0u);
  endCycle();
  EXPECT_EQ(reachedAtPlant().size(), 2u) << "no node until the next initial-node event";
}

TEST_F(Tav_BossPlantTest, theRateFallsToTheNearFactorInPointThreeSecondsNearThePlayer) {
  addNode("a", {0.0f, 0.0f}, {"b"});
  addNode("b", {10.0f, 0.0f});
  ORV::Actor* hero = addActor("hero", {3.0f, 0.0f});
  game.getPlayer().m_actor = hero->getHandle();
  addPlant({"a"});
  setInitialNode(nullptr, true);
  EXPECT_EQ(plant->getRateFactor(), 1.0f);
  for (int i = 0; i < 9; ++i) plant->update(kStep);
  EXPECT_NEAR(plant->getRateFactor(), 0.85f, 1e-4f);
  for (int i = 0; i < 9; ++i) plant->update(kStep);
  EXPECT_NEAR(plant->getRateFactor(), 0.7f, 1e-4f);
  plant->update(kStep);
  EXPECT_EQ(plant->getRateFactor(), 0.7f) << "never past the target";

  // far: up to 1.3; between the distances: back to 1.0
  hero->setPos(ORV::Vector3(40.0f, 0.0f, 0.0f));
  for (int i = 0; i < 60; ++i) plant->update(kStep);
  EXPECT_EQ(plant->getRateFactor(), 1.3f);
  hero->setPos(ORV::Vector3(7.0f, 0.0f, 0.0f));
  for (int i = 0; i < 30; ++i) plant->update(kStep);
  EXPECT_EQ(plant->getRateFactor(), 1.0f);
}

TEST_F(Tav_BossPlantTest, ownNodesInTurnWrappingRoundAndAPendingNodeWaitsForTheCycleEnd) {
  ORV::Tav_BossPlantNodeComponent_Template inPlace;
  inPlace.m_nodeAnim = ORV::NameId::fromCString("idle");
  addNode("n1", {0.0f, 0.0f}, {}, &inPlace);
  addNode("n2", {5.0f, 0.0f}, {}, &inPlace);
  addActor("other", {0.0f, 0.0f});
  addNode("n3", {9.0f, 0.0f}, {}, &inPlace);
  addPlant({"n1", "other", "missing", "n2", "n3"});

  for (int i = 0; i < 4; ++i) setInitialNode(nullptr, true);
  EXPECT_EQ(reachedAtPlant(), (std::vector<std::string>{"n1", "n2", "n3", "n1"}));
  EXPECT_EQ(plant->getLastNodeIndex(), 0);
  EXPECT_EQ(plantActor->getPos().x, -50.0f) << "nodes without a step leave the plant where it is";

  // not at once: the plant ends its cycle first
  setInitialNode(nullptr, false);
  EXPECT_NE(plant->getPendingNode().value(), 0u);
  EXPECT_EQ(reachedAtPlant().size(), 4u);
  plant->update(kStep);
  endCycle();
  EXPECT_EQ(reachedAtPlant().back(), "n2");
  EXPECT_EQ(plant->getPendingNode().value(), 0u);
}

// The hero reaches a checkpoint while the plant grows after him; he dies farther on. Brought back
// to the checkpoint, the plant stands at the start of the cycle it was on (never ahead of where
// it was), still, until the hero sets off, and then grows on along its chain.
TEST_F(Tav_BossPlantTest, aCheckpointKeepsItsStageAndBroughtBackThereItWaitsForTheHeroToSetOff) {
  ORV::Actor* a = addNode("a", {0.0f, 0.0f}, {"b"});
  ORV::Actor* b = addNode("b", {10.0f, 0.0f}, {"c"});
  addNode("c", {20.0f, 0.0f});
  ORV::Actor* hero = addActor("hero", {9.0f, 0.0f});
  game.getPlayer().m_actor = hero->getHandle();
  addPlant({"a"});
  ORV::CSerializerObjectBinary beforeTheChase(new ORV::MemoryArchive(), true);
  plant->serializeFields(beforeTheChase, ORV::SerializeFlags::kCheckpointSave);

  setInitialNode(nullptr, true);
  plant->update(kStep);
  plant->rootOffset = ORV::Vector2(1.0f, 0.0f);
  endCycle();
  endCycle();
  ASSERT_EQ(plant->getCycle(), 2u);
  ASSERT_FLOAT_EQ(plantActor->getPos().x, 6.0f);
  const float rateThen = plant->getRateFactor();
  ORV::CSerializerObjectBinary atThePost(new ORV::MemoryArchive(), true);
  plant->serializeFields(atThePost, ORV::SerializeFlags::kCheckpointSave);

  // on past the next node, where it catches him
  for (int i = 0; i < 4; ++i) endCycle();
  ASSERT_EQ(reachedAtPlant(), (std::vector<std::string>{"a", "b"}));
  hero->setPos(ORV::Vector3(14.0f, 0.0f, 0.0f));

  // back at the post
  atThePost.rewindForReading();
  plant->serializeFields(atThePost, ORV::SerializeFlags::kCheckpointLoad);
  hero->setPos(ORV::Vector3(9.0f, 0.0f, 0.0f));
  plant->onCheckpointLoaded();
  EXPECT_TRUE(plant->isWaitingForPlayer());
  EXPECT_EQ(plant->getCurrentNode().value(), a->getHandle().value());
  EXPECT_EQ(plant->getNextNode().value(), b->getHandle().value());
  EXPECT_EQ(plant->getCycle(), 2u);
  EXPECT_EQ(plant->getRateFactor(), rateThen);
  EXPECT_FLOAT_EQ(plantActor->getPos().x, 5.0f) << "the start of its cycle";
  EXPECT_EQ(reachedAtPlant().size(), 2u) << "no node is reached again";

  // he stands (the level waits for a press), and so does the plant, its cycle ending or not
  plant->rootOffset = ORV::Vector2(2.0f, 0.0f);
  for (int i = 0; i < 90; ++i) {
    plant->atEnd = i % 2 == 0;
    plant->update(kStep);
  }
  plant->atEnd = false;
  EXPECT_TRUE(plant->isWaitingForPlayer());
  EXPECT_FLOAT_EQ(plantActor->getPos().x, 5.0f);
  EXPECT_EQ(plant->getCycle(), 2u);
  hero->setPos(ORV::Vector3(9.4f, 0.0f, 0.0f));
  plant->update(kStep);
  EXPECT_TRUE(plant->isWaitingForPlayer()) << "a settling hero has not set off";

  // he runs: it grows on from its stage
  hero->setPos(ORV::Vector3(10.0f, 0.0f, 0.0f));
  plant->update(kStep);
  EXPECT_FALSE(plant->isWaitingForPlayer());
  plant->update(kStep);
  EXPECT_FLOAT_EQ(plantActor->getPos().x, 7.0f);
  endCycle();
  endCycle();
  EXPECT_EQ(reachedAtPlant(), (std::vector<std::string>{"a", "b", "b"})) << "and reaches b once more";

  // a checkpoint from before the chase: no node, the plant where it stood then, waiting for its trigger
  beforeTheChase.rewindForReading();
  plant->serializeFields(beforeTheChase, ORV::SerializeFlags::kCheckpointLoad);
  plant->onCheckpointLoaded();
  EXPECT_FALSE(plant->isWaitingForPlayer());
  EXPECT_EQ(plant->getCurrentNode().value(), 0u);
  EXPECT_EQ(plantActor->getPos().x, -50.0f);
  endCycle();
  EXPECT_EQ(reachedAtPlant().size(), 3u);
}
