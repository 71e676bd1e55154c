// Particle views: how one is painted (matrix, clamped factors, blending,
// upright sprites), when it reports stopped, and what a particle without
// sprites makes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "framework/app/ViewRandom.h"
#include "framework/views/Fader.h"
#include "framework/views/Particle.h"
#include "framework/views/ParticleView.h"
#include "framework/views/Translator.h"

namespace {

using namespace ViewTest;
using Strings = std::vector<std::string>;

// Each test builds a particle, gives it probe sprites that write to a ProbeLog, and gets a view
// from createPlayer(nullptr). The test then drives that view by hand through execute or setTime,
// so no generator or clock takes part. Results are read back from the view, from the calls a
// RecordingGraphic collects and from the log. The log is declared first because the probe views
// still write to it when they are deleted.
TEST(ParticleTest, viewPaintsItsSpriteUnderItsMatrixWithClampedFactors) {
  ProbeLog log;
  ProbeDrawable sprite(9, log);
  Vesk::Particle particle(3, 1);
  particle.getSprite(0).setDrawable(&sprite);
  auto* alpha = new Vesk::AlphaFader();
  alpha->setTo(2.0f);
  auto* red = new Vesk::RedFader();
  red->setTo(0.5f);
  auto* move = new Vesk::Translator();
  move->setOffsetX(3)->setOffsetY(4);
  particle.setTransformer(0, alpha);
  particle.setTransformer(1, red);
  particle.setTransformer(2, move);
  particle.setAdditive(true);
  particle.setKeepUpright(true);

  std::unique_ptr<Vesk::ParticleView> view(particle.createPlayer(nullptr));
  view->start();
  view->execute(10);
  // The factor keeps the raw 2; the limit is applied at painting, which is why the list below
  // reads "alpha 1".
  EXPECT_FLOAT_EQ(view->getAlphaFactor(), 2.0f);
  RecordingGraphic graphic;
  view->stop();
  // the view's own visibility is not tested: its generator decides what is painted
  view->paint(&graphic);
  // The quad's 9 is the probe's tag, and 3 4 are the translator's offsets. removeRotation has to
  // follow multMatrix, since it works on the matrix already set.
  EXPECT_EQ(graphic.calls, (Strings{"push", "multMatrix 3 4", "alpha 1", "color 0.5 1 1", "additive 1",
                                    "removeRotation", "quad 9 0 0 0 0 0 0 0", "pop"}));
  EXPECT_EQ(graphic.getBlendMode(), Vesk::BlendMode::kAlpha);
  EXPECT_EQ(graphic.getStateDepth(), 0);
}

TEST(ParticleTest, viewStopsAtItsDurationOrWithItsSprite) {
  ProbeLog log;
  ProbeDrawable sprite(9, log);
  Vesk::Particle particle(0, 1);
  particle.getSprite(0).setDrawable(&sprite);
  std::unique_ptr<Vesk::ParticleView> view(particle.createPlayer(nullptr));

  // No duration is set here, so the default of 3000 ms applies. The bound is inclusive: 2999 still
  // runs, 3000 has stopped.
  view->setTime(2999);
  EXPECT_FALSE(view->isStopped());
  view->setTime(3000);
  EXPECT_TRUE(view->isStopped());

  // With -1 the time no longer ends the view, so the sprite's own stopped flag decides.
  particle.setDuration(-1);
  view->setTime(1000000);
  EXPECT_FALSE(view->isStopped());
  static_cast<ProbeView*>(view->getSpriteView())->stopped = true;
  EXPECT_TRUE(view->isStopped());
}

TEST(ParticleTest, particleWithoutSpritesMakesAnEmptyView) {
  Vesk::Particle particle(1, 0);
  particle.setTransformer(0, new Vesk::AlphaFader());
  std::unique_ptr<Vesk::ParticleView> view(particle.createPlayer(nullptr));
  EXPECT_EQ(view->getSpriteView(), nullptr);
  // The transformer set above gets no executer when there is no sprite to act on.
  EXPECT_EQ(view->getExecuterCount(), 0);
  view->execute(10);
  RecordingGraphic graphic;
  view->paint(&graphic);
  EXPECT_TRUE(graphic.calls.empty());
  EXPECT_FALSE(particle.hitTest(nullptr, 0, 0));
  EXPECT_EQ(particle.getBoundingAARect().x1, 0.0f);
}

TEST(ParticleTest, spriteIsChosenAmongTheParticleSprites) {
  ProbeLog log;
  ProbeDrawable a(1, log), b(2, log), c(3, log);
  Vesk::Particle particle(0, 3);
  particle.getSprite(0).setDrawable(&a);
  particle.getSprite(1).setDrawable(&b);
  particle.getSprite(2).setDrawable(&c);
  // A fixed seed keeps the 30 choices the same from run to run.
  Vesk::viewRandom().seed(5);
  for (int i = 0; i < 30; ++i) {
    std::unique_ptr<Vesk::ParticleView> view(particle.createPlayer(nullptr));
    ASSERT_NE(view->getSpriteView(), nullptr);
  }
  // every sprite gets its turn over a few views
  EXPECT_GT(log.count("made 1 as player"), 0);
  EXPECT_GT(log.count("made 2 as player"), 0);
  EXPECT_GT(log.count("made 3 as player"), 0);
}

}  // namespace
