// Colour bleed into transparent pixels over pictures of growing size, mostly
// transparent (the costly case: every pixel looks at its neighbours). The
// reported complexity should stay linear in the pixel count.
//
//   ./build/<dir>/bench/framework/bench_framework_texture_pixels
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/graphics/textures/TexturePixels.h"

namespace {

void bleedMostlyTransparent(benchmark::State& state) {
  const size_t side = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> pixels(side * side * 4, 0);
  // a visible pixel every 64 along the diagonal
  for (size_t i = 0; i < side; i += 64) {
    uint8_t* p = &pixels[(i * side + i) * 4];
    p[0] = 200, p[3] = 255;
  }
  for (auto _ : state) {
    Vesk::bleedTransparentPixels(pixels.data(), side, side);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetComplexityN(static_cast<int64_t>(side * side));
}
BENCHMARK(bleedMostlyTransparent)->RangeMultiplier(2)->Range(256, 2048)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
