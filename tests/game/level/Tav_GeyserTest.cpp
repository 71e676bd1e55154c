// The geyser: open and close on their events (and nothing on a repeat), the
// length smoothing (also at dt = 0, and a column with no rest length), the
// column segment and its patch (fades, length ratio, a collapsed column), the
// wind tunnel's push once per entry, the riders who hear every later close,
// the can-jump answer, hits with and without a reopen delay, the
// auto-close, and the particles thrown to the column's height.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "HazardFixture.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/fx/ParticleGenerator.h"
#include "engine/fx/ParticleGeneratorTemplate.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/render/BezierPatch.h"
#include "game/events/BounceStim.h"
#include "game/events/Tav_EventJumpToPos.h"
#include "game/events/Tav_GeyserQueryEvents.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"

namespace {

using ORV::Tav_GeyserPlatformAIComponent;
using ORV::Vector2;

/// A polyline component holding bare polylines by id, without an animation.
class TargetPolylines final : public ORV::PolylineComponent {
  ORV_DECLARE_CLASS_NAMED(TargetPolylines, "TestTargetPolylines", ORV::PolylineComponent)
  ORV_DECLARE_CREATABLE(TargetPolylines)

 public:
  ORV::PolyLine& add(ORV::NameId id) {
    auto entry = std::make_unique<ORV::PolylineEntry>();
    entry->m_polylineId = id;
    entry->m_polyline = std::make_unique<ORV::PolyLine>();
    m_entries.push_back(std::move(entry));
    return *m_entries.back()->m_polyline;
  }
};

const ORV::NameId kTarget = ORV::NameId::fromCString("ride");

class GeyserTest : public HazardTest::HazardFixture {
 protected:
  GeyserTest() {
    m_geyser.m_length = 8.0f;
    // straight up
    m_geyser.m_visualAngle = 1.5707964f;
    m_geyser.m_openTargetRate = 0.5f;
    m_geyser.m_openLengthRate = 0.5f;
    m_geyser.m_closeTargetRate = 0.5f;
    m_geyser.m_closeLengthRate = 0.5f;
    m_geyser.m_baseWidth = 2.0f;
    m_geyser.m_topWidth = 2.0f;
    m_geyser.m_forceField.m_kind = ORV::ForceFieldKind::Polygon;
    declare("geyser.act", {&m_geyser});
  }

  Tav_GeyserPlatformAIComponent& spawnGeyser(ORV::Vector3 pos = {}) {
    m_geyser.onTemplateLoaded();
    m_geyserActor = spawn("geyser.act", pos, "geyser");
    return component<Tav_GeyserPlatformAIComponent>(*m_geyserActor);
  }
  void send(const char* id) {
    ORV::EventGeneric event;
    event.m_id = ORV::NameId::fromCString(id);
    m_geyserActor->onEvent(&event);
  }
  /// A polyline component on the geyser actor with the target polyline.
  void addTargetPolyline() {
    auto* polylines = new TargetPolylines();
    m_geyserActor->addComponent(polylines);
    polylines->add(kTarget);
  }
  void frames(int n, float dt = ComponentTest::kStep) {
    for (int i = 0; i < n; ++i) frame(dt);
  }

  ORV::Tav_GeyserPlatformAIComponent_Template m_geyser;
  ORV::Actor* m_geyserActor = nullptr;
};

}  // namespace

TEST_F(GeyserTest, itOpensAndClosesOnItsEventsAndARepeatChangesNothing) {
  auto& geyser = spawnGeyser();
  ASSERT_TRUE(geyser.isOpen()) << "the template's start state";
  EXPECT_FLOAT_EQ(geyser.getDisplayedLength(), 8.0f) << "an open start is at full length";
  EXPECT_FLOAT_EQ(geyser.getLength(), 8.0f) << "no instance length: the template's";
  m_geyser.m_autoCloseTime = 10.0f;
  frames(30);
  const float openTime = geyser.getOpenTime();
  send("open");
  EXPECT_FLOAT_EQ(geyser.getOpenTime(), openTime) << "opening an open geyser leaves its open time running";
  send("close");
  EXPECT_FALSE(geyser.isOpen());
  send("close");
  EXPECT_FALSE(geyser.isOpen());
  ORV::EventTrigger trigger;
  m_geyserActor->onEvent(&trigger);
  EXPECT_TRUE(geyser.isOpen()) << "a trigger toggles it";
  m_geyserActor->onEvent(&trigger);
  EXPECT_FALSE(geyser.isOpen());
  m_geyser.m_triggerToggles = 0;
  m_geyserActor->onEvent(&trigger);
  EXPECT_FALSE(geyser.isOpen());
}

TEST_F(GeyserTest, theLengthFollowsTheStateSmoothlyAndHoldsAtDtZero) {
  auto& geyser = spawnGeyser();
  send("close");
  frame();
  // two stages of factor 0.5 from 8 toward 0: the follower halves, the length follows it
  EXPECT_FLOAT_EQ(geyser.getCurrentLength(), 8.0f + 0.5f * (4.0f - 8.0f));
  const float current = geyser.getCurrentLength();
  frame(0.0f);
  EXPECT_FLOAT_EQ(geyser.getCurrentLength(), current) << "a paused update does not advance";
  EXPECT_FLOAT_EQ(geyser.getDisplayedLength(), current) << "but the displayed length is recomputed";
  frames(60);
  EXPECT_LT(geyser.getDisplayedLength(), 0.01f);
  EXPECT_TRUE(std::isfinite(geyser.getLengthRatio()));
  send("open");
  frames(60);
  EXPECT_NEAR(geyser.getDisplayedLength(), 8.0f, 0.01f);
  EXPECT_NEAR(geyser.getLengthRatio(), 1.0f, 0.01f);
  // the column rises from the actor along its angle
  EXPECT_NEAR(geyser.getSegmentEnd().y - geyser.getSegmentStart().y, geyser.getDisplayedLength(), 1e-4f);
}

TEST_F(GeyserTest, aColumnWithNoRestLengthHasARatioOfZeroNotANumber) {
  m_geyser.m_length = 0.0f;
  m_geyser.m_startsOpen = 0;
  auto& geyser = spawnGeyser();
  frames(3);
  EXPECT_EQ(geyser.getLengthRatio(), 0.0f);
  send("open");
  frames(3);
  EXPECT_EQ(geyser.getLengthRatio(), 0.0f);
  EXPECT_EQ(geyser.getDisplayedLength(), 0.0f);
}

TEST_F(GeyserTest, thePatchFadesAtBothEndsFollowsTheRatioAndIsNotDrawnWhenCollapsed) {
  auto& geyser = spawnGeyser();
  frame();
  ORV::BezierPatchParams params;
  ASSERT_TRUE(geyser.buildPatchParams(params));
  EXPECT_FLOAT_EQ(params.alphaFadeStart, 2.0f / 8.0f);
  EXPECT_FLOAT_EQ(params.alphaFadeEnd, 1.0f - 2.0f / 8.0f);
  EXPECT_FLOAT_EQ(params.colour0.a, 1.0f);
  // a short column: the fades overlap and meet at their mean
  m_geyser.m_fadeInLength = 6.0f;
  m_geyser.m_fadeOutLength = 4.0f;
  ASSERT_TRUE(geyser.buildPatchParams(params));
  EXPECT_FLOAT_EQ(params.alphaFadeStart, params.alphaFadeEnd);
  EXPECT_FLOAT_EQ(params.alphaFadeStart, (6.0f / 8.0f + 1.0f - 4.0f / 8.0f) * 0.5f);
  // closing, it fades as it shrinks
  send("close");
  frame();
  ASSERT_TRUE(geyser.buildPatchParams(params));
  EXPECT_NEAR(params.colour0.a, geyser.getLengthRatio(), 1e-6f);
  EXPECT_LT(params.colour0.a, 1.0f);
  EXPECT_TRUE(std::isfinite(params.uvRect[2]));
  frames(120);
  EXPECT_FALSE(geyser.buildPatchParams(params)) << "a collapsed column is not drawn";
}

TEST_F(GeyserTest, aWindTunnelPushesAnActorOncePerEntry) {
  m_geyser.m_windTunnelKind = ORV::Tav_WindTunnelKind::SecondSpeed;
  m_geyser.m_targetPolyline = kTarget;
  auto& geyser = spawnGeyser();
  ORV::Actor* hero = spawnHero({0.0f, 3.0f, 0.0f});
  frames(4);
  EXPECT_EQ(log(*hero).count(ORV::BounceStim::kClassId), 1) << "pushed as he enters, not while inside";
  ORV::Tav_EventQueryWindTunnelInfo info;
  m_geyserActor->onEvent(&info);
  EXPECT_EQ(info.m_kind, 1u);
  EXPECT_NEAR(info.m_end.y - info.m_start.y, geyser.getDisplayedLength(), 1e-4f);
  // out for an update, then back in: pushed again
  hero->setPos({20.0f, 3.0f, 0.0f});
  component<ORV::PhantomComponent>(*hero).update(0.0f);
  frame();
  hero->setPos({0.0f, 3.0f, 0.0f});
  component<ORV::PhantomComponent>(*hero).update(0.0f);
  frames(3);
  EXPECT_EQ(log(*hero).count(ORV::BounceStim::kClassId), 2);
}

TEST_F(GeyserTest, aRiderCaughtOnceHearsTheReleaseAtEveryLaterClose) {
  m_geyser.m_catchesRiders = 1;
  m_geyser.m_targetPolyline = kTarget;
  auto& geyser = spawnGeyser();
  addTargetPolyline();
  ORV::Actor* hero = spawnHero({0.0f, 3.0f, 0.0f});
  int caught = 0;
  int released = 0;
  log(*hero).m_onEvent = [&](ORV::Event& event) {
    if (auto* jump = dynamic_cast<ORV::Tav_EventJumpToPos*>(&event))
      ++(jump->m_release != 0 ? released : caught);
  };
  frames(3);
  EXPECT_EQ(caught, 3) << "caught every update he touches it";
  ASSERT_EQ(geyser.getRiders().size(), 1u);
  // he leaves; every close still lets him go
  hero->setPos({40.0f, 0.0f, 0.0f});
  component<ORV::PhantomComponent>(*hero).update(0.0f);
  for (int round = 1; round <= 3; ++round) {
    send("close");
    EXPECT_EQ(released, round);
    send("close");
    EXPECT_EQ(released, round) << "closing a closed geyser sends nothing";
    send("open");
    frame();
  }
  EXPECT_EQ(caught, 3);
  EXPECT_EQ(geyser.getRiders().size(), 1u);
}

TEST_F(GeyserTest, theCanJumpAnswerNeedsAnOpenReachAndARatioBelowOne) {
  auto& geyser = spawnGeyser();
  ORV::Actor* hero = spawnHero({30.0f, 0.0f, 0.0f});
  const auto ask = [&](float y) {
    ORV::Tav_EventQueryCanJumpFromCurrent query;
    query.setSender(hero->getHandle());
    query.m_position = Vector2(0.0f, y);
    query.m_canJump = 7;
    m_geyserActor->onEvent(&query);
    return query.m_canJump;
  };
  EXPECT_EQ(ask(6.0f), 1) << "past half the reach";
  EXPECT_EQ(ask(2.0f), 0);
  EXPECT_EQ(geyser.getInsideActors().size(), 1u) << "the asker is recorded once";
  m_geyser.m_canJumpRatio = 1.0f;
  EXPECT_EQ(ask(6.0f), 7) << "never answered: the asker's value stands";
  // an asker not heard from for two frames has left
  frames(3);
  EXPECT_TRUE(geyser.getInsideActors().empty());
  send("close");
  frames(120);
  m_geyser.m_canJumpRatio = 0.5f;
  EXPECT_EQ(ask(6.0f), 7);
  EXPECT_TRUE(geyser.getInsideActors().empty()) << "a closed geyser records nobody";
}

TEST_F(GeyserTest, hitsReopenItAtOnceOrAfterTheirDelayAndDelayTheAutoClose) {
  m_geyser.m_listenToHits = 1;
  m_geyser.m_faction = 1;
  engine.factions().setTable({{0, 7}, {7, 0}});
  auto& geyser = spawnGeyser();
  ORV::Actor* hero = spawnHero({30.0f, 0.0f, 0.0f});
  ORV::PunchStim punch;
  punch.setSender(hero->getHandle());
  punch.m_faction = 0;
  send("close");
  m_geyserActor->onEvent(&punch);
  EXPECT_TRUE(geyser.isOpen()) << "no delay: open at once";
  m_geyser.m_reopenDelay = 0.5f;
  send("close");
  m_geyserActor->onEvent(&punch);
  EXPECT_FALSE(geyser.isOpen());
  EXPECT_FLOAT_EQ(geyser.getReopenTimer(), 0.5f);
  frames(10);
  m_geyserActor->onEvent(&punch);
  EXPECT_LT(geyser.getReopenTimer(), 0.5f) << "a hit during the delay does not restart it";
  frames(30);
  EXPECT_TRUE(geyser.isOpen());
  // open, a hit only restarts the open time
  m_geyser.m_autoCloseTime = 1.0f;
  frames(40);
  m_geyserActor->onEvent(&punch);
  EXPECT_EQ(geyser.getOpenTime(), 0.0f);
  frames(40);
  EXPECT_TRUE(geyser.isOpen());
  frames(30);
  EXPECT_FALSE(geyser.isOpen()) << "closed by itself after its open time";
}

// A generator is thrown to the height by its own acceleration: v = sqrt(2 g h), and a life of the rise
// time over its phases. Without an acceleration or without phase time it keeps its settings, never a
// speed of 0 or an infinite life.
TEST_F(GeyserTest, particlesAreThrownToTheHeightUnlessTheyHaveNoAccelerationOrNoPhaseTime) {
  struct Case {
    const char* name;
    ORV::Vector3 acceleration;
    float phaseTime;
    bool sized;
  };
  for (const Case& c :
       {Case{"thrown", {0.0f, -8.0f, 0.0f}, 2.0f, true}, Case{"no acceleration", {}, 2.0f, false},
        Case{"no phase time", {0.0f, -8.0f, 0.0f}, 0.0f, false}}) {
    SCOPED_TRACE(c.name);
    ORV::ORV_ParticleGenerator_Template particles;
    particles.m_parameters.m_speed = 3.0f;
    particles.m_parameters.m_acceleration = c.acceleration;
    particles.m_parameters.m_phases.assign(2, ORV::ParticlePhase{});
    for (ORV::ParticlePhase& phase : particles.m_parameters.m_phases) phase.m_duration = c.phaseTime / 2.0f;
    ORV::ParticleGenerator generator;
    generator.setTemplate(&particles);
    const float durationScale = generator.m_params.m_durationScale;
    EXPECT_EQ(Tav_GeyserPlatformAIComponent::throwParticlesToHeight(generator, 4.0f, 0.5f, 1.0f), c.sized);
    EXPECT_TRUE(std::isfinite(generator.m_params.m_speed) &&
                std::isfinite(generator.m_params.m_durationScale));
    if (c.sized) {
      EXPECT_FLOAT_EQ(generator.m_params.m_speed, 8.0f);
      EXPECT_FLOAT_EQ(generator.m_params.m_durationScale, (0.5f + 1.0f) / 2.0f);
    } else {
      EXPECT_FLOAT_EQ(generator.m_params.m_speed, 3.0f);
      EXPECT_FLOAT_EQ(generator.m_params.m_durationScale, durationScale);
    }
  }
}
