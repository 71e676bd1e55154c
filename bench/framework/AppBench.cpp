// Frame-loop and resource-counting costs: one application frame over stand-in
// managers, counting a resource on the default manager, and wrapping a paragraph.
#include <benchmark/benchmark.h>

#include <memory>

#include "framework/app/Application.h"
#include "framework/resources/DefaultResourceMemMgr.h"
#include "framework/text/TextUtils.h"
#include "framework/time/Profiler.h"
#include "framework/time/TimeMgr.h"
#include "support/NullServices.h"

namespace {

class StepTimeMgr final : public Vesk::TimeMgr {
 public:
  // Every read moves the clock 16 ms on, starting from 100: the first returns 116, the second 132.
  // Simulated time therefore depends on the number of reads, not on how fast the benchmark runs.
  int64_t getTimeMs() override { return now += 16; }
  // Derived from the same counter but does not advance it.
  int64_t getTimeUs() override { return now * 1000; }
  int64_t now = 100;
};

class NullResource final : public Vesk::Resource {
 public:
  void load() override {}
  void release() override {}
};

class MonospaceFont final : public Vesk::TextMeasurer {
 public:
  // Twelve units per code point up to the terminating zero, so an empty string measures 0.
  float getTextWidth(const char32_t* text) const override {
    float width = 0;
    for (; *text; ++text) width += 12;
    return width;
  }
  float getLineHeight() const override { return 24; }
};

void BM_ApplicationFrame(benchmark::State& state) {
  StepTimeMgr time;
  TestSupport::NullServices services;
  Vesk::Application app;
  app.setServices(services);
  app.setStepClamp(16, 100);
  app.setFirstStateId(1);
  app.registerGameState(1, [] { return std::make_unique<Vesk::GameState>(); });
  int graphicStandIn = 0;
  // The address of an int only supplies a non-null pointer; nothing may call through it, as no
  // Graphic lives there.
  app.setGraphic(reinterpret_cast<Vesk::Graphic*>(&graphicStandIn));
  // One tick before the loop keeps first-tick work out of the timing.
  app.tick();
  for (auto _ : state) app.tick();
}
BENCHMARK(BM_ApplicationFrame);

void BM_DefaultManagerUseUnuse(benchmark::State& state) {
  Vesk::DefaultResourceMemMgr mgr;
  std::vector<std::unique_ptr<NullResource>> others;
  for (int i = 0; i < state.range(0); ++i) {
    others.push_back(std::make_unique<NullResource>());
    mgr.useRes(others.back().get());
  }
  NullResource res;
  // This use is held throughout the loop, so the timed pair never gives up the last one.
  mgr.useRes(&res);
  for (auto _ : state) {
    mgr.useRes(&res);
    mgr.unuseRes(&res);
  }
  // The manager never deletes what is still counted: the unique pointers do.
  benchmark::DoNotOptimize(mgr.getAllocation(&res));
}
BENCHMARK(BM_DefaultManagerUseUnuse)->Arg(16)->Arg(1024);

void BM_WordWrapParagraph(benchmark::State& state) {
  std::u32string text;
  // 40 copies of 43 characters: 1,720 in all, 20,640 units wide in MonospaceFont.
  for (int i = 0; i < 40; ++i) text += U"The hero runs through the forest and jumps ";
  Vesk::WrappedText result = Vesk::WrappedText::forText(text.c_str());
  MonospaceFont font;
  for (auto _ : state) {
    Vesk::wrapWideText(text.c_str(), 600, 240, result, font);
    benchmark::DoNotOptimize(result.blockCount);
  }
}
BENCHMARK(BM_WordWrapParagraph);

}  // namespace

BENCHMARK_MAIN();
