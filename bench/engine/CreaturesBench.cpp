// Animated creatures drawn by the engine's graphics adapter on the headless GL
// context, as a level draws them: each frame every creature (10 bones and 9
// patches, the size of world 1's ground enemy) is posed from two blended
// tracks, its patches are tessellated, and the adapter's list draws them. Their
// patches bend by under half a pixel at this scale (about 6 x 9 pixels a
// creature), so each is drawn as one quad, as a level's straight patches are. The
// heap keeps its freed top, as the game's does. The figures are the main thread's own CPU time (the software
// rasterizer's threads apart):
//
// - per creature at 10, 100, 300 and 1,000 creatures, with the GL draws a frame and
//   the part of the frame spent inside those draw calls (the driver's vertex
//   processing and triangle setup, which the engine pays on its own thread),
//   beside the previous way: each creature drawn on its own, outside the list
//   (its vertices uploaded into its own buffers, one draw per chunk). Goals: the
//   cost per creature at 1,000 at most 1.3x the cost at 10, and 1,000 creatures
//   within a 60 Hz frame;
// - the resident memory of 300 creatures over 20,000 frames, each frame finished,
//   and each shown by the window's swap with nothing else to hold the driver back.
//   Goal: within 10% of its value after the first minute (3,600 frames);
// - per creature, drawn by the list, when their poses do not change: still
//   creatures (posed every frame, always at the same frame) and a paused level
//   (not posed at all), whose tessellation of the last frame is drawn again,
//   beside the moving creatures above, which are tessellated every frame.
//
//   ./build/<dir>/bench/engine/bench_engine_creatures
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/GFXAdapter_Vesk.h"
#include "framework/graphics/IPOGLTexture.h"
#include "framework/graphics/OGLGraphic.h"
#include "platform/gl/GLFunctions.h"
#include "platform/system/Heap.h"
#include "platform/window/Window.h"
#include "support/AnimCharacters.h"
#include "support/BenchSurface.h"
#include "support/DrawCallCounter.h"
#include "support/ResidentMemory.h"
#include "support/ThreadCpuTime.h"

namespace {

namespace GL = Platform::GL;

constexpr int kSurface = 256;
constexpr int kMostCreatures = 1000;
constexpr int kTextureSize = 64;
constexpr int kCreaturesPerRow = 40;
constexpr std::uint32_t kCreatureBones = 10;
constexpr std::uint32_t kCreaturePatches = 9;

struct Scene {
  Platform::Window window;
  Vesk::OGLGraphic graphic;
  std::unique_ptr<Vesk::Texture> platformTexture;
  std::unique_ptr<ORV::GFXAdapter_Vesk> adapter;
  ORV::AnimMeshDrawer drawer;
  std::unique_ptr<BenchSupport::AnimCharacters> creatures;
  float frame = 0.0f;
  bool ok = false;
};

Scene& scene() {
  static Scene* s = [] {
    auto* sc = new Scene();
    if (!BenchSupport::openSurface(sc->window, sc->graphic, kSurface)) return sc;
    std::vector<std::uint8_t> pixels(kTextureSize * kTextureSize * 4);
    for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<std::uint8_t>(k * 7 | 0x80);
    sc->platformTexture.reset(sc->graphic.createTexture(kTextureSize, kTextureSize, Vesk::kPixelFormatRgba));
    sc->platformTexture->loadFromPixels(pixels.data(), Vesk::kPixelFormatRgba);

    sc->adapter = std::make_unique<ORV::GFXAdapter_Vesk>();
    sc->adapter->setScreenSize(kSurface, kSurface);
    sc->adapter->setAnimMeshDrawer(&sc->drawer);
    ORV::Matrix44 ortho;
    ORV::buildOrthoMatrix(ortho, -5.0f, 105.0f, -5.0f, 105.0f, -100.0f, 100.0f);
    sc->adapter->setTransform(1, ortho);
    sc->adapter->setTransform(0, ORV::Matrix44::identity());

    sc->creatures =
        std::make_unique<BenchSupport::AnimCharacters>(*sc->adapter, kCreatureBones, kCreaturePatches);
    static_cast<ORV::Texture*>(sc->creatures->texture.get())
        ->setPlatformTexture(sc->platformTexture.get(), kTextureSize, kTextureSize);
    for (int c = 0; c < kMostCreatures; ++c) {
      sc->creatures->add({float(c % kCreaturesPerRow) * 2.5f, float(c / kCreaturesPerRow) * 4.0f});
    }
    sc->ok = true;
    return sc;
  }();
  return *s;
}

enum class Way { kList, kOneDrawEach };
enum class Motion { kMoving, kStill, kPaused };

// One frame of the first count creatures: posed (moving on by a frame, or always at the same
// frame, or not at all), then queued and drawn by the list, or each drawn at once on its own.
void drawFrame(Scene& s, int count, Way way = Way::kList, Motion motion = Motion::kMoving) {
  for (int c = 0; c < count; ++c) {
    ORV::AnimMeshInstance& creature = *s.creatures->characters[c];
    if (motion != Motion::kPaused) {
      BenchSupport::AnimCharacters::pose(creature, motion == Motion::kMoving ? s.frame : 0.0f);
    }
    creature.getPose().m_drawPass = 0;
    if (way == Way::kList) {
      s.adapter->addPrimitive(&creature, ORV::GFXPrimitiveKind::kAnimMesh, nullptr, 0, 0.0f);
    } else {
      s.drawer.drawPatches(creature);
    }
  }
  s.adapter->drawPrimitiveList();
  s.frame = s.frame >= BenchSupport::AnimCharacters::kLastFrame ? 0.0f : s.frame + 1.0f;
}

std::map<int, double> g_microsPerCreature;
std::map<int, double> g_previousMicrosPerCreature;
std::map<int, double> g_stillMicrosPerCreature;
std::map<int, double> g_pausedMicrosPerCreature;
// Milliseconds a frame inside the GL draw calls, of the moving creatures drawn by the list.
std::map<int, double> g_drawCallMs;

void runCreatures(benchmark::State& state, Way way, Motion motion = Motion::kMoving) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no GL context");
  const int count = static_cast<int>(state.range(0));
  // warm up: every creature's buffers made and the driver's state variants compiled
  for (int k = 0; k < 3; ++k) drawFrame(s, count, way, motion == Motion::kPaused ? Motion::kStill : motion);
  GL::gl().glFinish();
  BenchSupport::DrawCallCounter counter(BenchSupport::DrawCallCounter::Tracing::kDrawsOnly);
  double cpu = 0.0;
  for (auto _ : state) {
    const double start = BenchSupport::threadCpuSeconds();
    drawFrame(s, count, way, motion);
    cpu += BenchSupport::threadCpuSeconds() - start;
    state.PauseTiming();
    GL::gl().glFinish();
    state.ResumeTiming();
  }
  const double frames = static_cast<double>(state.iterations());
  const double frameMs = cpu * 1000.0 / frames;
  std::map<int, double>& figures = motion == Motion::kStill    ? g_stillMicrosPerCreature
                                   : motion == Motion::kPaused ? g_pausedMicrosPerCreature
                                   : way == Way::kList         ? g_microsPerCreature
                                                               : g_previousMicrosPerCreature;
  figures[count] = frameMs * 1000.0 / count;
  const double drawCallMs = counter.drawCpuSeconds() * 1000.0 / frames;
  if (way == Way::kList && motion == Motion::kMoving) g_drawCallMs[count] = drawCallMs;
  state.counters["draw_calls_ms"] = drawCallMs;
  state.counters["us_per_creature"] = frameMs * 1000.0 / count;
  state.counters["frame_ms"] = frameMs;
  state.counters["draws_per_frame"] = static_cast<double>(counter.draws()) / frames;
}

void BM_Creatures(benchmark::State& state) { runCreatures(state, Way::kList); }
void BM_CreaturesOneDrawEach(benchmark::State& state) { runCreatures(state, Way::kOneDrawEach); }
void BM_StillCreatures(benchmark::State& state) { runCreatures(state, Way::kList, Motion::kStill); }
void BM_PausedCreatures(benchmark::State& state) { runCreatures(state, Way::kList, Motion::kPaused); }
// 10, 100, 300 and 1,000 creatures.
void creatureCounts(benchmark::internal::Benchmark* bench) {
  bench->ArgName("creatures")->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_CreaturesOneDrawEach)->Apply(creatureCounts);
BENCHMARK(BM_Creatures)->Apply(creatureCounts);
BENCHMARK(BM_StillCreatures)->Apply(creatureCounts);
BENCHMARK(BM_PausedCreatures)->Apply(creatureCounts);

// First arg 0: drawn by the list; 1: each on its own (the previous way). Second arg 0: each
// frame finished before the next; 1: each frame shown by the window's swap, which alone bounds
// the frames the driver may queue (as in the game).
void BM_ResidentMemoryOf300Creatures(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no GL context");
  const Way way = state.range(0) == 0 ? Way::kList : Way::kOneDrawEach;
  const bool swapped = state.range(1) != 0;
  constexpr int kFrames = 20000;
  constexpr int kFirstMinute = 3600;
  for (auto _ : state) {
    long afterMinute = 0, highest = 0;
    for (int f = 1; f <= kFrames; ++f) {
      drawFrame(s, 300, way);
      // a driver left to queue frames holds their geometry, and the memory measured would be the
      // queue's: the swap must bound it as a finish does
      if (swapped) {
        s.window.present();
      } else {
        GL::gl().glFinish();
      }
      if (f == kFirstMinute) afterMinute = BenchSupport::residentKilobytes();
      if (f > kFirstMinute && f % 600 == 0 && BenchSupport::residentKilobytes() > highest)
        highest = BenchSupport::residentKilobytes();
    }
    state.counters["rss_after_minute_mb"] = double(afterMinute) / 1024.0;
    state.counters["rss_highest_mb"] = double(highest) / 1024.0;
    state.counters["growth"] = afterMinute > 0 ? double(highest) / double(afterMinute) : 0.0;
    std::printf(
        "300 creatures%s, %s: RSS %.1f MB after the first minute, at most %.1f MB up to frame %d: %.3fx "
        "(goal: at most 1.10x)\n",
        way == Way::kList ? "" : " (one draw each, previous)",
        swapped ? "shown by the swap" : "each frame finished", double(afterMinute) / 1024.0,
        double(highest) / 1024.0, kFrames, afterMinute > 0 ? double(highest) / double(afterMinute) : 0.0);
  }
}
BENCHMARK(BM_ResidentMemoryOf300Creatures)
    ->ArgNames({"oneDrawEach", "swap"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Platform::keepFreedHeapForReuse();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_previousMicrosPerCreature.count(10) != 0 && g_previousMicrosPerCreature.count(1000) != 0) {
    const double at10 = g_previousMicrosPerCreature[10], at1000 = g_previousMicrosPerCreature[1000];
    std::printf("one draw each (previous): %.1f us per creature at 10, %.1f us at 1,000: %.2fx\n", at10,
                at1000, at1000 / at10);
  }
  if (g_microsPerCreature.count(10) != 0 && g_microsPerCreature.count(1000) != 0) {
    const double at10 = g_microsPerCreature[10], at1000 = g_microsPerCreature[1000];
    std::printf("cost per creature: %.1f us at 10, %.1f us at 1,000: %.2fx (goal: at most 1.30x)\n", at10,
                at1000, at1000 / at10);
    std::printf("1,000 creatures: %.1f ms of the main thread a frame, %.0f fps on its own work (goal: 60)\n",
                at1000, 1000.0 / at1000);
    if (g_drawCallMs.count(1000) != 0) {
      std::printf(
          "  of which %.1f ms inside the GL draw calls, %.1f ms the rest (the engine's work, uploads)\n",
          g_drawCallMs[1000], at1000 - g_drawCallMs[1000]);
    }
  }
  for (const auto& [count, moving] : g_microsPerCreature) {
    if (g_stillMicrosPerCreature.count(count) == 0 || g_pausedMicrosPerCreature.count(count) == 0) continue;
    const double still = g_stillMicrosPerCreature[count], paused = g_pausedMicrosPerCreature[count];
    std::printf(
        "%d creatures whose pose does not change: %.1f us each still, %.1f us paused, against %.1f us moving "
        "(%.2fx, %.2fx)\n",
        count, still, paused, moving, still / moving, paused / moving);
  }
  benchmark::Shutdown();
  return 0;
}
