#pragma once
// Tav_CheckpointComponent: the game's checkpoint, a lantern post in the level.
// Reached while active, it tells the game flow host, which saves the level's
// state there and keeps the spawn point and facing (CheckpointComponent's
// answers), then it plays its reached animation and effect and stays lit. A
// death after that brings the hero back to it.
//
// The lit flag is checkpoint state: a checkpoint reached after the last save is
// dark again when play goes back to that save, and a lit one is lit at once
// (its animation component, placed before it, went back to its default).
//
// Template stream: the engine checkpoint's fields, then idleAnim, reachedAnim,
// litAnim and reachedFx (NameIds; "idle", "reached", "lit", "reached").
// Instance stream: the engine checkpoint's, then lit i32 (checkpoints).

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/gameplay/CheckpointComponent.h"

namespace ORV {

class AnimLightComponent;

class Tav_CheckpointComponent_Template final : public CheckpointComponent_Template {
  ORV_DECLARE_CLASS(Tav_CheckpointComponent_Template, CheckpointComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_CheckpointComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  NameId m_idleAnim = NameId::fromCString("idle");
  NameId m_reachedAnim = NameId::fromCString("reached");
  NameId m_litAnim = NameId::fromCString("lit");
  NameId m_reachedFx = NameId::fromCString("reached");
};

class Tav_CheckpointComponent final : public CheckpointComponent {
  ORV_DECLARE_CLASS(Tav_CheckpointComponent, CheckpointComponent)
  ORV_DECLARE_CREATABLE(Tav_CheckpointComponent)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// Watches the reached animation, to go on with the lit one.
  bool needsUpdate() const override { return true; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  /// The level's state saved here (through the game flow host); lit, with its effect.
  void onPlayerReached(ObjectHandle activator) override;

  bool isLit() const { return m_lit != 0; }

 private:
  const Tav_CheckpointComponent_Template* checkpointTemplate() const;
  void playAnim(NameId name);

  AnimLightComponent* m_anim = nullptr;
  std::int32_t m_lit = 0;
  /// The reached animation is playing; the lit one follows when it ends.
  bool m_kindling = false;
};

}  // namespace ORV
