#pragma once
// BezierPatch: one drawable strip along one cubic Bezier segment. Each frame
// build fills the patch's own mesh with the strip tessellation and queues it
// on the adapter's main list. The mesh switches between 20-byte uncoloured and
// 24-byte coloured vertices only when the colours change that way.
//
// BezierPatchChain: a band drawn along a whole BezierCurve, one patch per
// segment, with width and alpha tapers at both ends and the texture running on
// continuously; set up from cooked template parameters (BezierChainParams).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/Vector2.h"
#include "engine/render/DynamicMesh.h"

namespace ORV {

class BezierCurve;
class CSerializerObject;
class ResourceGroup;
class Texture;
class VertexWriter;

struct BezierPatchParams {
  /// P0..P3 of the segment.
  Vector2 points[4];
  /// ua, va, ub, vb: u runs along the strip from ua to ub, v across it from va to vb.
  float uvRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float width0 = 1.0f;
  float width1 = 1.0f;
  float widthFadeStart = 0.0f;
  float widthStart = 1.0f;
  float widthFadeEnd = 1.0f;
  float widthEnd = 1.0f;
  ColorRGBA colour0 = ColorRGBA::white();
  ColorRGBA colour1 = ColorRGBA::white();
  /// The blend colour given to the mesh.
  ColorRGBA colourBlend{1.0f, 1.0f, 1.0f, 0.0f};
  float alphaFadeStart = 0.0f;
  float alphaStart = 1.0f;
  float alphaFadeEnd = 1.0f;
  float alphaEnd = 1.0f;
  std::uint32_t blendMode = 2;
  /// 0: u spaced by control-polygon length; 1: u spaced evenly.
  std::uint32_t uvMode = 0;
  /// Nothing is drawn while null.
  Texture* texture = nullptr;
  float z = 0.0f;
  /// Subdivisions across and along the strip: one of the shared patch grids.
  std::uint32_t columns = 4;
  std::uint32_t rows = 128;
  /// Rows tessellated: min(rows, rowLimit).
  std::uint32_t rowLimit = 0xFFFFFFFFu;
};

class BezierPatch {
 public:
  BezierPatch();
  virtual ~BezierPatch();
  BezierPatch(const BezierPatch&) = delete;
  BezierPatch& operator=(const BezierPatch&) = delete;

  /// Fills the mesh from params and queues it (kind 10 at params.z); nothing when the strip lies
  /// more than Camera::kDrawMargin away from the current camera's view.
  void build(const BezierPatchParams& params);
  /// curve: C0..C3 then T0..T3; colours null for an uncoloured strip.
  void fillMesh(const float* curve, const float* widths, const float* widthProfile, const float* alphaProfile,
                const std::uint32_t* colours, const BezierPatchParams& params);

  DynamicMesh& getMesh() { return m_mesh; }
  const VertexWriter* getWriter() const { return m_writer.get(); }

 private:
  /// The strip of params (its control points' box, widened by its width) lies farther than
  /// Camera::kDrawMargin from the current camera's view.
  static bool isFarFromTheView(const BezierPatchParams& params);
  /// (Re)creates the buffers and writer for a vertex format when the mesh holds another layout.
  void prepare(std::uint32_t format, const BezierPatchParams& params);

  DynamicMesh m_mesh;
  std::unique_ptr<VertexWriter> m_writer;
};

/// The cooked parameters of a chain.
struct BezierChainParams {
  float startTaper = 2.0f;
  float endTaper = 2.0f;
  float startWidth = 1.0f;
  float width = 1.0f;
  float endWidth = 1.0f;
  float startAlpha = 0.0f;
  float alpha = 1.0f;
  float endAlpha = 0.0f;
  float uStart = 0.0f;
  float uLength = 1.0f;
  std::uint32_t uvMode = 0;
  ColorRGBA colour = ColorRGBA::white();
  ColorRGBA colourBlend{1.0f, 1.0f, 1.0f, 0.0f};
  FilePath texturePath;
  float unitsPerRow = 0.0f;

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
};

/// Places curve points: origin + xAxis (x xScale) + yAxis y.
struct BezierTransform {
  Vector2 origin;
  Vector2 xAxis{1.0f, 0.0f};
  Vector2 yAxis{0.0f, 1.0f};
  float xScale = 1.0f;
};

class BezierPatchChain {
 public:
  BezierPatchChain() = default;
  BezierPatchChain(const BezierPatchChain&) = delete;
  BezierPatchChain& operator=(const BezierPatchChain&) = delete;

  /// Copies the parameters; requests the texture through group when the path is set.
  void initFromTemplate(const BezierChainParams& params, ResourceGroup* group);
  /// One patch per segment of curve (patches must hold that many; the owner resizes it).
  void buildAlongCurve(const BezierCurve& curve, const BezierTransform* transform, std::uint32_t flipV);

  float startTaper = 2.0f;
  float endTaper = 2.0f;
  float startWidth = 1.0f;
  float width = 1.0f;
  float endWidth = 1.0f;
  float startAlpha = 0.0f;
  float alpha = 1.0f;
  float endAlpha = 0.0f;
  float uStart = 0.0f;
  float uLength = 1.0f;
  std::uint32_t uvMode = 0;
  ColorRGBA colour = ColorRGBA::white();
  ColorRGBA colourBlend{1.0f, 1.0f, 1.0f, 0.0f};
  Texture* texture = nullptr;
  float z = 0.0f;
  float rowsPerUnit = 0.0f;
  std::vector<std::unique_ptr<BezierPatch>> patches;
  float vFrom = 0.0f;
  float vTo = 1.0f;
};

/// A colour packed red in the low byte; components below 0 give 0, 1 or more 255.
std::uint32_t packColorRGBA(const ColorRGBA& color);

}  // namespace ORV
