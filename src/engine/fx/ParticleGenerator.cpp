// The simulation side of ParticleGenerator: sizing, emission, the three update modes, phases and
// hand placement. The drawing side is in ParticleGeneratorDraw.cpp.
#include "engine/fx/ParticleGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/MathHelpers.h"
#include "engine/fx/ParticleRandom.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/GFXBuffers.h"
#include "engine/resources/Resource.h"

namespace ORV {

namespace {

/// Emission periods at or below this emit up to the free slots at once.
constexpr float kMinEmitPeriod = 0.000001f;

std::uint32_t packChannel(float value) {
  // Clamping comes first because packColor joins the channels by shifts: a value above 1 would
  // spill into the bits of the next channel. The product is truncated, so 0.5 gives 127.
  value = std::clamp(value, 0.0f, 1.0f);
  return static_cast<std::uint32_t>(value * 255.0f);
}

/// 0xAARRGGBB of a colour clamped to [0, 1] per channel (channel x 255, truncated).
std::uint32_t packColor(const ColorRGBA& c) {
  return (packChannel(c.a) << 24) | (packChannel(c.r) << 16) | (packChannel(c.g) << 8) | packChannel(c.b);
}

ColorRGBA mixColors(const ColorRGBA& a, const ColorRGBA& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

ColorRGBA multiplyColors(const ColorRGBA& a, const ColorRGBA& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// n mod m in [0, m) for any n; m > 0.
std::int32_t positiveModulo(std::int64_t n, std::int64_t m) {
  // The C++ remainder takes the sign of n, so a negative result is moved up by m: -1 mod 4 is
  // first -1, then 3.
  const std::int64_t r = n % m;
  return static_cast<std::int32_t>(r < 0 ? r + m : r);
}

}  // namespace

// ============================================================================
// [SECTION] job
// ============================================================================

void JobUpdateParticle::execute(std::uint32_t /*flag*/) {
  ParticleGenerator& g = *m_generator;
  // The box has to shrink to the generator's position before the update, because the update modes
  // just add points to it; otherwise it would keep the extent of earlier frames.
  if (g.keepsOrTransformsBox()) g.collapseComputedBox();
  g.runUpdate(m_dt);
  // The transform has to wait until all points are in the box, and has to precede finish(), which
  // publishes the result as m_boundingBox.
  if (g.m_params.m_useTransform != 0 || g.m_params.m_localSpace != 0) g.transformComputedBox();
  finish();
}

void JobUpdateParticle::finish() {
  ParticleGenerator& g = *m_generator;
  if (g.m_keepBoundingBox != 0) g.m_params.m_boundingBox = g.m_params.m_computedBox;
}

// ============================================================================
// [SECTION] set-up
// ============================================================================

ParticleGenerator::ParticleGenerator() : m_job(std::make_unique<JobUpdateParticle>()) {
  // The job holds a plain pointer back to this object. update() sets it again before each run.
  m_job->m_generator = this;
  m_params.m_spawnBox = BoundingBox2({-10.0f, -10.0f}, {10.0f, 10.0f});
}

ParticleGenerator::~ParticleGenerator() { m_mesh.releaseBuffers(); }

// Copies the template's settings and then sizes the pool from them. With null, just m_template
// changes; the earlier parameters and particles stay.
void ParticleGenerator::setTemplate(const ORV_ParticleGenerator_Template* particleTemplate) {
  m_template = particleTemplate;
  if (particleTemplate == nullptr) return;
  m_keepBoundingBox = particleTemplate->m_computeBoundingBox != 0 ? 1u : 0u;
  if (m_keepBoundingBox != 0) m_params.m_mirrorBoundingBox = 0;
  m_loopPhases = particleTemplate->m_loopPhases;
  m_randomStartFrame = particleTemplate->m_randomStartFrame;
  m_animatedTexture = particleTemplate->m_animatedTexture;
  m_firstFrame = particleTemplate->m_firstFrame;
  m_lastFrame = particleTemplate->m_lastFrame;
  m_frameRate = particleTemplate->m_frameRate;
  m_screenSpace = particleTemplate->m_screenSpace;
  m_params.copySerializedFrom(particleTemplate->m_parameters);
  // The count is cut to the phases really present, since enterPhase() checks an index against
  // m_phaseCount alone before it reads m_phases.
  m_params.m_phaseCount =
      std::min<std::uint32_t>(m_params.m_phaseCount, std::uint32_t(m_params.m_phases.size()));
  // nextRingAngle() rebuilds its table when the number of directions changes, not when the angles
  // do, so the table is emptied here.
  m_ringAngles.clear();
  m_ringIndex = 0;
  allocateParticles(particleTemplate->m_parameters.m_maxParticles);
}

// Replaces the particle pool and its vertex buffers. Without a graphics adapter it returns before
// touching the present pool.
void ParticleGenerator::allocateParticles(std::uint32_t maximum) {
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter == nullptr) return;
  m_particles.reset();
  m_freeSlots.clear();

  std::uint32_t capacity = std::min(maximum == 0 ? 1u : maximum, kMaxCapacity);
  m_params.m_maxParticles = capacity;
  // The pool needs no more slots than can be alive together. If the phase durations sum to 2
  // seconds, a scale of 1 and a period of 0.5 give ceil(2 / 0.5) = 4 slots, even for a maximum of
  // 100. m_maxParticles keeps the uncut limit. A sum of 0 gives no slots, and update() then skips
  // the job.
  if (m_params.m_emitPeriod > kMinEmitPeriod) {
    const float alive =
        std::ceil(sumParticlePhaseDurations(m_params) * m_params.m_durationScale / m_params.m_emitPeriod);
    if (alive < static_cast<float>(capacity))
      capacity = alive > 0.0f ? static_cast<std::uint32_t>(alive) : 0u;
  }
  m_capacity = capacity;
  m_particles = std::make_unique<ParticleState[]>(capacity);

  // room for the depth spread's doubled quads
  std::uint32_t quads = capacity;
  if (m_params.m_depthSpread != 0) quads *= 2;
  m_mesh.releaseBuffers();
  m_vertexCount = 4 * quads;
  for (GFXVertexBuffer*& buffer : m_mesh.vertexBuffers) {
    buffer = adapter->createVertexBuffer(m_vertexCount, VertexFormat::kColorUV, sizeof(ParticleVertex), 1, 1);
  }
  if (m_mesh.elements.empty()) m_mesh.addDefaultElement();
  // Each quad takes six indices for its four vertices. The max asks for one quad even when the
  // pool is empty.
  m_mesh.elements[0].indexBuffer = adapter->getQuadIndexBuffer(6 * std::max(quads, 1u));
  // Has to come last: it fills the free list from m_capacity and writes to the new m_particles.
  reset();
}

void ParticleGenerator::reset() {
  m_freeSlots.clear();
  m_freeSlots.reserve(m_capacity);
  // Indices go in from high to low, so that emit(), which takes from the back, hands out slot 0
  // first.
  for (std::uint32_t i = m_capacity; i-- > 0;) m_freeSlots.push_back(i);
  for (std::uint32_t i = 0; i < m_capacity; ++i) m_particles[i].flags &= ~ParticleFlags::kAlive;
  m_activeCount = 0;
  m_tint = m_params.m_defaultColor;
}

// ============================================================================
// [SECTION] frame
// ============================================================================

bool ParticleGenerator::isTextureReady() const {
  const Resource* texture = m_params.m_texture.get();
  return texture != nullptr && texture->isLoaded();
}

void ParticleGenerator::collapseComputedBox() {
  const Vector2 at(m_params.m_pos.x, m_params.m_pos.y);
  m_params.m_computedBox = BoundingBox2(at, at);
}

void ParticleGenerator::update(bool stopping, float dt) {
  m_drawable = 1;
  // The first call puts the box on the generator's position, so m_boundingBox has a value even if
  // the pool is empty and the job does not run.
  if (m_firstUpdate != 0) {
    if (m_keepBoundingBox != 0) {
      collapseComputedBox();
      m_params.m_boundingBox = m_params.m_computedBox;
    }
    m_firstUpdate = 0;
  }
  if (m_capacity != 0) {
    m_job->m_dt = dt;
    // Stopping holds back just the generators without a limit; one with a finite m_emitCount goes
    // on until it has emitted that number.
    m_job->m_stopEmission = (stopping && m_params.m_emitCount == kUnlimitedParticles) ? 1u : 0u;
    m_job->m_generator = this;
    runJobNow(nullptr, m_job.get());
    m_job->finish();
  }
  if (m_params.m_useTransform != 0 || m_params.m_localSpace != 0) rebuildTransform();
}

void ParticleGenerator::runUpdate(float dt) {
  switch (m_params.m_updateMode) {
    case ParticleUpdateMode::kHandPlaced:
      updateHandPlaced(dt);
      break;
    case ParticleUpdateMode::kWander:
      updateWander(dt);
      break;
    default:
      updateBallistic(dt);
      break;
  }
}

// Advances the clock and spawns what is due. While the texture is not loaded it sets frozen and
// spawns nothing, but the clock still runs. With a usable period, the particles owed for the wait
// therefore come out together afterwards, as far as free slots and m_emitCount allow.
bool ParticleGenerator::emit(float dt, bool stopEmission, bool wander, bool& frozen) {
  m_time += dt;
  frozen = false;
  if (!isTextureReady()) {
    frozen = true;
    return false;
  }
  float owed = 0.0f;
  if (m_params.m_emitPeriod > kMinEmitPeriod) {
    // Owed is a count of particles with its fraction. With no carry, 0.25 seconds since the last
    // emission at a period of 0.1 make 2.5: two are spawned and 0.5 is carried on.
    owed = (m_time - m_lastEmissionTime) / m_params.m_emitPeriod + m_emissionCarry;
  } else {
    // No usable period: whatever the free slots take, at once (never an infinite count).
    owed = static_cast<float>(m_capacity - m_activeCount) + m_emissionCarry;
  }
  if (stopEmission) {
    // The time mark moves on and the amount owed goes into the carry, so the same stretch of time
    // is not counted twice.
    m_lastEmissionTime = m_time;
    m_emissionCarry = m_params.m_emitPeriod > kMinEmitPeriod ? owed : 0.0f;
    return true;
  }
  const float whole = std::floor(owed);
  // Below one whole particle, neither the time mark nor the carry changes. The next call measures
  // from the same point and no fraction is lost.
  if (whole < 1.0f) return true;
  m_lastEmissionTime = m_time;
  m_emissionCarry = m_params.m_emitPeriod > kMinEmitPeriod ? owed - whole : 0.0f;
  if (m_spawnedCount > m_params.m_emitCount) return !wander;
  const std::uint32_t left = m_params.m_emitCount - m_spawnedCount;
  // The comparison is made in float before the cast, because converting a value beyond the range
  // of std::uint32_t is undefined.
  const std::uint32_t n = whole >= static_cast<float>(left) ? left : static_cast<std::uint32_t>(whole);
  for (std::uint32_t k = 0; k < n; ++k) {
    // With a full pool the particle is dropped: it does not count as spawned, and its share has
    // already left the carry.
    if (m_activeCount >= m_capacity || m_freeSlots.empty()) continue;
    const std::uint32_t index = m_freeSlots.back();
    m_freeSlots.pop_back();
    ParticleState& p = m_particles[index];
    if (wander) {
      spawnWander(p);
    } else {
      spawnBallistic(p, true);
    }
    ++m_activeCount;
    ++m_spawnedCount;
  }
  return true;
}

// May be called just once for a live particle: a second call would list the index twice in
// m_freeSlots, and two later spawns would share the slot. The array does not move, so the update
// loops can kill while they walk it.
void ParticleGenerator::kill(ParticleState& p, std::uint32_t index) {
  p.flags &= ~ParticleFlags::kAlive;
  m_freeSlots.push_back(index);
  if (m_activeCount > 0) --m_activeCount;
}

// Returns false when the particle has ended, and the caller must then skip it. One call passes at
// most one phase, and the new phase starts at m_time, so time beyond the old phase's end is not
// carried over.
bool ParticleGenerator::advancePhase(ParticleState& p, std::uint32_t index) {
  const float age = m_time - p.phaseStart;
  if (age < p.phaseDuration) return true;
  std::uint32_t next = p.phaseIndex + 1;
  if (next >= m_params.m_phaseCount) {
    if ((p.flags & ParticleFlags::kLoopPhases) == 0) {
      kill(p, index);
      return false;
    }
    next = 0;
  }
  enterPhase(p, next, false);
  return true;
}

void ParticleGenerator::updateBallistic(float dt) {
  bool frozen = false;
  emit(dt, m_job->m_stopEmission != 0, false, frozen);
  // Frozen leaves positions and m_visibleCount as they were. The result of emit() is not needed
  // here, because existing particles move on whether or not any were spawned.
  if (frozen) return;
  const ParticleGeneratorParameters& q = m_params;
  const Vector3 force = q.m_gravity + q.m_acceleration;
  const bool keepBox = m_keepBoundingBox != 0;
  const Vector2 localOrigin = q.m_localSpace != 0 ? Vector2(q.m_pos.x, q.m_pos.y) : Vector2();
  m_visibleCount = 0;
  for (std::uint32_t i = 0; i < m_capacity; ++i) {
    ParticleState& p = m_particles[i];
    if (!p.isAlive()) continue;
    if (!advancePhase(p, i)) continue;
    // Velocity changes before position, so a force already acts on this frame's movement. Friction
    // is a factor per update, without dt: at 0.9 and no force, a speed of 10 becomes 9.
    p.velocity.x = (dt * force.x + p.velocity.x) * q.m_friction;
    p.velocity.y = (dt * force.y + p.velocity.y) * q.m_friction;
    p.velocity.z = (force.z * dt + p.velocity.z) * q.m_friction;
    // With depth spread, z holds the offset given at spawn to keep particles apart in depth, so it
    // must not drift.
    if (q.m_depthSpread != 0) p.velocity.z = 0.0f;
    p.position.x += dt * p.velocity.x;
    p.position.y += dt * p.velocity.y;
    p.position.z += p.velocity.z * dt;
    if ((p.flags & ParticleFlags::kFollowVelocity) != 0) {
      const float length = p.velocity.length();
      // A particle at rest has no direction; it gets angle 0 instead of a division by zero.
      p.angle = length > 0.0f ? std::atan2(p.velocity.y / length, p.velocity.x / length) : 0.0f;
      if (q.m_reverseOnFlip != 0 && q.m_flipState != 0) p.angle -= kPi;
    } else {
      p.angle += p.angularSpeed * dt;
    }
    // The age is worked out here, after advancePhase(), because that call may have just moved
    // phaseStart to m_time.
    const float age = m_time - p.phaseStart;
    if ((p.flags & ParticleFlags::kBlendToNext) != 0) blend(p, age);
    // The pivot depends on the size, so it has to follow the blend.
    p.pivotOffset = Vector2(p.size.x * q.m_pivot.x, p.size.y * q.m_pivot.y);
    if ((p.flags & ParticleFlags::kAnimatedFrames) != 0) updateFrame(p, age);
    applyFlipMode(p);
    // In local space the positions are relative to the generator, so its position is added before
    // the point enters the box.
    if (keepBox) m_params.m_computedBox.addPoint(Vector2(p.position.x, p.position.y) + localOrigin);
    ++m_visibleCount;
  }
}

// Moves particles in timed legs, each with a target velocity, while phases, blending, frames and
// flips work as in updateBallistic(). Gravity, acceleration and friction play no part, and z is
// left alone.
void ParticleGenerator::updateWander(float dt) {
  bool frozen = false;
  if (!emit(dt, m_job->m_stopEmission != 0, true, frozen)) return;
  WanderRandom& w = particleWanderRandom();
  const bool keepBox = m_keepBoundingBox != 0;
  const Vector2 localOrigin =
      m_params.m_localSpace != 0 ? Vector2(m_params.m_pos.x, m_params.m_pos.y) : Vector2();
  m_visibleCount = 0;
  for (std::uint32_t i = 0; i < m_capacity; ++i) {
    ParticleState& p = m_particles[i];
    if (!p.isAlive()) continue;
    if (!advancePhase(p, i)) continue;
    p.wanderRemaining -= dt;
    // At the end of a leg its target becomes the velocity and a new leg is drawn. With draws of
    // 0.5 the direction is scaled by 0.1 + 0.45 = 0.55 and the leg lasts 3.5 + 5.25 = 8.75
    // seconds. The generator w is shared, so the order of the draws decides which value each one
    // gets.
    if (p.wanderRemaining < 0.0f) {
      p.velocity = p.wanderTarget;
      const Vector3 direction = w.nextDirection();
      const float u = w.next();
      p.wanderTarget = direction * (0.1f + 0.9f * u);
      p.wanderDuration = 3.5f + 10.5f * w.next();
      p.wanderRemaining = p.wanderDuration;
    }
    const float f =
        p.wanderDuration > 0.0f ? (p.wanderDuration - p.wanderRemaining) / p.wanderDuration : 0.0f;
    p.position.x += dt * (p.wanderTarget.x + (p.velocity.x - p.wanderTarget.x) * f);
    p.position.y += dt * (p.wanderTarget.y + (p.velocity.y - p.wanderTarget.y) * f);
    p.angle += p.angularSpeed * dt;
    const float age = m_time - p.phaseStart;
    if ((p.flags & ParticleFlags::kBlendToNext) != 0) blend(p, age);
    if ((p.flags & ParticleFlags::kAnimatedFrames) != 0) updateFrame(p, age);
    applyFlipMode(p);
    if (keepBox) m_params.m_computedBox.addPoint(Vector2(p.position.x, p.position.y) + localOrigin);
    ++m_visibleCount;
  }
}

// Advances phases, blending, angle and frames of hand-placed particles; it neither emits, moves
// nor kills them. It walks the linked list instead of the pool, yet update() still has to find a
// nonzero m_capacity to get here.
void ParticleGenerator::updateHandPlaced(float dt) {
  m_time += dt;
  if (!isTextureReady()) return;
  m_visibleCount = 0;
  for (ParticleState* p = m_handPlacedHead; p != nullptr; p = p->next) {
    if (!p->isAlive()) continue;
    ++m_visibleCount;
    const float age = m_time - p->phaseStart;
    if (age >= p->phaseDuration) {
      std::uint32_t next = p->phaseIndex + 1;
      if (next >= m_params.m_phaseCount && (p->flags & ParticleFlags::kLoopPhases) != 0) next = 0;
      // Without looping the particle stays in its last phase: the index never passes the list.
      if (next < m_params.m_phaseCount) enterPhase(*p, next, false);
    }
    if ((p->flags & ParticleFlags::kBlendToNext) != 0) blend(*p, age);
    if ((p->flags & ParticleFlags::kFollowVelocity) != 0) p->angle = std::atan2(p->velocity.y, p->velocity.x);
    if ((p->flags & ParticleFlags::kAnimatedFrames) != 0) updateFrame(*p, age);
  }
}

// ============================================================================
// [SECTION] spawning and phases
// ============================================================================

float ParticleGenerator::nextRingAngle() {
  // The directions are handed out in turn from a table kept between calls. n must be at least 2,
  // which spawnBallistic() ensures: 0 would break the modulo below, and 1 could make n - 1 a zero
  // divisor.
  const std::uint32_t n = m_params.m_ringDirections;
  if (m_ringAngles.size() != n) {
    m_ringAngles.assign(n, 0.0f);
    float start = m_params.m_initAngle + m_params.m_emitAngleMax;
    if (start < 0.0f) start = kTwoPi - std::fabs(start);
    float range = m_params.m_emitAngleMin + m_params.m_initAngle - start;
    if (std::fabs(range) > kTwoPi) range = kTwoPi;
    // An open arc is divided by n - 1 so that both its ends are used: 1.5 radians with 4
    // directions have steps of 0.5. A turn of 2 pi is divided by n, as its last direction would
    // otherwise fall on the first.
    const bool fullTurn = range == 0.0f || std::fabs(range) == kTwoPi;
    const float step = fullTurn ? range / static_cast<float>(n) : range / static_cast<float>(n - 1);
    for (std::uint32_t i = 0; i < n; ++i) m_ringAngles[i] = start + static_cast<float>(i) * step;
    m_ringIndex = 0;
  }
  if (m_ringIndex >= n) m_ringIndex = 0;
  const float d = m_ringAngles[m_ringIndex];
  m_ringIndex = (m_ringIndex + 1) % n;
  return randomRange(particleEmissionRandom(), d - m_params.m_ringSpread, d + m_params.m_ringSpread);
}

// Fills a slot: flags, position and velocity by shape, depth, angle, flips, then the first phase.
// The flags are assigned rather than added to, so none remain from the slot's former particle.
// With alive false the particle is complete, but updateHandPlaced() skips it until
// setParticleEnabled() turns it on.
void ParticleGenerator::spawnBallistic(ParticleState& p, bool alive) {
  const ParticleGeneratorParameters& q = m_params;
  RandomLCG& e = particleEmissionRandom();
  p.flags = alive ? ParticleFlags::kAlive : 0u;
  if (q.m_orientation == 1) p.flags |= ParticleFlags::kFollowVelocity;
  if (q.m_uniformSize != 0) p.flags |= ParticleFlags::kUniformSize;
  // In screen or local space the particle starts from zero, leaving the generator's position out
  // of its coordinates.
  const Vector3 origin = (m_screenSpace != 0 || q.m_localSpace != 0) ? Vector3() : q.m_pos;
  const bool radial = q.m_radialVelocity != 0;

  switch (q.m_spawnShape) {
    case ParticleSpawnShape::kBox: {
      const float a = randomRange(e, q.m_spawnBox.min.x, q.m_spawnBox.max.x);
      const float b = randomRange(e, q.m_spawnBox.min.y, q.m_spawnBox.max.y);
      const float c = std::cos(q.m_initAngle);
      const float s = std::sin(q.m_initAngle);
      // The point is drawn in the unrotated box and then turned about the origin: at a quarter
      // turn (a, b) becomes (-b, a).
      p.position = origin + Vector3(a * c - b * s, a * s + b * c, 0.0f);
      const float speed = q.m_speed + randomRange(e, 0.0f, q.m_speedVariation);
      if (radial) {
        const Vector3 away = p.position - origin;
        const float length = away.length();
        // A point exactly on the origin has no outward direction, so it starts at rest.
        p.velocity = length > 0.0f ? away * (speed / length) : Vector3();
      } else {
        p.velocity = q.m_direction * speed;
      }
      break;
    }
    case ParticleSpawnShape::kCircle: {
      // From 2 to 89 directions the angle comes from the ring table; for other counts it is drawn
      // from the emission range.
      const float angle =
          (q.m_ringDirections >= 2 && q.m_ringDirections <= 89)
              ? nextRingAngle()
              : randomRange(e, q.m_emitAngleMin - q.m_initAngle, q.m_emitAngleMax - q.m_initAngle);
      const float radius = randomRange(e, q.m_radiusMin, q.m_radiusMax);
      // Sine goes to x and cosine to y, so angle 0 points along +y. The vector is not brought back
      // to unit length: with radial velocity, a scale of 2 on x doubles the sideways speed as well
      // as the distance.
      Vector3 v(std::sin(angle) * q.m_shapeScale.x, std::cos(angle) * q.m_shapeScale.y, 0.0f);
      const Vector3& r = q.m_shapeRotation;
      if (std::fabs(r.x) > 0.00001f || std::fabs(r.y) > 0.00001f || std::fabs(r.z) > 0.00001f) {
        const float cx = std::cos(r.x), sx = std::sin(r.x);
        v = Vector3(v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx);
        const float cy = std::cos(r.y), sy = std::sin(r.y);
        v = Vector3(v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy);
      }
      p.position = origin + v * radius;
      const float speed = q.m_speed + randomRange(e, 0.0f, q.m_speedVariation);
      p.velocity = radial ? v * speed : q.m_direction * speed;
      break;
    }
    case ParticleSpawnShape::kPoint: {
      p.position = origin;
      const float speed = q.m_speed + randomRange(e, 0.0f, q.m_speedVariation);
      p.velocity = radial ? randomDirection(e) * speed : q.m_direction * speed;
      break;
    }
    case ParticleSpawnShape::kSphere: {
      const float z = e.nextFloat();
      // z and r together form a unit vector, so z = 0.6 gives r = 0.8. The max keeps a negative
      // value from reaching the square root.
      const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
      const float a = kTwoPi * e.nextFloat() - kPi;
      Vector3 direction(r * std::cos(a), r * std::sin(a), z);
      const float length = direction.length();
      if (length > 0.0f) direction = direction * (1.0f / length);
      const float radius = randomRange(e, q.m_radiusMin, q.m_radiusMax);
      p.position = origin + direction * radius;
      const float speed = q.m_speed + randomRange(e, 0.0f, q.m_speedVariation);
      p.velocity = radial ? direction * speed : q.m_direction * speed;
      break;
    }
    default:
      p.position = origin;
      // Unlike in the shapes above, the variation is not added to the speed. It scales a random
      // direction that is added to the main velocity, so particles also stray sideways from
      // m_direction.
      p.velocity = randomDirection(e) * q.m_speedVariation + q.m_direction * q.m_speed;
      break;
  }

  if (q.m_depthSpread != 0) {
    // Each spawn gets its own small step in z, starting over after m_maxParticles: spawn 205 with
    // a maximum of 100 has order 5 and lies 0.0005 behind the origin's z value numerically. For 3
    // depth steps and a draw of 0.5, sortDepth is z - (0.00015 + 0.5 * 0.00015 * 2) = z - 0.0003.
    const std::uint32_t order = q.m_maxParticles != 0 ? m_spawnedCount % q.m_maxParticles : m_spawnedCount;
    p.position.z = origin.z + static_cast<float>(order) * 0.0001f;
    const float steps = q.m_depthSpreadSteps > 0 ? static_cast<float>(q.m_depthSpreadSteps - 1) : 0.0f;
    p.sortDepth = p.position.z - (0.00015f + e.nextFloat() * 0.00015f * steps);
  }
  // A particle that follows its velocity gets its angle from the update, so no angle or spin is
  // drawn for it.
  if ((p.flags & ParticleFlags::kFollowVelocity) == 0) {
    p.angle = randomAround(e, q.m_initAngle, q.m_angleVariation);
    p.angularSpeed = randomAround(e, q.m_angularSpeed, q.m_angularSpeedVariation);
  } else {
    p.angle = 0.0f;
    p.angularSpeed = 0.0f;
  }
  // Has to come after the velocity is set, since flip modes 4 to 6 look at its sign.
  applyFlipMode(p);
  finishSpawn(p);
}

// Places a particle in the spawn box around m_pos, without the box rotation of spawnBallistic().
// Two random velocities form the first leg, which lasts m_wanderTime; updateWander() draws the
// length of later legs itself.
void ParticleGenerator::spawnWander(ParticleState& p) {
  const ParticleGeneratorParameters& q = m_params;
  RandomLCG& e = particleEmissionRandom();
  p.flags = ParticleFlags::kAlive;
  if (q.m_orientation == 1) p.flags |= ParticleFlags::kFollowVelocity;
  if (q.m_uniformSize != 0) p.flags |= ParticleFlags::kUniformSize;
  p.velocity = randomDirection(e) * q.m_speedVariation;
  p.wanderTarget = randomDirection(e) * q.m_speedVariation;
  p.angularSpeed = randomAround(e, q.m_angularSpeed, q.m_angularSpeedVariation);
  p.angle = 0.0f;
  applyFlipMode(p);
  p.position.z = q.m_pos.z;
  p.position.x = randomRange(e, q.m_pos.x + q.m_spawnBox.min.x, q.m_pos.x + q.m_spawnBox.max.x);
  p.position.y = randomRange(e, q.m_pos.y + q.m_spawnBox.min.y, q.m_pos.y + q.m_spawnBox.max.y);
  p.wanderDuration = q.m_wanderTime;
  p.wanderRemaining = q.m_wanderTime;
  p.pivotOffset = Vector2();
  finishSpawn(p);
}

// Common end of both spawn methods. enterPhase() has to run last, because it reads the loop flag
// set here and may replace the frame range.
void ParticleGenerator::finishSpawn(ParticleState& p) {
  p.phaseIndex = 0;
  p.phaseStart = m_time;
  p.frame = m_firstFrame;
  // With a negative first frame or a random start frame the animation flag stays off, so
  // updateFrame() is not called and the particle keeps the frame chosen here.
  if (m_firstFrame < 0 || m_randomStartFrame != 0) {
    p.flags &= ~ParticleFlags::kAnimatedFrames;
  } else {
    p.firstFrame = m_firstFrame;
    p.lastFrame = m_lastFrame;
    p.flags |= ParticleFlags::kAnimatedFrames;
  }
  // This value belongs to the whole generator, so the latest spawn decides it.
  m_animatedTexture = (p.flags & ParticleFlags::kAnimatedFrames) != 0 ? 1u : 0u;
  if (m_loopPhases != 0) {
    p.flags |= ParticleFlags::kLoopPhases;
  } else {
    p.flags &= ~ParticleFlags::kLoopPhases;
  }
  if (m_randomStartFrame != 0) {
    // Both ends count: frames 3 to 6 give a span of 4, and a draw of 10 picks 3 + 10 % 4 = 5. A
    // reversed range with a span of 0 or less falls back to the first frame.
    const std::int64_t span = std::int64_t(m_lastFrame) - m_firstFrame + 1;
    const std::uint32_t draw = particleEmissionRandom().nextInt();
    p.frame = span > 0 ? m_firstFrame + static_cast<std::int32_t>(draw % span) : m_firstFrame;
  }
  enterPhase(p, 0, true);
}

std::uint32_t ParticleGenerator::randomPhaseColor(const ParticlePhase& phase, bool snapEnds) {
  const float t = particlePhaseRandom().nextFloat();
  ColorRGBA c;
  // Snapping gives draws near the ends the exact phase colour, so some particles show the pure
  // minimum or maximum.
  if (snapEnds && t >= 0.98f) {
    c = phase.m_colorMax;
  } else if (snapEnds && t <= 0.02f) {
    c = phase.m_colorMin;
  } else {
    c = mixColors(phase.m_colorMin, phase.m_colorMax, t);
  }
  // The tint is packed into the result, so a colour already stored does not follow a later change
  // of m_tint by itself.
  return packColor(multiplyColors(c, m_tint));
}

Vector2 ParticleGenerator::randomPhaseSize(const ParticlePhase& phase, bool uniform) {
  RandomLCG& r = particlePhaseRandom();
  const float width = randomRange(r, phase.m_sizeMin.x, phase.m_sizeMax.x);
  // A uniform size uses one draw for both sides, which keeps the particle square.
  const float height = uniform ? width : randomRange(r, phase.m_sizeMin.y, phase.m_sizeMax.y);
  return {width, height};
}

// Starts a phase at the current time: flags, frame range and duration first, then the look at its
// start and its end, between which blend() moves.
void ParticleGenerator::enterPhase(ParticleState& p, std::uint32_t phaseIndex, bool atSpawn) {
  p.phaseIndex = phaseIndex;
  p.phaseStart = m_time;
  if (phaseIndex >= m_params.m_phaseCount) {
    // no phase at all: the particle ends at its first update
    p.phaseDuration = 0.0f;
    return;
  }
  const ParticlePhase& phase = m_params.m_phases[phaseIndex];
  p.flags = phase.m_blendToNext != 0 ? p.flags | ParticleFlags::kBlendToNext
                                     : p.flags & ~ParticleFlags::kBlendToNext;
  p.flags = phase.m_animOverPhase != 0 ? p.flags | ParticleFlags::kFramesOverPhase
                                       : p.flags & ~ParticleFlags::kFramesOverPhase;
  // A negative start keeps the frame range the particle already has, from its spawn or an earlier
  // phase.
  if (phase.m_animStart >= 0) {
    p.firstFrame = phase.m_animStart;
    p.lastFrame = phase.m_animEnd;
  }
  p.phaseDuration = randomAround(particlePhaseRandom(), phase.m_duration, phase.m_durationVariation) *
                    m_params.m_durationScale;
  // Without this setting, size and colour are left as they are and no draws are spent on them.
  if (m_params.m_phasesDriveLook == 0) return;

  const bool uniform = (p.flags & ParticleFlags::kUniformSize) != 0;
  if (atSpawn) {
    p.startSize = randomPhaseSize(phase, uniform);
    p.startColor = randomPhaseColor(phase, true);
  } else {
    // Taking over the former target as the start keeps size and colour from jumping at the phase
    // change.
    p.startSize = p.targetSize;
    p.startColor = p.targetColor;
  }
  // The look of the next phase is drawn now even if this one does not blend, because the next
  // phase will start from it. For a looping particle, phase 0 follows the last.
  std::uint32_t next = phaseIndex + 1;
  bool hasNext = next < m_params.m_phaseCount;
  if (!hasNext && (p.flags & ParticleFlags::kLoopPhases) != 0) {
    next = 0;
    hasNext = true;
  }
  if (hasNext) {
    const ParticlePhase& following = m_params.m_phases[next];
    p.targetColor = randomPhaseColor(following, false);
    p.targetSize = randomPhaseSize(following, uniform);
  } else if ((p.flags & ParticleFlags::kBlendToNext) != 0) {
    // A last phase that blends runs towards colour 0, which is fully transparent, and size 0, so
    // the particle fades and shrinks away.
    p.targetColor = 0;
    p.targetSize = Vector2();
  } else {
    p.targetColor = p.startColor;
    p.targetSize = p.startSize;
  }
  p.color = p.startColor;
  p.size = p.startSize;
}

std::uint32_t ParticleGenerator::blendPackedColors(std::uint32_t a, std::uint32_t b, float t) {
  // At 49152 the spacing of floats is 1/256, so the low eight bits of the sum hold t * 256: t =
  // 0.5 leaves 128, with just bit 7 set. This needs t from 0 to below 1, which blend() ensures by
  // handling both ends itself.
  const float sum = (t + 32768.0f) + 16384.0f;
  std::uint32_t q = 0;
  std::memcpy(&q, &sum, sizeof q);
  static constexpr std::uint32_t kMasks[7] = {0x7f7f7f7fu, 0x3f3f3f3fu, 0x1f1f1f1fu, 0x0f0f0f0fu,
                                              0x07070707u, 0x03030303u, 0x01010101u};
  std::uint32_t out = 0;
  for (std::uint32_t k = 1; k <= 7; ++k) {
    // Bit 7 of the weight stands for a half, bit 6 for a quarter and so on. Each step adds that
    // share of b if its bit is set, else of a. The mask removes bits shifted in from the
    // neighbouring channel. A channel of 255 in both colours sums to 127 + 63 + 31 + 15 + 7 + 3 +
    // 1 = 247, so no channel overflows.
    const std::uint32_t source = ((q >> (8 - k)) & 1u) != 0 ? b : a;
    out += (source >> k) & kMasks[k - 1];
  }
  return out;
}

void ParticleGenerator::blend(ParticleState& p, float age) {
  const float t = p.phaseDuration != 0.0f ? age / p.phaseDuration : 0.0f;
  p.size = p.startSize + (p.targetSize - p.startSize) * t;
  // Equal colours skip the packed blend, whose truncated shares would darken them: 255 would come
  // out as 247. Near both ends the exact colour is used for the same reason.
  if (p.startColor == p.targetColor) {
    p.color = p.startColor;
  } else if (t >= 0.98f) {
    p.color = p.targetColor;
  } else if (t <= 0.02f) {
    p.color = p.startColor;
  } else {
    p.color = blendPackedColors(p.startColor, p.targetColor, t);
  }
}

void ParticleGenerator::updateFrame(ParticleState& p, float age) {
  const std::int32_t f = p.firstFrame;
  const std::int32_t l = p.lastFrame;
  if ((p.flags & ParticleFlags::kFramesOverPhase) != 0) {
    // This mode runs from the lower to the higher frame even if the range is reversed. Frames 4 to
    // 7 at half the phase give 4 + 0.5 * 4 = 6; at the very end the result is 8, which the clamp
    // brings back to 7.
    const std::int32_t lo = std::min(f, l);
    const std::int32_t hi = std::max(f, l);
    const float s = p.phaseDuration != 0.0f ? age / p.phaseDuration : 0.0f;
    const float frame = static_cast<float>(lo) + s * static_cast<float>(hi + 1 - lo);
    const auto truncated = static_cast<std::int64_t>(std::clamp(frame, -2.0e9f, 2.0e9f));
    p.frame = static_cast<std::int32_t>(std::clamp<std::int64_t>(truncated, lo, hi));
    return;
  }
  // The clamp keeps the value within what the integer conversion can hold, however large the age
  // or the rate.
  const float steps = std::clamp(age * m_frameRate, -2.0e9f, 2.0e9f);
  const auto n = static_cast<std::int64_t>(steps);
  // The frames repeat, backwards if the range is reversed. After 5 steps, 4 to 7 shows 4 + 5 % 4 =
  // 5, and 7 to 4 shows 7 - 1 = 6. positiveModulo keeps a negative rate inside the range too.
  if (l >= f) {
    p.frame = f + positiveModulo(n, std::int64_t(l) - f + 1);
  } else {
    p.frame = f - positiveModulo(n, std::int64_t(f) - l + 1);
  }
}

void ParticleGenerator::applyFlipMode(ParticleState& p) {
  switch (m_params.m_flipMode) {
    case 1:
      p.flags |= ParticleFlags::kFlipU;
      break;
    case 2:
      p.flags |= ParticleFlags::kFlipV;
      break;
    case 3:
      p.flags |= ParticleFlags::kFlipU | ParticleFlags::kFlipV;
      break;
    case 4:
      if (p.velocity.x < 0.0f) p.flags |= ParticleFlags::kFlipU;
      break;
    case 5:
      if (p.velocity.y < 0.0f) p.flags |= ParticleFlags::kFlipV;
      break;
    case 6:
      if (p.velocity.x < 0.0f) p.flags |= ParticleFlags::kFlipU;
      if (p.velocity.y < 0.0f) p.flags |= ParticleFlags::kFlipV;
      break;
    default:
      break;
  }
}

// ============================================================================
// [SECTION] hand placement
// ============================================================================

void ParticleGenerator::spawnHandPlaced(std::uint32_t count, float phaseJitter) {
  // Replacing the array frees the particles that m_handPlacedHead points into, so the list is
  // emptied and built anew. Each particle goes in at the front, so the list runs from the last
  // index to the first.
  m_handPlaced = std::make_unique<ParticleState[]>(count);
  m_handPlacedCount = count;
  m_handPlacedHead = nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    ParticleState& p = m_handPlaced[i];
    p.next = m_handPlacedHead;
    m_handPlacedHead = &p;
    spawnBallistic(p, false);
    // Shifts the start of the first phase by up to phaseJitter seconds, so the particles do not
    // all change phase together.
    p.phaseStart += randomRange(particleEmissionRandom(), 0.0f, phaseJitter);
  }
  m_activeCount = count;
  m_spawnedCount = count;
}

void ParticleGenerator::setHandPlacedParticle(std::uint32_t index, const Vector3& position,
                                              const Vector3& direction, float angle) {
  if (m_handPlaced == nullptr || index >= m_handPlacedCount) return;
  ParticleState& p = m_handPlaced[index];
  p.position = position;
  p.velocity = direction;
  p.angle = angle;
  // The box just grows here: moving a particle does not take its former position out.
  m_params.m_boundingBox.addPoint(Vector2(position.x, position.y));
}

void ParticleGenerator::setParticleEnabled(std::uint32_t index, bool enabled) {
  if (m_handPlaced == nullptr || index >= m_handPlacedCount) return;
  ParticleState& p = m_handPlaced[index];
  p.flags = enabled ? p.flags | ParticleFlags::kAlive : p.flags & ~ParticleFlags::kAlive;
}

void ParticleGenerator::setParticleFlipU(std::uint32_t index, bool flipped) {
  if (m_handPlaced == nullptr || index >= m_handPlacedCount) return;
  ParticleState& p = m_handPlaced[index];
  p.flags = flipped ? p.flags | ParticleFlags::kFlipU : p.flags & ~ParticleFlags::kFlipU;
}

void ParticleGenerator::setParticleAlpha(std::uint32_t index, std::uint8_t alpha) {
  if (m_handPlaced == nullptr || index >= m_handPlacedCount) return;
  ParticleState& p = m_handPlaced[index];
  // The alpha goes into the current, start and target colours, because blend() rebuilds p.color
  // from the other two and would otherwise undo it. A target drawn by a later enterPhase() has its
  // own alpha again.
  const std::uint32_t a = std::uint32_t(alpha) << 24;
  p.color = (p.color & 0x00FFFFFFu) | a;
  p.startColor = (p.startColor & 0x00FFFFFFu) | a;
  p.targetColor = (p.targetColor & 0x00FFFFFFu) | a;
}

}  // namespace ORV
