#pragma once
// SoftPlatform: a mass-spring body in the physics world. Its particles are
// fixed-or-free bodies with a zero-radius circle (group 1, so no query finds
// them), joined by constraints the world springs and relaxes in its step. On
// request it owns a polyline through the particles (with a phantom), so that
// characters stand on it, hang from it and bounce on it; their weights,
// landings, punches, rope-swing impulses and bounces become forces on the
// particles, each also reported to the actor the owner is attached to.
//
// Edge i, as the events name it, runs from particle i to the second particle
// of particle i's first link.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Actor;
class EventBouncedOnPolyline;
class EventHangUpdate;
class EventHanging;
class EventRopeSwingImpulse;
class EventStickOnPolyline;
class EventStickOnPolylineChangeEdge;
class HitStim;
class PhysBody;
class PhysConstraint;
class PhysPhantom;
class PhysShapeCircle;
class PolyLine;

struct SoftPlatformParticleDesc {
  Vector2 m_position;
  std::uint32_t m_fixed = 0;
  float m_gravityMultiplier = 1.0f;
  float m_forceFieldMultiplier = 1.0f;
};

struct SoftPlatformLinkDesc {
  std::uint32_t m_first = 0;
  std::uint32_t m_second = 0;
  float m_angleMin = 0.0f;
  float m_angleMax = 0.0f;
  float m_lengthMin = 0.0f;
  float m_lengthMax = 0.0f;
  float m_stiffness = 0.0f;
  float m_damping = 0.0f;
  std::uint32_t m_angleLimited = 0;
  std::uint32_t m_lengthLimited = 0;
};

struct SoftPlatformInitData {
  float m_depth = 0.0f;
  float m_phantomPushFactor = 0.0f;
  float m_weightFactor = 1.0f;
  float m_landingFactor = 1.0f;
  float m_hitFactor = 1.0f;
  float m_impulseFactor = 1.0f;
  NameId m_gameMaterial;
  std::vector<SoftPlatformParticleDesc> m_particles;
  std::vector<SoftPlatformLinkDesc> m_links;
  std::uint32_t m_makePolyline = 0;
};

struct SoftPlatformParticle {
  static constexpr std::uint32_t kNoLink = 0xFFFFFFFFu;
  std::uint32_t m_firstLink = kNoLink;
  PhysBody* m_body = nullptr;
  std::unique_ptr<PhysShapeCircle> m_shape;
};

struct SoftPlatformLink {
  std::uint32_t m_first = 0;
  std::uint32_t m_second = 0;
  PhysConstraint* m_constraint = nullptr;
};

class SoftPlatform : public IEventListener {
 public:
  /// Most actors told to let go at once.
  static constexpr std::uint32_t kMaxDetached = 32;

  struct StuckActorEntry {
    ObjectHandle m_actor{0u};
    std::uint32_t m_edge = 0;
    float m_weight = 0.0f;
  };
  struct HangingActorEntry {
    ObjectHandle m_actor{0u};
    std::uint32_t m_edge = 0;
    float m_weight = 0.0f;
    float m_edgeParameter = 0.0f;
  };

  SoftPlatform();
  /// Clears (detaching the actors) and leaves the owner.
  ~SoftPlatform() override;
  SoftPlatform(const SoftPlatform&) = delete;
  SoftPlatform& operator=(const SoftPlatform&) = delete;

  void onEvent(Event* event) override;
  /// Moves the seven event registrations to actor (null: none).
  virtual void setOwner(Actor* actor);
  /// Builds particles, links, polyline and phantom, clearing what was built before.
  virtual void init(const SoftPlatformInitData& data);
  /// Gravity, polyline refresh, then applyForces.
  virtual void update(float dt);
  /// Weights of the standing and hanging actors, phantom pushes.
  virtual void applyForces(float dt);
  virtual void onStickOnPolyline(EventStickOnPolyline& event);
  virtual void onStickOnPolylineChangeEdge(EventStickOnPolylineChangeEdge& event);
  virtual void onHanging(EventHanging& event);
  virtual void onHangUpdate(EventHangUpdate& event);
  virtual void onHitStim(HitStim& stim);
  virtual void onRopeSwingImpulse(EventRopeSwingImpulse& event);
  virtual void onBouncedOnPolyline(EventBouncedOnPolyline& event);

  void setActive(bool active);
  void setDepth(bool move, float depth);
  void applyForceAtEdge(std::uint32_t edge, Vector2 force, Vector2 point);
  void applyImpulseAlongEdge(std::uint32_t edge, Vector2 impulse, float t);

  const std::vector<SoftPlatformParticle>& getParticles() const { return m_particles; }
  const std::vector<SoftPlatformLink>& getLinks() const { return m_links; }
  PolyLine* getPolyline() const { return m_polyline.get(); }
  PhysPhantom* getPhantom() const { return m_phantom; }
  bool isActive() const { return m_active != 0; }
  Actor* getOwner() const { return m_owner; }
  Vector2 getGravity() const { return m_gravity; }
  const std::vector<StuckActorEntry>& getStuckActors() const { return m_stuckActors; }
  const std::vector<HangingActorEntry>& getHangingActors() const { return m_hangingActors; }

 protected:
  /// True when a polyline exists and handle is its object id.
  bool isOwnPolyline(std::uint32_t handle) const;
  /// The second particle of particle index's first link, or kNoLink.
  std::uint32_t edgeEnd(std::uint32_t particle) const;
  Vector2 particlePosition(std::uint32_t index) const;
  void clear();
  void detachActors();
  /// Forgets the stuck and hanging entries whose actor no longer exists.
  void dropGoneActors();
  void reportForce(Vector2 force, Vector2 point);

  std::vector<StuckActorEntry> m_stuckActors;
  std::vector<HangingActorEntry> m_hangingActors;
  Actor* m_owner = nullptr;
  std::vector<SoftPlatformParticle> m_particles;
  std::vector<SoftPlatformLink> m_links;
  float m_depth = 0.0f;
  Vector2 m_gravity{0.0f, -40.0f};
  PhysPhantom* m_phantom = nullptr;
  std::unique_ptr<PolyLine> m_polyline;
  float m_phantomPushFactor = 0.0f;
  float m_weightFactor = 1.0f;
  float m_landingFactor = 1.0f;
  float m_hitFactor = 1.0f;
  float m_impulseFactor = 1.0f;
  std::uint32_t m_active = 0;
};

}  // namespace ORV
