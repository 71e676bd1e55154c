#pragma once
// OGLES2Graphic: the OpenGL ES 2.0 renderer. The matrices live on the CPU (a
// process-wide model-view stack, a projection and a texture matrix), vertex data
// is fed through generic vertex attributes, and every draw goes through a shader
// program: the requested one, else the default program of the draw kind; without
// either the draw returns without drawing. The game never selects this renderer
// (the factory makes the ES 1.1 one) and provides no programs.
//
// Consecutive quads under one program and one committed state are gathered and
// drawn together, as by the ES 1.1 renderer (colour per vertex); the program's
// uniforms are set once per draw, so every entry point that changes a matrix,
// a uniform or any GL state draws the gathered quads first.
//
// Every GL call of this renderer goes through the ES 2.0 table
// (platform/gles2/GLES2Functions.h). Textures are the shared texture classes,
// whose calls are common to both GL versions.
//
// Needs: a current ES 2.0 context, and initRenderStateES2 run once after it was made.

#include "framework/graphics/OGLGraphic.h"

namespace Vesk {

class OGLES2Graphic : public OGLGraphic {
 public:
  /// The draw kinds that have a default program.
  enum class DrawKind { TexturedColored, Colored, Textured, Count };

  OGLES2Graphic() = default;
  ~OGLES2Graphic() override = default;

  /// Process-wide set-up once an ES 2.0 context is current: render-state blocks to
  /// their defaults (and GL to match), texture units from
  /// GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS (at most 32), the screen projection over
  /// the logical size kept on the CPU, and a model-view stack holding identity.
  static void initRenderStateES2(float logicalWidth, float logicalHeight);
  /// The program used by draws of a kind when none is requested (null: none; not owned).
  static void setDefaultProgram(DrawKind kind, ShaderProgram* program);
  static ShaderProgram* getDefaultProgram(DrawKind kind);
  /// Matrices on the model-view stack (at least 1).
  static size_t getModelViewDepth();

  // ---- frame and view -----------------------------------------------------------------------
  void onAttach() override {}
  void onDetach() override {}
  /// Duplicates the top matrix; clears to opaque black (colour and depth) when clearOnBeginFrame.
  void beginFrame() override;
  /// Removes the top matrix (never the last); glFlush when flushOnEndFrame.
  void endFrame() override;
  void setViewport(int x, int y, int width, int height) override;
  void clearScreen(const ColorRGBA& color, bool clearColor, bool clearDepth, bool clearStencil) override;

  // ---- matrices --------------------------------------------------------------------------------
  using Graphic::scale;
  using Graphic::translate;
  void translate(float x, float y, float z) override;
  void scale(float x, float y, float z) override;
  void rotateX(float degrees) override;
  void rotateY(float degrees) override;
  void rotateZ(float degrees) override;
  void multMatrix(const Matrix4x4& m) override;
  void loadMatrix(const Matrix4x4& m) override;
  void setProjectionMatrix(const Matrix4x4& m) override;
  void setTextureMatrix(const Matrix4x4& m) override;
  Matrix4x4 getModelViewMatrix() override;
  Matrix4x4 getProjectionMatrix() override;
  Matrix4x4 getTextureMatrix() override;
  /// The state record is pushed and the top matrix duplicated.
  void pushState() override;
  /// The record is popped and the top matrix removed (never the last one).
  void popState() override;

  // ---- drawing -------------------------------------------------------------------------------------
  void drawQuad(Texture* texture, float x, float y, float w, float h, float texLeft, float texTop,
                float texRight, float texBottom, float extra = 0.0f) override;
  void drawLineStrip(const float*, int, bool, float) override {}
  void drawLineStrip3D(const float*, int, bool, float) override {}
  void setClipRect(float x, float y, float w, float h) override;
  void clearClipRect() override;
  void drawSkinnedMesh(Mesh* mesh, Material* material, int matrixCount, const Matrix4x4* matrices) override;
  void drawPrimitives(int primitiveType, int first, int count) override;
  /// Without a requested index buffer: returns without drawing.
  void drawIndexedPrimitives(int count) override;
  void activateMaterial(Material*) override {}
  void deactivateMaterial(Material*) override {}

  // ---- creation ---------------------------------------------------------------------------------------
  IndexBuffer* createIndexBuffer(int primitiveType, uint32_t usage) override;
  VertexBuffer* createVertexBuffer(uint32_t vertexDecl, uint32_t usage) override;

  // ---- render state -------------------------------------------------------------------------------------
  void commitState() override;
  void applyTexture(int unit, Texture* texture, bool applyParameters) override;
  void applyTextureParameters(int unit) override;
  void applyDepthStencil(const DepthStencilState& state) override;
  void applyCull(const CullState& state) override;
  void applyBlend(const BlendState& state) override;
  void applyRenderTarget(TextureGraphic* target) override;
  void applyClientStates(uint64_t flags) override;
  void applyIndexBuffer(IndexBuffer* buffer) override;
  /// Model-view-projection, projection and model-view to the program (transposed),
  /// and the normal matrix (inverse model-view, row 3 = 0 0 0 1).
  void setProgramMatrices() override;

 protected:
  /// The requested program, else the default one of the kind; null when neither exists.
  static ShaderProgram* programFor(DrawKind kind);
  static DrawKind kindOf(uint64_t clientFlags);
  static Matrix4x4& top();
  static void pushTopCopy();
  static void popTopKeepingLast();
  static Matrix4x4& projection();
};

}  // namespace Vesk
