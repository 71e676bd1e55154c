// Framework particle effects: one frame (execute and paint) of an emitter
// with a steady population. Particle views are made and deleted one by one
// while the emitter's array keeps its capacity.

#include <benchmark/benchmark.h>

#include "framework/graphics/Graphic.h"
#include "framework/resources/Resource.h"
#include "framework/views/Fader.h"
#include "framework/views/Generator.h"
#include "framework/views/Particle.h"
#include "framework/views/ParticleView.h"
#include "framework/views/Translator.h"
#include "framework/views/View.h"
#include "support/RecordingGraphic.h"

namespace {

/// A sprite that paints one quad.
class QuadSprite final : public Vesk::Drawable {
 public:
  void paint(Vesk::Graphic* g) override { g->drawQuad(nullptr, 0, 0, 8, 8, 0, 0, 8, 8, 0); }
  Vesk::AARectangle getBoundingAARect() const override { return {}; }
  Vesk::View* createView(Vesk::ViewFactory*) override { return createPlayer(nullptr); }
  Vesk::View* createPlayer(Vesk::ActionPlayerFactory*) override { return new SpriteView(this); }

 private:
  class SpriteView final : public Vesk::View {
   public:
    explicit SpriteView(QuadSprite* sprite) : View(sprite) {}
    void paint(Vesk::Graphic* g) override { getDrawable()->paint(g); }
  };
};

void BM_GeneratorSteadyFrame(benchmark::State& state) {
  QuadSprite sprite;
  auto* generator = new Vesk::Generator();
  Vesk::Resource::useResource(generator);
  auto* particle = new Vesk::Particle(4, 1);
  particle->getSprite(0).setDrawable(&sprite);
  particle->setTransformer(0, new Vesk::RotatorFader());
  auto* speed = new Vesk::SpeedFader();
  speed->setTo(80);
  particle->setTransformer(1, speed);
  auto* fade = new Vesk::AlphaFader();
  fade->setFadeIn(200)->setFadeOut(500);
  particle->setTransformer(2, fade);
  auto* drift = new Vesk::Translator();
  drift->setRandomX(4)->setRandomY(4);
  particle->setTransformer(3, drift);
  particle->setDuration(2000);
  Vesk::Resource::useAndUnuseLater(particle);
  generator->setParticle(particle);
  // a batch of range(0) every 100 ms living 2 s: 20 batches alive at once
  generator->setCount(static_cast<int32_t>(state.range(0)));
  generator->setInterval(100);

  auto* view = static_cast<Vesk::GeneratorView*>(generator->createPlayer(nullptr));
  view->start();
  for (int i = 0; i < 200; ++i) view->execute(16);
  // the graphic keeps its matrix on the CPU and only counts quads: the cost measured is the views' own
  TestSupport::RecordingGraphic graphic;
  graphic.keepsRecords = false;
  for (auto _ : state) {
    view->execute(16);
    view->paint(&graphic);
  }
  state.counters["particles"] = view->getParticleViewCount();
  delete view;
  Vesk::Resource::unuse(generator);
}
BENCHMARK(BM_GeneratorSteadyFrame)->Arg(1)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
