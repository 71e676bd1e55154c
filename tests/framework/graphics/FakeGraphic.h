/*
 * Transform calls multiply into one matrix, while draw, blend and frame calls append to public
 * lists or raise counters that a test reads afterwards. Quads are stored with the arguments as
 * passed, not moved by the matrix, so a test that cares about placement must read
 * getModelViewMatrix() itself. The lists grow in call order, and a test that reuses the object
 * should clear them between steps.
 */
#pragma once
// A Graphic without GL for interface tests: keeps its model-view on the CPU and
// records the quads it is asked to draw.

#include <vector>

#include "framework/graphics/Graphic.h"

namespace TestSupport {

struct QuadCall {
  Vesk::Texture* texture;
  float x, y, w, h, left, top, right, bottom, extra;
};

// The using lines keep the base class overloads of scale and translate callable, since the
// overrides below would otherwise hide them.
class FakeGraphic : public Vesk::Graphic {
 public:
  using Graphic::scale;
  using Graphic::translate;
  void translate(float x, float y, float z) override {
    // The new matrix goes on the right, so it acts in the current local axes.
    m_modelView = m_modelView * Vesk::buildTranslationMatrix({x, y, z});
  }
  void scale(float x, float y, float z) override {
    m_modelView = m_modelView * Vesk::buildScaleMatrix(x, y, z);
  }
  void rotateX(float d) override { m_modelView = m_modelView * Vesk::buildRotationXMatrix(d); }
  void rotateY(float d) override { m_modelView = m_modelView * Vesk::buildRotationYMatrix(d); }
  void rotateZ(float d) override { m_modelView = m_modelView * Vesk::buildRotationZMatrix(d); }
  void multMatrix(const Vesk::Matrix4x4& m) override { m_modelView = m_modelView * m; }
  void loadMatrix(const Vesk::Matrix4x4& m) override { m_modelView = m; }
  Vesk::Matrix4x4 getModelViewMatrix() override { return m_modelView; }
  void drawQuad(Vesk::Texture* t, float x, float y, float w, float h, float l, float tp, float r, float b,
                float extra) override {
    quads.push_back({t, x, y, w, h, l, tp, r, b, extra});
  }
  void drawLineStrip(const float*, int count, bool, float) override { lineStrips.push_back(count); }
  void activateMaterial(Vesk::Material*) override {}
  void deactivateMaterial(Vesk::Material*) override {}
  void beginFrame() override {
    Graphic::beginFrame();
    ++framesBegun;
  }
  void endFrame() override { ++framesEnded; }
  void applyBlend(const Vesk::BlendState& state) override { appliedBlends.push_back(state); }

  std::vector<Vesk::BlendState> appliedBlends;

  std::vector<QuadCall> quads;
  std::vector<int> lineStrips;
  int framesBegun = 0;
  int framesEnded = 0;

 private:
  Vesk::Matrix4x4 m_modelView;
};

}  // namespace TestSupport
