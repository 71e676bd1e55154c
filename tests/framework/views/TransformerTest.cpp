// Transformers and their executers, run on particle views: fader timelines
// (looping and over a particle's life), what each fader acts on, integrating
// speed and rotation, acceleration, fixed and random offsets, sinusoidal sway,
// and the order of the list as part of the effect.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "ViewTestSupport.h"
#include "framework/app/ViewRandom.h"
#include "framework/views/Accelerator.h"
#include "framework/views/Fader.h"
#include "framework/views/Particle.h"
#include "framework/views/ParticleView.h"
#include "framework/views/Sinusoidal.h"
#include "framework/views/Translator.h"

namespace {

using namespace ViewTest;

// The fixture turns a list of transformers into a one-sprite particle and makes views of it, whose
// executers carry the running state. Tests of time-based effects place the view at an absolute
// time with runAt, while tests of integrating effects call execute with real steps and let them
// add up. Effects are then read from the view's colour factors or its current matrix, where (0, 3)
// and (1, 3) hold the x and y offsets. The particle owns its transformers, so a test keeps only a
// plain pointer for later changes and must not delete it.
class TransformerTest : public ::testing::Test {
 protected:
  /// A particle with one probe sprite and the given transformers (owned by the particle).
  std::unique_ptr<Vesk::Particle> makeParticle(std::initializer_list<Vesk::Transformer*> transformers) {
    // The slot count is fixed at construction and taken from the list, so each transformer's slot
    // is its place in the list.
    auto particle = std::make_unique<Vesk::Particle>(static_cast<int32_t>(transformers.size()), 1);
    particle->getSprite(0).setDrawable(&sprite);
    int32_t i = 0;
    for (Vesk::Transformer* t : transformers) particle->setTransformer(i++, t);
    return particle;
  }

  std::unique_ptr<Vesk::ParticleView> makeView(Vesk::Particle& particle) {
    // createPlayer returns a raw pointer that the caller has to delete; the unique_ptr takes that
    // over.
    return std::unique_ptr<Vesk::ParticleView>(particle.createPlayer(nullptr));
  }

  /// The view's state after running it at time t with a step of 0.
  static void runAt(Vesk::ParticleView& view, int64_t t) {
    // The time must be set before execute, which evaluates the timeline at it. The step of 0 keeps
    // integrating executers from moving.
    view.setTime(t);
    view.execute(0);
  }

  // The log stands before the sprite because the sprite keeps a reference to it, and members are
  // built in this order and destroyed in reverse.
  ProbeLog log;
  ProbeDrawable sprite{9, log};
};

TEST_F(TransformerTest, loopingFaderRunsItsCycle) {
  auto* fader = new Vesk::AlphaFader();
  // One cycle is fade in 100, hold 200, fade out 300 and gap 200, so 800 ms in all.
  fader->setFrom(0)->setTo(1)->setFadeIn(100)->setFadeOut(300)->setLoop(true)->setHold(200)->setGap(200);
  auto particle = makeParticle({fader});
  auto view = makeView(*particle);
  // At 450 the fade-out that began at 300 is half done, giving 0.5; 700 lies in the gap; 850 is 50
  // ms into the second cycle, giving 0.5 again.
  const struct {
    int64_t t;
    float v;
  } cases[] = {{0, 0.0f}, {50, 0.5f}, {250, 1.0f}, {450, 0.5f}, {700, 0.0f}, {850, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    runAt(*view, c.t);
    EXPECT_FLOAT_EQ(view->getAlphaFactor(), c.v);
  }
}

TEST_F(TransformerTest, oneShotFaderFollowsTheParticleLifeAndRampsOnPastIt) {
  auto* fader = new Vesk::AlphaFader();
  // Without looping, hold and gap do not shape the curve: the fade-out is placed to end with the
  // particle's life, from 3000 - 300 = 2700 on.
  fader->setFrom(0)->setTo(1)->setFadeIn(100)->setFadeOut(300)->setHold(200)->setGap(200);
  auto particle = makeParticle({fader});
  particle->setDuration(3000);
  auto view = makeView(*particle);
  const struct {
    int64_t t;
    float v;
  } cases[] = {{50, 0.5f}, {100, 1.0f}, {2699, 1.0f}, {2850, 0.5f}, {3000, 0.0f}, {3150, -0.5f}};
  // The ramp is not clamped at its end: at 3150 it is 450 ms into a 300 ms fade, so 1 - 1.5 =
  // -0.5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    runAt(*view, c.t);
    EXPECT_FLOAT_EQ(view->getAlphaFactor(), c.v);
  }
  // an endless particle stays at `to` after the fade-in
  particle->setDuration(-1);
  // The same view sees the new duration, so it is read from the particle at run time and not
  // copied when the view is made.
  runAt(*view, 100000);
  EXPECT_FLOAT_EQ(view->getAlphaFactor(), 1.0f);
}

TEST_F(TransformerTest, faderWithoutRampsGivesToPlusItsOwnRandomOffset) {
  Vesk::viewRandom().seed(11);
  auto* fader = new Vesk::AlphaFader();
  // With no fade times set, `from` has no part in the result: the value is 0.5 plus a draw from 0
  // up to, but not including, 0.25.
  fader->setFrom(0.2f)->setTo(0.5f)->setRandom(0.25f);
  auto particle = makeParticle({fader});
  auto first = makeView(*particle);
  auto second = makeView(*particle);
  runAt(*first, 0);
  const float value = first->getAlphaFactor();
  EXPECT_GE(value, 0.5f);
  EXPECT_LT(value, 0.75f);
  for (int64_t t : {1, 500, 100000}) {
    runAt(*first, t);
    EXPECT_FLOAT_EQ(first->getAlphaFactor(), value);
  }
  // drawn once per executer
  runAt(*second, 0);
  EXPECT_NE(second->getAlphaFactor(), value);
}

TEST_F(TransformerTest, eachFaderActsOnItsOwnChannel) {
  const struct {
    const char* name;
    std::function<Vesk::Fader*()> make;
    float alpha, red, green, blue, scaleX, scaleY;
  } cases[] = {
      {"alpha", [] { return new Vesk::AlphaFader(); }, 0.5f, 1, 1, 1, 1, 1},
      {"red", [] { return new Vesk::RedFader(); }, 1, 0.5f, 1, 1, 1, 1},
      {"green", [] { return new Vesk::GreenFader(); }, 1, 1, 0.5f, 1, 1, 1},
      {"blue", [] { return new Vesk::BlueFader(); }, 1, 1, 1, 0.5f, 1, 1},
      {"scale x", [] { return new Vesk::ScaleXFader(); }, 1, 1, 1, 1, 0.5f, 1},
      {"scale y", [] { return new Vesk::ScaleYFader(); }, 1, 1, 1, 1, 1, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vesk::Fader* fader = c.make();
    // A fade-in of 0 makes the value 0.5 from the first frame, with no ramp to wait for.
    fader->setTo(0.5f)->setFadeIn(0);
    auto particle = makeParticle({fader});
    auto view = makeView(*particle);
    // factors start from 1 again every frame
    view->execute(16);
    // A factor carried over from the first run would come out as 0.5 * 0.5 = 0.25 here.
    view->execute(16);
    EXPECT_FLOAT_EQ(view->getAlphaFactor(), c.alpha);
    EXPECT_FLOAT_EQ(view->getRedFactor(), c.red);
    EXPECT_FLOAT_EQ(view->getGreenFactor(), c.green);
    EXPECT_FLOAT_EQ(view->getBlueFactor(), c.blue);
    EXPECT_FLOAT_EQ(view->getCurrentMatrix()(0, 0), c.scaleX);
    EXPECT_FLOAT_EQ(view->getCurrentMatrix()(1, 1), c.scaleY);
  }
}

TEST_F(TransformerTest, speedFaderIntegratesFromItsStartOffset) {
  auto* speed = new Vesk::SpeedFader();
  speed->setStartOffset(125);
  auto particle = makeParticle({speed});
  auto view = makeView(*particle);
  // Ten steps of 100 ms make one second. The start offset gives 125, and the remaining 50 come
  // from the fader's default speed.
  for (int i = 0; i < 10; ++i) view->execute(100);
  EXPECT_FLOAT_EQ(view->getCurrentMatrix()(0, 3), 175.0f);
  EXPECT_FLOAT_EQ(view->getCurrentMatrix()(1, 3), 0.0f);
}

TEST_F(TransformerTest, acceleratorFallsDownByDefaultDirection) {
  auto* accelerator = new Vesk::Accelerator();
  accelerator->setAcceleration(120);
  auto particle = makeParticle({accelerator});
  auto view = makeView(*particle);
  view->execute(1000);
  auto* executer = static_cast<Vesk::Accelerator::Executer*>(view->getExecuter(0));
  // Speed is updated before the offset: 0 + 120 * 1 s = 120, then 120 * 1 s = 120 px. Using the
  // old speed would leave the offset at 0.
  EXPECT_FLOAT_EQ(executer->getSpeed(), 120.0f);
  EXPECT_NEAR(executer->getOffsetX(), 0.0f, 0.0001f);
  EXPECT_FLOAT_EQ(executer->getOffsetY(), 120.0f);
  EXPECT_FLOAT_EQ(view->getCurrentMatrix()(1, 3), 120.0f);
  // the step moves with the new speed: 180 px/s for 0.5 s
  view->execute(500);
  EXPECT_FLOAT_EQ(executer->getSpeed(), 180.0f);
  // 120 px from the first step plus 180 * 0.5 = 90 px gives 210.
  EXPECT_FLOAT_EQ(executer->getOffsetY(), 210.0f);
}

TEST_F(TransformerTest, sinusoidalSwaysAlongItsAxis) {
  auto* swayY = new Vesk::TranslatorYSinusoidal();
  swayY->amplitude = 11.0f;
  swayY->period = 700.0f;
  auto* swayX = new Vesk::TranslatorXSinusoidal();
  swayX->amplitude = 2.0f;
  // The sway follows a cosine, so a phase of a quarter turn starts it at 0, while the y sway with
  // its phase unset starts at its full 11.
  swayX->phase = 3.1415927f / 2.0f;
  auto particle = makeParticle({swayY, swayX});
  auto view = makeView(*particle);
  runAt(*view, 0);
  EXPECT_FLOAT_EQ(view->getCurrentMatrix()(1, 3), 11.0f);
  EXPECT_NEAR(view->getCurrentMatrix()(0, 3), 0.0f, 1e-5f);
  // 350 ms is half of the 700 ms period, where the cosine is -1.
  runAt(*view, 350);
  EXPECT_NEAR(view->getCurrentMatrix()(1, 3), -11.0f, 1e-4f);
  // a zero period leaves the sway at its phase instead of poisoning the matrix
  swayY->period = 0.0f;
  runAt(*view, 123);
  EXPECT_FLOAT_EQ(view->getCurrentMatrix()(1, 3), 11.0f);
}

TEST_F(TransformerTest, translatorDrawsItsRandomOffsetOncePerViewXFirst) {
  auto* translator = new Vesk::Translator();
  translator->setOffsetX(10)->setOffsetY(-5);
  translator->setRandomX(4)->setRandomY(8);
  auto particle = makeParticle({translator});
  // The seed has to be set before the view is made, because making it already takes a number from
  // the shared generator.
  Vesk::viewRandom().seed(21);
  auto view = makeView(*particle);
  // A second generator with the same seed replays the draws in the order the view makes them:
  // sprite, x, y. Another order would give other offsets.
  Vesk::ViewRandom expected(21);
  expected.nextInt();  // the sprite choice
  const float expectedX = 10.0f + expected.nextUnit() * 4.0f;
  const float expectedY = -5.0f + expected.nextUnit() * 8.0f;
  // A draw repeated on every frame would change the offsets between these runs.
  for (int i = 0; i < 3; ++i) {
    view->execute(100);
    EXPECT_FLOAT_EQ(view->getCurrentMatrix()(0, 3), expectedX);
    EXPECT_FLOAT_EQ(view->getCurrentMatrix()(1, 3), expectedY);
  }
}

TEST_F(TransformerTest, listOrderDecidesTheFrameAMoveHappensIn) {
  for (bool rotateFirst : {true, false}) {
    SCOPED_TRACE(rotateFirst ? "rotation, then speed" : "speed, then rotation");
    auto* rotator = new Vesk::RotatorFader();
    auto* speed = new Vesk::SpeedFader();
    speed->setTo(100);
    auto particle = rotateFirst ? makeParticle({rotator, speed}) : makeParticle({speed, rotator});
    auto view = makeView(*particle);
    // Executers keep the order of the transformers, so the rotator's index depends on the case.
    auto* rotation = dynamic_cast<Vesk::RotatorFader::Executer*>(view->getExecuter(rotateFirst ? 0 : 1));
    ASSERT_NE(rotation, nullptr);
    rotation->setAngle(90);
    view->execute(1000);
    const float x = view->getCurrentMatrix()(0, 3);
    const float y = view->getCurrentMatrix()(1, 3);
    // With rotation first, the 100 px step runs along the turned x axis and ends at (0, 100). With
    // speed first, the step is made before the turn and stays at (100, 0).
    EXPECT_NEAR(x, rotateFirst ? 0.0f : 100.0f, 1e-4f);
    EXPECT_NEAR(y, rotateFirst ? 100.0f : 0.0f, 1e-4f);
  }
}

TEST_F(TransformerTest, rotatorAccumulatesDegreesPerSecond) {
  auto* rotator = new Vesk::RotatorFader();
  rotator->setTo(90);
  auto particle = makeParticle({rotator});
  auto view = makeView(*particle);
  auto* rotation = static_cast<Vesk::RotatorFader::Executer*>(view->getExecuter(0));
  // The angle set here is the starting point: 10 + 4 * 0.25 s * 90 = 100 degrees.
  rotation->setAngle(10);
  for (int i = 0; i < 4; ++i) view->execute(250);
  EXPECT_FLOAT_EQ(rotation->getAngle(), 100.0f);
  EXPECT_NEAR(view->getCurrentMatrix()(0, 0), std::cos(100.0f * 3.1415927f / 180.0f), 1e-5f);
}

}  // namespace
