#pragma once
// GFXAdapter_Vesk: the graphics adapter on the framework's OpenGL ES 1.1
// renderer (the Graphic current when the adapter is made).
//
// It keeps the engine's matrices and pushes them (transposed) before each draw,
// maps the 20 blend presets and the depth settings onto the renderer's
// requested render state, implements the colour multiplier and blend colour
// with the texture environment of unit 0, draws meshes and sprites, and loads
// textures (the ".pvr" beside an image when the device takes PVRTC).
//
// Sprites that follow each other with the same texture, blend preset and blend
// colour are collected and drawn in one call: they are transformed on the CPU
// into one vertex buffer. The picture is the same as one draw per sprite.
//
// Animated patches drawn one after the other in a list with the same texture,
// blend, matrix and colours are collected the same way: their vertices follow
// each other in one streamed vertex buffer (grown, never re-created, so its
// memory stays put), drawn with one call through the shared patch indices,
// whose pattern carries on from one chunk to the next.
//
// Mesh draws that follow each other under one state (texture, blend, depth,
// matrices, colours, texture parameters) are collected too, whichever meshes and
// buffers their vertices lie in: the adapter keeps a CPU copy of what it loads
// into each platform buffer, and two or more such draws are copied, in draw
// order and as plain triangles, into one streamed buffer per vertex layout and
// drawn with one call. A draw left alone is drawn from its own buffer. Each of
// the three collections flushes the others before it starts, so draw order holds.
//
// Before the main list is drawn, the rectangles facing the screen across its
// whole width (the backdrop layers) are looked at from near to far: the rows of
// their textures that are fully opaque cover a band of the screen, and a farther
// rectangle is drawn only in the parts of its height that no such band covers and
// that its texture does not leave clear (OpaqueBands). A part whose texels are
// all opaque is drawn without blending, which paints the same pixels without
// reading the ones below.
//
// Vertex formats are declared with their true stride and attribute offsets, so
// terrain vertices that carry extra attributes (28 and 64 bytes) are read
// correctly.
//
// Depends on: GFXAdapter, Vesk::Graphic and its buffers and textures,
// RenderState, DeviceMgr, FileMgr.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/GFXAdapter.h"

namespace Vesk {
class Graphic;
class IndexBuffer;
class Texture;
class VertexBuffer;
}  // namespace Vesk

namespace ORV {

class GFXAdapter_Vesk final : public GFXAdapter {
 public:
  GFXAdapter_Vesk();
  ~GFXAdapter_Vesk() override;

  void drawSprite(const SpriteParams& sprite) override;
  std::uint32_t loadTexture(Texture* texture, const char* path, std::uint32_t extra) override;
  void setCamera(Camera* camera, float x, float y, float z) override;
  void begin2D() override;
  void setBlendMode(std::uint32_t mode, std::uint32_t premultiplied) override;
  void setDepthWrite(bool on) override;
  void setDepthFunc(std::uint32_t function) override;
  void setDepthTest(bool on) override;
  void releaseTexture(Texture* texture) override;
  void setTransform(std::uint32_t kind, const Matrix44& m) override;
  void setViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) override;
  void setMaterial(const MeshMaterial& material) override;
  void setTexture(std::uint32_t stage, Texture* texture, std::uint32_t flag) override;
  void setTextureAddressMode(std::uint32_t stage, std::uint32_t axis, std::uint32_t mode) override;
  void createPlatformVertexBuffer(GFXVertexBuffer& buffer) override;
  void releasePlatformVertexBuffer(GFXVertexBuffer& buffer) override;
  void mapVertexBuffer(GFXVertexBuffer& buffer, void*& out, std::uint32_t offset, std::uint32_t size,
                       std::uint32_t flags) override;
  void unmapVertexBuffer(GFXVertexBuffer& buffer) override;
  void createPlatformIndexBuffer(GFXIndexBuffer& buffer) override;
  void releasePlatformIndexBuffer(GFXIndexBuffer& buffer) override;
  void mapIndexBuffer(GFXIndexBuffer& buffer, std::uint16_t*& out) override;
  void unmapIndexBuffer(GFXIndexBuffer& buffer) override;
  void uploadVertices(GFXVertexBuffer& buffer, const void* data, std::uint32_t count) override;
  void drawPrimitives(std::uint32_t type, GFXVertexBuffer* buffer, std::uint32_t first,
                      std::uint32_t count) override;
  void drawIndexedPrimitives(std::uint32_t type, GFXVertexBuffer* buffer, GFXIndexBuffer* indices,
                             std::uint32_t count) override;
  void drawMesh(DynamicMesh& mesh, std::uint32_t flag) override;
  void drawMeshNoUVAnim(DynamicMesh& mesh, std::uint32_t flag) override;
  const Matrix44* getViewMatrix() const override { return &m_view; }
  void setTextureMatrix(const Matrix44& m) override { setTransform(2, m); }
  void applyDepthState(const DynamicMesh& mesh, std::uint32_t flag) override;
  void resetDepthState() override;
  void flushDeferredDraws() override;
  void drawPatchChunk(VertexWriter& writer, bool animateUV) override;
  void planHiddenParts(const GFXPrimitive* const* sorted, std::uint32_t count) override;

  /// Binds a framework texture (null unbinds) on a stage 0..3, then applies the address modes.
  virtual void bindTexture(std::uint32_t stage, Vesk::Texture* texture, std::uint32_t flag);

  /// The framework declaration bits of an engine vertex format (position, byte colour,
  /// texture coordinates, 3-float attribute).
  static std::uint32_t declarationOf(std::uint32_t format);
  Vesk::Graphic* getGraphic() const { return m_graphic; }

 private:
  struct SpriteVertex {
    float x, y, z;
    std::uint32_t color;
    float u, v;
  };

  // Animated patches collected since the last flush and what they share; the
  // vertices of several chunks, in the order they were drawn.
  struct PatchBatch {
    MeshMaterial material;
    GFXIndexBuffer* indices = nullptr;
    const DynamicMesh* firstChunk = nullptr;
    std::uint32_t format = 0;
    std::uint32_t stride = 0;
    Matrix44 matrix;
    ColorRGBA multiplier;
    ColorRGBA blend;
    std::uint32_t indexCount = 0;
    std::vector<std::uint8_t> vertices;
  };

  void drawMeshElements(DynamicMesh& mesh, bool animateUV);
  void drawWith(std::uint32_t type, GFXVertexBuffer* buffer, GFXIndexBuffer* indices, std::uint32_t first,
                std::uint32_t count);
  void drawFromPlatform(std::uint32_t type, Vesk::VertexBuffer* buffer, Vesk::IndexBuffer* indices,
                        std::uint32_t first, std::uint32_t count);
  /// Draws at once under the state in force (no collection).
  void drawNow(std::uint32_t type, Vesk::VertexBuffer* buffer, Vesk::IndexBuffer* indices,
               std::uint32_t first, std::uint32_t primitives);
  /// Collects a triangle-list draw of count vertices (indices when indexed) to be merged; false
  /// when it cannot wait (no CPU copy of its buffers, a range past their end, a shader).
  bool deferMeshDraw(Vesk::VertexBuffer* buffer, Vesk::IndexBuffer* indices, std::uint32_t first,
                     std::uint32_t count);
  /// Collects count vertices of buffer's layout given as bytes (a planned part of an element).
  void deferOwnVertices(Vesk::VertexBuffer* layout, const std::uint8_t* bytes, std::uint32_t count);
  /// Starts a new collection under the state in force unless the collected draws share it.
  void joinMergedDraws(const Vesk::VertexBuffer& buffer);
  bool sharesMergedState(const Vesk::VertexBuffer& buffer) const;
  /// Works out what of an element the bands of nearer ones hide, then adds the band it covers.
  void planElement(const DynamicMesh& mesh, const MeshElement& element, const Matrix44& worldViewProj);
  // the cut of a rectangle facing the screen by the bands nearer ones cover
  void planCut(const DynamicMesh& mesh, const MeshElement& element, const Matrix44& worldViewProj);
  // whether every pixel the element draws replaces what is behind it
  bool isPlannedOpaque(const DynamicMesh& mesh, const MeshElement& element) const;
  // its triangles to the rows covered, and the rows covered across the screen to the bands
  void addOpaqueRows(const DynamicMesh& mesh, const MeshElement& element, const Matrix44& worldViewProj);
  /// True when the plan has parts for this element: they are drawn (none when it is hidden).
  bool drawPlannedParts(const MeshElement& element);
  bool hasPlannedParts(const MeshElement& element) const;
  void flushMergedDraws();
  /// Flushes the collected mesh draws when one of them reads buffer (about to change or go).
  void flushMergedDrawsReading(const void* buffer);
  /// Keeps a CPU copy of what was loaded into buffer (bytes from data).
  void keepCopy(const void* buffer, const void* data, std::size_t bytes);
  /// True when every vertex in buffer's copy has an alpha of one (or no colour of its own).
  bool hasOpaqueColours(const Vesk::VertexBuffer& buffer) const;
  /// True when the element draws opaque texels only, so that its blending would replace what is
  /// behind it: a preset that does so at alpha one, a texture opaque throughout, opaque vertices
  /// and neither a tint nor a fading multiplier in force.
  bool isDrawnOpaque(const DynamicMesh& mesh, const MeshElement& element, Texture& texture) const;
  /// True when the texture is known to be opaque throughout and the mesh's vertices are opaque.
  bool hasOpaqueTexels(const DynamicMesh& mesh, const Texture& texture) const;
  /// True when the chunk writer holds can wait in a batch: a plain textured chunk of patches.
  bool canBatchPatches(const DynamicMesh& chunk, const VertexWriter& writer, bool animateUV) const;
  /// A draw of these attributes may join the waiting ones with white colours where one side has
  /// none (only while the multiplier is white and no blend colour is set).
  bool takesWhiteColours(std::uint32_t declaration) const;
  bool joinsPatchBatch(const DynamicMesh& chunk, const VertexWriter& writer) const;
  void flushPatchBatch();
  void flushSpriteBatch();
  void pushMatrices();
  void applyColorStage(const ColorRGBA& multiplier, const ColorRGBA& blend);
  void applyAddressModes();
  void deriveFrustumPlanes();

  Vesk::Graphic* m_graphic = nullptr;
  std::uint32_t m_addressModes[4][2] = {};
  // The sprites collected since the last flush, and what they share.
  std::vector<SpriteVertex> m_spriteBatch;
  Vesk::Texture* m_batchTexture = nullptr;
  std::uint32_t m_batchBlendMode = 0;
  ColorRGBA m_batchColorBlend;
  std::unique_ptr<Vesk::VertexBuffer> m_spriteBuffer;
  PatchBatch m_patchBatch;
  // The streamed patch vertices: [0] without vertex colour, [1] with it.
  std::unique_ptr<Vesk::VertexBuffer> m_patchBuffers[2];
  // The CPU copies of the platform buffers and the mesh draws collected to be merged.
  struct MergedDraws;
  std::unique_ptr<MergedDraws> m_merged;
  // The plan of the main list being drawn: the parts of elements that show.
  struct HiddenParts;
  std::unique_ptr<HiddenParts> m_hidden;
};

}  // namespace ORV
