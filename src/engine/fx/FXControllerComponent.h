#pragma once
// FXControllerComponent: the component through which gameplay code starts and
// stops an actor's named effects. An effect (FxDescriptor) groups sounds of the
// actor's sound component; starting it starts them together and records them
// in one row of the playing table, whose index is the handle callers keep to
// move, re-attach, query or stop the group. Particle effects start on the
// actor's FX bank. Effects come from the template's
// list (by name) or from the feedback archetypes (by the identities of the
// actor and of the material or actor it touches). Animation markers, triggers
// and activation start them too.
//
// At most 21 rows. A row is freed by the update that finds nothing of it
// playing.
//
// Template stream: effects (FxDescriptor list), trigger effect, activation
// effect. Checkpoint data: the triggered flag. The template stays as loaded:
// the bones its records name are resolved per component, on the actor's own
// skeleton, once its resources are ready.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/Vector3.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/FxDescriptor.h"

namespace ORV {

class AnimLightComponent;
class GameMaterial_Template;
class ParticleGenerator;
class SoundComponent;

class FXControllerComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(FXControllerComponent_Template, 0x0e355c68u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(FXControllerComponent_Template)

 public:
  FXControllerComponent_Template();
  ~FXControllerComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
  /// Drops records without a name or with a name already listed (the first
  /// wins), maps the others and computes their masks; adds the archetype
  /// resources of the owner's identities to its group.
  void onTemplateLoaded() override;

  /// The record of that name, or null.
  FxDescriptor* find(NameId name) const;
  /// The position in m_effects of the record of that name, or -1.
  std::int32_t indexOf(NameId name) const;

  std::vector<std::unique_ptr<FxDescriptor>> m_effects;
  NameId m_triggerEffect;
  NameId m_activationEffect;

 private:
  std::map<NameId, std::size_t> m_byName;
};

class FXControllerComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(FXControllerComponent, 0x8d4fffb6u, ActorComponent)
  ORV_DECLARE_CREATABLE(FXControllerComponent)

 public:
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;
  static constexpr std::size_t kMaxRows = 21;

  struct Row {
    const FxDescriptor* descriptor = nullptr;
    std::uint64_t mainSound = 0xFFFFFFFFull;
    std::vector<std::uint64_t> extraSounds;
    /// The bank's instances, kept with their start: a slot the bank reuses is not this row's.
    FxInstanceRef mainParticle;
    std::vector<FxInstanceRef> extraParticles;
    /// 0 actor position, 1 bottom point, 2 bone, 3 set by the caller.
    std::uint32_t placement = 0;
  };

  FXControllerComponent();
  ~FXControllerComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// True while any row has a sound playing or a particle instance active (sets
  /// the effects-playing flag).
  bool isPlaying() const override;
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onActivated() override;
  void onDeactivated() override;
  void onEvent(Event* event) override;
  void onUnloadResources() override;
  void onPostResourcesReady() override;

  // ---- starting and stopping ------------------------------------------------------
  /// Starts the template's effect; the row, or kNoRow.
  std::uint32_t playFx(NameId effect, const NameId* tag);
  std::uint32_t playFxDefault(NameId effect) { return playFx(effect, nullptr); }
  /// Starts the archetype the feedback manager picks for the identities.
  std::uint32_t playFeedbackFx(NameId a1, NameId a2, NameId a3, NameId effect, NameId b1, NameId b2,
                               NameId b3, const NameId* tag, const NameId* soundTag);
  /// The archetype of this actor on material; a null material is the default
  /// material when one is set (by name when there is none).
  std::uint32_t playFeedbackFxOnMaterial(NameId effect, const GameMaterial_Template* material);
  /// The material path id feedback effects use when none is given (invalid: none).
  void setDefaultMaterial(NameId materialPath) { m_defaultMaterial = materialPath; }
  NameId getDefaultMaterial() const { return m_defaultMaterial; }
  /// The archetype of actor a touching actor b; kNoRow for a null handle or name.
  std::uint32_t playFeedbackFxBetweenActors(const ObjectHandle* a, const NameId* effect,
                                            const ObjectHandle* b, const NameId* tag);
  /// Stops every sound of the row (with onlyIfLooping, loops only) and its
  /// particle instances; the next update frees it.
  void stopFx(std::uint32_t row, bool onlyIfLooping);
  void stopFxByName(NameId effect);
  void setFxPosition(std::uint32_t row, const Vector3& position);
  void setFxBone(std::uint32_t row, std::int32_t boneIndex);
  void setFxAngleOffset(std::uint32_t row, float offset);
  /// The generator of the row's particle instance named effect, or null.
  ParticleGenerator* findFxParticle(std::uint32_t row, NameId effect) const;
  bool isRowPlaying(std::uint32_t row) const;
  const FxDescriptor* findFxDescriptor(NameId name) const;

  // ---- state ------------------------------------------------------------------------
  const Row* getRow(std::uint32_t row) const;
  std::size_t getRowCount() const { return m_rows.size(); }
  std::size_t getRowsInUse() const;
  bool areEffectsPlaying() const { return m_effectsPlaying != 0; }
  const std::vector<NameId>& getOnceList() const { return m_once; }
  std::uint32_t getTriggerRow() const { return m_triggerRow; }
  std::uint32_t getActivationRow() const { return m_activationRow; }

 private:
  struct AnimBound {
    NameId effect;
    NameId tag;
    std::uint32_t row;
  };

  const FXControllerComponent_Template* data() const;
  Row* liveRow(std::uint32_t row);
  const Row* liveRow(std::uint32_t row) const;
  std::uint32_t allocateRow();
  void freeRow(std::uint32_t row);
  /// Runs an allocated row; false when the once or stop-on-end rules refuse it.
  bool admit(std::uint32_t row, const FxDescriptor& fx, const NameId* tag);
  void eraseBound(std::uint32_t row, NameId effect);
  /// Stops the row of a bound record, frees its name from the once list, erases it.
  void releaseBound(std::size_t index);
  void stopAll();
  void startActivationEffect();
  void startTriggerEffect();
  /// Looks up, on this actor's skeleton, the bone of every template record that names one.
  void resolveBones();
  /// The resolved bone of the template record at that position, or -1.
  std::int32_t boneIndexOf(std::size_t record) const;
  bool rowHasSound(const Row& row) const;
  bool rowHasParticles(const Row& row) const;
  /// Calls fn(slot) for each of the row's particle instances that still holds its bank slot.
  template <class Fn>
  void forEachParticle(const Row& row, Fn&& fn) const;

  std::vector<Row> m_rows;
  /// One per template record: its bone on this actor's skeleton, -1 without one. The template
  /// is shared by actors whose skeletons may order their bones differently.
  std::vector<std::int32_t> m_boneIndices;
  SoundComponent* m_sound = nullptr;
  FxBankComponent* m_fxBank = nullptr;
  AnimLightComponent* m_animLight = nullptr;
  NameId m_defaultMaterial;
  std::uint32_t m_triggerRow = kNoRow;
  std::uint32_t m_activationRow = kNoRow;
  std::uint32_t m_stopTriggerOnRelease = 0;
  std::uint32_t m_dead = 0;
  std::int32_t m_triggered = 0;
  mutable std::int32_t m_effectsPlaying = 0;
  std::vector<NameId> m_once;
  std::vector<AnimBound> m_bound;
  std::vector<NameId> m_pendingAnimChanges;
};

}  // namespace ORV
