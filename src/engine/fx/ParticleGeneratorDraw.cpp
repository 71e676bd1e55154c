// The drawing side of ParticleGenerator: one textured mesh per generator per frame, tinted by the
// colour zones reported to it and by its owner's colours; the emitter transform and its box.
#include <algorithm>
#include <cmath>

#include "engine/fx/ParticleGenerator.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/GFXPrimitiveList.h"
#include "engine/render/Texture.h"
#include "engine/render/UVAtlas.h"
#include "engine/resources/Resource.h"

namespace ORV {

namespace {

/// 0xAARRGGBB to the vertex byte order (red first in memory).
std::uint32_t toVertexColor(std::uint32_t argb) {
  // Alpha and green keep their bits while red and blue trade places: 0xFF102030 becomes
  // 0xFF302010, which a little-endian machine stores as 10 20 30 FF.
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector comes back as zero instead of dividing by zero. In writeQuad a particle at rest
// therefore gets zero axes, and its velocity-aligned quad collapses to a point instead of holding
// NaN corners.
Vector3 normalizedOrZero(const Vector3& v) {
  const float length = v.length();
  return length > 0.0f ? v * (1.0f / length) : Vector3();
}

}  // namespace

// ============================================================================
// [SECTION] colour zones
// ============================================================================

void ParticleGenerator::addColorZone(const ParticleColorZone& zone) {
  if (m_params.m_ignoreColorZones != 0) return;
  // Capacity goes 0, 2, 4, 8 and so on. draw empties the list with clear, which keeps the
  // capacity, so a steady number of zones stops allocating after the first frames.
  if (m_colorZones.size() == m_colorZones.capacity())
    m_colorZones.reserve(std::max<std::size_t>(2, 2 * m_colorZones.size()));
  m_colorZones.push_back(zone);
}

// Blends from white toward the summed zone colours by the total weight, capped at 1. Only mode 1
// zones add weight; a mode 0 zone adds its colour alone, so it shows only when a mode 1 zone is
// also in reach. Other modes add nothing.
void ParticleGenerator::computeZoneColor() {
  if (m_colorZones.empty()) {
    m_zoneColor = ColorRGBA::white();
    return;
  }
  float sum[3] = {0.0f, 0.0f, 0.0f};
  float weight = 0.0f;
  const Vector3& emitter = m_params.m_pos;
  const BoundingBox2& box = m_params.m_boundingBox;
  for (const ParticleColorZone& zone : m_colorZones) {
    float distance = 0.0f;
    if (zone.boxDistance != 0) {
      // Distance from the zone to the box, not to the emitter point: the larger overshoot of the
      // two axes, joined with the depth difference. For a box from (0,0) to (4,2) and a zone at
      // (7,3), ex is 3 and ey is 1, so e is 3; with dz 4 the distance is 5. Inside the box only dz
      // counts.
      const Vector2 centre = box.center();
      const Vector2 half = box.size() * 0.5f;
      const float ex = std::max(std::fabs(zone.position.x - centre.x) - half.x, 0.0f);
      const float ey = std::max(std::fabs(zone.position.y - centre.y) - half.y, 0.0f);
      const float dz = emitter.z - zone.position.z;
      const float e = std::max(ex, ey);
      distance = std::sqrt(dz * dz + e * e);
    } else {
      distance = (zone.position - emitter).length();
    }
    if (distance >= zone.outerRadius) continue;
    if (zone.mode == 1) {
      if (distance < zone.innerRadius) {
        for (int k = 0; k < 3; ++k) sum[k] += zone.color[k];
        weight = 1.0f;
      } else {
        // Falls linearly from 1 at the inner radius to 0 at the outer one. With radii 2 and 6 and
        // distance 3, f is 0.75; a red of 0.4 then adds 0.3, and if this is the only zone the
        // final red is 1 + (0.3 - 1) * 0.75 = 0.475.
        const float span = zone.outerRadius - zone.innerRadius;
        const float f = span > 0.0f ? 1.0f - (distance - zone.innerRadius) / span : 1.0f;
        for (int k = 0; k < 3; ++k) sum[k] += f * zone.color[k];
        weight += f;
      }
    } else if (zone.mode == 0) {
      for (int k = 0; k < 3; ++k) sum[k] += zone.color[k];
    }
  }
  const float w = std::min(weight, 1.0f);
  m_zoneColor =
      ColorRGBA(1.0f + (sum[0] - 1.0f) * w, 1.0f + (sum[1] - 1.0f) * w, 1.0f + (sum[2] - 1.0f) * w, 1.0f);
}

// ============================================================================
// [SECTION] emitter transform
// ============================================================================

void ParticleGenerator::rebuildTransform() {
  // Must run again after the position, angle, scale or local offset changes, because draw and
  // transformComputedBox use the stored m_transform as it is.
  const Vector3& pos = m_params.m_pos;
  Matrix44 m = Matrix44::identity();
  if (m_params.m_useTransform != 0) {
    const float c = std::cos(m_emitterAngle);
    const float s = std::sin(m_emitterAngle);
    Matrix44 r = Matrix44::identity();
    r.m[0][0] = m_emitterScale.x * c;
    r.m[0][1] = m_emitterScale.x * s;
    r.m[1][0] = -m_emitterScale.y * s;
    r.m[1][1] = m_emitterScale.y * c;
    if (m_params.m_localSpace != 0) {
      m = r;
    } else {
      // Shifts the emitter to the origin, turns and scales, then shifts back, so the emitter's own
      // position stays fixed. With the emitter at (10,0), a quarter turn and scale 1, the point
      // (12,0) goes to (2,0), (0,2) and finally (10,2).
      Matrix44 about;
      multiplyMatrix4(about, Matrix44::translation(-pos.x, -pos.y, -pos.z), r);
      multiplyMatrix4(m, about, Matrix44::translation(pos.x, pos.y, pos.z));
    }
  }
  if (m_params.m_localSpace != 0) {
    // The local offset is scaled with the emitter but not turned by its angle. This translation
    // also applies when m_useTransform is off, since local-space particles still have to be
    // brought to the emitter.
    const Vector2 offset(m_params.m_localOffset.x * m_emitterScale.x + pos.x,
                         m_params.m_localOffset.y * m_emitterScale.y + pos.y);
    Matrix44 moved;
    multiplyMatrix4(moved, m, Matrix44::translation(offset.x, offset.y, pos.z));
    m = moved;
  }
  m_transform = m;
}

// Replaces the box in place, so it may run only once per freshly computed box; a second call would
// transform the result again. m_transform has to be up to date before it.
void ParticleGenerator::transformComputedBox() {
  BoundingBox2 box = m_params.m_computedBox;
  const Vector3& pos = m_params.m_pos;
  // In local space m_transform adds the emitter position itself, so it is taken out first or it
  // would count twice.
  if (m_params.m_localSpace != 0) box = box.translated(Vector2(-pos.x, -pos.y));
  // After a rotation any corner can be the extreme one, so all four are transformed and a new
  // axis-aligned box is grown around them.
  const Vector2 corners[4] = {box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}};
  BoundingBox2 out = BoundingBox2::empty();
  for (const Vector2& corner : corners) {
    float p[4];
    transformPoint4(m_transform, corner.x, corner.y, pos.z, p);
    out.addPoint(Vector2(p[0], p[1]));
  }
  m_params.m_computedBox = out;
}

// ============================================================================
// [SECTION] drawing
// ============================================================================

void ParticleGenerator::draw() {
  GFXAdapter* adapter = GFXAdapter::instance();
  const Resource* resource = m_params.m_texture.get();
  const bool ready = resource != nullptr && resource->isLoaded();
  if (m_params.m_hidden == 0 && adapter != nullptr && m_drawable != 0 && ready && m_activeCount != 0 &&
      !m_mesh.elements.empty()) {
    // Uses the zones reported since the last draw, so they have to arrive before this call.
    if (m_params.m_ignoreColorZones == 0) computeZoneColor();
    // Switches between buffers 0 and 1, so the vertices written now do not overwrite those
    // submitted by the previous draw.
    m_mesh.current ^= 1u;
    GFXVertexBuffer* buffer = m_mesh.vertexBuffers[m_mesh.current];
    std::uint32_t written = 0;
    if (buffer != nullptr) {
      void* block = nullptr;
      adapter->lockVertexBuffer(buffer, block);
      if (m_visibleCount != 0) {
        written = block != nullptr ? writeQuads(static_cast<ParticleVertex*>(block))
                                   : std::min(m_visibleCount, m_vertexCount / 4);
      }
      adapter->unlockVertexBuffer(buffer);
    }
    if (m_params.m_depthSpread != 0) {
      // the depth-sorted submission is not made: the doubled buffers stay unused
      m_visibleCount = 0;
    } else if (written != 0) {
      // Each quad takes four vertices and six indices, so 10 quads give a count of 60. The index
      // buffer is sized by the larger of capacity and written because the hand-placed list is
      // limited by the vertex buffer, not by m_capacity.
      MeshElement& element = m_mesh.elements[0];
      element.count = 6 * written;
      element.indexBuffer = adapter->getQuadIndexBuffer(6 * std::max(m_capacity, written));
      element.material.texture = m_params.m_texture;
      element.material.blendMode = static_cast<std::uint32_t>(m_params.m_blendMode);
      // Tests the same flags as the doubled texture coordinates in writeQuads; the two have to
      // change together.
      element.material.addressModeU = m_params.m_mirrorU != 0 ? 1u : 2u;
      element.material.addressModeV = m_params.m_mirrorV != 0 ? 1u : 2u;
      ColorRGBA color = m_params.m_ignoreColorZones != 0
                            ? ColorRGBA::white()
                            : ColorRGBA(m_zoneColor.r, m_zoneColor.g, m_zoneColor.b, 1.0f);
      // The tints multiply: a zone red of 0.5 and a component red of 0.8 give 0.4. The zone part
      // has alpha 1, so zones never alter transparency, which comes from the component colour and
      // m_componentAlpha.
      color = ColorRGBA(color.r * m_componentColor.r, color.g * m_componentColor.g,
                        color.b * m_componentColor.b, color.a * m_componentColor.a * m_componentAlpha);
      m_mesh.colorMultiplier = color;
      m_mesh.matrix =
          (m_params.m_useTransform != 0 || m_params.m_localSpace != 0) ? m_transform : Matrix44::identity();
      if (m_screenSpace != 0) {
        const auto width = static_cast<float>(adapter->getScreenWidth());
        adapter->add2DPrimitive(0, GFXPrimitiveKind::kMesh, &m_mesh, 1, m_params.m_pos.x, m_params.m_pos.y,
                                width, -width);
      } else {
        // The depth passed with the primitive is the emitter's z or the fixed depth, plus the
        // offset; it is one value for the whole mesh, not one per particle.
        const float depth = m_params.m_depthOffset +
                            (m_params.m_useEmitterDepth != 0 ? m_params.m_pos.z : m_params.m_fixedDepth);
        adapter->addPrimitive(&m_mesh, GFXPrimitiveKind::kMesh, nullptr, m_secondList, depth);
      }
    }
  }
  // Runs even when nothing was drawn; otherwise the zones of hidden or unloaded frames would pile
  // up and tint a later one.
  m_colorZones.clear();
}

// Writes the live particles as consecutive quads and returns their number. Dead ones are skipped
// without leaving a gap, which draw relies on when it submits the first 6 * written indices.
// Particles beyond the buffer's room are left out.
std::uint32_t ParticleGenerator::writeQuads(ParticleVertex* out) {
  const std::uint32_t room = m_vertexCount / 4;
  const Vector2 uvScale(m_params.m_mirrorU != 0 ? 2.0f : 1.0f, m_params.m_mirrorV != 0 ? 2.0f : 1.0f);
  GFXAdapter* adapter = GFXAdapter::instance();
  const Matrix44* view = adapter != nullptr ? adapter->getViewMatrix() : nullptr;
  std::uint32_t written = 0;
  if (m_params.m_updateMode == ParticleUpdateMode::kHandPlaced) {
    for (const ParticleState* p = m_handPlacedHead; p != nullptr && written < room; p = p->next) {
      if (!p->isAlive()) continue;
      writeQuad(*p, out + 4 * written, uvScale, view);
      ++written;
    }
  } else {
    // Walks every slot up to the capacity, not just the first m_activeCount, because a dead slot
    // may lie between live ones.
    for (std::uint32_t i = 0; i < m_capacity && written < room; ++i) {
      const ParticleState& p = m_particles[i];
      if (!p.isAlive()) continue;
      writeQuad(p, out + 4 * written, uvScale, view);
      ++written;
    }
  }
  return written;
}

void ParticleGenerator::writeQuad(const ParticleState& p, ParticleVertex* out, const Vector2& uvScale,
                                  const Matrix44* view) {
  float uA = 0.0f, vA = 0.0f, uB = 1.0f, vB = 1.0f;
  const auto* resource = m_params.m_texture.get();
  const auto* texture = resource != nullptr && resource->isKindOf(Texture::kClassId)
                            ? static_cast<const Texture*>(resource)
                            : nullptr;
  // A negative frame, a resource of another class or a texture without an atlas keeps the full 0
  // to 1 rectangle.
  if (p.frame >= 0 && texture != nullptr && texture->getAtlas() != nullptr) {
    const UVRect rect = texture->getAtlas()->getUV(p.frame);
    uA = rect.left;
    vA = rect.top;
    uB = rect.right;
    vB = rect.bottom;
  }
  if ((p.flags & ParticleFlags::kFlipU) != 0) std::swap(uA, uB);
  if ((p.flags & ParticleFlags::kFlipV) != 0) std::swap(vA, vB);
  // The scale applies to atlas rectangles too: with a factor of 2, a range of 0.25 to 0.5 becomes
  // 0.5 to 1.
  uA *= uvScale.x;
  uB *= uvScale.x;
  vA *= uvScale.y;
  vB *= uvScale.y;
  const std::uint32_t color = toVertexColor(p.color);
  const Vector3& at = p.position;
  const auto put = [&](int k, const Vector3& position, float u, float v) {
    out[k] = ParticleVertex{position.x, position.y, position.z, color, u, v};
  };

  const bool noPivot = std::fabs(p.pivotOffset.x) <= 0.00001f && std::fabs(p.pivotOffset.y) <= 0.00001f;
  if (m_params.m_orientation == 2) {
    const Vector3 d = normalizedOrZero(p.velocity);
    // The view matrix's third column serves as the viewing axis, with z as the fallback when there
    // is no view. Its cross product with the velocity gives the side axis, so the quad lies along
    // the motion and turns its face to the viewer.
    const Vector3 c =
        view != nullptr ? Vector3(view->m[0][2], view->m[1][2], view->m[2][2]) : Vector3(0, 0, 1);
    const Vector3 s = normalizedOrZero(cross(c, d));
    const float w = p.size.x;
    const float h = p.size.y;
    // The particle's own offset only decides whether a pivot applies; the amount is
    // m_params.m_pivot as a fraction of the size. With w 2 and pivot.x 0.25 the side runs from
    // -1.5 to 0.5: still 2 wide, moved by -0.5.
    const Vector2 pivot = noPivot ? Vector2() : m_params.m_pivot;
    const float lowS = -(w * 0.5f + w * pivot.x);
    const float highS = w * 0.5f - w * pivot.x;
    const float lowD = -(h * 0.5f + h * pivot.y);
    const float highD = h * 0.5f - h * pivot.y;
    // Here u runs from the leading edge to the trailing edge and v runs across, unlike the rotated
    // quads below.
    put(0, at + s * lowS + d * highD, uA, vA);
    put(1, at + s * lowS + d * lowD, uB, vA);
    put(2, at + s * highS + d * lowD, uB, vB);
    put(3, at + s * highS + d * highD, uA, vB);
    return;
  }
  const float c = std::cos(p.angle);
  const float s = std::sin(p.angle);
  const auto rotated = [&](float x, float y) { return at + Vector3(x * c - y * s, x * s + y * c, 0.0f); };
  const float hx = p.size.x * 0.5f;
  const float hy = p.size.y * 0.5f;
  if (noPivot) {
    put(0, rotated(-hx, hy), uA, vA);
    put(1, rotated(-hx, -hy), uA, vB);
    put(2, rotated(hx, -hy), uB, vB);
    put(3, rotated(hx, hy), uB, vA);
  } else {
    // The offset is added before the rotation, so the quad swings around p.position. With ox 1 and
    // a width of 2, x runs from 0 to 2 and the particle's position sits on the edge.
    const float ox = p.pivotOffset.x;
    const float oy = p.pivotOffset.y;
    put(0, rotated(ox - hx, oy - hy), uA, vA);
    put(1, rotated(ox - hx, oy + hy), uA, vB);
    put(2, rotated(ox + hx, oy + hy), uB, vB);
    put(3, rotated(ox + hx, oy - hy), uB, vA);
  }
}

}  // namespace ORV
