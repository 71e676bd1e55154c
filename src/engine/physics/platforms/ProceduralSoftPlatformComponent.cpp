/*
 * Simulates and draws a rope-like strip that starts at its actor and, unless the end is loose, is
 * held at an offset from it. Loading the owner runs build, which lays out a row of particles and
 * links from the template and gives them to a soft platform. Each update steps that platform,
 * moves the held ends with the actor and has rebuildCurve turn the particle positions into an
 * actor-local bezier curve; draw then bends the patch chain along the curve and adds the cap
 * sprites. Curve point i belongs to particle i, so both lists must keep the same length.
 */
#include "engine/physics/platforms/ProceduralSoftPlatformComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/CSerializerObject.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/platforms/SoftPlatform.h"
#include "engine/physics/platforms/SwingSoftPlatform.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/GFXPrimitiveList.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

namespace {

/// An angle stored as the bits of an f32 in a four-byte unsigned slot.
void serializeAngleBits(CSerializerObject& s, const char* name, float& value) {
  s.serializeAngle(name, value);
}

// Clamping first keeps an out-of-range channel from spilling into its neighbours once shifted. The
// fraction is cut off, so 0.5 gives 127.
std::uint32_t packChannel(float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

// Turns v by a radians from the x axis towards the y axis: (1, 0) with a quarter turn becomes (0,
// 1).
Vector2 rotate(Vector2 v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

ProceduralSoftPlatformComponent_Template::ProceduralSoftPlatformComponent_Template() {
  m_chain.unitsPerRow = 0.1f;
}

void ProceduralSoftPlatformComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  s.serializeI32("swingRope", m_swingRope);
  s.serializeFilePath("gameMaterial", m_gameMaterial);
  s.serializeI32("looseEnd", m_looseEnd);
  s.serializeF32("phantomPushFactor", m_phantomPushFactor);
  s.serializeF32("weightFactor", m_weightFactor);
  s.serializeF32("landingFactor", m_landingFactor);
  s.serializeF32("hitFactor", m_hitFactor);
  s.serializeF32("impulseFactor", m_impulseFactor);
  s.serializeI32("makePolyline", m_makePolyline);
  s.serializeF32("forceFieldMultiplier", m_forceFieldMultiplier);
  s.serializeF32("gravityMultiplier", m_gravityMultiplier);
  serializeAngleBits(s, "angleMin", m_angleMin);
  serializeAngleBits(s, "angleMax", m_angleMax);
  s.serializeF32("lengthMin", m_lengthMin);
  s.serializeF32("lengthMax", m_lengthMax);
  s.serializeF32("stiffness", m_stiffness);
  s.serializeF32("damping", m_damping);
  s.serializeI32("angleLimited", m_angleLimited);
  s.serializeI32("lengthLimited", m_lengthLimited);
  s.serializeF32("lengthFactor", m_lengthFactor);
  s.serializeF32("segmentLength", m_segmentLength);
  if (s.openGroup("chain")) {
    m_chain.serialize(s, flags);
    s.closeGroup();
  }
  s.serializeFilePath("startCapTexture", m_startCapTexture);
  s.serializeFilePath("endCapTexture", m_endCapTexture);
  s.serializeU32("samplesPerSegment", m_samplesPerSegment);
}

ActorComponent* ProceduralSoftPlatformComponent_Template::createComponent() const {
  return new ProceduralSoftPlatformComponent();
}

ClassId ProceduralSoftPlatformComponent_Template::getComponentClassId() const {
  return ProceduralSoftPlatformComponent::kClassId;
}

ProceduralSoftPlatformComponent::ProceduralSoftPlatformComponent() = default;

// The soft platform is destroyed before the cap textures are released from the actor. An entry of
// 0 means that cap was never added.
ProceduralSoftPlatformComponent::~ProceduralSoftPlatformComponent() {
  m_softPlatform.reset();
  if (m_actor != nullptr) {
    if (m_startCapEntry != 0) m_actor->removeResource(m_startCapEntry);
    if (m_endCapEntry != 0) m_actor->removeResource(m_endCapEntry);
  }
  m_startCapTexture.reset();
  m_endCapTexture.reset();
}

const ProceduralSoftPlatformComponent_Template* ProceduralSoftPlatformComponent::proceduralTemplate() const {
  return dynamic_cast<const ProceduralSoftPlatformComponent_Template*>(m_template);
}

void ProceduralSoftPlatformComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent::serializeFields(s, flags);
  // The base fields are handled for every flag value; the fields below only when at least one bit
  // of this mask is set.
  if ((flags & 0xC3u) == 0) return;
  s.serializeVector3("endOffset", m_endOffset);
  s.serializeI32("drawStartCap", m_drawStartCap);
  s.serializeI32("drawEndCap", m_drawEndCap);
  s.serializeI32("settleOnBuild", m_settleOnBuild);
}

void ProceduralSoftPlatformComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_actor->setUpdateType(UpdateType::Always, false);
  if (const ProceduralSoftPlatformComponent_Template* tpl = proceduralTemplate()) {
    m_patchChain.initFromTemplate(tpl->m_chain, m_actor->getResourceGroup());
    // The chain's main colour is the secondary one and the primary is its blend. drawCap also uses
    // the secondary colour, so caps and strip match.
    m_patchChain.colour = getSecondaryColor();
    m_patchChain.colourBlend = getPrimaryColor();
    // the caps draw from the texture resources themselves, found by their paths
    const auto addCap = [&](const FilePath& path, std::uint32_t& entry, ResourceHandle& handle) {
      // A non-zero entry means the texture was already added, so loading the owner again does not
      // add it twice.
      if (path.isEmpty() || entry != 0) return;
      entry = m_actor->addResource(ResourceType::kTexture, path);
      if (ResourceManager* resources = ResourceManager::instance())
        resources->findResource(handle, path.getNameId(), ResourceType::kTexture);
    };
    addCap(tpl->m_startCapTexture, m_startCapEntry, m_startCapTexture);
    addCap(tpl->m_endCapTexture, m_endCapEntry, m_endCapTexture);
  }
  build();
}

// Can be run again: the previous platform is dropped and the curve cleared before new ones are
// laid out. Particles start on a straight line along the actor's x axis, whatever the direction of
// m_endOffset; only the last one is then moved to the offset.
void ProceduralSoftPlatformComponent::build() {
  const ProceduralSoftPlatformComponent_Template* tpl = proceduralTemplate();
  if (tpl == nullptr || m_actor == nullptr) return;
  m_softPlatform.reset();
  if (tpl->m_swingRope != 0) {
    m_softPlatform = std::make_unique<SwingSoftPlatform>();
  } else {
    m_softPlatform = std::make_unique<SoftPlatform>();
  }
  m_softPlatform->setOwner(m_actor);
  if (tpl->m_gameMaterial.getNameId() != FilePath().getNameId()) {
    if (TemplateDatabase* database = TemplateDatabase::instance()) {
      // The platform receives just the material's name id below, so the template behind the path
      // is requested here.
      database->requestTemplate(tpl->m_gameMaterial, m_actor->getResourceGroup());
    }
  }
  SoftPlatformInitData data;
  data.m_depth = m_actor->getPos().z;
  data.m_phantomPushFactor = tpl->m_phantomPushFactor;
  data.m_weightFactor = tpl->m_weightFactor;
  data.m_landingFactor = tpl->m_landingFactor;
  data.m_hitFactor = tpl->m_hitFactor;
  data.m_impulseFactor = tpl->m_impulseFactor;
  data.m_gameMaterial = tpl->m_gameMaterial.getNameId();
  data.m_makePolyline = std::uint32_t(tpl->m_makePolyline);

  m_curve.clear();
  // The distance is measured in three dimensions, so a depth offset also lengthens the strip.
  const float reach = std::sqrt(m_endOffset.x * m_endOffset.x + m_endOffset.y * m_endOffset.y +
                                m_endOffset.z * m_endOffset.z);
  // a segment length of zero or less lays out nothing rather than dividing by it
  const float count = tpl->m_segmentLength > 0.0f ? reach * tpl->m_lengthFactor / tpl->m_segmentLength : 0.0f;
  // The count is cut to a whole number and capped at 4096; an infinite one gives 0. With an end
  // offset of (3, 4, 0), a length factor of 1.5 and segments of 0.5, reach is 5 and n is 15, which
  // puts the last point at 7.0.
  const std::uint32_t n = count > 0.0f && std::isfinite(count) ? std::uint32_t(std::min(count, 4096.0f)) : 0u;
  for (std::uint32_t i = 0; i < n; ++i) {
    BezierPoint point;
    point.position = Vector3(float(i) * tpl->m_segmentLength, 0.0f, 0.0f);
    // Both handles sit on the point for now; rebuildCurve gives them a direction once the
    // particles move.
    point.inTangent = point.position;
    point.outTangent = point.position;
    m_curve.points.push_back(point);
  }
  m_curve.rebuildSegments(tpl->m_samplesPerSegment);

  // The layout uses the actor's bound or initial pose, whereas setEndOffset and update work from
  // its current one.
  const Vector3 origin = m_actor->getBoundOrInitialPosition();
  const float angle = m_actor->getBoundOrInitialAngle();
  for (std::uint32_t i = 0; i < n; ++i) {
    SoftPlatformParticleDesc particle;
    const Vector3& local = m_curve.points[i].position;
    particle.m_position = Vector2(origin.x, origin.y) + rotate({local.x, local.y}, angle);
    // The first particle is always fixed, and the last one too unless the template asks for a
    // loose end.
    particle.m_fixed = (i == 0 || (i + 1 == n && tpl->m_looseEnd == 0)) ? 1u : 0u;
    particle.m_gravityMultiplier = tpl->m_gravityMultiplier;
    particle.m_forceFieldMultiplier = tpl->m_forceFieldMultiplier;
    data.m_particles.push_back(particle);
  }
  // Links join neighbours, so n particles give n - 1 links. Comparing i + 1 with n, rather than i
  // with n - 1, avoids unsigned wrap-around when n is 0.
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    SoftPlatformLinkDesc link;
    link.m_first = i;
    link.m_second = i + 1;
    link.m_angleMin = tpl->m_angleMin;
    link.m_angleMax = tpl->m_angleMax;
    link.m_lengthMin = tpl->m_lengthMin;
    link.m_lengthMax = tpl->m_lengthMax;
    link.m_stiffness = tpl->m_stiffness;
    link.m_damping = tpl->m_damping;
    link.m_angleLimited = std::uint32_t(tpl->m_angleLimited);
    link.m_lengthLimited = std::uint32_t(tpl->m_lengthLimited);
    data.m_links.push_back(link);
  }
  // The platform is active while it is initialised, stretched and settled, then switched off until
  // onActivated.
  m_softPlatform->setActive(true);
  m_softPlatform->init(data);
  // Has to follow init, which supplies the particles this call looks up, and precede settling, so
  // the constraints are solved with the end in its final place.
  setEndOffset(m_endOffset);
  if (m_settleOnBuild != 0) {
    if (PhysWorld* world = PhysWorld::instance()) world->settleConstraints(m_actor->getHandle().value());
  }
  m_softPlatform->setActive(false);
}

// The offset is stored even when there is no platform yet, and build applies it later. The last
// body is moved here even if its end is loose; update afterwards leaves a loose end to the
// simulation.
void ProceduralSoftPlatformComponent::setEndOffset(const Vector3& offset) {
  m_endOffset = offset;
  if (m_softPlatform == nullptr || m_actor == nullptr || m_softPlatform->getParticles().empty()) return;
  PhysBody* last = m_softPlatform->getParticles().back().m_body;
  if (last == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  const Vector2 end = Vector2(pos.x, pos.y) + rotate({offset.x, offset.y}, m_actor->getAngle());
  last->setPosition(Vector3(end.x, end.y, pos.z + offset.z));
}

void ProceduralSoftPlatformComponent::onActivated() {
  if (m_softPlatform != nullptr) m_softPlatform->setActive(true);
}

void ProceduralSoftPlatformComponent::onDeactivated() {
  if (m_softPlatform != nullptr) m_softPlatform->setActive(false);
}

void ProceduralSoftPlatformComponent::onEvent(Event* event) {
  GraphicComponent::onEvent(event);
  if (m_softPlatform != nullptr) m_softPlatform->onEvent(event);
}

void ProceduralSoftPlatformComponent::update(float dt) {
  GraphicComponent::update(dt);
  if (m_softPlatform == nullptr || m_actor == nullptr) return;
  m_softPlatform->update(dt);
  const auto& particles = m_softPlatform->getParticles();
  // Indexing the curve by particle is only valid while both lists have the same length, so a
  // mismatch skips the rest of the frame's work.
  if (particles.empty() || particles.size() != m_curve.points.size()) return;
  const ProceduralSoftPlatformComponent_Template* tpl = proceduralTemplate();
  const Vector3 pos = m_actor->getPos();
  if (particles.front().m_body != nullptr) particles.front().m_body->moveTo({pos.x, pos.y});
  // A lone particle is both front and back; the size check keeps it at the actor instead of
  // sending it to the end offset.
  if (tpl->m_looseEnd == 0 && particles.size() >= 2 && particles.back().m_body != nullptr) {
    particles.back().m_body->moveTo(Vector2(pos.x, pos.y) +
                                    rotate({m_endOffset.x, m_endOffset.y}, m_actor->getAngle()));
  }
  rebuildCurve();
}

// Needs both the instance's switch and a texture that resolves. rebuildCurve and draw both ask
// here, so the bounding box makes room for exactly the caps that get drawn.
bool ProceduralSoftPlatformComponent::capDrawn(bool start) const {
  return start ? m_drawStartCap != 0 && m_startCapTexture.get() != nullptr
               : m_drawEndCap != 0 && m_endCapTexture.get() != nullptr;
}

void ProceduralSoftPlatformComponent::rebuildCurve() {
  const ProceduralSoftPlatformComponent_Template* tpl = proceduralTemplate();
  const auto& particles = m_softPlatform->getParticles();
  const Vector3 pos = m_actor->getPos();
  const float a = m_actor->getAngle();
  const float c = std::cos(a), s = std::sin(a);
  // Undoes the actor's translation and rotation, the inverse of the transform draw sets up. Depth
  // becomes -pos.z, which drawCap cancels by adding pos.z.
  const auto toLocal = [&](Vector2 p) {
    const Vector2 d(p.x - pos.x, p.y - pos.y);
    return Vector3(c * d.x + s * d.y, c * d.y - s * d.x, -pos.z);
  };
  // The box is in world space and starts at the actor's position, so it contains that point even
  // if the particles have drifted away.
  BoundingBox2 box{{pos.x, pos.y}, {pos.x, pos.y}};
  const auto grow = [&](Vector2 p) {
    box.min.x = std::min(box.min.x, p.x);
    box.min.y = std::min(box.min.y, p.y);
    box.max.x = std::max(box.max.x, p.x);
    box.max.y = std::max(box.max.y, p.y);
  };
  const std::size_t n = particles.size();
  Vector2 previous;
  Vector2 u;
  float h = 1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 p = particles[i].m_body != nullptr ? particles[i].m_body->getPos() : Vector2();
    BezierPoint& point = m_curve.points[i];
    Vector2 t;
    if (i + 1 < n) {
      const Vector2 next = particles[i + 1].m_body != nullptr ? particles[i + 1].m_body->getPos() : p;
      const Vector2 d = next - p;
      const float len = d.length();
      // Particles that practically coincide get a zero direction, which avoids dividing by a
      // length near zero.
      u = len <= 1e-5f ? Vector2() : d / len;
      // Handles reach half the segment but at most one unit: a length of 0.8 gives 0.4, a length
      // of 3 gives 1.
      h = std::min(len * 0.5f, 1.0f);
      // A zero previous direction means this is the first point or the segment before it had no
      // length; the tangent then follows the coming segment alone.
      if (previous.x == 0.0f && previous.y == 0.0f) {
        t = u;
      } else {
        // The normalised sum halves the corner between the two segments: (1, 0) and (0, 1) give
        // about (0.71, 0.71). Opposite directions cancel out, and the handles then collapse onto
        // the point.
        const Vector2 sum = previous + u;
        const float sumLength = sum.length();
        t = sumLength <= 1e-5f ? Vector2() : sum / sumLength;
      }
      previous = u;
    } else {
      t = u;  // the last point keeps the last segment's direction and reach
    }
    point.position = toLocal(p);
    point.inTangent = toLocal(p - t * h);
    point.outTangent = toLocal(p + t * h);
    grow(p);
    // a drawn cap reaches one unit around its end
    if ((i == 0 && capDrawn(true)) || (i + 1 == n && capDrawn(false))) {
      grow(p - Vector2(1.0f, 1.0f));
      grow(p + Vector2(1.0f, 1.0f));
    }
    // A bezier segment stays within the hull of its control points, so the handles must be in the
    // box as well. The last point can be left out, because its incoming handle lies on the
    // straight line back to the previous particle.
    if (i + 1 < n) {
      grow(p - t * h);
      grow(p + t * h);
    }
  }
  // Segments are derived from the points, so this waits until all of them are rewritten; draw
  // works from the result.
  m_curve.rebuildSegments(tpl->m_samplesPerSegment);
  m_actor->growBoundingBoxToWorldBox(box);
}

// The curve is actor-local, and the transform built here carries it back into the world with the
// actor's current position and angle.
void ProceduralSoftPlatformComponent::draw() {
  if (m_actor == nullptr || m_curve.segments.empty()) return;
  const Vector3 pos = m_actor->getPos();
  const float a = m_actor->getAngle();
  BezierTransform transform;
  transform.origin = {pos.x, pos.y};
  transform.xAxis = {std::cos(a), std::sin(a)};
  transform.yAxis = {-std::sin(a), std::cos(a)};
  transform.xScale = 1.0f;
  m_patchChain.z = pos.z;
  // One patch is kept per curve segment. The loop adds real patches first because resize alone
  // would append null pointers; the resize then only trims a surplus, and existing patches are
  // reused from frame to frame.
  auto& patches = m_patchChain.patches;
  while (patches.size() < m_curve.segments.size()) patches.push_back(std::make_unique<BezierPatch>());
  patches.resize(m_curve.segments.size());
  m_patchChain.buildAlongCurve(m_curve, &transform, m_actor->isFlipped() ? 1u : 0u);
  const float c = std::cos(a), s = std::sin(a);
  if (capDrawn(true)) drawCap(m_startCapSprite, m_startCapTexture, m_curve.points.front().position, c, s);
  if (capDrawn(false)) drawCap(m_endCapSprite, m_endCapTexture, m_curve.points.back().position, c, s);
}

// Places a unit-sized sprite on an end point given in actor space, with c and s the cosine and
// sine of the actor's angle. The sprite is passed on by address, and each cap supplies its own
// member for it.
void ProceduralSoftPlatformComponent::drawCap(SpriteParams& sprite, const ResourceHandle& texture,
                                              const Vector3& local, float c, float s) {
  GFXAdapter* gfx = GFXAdapter::instance();
  if (gfx == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  initSpriteParams(sprite);
  sprite.position =
      Vector3(pos.x + c * local.x - s * local.y, pos.y + s * local.x + c * local.y, local.z + pos.z);
  sprite.size = Vector2(1.0f, 1.0f);
  const ColorRGBA& colour = getSecondaryColor();
  // Red fills the lowest byte and alpha the highest, so opaque red packs to 0xFF0000FF.
  sprite.color = packChannel(colour.r) | (packChannel(colour.g) << 8) | (packChannel(colour.b) << 16) |
                 (packChannel(colour.a) << 24);
  sprite.blendMode = 2;
  gfx->addPrimitive(&sprite, GFXPrimitiveKind::kSprite, texture.get(), 0, pos.z);
}

}  // namespace ORV
