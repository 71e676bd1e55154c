// Camera subjects: the world box scaled (and not reordered) by the actor's
// scale, and the test against the director's visible rectangle.

#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "engine/camera/CameraSubjectComponent.h"

using CameraTest::FixedController;
using CameraTest::kStep;

namespace {

class CameraSubjectComponentTest : public CameraTest::DirectorFixture {
 protected:
  ORV::CameraSubjectComponent& addSubject(ORV::Vector3 pos, ORV::Vector2 scale) {
    ORV::Actor* actor = addActor("subject", pos);
    actor->setScale(scale);
    auto* subject = new ORV::CameraSubjectComponent();
    actor->addComponent(subject);
    subject->setTemplate(&m_template);
    return *subject;
  }

  ORV::CameraSubjectComponent_Template m_template;
};

}  // namespace

TEST_F(CameraSubjectComponentTest, theWorldBoxIsScaledAndNotReordered) {
  float box[4];
  // The template's default box reaches 1 to each side, so a scale of 2 gives 10 - 2 = 8 to 10 + 2
  // = 12 in x and 3 to 7 in y, stored as min x, min y, max x, max y.
  ORV::CameraSubjectComponent& big = addSubject({10.0f, 5.0f, 0.0f}, {2.0f, 2.0f});
  big.worldBox(box);
  EXPECT_EQ(box[0], 8.0f);
  EXPECT_EQ(box[1], 3.0f);
  EXPECT_EQ(box[2], 12.0f);
  EXPECT_EQ(box[3], 7.0f);
  EXPECT_EQ(ORV::getCameraSubjectComponent(*big.getActor()), &big);

  m_template.m_boxMax = {2.0f, 1.0f};
  // A scale of -1 mirrors the box without swapping its ends: 10 + 1 = 11 lands in the min slot and
  // 10 - 2 = 8 in the max slot.
  ORV::CameraSubjectComponent& flipped = addSubject({10.0f, 5.0f, 0.0f}, {-1.0f, 1.0f});
  flipped.worldBox(box);
  EXPECT_EQ(box[0], 11.0f);
  EXPECT_EQ(box[2], 8.0f);
}

TEST_F(CameraSubjectComponentTest, aBoxTouchingTheVisibleRectangleCountsAsVisible) {
  FixedController camera({0.0f, 0.0f, 10.0f});
  director->registerController(&camera);
  director->setMainController(&camera, 1.0f, 1.0f);
  // The director takes over the controller's position in its update, so this comes before the
  // rectangle is read.
  director->update(kStep);
  float visible[4];
  ASSERT_TRUE(director->getVisibleRect(visible, 0.0f));
  ORV::CameraSubjectComponent& touching = addSubject({visible[2] + 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f});
  EXPECT_TRUE(touching.isInVisibleRect(false));
  // A hundredth past touching. The true passed here is a fallback for a missing rectangle and must
  // not override a real one.
  ORV::CameraSubjectComponent& outside = addSubject({visible[2] + 1.01f, 0.0f, 0.0f}, {1.0f, 1.0f});
  EXPECT_FALSE(outside.isInVisibleRect(true));
  // Depth 20 is behind the eye at 10, so the argument itself comes back.
  ORV::CameraSubjectComponent& behind = addSubject({0.0f, 0.0f, 20.0f}, {1.0f, 1.0f});
  EXPECT_TRUE(behind.isInVisibleRect(true)) << "no rectangle: the fallback";
  EXPECT_FALSE(behind.isInVisibleRect(false));
}
