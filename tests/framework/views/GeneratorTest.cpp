// Generators: batch timelines (interval, single and repeated emitting
// phases), emission angles, time scale, offsets and the emitter matrix,
// particle life and deletion, stop and stopNow.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "framework/views/ActionPlayerFactory.h"
#include "framework/views/Fader.h"
#include "framework/views/Generator.h"
#include "framework/views/Particle.h"
#include "framework/views/ParticleView.h"
#include "framework/views/ViewFactory.h"

namespace {

using namespace ViewTest;
using Strings = std::vector<std::string>;

class GeneratorTest : public ::testing::Test {
 protected:
  /// Builds the particle and generator the way the catalogue does; `rotator` adds a rotation fader.
  void build(int64_t particleDurationMs, bool rotator = false) {
    generator = new Vesk::Generator();
    Vesk::Resource::useResource(generator);
    auto* particle = new Vesk::Particle(rotator ? 1 : 0, 1);
    particle->getSprite(0).setDrawable(&sprite);
    if (rotator) particle->setTransformer(0, new Vesk::RotatorFader());
    particle->setDuration(particleDurationMs);
    // the builder's count is dropped at the default manager's next use: the generator keeps it
    Vesk::Resource::useAndUnuseLater(particle);
    generator->setParticle(particle);
    particle->setGenerator(generator);
  }

  Vesk::GeneratorView& start() {
    view.reset(static_cast<Vesk::GeneratorView*>(generator->createPlayer(nullptr)));
    view->start();
    return *view;
  }

  /// The elapsed times (steps of stepMs) after which new particles appeared, up to untilMs.
  std::vector<int64_t> emissionSteps(int64_t stepMs, int64_t untilMs) {
    std::vector<int64_t> times;
    int32_t count = view->getParticleViewCount();
    while (view->getTime() < untilMs) {
      view->execute(stepMs);
      if (view->getParticleViewCount() > count) times.push_back(view->getTime());
      count = view->getParticleViewCount();
    }
    return times;
  }

  void TearDown() override {
    view.reset();
    Vesk::Resource::unuse(generator);
    generator = nullptr;
  }

  ProbeLog log;
  ProbeDrawable sprite{9, log};
  Vesk::Generator* generator = nullptr;
  std::unique_ptr<Vesk::GeneratorView> view;
};

TEST_F(GeneratorTest, emitsABatchEveryIntervalFromItsFirstStep) {
  build(-1);
  start();
  EXPECT_EQ(emissionSteps(100, 2000), (std::vector<int64_t>{100, 500, 1000, 1500, 2000}));
  // the first particle ran once with dt 0 when it was emitted, then with every step
  EXPECT_EQ(view->getParticleView(0)->getTime(), 1900);
  EXPECT_TRUE(view->isEmitting());
  EXPECT_FALSE(view->isStopped());
}

TEST_F(GeneratorTest, singlePhaseEndsItsBatchesAndStopsWithItsLastParticle) {
  build(3000);
  generator->setEmissionDuration(1000);
  start();
  EXPECT_EQ(emissionSteps(100, 1000), (std::vector<int64_t>{100, 500, 1000}));
  EXPECT_EQ(view->getNextBatchTime(), -1);
  // the last batch ran 100 ms at emission: it ends 2900 ms later; the first one ends at 3100
  emissionSteps(100, 3100);
  EXPECT_EQ(view->getParticleViewCount(), 2);
  emissionSteps(100, 3800);
  EXPECT_EQ(view->getParticleViewCount(), 1);
  EXPECT_FALSE(view->isStopped());
  view->execute(100);
  EXPECT_EQ(view->getParticleViewCount(), 0);
  EXPECT_TRUE(view->isStopped());
  EXPECT_EQ(log.count("deleted 9"), 3);
}

TEST_F(GeneratorTest, repeatedPhasesSkipTheirPause) {
  build(-1);
  generator->setEmissionDuration(1000);
  generator->setPause(500);
  generator->setInterval(400);
  start();
  EXPECT_EQ(emissionSteps(100, 3000), (std::vector<int64_t>{100, 400, 800, 1500, 1900, 2300, 3000}));
  EXPECT_FALSE(view->isStopped());
}

TEST_F(GeneratorTest, batchSharesItsArcFromTheSweepAngle) {
  build(-1, true);
  generator->setCount(4);
  generator->setSweepFrom(30);
  generator->setSweepTo(130);
  generator->setSweepPeriod(1000);
  start();
  view->execute(100);
  ASSERT_EQ(view->getParticleViewCount(), 4);
  const float expected[] = {40, 130, 220, 310};
  for (int i = 0; i < 4; ++i) {
    auto* rotation = dynamic_cast<Vesk::RotatorFader::Executer*>(view->getParticleView(i)->getExecuter(0));
    ASSERT_NE(rotation, nullptr);
    EXPECT_FLOAT_EQ(rotation->getAngle(), expected[i]);
  }
}

TEST_F(GeneratorTest, timeScaleTruncatesTheScaledStep) {
  build(-1);
  generator->setTimeScale(0.5f);
  start();
  view->execute(33);
  EXPECT_EQ(view->getTime(), 16);
  // an inactive view does not run
  view->pause();
  view->execute(33);
  EXPECT_EQ(view->getTime(), 16);
  EXPECT_FALSE(view->isStopped());
}

TEST_F(GeneratorTest, particlesStartAtTheEmitterOrFollowIt) {
  for (bool follow : {false, true}) {
    SCOPED_TRACE(follow ? "following" : "left behind");
    build(-1);
    generator->setFollowEmitter(follow);
    generator->setSpreadX(10);
    Vesk::GeneratorView& v = start();
    Vesk::Matrix4x4 emitter;
    Vesk::setMatrixTranslation(emitter, 100, 50, 0);
    v.setEmitterMatrix(emitter);
    v.execute(16);
    ASSERT_EQ(v.getParticleViewCount(), 1);
    const Vesk::Matrix4x4& base = v.getParticleView(0)->getBaseMatrix();
    const float ox = base(0, 3) - (follow ? 0.0f : 100.0f);
    EXPECT_GE(ox, 0.0f);
    EXPECT_LT(ox, 10.0f);
    EXPECT_FLOAT_EQ(base(1, 3), follow ? 0.0f : 50.0f);

    RecordingGraphic graphic;
    v.paint(&graphic);
    ASSERT_GE(graphic.calls.size(), 3u);
    EXPECT_EQ(graphic.calls[0], "push");
    EXPECT_EQ(graphic.calls[1], follow ? "multMatrix 100 50" : "push");
    EXPECT_EQ(graphic.calls.back(), "pop");
    v.setVisible(false);
    graphic.clearRecords();
    v.paint(&graphic);
    EXPECT_TRUE(graphic.calls.empty());
    TearDown();
  }
}

TEST_F(GeneratorTest, stopLetsParticlesLiveAndStopNowDeletesThem) {
  build(-1);
  start();
  emissionSteps(100, 600);
  EXPECT_EQ(view->getParticleViewCount(), 2);
  view->stop();
  emissionSteps(100, 1600);
  EXPECT_EQ(view->getParticleViewCount(), 2);
  // emitted in the step 400..500, where it ran the 100 ms from the step's start to its batch
  EXPECT_EQ(view->getParticleView(1)->getTime(), 1200);
  view->stopNow();
  EXPECT_EQ(view->getParticleViewCount(), 0);
  EXPECT_EQ(log.count("deleted 9"), 2);
  EXPECT_TRUE(view->isStopped());
}

TEST_F(GeneratorTest, zeroIntervalEmitsOneBatchPerStep) {
  build(-1);
  generator->setInterval(0);
  start();
  EXPECT_EQ(emissionSteps(100, 300), (std::vector<int64_t>{100, 200, 300}));
}

TEST_F(GeneratorTest, setTimeMovesTheNextBatchAndEndsASinglePhase) {
  build(-1);
  generator->setEmissionDuration(1000);
  start();
  view->setTime(200);
  EXPECT_EQ(view->getNextBatchTime(), 700);
  view->setTime(600);
  EXPECT_EQ(view->getNextBatchTime(), -1);
}

class CountingPlayerFactory final : public Vesk::ActionPlayerFactory {
 public:
  Vesk::View* createPlayer(Vesk::Drawable* drawable) override {
    ++calls;
    return drawable->createPlayer(this);
  }
  int calls = 0;
};

TEST_F(GeneratorTest, particlesAreMadeThroughTheFactoryTheViewWasMadeWith) {
  build(-1);
  view.reset(static_cast<Vesk::GeneratorView*>(generator->createView(Vesk::getViewFactory())));
  view->start();
  view->execute(16);
  EXPECT_EQ(log.count("made 9 by factory"), 1);

  CountingPlayerFactory players;
  view.reset(static_cast<Vesk::GeneratorView*>(generator->createPlayer(&players)));
  view->start();
  view->execute(16);
  // the particle's own createPlayer passes the factory on to its sprite
  EXPECT_EQ(players.calls, 1);
  EXPECT_EQ(log.count("made 9 as player"), 1);
}

}  // namespace
