// 5,000 textured sprites through the sprite batcher, against one raw
// glDrawArrays of the same quads, on the headless GL context, at 16 px and at
// 1 px (where filling the pixels no longer hides what the batcher costs). Each
// iteration times both (the software rasterizer's threads share the machine, so
// runs timed apart see different loads), and the run ends by printing the ratio
// of the batcher's time to the raw draw's, per size.
//
//   ./build/<dir>/bench/framework/bench_framework_sprites
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/IPOGLTexture.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"
#include "platform/gl/GLFunctions.h"
#include "platform/window/Window.h"
#include "support/BenchSurface.h"
#include "support/PairedTiming.h"
#include "support/RawGLDraw.h"

namespace {

namespace GL = Platform::GL;

constexpr int kSprites = 5000;
constexpr int kSurface = 256;
constexpr int kLargestSprite = 16;
constexpr int kTextureSize = 32;

struct Scene {
  Platform::Window window;
  Vesk::OGLGraphic graphic;
  std::unique_ptr<Vesk::VertexBufferSpritesGraphic> sprites;
  std::unique_ptr<Vesk::Texture> texture;
  std::vector<float> corners;
  bool ok = false;
};

// The sprites' quads at side size: two triangles per sprite, each vertex x, y, z, u, v, r, g, b, a.
std::vector<float> quadVertices(const Scene& s, int size) {
  std::vector<float> vertices;
  const float e = float(size);
  for (int q = 0; q < kSprites; ++q) {
    const float x = s.corners[2 * q], y = s.corners[2 * q + 1];
    const float corner[6][4] = {{x, y, 0, 0},     {x + e, y, 1, 0}, {x, y + e, 0, 1},
                                {x, y + e, 0, 1}, {x + e, y, 1, 0}, {x + e, y + e, 1, 1}};
    for (const auto& c : corner) {
      const float v[9] = {c[0], c[1], 0, c[2], c[3], 1, 1, 1, 1};
      vertices.insert(vertices.end(), v, v + 9);
    }
  }
  return vertices;
}

Scene& scene() {
  static Scene* s = [] {
    auto* sc = new Scene();
    if (!BenchSupport::openSurface(sc->window, sc->graphic, kSurface)) return sc;
    sc->graphic.setClearOnBeginFrame(false);
    sc->sprites = std::make_unique<Vesk::VertexBufferSpritesGraphic>(&sc->graphic, kSprites);

    std::vector<uint8_t> pixels(kTextureSize * kTextureSize * 4);
    for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<uint8_t>(k * 7);
    sc->texture.reset(sc->graphic.createTexture(kTextureSize, kTextureSize, Vesk::kPixelFormatRgba));
    sc->texture->loadFromPixels(pixels.data(), Vesk::kPixelFormatRgba);

    for (int q = 0; q < kSprites; ++q) {
      sc->corners.push_back(static_cast<float>((q * 37) % (kSurface - kLargestSprite)));
      sc->corners.push_back(static_cast<float>((q * 53) % (kSurface - kLargestSprite)));
    }
    sc->ok = true;
    return sc;
  }();
  return *s;
}

// Five thousand drawQuad calls on the batcher: one upload and one draw per frame.
void drawBatched(Scene& s, int size) {
  s.sprites->beginFrame();
  for (int q = 0; q < kSprites; ++q) {
    s.sprites->drawQuad(s.texture.get(), s.corners[2 * q], s.corners[2 * q + 1], size, size, 0, 0,
                        kTextureSize, kTextureSize);
  }
  s.sprites->endFrame();
  GL::gl().glFinish();
}

// The raw way uploads the vertices at each draw and draws them with one
// glDrawArrays: the work the batcher does per frame, minus the batcher. Giving
// GL back to the renderer after it is untimed: the raw draw's state is the
// renderer's to undo, not the batcher's cost.
void BM_SpriteBatcherVsRaw(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no GL context");
  const int size = static_cast<int>(state.range(0));
  const std::vector<float> vertices = quadVertices(s, size);
  const BenchSupport::RawVertexLayout layout{9 * sizeof(float), 0, 3 * sizeof(float), 5 * sizeof(float),
                                             GL::kFloat};
  const BenchSupport::RawGLDraw raw(vertices.data(), kSprites * 6, layout, true);
  BenchSupport::runPaired(
      state, "batcher", [&] { raw.draw(s.texture->getTextureId()); }, [&] { s.graphic.forceCommitState(); },
      [&] { drawBatched(s, size); }, kSprites);
}

BENCHMARK(BM_SpriteBatcherVsRaw)
    ->ArgName("px")
    ->Arg(kLargestSprite)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [name, ratio] : reporter.ratios) {
    std::printf("%s: sprite batcher / raw glDrawArrays = %.2fx (target: at most 1.20x)\n", name.c_str(),
                ratio);
  }
  benchmark::Shutdown();
  return 0;
}
