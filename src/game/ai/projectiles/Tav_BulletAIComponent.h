#pragma once
// Tav_BulletAIComponent: a projectile. A launcher holds it (held behaviour)
// until it gives it a direction (EventSetDirection): it then flies straight
// at its speed, unaffected by gravity, and dies by impact when its lifetime
// runs out, in water, when its swept collision polyline ("L_Col_Trigger")
// touches a living actor or a solid polyline (optionally punching the actor
// it touched), or dies killed when a hit takes its health. A dead bullet
// plays its death behaviour and stays; it is destroyed off screen (when
// asked) and when deactivated: paused when the scene placed it, so that a
// checkpoint brings it back, destroyed when it was spawned.
//
// A checkpoint reload gives a placed bullet its fresh off-screen budget (8 s)
// and forgets that it was ever on screen, as a new bullet has them.
//
// Template stream after Tav_AIComponent's fields: heldBehavior, flyBehavior,
// impactBehavior, killedBehavior (behaviour template groups), speed f32 (2),
// lifetime f32 (5), collideWithBodies i32 (1), collideWithPhantoms i32 (1),
// collisionDelay f32 (0), punchTouchedActor i32 (0), followCamera i32 (0),
// dieOnAnyPolyline i32 (0), disablePolylineOnDeath i32 (1), dieOffscreen i32
// (0), destroyOnDeactivate i32 (1).

#include <cstdint>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysShape.h"
#include "game/ai/core/Tav_AIComponent.h"

namespace ORV {

class PhysComponent;
class PolylineComponent;

class Tav_BulletAIComponent_Template : public Tav_AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_BulletAIComponent_Template, Tav_AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_BulletAIComponent_Template)

 public:
  Tav_BulletAIComponent_Template() = default;
  ~Tav_BulletAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  TemplateAIBehavior* m_heldBehavior = nullptr;
  TemplateAIBehavior* m_flyBehavior = nullptr;
  TemplateAIBehavior* m_impactBehavior = nullptr;
  TemplateAIBehavior* m_killedBehavior = nullptr;
  /// Units per second.
  float m_speed = 2.0f;
  /// Seconds of flight before an impact death.
  float m_lifetime = 5.0f;
  std::int32_t m_collideWithBodies = 1;
  std::int32_t m_collideWithPhantoms = 1;
  /// Seconds after a launch without collision tests.
  float m_collisionDelay = 0.0f;
  std::int32_t m_punchTouchedActor = 0;
  std::int32_t m_followCamera = 0;
  std::int32_t m_dieOnAnyPolyline = 0;
  std::int32_t m_disablePolylineOnDeath = 1;
  std::int32_t m_dieOffscreen = 0;
  std::int32_t m_destroyOnDeactivate = 1;
};

class Tav_BulletAIComponent : public Tav_AIComponent {
  ORV_DECLARE_CLASS(Tav_BulletAIComponent, Tav_AIComponent)
  ORV_DECLARE_CREATABLE(Tav_BulletAIComponent)

 public:
  /// Seconds a bullet that never came on screen may live off screen.
  static constexpr float kOffscreenBudget = 8.0f;

  Tav_BulletAIComponent();
  ~Tav_BulletAIComponent() override = default;

  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onActivated() override;
  void onDeactivated() override;
  void onEvent(Event* event) override;
  void validate(bool& ok) override { ok = true; }
  void writeAnimInputs() override;

  virtual void onHitStim(const HitStim& stim);
  /// The force that keeps the flight along the direction at the speed.
  virtual void steer(float dt);

  /// Resets the flight, then flies along direction (flip and angle follow it).
  void launch(Vector2 direction);
  /// Dies by impact (killed: false) or by a hit (killed: true); the actor stays.
  void die(bool killed);
  /// Paused when placed by the scene, destroyed when spawned.
  void destroyBullet();
  bool isDead() const;

  AIBehavior* getHeldBehavior() const { return m_heldBehavior; }
  AIBehavior* getFlyBehavior() const { return m_flyBehavior; }
  AIBehavior* getImpactBehavior() const { return m_impactBehavior; }
  AIBehavior* getKilledBehavior() const { return m_killedBehavior; }
  ObjectHandle getLauncher() const { return m_launcher; }
  Vector2 getDirection() const { return m_direction; }
  float getLifeLeft() const { return m_lifeLeft; }
  float getOffscreenTimeLeft() const { return m_offscreenTimeLeft; }
  bool wasOnScreen() const { return m_wasOnScreen != 0; }
  bool isEnvironmentDeath() const { return m_environmentDeath != 0; }

 protected:
  const Tav_BulletAIComponent_Template& bulletTemplate() const;
  void resetFlight();
  void updateOffscreen(float dt);
  void runSweptCollision();
  void runCollisionTest(PhysShape& shape);
  void punchTouchedActor(Actor& target);
  /// The physics force that drives the speed to heading x speed, gravity cancelled.
  void driveTowards(Vector2 heading, float dt);

  AIBehavior* m_heldBehavior = nullptr;
  AIBehavior* m_flyBehavior = nullptr;
  AIBehavior* m_impactBehavior = nullptr;
  AIBehavior* m_killedBehavior = nullptr;
  PhysComponent* m_physComponent = nullptr;
  PolylineComponent* m_polylineComponent = nullptr;
  ObjectHandle m_launcher{0u};
  Vector2 m_direction{0.0f, 0.0f};
  float m_lifeLeft = 0.0f;
  float m_collisionDelayLeft = 0.0f;
  std::uint32_t m_environmentDeath = 0;
  Vector2 m_lastPosition{0.0f, 0.0f};
  std::uint32_t m_wasOnScreen = 0;
  float m_offscreenTimeLeft = kOffscreenBudget;
  NameId m_collisionPolylineId;
  PhysShapePolygon m_sweptShape;
  std::vector<Vector2> m_currentPoints;
  std::vector<Vector2> m_previousPoints;
};

}  // namespace ORV
