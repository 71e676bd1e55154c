#pragma once
// CameraSubjectComponent: the box cameras keep in frame when its actor is a
// camera subject. No behaviour of its own: its template holds a box relative
// to the actor, scaled by the actor's scale. The in-game camera frames a
// subject's world box instead of its position alone; the player's code asks
// whether that box is still on screen.

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/core/Vector2.h"

namespace ORV {

class CameraSubjectComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(CameraSubjectComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(CameraSubjectComponent_Template)

 public:
  /// Box minimum, box maximum, box offset.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  Vector2 m_boxMin{-1.0f, -1.0f};
  Vector2 m_boxMax{1.0f, 1.0f};
  /// Added to both corners before scaling.
  Vector2 m_boxOffset;
};

class CameraSubjectComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(CameraSubjectComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(CameraSubjectComponent)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }

  /// (offset + corner) x actor scale + actor position, per corner (min x, min y,
  /// max x, max y). A negative scale swaps the sides; the box is not reordered.
  void worldBox(float (&out)[4]) const;
  /// Whether the world box touches the director's visible rectangle at the
  /// actor's depth; fallback when that rectangle cannot be computed.
  bool isInVisibleRect(bool fallback) const;
};

/// The actor's first camera subject component, or null.
CameraSubjectComponent* getCameraSubjectComponent(const Actor& actor);

}  // namespace ORV
