#pragma once
// The paired timing loop of the GL benchmarks: each iteration draws the raw way
// and then the measured way, so that changes in machine load (the software
// rasterizer's threads share the machine) hit both alike. The reported time is
// the measured way's; the counters give both, in milliseconds, and their ratio
// (which RatioReporter keeps for the summary line).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace BenchSupport {

/// What runPaired calls: the raw draw, an untimed step after it (GL given back
/// to the renderer; may do nothing), and the measured draw. measuredName names
/// the measured way's counter ("<name>_ms").
template <typename RawDraw, typename AfterRaw, typename MeasuredDraw>
void runPaired(benchmark::State& state, const std::string& measuredName, RawDraw rawDraw, AfterRaw afterRaw,
               MeasuredDraw measuredDraw, std::int64_t itemsPerIteration) {
  // warm up both (the GL driver compiles its state variants on first use)
  rawDraw();
  afterRaw();
  measuredDraw();
  using Clock = std::chrono::steady_clock;
  double rawSeconds = 0.0, measuredSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    rawDraw();
    const auto t1 = Clock::now();
    afterRaw();
    const auto t2 = Clock::now();
    measuredDraw();
    const auto t3 = Clock::now();
    const double measuredTime = std::chrono::duration<double>(t3 - t2).count();
    rawSeconds += std::chrono::duration<double>(t1 - t0).count();
    measuredSeconds += measuredTime;
    state.SetIterationTime(measuredTime);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = rawSeconds * 1000.0 / n;
  state.counters[measuredName + "_ms"] = measuredSeconds * 1000.0 / n;
  state.counters["ratio"] = rawSeconds > 0.0 ? measuredSeconds / rawSeconds : 0.0;
  state.SetItemsProcessed(state.iterations() * itemsPerIteration);
}

}  // namespace BenchSupport
