#pragma once
// AIComponent: runs an actor's AI. It owns a list of behaviours, keeps one of
// them current and forwards the frame update, events, teleports, activation
// changes and animation and sound input requests to it. It also holds the
// actor's health (dead below 1), its faction and the record of the last hit
// it took, registers the actor with the AI manager (by faction and rounded
// depth) while it is active, and answers EventQueryIsDead.
//
// Damage: the level is clamped to the last entry of the template's damage
// list (so level 0xFFFFFFFF and every level beyond the list take the last
// entry); an empty list deducts nothing; health never goes below 0.
//
// Template stream: registerInAIManager i32 (1), faction u32 (0), health i32
// (100), damagePerLevel (u32 count, then groups holding "VAL" u32; 5, 25, 50,
// 100), randomScale f32 (0), listenToActivate i32 (0).

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/sound/SoundComponent.h"

namespace ORV {

class AIBehavior;
class TemplateAIBehavior;
class AnimLightComponent;
class EventActivate;
class HitStim;

class AIComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(AIComponent_Template, 0xe8b7e500u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(AIComponent_Template)

 public:
  AIComponent_Template();

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_registerInAIManager = 1;
  std::uint32_t m_faction = 0;
  std::int32_t m_health = 100;
  std::vector<std::uint32_t> m_damagePerLevel;
  float m_randomScale = 0.0f;
  std::int32_t m_listenToActivate = 0;
};

class AIComponent : public ActorComponent,
                    public IUpdateAnimInputCriteria,
                    public IUpdateSoundInputCriteria,
                    public IUpdateFxInputCriteria {
  ORV_DECLARE_CLASS_WITH_ID(AIComponent, 0xb83b5c61u, ActorComponent)
  ORV_DECLARE_CREATABLE(AIComponent)

 public:
  AIComponent();
  ~AIComponent() override;

  /// The ActorComponent fields, then the health on checkpoint save or restore.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onTeleport() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override {}
  void onActivated() override;
  void onDeactivated() override;
  void onDepthChanged(float oldZ, float newZ) override;
  void onEvent(Event* event) override;
  void onPostResourcesReady() override;

  void updateAnimInput() override { writeAnimInputs(); }
  void updateSoundInput() override { writeSoundInputs(); }
  void updateFxInputCriteria() override { writeFxInputs(); }

  /// Random value, faction and health into the animation's inputs, then the current behaviour's.
  virtual void writeAnimInputs();
  virtual void writeSoundInputs();
  virtual void writeFxInputs() {}
  /// The base leaves an extern behaviour for the previous one; subclasses pick the next behaviour.
  virtual void onCurrentBehaviorEnded();
  virtual void receiveHitStim(const HitStim& stim, std::uint32_t useTable, std::int32_t damage);
  virtual void applyHitDamage(ObjectHandle sender, std::uint32_t level, Vector2 direction,
                              Vector3 hitPosition, std::uint32_t useTable, std::int32_t damage);
  /// Back to the previous behaviour, when the validation query allows it.
  virtual void restorePreviousBehavior(std::uint32_t argument);
  /// Faction and health from the template; the current behaviour deactivated.
  virtual void resetAIState();
  virtual bool ownsBehavior(const AIBehavior* behavior) const;
  virtual void applyActivateEvent(const EventActivate& event);

  void switchBehavior(AIBehavior* behavior, std::uint32_t restart = 0);
  void switchBehaviorByName(NameId name, std::uint32_t restart = 0);
  AIBehavior* findBehaviorByName(NameId name) const;
  AIBehavior* addBehaviorFromTemplate(const TemplateAIBehavior* behaviorTemplate);
  AIBehavior* addExternBehavior(const TemplateAIBehavior* behaviorTemplate);
  /// Appends a behaviour built by the caller (owned from now on); null is ignored.
  void appendBehavior(AIBehavior* behavior);
  void setFaction(std::uint32_t faction);
  void drawRandomValue();
  void joinAIManager();
  void leaveAIManager();
  /// No current behaviour, template state, out of the AI manager, every behaviour deleted.
  void clear();

  AIBehavior* getCurrentBehavior() const { return m_currentBehavior; }
  AIBehavior* getPreviousBehavior() const { return m_previousBehavior; }
  const std::vector<AIBehavior*>& getBehaviors() const { return m_behaviors; }
  bool isRegistered() const { return m_registered != 0; }
  bool isDead() const { return m_health < 1; }

  AnimLightComponent* m_animLight = nullptr;
  AnimatedComponent* m_animated = nullptr;
  ActorComponent* m_phantom = nullptr;
  ActorComponent* m_fxController = nullptr;
  ActorComponent* m_sound = nullptr;
  ActorComponent* m_fxBank = nullptr;

  float m_randomValue = 0.0f;
  Vector2 m_gravity{0.0f, -1.0f};
  Vector2 m_gravityDir{0.0f, -1.0f};
  std::uint32_t m_faction = 0;
  std::int32_t m_health = 100;
  ObjectHandle m_lastHitSender{0u};
  std::uint32_t m_lastHitLevel = 0xFFFFFFFFu;
  Vector2 m_lastHitDirection{0.0f, 0.0f};
  Vector3 m_lastHitPosition{0.0f, 0.0f, 0.0f};

 protected:
  const AIComponent_Template* getAITemplate() const;

  std::vector<AIBehavior*> m_behaviors;
  AIBehavior* m_currentBehavior = nullptr;
  AIBehavior* m_previousBehavior = nullptr;
  std::uint32_t m_registered = 0;
  std::uint32_t m_loaded = 0;
};

}  // namespace ORV
