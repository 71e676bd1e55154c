// The child launcher on actors of its own: children that answer the launch
// query, in link order, those tagged final last and together; a child that
// declines is never listed, one that is gone uses up its turn; a landing of the
// player on a prize platform sends the next, one with a hit of type 1 all.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "game/GameClassRegistration.h"
#include "game/events/Tav_ChildLaunchEvents.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/level/Tav_ChildLaunchComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "support/BareEngineOptions.h"

namespace {

/// A child that may decline being launched and counts its launches; on the
/// player's actor it answers the hit-type query.
class ChildStub final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(ChildStub, "TestChildStub", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(ChildStub)

 public:
  ChildStub() = default;
  explicit ChildStub(bool accepts) : m_accepts(accepts) {}
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  // The tests call this by hand from addActor, once the stub belongs to an actor, because the
  // listeners are registered on m_actor.
  void onOwnerLoaded(ORV::LoadMode) override {
    m_actor->registerEventListener(ORV::Tav_EventQueryChildLaunch::kClassId, this);
    m_actor->registerEventListener(ORV::Tav_EventChildLaunch::kClassId, this);
    m_actor->registerEventListener(ORV::Tav_EventQueryHitType::kClassId, this);
  }
  // Answers are written into the event itself, so whoever sent the query reads them from its own
  // object after the call. A launch order carries no answer and is only counted.
  void onEvent(ORV::Event* event) override {
    if (auto* query = dynamic_cast<ORV::Tav_EventQueryChildLaunch*>(event)) {
      // A refusal is written as an explicit 0, so the answer doesn't hang on the value the query
      // starts with.
      query->m_canLaunch = m_accepts ? 1 : 0;
    } else if (dynamic_cast<ORV::Tav_EventChildLaunch*>(event) != nullptr) {
      ++launches;
    } else if (auto* hit = dynamic_cast<ORV::Tav_EventQueryHitType*>(event)) {
      hit->m_hitType = hitType;
    }
  }
  bool m_accepts = true;
  int launches = 0;
  // Stays at -1, which is no hit of type 1, until a test sets it on the hero's stub.
  std::int32_t hitType = -1;
};

class Tav_ChildLaunchTest : public ::testing::Test {
 protected:
  // The hero has to exist before the game manager's player can hold his handle; land() later sends
  // the same handle, so the landing counts as the player's.
  void SetUp() override {
    ORV::registerGameClasses(engine.factoryMaps());
    hero = addActor("hero", true);
    game.getPlayer().m_actor = hero->getHandle();
  }
  ORV::Actor* addActor(const char* name, bool accepts) {
    auto* actor = new ORV::Actor();
    actor->setName(name);
    scene.addPickable(actor);
    scene.flushPending(false);
    auto* stub = new ChildStub(accepts);
    actor->addComponent(stub);
    // Has to follow addComponent, which gives the stub the actor it registers its listeners on.
    stub->onOwnerLoaded(ORV::LoadMode::First);
    return actor;
  }
  static ChildStub& stub(ORV::Actor& actor) {
    for (ORV::ActorComponent* component : actor.getComponents()) {
      if (auto* found = dynamic_cast<ChildStub*>(component)) return *found;
    }
    // Throwing makes a missing stub fail the test at once, and lets the function return a
    // reference without a null case.
    throw std::logic_error("no stub");
  }
  /// A prize platform linked to children named by their paths; "+name" tags a child final.
  ORV::Tav_BubblePrizePlatformComponent& addPlatform(std::vector<std::string> paths) {
    // Create the linked children before calling this: the tests read the listed children as soon
    // as it returns.
    auto* actor = new ORV::Actor();
    actor->setName("platform");
    scene.addPickable(actor);
    scene.flushPending(false);
    auto* link = new ORV::LinkComponent();
    actor->addComponent(link);
    for (const std::string& path : paths) {
      ORV::LinkChildEntry entry;
      // "+b" becomes the path "b" with the tag final set to TRUE, while "a" is linked as it stands
      // with no tag. An empty path reads as not final, since path[0] is then the terminating zero.
      const bool final = path[0] == '+';
      entry.path.parse(final ? path.c_str() + 1 : path.c_str());
      if (final) entry.tags.push_back({ORV::NameId::fromCString("final"), ORV::NarrowString("TRUE")});
      link->children().push_back(entry);
    }
    auto* platform = new ORV::Tav_BubblePrizePlatformComponent();
    platform->setTemplate(&data);
    actor->addComponent(platform);
    platform->onOwnerLoaded(ORV::LoadMode::First);
    platform->onActivated();
    return *platform;
  }
  // Stands in for a physical landing: the stick event goes straight to the platform's actor, with
  // the hero as the one who stuck, so no physics step is needed.
  void land(ORV::Tav_BubblePrizePlatformComponent& platform) {
    ORV::EventStickOnPolyline stick;
    stick.m_actor = hero->getHandle();
    stick.m_stuck = 1;
    platform.getActor()->onEvent(&stick);
  }
  // The counts come in the order of the vector passed in, not in the platform's launch order.
  std::vector<int> launches(const std::vector<ORV::Actor*>& children) {
    std::vector<int> counts;
    for (ORV::Actor* child : children) counts.push_back(stub(*child).launches);
    return counts;
  }

  // Declared first, so the engine is built before the game manager, scene and template and is
  // destroyed after them.
  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Tav_GameManager game;
  ORV::Scene scene;
  ORV::Tav_BubblePrizePlatformComponent_Template data;
  ORV::Actor* hero = nullptr;
};

}  // namespace

// The links a, +b, no, c, +d, e become the launch order a, c, e, then b and d. The first group is
// therefore 3 long: landings one to three send one child each, the fourth sends b and d together,
// and a fifth finds nothing to send.
TEST_F(Tav_ChildLaunchTest, landingsSendOneChildEachAndTheFinalOnesLeaveTogetherLast) {
  std::vector<ORV::Actor*> c;
  for (const char* name : {"a", "b", "c", "d", "e"}) c.push_back(addActor(name, true));
  ORV::Actor* declines = addActor("no", false);
  auto& platform = addPlatform({"a", "+b", "no", "c", "+d", "e"});
  ASSERT_EQ(platform.getChildCount(), 5u) << "the one that declines is not listed";
  EXPECT_EQ(platform.getFirstGroupSize(), 3);
  platform.update(1.0f / 60.0f);
  EXPECT_FALSE(c[0]->isRunning()) << "children wait paused";
  land(platform);
  EXPECT_EQ(launches(c), (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_TRUE(c[0]->isRunning());
  // Two landings with no update between them still count as two turns, sending c and then e.
  land(platform);
  land(platform);
  EXPECT_EQ(launches(c), (std::vector<int>{1, 0, 1, 0, 1})) << "link order, the final ones kept back";
  land(platform);
  EXPECT_EQ(launches(c), (std::vector<int>{1, 1, 1, 1, 1})) << "the final ones together";
  land(platform);
  EXPECT_EQ(launches(c), (std::vector<int>{1, 1, 1, 1, 1})) << "nothing left";
  EXPECT_EQ(stub(*declines).launches, 0);
}

TEST_F(Tav_ChildLaunchTest, aHitOfTypeOneSendsAllAndAGoneChildUsesUpItsTurn) {
  std::vector<ORV::Actor*> c;
  for (const char* name : {"a", "b", "c"}) c.push_back(addActor(name, true));
  auto& platform = addPlatform({"a", "b", "c"});
  // With no child tagged final there is no group to keep back, which is reported as -1 and not as
  // the full count of 3.
  EXPECT_EQ(platform.getFirstGroupSize(), -1);
  // The child goes only after the platform has listed it, so its place in the order remains and
  // the next landing falls on it.
  c[0]->requestDestroy();
  scene.flushPending(false);
  land(platform);
  // The count moves on although no stub was launched: it counts turns used, not children sent.
  EXPECT_EQ(platform.getLaunchedCount(), 1u);
  EXPECT_EQ(stub(*c[1]).launches, 0) << "the gone child's turn was used up";
  // From here the hero's stub answers with the down punch's number, so a single landing sends both
  // b and c, where a plain one would send b alone.
  stub(*hero).hitType = ORV::attackKindNumber(ORV::Tav_HeroAttackKind::DownPunch);
  land(platform);
  EXPECT_EQ(stub(*c[1]).launches, 1);
  EXPECT_EQ(stub(*c[2]).launches, 1);
  EXPECT_FALSE(platform.hasChildrenLeft());
}
