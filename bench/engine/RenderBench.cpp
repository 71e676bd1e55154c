// Ten thousand z-sorted textured sprites through the engine's graphics adapter
// (queued on the main list, sorted, batched and drawn by the framework bridge),
// against one raw glDrawArrays of the same vertices, on the headless GL
// context. Each iteration times both; the run ends by printing the ratio of the
// adapter's time to the raw draw's.
//
//   ./build/<dir>/bench/engine/bench_engine_render
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceManager.h"
#include "framework/graphics/IPOGLTexture.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/RenderState.h"
#include "platform/gl/GLFunctions.h"
#include "platform/window/Window.h"
#include "support/BenchSurface.h"
#include "support/PairedTiming.h"
#include "support/RawGLDraw.h"

namespace {

namespace GL = Platform::GL;

// Prepares one set of random sprites in two forms, as parameters for the adapter and as
// depth-sorted triangles for the raw draw, then hands both draws to a paired timing run. The scene
// is built on first use and shared from then on, with the same texture and projection on both
// sides so that the ratio compares like with like. The reporter gathers the ratios during the run,
// and main prints them once it is over.
constexpr int kSprites = 10000;
constexpr int kSurface = 256;
constexpr float kSpriteSize = 8.0f;
constexpr int kTextureSize = 32;

struct Vertex {
  float x, y, z;
  std::uint32_t color;
  float u, v;
};

// With 4-byte floats the stride is 24, position starts at 0, u at 16 and color at 12. The offsets
// are passed in a different order from the fields, so a change to Vertex needs care here.
const BenchSupport::RawVertexLayout kVertexLayout{sizeof(Vertex), offsetof(Vertex, x), offsetof(Vertex, u),
                                                  offsetof(Vertex, color), GL::kUnsignedByte};

struct Scene {
  Platform::Window window;
  Vesk::OGLGraphic graphic;
  std::unique_ptr<Vesk::Texture> platformTexture;
  std::unique_ptr<ORV::ResourceManager> resources;
  std::unique_ptr<ORV::GFXAdapter_Vesk> adapter;
  ORV::ResourceHandle texture;
  std::vector<ORV::SpriteParams> sprites;
  // The sprites' triangles in depth order: what the adapter ends up drawing.
  std::vector<Vertex> vertices;
  // Stays false until the last setup step, so a scene whose surface did not open can still be
  // returned and recognized.
  bool ok = false;
};

// Builds the scene on the first call and returns the same one afterwards. It is never deleted, so
// no GL object is torn down during static destruction. Callers must check ok before using anything
// else in it.
Scene& scene() {
  static Scene* s = [] {
    auto* sc = new Scene();
    if (!BenchSupport::openSurface(sc->window, sc->graphic, kSurface)) return sc;

    std::vector<uint8_t> pixels(kTextureSize * kTextureSize * 4);
    // The cast wraps at 256, giving a varied pattern: byte 37 is 259, stored as 3.
    for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<uint8_t>(k * 7);
    sc->platformTexture.reset(sc->graphic.createTexture(kTextureSize, kTextureSize, Vesk::kPixelFormatRgba));
    sc->platformTexture->loadFromPixels(pixels.data(), Vesk::kPixelFormatRgba);

    sc->resources = std::make_unique<ORV::ResourceManager>();
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, &ORV::Texture::create);
    sc->texture =
        sc->resources->getResource(ORV::ResourceType::kTexture, ORV::FilePath::fromCString("bench.tga"));
    // The cast relies on the creator set above, which makes an ORV::Texture for this resource
    // type.
    auto* texture = static_cast<ORV::Texture*>(sc->texture.get());
    texture->setPlatformTexture(sc->platformTexture.get(), kTextureSize, kTextureSize);
    sc->resources->markLoaded(texture);

    sc->adapter = std::make_unique<ORV::GFXAdapter_Vesk>();
    sc->adapter->setScreenSize(kSurface, kSurface);
    ORV::Matrix44 ortho;
    // These bounds must match the glOrthof call in drawRaw. The depth range of -100 to 100 leaves
    // room for sprites between -50 and 50.
    ORV::buildOrthoMatrix(ortho, 0, kSurface, 0, kSurface, -100, 100);
    sc->adapter->setTransform(1, ortho);
    sc->adapter->setTransform(0, ORV::Matrix44::identity());

    std::mt19937 random(7);
    // Centers fall between 8 and 248, and a sprite reaches 4 units from its center, so every quad
    // lies inside the 256-unit surface.
    std::uniform_real_distribution<float> place(kSpriteSize, kSurface - kSpriteSize);
    std::uniform_real_distribution<float> depth(-50.0f, 50.0f);
    sc->sprites.resize(kSprites);
    for (ORV::SpriteParams& sprite : sc->sprites) {
      sprite.position = ORV::Vector3(place(random), place(random), depth(random));
      sprite.size = ORV::Vector2(kSpriteSize, kSpriteSize);
      sprite.color = 0xFFFFFFFFu;
    }
    // Sorts pointers and leaves the sprites in random order, so the adapter still has its own
    // sorting to do.
    std::vector<const ORV::SpriteParams*> sorted;
    for (const ORV::SpriteParams& sprite : sc->sprites) sorted.push_back(&sprite);
    std::sort(sorted.begin(), sorted.end(), [](const ORV::SpriteParams* a, const ORV::SpriteParams* b) {
      return a->position.z < b->position.z;
    });
    const float h = kSpriteSize * 0.5f;
    for (const ORV::SpriteParams* sprite : sorted) {
      const float x = sprite->position.x, y = sprite->position.y, z = sprite->position.z;
      const Vertex quad[4] = {{x - h, y - h, z, 0xFFFFFFFFu, 0, 1},
                              {x + h, y - h, z, 0xFFFFFFFFu, 1, 1},
                              {x + h, y + h, z, 0xFFFFFFFFu, 1, 0},
                              {x - h, y + h, z, 0xFFFFFFFFu, 0, 0}};
      // Two triangles share the diagonal from corner 0 to corner 2. That makes six vertices a
      // sprite, 60,000 in all.
      for (int k : {0, 1, 2, 0, 2, 3}) sc->vertices.push_back(quad[k]);
    }
    sc->ok = true;
    return sc;
  }();
  return *s;
}

// Blocks until GL has completed the commands issued so far, so a time taken after it includes the
// drawing and not just the queuing.
void finish() { GL::gl().glFinish(); }

// One glDrawArrays of all the sprites' vertices, in the adapter's projection;
// GL is then left as the renderer's applied block describes it (timed with the raw draw).
void drawRaw(Scene& s, const BenchSupport::RawGLDraw& raw) {
  const GL::Functions& gl = GL::gl();
  gl.glMatrixMode(GL::kProjection);
  // glOrthof multiplies the current matrix, so without this reset the projections of successive
  // draws would pile up.
  gl.glLoadIdentity();
  gl.glOrthof(0, kSurface, 0, kSurface, -100, 100);
  gl.glMatrixMode(GL::kModelview);
  gl.glLoadIdentity();
  raw.draw(s.platformTexture->getTextureId());
  s.graphic.forceCommitState();
}

// Queue every sprite at its depth, then sort and draw the main list.
void drawThroughAdapter(Scene& s) {
  for (ORV::SpriteParams& sprite : s.sprites) {
    // Passes the sprite's address, so the sprites vector must not be resized between queuing and
    // drawing.
    s.adapter->addPrimitive(&sprite, ORV::GFXPrimitiveKind::kSprite, s.texture.get(), 0, sprite.position.z);
  }
  s.adapter->drawPrimitiveList();
  finish();
}

void BM_AdapterSpritesVsRaw(benchmark::State& state) {
  // The first call does the whole setup, which therefore happens before the paired timing begins.
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no GL context");
  const BenchSupport::RawGLDraw raw(s.vertices.data(), static_cast<int>(s.vertices.size()), kVertexLayout,
                                    false);
  BenchSupport::runPaired(
      state, "adapter", [&] { drawRaw(s, raw); }, [] {}, [&] { drawThroughAdapter(s); }, kSprites);
}

// Manual time makes the library use the times the run reports itself; the wall time of an
// iteration would mix both draws.
BENCHMARK(BM_AdapterSpritesVsRaw)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a driver already set in the environment. This has to come before the scene
  // opens its window.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [name, ratio] : reporter.ratios) {
    // The target is only printed: a ratio above 2 still ends with exit code 0.
    std::printf("%s: adapter / raw glDrawArrays = %.2fx (target: at most 2x)\n", name.c_str(), ratio);
  }
  benchmark::Shutdown();
  return 0;
}
