#pragma once
// Tav_GameMaterial_Template: the game's material, on the engine's game
// material (GameMaterial_Template). Every polyline edge names its material by
// path; the template database loads every material file into this class, so
// each file carries the game's fields after the engine's: how dangerous the
// surface is, how the hero and enemies bounce on it, whether the hero may hang
// on it or take it as a rope, and how much of a carrier's speed he keeps.
//
// Stream (big-endian, no names): the engine material's fields (its feedback
// block included), then the eighteen game fields in the order of
// serializeFields, four bytes each (the carrier factors two f32). A file that
// ends after the engine's fields does not read as a game material.
//
// Readers look a material up by the edge's material path (findMaterial) and
// read the fields directly.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/fx/GameMaterial_Template.h"

namespace ORV {

class Tav_GameMaterial_Template final : public GameMaterial_Template {
  ORV_DECLARE_CLASS(Tav_GameMaterial_Template, GameMaterial_Template)
  ORV_DECLARE_CREATABLE(Tav_GameMaterial_Template)

 public:
  /// The polyline bounce kind a bounce kind of 0 stands for.
  static constexpr std::int32_t kDefaultBounceKind = 3;
  static constexpr std::int32_t kMaxBounceKind = 6;

  Tav_GameMaterial_Template() = default;
  explicit Tav_GameMaterial_Template(const FilePath& path) : GameMaterial_Template(path) {}

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  /// The loaded game material whose path has the NameId pathId, or null (none
  /// loaded, or an engine-only material).
  static const Tav_GameMaterial_Template* findGameMaterial(NameId pathId);

  /// The impulse kind of a polyline bounce on this surface: the stored kind,
  /// with 0 (and a kind outside 0 .. 6) standing for the default kind 3.
  std::int32_t getBounceKind() const {
    return m_bounceKind > 0 && m_bounceKind <= kMaxBounceKind ? m_bounceKind : kDefaultBounceKind;
  }
  bool isHarmless() const { return m_damageLevel == 0; }
  /// A ledge of this surface can be grabbed: hanging allowed and harmless.
  bool canHang() const { return m_hangAllowed != 0 && isHarmless(); }
  /// The edge can be grabbed as a rope: ropes allowed and harmless.
  bool canGrabRope() const { return m_ropeAllowed != 0 && isHarmless(); }

  std::int32_t m_bounce = 0;
  /// 0 .. 6; 0 is the default kind (getBounceKind).
  std::int32_t m_bounceKind = 0;
  std::int32_t m_upward = 0;
  std::int32_t m_ropeAllowed = 0;
  std::int32_t m_hangAllowed = 1;
  std::int32_t m_noEdgeEndTest = 0;
  std::int32_t m_clearancePassThrough = 0;
  std::int32_t m_noLowCeilingTest = 0;
  std::int32_t m_reserved1 = 0;
  std::int32_t m_verticalRope = 0;
  std::int32_t m_slidingRope = 0;
  std::int32_t m_secondRopeFlag = 0;
  std::int32_t m_noGroundProbe = 0;
  std::int32_t m_hitWall = 0;
  /// 0 = harmless; otherwise the hit level the surface deals.
  std::uint32_t m_damageLevel = 0;
  /// Horizontal and vertical factors of a carrier's speed the hero takes with him.
  Vector2 m_carrierTransferFactors;
  std::int32_t m_reserved2 = 1;
  float m_reserved3 = 0.0f;
};

}  // namespace ORV
