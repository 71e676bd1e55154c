#pragma once
// Tav_TriggerBounceComponent: springs, bouncy mushrooms and the like. It
// watches the actors its actor's shape detector reports; each that newly
// arrives (and passes the faction filter and the cone above the bouncer) is
// thrown: with a bounce stim (or a punch stim for a punching bouncer) along
// the bounce direction, or, when the bouncer links to other objects, with
// Tav_EventBounceToLayer towards the nearest of them. A bounce plays the
// bounce animation, tells the bouncer's own actor (Tav_EventTriggerBounce) and
// hints the front end which way the hero will run (kind 2: hold levels only).
// A punch on a bouncer with a phantom throws the puncher back against his
// punch in the next update. Fruits may cling to it; EventDisableCollision
// switches it off and makes it forget who it bounced.
//
// Template stream (big-endian): shape (polymorphic PhysShape), punchLevel
// u32 (0: bounce stim; n: punch of level n - 1), bounceType (an impulse kind; 2, a side bounce),
// faction u32 (none), rebounceDelay (1 s), idleAnim, bounceAnim (NameIds),
// direction Vector2 (0, 1), directionIsWorld, acceptsFruits, hasPhantom,
// radialDirection, snapDirection (i32s), layerJumpParam1..3 (3, 5, 7),
// bounceFactor (1), layerOffset Vector2, coneAngle (angle; 0: no cone),
// rebounceWhileInside (0), bounceToLayer (1), sameSideOnly (0),
// maxPunchLevel u32 (1), blocksHits (0), pauseAfterBounce (0),
// registerWithAI (1), animOnRebounce (1).

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "game/events/Tav_HeroImpulseKind.h"
#include "game/level/Tav_AIDataRegistration.h"

namespace ORV {

class AnimLightComponent;
class LinkComponent;
class PhysPhantom;
class PhysShape;
class Pickable;
class ShapeDetectorComponent;

class Tav_TriggerBounceComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_TriggerBounceComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_TriggerBounceComponent_Template)

 public:
  Tav_TriggerBounceComponent_Template() = default;
  Tav_TriggerBounceComponent_Template(const Tav_TriggerBounceComponent_Template&) = delete;
  Tav_TriggerBounceComponent_Template& operator=(const Tav_TriggerBounceComponent_Template&) = delete;
  ~Tav_TriggerBounceComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null: no phantom.
  PhysShape* m_shape = nullptr;
  std::uint32_t m_punchLevel = 0;
  /// The impulse kind of the bounce it gives (the number of a Tav_HeroImpulseKind).
  std::int32_t m_bounceType = impulseKindNumber(Tav_HeroImpulseKind::SideBounce);
  std::uint32_t m_faction = 0xFFFFFFFFu;
  float m_rebounceDelay = 1.0f;
  NameId m_idleAnim;
  NameId m_bounceAnim;
  Vector2 m_direction{0.0f, 1.0f};
  std::int32_t m_directionIsWorld = 0;
  std::int32_t m_acceptsFruits = 0;
  std::int32_t m_hasPhantom = 0;
  std::int32_t m_radialDirection = 0;
  std::int32_t m_snapDirection = 0;
  float m_layerJumpParam1 = 3.0f;
  float m_layerJumpParam2 = 5.0f;
  float m_layerJumpParam3 = 7.0f;
  float m_bounceFactor = 1.0f;
  Vector2 m_layerOffset{0.0f, 0.0f};
  float m_coneAngle = 0.0f;
  std::int32_t m_rebounceWhileInside = 0;
  std::int32_t m_bounceToLayer = 1;
  std::int32_t m_sameSideOnly = 0;
  std::uint32_t m_maxPunchLevel = 1;
  std::int32_t m_blocksHits = 0;
  std::int32_t m_pauseAfterBounce = 0;
  std::int32_t m_registerWithAI = 1;
  std::int32_t m_animOnRebounce = 1;
};

class Tav_TriggerBounceComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_TriggerBounceComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_TriggerBounceComponent)

 public:
  /// Most actors remembered as bounced within the rebounce delay.
  static constexpr std::size_t kMaxRecentBounces = 10;
  /// Most punchers ignored at once.
  static constexpr std::size_t kMaxPunchIgnores = 3;

  struct RecentBounce {
    ObjectHandle actor{0u};
    float seconds = 0.0f;
    std::int32_t rebounce = 0;
  };

  Tav_TriggerBounceComponent() = default;
  Tav_TriggerBounceComponent(const Tav_TriggerBounceComponent&) = delete;
  Tav_TriggerBounceComponent& operator=(const Tav_TriggerBounceComponent&) = delete;
  ~Tav_TriggerBounceComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onDepthChanged(float oldZ, float newZ) override;
  void onEvent(Event* event) override;

  /// True while the bounce animation plays (a platform on the same actor holds its stage meanwhile).
  bool isBounceAnimPlaying() const { return m_bounceAnimPlaying != 0; }
  bool isDisabled() const { return m_disabled != 0; }
  const std::vector<RecentBounce>& getRecentBounces() const { return m_recentBounces; }
  const std::vector<RecentBounce>& getPunchIgnores() const { return m_punchIgnore; }
  const std::vector<ObjectHandle>& getFruits() const { return m_fruits; }

 private:
  const Tav_TriggerBounceComponent_Template& bounceTemplate() const;
  void arrive(ObjectHandle handle);
  /// Throws actor along direction; true when the bounce was taken.
  bool bounce(ObjectHandle handle, Vector2 direction, bool rebounce);
  Vector2 directionFor(const Actor& target) const;
  /// The nearest linked object to throw target towards, or null.
  const Pickable* layerTarget(const Actor& target) const;
  void updateTimers(float dt);
  bool isDetected(ObjectHandle handle) const;
  bool isFruit(ObjectHandle handle) const;

  PhysPhantom* m_phantom = nullptr;
  std::vector<RecentBounce> m_recentBounces;
  std::vector<RecentBounce> m_punchIgnore;
  ShapeDetectorComponent* m_shapeDetector = nullptr;
  AnimLightComponent* m_animLight = nullptr;
  LinkComponent* m_link = nullptr;
  std::vector<ObjectHandle> m_fruits;
  std::vector<std::uint32_t> m_previousDetected;
  ObjectHandle m_pendingPuncher{0u};
  Vector2 m_punchDirection;
  std::uint32_t m_bounceAnimPlaying = 0;
  std::uint32_t m_disabled = 0;
  bool m_active = false;
  bool m_phantomInWorld = false;
  Tav_AIDataRegistration m_aiData;
};

}  // namespace ORV
