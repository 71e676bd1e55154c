// 5,000 textured sprites through the sprite batcher, against one raw
// glDrawArrays of the same quads, on the headless GL context. Prints the ratio
// of the batcher's time to the raw draw at the end of the run.
//
//   ./build/<dir>/bench/framework/bench_framework_sprites
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"
#include "framework/graphics/textures/IPOGLTexture.h"
#include "platform/gl/GLFunctions.h"
#include "platform/window/Window.h"
#include "support/BenchSurface.h"

namespace {

namespace GL = Platform::GL;

constexpr int kSprites = 5000;
constexpr int kSurface = 256;
constexpr int kSpriteSize = 16;
constexpr int kTextureSize = 32;

struct Scene {
  Platform::Window window;
  Vesk::OGLGraphic graphic;
  std::unique_ptr<Vesk::VertexBufferSpritesGraphic> sprites;
  std::unique_ptr<Vesk::Texture> texture;
  std::vector<float> corners;
  // Two triangles per sprite, each vertex x, y, z, u, v, r, g, b, a.
  std::vector<float> vertices;
  bool ok = false;
};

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
      const float x = static_cast<float>((q * 37) % (kSurface - kSpriteSize));
      const float y = static_cast<float>((q * 53) % (kSurface - kSpriteSize));
      sc->corners.push_back(x);
      sc->corners.push_back(y);
      const float e = kSpriteSize;
      const float corner[6][4] = {{x, y, 0, 0},     {x + e, y, 1, 0}, {x, y + e, 0, 1},
                                  {x, y + e, 0, 1}, {x + e, y, 1, 0}, {x + e, y + e, 1, 1}};
      for (const auto& c : corner) {
        const float v[9] = {c[0], c[1], 0, c[2], c[3], 1, 1, 1, 1};
        sc->vertices.insert(sc->vertices.end(), v, v + 9);
      }
    }
    sc->ok = true;
    return sc;
  }();
  return *s;
}

// The vertices uploaded and drawn with one glDrawArrays, state set by hand:
// the work the batcher does per frame, minus the batcher.
void BM_RawUploadAndDraw(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no GL context");
  const GL::Functions& gl = GL::gl();
  GL::Uint name = 0;
  gl.glGenBuffers(1, &name);
  const int stride = 9 * sizeof(float);
  const auto offset = [](size_t floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };
  for (auto _ : state) {
    gl.glEnable(GL::kBlend);
    gl.glBlendFunc(GL::kSrcAlpha, GL::kOneMinusSrcAlpha);
    gl.glActiveTexture(GL::kTexture0);
    gl.glEnable(GL::kTexture2D);
    gl.glBindTexture(GL::kTexture2D, s.texture->getTextureId());
    gl.glEnableClientState(GL::kVertexArray);
    gl.glEnableClientState(GL::kColorArray);
    gl.glClientActiveTexture(GL::kTexture0);
    gl.glEnableClientState(GL::kTextureCoordArray);
    gl.glBindBuffer(GL::kArrayBuffer, name);
    gl.glBufferData(GL::kArrayBuffer, static_cast<GL::SizeiPtr>(s.vertices.size() * sizeof(float)),
                    s.vertices.data(), GL::kDynamicDraw);
    gl.glVertexPointer(3, GL::kFloat, stride, offset(0));
    gl.glTexCoordPointer(2, GL::kFloat, stride, offset(3));
    gl.glColorPointer(4, GL::kFloat, stride, offset(5));
    gl.glDrawArrays(GL::kTriangles, 0, kSprites * 6);
    gl.glFinish();
  }
  gl.glBindBuffer(GL::kArrayBuffer, 0);
  gl.glDeleteBuffers(1, &name);
  s.graphic.forceCommitState();
  state.SetItemsProcessed(state.iterations() * kSprites);
}

// Five thousand drawQuad calls on the batcher: one upload and one draw per frame.
void BM_SpriteBatcher(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no GL context");
  for (auto _ : state) {
    s.sprites->beginFrame();
    for (int q = 0; q < kSprites; ++q) {
      s.sprites->drawQuad(s.texture.get(), s.corners[2 * q], s.corners[2 * q + 1], kSpriteSize, kSpriteSize,
                          0, 0, kTextureSize, kTextureSize);
    }
    s.sprites->endFrame();
    GL::gl().glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}

BENCHMARK(BM_RawUploadAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteBatcher)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real time per iteration for the ratio.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
      if (run.run_type == Run::RT_Iteration || mean)
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto raw = reporter.times.find("BM_RawUploadAndDraw");
  const auto batched = reporter.times.find("BM_SpriteBatcher");
  if (raw != reporter.times.end() && batched != reporter.times.end() && raw->second > 0.0) {
    std::printf("BM_SpriteBatcher / BM_RawUploadAndDraw = %.2fx\n", batched->second / raw->second);
  }
  benchmark::Shutdown();
  return 0;
}
