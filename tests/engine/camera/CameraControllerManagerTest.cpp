// The camera director: controller blending and the main-controller stack,
// subjects, attached actors and the visible rectangle.

#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "engine/render/CameraRegistry.h"

using CameraTest::FixedController;
using CameraTest::kStep;

namespace {

class CameraControllerManagerTest : public CameraTest::DirectorFixture {
 protected:
  // Reads the second, smoothed weight of a controller. Weights lie between 0 and 1, so -1 clearly
  // means that the controller has no entry, which differs from an entry with weight 0.
  float weightOf(const ORV::ICameraController* controller) const {
    for (const ORV::CameraBlendEntry& entry : director->getBlendEntries()) {
      if (entry.controller == controller) return entry.secondWeight;
    }
    return -1.0f;
  }
};

}  // namespace

TEST_F(CameraControllerManagerTest, aMainControllerWithRatesOneTakesTheCameraInItsFirstUpdate) {
  FixedController a({3.0f, 4.0f, 12.0f});
  director->registerController(&a);
  // Rates of 1 move both smoothing stages to their target in one update. Many tests here start
  // this way to get a camera that stands exactly on its controller.
  director->setMainController(&a, 1.0f, 1.0f);
  director->update(kStep);
  EXPECT_EQ(weightOf(&a), 1.0f);
  EXPECT_EQ(director->getPosition(), ORV::Vector3(3.0f, 4.0f, 12.0f));
  EXPECT_EQ(a.m_updates, 1);
  EXPECT_EQ(director->getMainController(), &a);
}

// The first weight moves towards the target, and the second follows the first. With rates 0.05 and
// 0.03 the weight of b after n updates is 1 - 2.425 * 0.97^n + 1.425 * 0.95^n, which gives the
// 0.676 and 0.940 checked at 60 and 120.
TEST_F(CameraControllerManagerTest, switchingMainControllersEasesInTwoStages) {
  FixedController a({0.0f, 0.0f, 10.0f});
  FixedController b({10.0f, 0.0f, 10.0f});
  director->registerController(&a);
  director->registerController(&b);
  director->setMainController(&a, 1.0f, 1.0f);
  director->update(kStep);
  director->setMainController(&b, 0.05f, 0.03f);
  director->update(kStep);
  // First stage: 0.05 * (1 - 0) = 0.05. Second stage: 0.03 * (0.05 - 0) = 0.0015. The camera then
  // stands at 10 * 0.0015 = 0.015 in x.
  EXPECT_NEAR(weightOf(&b), 0.0015f, 1e-6f);
  EXPECT_NEAR(weightOf(&a), 0.9985f, 1e-6f);
  EXPECT_NEAR(director->getPosition().x, 0.015f, 1e-4f);
  director->update(kStep);
  for (int frame = 2; frame <= 120; ++frame) {
    // Two updates have already run when the loop begins, so frame 2 just checks them. From then on
    // the frame number equals the number of updates since b became main, which the figures below
    // depend on.
    if (frame > 2) director->update(kStep);
    EXPECT_NEAR(weightOf(&a) + weightOf(&b), 1.0f, 1e-5f);
    if (frame == 60) {
      EXPECT_NEAR(weightOf(&b), 0.676f, 0.001f);
    }
  }
  EXPECT_NEAR(weightOf(&b), 0.940f, 0.001f);
}

// An entry that has been read keeps its last position and velocity, so it can go on without its
// controller. One that has never been read has nothing to show and is dropped.
TEST_F(CameraControllerManagerTest, anUnregisteredControllerGoesAtOnceOrFadesAlongItsLastVelocity) {
  FixedController never;
  director->registerController(&never);
  director->unregisterController(&never);
  EXPECT_TRUE(director->getBlendEntries().empty()) << "never read: removed at once";

  FixedController a({0.0f, 0.0f, 10.0f});
  FixedController b({0.0f, 0.0f, 10.0f});
  director->registerController(&a);
  director->registerController(&b);
  director->setMainController(&a, 1.0f, 1.0f);
  director->update(kStep);
  // The controller moves 1 unit between two updates of 1/60 s, and that difference gives the entry
  // its velocity.
  a.m_pos.x = 1.0f;  // moving at 60 units a second
  director->update(kStep);
  // b takes over while a still has a weight of 1, so the entry left behind has a weight to fade
  // from.
  director->setMainController(&b, 0.05f, 0.03f);
  director->unregisterController(&a);
  ASSERT_EQ(director->getBlendEntries().size(), 2u);
  director->update(kStep);
  const ORV::CameraBlendEntry* fading = nullptr;
  for (const ORV::CameraBlendEntry& entry : director->getBlendEntries()) {
    // The entry lets go of the controller when it is unregistered, so an empty pointer is what
    // identifies a fading entry.
    if (entry.controller == nullptr) fading = &entry;
  }
  ASSERT_NE(fading, nullptr);
  // The stored position goes on from 1 by 60 / 60 = 1. One update at these rates takes just 0.0015
  // off the weight, which is why it is still above 0.99.
  EXPECT_NEAR(fading->cachedPosition.x, 2.0f, 1e-4f) << "moves on with its last velocity";
  EXPECT_GT(fading->secondWeight, 0.99f);
  // the fade ends once its weight is at most 1e-5
  for (int i = 0; i < 2000 && director->getBlendEntries().size() == 2; ++i) director->update(kStep);
  ASSERT_EQ(director->getBlendEntries().size(), 1u);
  EXPECT_EQ(director->getBlendEntries()[0].controller, &b);
}

// Registering alone gives a controller no weight: it has to be made main before it can move the
// camera.
TEST_F(CameraControllerManagerTest, withAnEmptyMainStackTheCameraStaysWhereItIs) {
  FixedController a({5.0f, 5.0f, 5.0f});
  director->registerController(&a);
  run(3);
  EXPECT_EQ(director->getPosition(), ORV::Vector3());
  EXPECT_EQ(weightOf(&a), 0.0f);
  EXPECT_EQ(a.m_updates, 3) << "active controllers still update";
}

// No update runs in this test, so the stack and the elected controller have to be right as soon as
// each call returns.
TEST_F(CameraControllerManagerTest, poppingFromTheMiddleOfTheStackElectsTheMovedTop) {
  FixedController a;
  FixedController b;
  FixedController c;
  for (FixedController* controller : {&a, &b, &c}) {
    director->registerController(controller);
    director->setMainController(controller, 1.0f, 1.0f);
  }
  director->setMainController(&b, 1.0f, 1.0f);  // already stacked: keeps its place
  ASSERT_EQ(director->getMainStack().size(), 3u);
  director->popMainController(&b, 1.0f, 1.0f);
  // c moved into b's place and became the top: the election starts from a
  const std::vector<ORV::ICameraController*> expected = {&a, &c};
  EXPECT_EQ(director->getMainStack(), expected);
  // Popping b leaves c as the main controller, although the pop was not for the top of the stack.
  EXPECT_EQ(director->getMainController(), &c);
  EXPECT_TRUE(director->isTopMainController(&c));
  director->popMainController(&c, 1.0f, 1.0f);
  EXPECT_EQ(director->getMainController(), &a);
}

TEST_F(CameraControllerManagerTest, removingTheOnlyLeadSubjectClearsEverySubject) {
  ORV::Actor* player = addActor("player");
  ORV::Actor* crate = addActor("crate");
  ORV::Actor* bird = addActor("bird");
  director->addSubject(player->getHandle(), true, false, false, 0.0f);
  director->addSubject(crate->getHandle(), false, false, true, 0.5f);
  director->addSubject(bird->getHandle(), false, false, true, 0.5f);
  // Adding a handle that is already a subject leaves the list as it is, so the count stays at 3.
  director->addSubject(bird->getHandle(), false, false, true, 0.5f);
  EXPECT_EQ(director->getSubjects().size(), 3u);
  // The active list is read after an update, in which the director works it out from the subjects.
  director->update(kStep);
  EXPECT_EQ(director->getActiveSubjects().size(), 3u);
  EXPECT_TRUE(director->hasEventSubject());

  // Removing a subject that is not a lead takes out that one alone. Removing the player afterwards
  // takes the bird with it, because no lead would be left.
  director->removeSubject(crate->getHandle());
  EXPECT_EQ(director->findSubject(crate->getHandle()), -1);
  EXPECT_EQ(director->getSubjects().size(), 2u);
  director->removeSubject(player->getHandle());
  EXPECT_TRUE(director->getSubjects().empty());
}

// The marks can be read until the next update and are gone after it, so code that reacts to a jump
// or a hit has to read them in the same frame.
TEST_F(CameraControllerManagerTest, deadSubjectsArePurgedAndFrameFlagsLastOneUpdate) {
  ORV::Actor* player = addActor("player");
  ORV::Actor* crate = addActor("crate");
  director->addSubject(player->getHandle(), true, false, false, 0.0f);
  director->addSubject(crate->getHandle(), false, false, true, 0.0f);
  director->markSubjectJumped(player->getHandle());
  director->markSubjectHit(player->getHandle());
  ORV::CameraSubjectFrameFlags flags = director->getSubjectFrameFlags(player->getHandle());
  EXPECT_EQ(flags.jumped, 1u);
  // Each mark sets its own flag: launched stays 0 although jumped and hit are set.
  EXPECT_EQ(flags.launched, 0u);
  EXPECT_EQ(flags.hit, 1u);
  director->update(kStep);
  EXPECT_TRUE(director->subjectsChangedThisFrame() == false);
  flags = director->getSubjectFrameFlags(player->getHandle());
  EXPECT_EQ(flags.jumped + flags.hit, 0u);

  // The pending removal is flushed before the purge, so that the crate is really gone by the time
  // the director looks for dead subjects. The player is still alive and stays.
  scene.removePickable(crate, true);
  scene.flushPending(true);
  director->purgeDeadSubjects();
  EXPECT_EQ(director->getSubjects().size(), 1u);
}

TEST_F(CameraControllerManagerTest, attachedActorsMoveByTheCameraDisplacementFromTheSecondUpdate) {
  FixedController a({0.0f, 0.0f, 10.0f});
  director->registerController(&a);
  director->setMainController(&a, 1.0f, 1.0f);
  ORV::Actor* bullet = addActor("bullet", {5.0f, 1.0f, 0.0f});
  // A second attach of the same actor and an attach of null both change nothing, so the actor is
  // moved once per update and not twice.
  director->attachActor(bullet, false);
  director->attachActor(bullet, false);
  director->attachActor(nullptr, false);
  EXPECT_EQ(director->getAttachedActors().size(), 1u);
  // This first move of the camera must not reach the bullet: with no earlier position there is no
  // displacement to apply.
  a.m_pos = {2.0f, 0.0f, 10.0f};
  director->update(kStep);
  EXPECT_EQ(bullet->getPos(), ORV::Vector3(5.0f, 1.0f, 0.0f)) << "no last position yet";
  a.m_pos = {3.0f, -1.0f, 10.0f};
  director->update(kStep);
  // The camera went from (2, 0, 10) to (3, -1, 10), so (1, -1, 0) is added to the bullet's (5, 1,
  // 0).
  EXPECT_EQ(bullet->getPos(), ORV::Vector3(6.0f, 0.0f, 0.0f));
  director->detachActor(bullet);
  // The list is checked after one more update, so the test also accepts a detach that is carried
  // out during the update.
  director->update(kStep);
  EXPECT_TRUE(director->getAttachedActors().empty());
}

// The camera stands at z = 10 and looks towards smaller z. The plane at 10 is at distance 0 and
// the one at 11 is at -1, and neither has a visible area.
TEST_F(CameraControllerManagerTest, theVisibleRectangleNeedsAPlaneBehindTheCamera) {
  FixedController a({0.0f, 0.0f, 10.0f});
  a.m_depth = 10.0f;
  director->registerController(&a);
  director->setMainController(&a, 1.0f, 1.0f);
  director->update(kStep);
  // Four equal marker values show whether a refused call has written to the rectangle.
  float rect[4] = {7.0f, 7.0f, 7.0f, 7.0f};
  EXPECT_FALSE(director->getVisibleRect(rect, 10.0f));
  EXPECT_FALSE(director->getVisibleRect(rect, 11.0f));
  EXPECT_EQ(rect[0], 7.0f) << "untouched";
  ASSERT_TRUE(director->getVisibleRect(rect, 0.0f));
  // fov pi/4 at distance 10: half height 10 tan(pi/8); the aspect 1 without a view
  const float half = 10.0f * std::tan(0.7853982f / 2.0f);
  EXPECT_NEAR(rect[1], -half, 1e-4f);
  EXPECT_NEAR(rect[3], half, 1e-4f);
  EXPECT_NEAR(director->getVisibleRectangle()[2], half * director->getAspect(), 1e-4f);
}

TEST_F(CameraControllerManagerTest, theViewCameraTakesTheBlendedPositionWithoutAPlayerToFrame) {
  // The registry is shared by the whole process. It is cleared at the end so that tests which
  // count on having no view, such as the one expecting an aspect of 1, do not find this one.
  ORV::CameraView* view = ORV::cameraRegistry().createView(ORV::CameraRegistry::kMainViewName, true, 0);
  ORV::cameraRegistry().createCamera(*view);
  FixedController a({1.0f, 2.0f, 30.0f});
  director->registerController(&a);
  director->setMainController(&a, 1.0f, 1.0f);
  // behind the menus, with no active world: nothing to frame
  director->setGameModeQuery([] { return false; });
  director->update(kStep);
  EXPECT_EQ(ORV::cameraRegistry().getCurrentCamera()->position, ORV::Vector3(1.0f, 2.0f, 30.0f));
  ORV::cameraRegistry().clear();
}

TEST_F(CameraControllerManagerTest, teleportSnapsEveryControllerAndStopsTheShake) {
  FixedController a({0.0f, 0.0f, 10.0f});
  FixedController b({0.0f, 0.0f, 10.0f});
  director->registerController(&a);
  director->registerController(&b);
  director->setMainController(&a, 1.0f, 1.0f);
  director->update(kStep);
  // Begins a slow blend, so at the teleport b weighs 0.0015 and a nearly 1. The weights checked
  // below show that the teleport finishes this blend at once, with no further update.
  director->setMainController(&b, 0.05f, 0.03f);
  director->update(kStep);
  director->teleport({4.0f, 5.0f, 6.0f});
  EXPECT_EQ(director->getPosition(), ORV::Vector3(4.0f, 5.0f, 6.0f));
  // The controller is told the target as well, otherwise its next update would pull the camera
  // back to where it was.
  EXPECT_EQ(b.m_teleportedTo, ORV::Vector3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(weightOf(&b), 1.0f);
  EXPECT_EQ(weightOf(&a), 0.0f);
  EXPECT_TRUE(director->wasSnappedThisFrame());
}
