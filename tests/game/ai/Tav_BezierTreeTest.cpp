// The Bezier tree: it starts grown or retracted; "close" and "open" and
// triggers move it through its growth states (a trigger while it moves is
// ignored); each branch's speed is drawn around the base speed; its collision
// polyline has n + 1 points on one side, 2n + 2 round a pointed tip, 2n + 3
// round a blunt one and 2n + 1 along the centre line, and is switched off
// while too short; the sound hears the growth in units per second.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <vector>

#include "EnemyFixture.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/platforms/ProceduralPolyline.h"
#include "engine/tween/TweenInstructionTemplates.h"
#include "game/events/Tav_VacuumEvents.h"
#include "game/level/Tav_BezierTreeAIComponent.h"
#include "game/level/Tav_PlatformAIComponent.h"

namespace {

using Tree = ORV::Tav_BezierTreeAIComponent;
// Node angles are in radians; a quarter turn points a node's own x axis straight up.
constexpr float kUp = std::numbers::pi_v<float> / 2.0f;

// The templates are members, so a test changes their fields before it spawns the tree that reads
// them. The helpers work on m_actor, the tree spawned last, which lets a test spawn several trees
// in turn.
class BezierTreeTest : public EnemyTest::EnemyFixture {
 protected:
  BezierTreeTest() {
    m_tree.m_middleWidth = 0.5f;
    m_tree.m_tipFullWidth = 0;
    // At 4 units a second the 4-unit branches of spawnTree() take one second, about 60 frames, to
    // grow or retract; the frame counts in the tests rest on this.
    m_tree.m_controller.m_growSpeed = 4.0f;
    declare("tree.act", {&m_tree});
    declare("platform.act", {&m_platform});
  }

  /// A tree at the origin with branches straight up through nodes 2 and 4 units high (4 units long).
  Tree& spawnTree(std::size_t branches = 1, std::int32_t startGrown = 1, float tipWidth = 1.0f) {
    m_actor = spawn("tree.act", {0.0f, 0.0f, 0.0f}, "tree");
    Tree& tree = component<Tree>(*m_actor);
    // The start state and the branches are set on the live component after the spawn, so
    // onPostResourcesReady() is called by hand at the end to build the tree from them.
    tree.m_startGrown = startGrown;
    for (std::size_t b = 0; b < branches; ++b) {
      ORV::BezierTreeBranch branch;
      for (float y : {2.0f, 4.0f}) {
        ORV::BezierTreeNode node;
        // Branches stand 3 units apart. Each runs from the base through the nodes at 2 and 4, with
        // tangents along the same line, so it is straight and its length is simply 4.
        node.m_position = ORV::Vector3(static_cast<float>(b) * 3.0f, y, 0.0f);
        node.m_angle = kUp;
        node.m_tangentLength = 0.5f;
        branch.m_nodes.push_back(node);
      }
      // Only the tip node gets the given width; it decides whether the tip is pointed or blunt.
      branch.m_nodes.back().m_width = tipWidth;
      tree.m_branches.push_back(std::move(branch));
    }
    tree.onPostResourcesReady();
    return tree;
  }
  Tree& tree() { return component<Tree>(*m_actor); }
  void send(ORV::NameId id) {
    ORV::EventGeneric event;
    event.m_id = id;
    m_actor->onEvent(&event);
  }
  void trigger() {
    ORV::EventTrigger event;
    event.setActivated(true);
    m_actor->onEvent(&event);
  }
  /// Frames until the state is reached (at most limit); the frames it took.
  int runUntil(std::int32_t state, int limit = 600) {
    int count = 0;
    // The limit keeps a tree that never reaches the state from hanging the test; the count
    // returned is then the limit itself.
    while (tree().getState() != state && count < limit) {
      frame();
      ++count;
    }
    return count;
  }
  const ORV::ProceduralPolyline* polyline(std::size_t branch = 0) {
    return tree().getBranches()[branch].m_polyline.get();
  }

  /// A platform at the tip of the first branch.
  ORV::Tav_PlatformAIComponent& attachTipPlatform() {
    ORV::Actor* platform = spawn("platform.act", {0.0f, 4.0f, 0.0f}, "platform");
    // The branch refers to its platform by handle, so it can be attached after the tree has been
    // built.
    tree().getBranches()[0].m_tipActor = platform->getHandle();
    return component<ORV::Tav_PlatformAIComponent>(*platform);
  }

  ORV::Tav_BezierTreeAIComponent_Template m_tree;
  ORV::Tav_PlatformAIComponent_Template m_platform;
  ORV::Actor* m_actor = nullptr;
};

TEST_F(BezierTreeTest, startedGrownItRetractsOnCloseAndGrowsAgainOnOpen) {
  // Half a second is 30 frames; with the frame that ends the wait, the test below expects about
  // 31.
  m_tree.m_controller.m_closeWait = 0.5f;
  spawnTree();
  EXPECT_EQ(tree().getState(), Tree::kGrownIdle);
  EXPECT_FLOAT_EQ(tree().getBranches()[0].m_growth, 1.0f);
  frame();
  EXPECT_TRUE(polyline()->isActive());

  send(ORV::NameId::fromCString("close"));
  EXPECT_EQ(tree().getState(), Tree::kRetracting) << "no start animation: straight on";
  const int frames = runUntil(Tree::kRetractedWaiting);
  EXPECT_NEAR(frames, 60, 2) << "4 units at 4 units a second";
  // The tree may leave the moving state within a hundredth of the end, so growth is compared with
  // 0.01 here and 0.99 after growing, not with exactly 0 and 1.
  EXPECT_LE(tree().getBranches()[0].m_growth, 0.01f);
  EXPECT_NEAR(runUntil(Tree::kRetractedIdle), 31, 1) << "the wait after retracting";
  EXPECT_FALSE(polyline()->isActive()) << "nothing left to stand on";

  send(ORV::NameId::fromCString("close"));
  EXPECT_EQ(tree().getState(), Tree::kRetractedIdle) << "already closed";
  send(ORV::NameId::fromCString("open"));
  EXPECT_EQ(tree().getState(), Tree::kGrowing);
  runUntil(Tree::kGrownIdle);
  EXPECT_GE(tree().getBranches()[0].m_growth, 0.99f);
  // the generic resets act at once
  send(Tree::kResetRetracted);
  EXPECT_EQ(tree().getState(), Tree::kRetractedIdle);
  EXPECT_FLOAT_EQ(tree().getBranches()[0].m_growth, 0.0f);
  send(Tree::kResetGrown);
  EXPECT_EQ(tree().getState(), Tree::kGrownIdle);
}

TEST_F(BezierTreeTest, aTriggerTogglesItButNotWhileItMoves) {
  spawnTree(1, 0);
  EXPECT_EQ(tree().getState(), Tree::kRetractedIdle);
  trigger();
  EXPECT_EQ(tree().getState(), Tree::kGrowing);
  // Ten frames grow about 0.67 of the 4 units, so the next trigger arrives well inside the
  // movement.
  frames(10);
  trigger();
  EXPECT_EQ(tree().getState(), Tree::kGrowing) << "ignored while growing";
  runUntil(Tree::kGrownIdle);
  trigger();
  EXPECT_EQ(tree().getState(), Tree::kRetracting);
  frames(10);
  trigger();
  EXPECT_EQ(tree().getState(), Tree::kRetracting);
  ORV::EventTrigger off;
  off.setActivated(false);
  m_actor->onEvent(&off);
  EXPECT_EQ(tree().getState(), Tree::kRetracting) << "a trigger that is not activated does nothing";
}

TEST_F(BezierTreeTest, eachBranchDrawsItsSpeedAroundTheBaseSpeedOverItsLength) {
  // This is the spread of the draw: with 0.5, a branch gets between 0.5 and 1.5 times the base
  // speed.
  m_tree.m_controller.m_extraFloat = 0.5f;
  spawnTree(20);
  float lowest = 10.0f;
  float highest = 0.0f;
  // A branch keeps its speed as a share of its length per second. Dividing by the inverse length
  // turns that into units per second: for 4 units, a speed of 1 over 0.25 is 4, which is exactly
  // the base speed, a share of 1.
  for (const ORV::BezierTreeBranch& branch : tree().getBranches()) {
    // the share of the base speed (4 units a second) the branch drew
    const float speed = branch.m_speed / branch.m_invDesignedLength / 4.0f;
    lowest = std::min(lowest, speed);
    highest = std::max(highest, speed);
    EXPECT_GE(speed, 0.5f - 1e-4f);
    EXPECT_LT(speed, 1.5f + 1e-4f);
  }
  EXPECT_LT(highest - lowest, 1.0f + 1e-4f);
  // The draws are random, so this relies on 20 branches being very unlikely to fall within a tenth
  // of each other.
  EXPECT_GT(highest - lowest, 0.1f) << "the speeds differ";
}

TEST_F(BezierTreeTest, itsCollisionPointsFollowTheModeAndTheTip) {
  struct Case {
    const char* name;
    ORV::BezierTreePolylineMode mode;
    float middleWidth;
    float tipWidth;
    std::uint32_t points;
  };
  // a 4-unit branch at a spacing of 1: n = 4
  const Case cases[] = {
      {"outline, pointed tip", ORV::BezierTreePolylineMode::Outline, 0.5f, 0.1f, 10},
      {"outline, blunt tip", ORV::BezierTreePolylineMode::Outline, 0.5f, 1.0f, 11},
      {"outline on the centre line", ORV::BezierTreePolylineMode::Outline, 0.0f, 1.0f, 9},
      {"left side", ORV::BezierTreePolylineMode::Left, 0.5f, 1.0f, 5},
      {"right side", ORV::BezierTreePolylineMode::Right, 0.5f, 0.1f, 5},
  };
  // The counts for n = 4 add up from the sides. A blunt outline has 5 points up, 5 down and the
  // first one again, 11 in all. A pointed one shares its tip point between the sides, which leaves
  // 10, and on the centre line the way back ends on the first point, which leaves 9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_tree.m_polylineMode = static_cast<std::int32_t>(c.mode);
    m_tree.m_middleWidth = c.middleWidth;
    spawnTree(1, 1, c.tipWidth);
    EXPECT_EQ(tree().getBranches()[0].m_samples, 4u);
    // A tip narrower than 0.2 counts as pointed: 0.1 does, 1.0 does not.
    EXPECT_EQ(tree().getBranches()[0].m_pointedTip, c.tipWidth < 0.2f ? 1u : 0u);
    // The collision points are read only after a frame has run, since the update fills them in.
    frame();
    const ORV::PolyLine* line = polyline()->getPolyline();
    ASSERT_EQ(line->getPosCount(), c.points);
    if (c.mode == ORV::BezierTreePolylineMode::Outline) {
      EXPECT_NEAR(line->getPosAt(0).x, line->getPosAt(c.points - 1).x, 1e-4f) << "a closed loop";
      EXPECT_NEAR(line->getPosAt(0).y, line->getPosAt(c.points - 1).y, 1e-4f);
    }
    if (c.mode == ORV::BezierTreePolylineMode::Outline && c.tipWidth < 0.2f) {
      // Points 0 to n run up the first side, so for a pointed tip point 4 is the tip itself.
      EXPECT_NEAR(line->getPosAt(4).x, 0.0f, 1e-3f) << "the pointed tip on the centre line";
      EXPECT_NEAR(line->getPosAt(4).y, 4.0f, 1e-3f);
    }
    if (c.mode == ORV::BezierTreePolylineMode::Left) {
      EXPECT_NEAR(line->getPosAt(2).x, -0.25f, 1e-3f) << "half the middle width to the left, mid-branch";
      EXPECT_NEAR(line->getPosAt(2).y, 2.0f, 1e-3f);
    }
  }
}

TEST_F(BezierTreeTest, aBranchTooShortForItsSamplesHasNoCollision) {
  spawnTree(1, 0);
  trigger();
  frame();
  // grown 4 x 1/60 units: below 0.1 n = 0.4
  EXPECT_FALSE(polyline()->isActive());
  // Seven frames in all make 7 x 4/60, about 0.47 units, just past the limit of 0.4.
  frames(6);
  EXPECT_TRUE(polyline()->isActive());
}

TEST_F(BezierTreeTest, theSoundHearsTheGrowthInUnitsPerSecond) {
  spawnTree(1, 0);
  frame();
  EXPECT_FLOAT_EQ(tree().getSoundInputValue(), 0.0f) << "still";
  trigger();
  frames(5);
  EXPECT_NEAR(tree().getSoundInputValue(), 4.0f, 1e-2f) << "the grow speed";
  runUntil(Tree::kGrownIdle);
  // The frame that reaches the grown state still moved the branch, so one more frame without
  // movement is needed before the sound falls to 0.
  frame();
  EXPECT_FLOAT_EQ(tree().getSoundInputValue(), 0.0f);
}

TEST_F(BezierTreeTest, aTipPlatformTakesItsStageFromTheEasedGrowthAndFoldsDownBeforeItsBranchRetracts) {
  // The platform takes half a second to fold from stage 2 to stage 1. That is the time the branch
  // is held back below, about 31 frames.
  m_platform.m_delay2To1 = 0.5f;
  spawnTree(1, 0);
  auto& platform = attachTipPlatform();
  trigger();
  // the stage limits 0.1 and 0.7 of the logistic ease are crossed at growths of about 0.317 and 0.571
  float firstAt[3] = {-1.0f, -1.0f, -1.0f};
  while (tree().getState() != Tree::kGrownIdle) {
    frame();
    const std::int32_t stage = platform.getTargetStage();
    // Keeps the growth at the first frame of each stage; -1 marks a stage not seen yet. Growth
    // moves by 1/60 a frame, so the value noted can lie up to 0.017 past the real crossing, which
    // is why 0.33 is expected for 0.317.
    if (firstAt[stage] < 0.0f) firstAt[stage] = tree().getBranches()[0].m_growth;
  }
  EXPECT_NEAR(firstAt[1], 0.33f, 0.02f);
  EXPECT_NEAR(firstAt[2], 0.58f, 0.02f);
  EXPECT_EQ(platform.getShownStage(), 2);

  send(ORV::NameId::fromCString("close"));
  int held = 0;
  // Growth stays at exactly 1 while the branch waits, so the first frame that changes it ends the
  // count. The limit of 120 stops the loop if the branch never moves.
  while (tree().getBranches()[0].m_growth == 1.0f && held < 120) {
    frame();
    ++held;
  }
  EXPECT_NEAR(held, 31, 2) << "the branch waits while its platform folds down to stage 1";
  EXPECT_EQ(platform.getShownStage(), 1);
  runUntil(Tree::kRetractedIdle);
  EXPECT_EQ(platform.getTargetStage(), 0);
  EXPECT_FALSE(ORV::Actor::fromHandle(tree().getBranches()[0].m_tipActor)->isRunning()) << "paused, all in";
}

TEST_F(BezierTreeTest, aVacuumedTipPlatformNoLongerHoldsItsBranch) {
  // This must be set before the platform reacts to the event sent below; the assertion after it
  // makes sure that the platform really counts as vacuumed before growth is timed.
  m_platform.m_reactToVacuum = 1;
  spawnTree(1, 0);
  ORV::Tav_PlatformAIComponent& platform = attachTipPlatform();
  ORV::Tav_EventHasBeenVacuumed vacuumed;
  ORV::Actor::fromHandle(tree().getBranches()[0].m_tipActor)->onEvent(&vacuumed);
  ASSERT_TRUE(platform.isVacuumed());
  trigger();
  EXPECT_NEAR(runUntil(Tree::kGrownIdle), 61, 2) << "4 units at 4 units a second, as without it";
}

TEST_F(BezierTreeTest, aTweenedNodeMovesInItsOwnFrameAndWidensTheBranch) {
  // along the node (up the branch) by 1 unit and twice as wide across it, over a second
  auto line = std::make_unique<ORV::TweenTranslationLine_Template>();
  // The move is in the node's own frame. The node points up, so 1 along its x axis raises the tip
  // from 4 to 5 in the world and leaves its world x alone.
  line->m_move = ORV::Vector3(1.0f, 0.0f, 0.0f);
  // The second scale component acts across the branch: adding 1 takes the tip width from 1 to 2
  // over the full second.
  line->m_scaleDelta = ORV::Vector2(0.0f, 1.0f);
  line->m_durationSec = 1.0f;
  ORV::TweenSetEntry sway;
  sway.m_name = ORV::NameId::fromCString("sway");
  sway.m_instructions.push_back(std::move(line));
  m_tree.m_nodeTweens.push_back(std::move(sway));
  // Called by hand once the tweens are in, so that the template prepares them before a tree is
  // spawned from it.
  m_tree.onTemplateLoaded();
  // The tree is spawned without spawnTree(), because the nodes need their tween names and offsets
  // before onPostResourcesReady() builds the branches.
  m_actor = spawn("tree.act", {0.0f, 0.0f, 0.0f}, "tree");
  struct Case {
    const char* tween;
    float offset;
    float tipY;
    float tipWidth;
  };
  // half a second played: from the start, from half-way (its offset), and a name no set has
  const Case cases[] = {{"sway", 0.0f, 4.5f, 1.5f}, {"sway", 0.5f, 5.0f, 2.0f}, {"none", 0.0f, 4.0f, 1.0f}};
  for (const Case& c : cases) {
    ORV::BezierTreeBranch branch;
    for (float y : {2.0f, 4.0f}) {
      ORV::BezierTreeNode node;
      node.m_position = ORV::Vector3(3.0f * static_cast<float>(tree().m_branches.size()), y, 0.0f);
      node.m_angle = kUp;
      node.m_tangentLength = 0.5f;
      branch.m_nodes.push_back(node);
    }
    branch.m_nodes.back().m_tweenName = ORV::NameId::fromCString(c.tween);
    branch.m_nodes.back().m_tweenOffset = c.offset;
    tree().m_branches.push_back(std::move(branch));
  }
  tree().onPostResourcesReady();
  // Thirty frames are half of the one-second tween. From the start that gives a rise of 0.5 and a
  // width of 1.5; with an offset of 0.5 the tween is at its end, with a rise of 1 and a width of
  // 2.
  frames(30);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const ORV::BezierTreeBranch& branch = tree().getBranches()[i];
    EXPECT_NEAR(branch.m_nodes.back().m_worldPosition.y, cases[i].tipY, 1e-3f);
    EXPECT_NEAR(branch.m_nodes.back().m_worldPosition.x, 3.0f * static_cast<float>(i), 1e-3f);
    EXPECT_NEAR(branch.m_widths.back(), cases[i].tipWidth, 1e-3f);
    // The tip moves straight along the branch, so the animated curve grows by just the tip's rise:
    // 0.5, 1 and 0.
    EXPECT_NEAR(branch.m_animated.totalLength - branch.m_designed.totalLength, cases[i].tipY - 4.0f, 1e-2f)
        << "the curve runs on to the moved node; the designed one stays";
  }
}

TEST(BezierTreeTaperTest, tapersGoFromTheirEndsToTheMiddleAndShareAStripTooShortForBoth) {
  struct Case {
    float distance;
    float length;
    float startTaper;
    float endTaper;
    float expected;
  };
  // start 0, middle 1, end 0.5
  const Case cases[] = {
      {0.0f, 4.0f, 1.0f, 1.0f, 0.0f},
      {0.5f, 4.0f, 1.0f, 1.0f, 0.5f},
      {2.0f, 4.0f, 1.0f, 1.0f, 1.0f},
      {3.5f, 4.0f, 1.0f, 1.0f, 0.75f},
      {4.0f, 4.0f, 1.0f, 1.0f, 0.5f},
      {-1.0f, 4.0f, 1.0f, 1.0f, 0.0f},
      {5.0f, 4.0f, 1.0f, 1.0f, 0.5f},
      {1.0f, 4.0f, 0.0f, 0.0f, 1.0f},
      {0.0f, 4.0f, -1.0f, 0.0f, 1.0f},
      // tapers of 3 and 3 on a strip of 2 are shortened to 1 and 1: both ends keep their values
      {0.0f, 2.0f, 3.0f, 3.0f, 0.0f},
      {0.5f, 2.0f, 3.0f, 3.0f, 0.5f},
      {1.0f, 2.0f, 3.0f, 3.0f, 1.0f},
      {2.0f, 2.0f, 3.0f, 3.0f, 0.5f},
      {0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " of " << c.length << ", tapers " << c.startTaper << " "
                                    << c.endTaper);
    // At 3.5 of 4 the point is half-way through the end taper, between 1 and 0.5, so 0.75.
    // Distances outside the strip take the value of the nearer end, a taper of zero or less leaves
    // the middle value up to the end, and a strip of no length gives the middle value.
    EXPECT_NEAR(ORV::bezierTreeTaper(c.distance, c.length, c.startTaper, c.endTaper, 0.0f, 1.0f, 0.5f),
                c.expected, 1e-5f);
  }
}

/// The pieces' profile and texture join without a jump, and every piece lies in [0, grown].
void expectJoined(const std::vector<ORV::BezierTreeStripPiece>& pieces, float grown) {
  // The list must not be empty, because front() and back() below are undefined on an empty vector.
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.front().from, 0.0f);
  EXPECT_EQ(pieces.back().to, grown);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    // Neighbours share the very same cut, so positions must match exactly, while alpha and width
    // are worked out for each piece and get a tolerance. Texture coordinates are not compared, as
    // they jump back where the body's cell starts again.
    EXPECT_EQ(pieces[i].to, pieces[i + 1].from);
    EXPECT_NEAR(pieces[i].alphaTo, pieces[i + 1].alphaFrom, 1e-5f);
    EXPECT_NEAR(pieces[i].widthTo, pieces[i + 1].widthFrom, 1e-5f);
  }
}

TEST(BezierTreeStripTest, aPlainStripRunsItsTextureFromTheTipAndTapersWithinWhatIsGrown) {
  ORV::BezierTreeStripLayout strip;
  strip.repeat = 2.0f;
  strip.startTaper = 3.0f;
  strip.endTaper = 3.0f;
  strip.startAlpha = 0.0f;
  strip.endAlpha = 0.0f;
  strip.startWidth = 0.5f;
  strip.endWidth = 0.2f;
  std::vector<ORV::BezierTreeStripPiece> pieces;
  // a branch 3 units grown whose curve joins at 2 and 4
  strip.layout(3.0f, {2.0f, 4.0f}, pieces);
  expectJoined(pieces, 3.0f);
  // The two tapers of 3 do not fit in 3 grown units and shrink to 1.5 each, meeting at 1.5. The
  // joint at 2 adds the second cut; the one at 4 lies beyond what is grown and adds none.
  ASSERT_EQ(pieces.size(), 3u) << "cut at the joint and where the shortened tapers meet";
  EXPECT_FLOAT_EQ(pieces[0].to, 1.5f);
  EXPECT_FLOAT_EQ(pieces[1].to, 2.0f);
  EXPECT_FLOAT_EQ(pieces.front().uFrom, -1.5f) << "from the tip: -grown / repeat at the base";
  EXPECT_FLOAT_EQ(pieces.back().uTo, 0.0f);
  EXPECT_FLOAT_EQ(pieces.front().alphaFrom, 0.0f);
  EXPECT_FLOAT_EQ(pieces[0].alphaTo, 1.0f);
  EXPECT_FLOAT_EQ(pieces.back().alphaTo, 0.0f) << "a taper longer than the strip still fades out its tip";
  EXPECT_FLOAT_EQ(pieces.front().widthFrom, 0.5f);
  EXPECT_FLOAT_EQ(pieces.back().widthTo, 0.2f);

  // Measured from the base, the texture coordinate is distance / repeat - scroll: 0 - 0.25 at the
  // base and 3 / 2 - 0.25 = 1.25 at the tip.
  strip.fromTip = false;
  strip.scroll = 0.25f;
  strip.layout(3.0f, {}, pieces);
  EXPECT_FLOAT_EQ(pieces.front().uFrom, -0.25f);
  EXPECT_FLOAT_EQ(pieces.back().uTo, 1.25f);

  // The same list is passed again with pieces still in it, so this also shows that layout() clears
  // old results.
  strip.layout(0.0f, {2.0f}, pieces);
  EXPECT_TRUE(pieces.empty()) << "nothing grown, nothing drawn";
}

TEST(BezierTreeStripTest, capsSitAtTheirEndsTheBodyRepeatsItsCellAndTheTipCapWinsWhereBothDoNotFit) {
  ORV::BezierTreeStripLayout strip;
  strip.uvMode = 2;
  strip.body = {0.0f, 0.0f, 0.5f, 0.5f};
  strip.tipCap = {0.5f, 0.0f, 1.0f, 0.5f};
  strip.baseCap = {0.0f, 0.5f, 0.5f, 1.0f};
  strip.tipCapLength = 1.0f;
  strip.baseCapLength = 0.5f;
  strip.repeat = 2.0f;
  std::vector<ORV::BezierTreeStripPiece> pieces;
  // A piece may cover only part of its cell along the branch, so u is checked as a range, but it
  // spans the cell's full height, so v must match its edges exactly.
  const auto inCell = [](const ORV::BezierTreeStripPiece& piece, const ORV::UVRect& cell) {
    return piece.uFrom >= cell.left - 1e-5f && piece.uTo <= cell.right + 1e-5f && piece.vFrom == cell.top &&
           piece.vTo == cell.bottom;
  };

  // 6 units: base cap [0, 0.5], body [0.5, 5] cut where its cell starts again, tip cap [5, 6]
  strip.layout(6.0f, {}, pieces);
  expectJoined(pieces, 6.0f);
  // One base cap, one tip cap and three body pieces, [0.5, 2], [2, 4] and [4, 5]. Only the middle
  // one is a whole repeat; the others show part of the cell.
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_TRUE(inCell(pieces[0], strip.baseCap));
  EXPECT_FLOAT_EQ(pieces[0].uFrom, 0.0f);
  EXPECT_FLOAT_EQ(pieces[0].uTo, 0.5f);
  // from the tip, the body's cell starts at 6 - 2k: at 2 and 4
  EXPECT_FLOAT_EQ(pieces[1].to, 2.0f);
  EXPECT_FLOAT_EQ(pieces[2].to, 4.0f);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(inCell(pieces[i], strip.body)) << i;
  EXPECT_FLOAT_EQ(pieces[2].uFrom, 0.0f);
  EXPECT_FLOAT_EQ(pieces[2].uTo, 0.5f) << "a whole repeat spans the cell";
  EXPECT_TRUE(inCell(pieces[4], strip.tipCap));
  EXPECT_FLOAT_EQ(pieces[4].from, 5.0f);
  EXPECT_FLOAT_EQ(pieces[4].uFrom, 0.5f);
  EXPECT_FLOAT_EQ(pieces[4].uTo, 1.0f);

  // 1.2 units: the tip cap [0.2, 1.2] leaves the base cap only [0, 0.2], and no body
  strip.layout(1.2f, {}, pieces);
  expectJoined(pieces, 1.2f);
  // The tip cap keeps its full length of 1 and its whole cell, and the base cap is cut from 0.5 to
  // the 0.2 units left over.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_TRUE(inCell(pieces[0], strip.baseCap));
  EXPECT_TRUE(inCell(pieces[1], strip.tipCap));
  EXPECT_FLOAT_EQ(pieces[1].uFrom, 0.5f);

  // 0.4 units, shorter than the tip cap: the cap's tip end alone
  strip.layout(0.4f, {}, pieces);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_TRUE(inCell(pieces[0], strip.tipCap));
  // Of a cap of length 1 only the last 0.4 fits, so the texture starts 0.6 of the way through the
  // cell: 0.5 + 0.6 x 0.5 = 0.8.
  EXPECT_FLOAT_EQ(pieces[0].uFrom, 0.8f);
  EXPECT_FLOAT_EQ(pieces[0].uTo, 1.0f);

  // mode 1 has no base cap: the body starts at the base
  strip.uvMode = 1;
  strip.layout(6.0f, {}, pieces);
  expectJoined(pieces, 6.0f);
  // The base cap's length is still set to 0.5 here, but in this mode it takes no room from the
  // body.
  EXPECT_TRUE(inCell(pieces.front(), strip.body));
  EXPECT_TRUE(inCell(pieces.back(), strip.tipCap));

  // a zero-length branch has nothing to cap
  strip.layout(0.0f, {}, pieces);
  EXPECT_TRUE(pieces.empty());
}

}  // namespace
