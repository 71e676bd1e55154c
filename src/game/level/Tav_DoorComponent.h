#pragma once
// Tav_DoorComponent: a door in the rock that takes the hero elsewhere in the
// level. When his feet step into its frame (an entry: outside it the frame
// before), he leaves play through it as through a page of the level: he fades
// out, nothing hurts him and the camera lets him go. After its pass time the
// door teleports him (a door teleport, his speed kept along the ground) to
// its exit point and he arrives there: he fades in, the camera takes him
// again and he walks by himself to its walk-to point, out of the door he came
// out of. A door without an exit only receives.
//
// Template stream: halfWidth f32 (0.7, how near its middle his feet must be),
// height f32 (2.6, its frame's height over its sill), passTime f32 (0.6
// seconds he is gone), idleAnim and passAnim (animation names).
// Instance stream (data): exit Vector2 and walkTo Vector2 (world positions of
// his feet), hasExit i32 (0).

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class AnimLightComponent;

class Tav_DoorComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_DoorComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_DoorComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_halfWidth = 0.7f;
  float m_height = 2.6f;
  float m_passTimeSec = 0.6f;
  NameId m_idleAnim;
  NameId m_passAnim;
};

class Tav_DoorComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_DoorComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_DoorComponent)

 public:
  Tav_DoorComponent() = default;
  ~Tav_DoorComponent() override = default;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void update(float dt) override;

  /// Someone is passing through it now (between his entry and his arrival).
  bool isPassing() const { return m_passer.value() != 0; }
  /// How many times it has taken someone through.
  int getPassCount() const { return m_passCount; }
  Vector2 getExit() const { return m_exit; }
  Vector2 getWalkTo() const { return m_walkTo; }
  bool hasExit() const { return m_hasExit != 0; }

 private:
  const Tav_DoorComponent_Template& doorTemplate() const;
  /// His feet stand within its frame.
  bool isInFrame(const Vector2& feet) const;
  void enter(ObjectHandle hero);
  void arrive();
  void playAnim(NameId name);

  Vector2 m_exit;
  Vector2 m_walkTo;
  std::int32_t m_hasExit = 0;
  AnimLightComponent* m_anim = nullptr;
  ObjectHandle m_passer{0u};
  float m_passClockSec = 0.0f;
  bool m_wasInFrame = true;
  int m_passCount = 0;
};

}  // namespace ORV
