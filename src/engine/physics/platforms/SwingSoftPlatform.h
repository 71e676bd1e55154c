#pragma once
// SwingSoftPlatform: the rope variant of the soft platform, hanging from a
// fixed anchor particle to a free end. Idle, it damps its particles and may
// tilt its gravity; when an actor of an accepted size code grabs it, it swings:
// the world's gravity is switched off on the rope, the free end is pulled
// along gravity and outward, rope-swing impulses become sideways pushes
// limited by the maximum swing angle, a grab with sideways speed gives a short
// push, and every hanger gets a fixed place on the rope, answered to
// EventGetPolylineConstrainedPosition.

#include <cstdint>
#include <vector>

#include "engine/physics/platforms/SoftPlatform.h"

namespace ORV {

class SwingSoftPlatform : public SoftPlatform {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  struct HangerSlot {
    ObjectHandle m_actor{0u};
    std::uint32_t m_edge = 0;
    float m_edgeParameter = 0.0f;
  };

  SwingSoftPlatform();
  ~SwingSoftPlatform() override;

  void onEvent(Event* event) override;
  void setOwner(Actor* actor) override;
  void init(const SoftPlatformInitData& data) override;
  void update(float dt) override;
  void applyForces(float dt) override;
  void onHanging(EventHanging& event) override;
  void onRopeSwingImpulse(EventRopeSwingImpulse& event) override;

  void setSwinging(bool swinging);
  bool isSwinging() const { return m_swinging != 0; }
  std::uint32_t getAnchor() const { return m_anchor; }
  std::uint32_t getFreeEnd() const { return m_freeEnd; }
  const std::vector<HangerSlot>& getHangerSlots() const { return m_hangerSlots; }
  float getPushTimer() const { return m_pushTimer; }

  float m_idleDamping = 0.95f;
  float m_tiltAngle = 0.0f;
  float m_swingDamping = 0.95f;
  float m_pullFactor = 5.0f;
  float m_impulseGain = 2.5f;
  float m_pushDuration = 0.5f;
  float m_pushGain = 10.0f;
  float m_maxSwingAngle = 1.5707964f;
  std::uint32_t m_swingOnSizeCode1 = 1;
  std::uint32_t m_swingOnSizeCode0 = 1;
  std::uint32_t m_stackHangersByParticle = 1;

 private:
  struct SavedMultipliers {
    float m_gravity = 1.0f;
    float m_forceField = 1.0f;
  };

  void placeHangers();
  /// 1 when the impulse side agrees with the rope's side, else the brake toward the maximum angle.
  float angleFactor(float impulseSide, Vector2 gn, Vector2 dn) const;
  void pullStep(Vector2 g, Vector2 gn);

  std::vector<SavedMultipliers> m_savedMultipliers;
  std::uint32_t m_impulseCount = 0;
  Vector2 m_impulseSum;
  std::uint32_t m_swingParticle = kNone;
  std::uint32_t m_anchor = kNone;
  std::uint32_t m_freeEnd = kNone;
  std::vector<HangerSlot> m_hangerSlots;
  std::uint32_t m_swinging = 0;
  float m_pushTimer = 0.0f;
  float m_pushStrength = 0.0f;
  std::uint32_t m_allImpulsesSizeCode0 = 0;
};

}  // namespace ORV
