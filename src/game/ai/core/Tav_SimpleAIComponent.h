#pragma once
// Tav_SimpleAIComponent: the game AI of simple enemies and breakables with
// three behaviours: a default one, a hit reaction (a Tav_AIReceiveHitBehavior)
// and a death. An accepted hit stim starts the reaction, whose end brings
// the default behaviour back (or the death once the health is gone); the
// death also starts at the reaction's death marker, and at any update outside
// the reaction that finds the health gone. Resets and checkpoint reloads go
// back to the default behaviour. Without a reaction, hit stims are ignored.
//
// Template stream after Tav_AIComponent's fields: defaultBehavior,
// receiveHitBehavior (a Tav_AIReceiveHitBehavior_Template; another kind is
// dropped with a log line naming the file), deathBehavior (behaviour template
// groups), rehitDuringReaction u32 (0).

#include <cstdint>

#include "game/ai/core/Tav_AIComponent.h"

namespace ORV {

class Tav_AIReceiveHitBehavior;

class Tav_SimpleAIComponent_Template : public Tav_AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_SimpleAIComponent_Template, Tav_AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_SimpleAIComponent_Template)

 public:
  Tav_SimpleAIComponent_Template() = default;
  ~Tav_SimpleAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  TemplateAIBehavior* m_defaultBehavior = nullptr;
  TemplateAIBehavior* m_receiveHitBehavior = nullptr;
  TemplateAIBehavior* m_deathBehavior = nullptr;
  /// 1: a hit stim may restart the reaction while it plays.
  std::uint32_t m_rehitDuringReaction = 0;
};

class Tav_SimpleAIComponent : public Tav_AIComponent {
  ORV_DECLARE_CLASS(Tav_SimpleAIComponent, Tav_AIComponent)
  ORV_DECLARE_CREATABLE(Tav_SimpleAIComponent)

 public:
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;
  void onCurrentBehaviorEnded() override;

  virtual void checkDeath();
  virtual void tryStartDeath();
  virtual void onHitStim(const HitStim& stim);
  virtual void startDeath();
  virtual void onReceiveHitEnded();

  AIBehavior* getDefaultBehavior() const { return m_default; }
  Tav_AIReceiveHitBehavior* getReceiveHitBehavior() const { return m_receiveHit; }
  AIBehavior* getDeathBehavior() const { return m_death; }

 protected:
  AIBehavior* m_default = nullptr;
  Tav_AIReceiveHitBehavior* m_receiveHit = nullptr;
  AIBehavior* m_death = nullptr;
};

}  // namespace ORV
