/*
 * Drives a rope made of particles and links, with one particle as anchor and another as free end.
 * Hanging events switch the swing on or off, swing impulses are summed as they arrive, and the
 * force step turns that sum, or a fading push left by the last grab, into forces on the rope. Each
 * update first gives the hangers their places, then runs the base update, and clears the sums
 * last, so the impulses stay readable throughout the base update. The same places pick which
 * particle an impulse acts on and answer position queries for this rope's polyline.
 */
#include "engine/physics/platforms/SwingSoftPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysConstraint.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

namespace {

// Points closer than 1e-5 give the default vector instead of a division by almost zero.
Vector2 unitBetween(Vector2 from, Vector2 to) {
  const Vector2 d = to - from;
  const float length = d.length();
  return length <= 1e-5f ? Vector2() : d / length;
}

// Zero counts as positive, so two sides can be compared with == and there is no third, neutral
// case.
float signOf(float v) { return v < 0.0f ? -1.0f : 1.0f; }

}  // namespace

SwingSoftPlatform::SwingSoftPlatform() = default;

// The owner holds this object as a listener, so the registration has to end before the object
// does.
SwingSoftPlatform::~SwingSoftPlatform() {
  if (m_owner != nullptr)
    m_owner->unregisterEventListener(EventGetPolylineConstrainedPosition::kClassId, this);
}

void SwingSoftPlatform::setOwner(Actor* actor) {
  if (actor != m_owner && m_owner != nullptr) {
    m_owner->unregisterEventListener(EventGetPolylineConstrainedPosition::kClassId, this);
  }
  // Taken before the base call, which may replace m_owner. Setting the same actor again therefore
  // adds no second registration.
  const bool changed = actor != m_owner;
  SoftPlatform::setOwner(actor);
  if (changed && actor != nullptr)
    actor->registerEventListener(EventGetPolylineConstrainedPosition::kClassId, this);
}

void SwingSoftPlatform::init(const SoftPlatformInitData& data) {
  SoftPlatform::init(data);
  // Swinging overwrites the multipliers in the bodies with 0, so the initial values are kept here
  // under the particle's index for setSwinging and the tilted gravity.
  m_savedMultipliers.resize(data.m_particles.size());
  for (std::size_t i = 0; i < data.m_particles.size(); ++i) {
    m_savedMultipliers[i] = {data.m_particles[i].m_gravityMultiplier,
                             data.m_particles[i].m_forceFieldMultiplier};
  }
  m_anchor = kNone;
  m_freeEnd = kNone;
  // The search stops once both ends are known. In a chain 0-1-2-3 with particle 0 fixed, 0 becomes
  // the anchor, 1 and 2 touch two links each, and 3 touches one and becomes the free end. If 0 and
  // 1 are both fixed, the later one, 1, is the anchor.
  for (std::uint32_t i = 0; i < data.m_particles.size(); ++i) {
    if (data.m_particles[i].m_fixed != 0) {
      m_anchor = i;
    } else {
      std::uint32_t touching = 0;
      for (const SoftPlatformLinkDesc& link : data.m_links)
        touching += (link.m_first == i ? 1u : 0u) + (link.m_second == i ? 1u : 0u);
      if (touching == 1) m_freeEnd = i;
    }
    if (m_anchor != kNone && m_freeEnd != kNone) break;
  }
}

void SwingSoftPlatform::setSwinging(bool swinging) {
  // Repeated grabs in the same state leave the bodies alone, including multipliers that
  // applyForces has changed since.
  if ((m_swinging != 0) == swinging) return;
  m_swinging = swinging ? 1u : 0u;
  for (std::size_t i = 0; i < m_particles.size(); ++i) {
    PhysBody* body = m_particles[i].m_body;
    if (body == nullptr) continue;
    // A particle without a saved entry falls back to multipliers of 1.
    const SavedMultipliers saved = i < m_savedMultipliers.size() ? m_savedMultipliers[i] : SavedMultipliers();
    body->m_gravityMultiplier = swinging ? 0.0f : saved.m_gravity;
    body->m_forceFieldMultiplier = swinging ? 0.0f : saved.m_forceField;
  }
}

void SwingSoftPlatform::placeHangers() {
  std::vector<HangingActorEntry> sorted(m_hangingActors.begin(), m_hangingActors.end());
  // Highest edge first, and on one edge the highest parameter first, so the places are handed out
  // from the free end upward. The stable sort keeps list order for hangers at the same spot.
  std::stable_sort(sorted.begin(), sorted.end(), [](const HangingActorEntry& a, const HangingActorEntry& b) {
    if (a.m_edge != b.m_edge) return a.m_edge > b.m_edge;
    return a.m_edgeParameter > b.m_edgeParameter;
  });
  // Hangers beyond the limit get no slot, so their position queries go unanswered here.
  if (sorted.size() > kMaxDetached) sorted.resize(kMaxDetached);
  m_hangerSlots.clear();
  // A free end of 0 has no edge before it, and the subtraction below would wrap around.
  if (m_freeEnd == kNone || m_freeEnd == 0) return;
  // A parameter of 1 means the far end of edge n. With free end 5 the first hanger gets edge 3 at
  // 1, which is particle 4, one short of the end.
  std::uint32_t n = m_particles.size() > 2 && m_freeEnd >= 2 ? m_freeEnd - 2 : m_freeEnd - 1;
  float a = 1.0f;
  for (const HangingActorEntry& hanger : sorted) {
    m_hangerSlots.push_back({hanger.m_actor, n, a});
    if (m_stackHangersByParticle != 0) {
      // Starting at edge 3 the slots run (3, 1), (3, 0), (2, 0), (1, 0), (0, 0), one particle
      // apart. Further hangers share (0, 0).
      if (a == 1.0f) {
        a = 0.0f;
      } else if (n > 0) {
        --n;
      }
      continue;
    }
    // half a unit up the rope, edge by edge, never above particle 0
    float distance = 0.5f;
    // With rest lengths of 0.4 and a = 1, the first edge uses up 0.4 and leaves 0.1, so the next
    // edge ends at 0.3 / 0.4 = 0.75.
    while (distance > 0.0f) {
      const std::uint32_t link =
          n < m_particles.size() ? m_particles[n].m_firstLink : SoftPlatformParticle::kNoLink;
      const PhysConstraint* constraint =
          link != SoftPlatformParticle::kNoLink ? m_links[link].m_constraint : nullptr;
      // Without a usable rest length the walk ends where it stands, which also keeps the division
      // below away from zero.
      if (constraint == nullptr || constraint->m_restLength <= 0.0f) break;
      const float length = constraint->m_restLength;
      const float along = a * length - distance;
      if (along >= 0.0f) {
        a = along / length;
        break;
      }
      if (n == 0) {
        a = 0.0f;
        break;
      }
      distance = -along;
      --n;
      a = 1.0f;
    }
  }
}

void SwingSoftPlatform::update(float dt) {
  placeHangers();
  SoftPlatform::update(dt);
  m_impulseSum = Vector2();
  m_swingParticle = kNone;
  m_impulseCount = 0;
  m_allImpulsesSizeCode0 = 0;
}

float SwingSoftPlatform::angleFactor(float impulseSide, Vector2 gn, Vector2 dn) const {
  const float ropeSide = signOf(gn.y * dn.x - gn.x * dn.y);
  if (impulseSide == ropeSide) return 1.0f;
  // Rounding can take the dot product slightly past 1, where acos returns NaN.
  const float angle = std::acos(std::clamp(gn.dot(dn), -1.0f, 1.0f));
  const float m = m_maxSwingAngle;
  if (m <= 0.0f) return 0.0f;
  return angle < m ? 1.0f - angle / m : -(1.0f - (angle - m) / m);
}

// Both ends must be valid indices, which applyForces checks first. The gravity part grows once the
// rope passes half the maximum angle: with a maximum of 1.2, an angle of 0.9 gives 1 + 0.3 / 0.6 =
// 1.5, capped at 2.
void SwingSoftPlatform::pullStep(Vector2 g, Vector2 gn) {
  const Vector2 dn = unitBetween(particlePosition(m_anchor), particlePosition(m_freeEnd));
  const float angle = std::fabs(std::acos(std::clamp(gn.dot(dn), -1.0f, 1.0f)));
  const float h = m_maxSwingAngle * 0.5f;
  const float f = angle <= h || h <= 0.0f ? 1.0f : std::min(1.0f + (angle - h) / h, 2.0f);
  if (PhysBody* end = m_particles[m_freeEnd].m_body)
    end->addForce(g * (m_pullFactor * f) + dn * (g.length() * m_pullFactor));
  // The anchor may have the higher index, so the range is ordered first. This also takes back the
  // multiplier of 1 that the impulse branch sets below the swing particle.
  const std::uint32_t from = std::min(m_anchor, m_freeEnd), to = std::max(m_anchor, m_freeEnd);
  for (std::uint32_t i = from; i <= to && i < m_particles.size(); ++i) {
    if (m_particles[i].m_body != nullptr) m_particles[i].m_body->m_gravityMultiplier = 0.0f;
  }
}

void SwingSoftPlatform::applyForces(float dt) {
  const Vector2 g = m_gravity;
  const Vector2 gn = g.length() <= 1e-5f ? Vector2() : g / g.length();
  if (m_swinging == 0) {
    for (SoftPlatformParticle& particle : m_particles) {
      if (particle.m_body != nullptr) particle.m_body->setSpeed(particle.m_body->getSpeed() * m_idleDamping);
    }
    m_pushTimer = 0.0f;
    if (m_tiltAngle != 0.0f) {
      const float c = std::cos(m_tiltAngle), s = std::sin(m_tiltAngle);
      // Gravity turned by the tilt angle: a quarter turn makes (0, -10) into (10, 0). It is added
      // as a force scaled by the saved multiplier, while the body's own multiplier goes to 0 so
      // that gravity does not count twice.
      const Vector2 tilted(c * g.x - s * g.y, s * g.x + c * g.y);
      for (std::size_t i = 0; i < m_particles.size(); ++i) {
        PhysBody* body = m_particles[i].m_body;
        if (body == nullptr) continue;
        body->m_gravityMultiplier = 0.0f;
        body->addForce(tilted * (i < m_savedMultipliers.size() ? m_savedMultipliers[i].m_gravity : 1.0f));
      }
    }
    SoftPlatform::applyForces(dt);
    return;
  }
  if (m_anchor == kNone || m_freeEnd == kNone) {
    m_pushTimer = 0.0f;
    return;
  }
  // Impulses that cancel out exactly do not enter here; the push or the plain pull runs instead.
  if ((m_impulseSum.x != 0.0f || m_impulseSum.y != 0.0f) && m_impulseCount != 0) {
    m_pushTimer = 0.0f;
    for (SoftPlatformParticle& particle : m_particles) {
      if (particle.m_body != nullptr) particle.m_body->setSpeed(particle.m_body->getSpeed() * m_swingDamping);
    }
    const std::uint32_t s =
        m_swingParticle != kNone && m_swingParticle < m_particles.size() ? m_swingParticle : m_freeEnd;
    const Vector2 dn = unitBetween(particlePosition(m_anchor), particlePosition(s));
    const Vector2 j = m_impulseSum;
    // The part of the impulse across gravity: with gravity pointing along (0, -1) this is j.x, so
    // an impulse straight up or down gives no sideways push.
    const float cross = gn.x * j.y - gn.y * j.x;
    const float k = angleFactor(signOf(cross), gn, dn);
    if (PhysBody* body = m_particles[s].m_body) {
      body->addForce(dn * (g.length() * m_pullFactor) + Vector2(-dn.y, dn.x) * (cross * k * m_impulseGain));
    }
    // Particles past the swinging one get gravity back, so the tail hangs down. When s is the free
    // end the loop does nothing.
    for (std::uint32_t i = s + 1; i <= m_freeEnd && i < m_particles.size(); ++i) {
      if (m_particles[i].m_body != nullptr) m_particles[i].m_body->m_gravityMultiplier = 1.0f;
    }
    // The pull on the free end is added to an impulse step only if every impulse in the sum had
    // side 0.
    if (m_allImpulsesSizeCode0 == 0) return;
  } else if (m_pushTimer != 0.0f) {
    const Vector2 dn = unitBetween(particlePosition(m_anchor), particlePosition(m_freeEnd));
    const float k = angleFactor(signOf(m_pushStrength), gn, dn);
    // The push fades linearly: with a duration of 0.5 and 0.25 left, half the strength remains.
    // The timer is lowered after use, so the first step gets the full strength.
    const float share = m_pushDuration > 0.0f ? m_pushTimer / m_pushDuration : 0.0f;
    if (PhysBody* end = m_particles[m_freeEnd].m_body)
      end->addForce(Vector2(-dn.y, dn.x) * (k * share * m_pushStrength));
    m_pushTimer = std::max(m_pushTimer - dt, 0.0f);
  }
  pullStep(g, gn);
}

void SwingSoftPlatform::onHanging(EventHanging& event) {
  SoftPlatform::onHanging(event);
  if (!isOwnPolyline(event.m_polyline)) return;
  if (event.m_hanging != 0) {
    if (m_anchor == kNone || m_freeEnd == kNone) return;
    const Vector2 dn = unitBetween(particlePosition(m_anchor), particlePosition(m_freeEnd));
    // The cross product keeps just the speed across the rope. A rope along (0, -1) grabbed at
    // speed (3, 0) gives 3, times the gain of 10 makes 30, and sliding along the rope gives 0.
    m_pushStrength = m_pushGain * (dn.x * event.m_speed.y - dn.y * event.m_speed.x);
    if (std::fabs(m_pushStrength) > 1e-5f) m_pushTimer = m_pushDuration;
    const bool accepted =
        (event.m_side == 0 && m_swingOnSizeCode0 != 0) || (event.m_side == 1 && m_swingOnSizeCode1 != 0);
    setSwinging(accepted);
    return;
  }
  // On a release the state follows the hanger list alone, and the size settings are not consulted.
  setSwinging(!m_hangingActors.empty());
}

void SwingSoftPlatform::onRopeSwingImpulse(EventRopeSwingImpulse& event) {
  if (m_swinging == 0) {
    SoftPlatform::onRopeSwingImpulse(event);
    return;
  }
  for (const HangerSlot& slot : m_hangerSlots) {
    if (slot.m_actor != event.getSender()) continue;
    // A sender on a higher edge than the particle chosen so far takes over, and the parameter
    // rounds to the nearer particle: edge 3 at 1 gives 4, at 0 gives 3. A sender without a slot
    // still adds its impulse below.
    if (m_swingParticle == kNone || m_swingParticle < slot.m_edge) {
      m_swingParticle = slot.m_edgeParameter >= 0.5f ? slot.m_edge + 1 : slot.m_edge;
    }
    break;
  }
  // Must run before the count goes up, since a count of 0 marks the first impulse. One impulse
  // from another side clears the flag, and later ones cannot set it again until update resets the
  // count.
  m_allImpulsesSizeCode0 =
      (event.m_side == 0 && (m_impulseCount == 0 || m_allImpulsesSizeCode0 != 0)) ? 1u : 0u;
  m_impulseSum += event.m_impulse;
  m_impulseCount += 1;
}

void SwingSoftPlatform::onEvent(Event* event) {
  SoftPlatform::onEvent(event);
  auto* query = dynamic_cast<EventGetPolylineConstrainedPosition*>(event);
  if (query == nullptr || m_anchor == kNone || m_freeEnd == kNone || m_polyline == nullptr) return;
  // The query may concern another polyline, so the handle must match before the answer is filled
  // in. A sender without a slot leaves the query as it was.
  if (query->m_word0 != m_polyline->getHandle().value()) return;
  for (const HangerSlot& slot : m_hangerSlots) {
    if (slot.m_actor != query->getSender()) continue;
    query->m_edge = std::int32_t(slot.m_edge);
    query->m_ratio = slot.m_edgeParameter;
    return;
  }
}

}  // namespace ORV
