/*
 * Gives an actor its visual state: alpha fades driven by events, the visual bounding box, and a
 * shadow strip laid on the ground below it. onOwnerLoaded comes first, as it picks the mode,
 * creates the shadow's buffers and registers for the events. After that update advances the fade,
 * while updateShadow casts a ray down, lays up to five points along the ground and has
 * buildShadowVertices turn them into a strip. drawShadow then uploads that strip and queues it, if
 * the last updateShadow left it visible. The settings come from the template, the changing state
 * from the component and its GraphicShadow.
 */
#include "engine/actors/GraphicComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/render/GFXAdapter.h"
#include "engine/resources/ResourceManager.h"

namespace ORV {

// While this is null, updateShadow leaves the shadow hidden.
IShadowGround* IShadowGround::s_instance = nullptr;

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// Room for the longest strip: five points with two vertices each, and four segments with two
// triangles (6 indices) each.
constexpr std::uint32_t kShadowVertexCount = 10;
constexpr std::uint32_t kShadowIndexCount = 24;
constexpr std::uint32_t kShadowPrimitiveKind = 10;

std::uint32_t packColor(float r, float g, float b, float a) {
  // Clamping keeps a channel from spilling into its neighbour, and the cast cuts the fraction off:
  // 0.5 gives 127, so white at half alpha packs to 0x7FFFFFFF.
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void GraphicComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TemplateActorComponent::serializeFields(serializer, flags);
  for (std::uint32_t& value : m_values) serializer.serializeU32("value", value);
  serializeBoundingBox2(serializer, "visualAABB", m_visualBox);
  serializer.serializeI32("spare", m_spare);
  serializer.serializeVector2("posOffset", m_visualOffset);
  serializer.serializeAngle("angleOffset", m_visualAngle);
  serializer.serializeColor("colorFactor", m_color);
  serializer.serializeI32("defaultMode", m_defaultMode);
  serializer.serializeI32("forceMode", m_forceMode);
  serializer.serializeI32("useShadow", m_shadowEnabled);
  serializer.serializeI32("shadowRotates", m_shadowRotates);
  serializer.serializeFilePath("shadowTextureFile", m_shadowTexture);
  serializer.serializeVector2("shadowSize", m_shadowSize);
  serializer.serializeF32("shadowAttenuation", m_shadowAlpha);
  serializer.serializeF32("shadowDist", m_shadowRayLength);
  serializer.serializeVector3("shadowOffsetPos", m_shadowOffset);
  serializer.serializeF32("shadowMaxSlope", m_shadowMaxSlope);
  serializer.serializeEnumBegin("blendmode", m_blend);
  for (std::int32_t label = 0; label < 20; ++label) serializer.serializeEnumLabel(label, "blend");
  serializer.serializeEnumEnd();
  serializer.serializeEnumBegin("secondBlend", m_secondBlend);
  for (std::int32_t label = 0; label < 7; ++label) serializer.serializeEnumLabel(label, "blend");
  serializer.serializeEnumEnd();
}

ActorComponent* GraphicComponent_Template::createComponent() const { return new GraphicComponent(); }

ClassId GraphicComponent_Template::getComponentClassId() const { return GraphicComponent::kClassId; }

// ============================================================================
// [SECTION] component
// ============================================================================

GraphicComponent::~GraphicComponent() { releaseShadow(); }

const GraphicComponent_Template* GraphicComponent::getGraphicTemplate() const {
  // Null when there is no template or it is of another type, which is why the callers test the
  // result.
  return dynamic_cast<const GraphicComponent_Template*>(m_template);
}

void GraphicComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  ActorComponent::serializeFields(serializer, flags);
  // The instance values below are handled only with the initial values flag; otherwise they keep
  // what they hold.
  if ((flags & SerializeFlags::kInitialValues) == 0) return;
  serializer.serializeColor("ColorFactor", m_secondaryColor);
  serializer.serializeColor("ColorFog", m_primaryColor);
  serializer.serializeU32("useStaticFog", m_storedWord);
  serializer.serializeI32("RenderInTarget", m_drawOnSecondList);
  serializer.serializeI32("mode", m_mode);
}

void GraphicComponent::onOwnerLoaded(LoadMode mode) {
  const GraphicComponent_Template* graphicTemplate = getGraphicTemplate();
  // A mode of -1 means none was chosen. With a stored mode of 3 and a default of 1, the 3 stays
  // unless m_forceMode is set, which makes it 1.
  if (graphicTemplate != nullptr && (m_mode == -1 || graphicTemplate->m_forceMode != 0)) {
    m_mode = graphicTemplate->m_defaultMode;
  }
  m_patchGrid[0] = 2;
  m_patchGrid[1] = 2;
  if (graphicTemplate != nullptr && graphicTemplate->m_shadowEnabled != 0) {
    // Both tests let this method run again without creating a second shadow or second buffers.
    if (m_shadow == nullptr) m_shadow = std::make_unique<GraphicShadow>();
    if (m_shadow->mesh.vertexBuffers[0] == nullptr) createShadowBuffers();
  }
  if (m_actor != nullptr) {
    m_actor->registerEventListener(EventShow::kClassId, this);
    m_actor->registerEventListener(EventReset::kClassId, this);
  }
}

void GraphicComponent::update(float dt) {
  if (m_actor != nullptr) {
    const GraphicComponent_Template* graphicTemplate = getGraphicTemplate();
    const Vector2 offset = graphicTemplate != nullptr ? graphicTemplate->m_visualOffset : Vector2();
    const Vector2 center = m_actor->getPos().xy() + offset;
    // The absolute values keep the box upright for a mirrored actor: scale (2, -4) at (10, 5)
    // without an offset gives (9, 3) to (11, 7).
    const Vector2 half = Vector2(std::fabs(m_actor->getScale().x), std::fabs(m_actor->getScale().y)) * 0.5f;
    m_actor->growBoundingBoxToWorldBox(BoundingBox2(center - half, center + half));
  }
  // Outside the actor test, so a fade advances even without an actor.
  updateAlphaFade(dt);
}

void GraphicComponent::onEvent(Event* event) {
  if (auto* show = dynamic_cast<EventShow*>(event)) {
    // Starting from the current alpha lets a new event take over a running fade without a jump.
    m_fadeStartAlpha = m_alpha;
    m_fadeTargetAlpha = show->m_alpha;
    m_fadeDuration = show->m_durationSec;
    if (m_fadeDuration <= 0.0f) {
      // An earlier fade may still have time left, but updateAlphaFade also tests the duration and
      // so does not resume it.
      m_alpha = m_fadeTargetAlpha;
    } else {
      m_fadeRemaining = m_fadeDuration;
    }
    m_pauseWhenFaded = show->m_pauseWhenDone != 0 ? 1u : 0u;
    m_destroyWhenFaded = show->m_destroyWhenDone != 0 ? 1u : 0u;
  } else if (dynamic_cast<EventReset*>(event) != nullptr) {
    // Full visibility at once, and zeroed times so that a running fade cannot change the alpha
    // again.
    m_alpha = 1.0f;
    m_fadeDuration = 0.0f;
    m_fadeRemaining = 0.0f;
  }
}

void GraphicComponent::onCheckpointLoaded() {
  // Ends a running fade in the same way as EventReset does, so its pause or destroy request is
  // dropped too.
  m_alpha = 1.0f;
  m_fadeDuration = 0.0f;
  m_fadeRemaining = 0.0f;
}

void GraphicComponent::updateAlphaFade(float dt) {
  if (!(m_fadeRemaining > 0.0f && m_fadeDuration > 0.0f)) return;
  m_fadeRemaining -= dt;
  if (m_fadeRemaining <= 0.0f) {
    // Set to the target itself, since the last step may overshoot the duration.
    m_alpha = m_fadeTargetAlpha;
    if (m_actor == nullptr) return;
    // Pausing wins when both flags are set.
    if (m_pauseWhenFaded != 0) {
      m_actor->pause();
    } else if (m_destroyWhenFaded != 0) {
      m_actor->requestDestroy();
    }
    return;
  }
  // Linear in the elapsed share: from 1 to 0 over 2 seconds with 0.5 left, the share is 0.75 and
  // the alpha 0.25.
  m_alpha =
      m_fadeStartAlpha + (1.0f - m_fadeRemaining / m_fadeDuration) * (m_fadeTargetAlpha - m_fadeStartAlpha);
}

// The result is in world coordinates: the template's box is scaled, then rotated while still
// relative to the actor, and moved to the actor's position last. A template box equal to a default
// one counts as not given, and the actor's own world box is returned instead.
BoundingBox2 GraphicComponent::computeLocalBoundingBox() {
  const GraphicComponent_Template* graphicTemplate = getGraphicTemplate();
  if (m_actor == nullptr) return BoundingBox2();
  const BoundingBox2 zero;
  if (graphicTemplate == nullptr || graphicTemplate->m_visualBox == zero) {
    m_actor->refreshWorldBox();
    return m_actor->getWorldBox();
  }
  const Vector2 scale = m_actor->getScale();
  BoundingBox2 box(
      Vector2(graphicTemplate->m_visualBox.min.x * scale.x, graphicTemplate->m_visualBox.min.y * scale.y),
      Vector2(graphicTemplate->m_visualBox.max.x * scale.x, graphicTemplate->m_visualBox.max.y * scale.y));
  // A negative scale turns the sides round: -1 to 2 scaled by -1 becomes 1 to -2, and the swap
  // makes it -2 to 1 again.
  if (box.min.x > box.max.x) std::swap(box.min.x, box.max.x);
  if (box.min.y > box.max.y) std::swap(box.min.y, box.max.y);
  rotateBoundingBox2(box, m_actor->getAngle());
  return box.translated(m_actor->getPos().xy());
}

GFXIndexBuffer* GraphicComponent::getPatchIndexBuffer() {
  GFXAdapter* adapter = GFXAdapter::instance();
  return adapter != nullptr ? adapter->getPatchIndexBuffer(m_patchGrid[0], m_patchGrid[1]) : nullptr;
}

// Works on its own copies of the sizes, so m_patchGrid is left alone.
GFXIndexBuffer* GraphicComponent::getPatchIndexBufferFor(std::uint32_t columns, std::uint32_t rows) {
  GFXAdapter* adapter = GFXAdapter::instance();
  return adapter != nullptr ? adapter->getPatchIndexBuffer(columns, rows) : nullptr;
}

// ============================================================================
// [SECTION] ground shadow
// ============================================================================

void GraphicComponent::createShadowBuffers() {
  // Frees buffers from an earlier call before their pointers are overwritten below.
  releaseShadowBuffers();
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter == nullptr || m_shadow == nullptr) return;
  DynamicMesh& mesh = m_shadow->mesh;
  for (GFXVertexBuffer*& buffer : mesh.vertexBuffers) {
    buffer =
        adapter->createVertexBuffer(kShadowVertexCount, VertexFormat::kColorUV, sizeof(ShadowVertex), 1, 6);
  }
  if (mesh.elements.empty()) mesh.addDefaultElement();
  MeshElement& element = mesh.elements.front();
  element.indexBuffer = adapter->createIndexBuffer(kShadowIndexCount, 0);
  std::uint16_t* indices = nullptr;
  adapter->lockIndexBuffer(element.indexBuffer, indices);
  if (indices != nullptr) {
    for (std::uint16_t k = 0; k < 4; ++k) {
      // Vertices come in pairs, one on each side of the strip, so segment k joins pairs k and k +
      // 1. Segment 0 gives 0, 1, 3 and 0, 3, 2; segment 3 gives 6, 7, 9 and 6, 9, 8, which reaches
      // the last of the ten vertices.
      const std::uint16_t quad[6] = {
          static_cast<std::uint16_t>(2 * k),     static_cast<std::uint16_t>(2 * k + 1),
          static_cast<std::uint16_t>(2 * k + 3), static_cast<std::uint16_t>(2 * k),
          static_cast<std::uint16_t>(2 * k + 3), static_cast<std::uint16_t>(2 * k + 2)};
      std::copy(quad, quad + 6, indices + 6 * k);
    }
  }
  adapter->unlockIndexBuffer(element.indexBuffer);
  element.count = kShadowIndexCount;
  requestShadowTexture();
  // Needed as well as the assignment in requestShadowTexture, which returns early when the texture
  // resource is already held.
  element.material.texture = m_shadow->texture;
  mesh.colorMultiplier = ColorRGBA::white();
}

void GraphicComponent::requestShadowTexture() {
  const GraphicComponent_Template* graphicTemplate = getGraphicTemplate();
  // updateShadow calls this again whenever it finds ground, so a request that failed is retried,
  // while one that succeeded is not repeated.
  if (m_shadow == nullptr || graphicTemplate == nullptr || graphicTemplate->m_shadowTexture.isEmpty() ||
      m_actor == nullptr || m_shadow->ownsTextureResource) {
    return;
  }
  m_shadow->textureResource = m_actor->addResource(ResourceType::kTexture, graphicTemplate->m_shadowTexture);
  // A result of 0 counts as failure; only a held resource is given back in releaseShadow.
  m_shadow->ownsTextureResource = m_shadow->textureResource != 0;
  // The element draws from the texture resource itself, found by its path.
  if (ResourceManager* resources = ResourceManager::instance()) {
    resources->findResource(m_shadow->texture, graphicTemplate->m_shadowTexture.getNameId(),
                            ResourceType::kTexture);
  }
  if (!m_shadow->mesh.elements.empty()) m_shadow->mesh.elements.front().material.texture = m_shadow->texture;
}

void GraphicComponent::releaseShadowBuffers() {
  GFXAdapter* adapter = GFXAdapter::instance();
  if (m_shadow == nullptr) return;
  DynamicMesh& mesh = m_shadow->mesh;
  for (GFXVertexBuffer*& buffer : mesh.vertexBuffers) {
    if (buffer != nullptr && adapter != nullptr) adapter->releaseVertexBuffer(buffer);
    // Cleared even without an adapter, because onOwnerLoaded and drawShadow read a null first
    // buffer as no buffers.
    buffer = nullptr;
  }
  if (!mesh.elements.empty() && mesh.elements.front().indexBuffer != nullptr) {
    if (adapter != nullptr) adapter->releaseIndexBuffer(mesh.elements.front().indexBuffer);
    mesh.elements.front().indexBuffer = nullptr;
  }
}

void GraphicComponent::releaseShadow() {
  if (m_shadow == nullptr) return;
  // The destructor gets here too, so m_actor must then be null or still alive.
  if (m_shadow->ownsTextureResource && m_actor != nullptr) m_actor->removeResource(m_shadow->textureResource);
  m_shadow->texture.reset();
  // Has to come before m_shadow is reset, since the buffer pointers are kept inside it.
  releaseShadowBuffers();
  m_shadow.reset();
}

void GraphicComponent::updateShadow(float angleRad) {
  const GraphicComponent_Template* graphicTemplate = getGraphicTemplate();
  if (m_shadow == nullptr || m_actor == nullptr || graphicTemplate == nullptr ||
      graphicTemplate->m_shadowEnabled == 0) {
    return;
  }
  GraphicShadow& shadow = *m_shadow;
  // Hidden until the end of the method, so each early return below leaves no shadow to draw.
  shadow.visible = false;
  // Points 1 to 3 are the left end, the hit and the right end. Points 0 and 4 join only where the
  // strip bends onto a neighbouring edge.
  shadow.firstPoint = 1;
  shadow.lastPoint = 3;
  IShadowGround* ground = IShadowGround::s_instance;
  if (ground == nullptr) return;

  const Vector3 actorPos = m_actor->getPos();
  Vector2 offset = graphicTemplate->m_shadowOffset.xy();
  if (graphicTemplate->m_shadowRotates != 0) offset = offset.rotated(std::fabs(angleRad));
  // Mirrored after the rotation, which uses the absolute angle, so a flipped actor gets the mirror
  // image of the unflipped offset.
  if (m_actor->isFlipped()) offset.x = -offset.x;
  const Vector2 origin = offset + actorPos.xy();
  const Vector2 end = origin - Vector2(0.0f, graphicTemplate->m_shadowRayLength);

  ShadowRayHit hits[15];
  // The outer min keeps the loop inside hits even if a larger count is reported.
  const std::uint32_t hitCount =
      std::min<std::uint32_t>(ground->rayCast(actorPos.z, origin, end, 2, hits, 15), 15);
  if (hitCount == 0) return;

  const ObjectHandle self = m_actor->getHandle();
  const ShadowRayHit* nearest = nullptr;
  ShadowEdge nearestEdge;
  for (std::uint32_t i = 0; i < hitCount; ++i) {
    const ShadowRayHit& hit = hits[i];
    // The actor must not cast a shadow on itself, neither on its own object here nor on an edge it
    // owns below.
    if (hit.object == self) continue;
    ShadowEdge edge;
    if (!ground->resolveEdge(hit.object, hit.edge, edge)) continue;
    if (edge.ownerActor == self || edge.noShadow) continue;
    ShadowEdge second;
    // A hit may name a second edge, and that edge can refuse the shadow as well. If it cannot be
    // resolved, the first edge alone decides.
    if (hit.secondEdge >= 0 && ground->resolveEdge(hit.object, hit.secondEdge, second) && second.noShadow)
      continue;
    if (nearest == nullptr || hit.t < nearest->t) {
      nearest = &hit;
      nearestEdge = edge;
    }
  }
  if (nearest == nullptr) return;

  // Fades with distance: a hit a quarter down the ray has t = 0.25 and strength 0.75, which
  // shrinks the strip's length and width and lowers its alpha.
  shadow.strength = 1.0f - nearest->t;
  const Vector2 d = nearestEdge.direction;
  // The absolute angle runs up to 180, so this refuses steep edges and also those running towards
  // negative x. Past this point d leads to the right, as left and right below rely on.
  if (std::fabs(std::atan2(d.y, d.x)) * kRadToDeg > 80.0f) return;

  const Vector2 actorScale = m_actor->getScale();
  // Half the strip's length: size 2 with both scales 1 and strength 0.75 gives 0.75.
  const float w = graphicTemplate->m_shadowSize.x * actorScale.x * shadow.scale * shadow.strength * 0.5f;
  const Vector2 h = origin + (end - origin) * nearest->t;
  Vector2 left = h - d * w;
  Vector2 right = h + d * w;
  const Vector2 edgeStart = nearestEdge.start;
  const Vector2 edgeEnd = edgeStart + d * nearestEdge.length;
  const float maxSlope = graphicTemplate->m_shadowMaxSlope;

  // Tells whether the strip may fold onto a neighbour: the joint must turn by 88 degrees or less
  // and the neighbour's slope must respect maxSlope, where 0 or less means no limit. From a level
  // edge to direction (0.6, 0.8) both angles are about 53 degrees, so a limit of 60 allows it and
  // 45 does not.
  auto bends = [&](const ShadowEdge& neighbour) {
    // Rounding can push the product of two unit vectors just past 1, where acos has no result.
    const float cosine = std::clamp(neighbour.direction.dot(d), -1.0f, 1.0f);
    const float jointDeg = std::acos(cosine) * kRadToDeg;
    const float slopeDeg = std::fabs(std::atan2(neighbour.direction.y, neighbour.direction.x)) * kRadToDeg;
    return jointDeg <= 88.0f && (maxSlope <= 0.0f || slopeDeg <= maxSlope);
  };

  const float leftDistance = (left - edgeEnd).length();
  // left lies on the edge's line, so being farther from the end than the edge is long means it
  // sticks out past the start. On an edge from x = 0 to 5, a hit at 0.5 with w = 1 puts left at
  // -0.5: distance 5.5, overhang 0.5.
  if (leftDistance > nearestEdge.length) {
    ObjectHandle previousPolyline;
    std::int32_t previousIndex = -1;
    ShadowEdge previous;
    const bool hasPrevious =
        ground->adjacentEdge(nearest->object, nearest->edge, false, previousPolyline, previousIndex) &&
        ground->resolveEdge(previousPolyline, previousIndex, previous);
    if (!hasPrevious) {
      left = edgeStart - d * 0.2f;
    } else if (leftDistance - nearestEdge.length > 0.3f) {
      if (bends(previous)) {
        left = edgeStart;
        shadow.firstPoint = 0;
        // The part of w not used up between the hit and the corner continues along the previous
        // edge: with w = 1 and the hit 0.5 from the corner, 0.5 is left.
        shadow.points[0] =
            Vector3(edgeStart - previous.direction * (w - (h - edgeStart).length()), actorPos.z);
      } else {
        left = edgeStart - d * 0.2f;
      }
    }
  }
  const float rightDistance = (right - edgeStart).length();
  // The same test at the other end, measured from the edge's start; a fold here adds point 4 and
  // follows the next edge forwards.
  if (rightDistance > nearestEdge.length) {
    ObjectHandle nextPolyline;
    std::int32_t nextIndex = -1;
    ShadowEdge next;
    const bool hasNext =
        ground->adjacentEdge(nearest->object, nearest->edge, true, nextPolyline, nextIndex) &&
        ground->resolveEdge(nextPolyline, nextIndex, next);
    if (!hasNext) {
      right = edgeEnd + d * 0.2f;
    } else if (rightDistance - nearestEdge.length > 0.3f) {
      if (bends(next)) {
        right = edgeEnd;
        shadow.lastPoint = 4;
        shadow.points[4] = Vector3(edgeEnd + next.direction * (w - (edgeEnd - h).length()), actorPos.z);
      } else {
        right = edgeEnd + d * 0.2f;
      }
    }
  }
  shadow.points[1] = Vector3(left, actorPos.z);
  shadow.points[2] = Vector3(h, actorPos.z);
  shadow.points[3] = Vector3(right, actorPos.z);
  requestShadowTexture();
  shadow.visible = true;
  buildShadowVertices();
}

void GraphicComponent::buildShadowVertices() {
  const GraphicComponent_Template* graphicTemplate = getGraphicTemplate();
  if (m_shadow == nullptr || m_actor == nullptr || graphicTemplate == nullptr) return;
  GraphicShadow& shadow = *m_shadow;
  const Vector2 actorScale = m_actor->getScale();
  const float e = graphicTemplate->m_shadowSize.y * actorScale.y * shadow.strength * 0.5f;
  const float stripLength = graphicTemplate->m_shadowSize.x * actorScale.x * shadow.scale;
  const std::uint32_t color = packColor(1.0f, 1.0f, 1.0f, shadow.strength * graphicTemplate->m_shadowAlpha);

  float s = 0.0f;
  Vector2 previousNormal;
  Vector2 u;
  std::uint32_t v = 0;
  for (std::uint32_t i = shadow.firstPoint; i < shadow.lastPoint; ++i) {
    const Vector3 p = shadow.points[i];
    const Vector2 segment = shadow.points[i + 1].xy() - p.xy();
    const float segmentLength = segment.length();
    // Two points in the same place give a zero direction instead of a division by zero.
    u = segmentLength > 0.0f ? segment / segmentLength : Vector2();
    Vector2 n(-u.y, u.x);
    // At an inner point the normals of the two meeting segments are averaged, so both share one
    // pair of vertices and the strip has no gap at the fold.
    if (i > shadow.firstPoint) n = ((n + previousNormal) * 0.5f).normalized();
    // Keeps the segment's own normal, not the average, for the next joint.
    previousNormal = Vector2(-u.y, u.x);
    shadow.vertices[v++] = ShadowVertex{Vector3(p.xy() - n * e, p.z), color, Vector2(s, 0.0f)};
    shadow.vertices[v++] = ShadowVertex{Vector3(p.xy() + n * e, p.z), color, Vector2(s, 1.0f)};
    // The texture coordinate grows with the distance covered: at full strength, size 2 and no
    // folds, the middle point gets 0.5. A zero length leaves it at 0 rather than dividing by it.
    if (stripLength != 0.0f) s += segmentLength / stripLength;
  }
  const Vector3 last = shadow.points[shadow.lastPoint];
  // Points against the segment's normal, so the last pair keeps the side order of the earlier
  // pairs, which the fixed indices depend on.
  const Vector2 side(u.y, -u.x);
  shadow.vertices[v++] = ShadowVertex{Vector3(last.xy() + side * e, last.z), color, Vector2(1.0f, 0.0f)};
  shadow.vertices[v++] = ShadowVertex{Vector3(last.xy() - side * e, last.z), color, Vector2(1.0f, 1.0f)};
}

void GraphicComponent::drawShadow() {
  GFXAdapter* adapter = GFXAdapter::instance();
  const GraphicComponent_Template* graphicTemplate = getGraphicTemplate();
  if (m_shadow == nullptr || !m_shadow->visible || adapter == nullptr || m_actor == nullptr ||
      graphicTemplate == nullptr) {
    return;
  }
  GraphicShadow& shadow = *m_shadow;
  DynamicMesh& mesh = shadow.mesh;
  if (mesh.elements.empty() || mesh.vertexBuffers[0] == nullptr) return;
  // Switched before the buffer is fetched, so that two draws in a row do not write to the same
  // one.
  mesh.current = 1 - mesh.current;
  const std::uint32_t segments = shadow.lastPoint - shadow.firstPoint;
  // Only the segments in use are drawn: three points make 2 segments, 12 indices and 6 vertices.
  // The index buffer itself stays unchanged, as the vertices are packed from 0 whichever point
  // comes first.
  mesh.elements.front().count = 6 * segments;
  GFXVertexBuffer* buffer = mesh.getDrawnBuffer();
  void* block = nullptr;
  adapter->lockVertexBuffer(buffer, block);
  if (block != nullptr) {
    auto* out = static_cast<ShadowVertex*>(block);
    for (std::uint32_t i = 0; i < 2 * segments + 2; ++i) {
      out[i] = shadow.vertices[i];
      // 0xAARRGGBB to the renderer's red-first byte order (0xAABBGGRR).
      const std::uint32_t c = shadow.vertices[i].color;
      // Alpha and green stay in place while red and blue trade places: 0x80112233 becomes
      // 0x80332211.
      out[i].color = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
    }
  }
  adapter->unlockVertexBuffer(buffer);
  // The depth passed is 0.01 less than the actor's z, shifted by the template: z = 1 with no
  // offset gives 0.99.
  adapter->addPrimitive(&mesh, kShadowPrimitiveKind, nullptr, static_cast<std::uint32_t>(m_drawOnSecondList),
                        m_actor->getPos().z - 0.01f + graphicTemplate->m_shadowOffset.z);
}

}  // namespace ORV
