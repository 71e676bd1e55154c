// Drawing 5,000 one-pixel textured quads (the per-call cost, not the fill) through the renderer, against one
// raw glDrawArrays of the same vertices, on a headless GL context: the ES 1.1 renderer (quads and buffered
// primitives), then the ES 2.0 renderer (quads, through a small test program). Each iteration times both,
// and the run ends by printing the ratio of the renderer's time to the raw draw's.
//
// The ES 2.0 case makes its own context, current from then on: it is registered last so that the ES 1.1
// cases run first on theirs.
//
//   ./build/<dir>/bench/framework/bench_framework_renderer
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/IPOGLTexture.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/OGLVertexBuffer.h"
#include "framework/graphics/gles2/OGLES2Graphic.h"
#include "platform/gl/GLFunctions.h"
#include "platform/gles2/GLES2Functions.h"
#include "platform/window/Window.h"
#include "support/BenchSurface.h"
#include "support/ES2TestProgram.h"
#include "support/PairedTiming.h"
#include "support/RawGLDraw.h"

namespace {

namespace GL = Platform::GL;
namespace G2 = Platform::GLES2;
using Vesk::RenderState;

constexpr int kQuads = 5000;
constexpr int kSurface = 256;
constexpr int kQuadSize = 1;
constexpr int kTextureSize = 32;

// The quads' top-left corners (x, y per quad) and their vertices, two triangles
// per quad, each vertex x, y, z, u, v, r, g, b, a (the buffer layout).
void makeQuads(std::vector<float>& corners, std::vector<float>& vertices) {
  for (int q = 0; q < kQuads; ++q) {
    const float x = static_cast<float>((q * 37) % (kSurface - kQuadSize));
    const float y = static_cast<float>((q * 53) % (kSurface - kQuadSize));
    corners.push_back(x);
    corners.push_back(y);
    const float s = kQuadSize;
    const float corner[6][4] = {{x, y, 0, 0},     {x + s, y, 1, 0}, {x, y + s, 0, 1},
                                {x, y + s, 0, 1}, {x + s, y, 1, 0}, {x + s, y + s, 1, 1}};
    for (const auto& c : corner) {
      const float v[9] = {c[0], c[1], 0, c[2], c[3], 1, 1, 1, 1};
      vertices.insert(vertices.end(), v, v + 9);
    }
  }
}

std::vector<uint8_t> texturePixels() {
  std::vector<uint8_t> pixels(kTextureSize * kTextureSize * 4);
  for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<uint8_t>(k * 7);
  return pixels;
}

struct Scene {
  Platform::Window window;
  Vesk::OGLGraphic graphic;
  std::unique_ptr<Vesk::Texture> texture;
  // Per quad: x, y of its top-left corner.
  std::vector<float> corners;
  // Two triangles per quad, each vertex x, y, z, u, v, r, g, b, a (the buffer layout).
  std::vector<float> vertices;
  std::unique_ptr<Vesk::VertexBuffer> buffer;
  bool ok = false;
};

Scene& scene() {
  static Scene* s = [] {
    auto* sc = new Scene();
    if (!BenchSupport::openSurface(sc->window, sc->graphic, kSurface)) return sc;

    const std::vector<uint8_t> pixels = texturePixels();
    sc->texture.reset(sc->graphic.createTexture(kTextureSize, kTextureSize, Vesk::kPixelFormatRgba));
    sc->texture->loadFromPixels(pixels.data(), Vesk::kPixelFormatRgba);
    makeQuads(sc->corners, sc->vertices);
    sc->buffer.reset(sc->graphic.createVertexBuffer(Vesk::VD_POSITIONS | Vesk::VD_TEXCOORDS | Vesk::VD_COLORS,
                                                    Vesk::kUsageStatic));
    sc->buffer->load(kQuads * 6, sc->vertices.data());
    sc->ok = true;
    return sc;
  }();
  return *s;
}

void finish() { GL::gl().glFinish(); }

// ---- the three ways of drawing the quads ----------------------------------------

// The vertices' layout: x, y, z, u, v, r, g, b, a floats.
const BenchSupport::RawVertexLayout kVertexLayout{9 * sizeof(float), 0, 3 * sizeof(float), 5 * sizeof(float),
                                                  GL::kFloat};

// One glDrawArrays of all the quads' vertices (BenchSupport::RawGLDraw); GL is
// then left as the renderer's applied block describes it (timed with the raw draw).
class RawDraw {
 public:
  explicit RawDraw(Scene& s)
      : m_scene(s), m_raw(s.vertices.data(), static_cast<int>(s.vertices.size() / 9), kVertexLayout, false) {}

  void draw() {
    m_raw.draw(m_scene.texture->getTextureId());
    m_scene.graphic.forceCommitState();
  }

 private:
  Scene& m_scene;
  BenchSupport::RawGLDraw m_raw;
};

// Five thousand drawQuad calls: gathered under one committed state and drawn
// together when the frame's quads are flushed.
void drawQuads(Scene& s) {
  s.graphic.setBlendMode(Vesk::BlendMode::kAlpha);
  for (int q = 0; q < kQuads; ++q) {
    s.graphic.drawQuad(s.texture.get(), s.corners[2 * q], s.corners[2 * q + 1], kQuadSize, kQuadSize, 0, 0,
                       kTextureSize, kTextureSize);
  }
  Vesk::OGLGraphic::flushQuads();
  finish();
}

// The same vertices from a vertex buffer through the render state and drawPrimitives.
void drawBuffered(Scene& s) {
  Vesk::RenderStateBlock& req = RenderState::requested();
  s.graphic.setBlendMode(Vesk::BlendMode::kAlpha);
  req.vertexBuffers[0] = s.buffer.get();
  req.clientFlags = s.buffer->getVertexDecl();
  req.textures[0] = s.texture.get();
  s.graphic.drawPrimitives(Vesk::PrimitiveType::kTriangleList, 0, kQuads * 2);
  req.vertexBuffers[0] = nullptr;
  req.clientFlags = 0;
  req.textures[0] = nullptr;
  finish();
}

// ---- the ES 2.0 renderer ----------------------------------------------------------------

struct ES2Scene {
  G2::OffscreenContext context;
  Vesk::OGLES2Graphic graphic;
  std::unique_ptr<TestSupport::ES2TestProgram> program;
  std::unique_ptr<TestSupport::ES2TestTexture> texture;
  std::vector<float> corners;
  std::vector<float> vertices;
  bool ok = false;
};

ES2Scene& es2Scene() {
  static ES2Scene* s = [] {
    auto* sc = new ES2Scene();
    std::string error;
    if (!sc->context.open(kSurface, kSurface, error)) {
      std::fprintf(stderr, "no ES 2.0 context: %s\n", error.c_str());
      return sc;
    }
    Vesk::OGLES2Graphic::initRenderStateES2(kSurface, kSurface);
    Vesk::Graphic::setCurrentGraphic(&sc->graphic);
    sc->graphic.setViewport(0, 0, kSurface, kSurface);
    sc->program = std::make_unique<TestSupport::ES2TestProgram>(true);
    if (!sc->program->isLinked()) {
      std::fprintf(stderr, "the ES 2.0 test program did not link\n");
      return sc;
    }
    Vesk::OGLES2Graphic::setDefaultProgram(Vesk::OGLES2Graphic::DrawKind::TexturedColored, sc->program.get());
    sc->texture = std::make_unique<TestSupport::ES2TestTexture>(kTextureSize, texturePixels());
    sc->texture->load();
    makeQuads(sc->corners, sc->vertices);
    sc->ok = true;
    return sc;
  }();
  return *s;
}

// One glDrawArrays of the quads from a buffer object through the same program,
// state set by hand.
class RawDrawES2 {
 public:
  explicit RawDrawES2(ES2Scene& s) : m_scene(s) {
    const G2::Functions& gl = G2::gl();
    gl.glGenBuffers(1, &m_name);
    gl.glBindBuffer(GL::kArrayBuffer, m_name);
    gl.glBufferData(GL::kArrayBuffer, static_cast<G2::SizeiPtr>(s.vertices.size() * sizeof(float)),
                    s.vertices.data(), GL::kStaticDraw);
    gl.glBindBuffer(GL::kArrayBuffer, 0);
  }
  ~RawDrawES2() { G2::gl().glDeleteBuffers(1, &m_name); }

  void draw() {
    const G2::Functions& gl = G2::gl();
    using Attribute = Vesk::ES2ShaderProgram::Attribute;
    TestSupport::ES2TestProgram& program = *m_scene.program;
    gl.glEnable(GL::kBlend);
    gl.glBlendFunc(GL::kSrcAlpha, GL::kOneMinusSrcAlpha);
    gl.glActiveTexture(GL::kTexture0);
    gl.glBindTexture(GL::kTexture2D, m_scene.texture->getTextureId());
    program.bind();
    program.setMatrix(Vesk::ShaderProgram::MatrixEntry::ModelViewProjection,
                      Vesk::transposeMatrix(m_scene.graphic.getProjectionMatrix()));
    program.onDraw();
    gl.glBindBuffer(GL::kArrayBuffer, m_name);
    const auto point = [&](Attribute attribute, int size, size_t offsetFloats) {
      const auto location = static_cast<G2::Uint>(program.getAttributeLocation(attribute));
      gl.glEnableVertexAttribArray(location);
      gl.glVertexAttribPointer(location, size, GL::kFloat, 0, 9 * sizeof(float),
                               reinterpret_cast<const void*>(offsetFloats * sizeof(float)));
    };
    point(Attribute::Position, 3, 0);
    point(Attribute::TexCoords, 2, 3);
    point(Attribute::Color, 4, 5);
    gl.glBindBuffer(GL::kArrayBuffer, 0);
    gl.glDrawArrays(GL::kTriangles, 0, kQuads * 6);
    gl.glFinish();
    // Leave GL as the renderer's applied block describes it (the renderer's
    // textured quads use the same three attribute arrays).
    m_scene.graphic.forceCommitState();
  }

 private:
  ES2Scene& m_scene;
  G2::Uint m_name = 0;
};

void drawQuadsES2(ES2Scene& s) {
  s.graphic.setBlendMode(Vesk::BlendMode::kAlpha);
  for (int q = 0; q < kQuads; ++q) {
    s.graphic.drawQuad(s.texture.get(), s.corners[2 * q], s.corners[2 * q + 1], kQuadSize, kQuadSize, 0, 0,
                       kTextureSize, kTextureSize);
  }
  Vesk::OGLGraphic::flushQuads();
  G2::gl().glFinish();
}

// ---- paired benchmarks ---------------------------------------------------------------

// The raw draw and the renderer's draw paired (BenchSupport::runPaired).
template <typename SceneT, typename Raw, typename RendererDraw>
void runPaired(benchmark::State& state, SceneT& s, RendererDraw rendererDraw) {
  if (!s.ok) return state.SkipWithError("no GL context");
  Raw raw(s);
  BenchSupport::runPaired(
      state, "renderer", [&] { raw.draw(); }, [] {}, [&] { rendererDraw(s); }, kQuads);
}

void BM_DrawQuadVsRaw(benchmark::State& state) { runPaired<Scene, RawDraw>(state, scene(), drawQuads); }
void BM_BufferedPrimitivesVsRaw(benchmark::State& state) {
  runPaired<Scene, RawDraw>(state, scene(), drawBuffered);
}
void BM_DrawQuadVsRawES2(benchmark::State& state) {
  runPaired<ES2Scene, RawDrawES2>(state, es2Scene(), drawQuadsES2);
}

BENCHMARK(BM_DrawQuadVsRaw)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedPrimitivesVsRaw)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawQuadVsRawES2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [name, ratio] : reporter.ratios) {
    std::printf("%s: renderer / raw glDrawArrays = %.2fx (target: at most 1.50x)\n", name.c_str(), ratio);
  }
  benchmark::Shutdown();
  return 0;
}
