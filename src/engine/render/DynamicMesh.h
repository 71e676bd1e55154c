#pragma once
// DynamicMesh: the unit of geometry the graphics adapter draws. A world matrix,
// two vertex buffers used alternately (one is drawn while the other is
// refilled), a list of elements that each draw a range of the current vertices
// with their own material and optional index buffer, and a colour multiplier
// and blend colour.
//
// MeshElement, MeshMaterial and MeshUVAnimation describe one drawn range.
//
// Depends on: GFXAdapter (buffer creation and release), ResourceHandle.

#include <cstdint>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "engine/render/GFXBuffers.h"
#include "engine/render/Matrix44.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

/// The texture matrix of an element and its scroll and rotation.
struct MeshUVAnimation {
  static constexpr std::uint32_t kScroll = 1;
  static constexpr std::uint32_t kRotation = 2;

  /// Texture matrix; the fourth row holds the accumulated scroll offset.
  Matrix44 matrix = Matrix44::identity();
  float rotationTermU = 0.0f;
  float rotationTermV = 0.0f;
  /// kScroll | kRotation; 0 = no animation.
  std::uint32_t flags = 0;
  /// Texture units per second.
  float scrollSpeedU = 0.0f;
  float scrollSpeedV = 0.0f;
  float rotationSpeedRad = 0.0f;
  /// Accumulated angle, not wrapped.
  float rotationAngleRad = 0.0f;

  /// Advances by the engine's fixed step (1/60 s) and rebuilds the matrix; nothing when flags is 0.
  void update();
};

struct MeshMaterial {
  /// Copied from the terrain configuration; not read when drawing.
  std::uint32_t type = 0;
  /// Texture of stage 0; while it is not valid the element is not drawn.
  ResourceHandle texture;
  /// Second texture; not bound by the adapter.
  ResourceHandle texture2;
  /// Blend preset 1..20.
  std::uint32_t blendMode = 2;
  MeshUVAnimation uvAnim;
  std::uint32_t materialKind = 0;
  std::uint32_t params[9] = {};
  std::uint32_t addressModeU = 0;
  std::uint32_t addressModeV = 0;
};

struct MeshElement {
  /// Null: count vertices from firstVertex; else count indices of this buffer.
  GFXIndexBuffer* indexBuffer = nullptr;
  MeshMaterial material;
  std::uint32_t firstVertex = 0;
  /// Vertices or indices to draw, as triangle lists.
  std::uint32_t count = 0;
};

class DynamicMesh {
 public:
  /// layoutCode values.
  static constexpr std::uint32_t kLayoutColorUV = 0;
  static constexpr std::uint32_t kLayoutNoUVAnim = 1;
  static constexpr std::uint32_t kLayoutUV = 2;
  static constexpr std::uint32_t kLayoutWide = 3;
  static constexpr std::uint32_t kDefaultVertexCount = 2048;

  DynamicMesh() = default;
  DynamicMesh(const DynamicMesh&) = delete;
  DynamicMesh& operator=(const DynamicMesh&) = delete;

  /// Creates both buffers of the pair (vertexCount 0 means 2048) in format 7, 0x3e00 or (any
  /// other code) 0x4005, and appends one default element using indexBuffer.
  void init(std::uint32_t format, GFXIndexBuffer* indexBuffer, std::uint32_t vertexCount);
  /// Appends an element with no index buffer and the default material.
  MeshElement& addDefaultElement();
  /// Releases both buffers of the pair through the adapter; elements, their index buffers and
  /// the fixed buffer stay with their owner.
  void releaseBuffers();
  /// The buffer drawn: the fixed one when set, else the current member of the pair.
  GFXVertexBuffer* getDrawnBuffer() const {
    return fixedVertexBuffer != nullptr ? fixedVertexBuffer : vertexBuffers[current];
  }

  std::uint32_t layoutCode = kLayoutColorUV;
  /// Drawn instead of the pair when set (terrain fills one buffer once).
  GFXVertexBuffer* fixedVertexBuffer = nullptr;
  GFXVertexBuffer* vertexBuffers[2] = {nullptr, nullptr};
  /// Index (0 or 1) of the member of the pair that is drawn.
  std::uint32_t current = 0;
  std::vector<MeshElement> elements;
  ColorRGBA colorMultiplier = ColorRGBA::white();
  ColorRGBA colorBlend{0.0f, 0.0f, 0.0f, 0.0f};
  /// Not read when drawing (terrain overlays keep their animated points here).
  void* pointBlock = nullptr;
  /// World matrix used when drawn; screen layers overwrite it each frame.
  Matrix44 matrix = Matrix44::identity();
};

}  // namespace ORV
