#pragma once
// The actions with which an enemy attacks: it plays an attack animation and
// hits when the animation reaches its hit marker.
//
//  - Tav_AIPerformHitAction: the base (the hit marker, the original sender
//    credited with the hit, the end with the animation unless kept going).
//  - Tav_AIPerformHitPunchAction: a fixed shape placed in front of the enemy,
//    queued with the stims manager, which hits every actor it touches.
//  - Tav_AIPerformHitPolylinePunchAction: a polygon taken from an animation
//    polyline, hitting each target directly at most once per re-hit delay; it
//    may follow the polyline while it moves and tell its behaviour when the
//    punch touches solid terrain.
//
// Template streams after the action fields: hitLevel u32 (0), punchHitType
// (an enumeration of 0, 1, 3, 5; 0), hitMarker NameId (0xd72b73e9),
// keepAfterAnim i32 (0); the punch adds punchShape (a shape; a circle of
// radius 1) and punchOffset Vector2 (0, 0); the polyline punch adds
// directionAngle (angle, 0), notifyOnTerrain i32 (0), rehitDelay f32 (0.3).

#include <cstdint>
#include <map>
#include <vector>

#include "engine/ai/AIPerformHitAction.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/gameplay/GameplayHelpers.h"

namespace ORV {

class PhysShape;

class Tav_AIPerformHitAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS(Tav_AIPerformHitAction_Template, AIAction_Template)

 public:
  Tav_AIPerformHitAction_Template();

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  std::uint32_t m_hitLevel = 0;
  std::int32_t m_punchHitType = 0;
  NameId m_hitMarker{0xd72b73e9u};
  std::int32_t m_keepAfterAnim = 0;
};

class Tav_AIPerformHitAction : public AIPerformHitAction {
  ORV_DECLARE_CLASS(Tav_AIPerformHitAction, AIPerformHitAction)

 public:
  void finishSetup() override;
  void onEvent(Event* event) override;
  void update(float dt) override;
  /// Sends the punch.
  virtual void performHit() = 0;

 protected:
  const Tav_AIPerformHitAction_Template& hitTemplate() const;

  std::uint32_t m_hitPending = 0;
  ObjectHandle m_originalSender{0u};
};

// ---- shape punch -------------------------------------------------------------------------------

class Tav_AIPerformHitPunchAction_Template final : public Tav_AIPerformHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIPerformHitPunchAction_Template, Tav_AIPerformHitAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIPerformHitPunchAction_Template)

 public:
  Tav_AIPerformHitPunchAction_Template();
  ~Tav_AIPerformHitPunchAction_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  /// Owned; null for none.
  PhysShape* m_punchShape = nullptr;
  Vector2 m_punchOffset;
};

class Tav_AIPerformHitPunchAction final : public Tav_AIPerformHitAction {
  ORV_DECLARE_CLASS(Tav_AIPerformHitPunchAction, Tav_AIPerformHitAction)
  ORV_DECLARE_CREATABLE(Tav_AIPerformHitPunchAction)

 public:
  ~Tav_AIPerformHitPunchAction() override;
  void finishSetup() override;
  void performHit() override;

 private:
  PhysShape* m_ownShape = nullptr;
};

// ---- polyline punch ------------------------------------------------------------------------------

class Tav_AIPerformHitPolylinePunchAction_Template final : public Tav_AIPerformHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIPerformHitPolylinePunchAction_Template, Tav_AIPerformHitAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIPerformHitPolylinePunchAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_directionAngle = 0.0f;
  std::int32_t m_notifyOnTerrain = 0;
  float m_rehitDelay = 0.3f;
};

class Tav_AIPerformHitPolylinePunchAction final : public Tav_AIPerformHitAction {
  ORV_DECLARE_CLASS(Tav_AIPerformHitPolylinePunchAction, Tav_AIPerformHitAction)
  ORV_DECLARE_CREATABLE(Tav_AIPerformHitPolylinePunchAction)

 public:
  void finishSetup() override;
  void activate() override;
  void onEvent(Event* event) override;
  void update(float dt) override;
  void performHit() override;

  Vector2 getPunchDirection() const { return m_punchDirection; }
  const PhysShapePolygon& getPunchPolygon() const { return m_target.polygon; }
  /// Seconds before target may be hit again; 0 when it may be now.
  float getRehitTime(ObjectHandle target) const;

 private:
  const Tav_AIPerformHitPolylinePunchAction_Template& polylineTemplate() const;
  /// The punch direction from world points: the normal of their mean step, turned by the template angle.
  void computeDirection(const Vector2* points, std::uint32_t count);

  PolygonBuildTarget m_target;
  Vector2 m_punchDirection;
  std::uint32_t m_followPolyline = 0;
  NameId m_polylineId;
  std::uint32_t m_directionLocked = 0;
  std::map<std::uint32_t, float> m_rehitTable;
};

}  // namespace ORV
