// Play nodes: time-driven and input-driven cursors, end and loop status,
// interpolated and smoothed cursors, and the on/off switch state machine.

#include <gtest/gtest.h>

#include "AnimTreeHarness.h"

using AnimTreeTest::criterion;
using AnimTreeTest::id;
using AnimTreeTest::kStep;
using AnimTreeTest::TreeHarness;

// The first evaluation after a restart shows the start cursor even though it is given a full step.
// Time starts to count with the evaluation after that.
TEST(AnimTreePlayNodesTest, timeDrivenNodeShowsItsStartThenAdvancesAndReportsItsEnd) {
  struct Case {
    const char* name;
    bool loop, reverse;
    float startCursor;
  };
  // The reversed clip starts at 0.5, which is its length in seconds, and runs down towards 0.
  const Case cases[] = {
      {"forwards", false, false, 0.0f}, {"looping", true, false, 0.0f}, {"reversed", false, true, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeHarness h;
    h.subAnim("a", 0.5f, c.loop, c.reverse);
    auto t = TreeHarness::play("n", "a");
    auto node = h.load(*t);
    ASSERT_TRUE(node->isValid());
    node->restart(h.inputs);
    h.evaluate(*node, kStep);
    ASSERT_EQ(h.result.m_leaves.size(), 1u);
    EXPECT_EQ(h.result.m_leaves[0].m_state->m_cursor, c.startCursor);
    EXPECT_EQ(h.result.m_leaves[0].m_weight, 1.0f);
    EXPECT_EQ(h.result.m_looping, c.loop ? 1u : 0u);
    // dt 0 neither advances nor collects, but still gives a leaf and the status
    h.evaluate(*node, 0.0f);
    EXPECT_EQ(h.result.m_leaves[0].m_state->m_cursor, c.startCursor);
    bool finished = false;
    // Sixty steps of 1/60 s cover 1 s, twice the clip's length. A one-shot clip has to finish
    // within them, while a looping one passes its end and still must not report it. Stopping at
    // the finishing step keeps that step's result in h for the progress check below.
    for (int i = 0; i < 60 && !finished; ++i) finished = h.evaluate(*node, kStep).m_finished != 0;
    EXPECT_EQ(finished, !c.loop);
    if (!c.loop) {
      // The reversed clip must reach 1 here as well, so progress measures how much has been played
      // and not where the cursor stands.
      EXPECT_FLOAT_EQ(h.result.m_progress, 1.0f);
    }
  }
  // an animation the set lacks leaves the node unbound and invalid
  TreeHarness h;
  h.subAnim("a", 0.5f, false);
  EXPECT_FALSE(h.load(*TreeHarness::play("n", "missing"))->isValid());
}

TEST(AnimTreePlayNodesTest, cursorInputWrapsWhenLoopingAndClampsOtherwise) {
  struct Case {
    bool loop;
    float input, phase;
  };
  // The same input of 1.25 gives 0.25 when looping, where the whole turn is dropped, and 1 when
  // not looping, where it is held at the end. An input of -0.5 is held at 0.
  const Case cases[] = {{true, 1.25f, 0.25f}, {false, 1.25f, 1.0f}, {false, -0.5f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TreeHarness h;
    // The clip is one second long, so phase and cursor in seconds are the same number. The last
    // check compares the cursor with a phase and depends on this.
    h.subAnim("a", 1.0f, c.loop);
    h.input("cursor");
    h.setF("cursor", c.input);
    auto t = TreeHarness::play("n", "a");
    t->m_cursorInput.m_input = id("cursor");
    // With equal in and out ranges, 1.25 maps to -10 + (11.25 / 20) * 20 = 1.25. It reaches the
    // wrap or clamp unchanged, and a narrower range would hide the difference between the two.
    t->m_cursorInput.m_inMin = -10.0f;  // identity over the input's range
    t->m_cursorInput.m_inMax = 10.0f;
    t->m_cursorInput.m_outMin = -10.0f;
    t->m_cursorInput.m_outMax = 10.0f;
    auto node = h.load(*t);
    node->restart(h.inputs);
    h.evaluate(*node, kStep);
    // load hands back the base node type. The unchecked cast holds because the template comes from
    // TreeHarness::play, so a change of template here needs a matching change of cast.
    auto& state = static_cast<ORV::AnimTreeNodePlayAnim&>(*node).getState();
    EXPECT_EQ(state.m_synced, 1u);
    EXPECT_FLOAT_EQ(state.m_phase, c.phase);
    // input-driven nodes move at once: the cursor is at the phase
    EXPECT_NEAR(state.m_cursor, c.phase, 1e-5f);
  }
}

// Neither the start phase of 0.5 nor the time of 0.2 s is set here, so the expected values follow
// the defaults and have to change together with them.
TEST(AnimTreePlayNodesTest, interpolatedCursorReachesTheInputAfterItsTime) {
  TreeHarness h;
  h.subAnim("a", 1.0f, false);
  h.input("cursor");
  h.setF("cursor", 1.0f);
  ORV::AnimTreeNodePlayAnimInterpolateCursor_Template t;
  t.m_name = id("n");
  t.m_animation = id("a");
  t.m_cursorInput.m_input = id("cursor");
  auto node = h.load(t);
  node->restart(h.inputs);
  const float dt = 0.05f;
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    h.evaluate(*node, dt);
    // The phase runs 0.625, 0.75, 0.875 and 1.0 for n = 1 to 4, so the first evaluation already
    // moves by a full dt. Steps 5 and 6 are past 0.2 s, where the min keeps the expected phase at
    // 1.
    const float expected = 0.5f + 0.5f * std::min(float(n) * dt, 0.2f) / 0.2f;
    EXPECT_NEAR(static_cast<ORV::AnimTreeNodePlayAnim&>(*node).getState().m_phase, expected, 1e-5f);
  }
}

// The first evaluation after a restart takes the input as it is, so the spring has no distance to
// cover until the input changes.
TEST(AnimTreePlayNodesTest, smoothedCursorJumpsToTheInputThenFollowsItAsASpring) {
  TreeHarness h;
  h.subAnim("a", 1.0f, true);
  h.input("cursor");
  h.setF("cursor", 0.2f);
  ORV::AnimTreeNodePlayAnimProceduralSmooth_Template t;
  t.m_name = id("n");
  t.m_animation = id("a");
  t.m_cursorInput.m_input = id("cursor");
  auto node = h.load(t);
  // The reference is taken once and read after each later evaluation, so the node has to keep its
  // state in place over a restart.
  auto& state = static_cast<ORV::AnimTreeNodePlayAnim&>(*node).getState();
  node->restart(h.inputs);
  h.evaluate(*node, kStep);
  EXPECT_FLOAT_EQ(state.m_phase, 0.2f);
  h.setF("cursor", 0.8f);
  h.evaluate(*node, kStep);
  // first spring step: v = (0.6 * 120) * dt, x = 0.2 + v * dt
  const float v = 0.6f * 120.0f * kStep;
  EXPECT_NEAR(state.m_phase, 0.2f + v * kStep, 1e-5f);
  // 240 steps give the spring 4 s to settle within 0.001 of the input.
  for (int i = 0; i < 240; ++i) h.evaluate(*node, kStep);
  EXPECT_NEAR(state.m_phase, 0.8f, 1e-3f);
}

TEST(AnimTreePlayNodesTest, onOffReversesAHalfPlayedSwitchWithoutPlayingTheOther) {
  TreeHarness h;
  h.subAnim("on", 1.0f, true);
  h.subAnim("off", 1.0f, true);
  h.subAnim("turnOn", 0.5f, false);
  h.subAnim("turnOff", 0.5f, false);
  h.input("lit");
  ORV::AnimTreeNodePlayOnOff_Template t;
  t.m_name = id("lamp");
  t.m_onNode = TreeHarness::play(nullptr, "on");
  t.m_offNode = TreeHarness::play(nullptr, "off");
  t.m_turnOnAnim.m_animation = id("turnOn");
  t.m_turnOffAnim.m_animation = id("turnOff");
  // The switch players are held by value inside the on/off node, yet a name given to one still has
  // to reach the node map, as the lookup below checks.
  t.m_turnOffAnim.m_name = id("turningOff");
  t.m_criteria = {criterion("lit", "==", 1.0f)};
  // The input is set before load and restart, so the restart finds the criteria holding and begins
  // in the on state without playing the turn-on animation.
  h.setF("lit", 1.0f);
  auto node = h.load(t);
  auto& onOff = static_cast<ORV::AnimTreeNodePlayOnOff&>(*node);
  EXPECT_EQ(h.nodeMap.at(id("turningOff")), &onOff.getTurnOffPlayer());
  node->restart(h.inputs);
  EXPECT_EQ(onOff.getSwitchState(), ORV::AnimTreeNodePlayOnOff::kOn);
  h.evaluate(*node, kStep);
  EXPECT_EQ(h.leafAnim(0), id("on"));

  // criteria stop holding: the turn-off animation plays forwards
  h.setF("lit", 0.0f);
  // State and leaf change in the same evaluation, so no frame shows the on animation after the
  // criteria stop holding.
  h.evaluate(*node, kStep);
  EXPECT_EQ(onOff.getSwitchState(), ORV::AnimTreeNodePlayOnOff::kTurningOff);
  EXPECT_EQ(h.leafAnim(0), id("turnOff"));
  // The evaluation above showed the start of the clip, so these ten steps bring it to 10/60 s,
  // about 0.17 s of its 0.5 s.
  for (int i = 0; i < 10; ++i) h.evaluate(*node, kStep);
  EXPECT_EQ(onOff.getTurnOffPlayer().getState().m_reverse, 0u);
  // and hold again half-way: it plays back and ends on, without the turn-on animation
  h.setF("lit", 1.0f);
  bool sawTurnOn = false;
  int frames = 0;
  // Playing back takes about as many steps as were played forwards, hence the bound of 12 below
  // for the ten steps above. A full turn-on animation would need about 30. The limit of 100 ends
  // the loop if the state never changes.
  while (onOff.getSwitchState() != ORV::AnimTreeNodePlayOnOff::kOn && frames < 100) {
    h.evaluate(*node, kStep);
    sawTurnOn = sawTurnOn || h.leafAnim(0) == id("turnOn");
    ++frames;
  }
  EXPECT_FALSE(sawTurnOn);
  EXPECT_EQ(onOff.getSwitchState(), ORV::AnimTreeNodePlayOnOff::kOn);
  EXPECT_LE(frames, 12);
  // The leaf is read after one more evaluation, so the test does not depend on what the evaluation
  // that switched the state to on has shown.
  h.evaluate(*node, kStep);
  EXPECT_EQ(h.leafAnim(0), id("on"));
}
