// The fluid fall: its streams' states (falling, full, draining, dead; waiting
// with a delayed start), the tail's delay after a short stream, the requests
// that do nothing, the trigger the template may ignore, and a stream that both
// hurts and carries: its outline and its platform points kept apart, and one
// punch per update to the hero standing in it; a fall of speed 0 stopped; the
// texture's repeat, also at a repeat length of 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HazardFixture.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/physics/platforms/ProceduralPolyline.h"
#include "engine/tween/CurveComponent.h"
#include "game/level/Tav_FluidFallAIComponent.h"

namespace {

using ORV::Tav_FluidFallAIComponent;
using Stream = ORV::Tav_FluidFallAIComponent::Stream;

class FluidFallTest : public HazardTest::HazardFixture {
 protected:
  FluidFallTest() {
    m_fall.m_uvLength = 4.0f;
    m_fall.m_fadeLength = 2.0f;
    m_fall.m_hitStep = 1.0f;
    m_fall.onTemplateLoaded();
  }
  void TearDown() override {
    m_fallComponent = nullptr;
    HazardFixture::TearDown();
  }

  /// A fall at the origin down a straight curve of length 10 in two segments (from (0, 10) to (0, 0)).
  Tav_FluidFallAIComponent& makeFall(bool startsFlowing) {
    auto* actor = new ORV::Actor();
    m_scene->addPickable(actor);
    m_scene->flushPending(false);
    // a scene's load would give it these
    actor->setInitialAngle(0.0f);
    actor->setInitialPos(ORV::Vector2(0.0f, 0.0f));
    auto* curve = new ORV::CurveComponent();
    curve->setTemplate(&m_curve);
    actor->addComponent(curve);
    for (const float y : {10.0f, 5.0f, 0.0f}) {
      ORV::CurvePoint point;
      point.position = ORV::Vector3(0.0f, y, 0.0f);
      point.inHandle = ORV::Vector3(0.0f, y + 1.0f, 0.0f);
      point.outHandle = ORV::Vector3(0.0f, y - 1.0f, 0.0f);
      curve->points().push_back(point);
    }
    curve->onOwnerLoaded(ORV::LoadMode::First);
    auto* fall = new Tav_FluidFallAIComponent();
    fall->setTemplate(&m_fall);
    fall->m_startsFlowing = startsFlowing ? 1 : 0;
    fall->m_width = 2.0f;
    fall->m_startWidth = 2.0f;
    fall->m_speed = 10.0f;
    actor->addComponent(fall);
    fall->onOwnerLoaded(ORV::LoadMode::First);
    m_fallActor = actor;
    m_fallComponent = fall;
    return *fall;
  }
  /// An engine frame: the fall's update then its drawing.
  void step(int n = 1, float dt = ComponentTest::kStep) {
    for (int i = 0; i < n; ++i) {
      engine.advanceFrame();
      m_fallComponent->update(dt);
      m_fallComponent->draw();
    }
  }
  void send(ORV::NameId id) {
    ORV::EventGeneric event;
    event.m_id = id;
    m_fallActor->onEvent(&event);
  }
  const Stream& stream(std::size_t i = 0) { return *m_fallComponent->getStreams().at(i); }

  ORV::CurveComponent_Template m_curve;
  ORV::Tav_FluidFallAIComponent_Template m_fall;
  ORV::Actor* m_fallActor = nullptr;
  Tav_FluidFallAIComponent* m_fallComponent = nullptr;
  const ORV::NameId kOpen = ORV::NameId::fromCString("open");
  const ORV::NameId kClose = ORV::NameId::fromCString("close");
};

}  // namespace

TEST_F(FluidFallTest, aStreamFallsFillsDrainsAndDies) {
  auto& fall = makeFall(false);
  EXPECT_TRUE(fall.getStreams().empty());
  send(kClose);
  EXPECT_TRUE(fall.getStreams().empty()) << "stopping a dry fall does nothing";
  send(kOpen);
  ASSERT_EQ(fall.getStreams().size(), 1u);
  EXPECT_EQ(stream().state, Tav_FluidFallAIComponent::kFalling);
  send(kOpen);
  EXPECT_EQ(fall.getStreams().size(), 1u) << "a flowing fall refuses a second start";
  step(30);
  EXPECT_NEAR(stream().head, 5.0f, 1e-3f);
  step(40);
  EXPECT_EQ(stream().state, Tav_FluidFallAIComponent::kFull);
  EXPECT_FLOAT_EQ(stream().head, 10.0f);
  EXPECT_NEAR(stream().drawnLength, 10.0f, 1e-3f);
  send(kClose);
  EXPECT_EQ(stream().state, Tav_FluidFallAIComponent::kDraining);
  EXPECT_FLOAT_EQ(stream().tailDelay, 0.2f) << "a stream longer than its fade waits one fade";
  step(14);
  EXPECT_GT(stream().tail, 0.0f);
  step(120);
  EXPECT_TRUE(fall.getStreams().empty()) << "dead once its tail passes the end";
  // the full-stream signal always adds one, flowing or not
  send(Tav_FluidFallAIComponent::kFullStreamId);
  send(Tav_FluidFallAIComponent::kFullStreamId);
  EXPECT_EQ(fall.getStreams().size(), 2u);
  EXPECT_TRUE(fall.isFlowing());
}

TEST_F(FluidFallTest, aShortStreamStoppedEarlyWaitsLongerBeforeItsTailMoves) {
  auto& fall = makeFall(false);
  send(kOpen);
  step(6);
  // drawn about 1 long, below the fade of 2
  const float drawn = stream().drawnLength;
  ASSERT_LT(drawn, 2.0f);
  send(kClose);
  EXPECT_NEAR(stream().tailDelay, (2.0f - drawn) / 10.0f + 0.2f, 1e-5f);
  // a new stream falls while the first drains
  send(kOpen);
  EXPECT_EQ(fall.getStreams().size(), 2u);
}

TEST_F(FluidFallTest, aDelayedStreamWaitsAndOneStoppedWhileWaitingDrainsFromTheTop) {
  m_fall.m_delayedStart = 1;
  m_fall.m_startDelay = 0.5f;
  auto& fall = makeFall(false);
  send(kOpen);
  EXPECT_EQ(stream().state, Tav_FluidFallAIComponent::kWaiting);
  step(20);
  EXPECT_EQ(stream().state, Tav_FluidFallAIComponent::kWaiting);
  EXPECT_FLOAT_EQ(stream().head, 0.0f);
  step(12);
  EXPECT_EQ(stream().state, Tav_FluidFallAIComponent::kFalling) << "the wait is over";
  send(kClose);
  send(kOpen);
  ASSERT_EQ(fall.getStreams().size(), 2u);
  send(kClose);
  EXPECT_EQ(stream(1).state, Tav_FluidFallAIComponent::kDraining)
      << "stopped while waiting: straight to draining";
  step(1);
  EXPECT_GT(stream(1).head, 0.0f);
  EXPECT_EQ(stream(1).tail, 0.0f);
}

TEST_F(FluidFallTest, aTemplateMayIgnoreTheTriggerButNotOpenAndClose) {
  m_fall.m_triggerIgnored = 1;
  auto& fall = makeFall(true);
  ORV::EventTrigger trigger;
  m_fallActor->onEvent(&trigger);
  EXPECT_TRUE(fall.isFlowing());
  send(kClose);
  EXPECT_FALSE(fall.isFlowing());
  m_fall.m_triggerIgnored = 0;
  m_fallActor->onEvent(&trigger);
  EXPECT_TRUE(fall.isFlowing()) << "a trigger toggles it";
}

TEST_F(FluidFallTest, aStreamThatHurtsAndCarriesKeepsBothListsAndHitsOncePerUpdate) {
  m_fall.m_hurts = 1;
  m_fall.m_hitWidthScale = 1.0f;
  m_fall.m_hasPlatform = 1;
  m_fall.m_platformStep = 2.0f;
  auto& fall = makeFall(true);
  ORV::Actor* hero = spawnHero({0.0f, 5.0f, 0.0f});
  step(2);
  ASSERT_EQ(fall.getStreams().size(), 1u);
  // the outline: pairs every unit from the tail to the head, relative to the actor
  EXPECT_EQ(stream().hitPairs.size(), 22u);
  EXPECT_NEAR(stream().hitPairs[0].y, 10.0f, 1e-3f);
  EXPECT_NEAR(stream().hitPairs[0].x - stream().hitPairs[1].x, 2.0f, 1e-3f);
  // the platform: world points every two units
  ASSERT_EQ(stream().platformPoints.size(), 6u);
  EXPECT_NEAR(stream().platformPoints.back().y, 0.0f, 1e-3f);
  ASSERT_NE(stream().platform, nullptr);
  EXPECT_TRUE(stream().platform->isActive());
  const int before = punches(*hero);
  step(4);
  EXPECT_EQ(punches(*hero) - before, 4) << "his phantom spans three quads: one punch per update";
}

// A fall of speed 0 stopped: its tail waits as at a speed of 1, never an infinite time, and the
// stream drains without a number that is not one.
TEST_F(FluidFallTest, aStreamOfSpeedZeroStoppedWaitsAFiniteTime) {
  auto& fall = makeFall(true);
  fall.m_speed = 0.0f;
  step(3);
  ASSERT_EQ(fall.getStreams().size(), 1u);
  const float drawn = stream().drawnLength;
  send(kClose);
  EXPECT_EQ(stream().state, Tav_FluidFallAIComponent::kDraining);
  EXPECT_TRUE(std::isfinite(stream().tailDelay));
  EXPECT_NEAR(stream().tailDelay, std::max(0.0f, 2.0f - drawn) + 2.0f, 1e-5f);
  step(300);
  EXPECT_FLOAT_EQ(stream().tailDelay, 0.0f) << "its wait runs out";
  EXPECT_TRUE(std::isfinite(stream().head) && std::isfinite(stream().tail));
}

// The texture runs along the stream once every repeat length; a repeat length of 0 spans the drawn
// stream once instead of giving coordinates that are not numbers.
TEST_F(FluidFallTest, theTextureRepeatsEveryUvLengthAndALengthOfZeroSpansTheStreamOnce) {
  makeFall(true);
  step(70);
  ASSERT_NEAR(stream().drawnLength, 10.0f, 1e-3f);
  EXPECT_NEAR(stream().uEnd - stream().uStart, 2.5f, 1e-4f) << "ten units at four a repeat";
  m_fall.m_uvLength = 0.0f;
  step(1);
  EXPECT_TRUE(std::isfinite(stream().uStart));
  EXPECT_NEAR(stream().uEnd - stream().uStart, 1.0f, 1e-4f);
}
