#pragma once
// A headless GL ES 1.1 context for renderer tests: one offscreen window for the
// whole test program, a renderer set up over a 64 x 64 logical screen drawn 1:1,
// and pixel read-back (rows top-down).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/OGLTexture.h"
#include "platform/gl/GLFunctions.h"
#include "platform/window/Window.h"

namespace TestSupport {

inline constexpr int kSurfaceSize = 64;

/// The shared offscreen window, opened on first use; null when no context can be made.
inline Platform::Window* glTestWindow() {
  static Platform::Window* window = [] {
    auto* w = new Platform::Window();
    Platform::WindowConfig config;
    config.headless = true;
    config.width = kSurfaceSize;
    config.height = kSurfaceSize;
    std::string error;
    if (!w->open(config, error) || !w->hasContext()) {
      ADD_FAILURE() << "no offscreen GL context: " << error;
      return static_cast<Platform::Window*>(nullptr);
    }
    return w;
  }();
  return window;
}

/// A texture made from RGBA pixels through the GL table (the renderer's own
/// texture path: bound with applyTexture, parameters sent on first use).
class PixelTexture final : public Vesk::OGLTexture {
 public:
  PixelTexture(int width, int height, const std::vector<uint8_t>& rgba)
      : OGLTexture(width, height, Vesk::kPixelFormatRgba), m_pixels(rgba) {
    m_parameters.minFilter = Vesk::TextureParameters::kFilterNearest;
    m_parameters.magFilter = Vesk::TextureParameters::kFilterNearest;
  }
  void load() override { loadFromPixels(m_pixels.data(), Vesk::kPixelFormatRgba); }
  Vesk::TextureAlphaRows getAlphaRows() const override {
    return Vesk::measureAlphaRows(m_pixels.data(), m_width, m_height);
  }
  /// Stands for a picture whose decode has not finished: its alpha rows are not at hand.
  bool isDecoding = false;
  bool hasAlphaRowsAtHand() const override { return !isDecoding; }
  void loadFromPixels(const void* pixels, int) override {
    if (m_loaded) release();
    const Platform::GL::Functions& gl = Platform::GL::gl();
    gl.glGenTextures(1, &m_textureId);
    Vesk::OGLGraphic::currentOrDefault().applyTexture(0, this, true);
    gl.glTexImage2D(Platform::GL::kTexture2D, 0, Platform::GL::kRgba, m_width, m_height, 0,
                    Platform::GL::kRgba, Platform::GL::kUnsignedByte, pixels);
    m_loaded = 1;
  }

 private:
  std::vector<uint8_t> m_pixels;
};

/// Fixture: a fresh renderer state, the graphic installed as the current one,
/// viewport over the surface, screen cleared to opaque blue.
class GLFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window = glTestWindow();
    if (!window) GTEST_SKIP() << "no GL context";
    window->bindFramebufferAndViewport(0, 0, kSurfaceSize, kSurfaceSize);
    Vesk::OGLGraphic::initRenderState(kSurfaceSize, kSurfaceSize);
    // Material state lives outside the render-state block: reset what earlier tests enabled.
    Platform::GL::gl().glDisable(Platform::GL::kAlphaTest);
    Platform::GL::gl().glDisable(Platform::GL::kLighting);
    Vesk::Graphic::setCurrentGraphic(&graphic);
    graphic.setViewport(0, 0, kSurfaceSize, kSurfaceSize);
    graphic.setClearOnBeginFrame(false);
    clear(0, 0, 1);
  }
  void TearDown() override {
    Vesk::Graphic::setCurrentGraphic(nullptr);
    Platform::GL::installFunctions(nullptr);
  }

  void clear(float r, float g, float b) {
    graphic.clearScreen(Vesk::ColorRGBA{r, g, b, 1.0f}, true, false, false);
  }

  /// RGB of the pixel at (x, y), y from the top, read from the bound framebuffer.
  std::array<int, 3> pixel(int x, int y) {
    uint8_t rgba[4] = {0, 0, 0, 0};
    graphic.commitState();
    Platform::GL::gl().glReadPixels(x, kSurfaceSize - 1 - y, 1, 1, Platform::GL::kRgba,
                                    Platform::GL::kUnsignedByte, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  Platform::Window* window = nullptr;
  Vesk::OGLGraphic graphic;
};

/// Each channel within tolerance.
inline ::testing::AssertionResult colorNear(const std::array<int, 3>& actual,
                                            const std::array<int, 3>& expected, int tolerance = 2) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(actual[c] - expected[c]) > tolerance) {
      return ::testing::AssertionFailure()
             << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << "), expected ("
             << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace TestSupport
