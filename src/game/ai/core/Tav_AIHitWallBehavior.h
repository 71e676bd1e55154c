#pragma once
// Tav_AIHitWallBehavior: a punched enemy thrown against a wall or a ceiling
// sticks to it for the length of an action. The ground enemy asks
// acceptsBlockingEdge about the edge that stopped it (a wall must leave a
// walkable run of at least minRunLength; the flight, the speed the block
// reports, must cross the edge at more than minImpactAngle), hands it over
// with setBlockingEdge and switches here. While it runs the character physics
// is off and the enemy stands on the wall, its feet on the rock (its up the
// edge's left normal); deactivation restores angle, flip and physics.
//
// Template stream after the behaviour name: hitWallAction (an action
// template), shortRunLength f32 (1), minRunLength f32 (0.5), flipOnWall i32
// (0), minImpactAngle angle (5 degrees), a spare f32 (2).

#include <cstdint>

#include "engine/ai/AIBehavior.h"
#include "engine/core/Vector2.h"

namespace ORV {

class EventBlockedByPolyline;
class PhantomComponent;
class PolyLine;
class PolyLineEdge;
class StickToPolylinePhysComponent;

class Tav_AIHitWallBehavior_Template final : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AIHitWallBehavior_Template, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIHitWallBehavior_Template)

 public:
  Tav_AIHitWallBehavior_Template() = default;
  ~Tav_AIHitWallBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  AIAction_Template* m_hitWallAction = nullptr;
  float m_shortRunLength = 1.0f;
  float m_minRunLength = 0.5f;
  std::int32_t m_flipOnWall = 0;
  float m_minImpactAngle = 0.0872665f;
  float m_reserved = 2.0f;
};

class Tav_AIHitWallBehavior final : public AIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(Tav_AIHitWallBehavior, 0xe1937251u, AIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIHitWallBehavior)

 public:
  /// Wall kinds as the animation reads them.
  static constexpr std::uint32_t kWall = 0;
  static constexpr std::uint32_t kCeiling = 1;
  static constexpr std::uint32_t kShortWall = 2;

  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void update(float dt) override;
  void writeAnimInputs() override;
  void onActionDone() override;

  /// Whether the enemy may stick to the edge that blocked its flight.
  bool acceptsBlockingEdge(const EventBlockedByPolyline& event) const;
  void setBlockingEdge(const EventBlockedByPolyline& event);

  std::uint32_t getWallKind() const { return m_wallKind; }
  Vector2 getStickPoint() const { return m_stickPoint; }

 private:
  const Tav_AIHitWallBehavior_Template& tpl() const;
  /// The walkable run from point along the edge (at most 3).
  float measureRun(PolyLine& polyline, std::uint32_t edgeIndex, const PolyLineEdge& edge, Vector2 point,
                   Vector2* endPoint) const;

  PhantomComponent* m_phantom = nullptr;
  StickToPolylinePhysComponent* m_physComponent = nullptr;
  AIAction* m_hitWallAction = nullptr;
  std::uint32_t m_airborne = 0;
  std::uint32_t m_wallKind = kWall;
  float m_savedAngle = 0.0f;
  Vector2 m_savedPosition;
  std::uint32_t m_skipAirUpdate = 1;
  std::uint32_t m_flipped = 0;
  std::uint32_t m_polyline = 0xFFFFFFFFu;
  std::uint32_t m_edgeIndex = 0;
  Vector2 m_contactPoint;
  /// Where the enemy holds on to the wall (the contact, or the end of a short run).
  Vector2 m_stickPoint;
};

}  // namespace ORV
