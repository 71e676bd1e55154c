// Patch tessellation: curved, textured geometry turned into triangle grids on
// the CPU every frame, straight into a VertexWriter.
//
//   - animation patches: a quad whose two opposite edges (A and B) are cubic
//     Bezier curves, each with its own curve of texture coordinates; cols
//     subdivisions along the edges, rows from edge A to edge B;
//   - bezier strips: a band of varying width centred on one cubic curve; rows
//     subdivisions along it, cols across it.
//
// A grid of (cols + 1) x (rows + 1) vertices is written row by row, so that the
// adapter's shared patch index buffer of the same size draws it. Each patch is
// checked against the room left in the writer and in its element's index
// buffer before anything is written.
//
// Depends on: GFXAdapter, VertexWriter, DynamicMesh, Texture.

#include "engine/render/PatchTessellation.h"

#include <cmath>
#include <cstring>

#include "engine/render/GFXAdapter.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexWriter.h"
#include "platform/Log.h"

namespace ORV {

namespace {

// No default values: the grids of a patch are filled whole before they are read,
// and clearing them first cost as much as filling them.
struct Point {
  float x;
  float y;
};

struct VertexUV {
  float x, y, z, u, v;
};
static_assert(sizeof(VertexUV) == 20);

struct VertexColorUV {
  float x, y, z;
  std::uint32_t color;
  float u, v;
};
static_assert(sizeof(VertexColorUV) == 24);

// The point arrays of a patch edge hold 9 points.
constexpr std::uint32_t kMaxPatchColumns = 8;

Point lerp(Point a, Point b, float s) { return {(1.0f - s) * a.x + s * b.x, (1.0f - s) * a.y + s * b.y}; }

// B(t) in the power form the patches use.
Point bezierPower(const Point* p, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  Point out;
  out.x = p[0].x + 3.0f * (p[1].x - p[0].x) * t + 3.0f * (p[2].x - 2.0f * p[1].x + p[0].x) * t2 +
          (p[3].x - p[0].x + 3.0f * (p[1].x - p[2].x)) * t3;
  out.y = p[0].y + 3.0f * (p[1].y - p[0].y) * t + 3.0f * (p[2].y - 2.0f * p[1].y + p[0].y) * t2 +
          (p[3].y - p[0].y + 3.0f * (p[1].y - p[2].y)) * t3;
  return out;
}

// B(t) in the Bernstein form the strips use.
Point bezierBernstein(const Point* p, float t) {
  const float u = 1.0f - t;
  const float b0 = u * u * u;
  const float b1 = 3.0f * t * u * u;
  const float b2 = 3.0f * t * t * u;
  const float b3 = t * t * t;
  return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
          b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

// B'(t) / 3 with its components swapped (the across direction), normalised; (0, 0) when too short.
Point acrossDirection(const Point* p, float t) {
  const float u = 1.0f - t;
  const float k0 = -u * u;
  const float k1 = u * u - 2.0f * t * u;
  const float k2 = 2.0f * t * u - t * t;
  const float k3 = t * t;
  const float dx = k0 * p[0].x + k1 * p[1].x + k2 * p[2].x + k3 * p[3].x;
  const float dy = k0 * p[0].y + k1 * p[1].y + k2 * p[2].y + k3 * p[3].y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length <= 1e-5f) return {0.0f, 0.0f};
  return {dy / length, dx / length};
}

float lerpF(float a, float b, float s) { return a + (b - a) * s; }

// Byte-wise (w x end + (255 - w) x start) >> 8.
std::uint32_t blendBytes(std::uint32_t start, std::uint32_t end, std::uint32_t w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t a = (start >> shift) & 0xFFu;
    const std::uint32_t b = (end >> shift) & 0xFFu;
    out |= (((w * b + (255u - w) * a) >> 8) & 0xFFu) << shift;
  }
  return out;
}

// floor(a / 2) + floor(b / 2) per byte.
std::uint32_t halfSum(std::uint32_t a, std::uint32_t b) {
  return ((a >> 1) & 0x7f7f7f7fu) + ((b >> 1) & 0x7f7f7f7fu);
}

struct PatchGrid {
  // Edge points: [edge][column].
  Point position[2][kMaxPatchColumns + 1];
  Point uv[2][kMaxPatchColumns + 1];
};

inline void computeEdge(const Point* controls, Point* out, std::uint32_t cols) {
  out[0] = controls[0];
  out[cols] = controls[3];
  if (cols == 2) {
    out[1] = {(controls[0].x + 3.0f * (controls[1].x + controls[2].x) + controls[3].x) / 8.0f,
              (controls[0].y + 3.0f * (controls[1].y + controls[2].y) + controls[3].y) / 8.0f};
    return;
  }
  const float step = 1.0f / static_cast<float>(cols);
  float t = step;
  for (std::uint32_t k = 1; k < cols; ++k) {
    out[k] = bezierPower(controls, t);
    t += step;
  }
}

PatchGrid buildPatchGrid(const Texture* texture, const float* controls, std::uint32_t cols) {
  const float aspect = texture != nullptr ? texture->getAspectRatio() : 1.0f;
  Point p[16];
  for (int i = 0; i < 16; ++i) p[i] = {controls[2 * i], controls[2 * i + 1]};
  // Texture v is scaled by the image's aspect ratio.
  for (int i = 8; i < 16; ++i) p[i].y *= aspect;
  PatchGrid grid;
  computeEdge(p + 0, grid.position[0], cols);
  computeEdge(p + 4, grid.position[1], cols);
  computeEdge(p + 8, grid.uv[0], cols);
  computeEdge(p + 12, grid.uv[1], cols);
  return grid;
}

// Runs body(row, s) for rows 0..rows with s accumulated by 1 / rows (rows 0 and `rows` exact).
template <typename Body>
void forEachRow(std::uint32_t rows, Body body) {
  const float step = 1.0f / static_cast<float>(rows);
  float s = 0.0f;
  for (std::uint32_t r = 0; r <= rows; ++r) {
    body(r, r == 0 ? 0.0f : (r == rows ? 1.0f : s));
    s += step;
  }
}

void reportRefusedPatch(const char* what) {
  static bool s_reported = false;
  if (s_reported) return;
  s_reported = true;
  Platform::logLine("RENDER", "patch refused: %s (reported once)", what);
}

// Checks that a patch of cols x rows fits in the writer (in a stride of vertexBytes) and in its
// element's index buffer.
bool admitPatch(VertexWriter& writer, std::uint32_t cols, std::uint32_t rows, std::uint32_t vertexBytes) {
  DynamicMesh* mesh = writer.getMesh();
  if (mesh == nullptr || mesh->elements.empty()) {
    reportRefusedPatch("the writer has no mesh");
    return false;
  }
  if (cols == 0 || rows == 0) {
    reportRefusedPatch("empty grid");
    return false;
  }
  if (writer.getStride() != vertexBytes) {
    reportRefusedPatch("the writer was begun in another vertex format");
    return false;
  }
  if (!writer.hasRoomFor((cols + 1) * (rows + 1))) {
    reportRefusedPatch("the vertex writer is full");
    return false;
  }
  const MeshElement& element = mesh->elements.front();
  if (element.indexBuffer != nullptr && element.count + cols * rows * 6 > element.indexBuffer->indexCount) {
    reportRefusedPatch("the shared index buffer holds no more patches");
    return false;
  }
  return true;
}

void commitPatch(VertexWriter& writer, const Texture* texture, std::uint32_t cols, std::uint32_t rows) {
  MeshElement& element = writer.getMesh()->elements.front();
  element.material.texture = texture != nullptr ? texture->getSelf() : ResourceHandle();
  element.count += cols * rows * 6;
  writer.advance((cols + 1) * (rows + 1));
}

// Animation patch vertices; colorAt(row, column) gives the colour of a coloured variant.
template <typename Vertex, typename ColorAt>
void writePatch(VertexWriter& writer, const PatchGrid& grid, std::uint32_t cols, std::uint32_t rows, float z,
                ColorAt colorAt) {
  auto* out = reinterpret_cast<Vertex*>(writer.cursor());
  forEachRow(rows, [&](std::uint32_t r, float s) {
    for (std::uint32_t c = 0; c <= cols; ++c) {
      const Point pos =
          r == 0 ? grid.position[0][c]
                 : (r == rows ? grid.position[1][c] : lerp(grid.position[0][c], grid.position[1][c], s));
      const Point uv =
          r == 0 ? grid.uv[0][c] : (r == rows ? grid.uv[1][c] : lerp(grid.uv[0][c], grid.uv[1][c], s));
      Vertex v{};
      v.x = pos.x;
      v.y = pos.y;
      v.z = z;
      v.u = uv.x;
      v.v = uv.y;
      if constexpr (sizeof(Vertex) == sizeof(VertexColorUV)) v.color = colorAt(r, c, s);
      *out++ = v;
    }
  });
}

struct StripInputs {
  Point curve[4];
  Point uvCurve[4];
  const float* widths;
  const float* widthProfile;
};

float stripWidth(const float* widths, const float* profile, float t) {
  const float fs = profile[0], fe = profile[1], ws = profile[2], we = profile[3];
  if (t < fs) return lerpF(ws, widths[0], t / fs);
  if (t > fe) return lerpF(widths[1], we, (t - fe) / (1.0f - fe));
  return lerpF(widths[0], widths[1], (t - fs) / (fe - fs));
}

// Strip vertices; colorOfRow(t) gives the colour of a coloured variant.
template <typename Vertex, typename ColorOfRow>
void writeStrip(VertexWriter& writer, const float* curve, const float* widths, const float* widthProfile,
                std::uint32_t rows, float z, std::uint32_t cols, ColorOfRow colorOfRow) {
  Point c[4];
  Point tc[4];
  for (int i = 0; i < 4; ++i) {
    c[i] = {curve[2 * i], curve[2 * i + 1]};
    tc[i] = {curve[8 + 2 * i], curve[8 + 2 * i + 1]};
  }
  auto* out = reinterpret_cast<Vertex*>(writer.cursor());
  const float rowStep = 1.0f / static_cast<float>(rows);
  const float colStep = 1.0f / static_cast<float>(cols);
  float t = 0.0f;
  for (std::uint32_t i = 0; i <= rows; ++i) {
    const float rowT = i == rows ? 1.0f : (t > 1.0f ? 1.0f : t);
    const Point a = bezierBernstein(c, rowT);
    const Point d = acrossDirection(c, rowT);
    const float width = stripWidth(widths, widthProfile, rowT);
    const Point l = {d.x * width, d.y * width};
    const Point m = bezierBernstein(tc, rowT);
    const Point ed = acrossDirection(tc, rowT);
    const float uvWidth = lerpF(widths[2], widths[3], rowT);
    const Point e = {ed.x * uvWidth, ed.y * uvWidth};
    std::uint32_t color = 0;
    if constexpr (sizeof(Vertex) == sizeof(VertexColorUV)) color = colorOfRow(rowT);
    float q = 0.0f;
    for (std::uint32_t j = 0; j <= cols; ++j) {
      const float qj = j == cols ? 1.0f : q;
      Vertex v{};
      v.x = a.x - l.x * (qj - 0.5f);
      v.y = a.y + l.y * (qj - 0.5f);
      v.z = z;
      v.u = m.x - e.x * (0.5f - qj);
      v.v = m.y + e.y * (0.5f - qj);
      if constexpr (sizeof(Vertex) == sizeof(VertexColorUV)) v.color = color;
      *out++ = v;
      q += colStep;
    }
    t += rowStep;
  }
}

std::uint8_t alphaByte(float alpha) {
  if (alpha < 0.0f) alpha = 0.0f;
  if (alpha > 1.0f) return 255;
  return static_cast<std::uint8_t>(alpha * 255.0f);
}

}  // namespace

/// The colour of one strip row (exposed for tests through the colours variant).
std::uint32_t stripRowColor(const std::uint32_t* colors, const float* alphaProfile, float t) {
  const std::uint32_t c0 = colors[0];
  const std::uint32_t c1 = colors[1];
  const float as = alphaProfile[0], ae = alphaProfile[1], a0 = alphaProfile[2], a1 = alphaProfile[3];
  if (t < as) {
    const float alpha = lerpF(a0, static_cast<float>(c0 >> 24) / 255.0f, t / as);
    return (std::uint32_t(alphaByte(alpha)) << 24) | (c0 & 0x00FFFFFFu);
  }
  if (t > ae) {
    const float alpha = lerpF(static_cast<float>(c1 >> 24) / 255.0f, a1, (t - ae) / (1.0f - ae));
    return (std::uint32_t(alphaByte(alpha)) << 24) | (c1 & 0x00FFFFFFu);
  }
  const float m = (t - as) / (ae - as);
  if (c0 == c1 || m <= 0.02f) return c0;
  if (m >= 0.98f) return c1;
  // The sum puts m in 1/256 steps into the low 8 bits of the float's pattern.
  volatile float sum = m + 32768.0f;
  sum = sum + 16384.0f;
  const float settled = sum;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &settled, sizeof(bits));
  static constexpr std::uint32_t kMasks[8] = {0,           0x7f7f7f7fu, 0x3f3f3f3fu, 0x1f1f1f1fu,
                                              0x0f0f0f0fu, 0x07070707u, 0x03030303u, 0x01010101u};
  std::uint32_t color = 0;
  for (int k = 1; k <= 7; ++k) {
    const bool high = ((bits >> (8 - k)) & 1u) != 0;
    color += ((high ? c1 : c0) >> k) & kMasks[k];
  }
  return color;
}

bool GFXAdapter::tessellatePatchNoColor(VertexWriter& writer, const Texture* texture, const float* controls,
                                        std::uint32_t cols, std::uint32_t rows, float z) {
  if (cols > kMaxPatchColumns || !admitPatch(writer, cols, rows, sizeof(VertexUV))) return false;
  const PatchGrid grid = buildPatchGrid(texture, controls, cols);
  writePatch<VertexUV>(writer, grid, cols, rows, z, [](std::uint32_t, std::uint32_t, float) { return 0u; });
  commitPatch(writer, texture, cols, rows);
  return true;
}

bool GFXAdapter::tessellatePatchUniformColor(VertexWriter& writer, const Texture* texture,
                                             const float* controls, std::uint32_t cols, std::uint32_t rows,
                                             std::uint32_t color, float z) {
  if (cols > kMaxPatchColumns || !admitPatch(writer, cols, rows, sizeof(VertexColorUV))) return false;
  const PatchGrid grid = buildPatchGrid(texture, controls, cols);
  writePatch<VertexColorUV>(writer, grid, cols, rows, z,
                            [color](std::uint32_t, std::uint32_t, float) { return color; });
  commitPatch(writer, texture, cols, rows);
  return true;
}

bool GFXAdapter::tessellatePatchCornerColors(VertexWriter& writer, const Texture* texture,
                                             const float* controls, std::uint32_t cols, std::uint32_t rows,
                                             const std::uint32_t* cornerColors, float z) {
  if (cols > kMaxPatchColumns || !admitPatch(writer, cols, rows, sizeof(VertexColorUV))) return false;
  const PatchGrid grid = buildPatchGrid(texture, controls, cols);
  // Colours along each edge: [edge][column].
  std::uint32_t edgeColors[2][kMaxPatchColumns + 1];
  for (int edge = 0; edge < 2; ++edge) {
    const std::uint32_t start = cornerColors[2 * edge];
    const std::uint32_t end = cornerColors[2 * edge + 1];
    edgeColors[edge][0] = start;
    edgeColors[edge][cols] = end;
    if (cols == 2) {
      edgeColors[edge][1] = halfSum(start, end);
      continue;
    }
    const float step = 1.0f / static_cast<float>(cols);
    float t = step;
    for (std::uint32_t k = 1; k < cols; ++k) {
      edgeColors[edge][k] = blendBytes(start, end, static_cast<std::uint32_t>(t * 256.0f));
      t += step;
    }
  }
  writePatch<VertexColorUV>(writer, grid, cols, rows, z, [&](std::uint32_t r, std::uint32_t c, float s) {
    if (r == 0) return edgeColors[0][c];
    if (r == rows) return edgeColors[1][c];
    return blendBytes(edgeColors[0][c], edgeColors[1][c], static_cast<std::uint32_t>(s * 255.0f));
  });
  commitPatch(writer, texture, cols, rows);
  return true;
}

bool GFXAdapter::tessellateStripNoColor(VertexWriter& writer, const Texture* texture, const float* curve,
                                        const float* widths, const float* widthProfile,
                                        const float* /*alphaProfile*/, std::uint32_t rows, float z,
                                        std::uint32_t cols) {
  if (!admitPatch(writer, cols, rows, sizeof(VertexUV))) return false;
  writeStrip<VertexUV>(writer, curve, widths, widthProfile, rows, z, cols, [](float) { return 0u; });
  commitPatch(writer, texture, cols, rows);
  return true;
}

bool GFXAdapter::tessellateStripUniformColor(VertexWriter& writer, const Texture* texture, const float* curve,
                                             const float* widths, const float* widthProfile,
                                             const float* /*alphaProfile*/, std::uint32_t rows, float z,
                                             std::uint32_t cols, std::uint32_t color) {
  if (!admitPatch(writer, cols, rows, sizeof(VertexColorUV))) return false;
  writeStrip<VertexColorUV>(writer, curve, widths, widthProfile, rows, z, cols,
                            [color](float) { return color; });
  commitPatch(writer, texture, cols, rows);
  return true;
}

bool GFXAdapter::tessellateStripColors(VertexWriter& writer, const Texture* texture, const float* curve,
                                       const float* widths, const float* widthProfile,
                                       const float* alphaProfile, std::uint32_t rows, float z,
                                       std::uint32_t cols, const std::uint32_t* colors) {
  if (!admitPatch(writer, cols, rows, sizeof(VertexColorUV))) return false;
  writeStrip<VertexColorUV>(writer, curve, widths, widthProfile, rows, z, cols,
                            [&](float t) { return stripRowColor(colors, alphaProfile, t); });
  commitPatch(writer, texture, cols, rows);
  return true;
}

}  // namespace ORV
