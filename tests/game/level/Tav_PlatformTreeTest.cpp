// Platform trees on actors of their own: the 13 phases of an open and close
// cycle (with their animations, and straight through without them), the
// reactions to a player arriving, toggles that a moving tree ignores,
// children that fly out after their random delays and back, take their
// platform stage from how far out they are and switch their bounce triggers,
// a child at the tree's own place that arrives in one update, the branches
// that grow after the children, and the tree's own generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/animation/AnimLightComponent.h"
#include "engine/core/EngineRandom.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/gameplay/ComponentTestSupport.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/tween/LinkCurveComponent.h"
#include "game/GameClassRegistration.h"
#include "game/level/Tav_PlatformAIComponent.h"
#include "game/level/Tav_PlatformTreeComponent.h"
#include "game/level/Tav_TriggerBounceComponent.h"

namespace {

using ORV::NameId;
using ORV::Tav_PlatformTreeComponent;
using Phase = ORV::Tav_PlatformTreeComponent::Phase;

/// Plays whatever it is asked and finishes when told.
class ToldAnim final : public ORV::AnimLightComponent {
  ORV_DECLARE_CLASS_NAMED(ToldAnim, "TestToldAnim", ORV::AnimLightComponent)
  ORV_DECLARE_CREATABLE(ToldAnim)

 public:
  void update(float) override {}
  void onOwnerLoaded(ORV::LoadMode) override {}
  // Each new request clears finished, so the test has to set it again for every animation the tree
  // plays.
  void setAnim(NameId, std::int32_t) override { finished = false; }
  bool isAnimFinished() const override { return finished; }
  bool finished = false;
};

/// A player detector whose list the test writes.
class ToldDetector final : public ORV::PlayerDetectorComponent {
  ORV_DECLARE_CLASS_NAMED(ToldDetector, "TestToldDetector", ORV::PlayerDetectorComponent)
  ORV_DECLARE_CREATABLE(ToldDetector)

 public:
  // With no update of its own the detector keeps what the test pushed; nobody has to stand near
  // the tree.
  void update(float) override {}
  void onOwnerLoaded(ORV::LoadMode) override {}
};

NameId id(const char* name) { return NameId::fromCString(name); }

class PlatformTreeTest : public ComponentTest::ComponentFixture {
 protected:
  PlatformTreeTest() {
    ORV::registerGameClasses(engine.factoryMaps());
    // A fixed seed gives the children the same random delays in each run.
    ORV::engineRandomStream(ORV::EngineRandomStream::kMechanismDelays).seed(7);
    // 0.5 s is the longest delay a child can draw, 30 frames; each of the two waits lasts 0.1 s, 6
    // frames.
    m_tree.m_maxDelay = 0.5f;
    m_tree.m_growSpeed = 10.0f;
    m_tree.m_openWait = 0.1f;
    m_tree.m_closeWait = 0.1f;
    // Runs before the test bodies, so whatever it derives from the fields won't follow a change a
    // test makes later; such a test would have to call it again.
    m_tree.onTemplateLoaded();
    declare("tree.act", {&m_tree});
    declare("leaf.act", {});
    declare("platform.act", {&m_platform});
    m_bouncer.m_registerWithAI = 0;
    declare("spring.act", {&m_bouncer});
  }

  /// The tree at the origin linked (with the tree tag) to the actors, with a link curve for its
  /// branches when m_withBranches; placed open or closed.
  Tav_PlatformTreeComponent& spawnTree(const std::vector<ORV::Actor*>& children, bool open) {
    // The tree is spawned without links, player or branches, so what it works with is put on the
    // actor first and the tree is loaded again afterwards.
    m_treeActor = spawn("tree.act", {}, "tree");
    auto* link = new ORV::LinkComponent();
    m_treeActor->addComponent(link);
    for (ORV::Actor* child : children) {
      ORV::LinkChildEntry entry;
      // A child is found by its name, so the children are spawned before the tree and need names
      // that differ.
      entry.path.parse(child->getName().cStr());
      // The tag marks the link as a child of the tree; the branches go by tagged links too.
      entry.tags.push_back({Tav_PlatformTreeComponent::kChildTag, ORV::NarrowString("TRUE")});
      link->children().push_back(entry);
    }
    if (m_withBranches) {
      m_branches = new ORV::LinkCurveComponent();
      m_treeActor->addComponent(m_branches);
      m_branches->onOwnerLoaded(ORV::LoadMode::First);
    }
    auto& tree = component<Tav_PlatformTreeComponent>(*m_treeActor);
    tree.onOwnerLoaded(ORV::LoadMode::First);
    // Has to come before the activation, which puts the tree and its children in the open or
    // closed pose without a frame passing.
    tree.setStartOpen(open);
    tree.onSceneActivated();
    return tree;
  }
  ORV::Actor* child(const char* path, const char* name, ORV::Vector3 pos) {
    ORV::Actor* actor = spawn(path, pos, name);
    // The tree pulls a closed child to its own position, so the place outside has to be kept apart
    // from the current one. The initial position is what the child flies back out to.
    actor->setInitialPos(pos.xy());
    return actor;
  }
  void send(const char* name) { send(id(name)); }
  // Takes an id for constants such as kToggleId. The event is handled before this returns, so a
  // change of phase shows without a frame.
  void send(NameId name) {
    ORV::EventGeneric event;
    event.m_id = name;
    m_treeActor->onEvent(&event);
  }
  /// Frames until the tree is in phase (at most limit); the phases passed through on the way.
  std::vector<Phase> runTo(Phase phase, int limit = 600) {
    // The list starts with the current phase and is added to once a frame, so a phase that begins
    // and ends within one update isn't in it. If the tree is already there, no frame runs.
    // Reaching the limit, 10 s by default, isn't reported: callers have to check the phase or the
    // list.
    auto& tree = component<Tav_PlatformTreeComponent>(*m_treeActor);
    std::vector<Phase> seen{tree.getPhase()};
    for (int i = 0; i < limit && tree.getPhase() != phase; ++i) {
      frame();
      if (seen.back() != tree.getPhase()) seen.push_back(tree.getPhase());
    }
    return seen;
  }

  ORV::Tav_PlatformTreeComponent_Template m_tree;
  ORV::Tav_PlatformAIComponent_Template m_platform;
  ORV::Tav_TriggerBounceComponent_Template m_bouncer;
  ORV::Actor* m_treeActor = nullptr;
  bool m_withBranches = false;
  ORV::LinkCurveComponent* m_branches = nullptr;
};

}  // namespace

TEST_F(PlatformTreeTest, withoutAnimationsItOpensAndClosesStraightThroughAndWaitsForItsChildren) {
  ORV::Actor* leaf = child("leaf.act", "leaf", {0.0f, 6.0f, 0.0f});
  auto& tree = spawnTree({leaf}, false);
  EXPECT_EQ(tree.getPhase(), Phase::ClosedIdle);
  EXPECT_EQ(leaf->getPos().xy(), ORV::Vector2(0.0f, 0.0f)) << "closed: in the tree";
  // A child inside the tree is stopped as well as moved; it runs again once it is out.
  EXPECT_FALSE(leaf->isRunning());
  send("open");
  EXPECT_EQ(tree.getPhase(), Phase::Opening) << "no start animation: growing at once";
  frame();
  EXPECT_EQ(tree.getPhase(), Phase::Opening) << "the child is on its way";
  EXPECT_EQ(runTo(Phase::OpenIdle), (std::vector<Phase>{Phase::Opening, Phase::OpenedWait, Phase::OpenIdle}))
      << "no end animation: open idle at once";
  EXPECT_EQ(leaf->getPos().xy(), ORV::Vector2(0.0f, 6.0f)) << "out at its own place";
  EXPECT_TRUE(leaf->isRunning());
  // The event itself starts the closing, so the list below begins with Closing and not with
  // OpenIdle.
  send("close");
  EXPECT_EQ(runTo(Phase::ClosedIdle),
            (std::vector<Phase>{Phase::Closing, Phase::ClosedWait, Phase::ClosedIdle}));
  EXPECT_EQ(tree.getChildren().begin()->second.progress, 0.0f);
  EXPECT_FALSE(leaf->isRunning());
}

TEST_F(PlatformTreeTest, itGoesThroughAllThirteenPhasesWithItsAnimationsAndReactions) {
  m_tree.m_reactToPlayers = 1;
  // Writes one id through pointers into the seven animation fields. One is enough because ToldAnim
  // ignores names: what counts is that the fields are valid, so that each start, end and reaction
  // phase has something to wait for. Done before the spawn.
  for (NameId* anim :
       {&m_tree.m_animOpenIdle, &m_tree.m_animClosedIdle, &m_tree.m_animEnd, &m_tree.m_animStart,
        &m_tree.m_animGrowing, &m_tree.m_animOpenReact, &m_tree.m_animClosedReact})
    *anim = id("anim");
  ORV::Actor* leaf = child("leaf.act", "leaf", {3.0f, 4.0f, 0.0f});
  auto& tree = spawnTree({leaf}, false);
  auto* anim = new ToldAnim();
  auto* detector = new ToldDetector();
  m_treeActor->addComponent(anim);
  m_treeActor->addComponent(detector);
  // Loads the tree once more, now that the player and the detector are on its actor.
  tree.onOwnerLoaded(ORV::LoadMode::First);
  std::vector<Phase> phases{tree.getPhase()};
  // Called after each frame and each toggle event, since an event can change the phase too; equal
  // neighbours are stored once.
  const auto note = [&] {
    if (phases.back() != tree.getPhase()) phases.push_back(tree.getPhase());
  };
  // A new entry in the list sets off the reaction. Player 1 stays in it, yet the tree goes back to
  // idle when the animation ends and doesn't react again: arriving counts, not being there. The
  // open reaction therefore needs player 2.
  detector->getDetected().push(1u);
  frame();
  note();
  anim->finished = true;
  frame();
  note();
  send("open");
  note();
  for (int i = 0; i < 300 && tree.getPhase() != Phase::OpenIdle; ++i) {
    // Set again in each pass because starting an animation clears it; otherwise OpeningStart or
    // OpeningEnd would never end and the loop would run to its 300 frames.
    anim->finished = true;
    frame();
    note();
  }
  detector->getDetected().push(2u);
  frame();
  note();
  anim->finished = true;
  frame();
  note();
  send("close");
  note();
  for (int i = 0; i < 300 && tree.getPhase() != Phase::ClosedIdle; ++i) {
    anim->finished = true;
    frame();
    note();
  }
  EXPECT_EQ(phases,
            (std::vector<Phase>{Phase::ClosedIdle, Phase::ClosedReact, Phase::ClosedIdle, Phase::OpeningStart,
                                Phase::Opening, Phase::OpenedWait, Phase::OpeningEnd, Phase::OpenIdle,
                                Phase::OpenReact, Phase::OpenIdle, Phase::ClosingStart, Phase::Closing,
                                Phase::ClosedWait, Phase::ClosingEnd, Phase::ClosedIdle}));
}

TEST_F(PlatformTreeTest, aMovingTreeIgnoresTogglesAndAnIdleOneSwitches) {
  ORV::Actor* leaf = child("leaf.act", "leaf", {0.0f, 6.0f, 0.0f});
  auto& tree = spawnTree({leaf}, false);
  send(Tav_PlatformTreeComponent::kToggleId);
  EXPECT_EQ(tree.getPhase(), Phase::Opening) << "closed: it opens";
  // Toggle, activated trigger and close are sent with no frame between them. Had one been obeyed,
  // the phase would have changed inside the call, as it did for the first toggle.
  send(Tav_PlatformTreeComponent::kToggleId);
  ORV::EventTrigger trigger;
  trigger.setActivated(true);
  m_treeActor->onEvent(&trigger);
  send("close");
  EXPECT_EQ(tree.getPhase(), Phase::Opening) << "moving: nothing changes";
  runTo(Phase::OpenIdle);
  m_treeActor->onEvent(&trigger);
  EXPECT_EQ(tree.getPhase(), Phase::Closing) << "open: an activated trigger closes it";
  // The same event object is sent again with the flag cleared. The tree is closed and idle, so an
  // activated one would open it.
  trigger.setActivated(false);
  runTo(Phase::ClosedIdle);
  m_treeActor->onEvent(&trigger);
  EXPECT_EQ(tree.getPhase(), Phase::ClosedIdle) << "a trigger let go does nothing";
}

TEST_F(PlatformTreeTest, aChildAtTheTreesPlaceArrivesInOneUpdateAndClosingAtOnceBringsAllIn) {
  ORV::Actor* here = child("leaf.act", "here", {0.0f, 0.0f, 0.0f});
  ORV::Actor* far = child("leaf.act", "far", {0.0f, 9.0f, 0.0f});
  auto& tree = spawnTree({here, far}, false);
  send("open");
  // 31 frames are 0.517 s, more than the longest delay of 0.5 s, so "here" has set off whatever
  // delay it drew, while "far" still has some of its 9 units to go.
  for (int i = 0; i < 31; ++i) frame();
  const auto& records = tree.getChildren();
  ASSERT_EQ(records.size(), 2u);
  // Records are keyed by the actor's handle value. With no distance to cover the travel time is 0,
  // and progress can't be a share of it: it goes straight to 1.
  EXPECT_EQ(records.at(here->getHandle().value()).travelTime, 0.0f);
  EXPECT_EQ(records.at(here->getHandle().value()).progress, 1.0f) << "past its delay: at its end at once";
  EXPECT_LT(records.at(far->getHandle().value()).progress, 1.0f);
  // Called in the middle of the opening: it ends the phase and puts "far" at its place without a
  // frame.
  tree.openAtOnce();
  EXPECT_EQ(tree.getPhase(), Phase::OpenIdle);
  EXPECT_EQ(far->getPos().xy(), ORV::Vector2(0.0f, 9.0f));
  tree.closeAtOnce();
  EXPECT_EQ(tree.getPhase(), Phase::ClosedIdle);
  // The phase is checked right after the call, the children after one more update.
  frame();
  for (const auto& entry : tree.getChildren()) EXPECT_EQ(entry.second.progress, 0.0f);
  EXPECT_EQ(far->getPos().xy(), ORV::Vector2(0.0f, 0.0f));
}

TEST_F(PlatformTreeTest, platformChildrenTakeTheirStageFromTheWayAndBouncersSwitchWithTheTree) {
  // Without delays both children set off as soon as the tree grows.
  m_tree.m_maxDelay = 0.0f;
  ORV::Actor* platform = child("platform.act", "platform", {0.0f, 6.0f, 0.0f});
  ORV::Actor* spring = child("spring.act", "spring", {4.0f, 0.0f, 0.0f});
  spawnTree({platform, spring}, false);
  auto& stages = component<ORV::Tav_PlatformAIComponent>(*platform);
  auto& bouncer = component<ORV::Tav_TriggerBounceComponent>(*spring);
  EXPECT_EQ(stages.getStage(), 0);
  // The spring is switched in an update and not when the tree is placed, so one frame has to pass
  // before the check; the same goes for the open event below.
  frame();
  EXPECT_TRUE(bouncer.isDisabled()) << "closed: the spring is off";
  send("open");
  frame();
  EXPECT_FALSE(bouncer.isDisabled()) << "growing: on again";
  runTo(Phase::OpenIdle);
  // Reads the stage the counters ask for, which doesn't depend on how far the platform's own
  // change has got.
  EXPECT_EQ(stages.getTargetStage(), 2) << "out at its place: the top stage";
  EXPECT_EQ(platform->getPos().xy(), ORV::Vector2(0.0f, 6.0f)) << "moved through its platform";
  send("close");
  runTo(Phase::ClosedIdle);
  EXPECT_EQ(stages.getTargetStage(), 0);
}

TEST_F(PlatformTreeTest, theDelaysComeFromTheSessionsMechanismStreamAndLeaveTheGameplayDrawsAlone) {
  // Replaces the fixture's seed of 7 by one that the expected generator below can repeat.
  ORV::engineRandomStream(ORV::EngineRandomStream::kMechanismDelays).seed(1u);
  // Takes one draw and uses it as the new seed, so the gameplay generator starts from a known
  // state. At the end its next number must equal the first of a fresh generator with that seed; a
  // single draw by the tree would shift it.
  const std::uint32_t gameplay = ORV::engineRandom().nextU32();
  ORV::engineRandom().seed(gameplay);
  ORV::Actor* leaf = child("leaf.act", "leaf", {0.0f, 6.0f, 0.0f});
  ORV::Actor* twig = child("leaf.act", "twig", {2.0f, 6.0f, 0.0f});
  auto& tree = spawnTree({leaf, twig}, false);
  send("open");
  frame();
  ORV::EngineRandom expected(1u);
  std::vector<float> delays;
  // Repeats the tree's sum: the longest delay of 0.5 times a draw, one draw for each of the two
  // children.
  for (int i = 0; i < 2; ++i) delays.push_back(0.5f * expected.nextFloat());
  ASSERT_EQ(tree.getChildren().size(), 2u);
  for (const auto& entry : tree.getChildren()) {
    // Looks for the delay among both values, because the order of the records need not be the
    // order of the draws. The same sum on the same draw gives the same float, so an exact match is
    // sound.
    EXPECT_NE(std::find(delays.begin(), delays.end(), entry.second.delay), delays.end())
        << entry.second.delay;
  }
  EXPECT_EQ(ORV::engineRandom().nextU32(), ORV::EngineRandom(gameplay).nextU32()) << "no gameplay draw taken";
}

TEST_F(PlatformTreeTest, branchesGrowAfterTheirChildrenReachThemAtTheShareOfTheWayAndGoBackIn) {
  // Read by spawnTree, so it has to be set before that call; m_branches is null otherwise.
  m_withBranches = true;
  m_tree.m_maxDelay = 0.0f;
  ORV::Actor* leaf = child("leaf.act", "leaf", {0.0f, 6.0f, 0.0f});
  auto& tree = spawnTree({leaf}, false);
  EXPECT_EQ(m_branches->getChildProgress(*leaf), 0.0f) << "closed: no branch";
  send("open");
  float last = 0.0f;
  bool partWay = false, reachedBeforeTheChildArrived = false;
  for (int i = 0; i < 120 && tree.getPhase() != Phase::OpenIdle; ++i) {
    frame();
    const float way = tree.getChildren().at(leaf->getHandle().value()).progress;
    const float branch = m_branches->getChildProgress(*leaf);
    // The branch may rest between frames but must not shrink while the tree opens.
    ASSERT_GE(branch, last) << "frame " << i;
    partWay |= branch > 0.0f && branch < 1.0f;
    // Stays true once seen. The branch is full at about half the child's way; the bound of 0.75
    // leaves room for the step of one frame while still proving that the child hasn't arrived.
    reachedBeforeTheChildArrived |= branch == 1.0f && way < 0.75f;
    last = branch;
  }
  EXPECT_EQ(tree.getPhase(), Phase::OpenIdle);
  EXPECT_TRUE(partWay) << "the branch grows out";
  EXPECT_TRUE(reachedBeforeTheChildArrived) << "it reaches the child halfway along its way";
  // Sized by kMaxChildren, so the component can write as many children as it can hold; the result
  // is the number drawn.
  ORV::Actor* collected[ORV::LinkCurveComponent::kMaxChildren];
  EXPECT_EQ(m_branches->refreshCurves(collected), 1u) << "the tagged child has its branch drawn";
  send("close");
  runTo(Phase::ClosedIdle);
  EXPECT_EQ(m_branches->getChildProgress(*leaf), 0.0f);
  // Opening at once must fill the branches too, without a frame to grow them.
  tree.openAtOnce();
  EXPECT_EQ(m_branches->getChildProgress(*leaf), 1.0f);
}
