#pragma once
// OGLGraphic: the fixed-function OpenGL ES 1.1 renderer.
//
// The model-view matrix stack lives in GL itself. Consecutive quads drawn under
// one committed state are gathered into one client array and drawn together;
// every other entry point that touches GL (state, matrices, textures, buffers,
// targets, frame begin and end) draws the gathered quads first, and so must any
// code that reads pixels or calls GL itself (flushQuads). Lines are drawn from
// small local arrays; buffer primitives from the vertex and index buffers in the
// requested render state. Render state is sent through the appliers,
// which compare with the applied block and send only what changed. All GL calls
// go through the Platform::GL function table.
//
// The fixed-function matrices and texture unit 0's combine mode are remembered
// as last sent: a matrix or mode sent again unchanged costs no GL call (the
// engine's adapter sends them before every draw). Whatever changes them by
// other means (translate, pops, initRenderState, forceCommitState) forgets them.
//
// Needs: a current GL ES 1.1 context, and initRenderState run once after it was
// made. Separate blend factors and blend equations use the OES extensions when
// the context has them; without them blending falls back to glBlendFunc with
// the colour factors (logged once). Render targets need GL_OES_framebuffer_object.

#include <cstdint>

#include "framework/graphics/Graphic.h"

namespace Vesk {

class OGLGraphic : public virtual Graphic {
 public:
  OGLGraphic() = default;
  ~OGLGraphic() override = default;

  /// Process-wide set-up once a context is current: reads the GL extensions, the
  /// texture-unit count, resets both render-state blocks to their defaults and the
  /// logged capability warnings, and
  /// loads the screen projection over the logical screen (logicalWidth x logicalHeight,
  /// y downward) with an identity model-view and a white current colour.
  static void initRenderState(float logicalWidth, float logicalHeight);
  /// Replaces (never multiplies) the projection with the screen projection
  /// (0..logicalWidth, 0..logicalHeight top-down, depth -1000..1000) and loads an
  /// identity model-view. initRenderState ends with it.
  static void loadScreenProjection(float logicalWidth, float logicalHeight);
  /// The framebuffer drawn into when no render target is requested (0 for a window's own).
  static void setDefaultFramebuffer(uint32_t id) { s_defaultFramebuffer = id; }
  static uint32_t getDefaultFramebuffer() { return s_defaultFramebuffer; }
  /// The viewport last set through setViewport: x, y, width, height.
  static const float* getCurrentViewport() { return s_viewport; }
  /// The application's current graphic, or a process-wide plain renderer when none
  /// exists yet (buffers and textures reset GL bindings through it).
  static Graphic& currentOrDefault();
  /// Deletes the process-wide plain renderer of currentOrDefault (tests, between runs).
  static void resetFallback();
  /// Forgets which missing GL capabilities were already logged, so that each is
  /// logged again once. initRenderState calls it: a new context may lack others.
  static void resetLoggedWarnings();
  /// Forgets every matrix and the combine mode sent: GL may hold anything. Code that sets
  /// them with GL itself calls it afterwards.
  static void forgetSentFixedState();
  /// Draws the quads gathered since the last flush (one glDrawArrays), if any.
  /// GL must still hold the state they were committed under.
  static void flushQuads();
  /// Forgets gathered quads undrawn (their context is gone or being reset).
  static void discardQuads();

  // ---- frame and view ------------------------------------------------------------------
  void onAttach() override {}
  void onDetach() override {}
  /// Draws gathered quads, then pushes the model-view; clears to opaque black (colour and depth) when
  /// clearOnBeginFrame.
  void beginFrame() override;
  /// Draws gathered quads, pops the model-view; glFlush when flushOnEndFrame.
  void endFrame() override;
  void setViewport(int x, int y, int width, int height) override;
  void clearScreen(const ColorRGBA& color, bool clearColor, bool clearDepth, bool clearStencil) override;

  // ---- matrices -----------------------------------------------------------------------------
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

  // ---- drawing --------------------------------------------------------------------------------
  void drawQuad(Texture* texture, float x, float y, float w, float h, float texLeft, float texTop,
                float texRight, float texBottom, float extra = 0.0f) override;
  void drawLineStrip(const float* points, int count, bool smooth, float width) override;
  void drawLineStrip3D(const float* points, int count, bool smooth, float width) override;
  /// A GL scissor box, kept inside the box set before it (ScissorClip).
  void setClipRect(float x, float y, float w, float h) override;
  void clearClipRect() override;
  /// Pushes the state record and the model-view together.
  void pushState() override;
  void popState() override;
  void drawSkinnedMesh(Mesh* mesh, Material* material, int matrixCount, const Matrix4x4* matrices) override;
  void drawPrimitives(int primitiveType, int first, int count) override;
  void drawIndexedPrimitives(int count) override;
  void activateMaterial(Material* material) override;
  void deactivateMaterial(Material* material) override;

  // ---- creation ------------------------------------------------------------------------------
  IndexBuffer* createIndexBuffer(int primitiveType, uint32_t usage) override;
  VertexBuffer* createVertexBuffer(uint32_t vertexDecl, uint32_t usage) override;
  /// blendMode := mode, then applyBlendMode at once.
  void setBlendMode(int mode) override;
  /// The platform texture (IPOGLTexture), unloaded; owned by the caller.
  using Graphic::createTexture;
  Texture* createTexture(int repositoryIndex) override;
  /// Not offered on this platform: stops the program.
  Texture* createAndLoadTexture(const void* imageData) override;
  Texture* createTexture(const std::string& name) override;
  Texture* createTexture(int width, int height, int pixelFormat) override;
  Texture* createTexture(int repositoryIndex, bool mipmaps) override;
  Texture* createTexture(const std::string& name, bool mipmaps) override;
  Texture* createTexture(int width, int height, int pixelFormat, bool mipmaps) override;

  // ---- render state -----------------------------------------------------------------------------
  void commitState() override;
  /// Sends every state even when the applied block holds it (blend factors excepted).
  void forceCommitState() override;
  void applyTexture(int unit, Texture* texture, bool applyParameters) override;
  void applyDepthStencil(const DepthStencilState& state) override;
  void applyCull(const CullState& state) override;
  void applyBlend(const BlendState& state) override;
  void applyRenderTarget(TextureGraphic* target) override;
  void applyClientStates(uint64_t flags) override;
  void applyVertexBuffer(int slot, VertexBuffer* buffer) override;
  void applyIndexBuffer(IndexBuffer* buffer) override;
  void applyProgram(ShaderProgram* program) override;
  void applyTextureParameters(int unit) override;
  void setTextureCombine(int mode, const ColorRGBA& constant) override;
  /// Hands the model-view and projection to the requested program, when there is one.
  virtual void setProgramMatrices();

 protected:
  /// Draws gathered quads for the renderer that gathered them: vertices holds
  /// x, y, u, v, r, g, b, a per vertex, six vertices (two triangles) a quad;
  /// textured tells whether u, v mean anything. GL holds the state committed when
  /// the gathering began.
  using QuadDrawer = void (*)(const float* vertices, int vertexCount, bool textured);
  /// True when a quad drawn now joins the quads drawer gathered: there are some,
  /// room for one more, and the requested block needs nothing sent to GL
  /// (textures, program, blend, depth-stencil, cull, target, buffers, client
  /// arrays; the texture's parameters as sent).
  static bool joinsGatheredQuads(QuadDrawer drawer);
  /// Begins a gathering for drawer after a flush and a commit; texture (may be
  /// null) is the quads' texture.
  static void beginGatheredQuads(QuadDrawer drawer, Texture* texture);
  /// Appends one quad in the current colour; texture coordinates are in texels of texture.
  void gatherQuad(Texture* texture, float x, float y, float w, float h, float texLeft, float texTop,
                  float texRight, float texBottom) const;
  /// Client-side vertex arrays replace the pointers of applied vertex buffers:
  /// forget those so the next buffer draw points the arrays again.
  static void forgetAppliedVertexBuffers();
  /// The model-view matrix changed by other means than loadMatrix (a pop, a
  /// multiplication): the next loadMatrix sends its matrix whatever it is.
  static void forgetSentModelView();
  void drawLines(const float* points, int count, int components, bool smooth, float width);

  uint8_t m_forceApply = 0;

 private:
  static inline uint32_t s_defaultFramebuffer = 0;
  static inline float s_viewport[4] = {0, 0, 0, 0};
};

}  // namespace Vesk
