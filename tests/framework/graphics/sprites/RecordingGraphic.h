#pragma once
// A Graphic without GL for batching and text tests: a CPU model-view stack that
// pushState / popState save with the colour record, vertex buffers that keep
// their vertices in memory, and a record of every buffer draw (with the vertices
// and the requested texture) and of every quad (with its corners placed by the
// model-view).

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Graphic.h"
#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/RenderState.h"
#include "framework/graphics/VertexBuffer.h"

namespace TestSupport {

class MemoryVertexBuffer final : public Vesk::VertexBuffer {
 public:
  using VertexBuffer::VertexBuffer;
  void load(uint64_t count, const void* data) override {
    m_vertexCount = count;
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_data.assign(bytes, bytes + count * getVertexSize());
  }
  void release() override {
    m_data.clear();
    m_vertexCount = 0;
  }
  const void* getData() const override { return m_data.data(); }
  void setPointers() override {}

 private:
  std::vector<uint8_t> m_data;
};

/// A texture with a size and no pixels (never loaded).
class SizedTexture final : public Vesk::OGLTexture {
 public:
  SizedTexture(int width, int height) : OGLTexture(width, height, Vesk::kPixelFormatRgba) {}
  void load() override {}
};

/// A texture known by its name only (never loaded), as the texture factory makes them.
class NamedTexture final : public Vesk::OGLTexture {
 public:
  explicit NamedTexture(const std::string& name) : OGLTexture(name) {}
  void load() override {}
};

struct BufferDraw {
  int primitiveType;
  int first;
  int count;
  int blendMode;
  Vesk::Texture* texture;
  uint32_t vertexDecl;
  /// The drawn buffer's vertices as floats.
  std::vector<float> vertices;
};

struct PlacedQuad {
  Vesk::Texture* texture;
  /// Top-left corner and size after the model-view (no rotation expected).
  float x, y, w, h;
  float left, top, right, bottom;
  float red, green, blue, alpha;
};

class RecordingGraphic : public Vesk::Graphic {
 public:
  using Graphic::scale;
  using Graphic::translate;
  void translate(float x, float y, float z) override {
    m_mv = m_mv * Vesk::buildTranslationMatrix({x, y, z});
  }
  void scale(float x, float y, float z) override { m_mv = m_mv * Vesk::buildScaleMatrix(x, y, z); }
  void rotateX(float d) override { m_mv = m_mv * Vesk::buildRotationXMatrix(d); }
  void rotateY(float d) override { m_mv = m_mv * Vesk::buildRotationYMatrix(d); }
  void rotateZ(float d) override { m_mv = m_mv * Vesk::buildRotationZMatrix(d); }
  void multMatrix(const Vesk::Matrix4x4& m) override { m_mv = m_mv * m; }
  void loadMatrix(const Vesk::Matrix4x4& m) override { m_mv = m; }
  Vesk::Matrix4x4 getModelViewMatrix() override { return m_mv; }
  void pushState() override {
    Graphic::pushState();
    m_mvStack.push_back(m_mv);
  }
  void popState() override {
    Graphic::popState();
    if (!m_mvStack.empty()) {
      m_mv = m_mvStack.back();
      m_mvStack.pop_back();
    }
  }
  void drawQuad(Vesk::Texture* t, float x, float y, float w, float h, float l, float tp, float r, float b,
                float) override {
    const Vesk::Vector3 p0 = Vesk::transformPoint(m_mv, {x, y, 0});
    const Vesk::Vector3 p1 = Vesk::transformPoint(m_mv, {x + w, y + h, 0});
    quads.push_back({t, p0.x, p0.y, p1.x - p0.x, p1.y - p0.y, l, tp, r, b, m_state.red, m_state.green,
                     m_state.blue, m_state.alpha});
  }
  void drawPrimitives(int type, int first, int count) override {
    const Vesk::RenderStateBlock& req = Vesk::RenderState::requested();
    BufferDraw draw{type, first, count, m_state.blendMode, req.textures[0], 0, {}};
    if (const Vesk::VertexBuffer* vb = req.vertexBuffers[0]) {
      draw.vertexDecl = vb->getVertexDecl();
      const auto* f = static_cast<const float*>(vb->getData());
      draw.vertices.assign(f, f + vb->getVertexCount() * vb->getVertexSize() / sizeof(float));
    }
    draws.push_back(std::move(draw));
  }
  void activateMaterial(Vesk::Material*) override {}
  void deactivateMaterial(Vesk::Material*) override {}
  using Graphic::createTexture;
  Vesk::Texture* createTexture(const std::string& name) override { return new NamedTexture(name); }
  Vesk::VertexBuffer* createVertexBuffer(uint32_t decl, uint32_t usage) override {
    return new MemoryVertexBuffer(decl, usage);
  }

  std::vector<BufferDraw> draws;
  std::vector<PlacedQuad> quads;

 private:
  Vesk::Matrix4x4 m_mv;
  std::vector<Vesk::Matrix4x4> m_mvStack;
};

}  // namespace TestSupport
