// One frame of tweened level objects: 500 actors each playing a set of eased
// lines, a sine, a circle and waits, their poses written to the actors. The
// "frameSharePercent" counter is that time (the main thread's CPU time) as a share of a 16.7 ms frame; the
// goal is under 2%. Also a set player evaluated near the end of an entry of
// 16 instructions (it replays the instructions before its position).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/core/EngineStep.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenComponent.h"
#include "engine/tween/TweenSetList.h"
#include "support/ThreadCpuTime.h"

namespace {

constexpr float kFrameMs = 16.7f;

ORV::EngineRuntimeOptions withoutResources() {
  ORV::EngineRuntimeOptions options;
  options.withoutActorResources = true;
  return options;
}

std::unique_ptr<ORV::TweenInstruction_Template> line(ORV::Vector3 move) {
  auto instruction = std::make_unique<ORV::TweenTranslationLine_Template>();
  instruction->m_move = move;
  instruction->m_durationSec = 1.0f;
  instruction->m_profile.accelTime = 0.25f;
  instruction->m_profile.decelTime = 0.25f;
  return instruction;
}

struct TweenedLevel {
  ORV::EngineRuntime engine{withoutResources()};
  ORV::Scene scene;
  ORV::TweenComponent_Template data;
  std::vector<ORV::TweenComponent*> tweens;

  TweenedLevel() {
    ORV::TweenSetDesc set;
    set.m_instructions.push_back(line({4.0f, 0.0f, 0.0f}));
    auto sine = std::make_unique<ORV::TweenTranslationSine_Template>();
    sine->m_axisMove = {0.0f, 3.0f, 0.0f};
    set.m_instructions.push_back(std::move(sine));
    auto circle = std::make_unique<ORV::TweenTranslationCircle_Template>();
    circle->m_center = {-1.0f, 0.0f, 0.0f};
    set.m_instructions.push_back(std::move(circle));
    set.m_instructions.push_back(line({-4.0f, -3.0f, 0.0f}));
    auto wait = std::make_unique<ORV::TweenInstructionWait_Template>();
    wait->m_durationSec = 0.5f;
    set.m_instructions.push_back(std::move(wait));
    data.m_sets.push_back(std::move(set));
    data.onTemplateLoaded();
    for (int i = 0; i < 500; ++i) {
      auto* actor = new ORV::Actor();
      actor->setInitialPos({float(i) * 3.0f, 0.0f});
      actor->setInitialAngle(0.0f);
      actor->setPos({float(i) * 3.0f, 0.0f, 0.0f});
      auto* tween = new ORV::TweenComponent();
      actor->addComponent(tween);
      tween->setTemplate(&data);
      scene.addPickable(actor);
      tweens.push_back(tween);
    }
    scene.flushPending(false);
    for (ORV::TweenComponent* tween : tweens) tween->onOwnerLoaded(ORV::LoadMode::First);
  }
};

void BM_TweenFrame(benchmark::State& state) {
  TweenedLevel level;
  double totalMs = 0.0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const double start = BenchSupport::threadCpuSeconds();
    for (ORV::TweenComponent* tween : level.tweens) tween->update(ORV::kEngineStep);
    totalMs += (BenchSupport::threadCpuSeconds() - start) * 1000.0;
    ++frames;
  }
  state.counters["frameSharePercent"] = frames > 0 ? 100.0 * totalMs / double(frames) / kFrameMs : 0.0;
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

void BM_SetPlayerNearTheEnd(benchmark::State& state) {
  ORV::TweenSetEntryList list(1);
  for (int i = 0; i < 16; ++i) list[0].m_instructions.push_back(line({1.0f, float(i % 2), 0.0f}));
  ORV::computeTweenSetEntryTotals(list);
  ORV::TweenSetPlayer player;
  player.m_entry = &list[0];
  for (auto _ : state) {
    player.m_timeSec = 15.5f;
    player.evaluate(0.0f);
    benchmark::DoNotOptimize(player.m_pose);
  }
}
BENCHMARK(BM_SetPlayerNearTheEnd);

}  // namespace

BENCHMARK_MAIN();
