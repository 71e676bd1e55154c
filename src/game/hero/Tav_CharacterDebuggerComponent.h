#pragma once
// Tav_CharacterDebuggerComponent: the engine's character read-out (physics
// state and a trail of recent positions) with three values of the hero's
// controller beside it: the polyline and edge he hangs from and how fast the
// ground lets him run. On an actor without a hero controller they keep their
// initial values.
//
// Tav_CharacterDebuggerComponent_Template: no fields of its own; its stream is
// the engine read-out's.

#include <cstdint>

#include "engine/physics/CharacterDebuggerComponent.h"

namespace ORV {

class Tav_CharacterDebuggerComponent_Template : public CharacterDebuggerComponent_Template {
  ORV_DECLARE_CLASS(Tav_CharacterDebuggerComponent_Template, CharacterDebuggerComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_CharacterDebuggerComponent_Template)

 public:
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
};

class Tav_CharacterDebuggerComponent final : public CharacterDebuggerComponent {
  ORV_DECLARE_CLASS(Tav_CharacterDebuggerComponent, CharacterDebuggerComponent)
  ORV_DECLARE_CREATABLE(Tav_CharacterDebuggerComponent)

 public:
  /// The engine read-out, then the hero controller's hang and ground values.
  void update(float dtSec) override;

  std::uint32_t m_hangPolylineHandle = 0;
  std::int32_t m_hangEdgeIndex = -1;
  float m_groundSpeedFactor = 0.0f;
};

}  // namespace ORV
