// The fire patch: its tiles along the curve (the last one ending exactly at the
// curve's end), the light and put-out requests in every state, the fronts, the
// front layer's head start, the hurting area, and the one punch per update that
// a hero standing across many quads of the fire takes; a hit step of 0 or less.

#include <gtest/gtest.h>

#include "HazardFixture.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/tween/BezierCurveComponent.h"
#include "game/level/Tav_FirePatchAIComponent.h"

namespace {

using ORV::Tav_FirePatchAIComponent;
using State = ORV::Tav_FirePatchAIComponent::State;

// Shared setup for the fire tests. The template members are declared once and handed over by
// address, so a test can change m_fire before spawnFire, or even afterwards, and the component
// sees the new value.
class FirePatchTest : public HazardTest::HazardFixture {
 protected:
  FirePatchTest() {
    // Nominal tiles are longer than their spacing, so neighbours overlap: one from 0 to 1.5, the
    // next from 1.0.
    m_fire.m_tileLength = 1.5f;
    m_fire.m_tileSpacing = 1.0f;
    m_fire.m_sizeMin = 0.8f;
    m_fire.m_sizeMax = 1.2f;
    // At the fixture's sixty frames a second this moves a front 0.1 units per frame; the frame
    // counts in the tests below are worked out from that.
    m_fire.m_spreadSpeed = 6.0f;
    m_fire.m_hitStep = 0.5f;
    m_fire.m_hitWidth = 1.0f;
    m_fire.m_igniteFrameEnd = 2;
    m_fire.m_burnFrameStart = 2;
    m_fire.m_burnFrameEnd = 6;
    m_fire.m_extinguishFrameEnd = 8;
    m_fire.m_framePeriodMin = 1;
    m_fire.m_framePeriodMax = 3;
    declare("fire.act", {&m_curve, &m_fire});
  }

  /// A fire actor at pos along a straight curve of length.
  Tav_FirePatchAIComponent& spawnFire(ORV::Vector3 pos, float length) {
    // Kept for send(), which therefore reaches the fire spawned last.
    m_fireActor = spawn("fire.act", pos, "fire");
    auto& curve = component<ORV::BezierCurveComponent>(*m_fireActor);
    straightCurve(curve.m_curve, length, 3);
    // The curve is replaced by hand after the spawn, so the component's stored length has to be
    // brought in line with it.
    curve.m_curveLength = curve.m_curve.totalLength;
    auto& fire = component<Tav_FirePatchAIComponent>(*m_fireActor);
    // Activation comes after the curve is in place, because the tests read the tiles laid along it
    // as soon as this returns.
    fire.onActivated();
    return fire;
  }
  // The event is handled within the call, so a test can check the new state without running a
  // frame. Needs a fire spawned first.
  void send(const char* id) {
    ORV::EventGeneric event;
    event.m_id = ORV::NameId::fromCString(id);
    m_fireActor->onEvent(&event);
  }
  /// A frame with the fire drawn after the update, as the game does.
  void frameAndDraw(Tav_FirePatchAIComponent& fire) {
    frame();
    fire.draw();
  }

  ORV::BezierCurveComponent_Template m_curve;
  ORV::Tav_FirePatchAIComponent_Template m_fire;
  ORV::Actor* m_fireActor = nullptr;
};

}  // namespace

TEST_F(FirePatchTest, theTilesRunAlongTheCurveAndTheLastEndsExactlyAtItsEnd) {
  // A whole multiple of the spacing and two that are not, so the last tile has to be fitted to the
  // remainder.
  for (const float length : {10.0f, 7.3f, 2.2f}) {
    SCOPED_TRACE(length);
    auto& fire = spawnFire({0.0f, 0.0f, 0.0f}, length);
    const auto& tiles = fire.getTiles();
    ASSERT_FALSE(tiles.empty());
    EXPECT_FLOAT_EQ(tiles.front().start, 0.0f);
    EXPECT_FLOAT_EQ(tiles.front().length, 1.5f) << "the first tile has the size factor 1";
    EXPECT_NEAR(tiles.back().start + tiles.back().length, length, 1e-4f);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      EXPECT_EQ(tiles[i].mirrored, i % 2 == 0 ? 1 : 0) << "every second tile, from the first";
      EXPECT_GE(tiles[i].period, 1u);
      EXPECT_LE(tiles[i].period, 3u);
    }
    // Leaves out the last tile: it is fitted to the curve's end, so its start need not keep the
    // spacing.
    for (std::size_t i = 1; i + 1 < tiles.size(); ++i)
      EXPECT_NEAR(tiles[i].start - tiles[i - 1].start, 1.0f, 1e-5f);
  }
  // a curve no longer than a tile gets none
  auto& small = spawnFire({0.0f, 0.0f, 0.0f}, 1.4f);
  EXPECT_TRUE(small.getTiles().empty());
}

TEST_F(FirePatchTest, lightAndPutOutOnlyActInTheirStatesAndTheFrontsRunAlongTheCurve) {
  auto& fire = spawnFire({0.0f, 0.0f, 0.0f}, 6.0f);
  send("close");
  EXPECT_EQ(fire.getState(), State::kOut) << "a fire that is out cannot be put out";
  send("open");
  ASSERT_EQ(fire.getState(), State::kSpreading);
  frame();
  EXPECT_NEAR(fire.getFront(), 0.1f, 1e-5f);
  send("open");
  EXPECT_NEAR(fire.getFront(), 0.1f, 1e-5f) << "lighting a spreading fire changes nothing";
  // Sixty more frames make 6.1 units of travel on a curve of 6, so the front must stop at the
  // curve's end.
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(fire.getState(), State::kBurning);
  EXPECT_FLOAT_EQ(fire.getFront(), fire.getCurve()->totalLength);
  for (const auto& tile : fire.getTiles()) EXPECT_NE(tile.state, Tav_FirePatchAIComponent::kTileOut);
  send("close");
  ASSERT_EQ(fire.getState(), State::kGoingOut);
  send("close");
  send("open");
  EXPECT_EQ(fire.getState(), State::kGoingOut) << "going out ignores both requests";
  // The back needs about sixty frames for the 6 units; the bound makes a fire that never goes out
  // fail instead of looping for ever.
  for (int i = 0; i < 70 && fire.getState() != State::kOut; ++i) frame();
  EXPECT_EQ(fire.getState(), State::kOut);
  EXPECT_FLOAT_EQ(fire.getBack(), fire.getFront());
  // the tiles finish their going-out frames
  for (int i = 0; i < 40; ++i) frame();
  // The fire counts as out once its back meets its front, while tiles passed late may still be
  // playing their last frames; hence the extra frames before this check.
  for (const auto& tile : fire.getTiles()) EXPECT_EQ(tile.state, Tav_FirePatchAIComponent::kTileOut);

  // the markers light and put out too
  m_fire.m_igniteMarker = ORV::NameId::fromCString("FireOn");
  // Set on a fire that already exists: the markers are compared with the template when the event
  // arrives.
  m_fire.m_extinguishMarker = ORV::NameId::fromCString("FireOff");
  ORV::AnimGameplayEvent marker;
  marker.m_name = m_fire.m_igniteMarker;
  m_fireActor->onEvent(&marker);
  EXPECT_EQ(fire.getState(), State::kSpreading);
  marker.m_name = m_fire.m_extinguishMarker;
  m_fireActor->onEvent(&marker);
  EXPECT_EQ(fire.getState(), State::kGoingOut);
}

TEST_F(FirePatchTest, aFirePutOutWhileSpreadingStopsGrowingWhenTheTemplateSaysSo) {
  m_fire.m_stopSpreadWhenExtinguishing = 1;
  auto& fire = spawnFire({0.0f, 0.0f, 0.0f}, 10.0f);
  send("open");
  // Thirty frames bring the front to about 3 of 10 units, so it still has room to grow if the flag
  // were ignored.
  for (int i = 0; i < 30; ++i) frame();
  const float front = fire.getFront();
  send("close");
  frame();
  EXPECT_FLOAT_EQ(fire.getFront(), front);
  EXPECT_GT(fire.getBack(), 0.0f);
}

TEST_F(FirePatchTest, withTheFrontLayerBothFrontsStartBeforeTheCurve) {
  m_fire.m_hasFrontLayer = 1;
  m_fire.m_frontLength = 2.0f;
  m_fire.m_frontIgniteFrameEnd = 2;
  m_fire.m_frontBurnFrameEnd = 4;
  m_fire.m_frontExtinguishFrameStart = 4;
  m_fire.m_frontExtinguishFrameEnd = 6;
  auto& fire = spawnFire({0.0f, 0.0f, 0.0f}, 6.0f);
  ASSERT_EQ(fire.getFrontTiles().size(), fire.getTiles().size());
  send("open");
  // The start is minus the front layer's length, set by the request itself before any frame runs.
  EXPECT_FLOAT_EQ(fire.getFront(), -2.0f);
  frame();
  EXPECT_NE(fire.getFrontTiles().front().state, Tav_FirePatchAIComponent::kTileOut)
      << "the leading flames show at the curve's start at once";
  // After one frame the front is at about -1.9: the leading flames, 2 units ahead, have just
  // passed the curve's start, but the fire itself has not.
  EXPECT_EQ(fire.getTiles().front().state, Tav_FirePatchAIComponent::kTileOut);
  bool wentOut = false;
  // The front needs about twenty frames to get from -2 to 0, so forty leave time for the leading
  // flame to be passed.
  for (int i = 0; i < 40 && !wentOut; ++i) {
    frame();
    wentOut = fire.getFrontTiles().front().state == Tav_FirePatchAIComponent::kTileGoingOut;
    if (wentOut) {
      EXPECT_GE(fire.getFront(), 0.0f) << "only once the fire front has passed it";
    }
  }
  EXPECT_TRUE(wentOut) << "passed by the fire front, a leading flame dies";
  send("close");
  EXPECT_FLOAT_EQ(fire.getBack(), -2.0f);
}

TEST_F(FirePatchTest, theHurtingAreaFollowsTheFrontsAndKeepsItsPointsWhileTheFrontIsShort) {
  auto& fire = spawnFire({2.0f, 1.0f, 0.0f}, 6.0f);
  send("open");
  frameAndDraw(fire);
  EXPECT_TRUE(fire.getHitPoints().empty()) << "a front below 1 keeps the (empty) area";
  // Thirteen frames in all put the front at about 1.3, past the length of 1 from which the area is
  // rebuilt.
  for (int i = 0; i < 12; ++i) frameAndDraw(fire);
  const auto& points = fire.getHitPoints();
  ASSERT_GE(points.size(), 4u);
  // world points, half the hurting width either side, the last sample at the front
  EXPECT_NEAR(points[0].x, 2.0f, 1e-4f);
  // The points come in pairs, one for each side of the curve: the actor's height of 1 plus and
  // minus half the width of 1.
  EXPECT_NEAR(points[0].y, 1.5f, 1e-4f);
  EXPECT_NEAR(points[1].y, 0.5f, 1e-4f);
  // The second point from the end opens the last pair, so it lies at the front even when that is
  // no whole step away.
  EXPECT_NEAR(points[points.size() - 2].x, 2.0f + fire.getFront(), 1e-3f);
}

TEST_F(FirePatchTest, aHeroStandingInTheFireTakesOneHitPerUpdateNotOnePerTile) {
  auto& fire = spawnFire({0.0f, 0.0f, 0.0f}, 10.0f);
  ORV::Actor* hero = spawnHero({5.0f, 0.5f, 0.0f});
  send("open");
  for (int i = 0; i < 120; ++i) frameAndDraw(fire);
  ASSERT_EQ(fire.getState(), State::kBurning);
  // his phantom spans six of the area's half-unit quads
  ASSERT_GT(fire.getHitPoints().size(), 20u);
  // He has already been hit while the fire spread over him, so only the difference counts.
  const int before = punches(*hero);
  for (int i = 0; i < 5; ++i) frameAndDraw(fire);
  EXPECT_EQ(punches(*hero) - before, 5);
  // far from the fire, nothing
  hero->setPos({30.0f, 0.0f, 0.0f});
  // Moving the actor does not by itself move his phantom for this check; the update with no
  // elapsed time brings it to the new place before the fire looks for him.
  component<ORV::PhantomComponent>(*hero).update(0.0f);
  const int away = punches(*hero);
  frameAndDraw(fire);
  frameAndDraw(fire);
  EXPECT_EQ(punches(*hero), away);
}

// A step of 0 or less would never reach the front: the area is then sampled a unit apart.
TEST_F(FirePatchTest, aHitStepOfZeroOrLessSamplesTheAreaAUnitApart) {
  for (const float step : {0.0f, -2.0f}) {
    SCOPED_TRACE(step);
    m_fire.m_hitStep = step;
    // The first fire stays in the scene, so the second stands 20 units away, clear of its 6 units.
    const float x0 = step == 0.0f ? 0.0f : 20.0f;
    auto& fire = spawnFire({x0, 0.0f, 0.0f}, 6.0f);
    send("open");
    for (int i = 0; i < 120; ++i) frameAndDraw(fire);
    ASSERT_EQ(fire.getState(), State::kBurning);
    const auto& points = fire.getHitPoints();
    ASSERT_GE(points.size(), 4u);
    // Six units sampled one apart give seven pairs, or 14 points; the limit leaves room for one
    // more pair at the front.
    ASSERT_LE(points.size(), 16u);
    // Steps from pair to pair and skips the last, which sits at the front and may be closer than a
    // unit.
    for (std::size_t i = 2; i + 2 < points.size(); i += 2)
      EXPECT_NEAR(points[i].x - points[i - 2].x, 1.0f, 1e-3f);
    EXPECT_NEAR(points[points.size() - 2].x, x0 + fire.getFront(), 1e-3f);
  }
}
