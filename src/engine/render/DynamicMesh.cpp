/*
 * Advances texture matrices by one fixed step per call and manages a mesh's pair of vertex
 * buffers. init picks the vertex layout, creates the pair through the adapter and adds an element;
 * releaseBuffers gives the pair back.
 */
#include "engine/render/DynamicMesh.h"

#include <cmath>

#include "engine/core/EngineStep.h"
#include "engine/render/GFXAdapter.h"

namespace ORV {

void MeshUVAnimation::update() {
  if (flags == 0) return;
  float su = 0.0f;
  float sv = 0.0f;
  if ((flags & kScroll) != 0) {
    // The matrix itself stores the running offset, so it must survive between calls; without
    // kScroll it returns to 0. At 0.6 units per second a step adds 0.01.
    su = matrix.m[3][0] + scrollSpeedU * kEngineStep;
    sv = matrix.m[3][1] + scrollSpeedV * kEngineStep;
  }
  float c = 1.0f;
  float s = 0.0f;
  float tu = 0.0f;
  float tv = 0.0f;
  if ((flags & kRotation) != 0) {
    rotationAngleRad += rotationSpeedRad * kEngineStep;
    c = std::cos(rotationAngleRad);
    s = std::sin(rotationAngleRad);
    tu = rotationTermU;
    tv = rotationTermV;
  }
  const float rows[4][4] = {
      {c, -s, 0.0f, tu}, {s, c, 0.0f, tv}, {0.0f, 0.0f, 1.0f, 0.0f}, {su, sv, 0.0f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) matrix.m[i][j] = rows[i][j];
  }
}

void DynamicMesh::init(std::uint32_t format, GFXIndexBuffer* indexBuffer, std::uint32_t vertexCount) {
  if (vertexCount == 0) vertexCount = kDefaultVertexCount;
  std::uint32_t code = VertexFormat::kUV;
  std::uint32_t stride = 20;
  layoutCode = kLayoutUV;
  if (format == VertexFormat::kColorUV) {
    code = VertexFormat::kColorUV;
    stride = 24;
    layoutCode = kLayoutColorUV;
  } else if (format == VertexFormat::kWide) {
    code = VertexFormat::kWide;
    stride = 36;
    layoutCode = kLayoutWide;
  }
  if (GFXAdapter* adapter = GFXAdapter::instance()) {
    // The old pointers are overwritten, so call releaseBuffers before initialising a mesh again.
    for (GFXVertexBuffer*& buffer : vertexBuffers)
      buffer = adapter->createVertexBuffer(vertexCount, code, stride, 1, 6);
  }
  addDefaultElement().indexBuffer = indexBuffer;
}

MeshElement& DynamicMesh::addDefaultElement() {
  elements.emplace_back();
  // The reference is valid only until elements grows again.
  return elements.back();
}

void DynamicMesh::releaseBuffers() {
  GFXAdapter* adapter = GFXAdapter::instance();
  for (GFXVertexBuffer*& buffer : vertexBuffers) {
    if (buffer != nullptr && adapter != nullptr) adapter->releaseVertexBuffer(buffer);
    buffer = nullptr;
  }
}

}  // namespace ORV
