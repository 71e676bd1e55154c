#pragma once
// GameMaterial: how a surface behaves for the physics (solid or one-way,
// sticky, slippery, carrying, damping in regions). Every polyline edge names
// its material by the NameId of the material's path; the template database
// loads each material once and findMaterial looks it up by that id (null for an
// id that is not a loaded material: readers then use the defaults, friction 1
// and solid).
//
// The material's data form, with the feedback effects that play when something
// touches it, is GameMaterial_Template (engine/fx), which the template
// database loads; the physics reads a material through this base.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

class GameMaterial : public TemplateObj {
 public:
  /// The loaded material whose path has the NameId pathId, or null.
  static const GameMaterial* findMaterial(NameId pathId);

  bool isSolid() const { return m_solid != 0; }

 protected:
  GameMaterial() = default;
  explicit GameMaterial(const FilePath& path) : TemplateObj(path) {}

 public:
  std::int32_t m_solid = 1;
  std::int32_t m_ignoredByHits = 0;
  std::int32_t m_noStick = 0;
  std::int32_t m_noWallStick = 0;
  std::int32_t m_noShadow = 0;
  /// Units per second along the edge direction.
  float m_moveSpeed = 0.0f;
  float m_edgeForce = 0.0f;
  float m_friction = 1.0f;
  float m_speedMultiplier = 1.0f;
  float m_regionDampingStuck = 0.0f;
  float m_regionDampingAirborne = 0.0f;
  float m_decelerationFactor = 0.0f;
  std::uint32_t m_reservedValue = 0;
};

}  // namespace ORV
