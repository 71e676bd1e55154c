#pragma once
// Shared set-up of the GL benchmarks: a headless window whose GL ES context is
// current, with the renderer's state initialised and its graphic current; and a
// console reporter that keeps each benchmark's "ratio" counter for the summary
// line a benchmark prints at its end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/OGLGraphic.h"
#include "platform/window/Window.h"

namespace BenchSupport {

/// Opens a headless side x side window, binds its framebuffer and makes graphic
/// the current renderer over the whole surface. false (with a message) when no
/// GL context could be made.
inline bool openSurface(Platform::Window& window, Vesk::OGLGraphic& graphic, int side) {
  Platform::WindowConfig config;
  config.headless = true;
  config.width = side;
  config.height = side;
  std::string error;
  if (!window.open(config, error) || !window.hasContext()) {
    std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    return false;
  }
  window.bindFramebufferAndViewport(0, 0, side, side);
  Vesk::OGLGraphic::initRenderState(side, side);
  Vesk::Graphic::setCurrentGraphic(&graphic);
  graphic.setViewport(0, 0, side, side);
  return true;
}

/// Keeps each benchmark's ratio counter (the mean one with repetitions).
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
      const auto ratio = run.counters.find("ratio");
      if ((run.run_type == Run::RT_Iteration || mean) && ratio != run.counters.end()) {
        ratios[run.benchmark_name()] = ratio->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ratios;
};

}  // namespace BenchSupport
