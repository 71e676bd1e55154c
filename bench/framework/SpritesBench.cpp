// 5,000 textured sprites through the sprite batcher, against one raw
// glDrawArrays of the same quads, on the headless GL context. Each iteration
// times both (the software rasterizer's threads share the machine, so runs
// timed apart see different loads), and the run ends by printing the ratio of
// the batcher's time to the raw draw's.
//
//   ./build/<dir>/bench/framework/bench_framework_sprites
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
class RawDraw {
 public:
  explicit RawDraw(Scene& scene) : m_scene(scene) { GL::gl().glGenBuffers(1, &m_name); }
  ~RawDraw() {
    const GL::Functions& gl = GL::gl();
    gl.glBindBuffer(GL::kArrayBuffer, 0);
    gl.glDeleteBuffers(1, &m_name);
    m_scene.graphic.forceCommitState();
  }
  RawDraw(const RawDraw&) = delete;
  RawDraw& operator=(const RawDraw&) = delete;

  void draw() {
    const GL::Functions& gl = GL::gl();
    const int stride = 9 * sizeof(float);
    const auto offset = [](size_t floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };
    gl.glEnable(GL::kBlend);
    gl.glBlendFunc(GL::kSrcAlpha, GL::kOneMinusSrcAlpha);
    gl.glActiveTexture(GL::kTexture0);
    gl.glEnable(GL::kTexture2D);
    gl.glBindTexture(GL::kTexture2D, m_scene.texture->getTextureId());
    gl.glEnableClientState(GL::kVertexArray);
    gl.glEnableClientState(GL::kColorArray);
    gl.glClientActiveTexture(GL::kTexture0);
    gl.glEnableClientState(GL::kTextureCoordArray);
    gl.glBindBuffer(GL::kArrayBuffer, m_name);
    gl.glBufferData(GL::kArrayBuffer, static_cast<GL::SizeiPtr>(m_scene.vertices.size() * sizeof(float)),
                    m_scene.vertices.data(), GL::kDynamicDraw);
    gl.glVertexPointer(3, GL::kFloat, stride, offset(0));
    gl.glTexCoordPointer(2, GL::kFloat, stride, offset(3));
    gl.glColorPointer(4, GL::kFloat, stride, offset(5));
    gl.glDrawArrays(GL::kTriangles, 0, kSprites * 6);
    gl.glFinish();
  }
  /// Leaves GL as the renderer's applied block describes it, for the batcher.
  void restoreState() { m_scene.graphic.forceCommitState(); }

 private:
  Scene& m_scene;
  GL::Uint m_name = 0;
};

// Five thousand drawQuad calls on the batcher: one upload and one draw per frame.
void drawBatched(Scene& s) {
  s.sprites->beginFrame();
  for (int q = 0; q < kSprites; ++q) {
    s.sprites->drawQuad(s.texture.get(), s.corners[2 * q], s.corners[2 * q + 1], kSpriteSize, kSpriteSize, 0,
                        0, kTextureSize, kTextureSize);
  }
  s.sprites->endFrame();
  GL::gl().glFinish();
}

// Each iteration draws the raw way and then through the batcher, so that changes
// in machine load hit both alike. The reported time is the batcher's; the
// counters give both and their ratio.
void BM_SpriteBatcherVsRaw(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no GL context");
  RawDraw raw(s);
  // Warm up both (the GL driver compiles its state variants on first use).
  raw.draw();
  raw.restoreState();
  drawBatched(s);
  using Clock = std::chrono::steady_clock;
  double rawSeconds = 0.0, batcherSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    raw.draw();
    const auto t1 = Clock::now();
    // untimed: the raw draw's state is the renderer's to undo, not the batcher's cost
    raw.restoreState();
    const auto t2 = Clock::now();
    drawBatched(s);
    const auto t3 = Clock::now();
    const double batcherTime = std::chrono::duration<double>(t3 - t2).count();
    rawSeconds += std::chrono::duration<double>(t1 - t0).count();
    batcherSeconds += batcherTime;
    state.SetIterationTime(batcherTime);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = rawSeconds * 1000.0 / n;
  state.counters["batcher_ms"] = batcherSeconds * 1000.0 / n;
  state.counters["ratio"] = rawSeconds > 0.0 ? batcherSeconds / rawSeconds : 0.0;
  state.SetItemsProcessed(state.iterations() * kSprites);
}

BENCHMARK(BM_SpriteBatcherVsRaw)->UseManualTime()->Unit(benchmark::kMillisecond);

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
