#pragma once
// Tav_BreakableAIComponent: an actor the hero punches to pieces (a crate, a
// rock, a jar). Its health is cut into stages: each accepted punch lowers the
// health, moves the target stage on and plays the crack animations of the
// stages passed (the one from the back when the punch came from the negative
// side of the hit axis). Punches are ignored while a crack plays. At the last
// stage the actor breaks: its phantom stops colliding, it tells itself it is
// dead (EventDead) and its break reward goes to the game manager, once per
// break. Level logic breaks or restores it with Tav_EventBreakableBreak and
// asks its state with Tav_EventBreakableQuery. Checkpoints keep the two stage
// counters; broken after the last checkpoint, it is whole again after a revert
// (and collides again).
//
// Template stream after the game AI component's fields: breakReward (group:
// "NAME" of a spawn-reward form, or invalid, then its data), hitType6Damage u32
// (100), frontDamage u32 (0xFFFFFFFF: the damage table), backDamage u32
// (0xFFFFFFFF), hitAxisAngle angle (0), hitAngleTolerance angle (0: any),
// restoreAnim NameId, checkAttackerSide i32 (1), stages (u32 count, then per
// stage a group of idle, crack, crackBack, break NameIds), brokenAnim NameId,
// brokenAnimBack NameId, resetStagesOnCheckpoint i32 (0).

#include <cstdint>
#include <vector>

#include "engine/core/NameId.h"
#include "game/ai/core/Tav_AIComponent.h"

namespace ORV {

class PunchStim;

/// The four animations of one stage.
struct BreakableStage {
  NameId m_idle;
  NameId m_crack;
  NameId m_crackBack;
  NameId m_break;
};

class Tav_BreakableAIComponent_Template final : public Tav_AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_BreakableAIComponent_Template, Tav_AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_BreakableAIComponent_Template)

 public:
  static constexpr std::uint32_t kUseDamageTable = 0xFFFFFFFFu;

  Tav_BreakableAIComponent_Template() = default;
  ~Tav_BreakableAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  Tav_EventSpawnReward* m_breakReward = nullptr;
  std::uint32_t m_hitType6Damage = 100;
  std::uint32_t m_frontDamage = kUseDamageTable;
  std::uint32_t m_backDamage = kUseDamageTable;
  float m_hitAxisAngle = 0.0f;
  float m_hitAngleTolerance = 0.0f;
  NameId m_restoreAnim;
  std::int32_t m_checkAttackerSide = 1;
  std::vector<BreakableStage> m_stages;
  NameId m_brokenAnim;
  NameId m_brokenAnimBack;
  std::int32_t m_resetStagesOnCheckpoint = 0;
};

class Tav_BreakableAIComponent final : public Tav_AIComponent {
  ORV_DECLARE_CLASS(Tav_BreakableAIComponent, Tav_AIComponent)
  ORV_DECLARE_CREATABLE(Tav_BreakableAIComponent)

 public:
  Tav_BreakableAIComponent() = default;
  ~Tav_BreakableAIComponent() override;

  /// The game AI part, then the two stage counters with the checkpoint flags.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onActivated() override;
  void onEvent(Event* event) override;

  std::uint32_t stageCount() const;
  bool isBroken() const { return m_targetStage == stageCount(); }
  std::uint32_t getAnimStage() const { return m_animStage; }
  std::uint32_t getTargetStage() const { return m_targetStage; }
  bool isPlayingStageAnim() const { return m_playingStageAnim != 0; }

 private:
  const Tav_BreakableAIComponent_Template* breakableTemplate() const;
  void onPunch(const PunchStim& stim);
  void breakDown();
  /// Plays the next crack (or the broken animation); false when nothing started.
  bool advanceStageAnims();
  void playAnim(NameId name);
  void playDefaultAnim();
  void setPhantomPaused(bool paused);

  std::uint32_t m_animStage = 0;
  std::uint32_t m_targetStage = 0;
  std::int32_t m_hitSide = 0;
  std::uint32_t m_playingStageAnim = 0;
  std::uint32_t m_breakRequested = 0;
  std::uint32_t m_restoreRequested = 0;
  std::uint32_t m_playingRestoreAnim = 0;
  Tav_EventSpawnReward* m_breakReward = nullptr;
};

}  // namespace ORV
