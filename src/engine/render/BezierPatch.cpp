/*
 * Draws textured strips along cubic curves. A chain walks a measured curve and gives each segment
 * its own patch, carrying texture position, width and alpha from one segment's end to the next
 * one's start so that the strips join up. A patch drops strips far from the view, packs positions
 * and texture coordinates into one control array, and picks the leanest vertex format its colours
 * allow. The adapter then tessellates the strip into the patch's mesh, which is queued for
 * drawing. Mesh buffers are kept between builds until the vertex layout changes.
 */
#include "engine/render/BezierPatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CSerializerObject.h"
#include "engine/render/BezierCurve.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexWriter.h"
#include "engine/resources/ResourceGroup.h"

namespace ORV {

namespace {

// The scaled value is cut off, not rounded, so 0.5 becomes 127.
std::uint32_t packComponent(float value) {
  if (value < 0.0f) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<std::uint32_t>(value * 255.0f);
}

float lerpF(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// Red is in the lowest byte and alpha in the highest, which is where fillMesh reads it back:
// opaque red gives 0xFF0000FF, opaque white 0xFFFFFFFF.
std::uint32_t packColorRGBA(const ColorRGBA& color) {
  return packComponent(color.r) | (packComponent(color.g) << 8) | (packComponent(color.b) << 16) |
         (packComponent(color.a) << 24);
}

// ============================================================================
// [SECTION] patch
// ============================================================================

BezierPatch::BezierPatch() {
  m_mesh.colorMultiplier = ColorRGBA::white();
  m_mesh.colorBlend = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
}

BezierPatch::~BezierPatch() { m_mesh.releaseBuffers(); }

bool BezierPatch::isFarFromTheView(const BezierPatchParams& params) {
  // the curve stays inside its control points' hull; the strip spreads at most its width about it
  const float spread = std::max(std::fabs(params.width0), std::fabs(params.width1));
  float minX = params.points[0].x, maxX = minX, minY = params.points[0].y, maxY = minY;
  for (const Vector2& point : params.points) {
    minX = std::min(minX, point.x);
    maxX = std::max(maxX, point.x);
    minY = std::min(minY, point.y);
    maxY = std::max(maxY, point.y);
  }
  return cameraRegistry().isFarFromTheView(
      BoundingBox2({minX - spread, minY - spread}, {maxX + spread, maxY + spread}), params.z);
}

void BezierPatch::build(const BezierPatchParams& params) {
  // a strip more than half a view away from the view being drawn is neither tessellated nor queued
  if (isFarFromTheView(params)) return;
  const std::uint32_t colours[2] = {packColorRGBA(params.colour0), packColorRGBA(params.colour1)};
  const float ua = params.uvRect[0], va = params.uvRect[1], ub = params.uvRect[2], vb = params.uvRect[3];
  // The texture curve runs along the middle of the band in v, and the band's height in v goes
  // separately into the widths array.
  const float vc = (va + vb) * 0.5f;
  // Four x, y positions come first, then four u, v pairs in the second half.
  float curve[16];
  for (int i = 0; i < 4; ++i) {
    curve[2 * i] = params.points[i].x;
    curve[2 * i + 1] = params.points[i].y;
  }
  float u1 = 0.0f;
  float u2 = 0.0f;
  if (params.uvMode == 1) {
    // Both inner controls sit at the middle u, whatever the spacing of the position controls.
    u1 = u2 = (ua + ub) * 0.5f;
  } else {
    const float a = (params.points[1] - params.points[0]).length();
    const float b = (params.points[2] - params.points[1]).length();
    const float c = (params.points[3] - params.points[2]).length();
    // The inner u values follow the lengths between the controls: for u from 0 to 1 and lengths 1,
    // 2, 1, k is 0.25, so they are 0.25 and 0.75. If all the controls coincide, k is 0 and they
    // fall on the ends.
    const float k = a + b + c > 0.0f ? std::fabs(ub - ua) / (a + b + c) : 0.0f;
    u1 = ua + a * k;
    u2 = ub - c * k;
  }
  const float uvCurve[8] = {ua, vc, u1, vc, u2, vc, ub, vc};
  std::copy(uvCurve, uvCurve + 8, curve + 8);
  // The first pair is the strip's width in the world, the second its height in the texture, which
  // is the same at both ends and negative when v is flipped.
  const float widths[4] = {params.width0, params.width1, vb - va, vb - va};
  // Both profiles use the same order: the two curve parameters where the fades meet the middle
  // part, then the values at the strip's two ends.
  const float widthProfile[4] = {params.widthFadeStart, params.widthFadeEnd, params.widthStart,
                                 params.widthEnd};
  const float alphaProfile[4] = {params.alphaFadeStart, params.alphaFadeEnd, params.alphaStart,
                                 params.alphaEnd};
  fillMesh(curve, widths, widthProfile, alphaProfile, colours, params);
}

void BezierPatch::prepare(std::uint32_t format, const BezierPatchParams& params) {
  const std::uint32_t layout =
      format == VertexFormat::kColorUV ? DynamicMesh::kLayoutColorUV : DynamicMesh::kLayoutUV;
  // Buffers and writer are reused while the layout stays the same, so a patch allocates again just
  // when it goes between coloured and uncoloured.
  if (m_writer != nullptr && m_mesh.layoutCode == layout) return;
  GFXAdapter* adapter = GFXAdapter::instance();
  m_mesh.releaseBuffers();
  m_mesh.elements.clear();
  // A size outside the shared table gets the (2, 2) buffer; the tessellation keeps the asked size
  // and is then refused by the index check.
  std::uint32_t cols = params.columns;
  std::uint32_t rows = params.rows;
  GFXIndexBuffer* indices = adapter != nullptr ? adapter->getPatchIndexBuffer(cols, rows) : nullptr;
  // A grid has one more vertex than cells each way, so 2 by 2 cells need 9. The count uses the
  // asked size, not the copies handed to the adapter.
  m_mesh.init(format == VertexFormat::kColorUV ? VertexFormat::kColorUV : 5u, indices,
              (params.columns + 1) * (params.rows + 1));
  m_writer = std::make_unique<VertexWriter>(format == VertexFormat::kColorUV ? VertexFormat::kColorUV : 5u,
                                            VertexWriter::kDefaultCapacity);
}

void BezierPatch::fillMesh(const float* curve, const float* widths, const float* widthProfile,
                           const float* alphaProfile, const std::uint32_t* colours,
                           const BezierPatchParams& params) {
  GFXAdapter* adapter = GFXAdapter::instance();
  if (params.texture == nullptr || adapter == nullptr) return;
  // The chain lowers rowLimit for short segments, so they are cut into fewer rows than the patch
  // was made for.
  const std::uint32_t rowsUsed = std::min(params.rows, params.rowLimit);
  // Opaque white with alpha 1 at both ends changes nothing in the texture, so the vertices can do
  // without a colour.
  const bool uncoloured = colours == nullptr || (colours[0] == 0xFFFFFFFFu && colours[1] == 0xFFFFFFFFu &&
                                                 params.alphaStart == 1.0f && params.alphaEnd == 1.0f);
  if (uncoloured) {
    prepare(VertexFormat::kUV, params);
    m_writer->begin(&m_mesh, VertexFormat::kUV);
    adapter->tessellateStripNoColor(*m_writer, params.texture, curve, widths, widthProfile, alphaProfile,
                                    rowsUsed, params.z, params.columns);
  } else {
    prepare(VertexFormat::kColorUV, params);
    m_writer->begin(&m_mesh, VertexFormat::kColorUV);
    const float alpha0 = static_cast<float>(colours[0] >> 24) / 255.0f;
    // The alpha compared here has been through 8 bits: 1 comes back as 1, but 0.5 comes back as
    // 127 / 255, about 0.498, and so takes the path with two colours.
    if (colours[0] == colours[1] && params.alphaStart == alpha0 && params.alphaEnd == alpha0) {
      adapter->tessellateStripUniformColor(*m_writer, params.texture, curve, widths, widthProfile,
                                           alphaProfile, rowsUsed, params.z, params.columns, colours[0]);
    } else {
      adapter->tessellateStripColors(*m_writer, params.texture, curve, widths, widthProfile, alphaProfile,
                                     rowsUsed, params.z, params.columns, colours);
    }
  }
  m_writer->flush();
  // The mesh is reused from build to build, so its blend settings are written again for the
  // current parameters each time.
  m_mesh.elements.front().material.blendMode = params.blendMode;
  m_mesh.colorBlend = params.colourBlend;
  adapter->addPrimitive(&m_mesh, GFXPrimitiveKind::kMesh, nullptr, 0, params.z);
}

// ============================================================================
// [SECTION] chain
// ============================================================================

void BezierChainParams::serialize(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeF32("startTaper", startTaper);
  serializer.serializeF32("endTaper", endTaper);
  serializer.serializeF32("startWidth", startWidth);
  serializer.serializeF32("width", width);
  serializer.serializeF32("endWidth", endWidth);
  serializer.serializeF32("startAlpha", startAlpha);
  serializer.serializeF32("alpha", alpha);
  serializer.serializeF32("endAlpha", endAlpha);
  serializer.serializeF32("uStart", uStart);
  serializer.serializeF32("uLength", uLength);
  serializer.serializeColor("colour", colour);
  serializer.serializeColor("colourBlend", colourBlend);
  serializer.serializeFilePath("texture", texturePath);
  // The enum call works on a signed value, so the mode goes through a local copy and is stored
  // back afterwards, which is what makes a read take effect.
  auto mode = static_cast<std::int32_t>(uvMode);
  serializer.serializeEnumBegin("uvMode", mode);
  serializer.serializeEnumLabel(0, "0");
  serializer.serializeEnumLabel(1, "1");
  serializer.serializeEnumEnd();
  uvMode = static_cast<std::uint32_t>(mode);
  serializer.serializeF32("unitsPerRow", unitsPerRow);
}

void BezierPatchChain::initFromTemplate(const BezierChainParams& params, ResourceGroup* group) {
  if (!params.texturePath.isEmpty() && group != nullptr) {
    const ResourceHandle handle = group->addResourceByPath(0, params.texturePath);
    Resource* resource = handle.get();
    // The kind is checked before the cast. If the path leads to something else, texture keeps its
    // earlier value, and buildAlongCurve draws nothing while that is null.
    if (resource != nullptr && resource->isKindOf(Texture::kClassId))
      texture = static_cast<Texture*>(resource);
  }
  startTaper = params.startTaper;
  endTaper = params.endTaper;
  startWidth = params.startWidth;
  width = params.width;
  endWidth = params.endWidth;
  startAlpha = params.startAlpha;
  alpha = params.alpha;
  endAlpha = params.endAlpha;
  uStart = params.uStart;
  uLength = params.uLength;
  uvMode = params.uvMode;
  colour = params.colour;
  colourBlend = params.colourBlend;
  // 0.5 units per row becomes 2 rows per unit. Zero or less leaves rowsPerUnit unchanged and
  // avoids the division.
  if (params.unitsPerRow > 0.0f) rowsPerUnit = 1.0f / params.unitsPerRow;
}

void BezierPatchChain::buildAlongCurve(const BezierCurve& curve, const BezierTransform* transform,
                                       std::uint32_t flipV) {
  const float total = curve.totalLength;
  // totalLength comes from sampling, so a curve rebuilt without samples has length 0 and draws
  // nothing.
  if (texture == nullptr || curve.segments.empty() || total < 1e-5f) return;
  BezierPatchParams p;
  p.z = z;
  p.texture = texture;
  p.uvMode = uvMode;
  // Just the colour is set here; the alphas are filled in for each segment below.
  p.colour0 = ColorRGBA(colour.r, colour.g, colour.b, p.colour0.a);
  p.colour1 = ColorRGBA(colour.r, colour.g, colour.b, p.colour1.a);
  p.colourBlend = colourBlend;
  // Swapping the two v ends turns the texture over across the strip.
  p.uvRect[1] = flipV != 0 ? vTo : vFrom;
  p.uvRect[3] = flipV != 0 ? vFrom : vTo;

  // The width and alpha of the band at a distance along the curve.
  const auto profileAt = [&](float e, float startValue, float middle, float endValue) {
    // With a start taper of 2 and widths from 0 to 4, distance 1 gives 2. On a curve of length 10
    // with an end taper of 4 down to 0, distance 9 is 0.75 of the way and gives 1. Where the
    // tapers overlap, the start taper wins.
    if (startTaper > e) return lerpF(startValue, middle, e / startTaper);
    if (total - endTaper < e) return lerpF(middle, endValue, 1.0f - (total - e) / endTaper);
    return middle;
  };
  const auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };

  // Without a start taper the strip begins at its full middle width and alpha.
  float previousWidth = startTaper != 0.0f ? startWidth : width;
  float previousAlpha = startTaper != 0.0f ? startAlpha : alpha;
  float u = uStart;
  float d = 0.0f;
  // Each segment needs its own patch, so segments beyond the number of patches are not drawn.
  const std::size_t count = std::min(curve.segments.size(), patches.size());
  for (std::size_t j = 0; j < count; ++j) {
    const BezierSegment& segment = curve.segments[j];
    const float s = segment.length;
    const float e = d + s;
    p.uvRect[0] = u;
    // u runs on from segment to segment so the texture continues across joints: a length of 3 with
    // uLength 2 adds 1.5.
    u += s / uLength;
    p.uvRect[2] = u;
    // A segment this short is not drawn, but the distance and u still move on, and the next one
    // starts from the last drawn width and alpha.
    if (s < 1e-5f) {
      d = e;
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      Vector2 point = segment.controls[k].xy();
      if (transform != nullptr) {
        // xScale stretches the point along the x axis alone, before both axes and the origin are
        // applied.
        point =
            transform->origin + transform->xAxis * (point.x * transform->xScale) + transform->yAxis * point.y;
      }
      p.points[k] = point;
    }
    // The profile is read at the segment's end. The start value is the previous end, so
    // neighbouring strips meet without a step.
    const float we = profileAt(e, startWidth, width, endWidth);
    const float ae = clamp01(profileAt(e, startAlpha, alpha, endAlpha));
    p.widthFadeStart = 0.0f;
    p.widthStart = previousWidth;
    p.widthFadeEnd = 1.0f;
    p.widthEnd = we;
    p.width0 = previousWidth;
    p.width1 = we;
    p.alphaFadeStart = 0.0f;
    p.alphaStart = previousAlpha;
    p.alphaFadeEnd = 1.0f;
    p.alphaEnd = ae;
    p.colour0.a = previousAlpha;
    p.colour1.a = ae;
    // The start taper ends inside this segment, so one straight fade is not enough. widthStart
    // keeps the value at the segment's start, while width0 takes the value where the taper ends,
    // at curve parameter t.
    if (d < startTaper && startTaper < e) {
      const float t = segment.parameterAtDistance(startTaper);
      p.widthFadeStart = p.alphaFadeStart = t;
      // The tapers overlap, so the end taper has already begun at this point. With a total of 10
      // and both tapers 6, the width at distance 6 is 1 - 4 / 6, about a third of the way to
      // endWidth.
      const bool inEndTaper = total - endTaper < startTaper;
      p.width0 = inEndTaper ? lerpF(width, endWidth, 1.0f - (total - startTaper) / endTaper) : width;
      p.colour0.a =
          clamp01(inEndTaper ? lerpF(alpha, endAlpha, 1.0f - (total - startTaper) / endTaper) : alpha);
    }
    const float endStart = total - endTaper;
    // The mirror case: the end taper begins inside this segment, so width1 is the value there and
    // widthEnd stays the one at the segment's end.
    if (d < endStart && endStart < e) {
      const float t = segment.parameterAtDistance(endStart);
      p.widthFadeEnd = p.alphaFadeEnd = t;
      const bool inStartTaper = endStart < startTaper;
      // In the same overlap the end taper begins at 4, where the start taper has come 4 / 6 of the
      // way to the middle width.
      p.width1 = inStartTaper ? lerpF(startWidth, width, endStart / startTaper) : width;
      p.colour1.a = clamp01(inStartTaper ? lerpF(startAlpha, alpha, endStart / startTaper) : alpha);
    }
    if (rowsPerUnit > 0.0f)
      p.rowLimit = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(rowsPerUnit * s));
    patches[j]->build(p);
    previousWidth = we;
    previousAlpha = ae;
    d = e;
  }
}

}  // namespace ORV
