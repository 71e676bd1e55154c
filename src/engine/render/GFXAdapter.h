#pragma once
// GFXAdapter: the engine's single drawing interface.
//
// Engine objects never draw directly: during the world draw they queue
// primitives, either on the depth-sorted main list (world space) or on one of
// 16 screen layers (screen space, pixels from the top left, y down). Once per
// frame drawPrimitiveList sorts and draws the main list, then
// drawScreenLayers draws layer 15 first and layer 0 last, on top.
//
// This base class owns the lists, the sort, the dispatch by kind, the matrix
// block with projection and unprojection, the buffer registry and the shared
// patch and quad index buffers. Its rendering operations do nothing; the
// platform adapter GFXAdapter_Vesk implements them on the framework renderer.
//
// Sections: queueing, frame, screen and projection, buffers, patch
// tessellation, rendering operations.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/GFXBuffers.h"
#include "engine/render/GFXPrimitiveList.h"
#include "engine/render/Matrix44.h"
#include "engine/render/SpriteParams.h"

namespace ORV {

class Camera;
class Texture;
class VertexWriter;
class ResourceHandle;
class AnimMeshInstance;
struct FluidDrawItem;

/// Draws the animation instances queued as kind 11 (installed by the animation layer).
class IAnimMeshDrawer {
 public:
  virtual ~IAnimMeshDrawer() = default;
  /// Draws the instance's patches from the main list, then counts one more draw pass on its
  /// pose (the second of two queued passes sees 1).
  virtual void drawPatches(AnimMeshInstance& instance) = 0;
  /// Draws the instance on a screen layer: placement becomes the matrix of its first vertex
  /// chunk, then its queued lights are emptied.
  virtual void drawPatchesOnScreen(AnimMeshInstance& instance, const Matrix44& placement) = 0;
};

/// Draws the fluid surfaces queued as kind 18 (installed by the terrain layer).
class IFluidDrawer {
 public:
  virtual ~IFluidDrawer() = default;
  virtual ColorRGBA getColor(const FluidDrawItem& item) = 0;
  virtual void drawFluidItem(FluidDrawItem& item) = 0;
};

struct GFXViewportRect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

/// One screen-space entry: the placement (pixels, y down) and what to draw.
template <typename T>
struct ScreenEntry {
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  T* object = nullptr;
};

struct ScreenLayer {
  std::vector<ScreenEntry<DynamicMesh>> meshes;
  std::vector<ScreenEntry<AnimMeshInstance>> animMeshes;
};

struct GFXBufferRegistry {
  std::vector<GFXVertexBuffer*> vertexBuffers;
  std::vector<GFXIndexBuffer*> indexBuffers;
  std::vector<GFXVertexBuffer*> pendingVertexReleases;
};

/// Primitive types of drawPrimitives and drawIndexedPrimitives.
namespace GFXPrimitiveType {
inline constexpr std::uint32_t kLineList = 1;
inline constexpr std::uint32_t kTriangleList = 4;
inline constexpr std::uint32_t kLineStrip = 3;
inline constexpr std::uint32_t kTriangleStrip = 5;
}  // namespace GFXPrimitiveType

class GFXAdapter : public TemplateSingleton<GFXAdapter> {
 public:
  static constexpr int kLayerCount = 16;
  static constexpr int kPatchGridCount = 6;
  /// The shared patch grids (columns, rows), in table order; the last, one quad a patch, draws
  /// patches too small or flat on the screen for their grid to show.
  static constexpr std::uint32_t kPatchGrids[kPatchGridCount][2] = {{2, 2},   {4, 4},   {8, 2},
                                                                    {4, 128}, {128, 4}, {1, 1}};
  /// Quads a 16-bit index buffer can address (4 vertices each).
  static constexpr std::uint32_t kMaxQuads = 65536 / 4;

  GFXAdapter();
  ~GFXAdapter() override;

  // ==== queueing =============================================================================
  /// Queues a world-space primitive on the main list at depth z. listSelector has no effect.
  void addPrimitive(void* object, std::uint32_t kind, void* resource, std::uint32_t listSelector, float z);
  /// Queues a screen-space mesh (kind 10) or animation instance (kind 11) on layer (clamped to
  /// 0..15). drawnBank 0 names a bank that is never drawn: nothing is queued.
  void add2DPrimitive(int layer, std::uint32_t kind, void* object, std::uint32_t drawnBank, float x, float y,
                      float scaleX, float scaleY);
  /// The first main-list record of object is skipped when drawn.
  void removePrimitive(const void* object);

  // ==== frame ================================================================================
  virtual void beginFrame() {}
  /// Sorts the main list by depth, draws it and empties it.
  void drawPrimitiveList();
  /// begin2D, layers 15 down to 0, end2D.
  void drawScreenLayers();

  void setAnimMeshDrawer(IAnimMeshDrawer* drawer) { m_animDrawer = drawer; }
  void setFluidDrawer(IFluidDrawer* drawer) { m_fluidDrawer = drawer; }

  // ==== screen and projection =============================================================
  void setScreenSize(std::uint32_t width, std::uint32_t height);
  std::uint32_t getScreenWidth() const { return m_screenWidth; }
  std::uint32_t getScreenHeight() const { return m_screenHeight; }
  /// x, y, width, height.
  const float* getViewportRect() const { return m_viewportRect; }
  /// World point to screen pixels (y down) and depth 0..1.
  void projectToScreen(const Vector3& world, Vector3& out) const;
  /// Screen pixels a world unit spans at point, placed by world, under the current view and
  /// projection: the longer of a unit step along x and along y (0 when the point does not show).
  float pixelsPerUnitAt(const Matrix44& world, const Vector3& point) const;
  /// Screen pixels and depth back to a world point.
  void unprojectFromScreen(const Vector3& screen, Vector3& out) const;
  /// Unprojects (screen.x, screen.y, depth) with the rotation-only inverse when rotationOnly.
  void unprojectScreenXY(const Vector2& screen, Vector2& out, std::uint32_t rotationOnly, float depth) const;
  /// The world point under a screen position on the plane of depth z (needs a camera set).
  void screenToWorldAtDepth(const Vector2& screen, Vector3& out, float z) const;
  void updateCombinedMatrices();

  // ==== buffers ===============================================================================
  GFXVertexBuffer* createVertexBuffer(std::uint32_t vertexCount, std::uint32_t format, std::uint32_t stride,
                                      std::uint32_t usage, std::uint32_t flags);
  GFXIndexBuffer* createIndexBuffer(std::uint32_t indexCount, std::uint32_t usage);
  /// Null, or a buffer the registry does not hold, does nothing.
  void releaseVertexBuffer(GFXVertexBuffer* buffer);
  void releaseIndexBuffer(GFXIndexBuffer* buffer);
  void releaseVertexBufferLater(GFXVertexBuffer* buffer);
  void flushPendingReleases();
  /// Maps the whole buffer; out receives the CPU block (null when the platform has none).
  void lockVertexBuffer(GFXVertexBuffer* buffer, void*& out);
  void unlockVertexBuffer(GFXVertexBuffer* buffer);
  void lockIndexBuffer(GFXIndexBuffer* buffer, std::uint16_t*& out);
  void unlockIndexBuffer(GFXIndexBuffer* buffer);
  /// The shared quad index buffer with at least indexCount indices. Counts beyond what 16-bit
  /// indices address (kMaxQuads quads) are refused with a logged error and clamped.
  GFXIndexBuffer* getQuadIndexBuffer(std::uint32_t indexCount);
  /// The shared index buffer of a patch grid; a size not in the table becomes (2, 2).
  GFXIndexBuffer* getPatchIndexBuffer(std::uint32_t& columns, std::uint32_t& rows);
  void createPatchBuffers();
  const GFXBufferRegistry& getBuffers() const { return m_buffers; }

  // ==== patch tessellation (into a VertexWriter; each returns false, writing nothing, when the
  // patch does not fit in the writer or in its element's index buffer) ====================
  /// controls: 16 (x, y) pairs: edge A positions, edge B positions, edge A uv, edge B uv.
  bool tessellatePatchNoColor(VertexWriter& writer, const Texture* texture, const float* controls,
                              std::uint32_t cols, std::uint32_t rows, float z);
  bool tessellatePatchUniformColor(VertexWriter& writer, const Texture* texture, const float* controls,
                                   std::uint32_t cols, std::uint32_t rows, std::uint32_t color, float z);
  /// Corner colours in the order P0, P3, Q0, Q3.
  bool tessellatePatchCornerColors(VertexWriter& writer, const Texture* texture, const float* controls,
                                   std::uint32_t cols, std::uint32_t rows, const std::uint32_t* cornerColors,
                                   float z);
  /// curve: C0..C3 then T0..T3 (x, y pairs); widths {w0, w1, uvWidth0, uvWidth1};
  /// widthProfile {fs, fe, ws, we}; alphaProfile {as, ae, a0, a1}.
  bool tessellateStripNoColor(VertexWriter& writer, const Texture* texture, const float* curve,
                              const float* widths, const float* widthProfile, const float* alphaProfile,
                              std::uint32_t rows, float z, std::uint32_t cols);
  bool tessellateStripUniformColor(VertexWriter& writer, const Texture* texture, const float* curve,
                                   const float* widths, const float* widthProfile, const float* alphaProfile,
                                   std::uint32_t rows, float z, std::uint32_t cols, std::uint32_t color);
  bool tessellateStripColors(VertexWriter& writer, const Texture* texture, const float* curve,
                             const float* widths, const float* widthProfile, const float* alphaProfile,
                             std::uint32_t rows, float z, std::uint32_t cols, const std::uint32_t* colors);

  // ==== rendering operations (empty here; the platform adapter implements them) ============
  virtual void drawSprite(const SpriteParams& sprite) {}
  /// Creates the platform texture of texture from the file at path; answers 1.
  virtual std::uint32_t loadTexture(Texture* texture, const char* path, std::uint32_t extra) { return 0; }
  virtual void setCamera(Camera* camera, float x, float y, float z) {}
  /// Frees the patch buffer table (not the buffers, which the registry owns).
  virtual void releasePatchBuffers();
  virtual void begin2D() {}
  virtual void end2D() {}
  virtual void setBlendMode(std::uint32_t mode, std::uint32_t premultiplied) {}
  virtual void setDepthWrite(bool on) {}
  virtual void setDepthFunc(std::uint32_t function) {}
  virtual void setDepthTest(bool on) {}
  virtual void setScreenRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {}
  virtual void unsetTexture(std::uint32_t stage, Texture* texture, std::uint32_t flag) {}
  virtual void releaseTexture(Texture* texture) {}
  /// Kinds 0 and 6: view; 1: projection; 2: texture; others: world.
  virtual void setTransform(std::uint32_t kind, const Matrix44& m) {}
  virtual void setViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {}
  virtual void setMaterial(const MeshMaterial& material) {}
  virtual void applyMaterialExtras(const MeshMaterial& material) {}
  /// texture must not be null.
  virtual void setTexture(std::uint32_t stage, Texture* texture, std::uint32_t flag) {}
  virtual void setTextureAddressMode(std::uint32_t stage, std::uint32_t axis, std::uint32_t mode) {}
  virtual std::uint32_t isRenderingDisabled() const { return 0; }
  /// The moving surface of a fluid frieze (the terrain's FluidStrip). No adapter of this game draws
  /// it: a fluid shows through its piece's ordinary meshes.
  virtual void drawFluidStrip(const void* strip) {}
  virtual void createPlatformVertexBuffer(GFXVertexBuffer& buffer) {}
  virtual void releasePlatformVertexBuffer(GFXVertexBuffer& buffer) {}
  virtual void mapVertexBuffer(GFXVertexBuffer& buffer, void*& out, std::uint32_t offset, std::uint32_t size,
                               std::uint32_t flags) {
    out = nullptr;
  }
  virtual void unmapVertexBuffer(GFXVertexBuffer& buffer) {}
  virtual void createPlatformIndexBuffer(GFXIndexBuffer& buffer) {}
  virtual void releasePlatformIndexBuffer(GFXIndexBuffer& buffer) {}
  virtual void mapIndexBuffer(GFXIndexBuffer& buffer, std::uint16_t*& out) { out = nullptr; }
  virtual void unmapIndexBuffer(GFXIndexBuffer& buffer) {}
  /// Uploads count vertices from data into the buffer's platform buffer (a writer's flush).
  virtual void uploadVertices(GFXVertexBuffer& buffer, const void* data, std::uint32_t count) {}
  virtual void drawPrimitives(std::uint32_t type, GFXVertexBuffer* buffer, std::uint32_t first,
                              std::uint32_t count) {}
  virtual void drawIndexedPrimitives(std::uint32_t type, GFXVertexBuffer* buffer, GFXIndexBuffer* indices,
                                     std::uint32_t count) {}
  virtual void drawMesh(DynamicMesh& mesh, std::uint32_t flag) {}
  virtual void drawMeshNoUVAnim(DynamicMesh& mesh, std::uint32_t flag) {}
  virtual const Matrix44* getViewMatrix() const { return nullptr; }
  virtual void setTextureMatrix(const Matrix44& m) {}
  virtual void applyDepthState(const DynamicMesh& mesh, std::uint32_t flag) {}
  virtual void resetDepthState() {}
  virtual void setColorMultiplier(const ColorRGBA& color) { m_colorMultiplier = color; }
  virtual void setColorBlend(const ColorRGBA& color) { m_colorBlend = color; }
  /// Draws whatever the platform adapter holds back to batch (called at the end of the main
  /// list and before the screen layers).
  virtual void flushDeferredDraws() {}
  /// Draws the chunk writer was begun on (an animated instance's patches): the default flushes
  /// the writer into the chunk's buffer and draws the chunk. An adapter may instead keep the
  /// vertices with those of the chunks drawn after it under the same state and draw them
  /// together, by the end of drawPrimitiveList or drawScreenLayers at the latest.
  virtual void drawPatchChunk(VertexWriter& writer, bool animateUV);
  /// Given the main list in draw order (far to near) before it is drawn, an adapter may work
  /// out what of it the nearer primitives will paint over, to leave that out; called again with
  /// no records once the list is drawn.
  virtual void planHiddenParts(const GFXPrimitive* const* sorted, std::uint32_t count) {}
  /// True while drawPrimitiveList or drawScreenLayers runs: what is drawn then may be drawn
  /// later in the same list, before the list's end.
  bool isDrawingLists() const { return m_isDrawingLists; }

  // ==== helpers =================================================================================
  /// setTexture with the handle's texture when the handle is valid and the texture is usable
  /// (loaded, with a platform texture); answers 1 then, else 0.
  std::uint32_t setTextureFromHandle(std::uint32_t stage, const ResourceHandle& handle, std::uint32_t flag);
  void setTextureAddressModeUV(std::uint32_t stage, std::uint32_t modeU, std::uint32_t modeV);

  const ColorRGBA& getColorMultiplier() const { return m_colorMultiplier; }
  const ColorRGBA& getColorBlend() const { return m_colorBlend; }
  const GFXPrimitiveList& getMainList() const { return m_mainList; }
  const ScreenLayer& getScreenLayer(int layer) const { return m_screenLayers[layer]; }

  // The matrix block.
  Matrix44 m_world;
  Matrix44 m_view;
  Matrix44 m_projection;
  Matrix44 m_worldViewProj;
  Matrix44 m_worldView;
  Matrix44 m_viewProj;
  Matrix44 m_invViewProj;
  Matrix44 m_viewRotProj;
  Matrix44 m_invViewRotProj;
  Matrix44 m_textureMatrix;

 protected:
  /// The camera of the last setCamera: the one begin2D derives its planes into.
  Camera* m_currentCamera = nullptr;
  /// Read by applyDepthState; nothing sets it.
  std::uint32_t m_depthStateEnabled = 0;

 private:
  GFXViewportRect viewport() const;
  void drawSpriteRecord(const GFXPrimitive& record);

  GFXPrimitiveList m_mainList;
  GFXIndexBuffer* m_quadIndexBuffer = nullptr;
  std::uint32_t m_quadIndexCapacity = 0;
  float m_viewportRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::array<ScreenLayer, kLayerCount> m_screenLayers;
  GFXBufferRegistry m_buffers;
  /// Null once released.
  std::array<GFXIndexBuffer*, kPatchGridCount>* m_patchIndexBuffers = nullptr;
  std::uint32_t m_screenWidth = 0;
  std::uint32_t m_screenHeight = 0;
  ColorRGBA m_colorMultiplier = ColorRGBA::white();
  ColorRGBA m_colorBlend{0.0f, 0.0f, 0.0f, 0.0f};
  IAnimMeshDrawer* m_animDrawer = nullptr;
  bool m_isDrawingLists = false;
  IFluidDrawer* m_fluidDrawer = nullptr;
};

}  // namespace ORV
