// Bounce triggers in a running engine: a bouncer whose phantom detector sees
// hero actors with round phantoms. Arrivals are thrown once (a plain bouncer
// again only after leaving, or every delay while inside when it rebounces),
// the cone above it filters, a punch throws the puncher back in the next
// update and he is ignored for the delay, disabling forgets everyone, linked
// objects turn the throw into a jump to the nearest one, and the front end is
// hinted which way the hero will run.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "HazardFixture.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/LinkComponent.h"
#include "game/events/BounceStim.h"
#include "game/events/Tav_EventBounceToLayer.h"
#include "game/events/Tav_EventTriggerBounce.h"
#include "game/level/Tav_TriggerBounceComponent.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"

namespace {

using ORV::Tav_TriggerBounceComponent;
constexpr std::int32_t kLeft = ORV::Tav_GameFlowHost::kRunLeft;
constexpr std::int32_t kRight = ORV::Tav_GameFlowHost::kRunRight;
constexpr std::int32_t kHint = ORV::Tav_GameFlowHost::kFromHint;

/// The front end's side: every run direction hint, as {code, source}.
class HintHost final : public ORV::Tav_GameFlowHost {
 public:
  // Keeps the code and the source kind and drops the unnamed middle argument, so the expectations
  // compare plain pairs in the order the hints arrived.
  void setRunDirection(std::int32_t code, std::int64_t, std::int32_t kind) override {
    hints.emplace_back(code, kind);
  }
  void clearChrono(bool) override {}
  std::vector<std::pair<std::int32_t, std::int32_t>> hints;
};

// The fixture owns the templates the actors are declared from, and declare takes their addresses.
// Tests can therefore set values before spawning or change them under a running bouncer, as the
// direction and phantom tests do.
class TriggerBounceTest : public HazardTest::HazardFixture {
 protected:
  TriggerBounceTest() {
    m_game.setGameFlowHost(&m_host);
    m_detector.m_shape = new ORV::PhysShapeBox(ORV::Vector2(2.0f, 2.0f));
    m_bouncer.m_shape = new ORV::PhysShapeBox(ORV::Vector2(1.0f, 1.0f));
    m_bouncer.m_registerWithAI = 0;
    declare("bouncer.act", {&m_detector, &m_bouncer, &m_bouncerLog});
  }
  // Detaches the host while it is still alive. The manager was handed a bare pointer to this
  // fixture's own member.
  ~TriggerBounceTest() override { m_game.setGameFlowHost(nullptr); }

  // Sets the angle before activation and keeps the actor in m_bouncerActor, which tests use to
  // send it events and read its log. Call it before touching that pointer, which is null until
  // then.
  Tav_TriggerBounceComponent& spawnBouncer(ORV::Vector3 pos = {}, float angle = 0.0f) {
    m_bouncerActor = spawn("bouncer.act", pos, "bouncer");
    m_bouncerActor->setAngle(angle);
    auto& bouncer = component<Tav_TriggerBounceComponent>(*m_bouncerActor);
    bouncer.onActivated();
    return bouncer;
  }
  /// A hero whose bounce stims are recorded by direction.
  ORV::Actor* hero(ORV::Vector3 pos) {
    ORV::Actor* actor = spawnHero(pos);
    // Fills m_directions and writes the hero's answer into the stim itself, where the sender can
    // read it. m_refuse is looked up when a stim arrives, so a test may set it late. A test that
    // assigns its own m_onEvent replaces this handler, and m_directions then stays empty.
    log(*actor).m_onEvent = [this](ORV::Event& event) {
      if (auto* stim = dynamic_cast<ORV::BounceStim*>(&event)) {
        m_directions.push_back(stim->m_direction);
        stim->m_refused = m_refuse ? 1 : 0;
      }
    };
    return actor;
  }
  // Counts stims delivered to the actor, refused ones included. Whether a bounce really took place
  // shows in the bouncer's own log.
  int bounces(ORV::Actor& actor) { return log(actor).count(ORV::BounceStim::kClassId); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  HintHost m_host;
  ORV::Tav_GameManager m_game;
  ORV::PhantomDetectorComponent_Template m_detector;
  ORV::Tav_TriggerBounceComponent_Template m_bouncer;
  ComponentTest::EventLog_Template m_bouncerLog;
  ORV::Actor* m_bouncerActor = nullptr;
  std::vector<ORV::Vector2> m_directions;
  bool m_refuse = false;
};

}  // namespace

TEST_F(TriggerBounceTest, aPlainBouncerThrowsAnArrivalOnceAndAgainOnlyAfterItLeftAndCameBack) {
  ORV::Actor* h = hero({0.0f, 0.0f, 0.0f});
  // A quarter turn takes up, (0, 1), to (-1, 0), hence the expected x of -1 and the hints to the
  // left.
  spawnBouncer({0.0f, 0.0f, 0.0f}, ORV::kPi / 2.0f);
  frame();
  EXPECT_EQ(bounces(*h), 1);
  ASSERT_EQ(m_directions.size(), 1u);
  EXPECT_NEAR(m_directions[0].x, -1.0f, 1e-5f) << "the up direction turned with the bouncer";
  EXPECT_EQ(log(*m_bouncerActor).count(ORV::Tav_EventTriggerBounce::kClassId), 1);
  frames(120);
  EXPECT_EQ(bounces(*h), 1) << "standing in it does not throw again";
  h->setPos({20.0f, 0.0f, 0.0f});
  // This update with the hero away is needed: moved out and back between two updates, he would
  // never be seen to leave.
  frame();
  h->setPos({0.0f, 0.0f, 0.0f});
  frame();
  EXPECT_EQ(bounces(*h), 2);
  EXPECT_EQ(m_host.hints,
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{kLeft, kHint}, {kLeft, kHint}}))
      << "thrown to the left: backward, a hint for hold levels";
}

TEST_F(TriggerBounceTest, theHintFollowsTheThrowsSideAndAVerticalThrowGivesNone) {
  ORV::Actor* h = hero({0.0f, 0.0f, 0.0f});
  spawnBouncer();
  frame();
  EXPECT_EQ(bounces(*h), 1);
  EXPECT_TRUE(m_host.hints.empty()) << "straight up";
  // Edits the template under the running bouncer. The first throw, (0, 1), has no sideways part;
  // this one has x 0.5, so it hints right. The hero must leave and return because a plain bouncer
  // does not throw him again where he stands.
  m_bouncer.m_direction = ORV::Vector2(0.5f, 1.0f);
  h->setPos({20.0f, 0.0f, 0.0f});
  frame();
  h->setPos({0.0f, 0.0f, 0.0f});
  frame();
  EXPECT_EQ(m_host.hints, (std::vector<std::pair<std::int32_t, std::int32_t>>{{kRight, kHint}}));
}

TEST_F(TriggerBounceTest, withRebouncesAnActorInsideIsThrownEveryDelay) {
  m_bouncer.m_rebounceWhileInside = 1;
  m_bouncer.m_rebounceDelay = 0.5f;
  ORV::Actor* h = hero({0.0f, 0.0f, 0.0f});
  auto& bouncer = spawnBouncer();
  frame();
  EXPECT_EQ(bounces(*h), 1);
  // The checks bracket the second throw: 29 updates in all still give one, 31 give two. Another
  // 30, the half second at this frame rate, bring the third.
  frames(28);
  EXPECT_EQ(bounces(*h), 1);
  frames(2);
  EXPECT_EQ(bounces(*h), 2) << "half a second inside, counted from the arrival's update";
  frames(30);
  EXPECT_EQ(bounces(*h), 3);
  // Three throws leave a single entry, so throwing the same actor again does not pile up records.
  EXPECT_EQ(bouncer.getRecentBounces().size(), 1u);
}

TEST_F(TriggerBounceTest, theEleventhArrivalWithinTheDelayIsThrownButNotRemembered) {
  std::vector<ORV::Actor*> heroes;
  // The heroes stand from x 0.0 to 1.0, all within the detector, so the eleven arrivals fall in
  // one update and compete for the same list.
  for (int i = 0; i < 11; ++i) heroes.push_back(hero({0.1f * float(i), 0.0f, 0.0f}));
  auto& bouncer = spawnBouncer();
  frame();
  for (ORV::Actor* h : heroes) EXPECT_EQ(bounces(*h), 1);
  EXPECT_EQ(bouncer.getRecentBounces().size(), Tav_TriggerBounceComponent::kMaxRecentBounces);
}

TEST_F(TriggerBounceTest, theConeAboveTheBouncerAndARefusalFilterTheThrow) {
  m_bouncer.m_coneAngle = ORV::kPi / 2.0f;
  m_refuse = true;
  ORV::Actor* below = hero({0.0f, -1.5f, 0.0f});
  // This hero is about 18 degrees off straight up (0.5 across, 1.5 up), well inside the cone; the
  // other is directly opposite it.
  ORV::Actor* above = hero({0.5f, 1.5f, 0.0f});
  spawnBouncer();
  frame();
  EXPECT_EQ(bounces(*below), 0) << "outside the cone";
  EXPECT_EQ(bounces(*above), 1);
  EXPECT_EQ(log(*m_bouncerActor).count(ORV::Tav_EventTriggerBounce::kClassId), 0) << "refused: no bounce";
}

TEST_F(TriggerBounceTest, aPunchThrowsThePuncherBackNextUpdateAndHeIsIgnoredForTheDelay) {
  m_bouncer.m_hasPhantom = 1;
  m_bouncer.m_maxPunchLevel = 1;
  // Ten units away he is out of the detector's reach, so any throw in this test comes from a punch
  // and not from an arrival.
  ORV::Actor* h = hero({10.0f, 0.0f, 0.0f});
  spawnBouncer();
  frame();
  // Delivers the punch straight to the bouncer. The sender's handle tells it whom to throw, and
  // the direction points left so that the throw back must point right.
  const auto punch = [&](std::uint32_t level) {
    ORV::PunchStim stim;
    stim.setSender(h->getHandle());
    stim.m_level = level;
    stim.m_direction = ORV::Vector2(-1.0f, 0.0f);
    m_bouncerActor->onEvent(&stim);
  };
  punch(2);
  EXPECT_EQ(log(*h).count(ORV::EventHitSuccessful::kClassId), 0) << "above the highest level";
  punch(1);
  // The puncher is told of his hit during the event itself, while the throw waits for the update;
  // the count of 0 below pins that order.
  EXPECT_EQ(log(*h).count(ORV::EventHitSuccessful::kClassId), 1);
  EXPECT_EQ(bounces(*h), 0);
  frame();
  ASSERT_EQ(bounces(*h), 1);
  EXPECT_FLOAT_EQ(m_directions.back().x, 1.0f) << "back against his punch";
  punch(0);
  frame();
  EXPECT_EQ(bounces(*h), 1) << "ignored for the delay";
  frames(60);
  punch(0);
  frame();
  EXPECT_EQ(bounces(*h), 2);

  m_bouncer.m_hasPhantom = 0;
  // Waits out the delay from the last throw first. Otherwise he would be ignored for that reason,
  // and the check would say nothing about the missing phantom.
  frames(61);
  punch(0);
  frame();
  EXPECT_EQ(bounces(*h), 2) << "a bouncer without phantom takes no punch";
}

TEST_F(TriggerBounceTest, disablingForgetsEveryoneSoThoseInsideArriveAgainAfterwards) {
  ORV::Actor* h = hero({0.0f, 0.0f, 0.0f});
  auto& bouncer = spawnBouncer();
  frame();
  EXPECT_EQ(bounces(*h), 1);
  ORV::EventDisableCollision disable;
  // The bouncer starts enabled, so 0 repeats its present state and must not clear the list as a
  // real switch does.
  disable.m_disable = 0;
  m_bouncerActor->onEvent(&disable);
  EXPECT_FALSE(bouncer.isDisabled());
  EXPECT_EQ(bouncer.getRecentBounces().size(), 1u) << "the same value changes nothing";
  disable.m_disable = 1;
  m_bouncerActor->onEvent(&disable);
  EXPECT_TRUE(bouncer.getRecentBounces().empty());
  frames(3);
  EXPECT_EQ(bounces(*h), 1) << "switched off";
  disable.m_disable = 0;
  m_bouncerActor->onEvent(&disable);
  // He never moved, yet counts as a new arrival because switching off dropped the record of him
  // being inside.
  frame();
  EXPECT_EQ(bounces(*h), 2);
}

TEST_F(TriggerBounceTest, linkedObjectsTurnTheThrowIntoAJumpToTheNearestOnTheActorsSide) {
  m_bouncer.m_sameSideOnly = 1;
  m_bouncer.m_punchLevel = 2;
  declare("spot.act", {});
  ORV::Actor* h = hero({1.0f, 0.0f, 0.0f});
  spawnBouncer();
  // From the hero at x 1 this spot is 4 away and the other 5, so distance alone would pick this
  // one. Only the same-side rule, with him right of the bouncer at 0, makes the farther one win.
  ORV::Actor* nearLeft = spawn("spot.act", {-3.0f, 0.0f, 0.0f}, "nearLeft");
  ORV::Actor* right = spawn("spot.act", {6.0f, 0.0f, 0.0f}, "right");
  auto* link = new ORV::LinkComponent();
  m_bouncerActor->addComponent(link);
  for (const char* name : {"nearLeft", "right"}) {
    ORV::LinkChildEntry entry;
    entry.path.parse(name);
    link->children().push_back(entry);
  }
  // The link and its children were added after the bouncer was spawned, so its load step is run
  // again by hand once the list is complete.
  component<Tav_TriggerBounceComponent>(*m_bouncerActor).onOwnerLoaded(ORV::LoadMode::First);
  std::uint32_t target = 0;
  std::uint32_t hitLevel = 0;
  log(*h).m_onEvent = [&](ORV::Event& event) {
    if (auto* jump = dynamic_cast<ORV::Tav_EventBounceToLayer*>(&event)) {
      // The jump event carries the target as a raw handle value in m_flag, which is why it is
      // compared with a handle below.
      target = jump->m_flag;
      hitLevel = jump->m_hitLevel;
    }
  };
  frame();
  EXPECT_EQ(log(*h).count(ORV::Tav_EventBounceToLayer::kClassId), 1);
  // With a jump the punch level travels inside the event, undiminished at 2, and no separate punch
  // is sent.
  EXPECT_EQ(log(*h).count(ORV::PunchStim::kClassId), 0);
  EXPECT_EQ(target, right->getHandle().value()) << "the nearer one lies on the other side";
  EXPECT_EQ(hitLevel, 2u);
  (void)nearLeft;
}

TEST_F(TriggerBounceTest, aPunchingBouncerHitsAnActorOncePerDelayWithAPushOfItsLevelLessOne) {
  m_bouncer.m_punchLevel = 2;
  ORV::Actor* h = hero({0.0f, 0.0f, 0.0f});
  // Starts at values the bouncer is not expected to send, so a punch that never reaches the
  // handler fails the checks below.
  std::uint32_t level = 99;
  std::int32_t type = -1;
  log(*h).m_onEvent = [&](ORV::Event& event) {
    if (auto* punch = dynamic_cast<ORV::PunchStim*>(&event)) {
      level = punch->m_level;
      type = punch->m_hitType;
    }
  };
  spawnBouncer();
  frame();
  EXPECT_EQ(punches(*h), 1);
  EXPECT_EQ(level, 1u);
  EXPECT_EQ(type, 4);
  h->setPos({20.0f, 0.0f, 0.0f});
  frame();
  h->setPos({0.0f, 0.0f, 0.0f});
  frame();
  // Leaving and returning does not reset a punch, unlike a plain throw, which the hint test gets
  // again after the same two updates.
  EXPECT_EQ(punches(*h), 1) << "back within the delay: still remembered";
  frames(60);
  h->setPos({20.0f, 0.0f, 0.0f});
  frame();
  h->setPos({0.0f, 0.0f, 0.0f});
  frame();
  // Exactly one more hit comes from the wait and the second return together.
  EXPECT_EQ(punches(*h), 2);
}
