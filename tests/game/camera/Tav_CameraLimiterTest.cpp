// The camera limiter's answers: the platformer camera's own by the zone's
// travel direction (a table of directions), a zone limiter that wins over it,
// and the margins a node event changes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "game/GameClassRegistration.h"
#include "game/camera/Tav_CameraLimiterComponent.h"
#include "game/events/Tav_EventNodeReached.h"
#include "game/events/Tav_EventQueryCameraLimiter.h"
#include "game/herocamera/Tav_PlatformerCameraComponent.h"
#include "support/BareEngineOptions.h"

namespace {

using ORV::CameraLimiterData;
using ORV::Vector2;

/// Left, right, top, bottom, as the record holds them.
struct Sides {
  // Taken from the record's margins. A side can carry a value here without being held; keepInSet
  // decides that.
  float keepIn[4];
  std::uint32_t keepInSet[4];
  // Taken from the record's extensions.
  float kill[4];
};

// The three lists must keep the same side order, since expectSides compares them by one shared
// index.
Sides sidesOf(const CameraLimiterData& d) {
  return {{d.leftMargin, d.rightMargin, d.topMargin, d.bottomMargin},
          {d.leftMarginSet, d.rightMarginSet, d.topMarginSet, d.bottomMarginSet},
          {d.leftExtension, d.rightExtension, d.topExtension, d.bottomExtension}};
}

// The trace prints the failing side's index: 0 left, 1 right, 2 top, 3 bottom. Exact comparison
// works because the expected values are plain settings, not results of arithmetic.
void expectSides(const CameraLimiterData& data, const Sides& expected) {
  const Sides got = sidesOf(data);
  for (int side = 0; side < 4; ++side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(got.keepIn[side], expected.keepIn[side]);
    EXPECT_EQ(got.keepInSet[side], expected.keepInSet[side]);
    EXPECT_EQ(got.kill[side], expected.kill[side]);
  }
}

// The kill value expected on each side that the travel direction does not leave behind.
constexpr float L = 100.0f;

// The trailing side is the one opposite to the travel: moving right makes the left side trail,
// rising makes the bottom trail. It gets a kill value of 1 where the others get 100.
TEST(Tav_PlatformerCameraLimiterTest, theTrailingSideOfTheZonesTravelGetsTheTightMargins) {
  const ORV::Tav_PlatformerCameraComponent_Template data;
  struct Case {
    const char* name;
    Vector2 direction;
    Sides expected;
  };
  // Lengths differ on purpose of the check: -3 counts as plain left. The diagonal 0.6, 0.6
  // normalises to about 0.707 on both axes, so left and bottom both trail. A length of 1e-6 is too
  // short to be a direction, so no side trails.
  const Case cases[] = {
      {"scrolling right", {1.0f, 0.0f}, {{-1, -1, -1, -1}, {1, 0, 0, 0}, {1, L, L, L}}},
      {"scrolling left", {-3.0f, 0.0f}, {{-1, -1, -1, -1}, {0, 1, 0, 0}, {L, 1, L, L}}},
      // top and bottom are never held for keep-in
      {"rising", {0.0f, 1.0f}, {{-1, -1, -1, -1}, {0, 0, 0, 0}, {L, L, L, 1}}},
      {"falling", {0.0f, -2.0f}, {{-1, -1, -1, -1}, {0, 0, 0, 0}, {L, L, 1, L}}},
      {"diagonal up right", {0.6f, 0.6f}, {{-1, -1, -1, -1}, {1, 0, 0, 0}, {1, L, L, 1}}},
      {"no direction", {1e-6f, 0.0f}, {{-1, -1, -1, -1}, {0, 0, 0, 0}, {L, L, L, L}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraLimiterData limiter;
    ORV::Tav_PlatformerCameraComponent::answerForDirection(limiter, c.direction, false, data);
    EXPECT_EQ(limiter.marginsEnabled, 1u);
    EXPECT_EQ(limiter.extensionsEnabled, 1u);
    EXPECT_EQ(limiter.pushStrength, 100.0f);
    EXPECT_EQ(limiter.playerOption, 1u);
    expectSides(limiter, c.expected);
  }

  // the sides are tested on the normalised direction, and exactly 0.5 flags nothing
  CameraLimiterData limiter;
  // The length is about 0.901, so x becomes 0.5 / 0.901 = 0.555 and passes the threshold. Tested
  // without normalising, 0.5 would flag nothing.
  ORV::Tav_PlatformerCameraComponent::answerForDirection(limiter, Vector2(0.5f, 0.75f), false, data);
  EXPECT_EQ(limiter.leftMarginSet, 1u) << "0.555 after normalising";
  // The length is 6, so x becomes 3 / 6 = 0.5, which is not above the threshold. The record still
  // holds the flag from the call before, so a 0 here also shows that an answer clears flags as
  // well as setting them.
  ORV::Tav_PlatformerCameraComponent::answerForDirection(limiter, Vector2(3.0f, 5.196152f), false, data);
  EXPECT_EQ(limiter.leftMarginSet, 0u);
  EXPECT_EQ(limiter.leftExtension, L);
}

TEST(Tav_PlatformerCameraLimiterTest, extraCameraSubjectsTakeTheMultiSubjectKillValues) {
  ORV::Tav_PlatformerCameraComponent_Template data;
  data.m_killEnabledMultiSubject = 1;
  data.m_killMarginMultiSubject = 4.0f;
  data.m_keepInEnabled = 0;
  CameraLimiterData limiter;
  // The true argument says there are extra subjects, so the trailing left side takes 4 instead of
  // the usual 1.
  ORV::Tav_PlatformerCameraComponent::answerForDirection(limiter, {1.0f, 0.0f}, true, data);
  EXPECT_EQ(limiter.leftExtension, 4.0f);
  // keep-in off: its fields stay as the query was made
  EXPECT_EQ(limiter.marginsEnabled, 0u);
  EXPECT_EQ(limiter.leftMargin, 0.0f);
  EXPECT_EQ(limiter.leftMarginSet, 0u);
  EXPECT_EQ(limiter.pushInterrupts, 1u);
  data.m_killEnabledMultiSubject = 0;
  // A fresh record is needed: a group that is switched off is not written at all, so the 4 from
  // the first answer would still be there.
  limiter = CameraLimiterData();
  ORV::Tav_PlatformerCameraComponent::answerForDirection(limiter, {1.0f, 0.0f}, true, data);
  EXPECT_EQ(limiter.extensionsEnabled, 0u);
  EXPECT_EQ(limiter.leftExtension, 0.0f);
}

// Sets up a zone on an actor and a platformer camera that is asked about it. The camera itself
// sits on no actor; the zone is handed to it with each question.
class Tav_CameraZoneLimiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // the actor finds the event classes its components listen for in the factory
    ORV::registerGameClasses(engine.factoryMaps());
    zoneActor = new ORV::Actor();
    scene.addPickable(zoneActor);
    scene.flushPending(false);
    // Gives the zone the bounds -8 to 8 and -4.5 to 4.5 that the tests expect in limiterRect.
    zoneActor->setScale({16.0f, 9.0f});
    zone = new ORV::CameraModifierComponent();
    zoneActor->addComponent(zone);
    zone->zoneParams().limitTop = 0;
    zone->onOwnerLoaded(ORV::LoadMode::First);
    // The camera goes on reading this template, so a test can change cameraData later and the next
    // answer follows. That is why cameraData is declared before camera: it is then destroyed after
    // it.
    camera.setTemplate(&cameraData);
  }

  /// A limiter on the zone's actor, with limiterData as its template.
  ORV::Tav_CameraLimiterComponent* addLimiter() {
    auto* limiter = new ORV::Tav_CameraLimiterComponent();
    limiter->setTemplate(&limiterData);
    zoneActor->addComponent(limiter);
    limiter->onOwnerLoaded(ORV::LoadMode::First);
    return limiter;
  }

  // Builds a new query for each question, so nothing from an earlier answer can leak into the
  // next. It expects an answer, so the case without a zone has to build its own query.
  CameraLimiterData ask(bool multi = false) {
    ORV::Tav_EventQueryCameraLimiter query;
    camera.answerLimiter(query, zone, multi);
    EXPECT_EQ(query.m_answered, 1u);
    return query.m_data;
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Scene scene;
  ORV::Actor* zoneActor = nullptr;
  ORV::CameraModifierComponent* zone = nullptr;
  ORV::Tav_PlatformerCameraComponent_Template cameraData;
  ORV::Tav_PlatformerCameraComponent camera;
  ORV::Tav_CameraLimiterComponent_Template limiterData;
};

}  // namespace

TEST_F(Tav_CameraZoneLimiterTest, withoutAZoneTheQueryStaysAsMade) {
  ORV::Tav_EventQueryCameraLimiter query;
  camera.answerLimiter(query, nullptr, false);
  EXPECT_EQ(query.m_answered, 0u);
  EXPECT_EQ(query.m_data.factor, 2.0f);
  EXPECT_EQ(query.m_data.marginsEnabled, 0u);
}

TEST_F(Tav_CameraZoneLimiterTest, theCameraCopiesTheZoneAndAnswersByItsDirection) {
  cameraData.m_offscreenDelaySec = 3.0f;
  cameraData.m_offscreenDelayMultiSubjectSec = 5.0f;
  // No direction is set on the zone, and the left side is the one that trails: an untouched zone
  // answers as if it scrolled to the right.
  const CameraLimiterData alone = ask();
  EXPECT_EQ(alone.limiterRect[0], -8.0f);
  EXPECT_EQ(alone.limiterRect[3], 4.5f);
  EXPECT_EQ(alone.limitLeft, 1u);
  EXPECT_EQ(alone.limitTop, 0u);
  EXPECT_EQ(alone.factor, 3.0f);
  expectSides(alone, {{-1, -1, -1, -1}, {1, 0, 0, 0}, {1, L, L, L}});
  // The same zone asked with extra subjects takes the other delay, 5 instead of 3.
  EXPECT_EQ(ask(true).factor, 5.0f);
}

TEST_F(Tav_CameraZoneLimiterTest, aZoneLimiterWinsButKeepsTheZoneBoundsUnlessToldToIgnoreThem) {
  // The arrays run left, right, top, bottom, so this changes the left keep-in margin and the next
  // line the right kill margin; the other sides keep their defaults of -1 and 1.
  limiterData.m_keepInMargins[0] = -2.0f;
  limiterData.m_killMargins[1] = 3.0f;
  limiterData.m_offscreenDelaySec = 0.5f;
  limiterData.m_limiterFlag = 0;
  limiterData.m_pushStrength = 40.0f;
  addLimiter();
  const CameraLimiterData data = ask();
  // all four keep-in sides held with the limiter's margins; none of the camera's 100s
  expectSides(data, {{-2, -1, -1, -1}, {1, 1, 1, 1}, {1, 3, 1, 1}});
  EXPECT_EQ(data.pushStrength, 40.0f);
  EXPECT_EQ(data.factor, 0.5f);
  EXPECT_EQ(data.playerOption, 0u);
  EXPECT_EQ(data.limiterRect[0], -8.0f);
  EXPECT_EQ(data.limitLeft, 1u);

  // Set after the limiter was loaded and still followed by the next answer, so this switch is read
  // from the template at each question.
  limiterData.m_ignoreBounds = 1;
  const CameraLimiterData ignoring = ask();
  // The flags are unsigned, so a sum of 0 means that all four are 0.
  EXPECT_EQ(ignoring.limitLeft + ignoring.limitRight + ignoring.limitTop + ignoring.limitBottom, 0u);
  EXPECT_EQ(ignoring.limiterRect[0], -8.0f) << "the bounds stay, unflagged";
}

TEST_F(Tav_CameraZoneLimiterTest, aLimiterWithKeepInOffLeavesThoseFieldsAsMade) {
  limiterData.m_keepInEnabled = 0;
  limiterData.m_killEnabled = 0;
  addLimiter();
  // The camera alone would have filled both groups. Zeros here show that the zone's limiter
  // replaces the camera's answer and that the camera does not fill the gaps.
  const CameraLimiterData data = ask();
  EXPECT_EQ(data.marginsEnabled, 0u);
  EXPECT_EQ(data.extensionsEnabled, 0u);
  expectSides(data, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  EXPECT_EQ(data.pushStrength, 0.0f);
  EXPECT_EQ(data.pushInterrupts, 1u);
}

TEST_F(Tav_CameraZoneLimiterTest, aNodeEventChangesOnlyTheGroupsItGivesValuesFor) {
  ORV::Tav_CameraLimiterComponent* limiter = addLimiter();
  ORV::Tav_EventNodeReached node;
  // m_curve1 carries the kill margins and m_curve0 the keep-in margins. A group whose four values
  // are all 0 counts as not given, so the keep-in margins stay at -1 here.
  node.m_curve1[0] = 2.0f;
  zoneActor->onEvent(&node);
  const float keepIn[4] = {-1, -1, -1, -1};
  const float kill[4] = {2, 0, 0, 0};
  for (int side = 0; side < 4; ++side) {
    EXPECT_EQ(limiter->getKeepInMargins()[side], keepIn[side]);
    EXPECT_EQ(limiter->getKillMargins()[side], kill[side]);
  }
  // One value other than 0 replaces the whole group. The left keep-in margin therefore goes from
  // -1 to 0 although the event only names the bottom, and the next answer carries the -4.
  node.m_curve0[3] = -4.0f;
  zoneActor->onEvent(&node);
  EXPECT_EQ(limiter->getKeepInMargins()[0], 0.0f);
  EXPECT_EQ(limiter->getKeepInMargins()[3], -4.0f);
  EXPECT_EQ(ask().bottomMargin, -4.0f);
}
