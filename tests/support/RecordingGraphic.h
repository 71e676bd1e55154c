#pragma once
// The Graphic of the tests without GL. It keeps a real model-view stack on the
// CPU (pushState / popState save it with the colour record, so hit tests and
// placements see the transform) and records what it is asked:
//   calls     one line of text per call ("push", "translate 5 6 0",
//             "quad -40 -20 80 40 10 20 50 60", "lines 1 2 3 4 sharp w1");
//   quads     every quad as given and as placed on the screen, with its colour;
//   draws     every vertex-buffer draw with its vertices and requested texture;
//   textures  the textures it made are FakeTextures, their story in textureLog.
// Vertex and index buffers it makes keep their contents in memory.
//
//   TestSupport::RecordingGraphic graphic;
//   TestSupport::ScopedCurrentGraphic current(graphic);
//   view.paint(&graphic);
//   EXPECT_EQ(graphic.only("quad"), ...);

#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/ApplicationServices.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/RenderState.h"
#include "framework/graphics/VertexBuffer.h"

namespace TestSupport {

/// A vertex buffer whose vertices stay in memory.
class MemoryVertexBuffer : public Vesk::VertexBuffer {
 public:
  using VertexBuffer::VertexBuffer;
  void load(uint64_t count, const void* data) override;
  void release() override;
  const void* getData() const override { return m_data.data(); }
  void setPointers() override {}

 private:
  std::vector<uint8_t> m_data;
};

/// An index buffer whose indices stay in memory.
class MemoryIndexBuffer final : public Vesk::IndexBuffer {
 public:
  using IndexBuffer::IndexBuffer;
  void load(uint64_t count, const uint16_t* data) override;
  void release() override;
  uint32_t getBufferId() const override { return 0; }
  const uint16_t* getData() const override { return m_data.data(); }

 private:
  std::vector<uint16_t> m_data;
};

struct QuadCall {
  Vesk::Texture* texture;
  /// As given to drawQuad.
  float x, y, w, h;
  float left, top, right, bottom;
  float extra;
  /// Top-left corner and size after the model-view (no rotation expected).
  float screenX, screenY, screenW, screenH;
  /// The colour record when drawn.
  float red, green, blue, alpha;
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

class RecordingGraphic : public Vesk::Graphic {
 public:
  using Graphic::createTexture;
  using Graphic::multiplyColor;
  using Graphic::scale;
  using Graphic::setColor;
  using Graphic::translate;

  // ---- frame and viewport --------------------------------------------------------------
  void setViewport(int x, int y, int width, int height) override;
  void onAttach() override { ++attached; }
  void beginFrame() override;
  void endFrame() override { ++framesEnded; }

  // ---- state and transform -------------------------------------------------------------
  void pushState() override;
  void popState() override;
  void translate(float x, float y, float z) override;
  void scale(float x, float y, float z) override;
  void rotateX(float degrees) override;
  void rotateY(float degrees) override;
  void rotateZ(float degrees) override;
  void multMatrix(const Vesk::Matrix4x4& m) override;
  void loadMatrix(const Vesk::Matrix4x4& m) override { m_modelView = m; }
  Vesk::Matrix4x4 getModelViewMatrix() override { return m_modelView; }
  void removeRotation() override;
  void multiplyAlpha(float factor) override;
  void setAlpha(float alpha) override;
  void multiplyColor(float r, float g, float b) override;
  void setColor(float r, float g, float b) override;
  void setAdditive(bool additive) override;
  void applyBlend(const Vesk::BlendState& state) override { appliedBlends.push_back(state); }

  // ---- drawing -------------------------------------------------------------------------
  void drawQuad(Vesk::Texture* texture, float x, float y, float w, float h, float left, float top,
                float right, float bottom, float extra) override;
  void drawPrimitives(int primitiveType, int first, int count) override;
  /// Recorded as "indexed <count>".
  void drawIndexedPrimitives(int count) override;
  void drawLineStrip(const float* points, int count, bool smooth, float width) override;
  void activateMaterial(Vesk::Material*) override {}
  void deactivateMaterial(Vesk::Material*) override {}

  // ---- resources -----------------------------------------------------------------------
  Vesk::Texture* createTexture(int repositoryIndex, bool mipmaps) override;
  Vesk::Texture* createTexture(const std::string& name) override;
  Vesk::Texture* createTexture(const std::string& name, bool mipmaps) override;
  Vesk::VertexBuffer* createVertexBuffer(uint32_t vertexDecl, uint32_t usage) override;
  Vesk::IndexBuffer* createIndexBuffer(int primitiveType, uint32_t usage) override;

  // ---- what was recorded ---------------------------------------------------------------
  /// The calls starting with prefix, in order.
  std::vector<std::string> only(const std::string& prefix) const;
  /// The quads with their corner placed on the screen and their size as given:
  /// "quad <x> <y> <w> <h> a<alpha>".
  std::vector<std::string> screenQuads() const;
  /// Forgets every record (not the transform nor the colour).
  void clearRecords();

  /// Off: nothing is recorded but quadCount (benchmarks measure the callers' cost).
  bool keepsRecords = true;
  std::vector<std::string> calls;
  std::vector<QuadCall> quads;
  long quadCount = 0;
  std::vector<BufferDraw> draws;
  /// The point count of each line strip.
  std::vector<int> lineStrips;
  std::vector<Vesk::BlendState> appliedBlends;
  std::vector<Vesk::ViewportRect> viewports;
  /// "create title.png", "create #3 mipmapped", then what the textures log.
  std::vector<std::string> textureLog;
  int framesBegun = 0;
  int framesEnded = 0;
  int attached = 0;

 private:
  void record(std::string line);

  Vesk::Matrix4x4 m_modelView;
  std::vector<Vesk::Matrix4x4> m_stack;
};

/// Makes a graphic the current one for a scope; the previous one comes back after.
class ScopedCurrentGraphic final {
 public:
  explicit ScopedCurrentGraphic(Vesk::Graphic& graphic) : m_previous(Vesk::Graphic::getCurrentGraphic()) {
    Vesk::Graphic::setCurrentGraphic(&graphic);
  }
  ~ScopedCurrentGraphic() { Vesk::Graphic::setCurrentGraphic(m_previous); }
  ScopedCurrentGraphic(const ScopedCurrentGraphic&) = delete;
  ScopedCurrentGraphic& operator=(const ScopedCurrentGraphic&) = delete;

 private:
  Vesk::Graphic* m_previous;
};

/// A number as the call lines write it ("%g", no negative zero).
std::string formatNumber(float v);

}  // namespace TestSupport
