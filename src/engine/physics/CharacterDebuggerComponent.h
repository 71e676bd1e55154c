#pragma once
// CharacterDebuggerComponent: keeps, each update, a read-out of the actor's
// character physics and a trail of its recent positions, for inspection
// tools. It draws nothing and does nothing on an actor without character
// physics.
//
// Template stream (big-endian, four bytes each): option1..option4 i32 (1),
// option5 i32 (0), option6 i32 (1), trailLength u32 (64), option7 i32 (0).
// Only trailLength is read; the options are kept for inspection tools.

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

class CharacterDebuggerComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(CharacterDebuggerComponent_Template, 0x832235b6u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(CharacterDebuggerComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_option1 = 1;
  std::int32_t m_option2 = 1;
  std::int32_t m_option3 = 1;
  std::int32_t m_option4 = 1;
  std::int32_t m_option5 = 0;
  std::int32_t m_option6 = 1;
  std::uint32_t m_trailLength = 64;
  std::int32_t m_option7 = 0;
};

struct TrailSample {
  /// 1 when the actor was stuck to an edge.
  std::uint32_t m_stuck = 0;
  Vector3 m_position;
  /// (cos(angle + pi/2), sin(angle + pi/2)).
  Vector2 m_up;
};

class CharacterDebuggerComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(CharacterDebuggerComponent, 0xdd1cc543u, ActorComponent)
  ORV_DECLARE_CREATABLE(CharacterDebuggerComponent)

 public:
  CharacterDebuggerComponent() = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;

  /// Newest sample first.
  std::deque<TrailSample> m_trail;
  std::vector<Vector2> m_contactPoints;
  std::uint32_t m_polylineHandle = 0;
  std::int32_t m_edgeIndex = -1;
  Vector2 m_force;
  Vector2 m_edgeDirection;
  Vector2 m_speed;
  Vector3 m_position;
  Vector3 m_previousPosition;
  float m_averageSpeedPair[2] = {0.0f, 0.0f};
  float m_angularSpeed = 0.0f;
  Vector2 m_gravityDirection;
  float m_frictionDeceleration = 0.0f;
  float m_radius = 0.0f;
};

}  // namespace ORV
