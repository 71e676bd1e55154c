#pragma once
// SoundComponent: the actor component that plays an actor's sounds. Its
// template lists named sound descriptors; playSound picks a variant of one,
// makes a player for it and keeps it as a live SoundInstance, updated every
// frame (position, camera, modifier volume) and deleted once its player has
// stopped. A sound can also come from a feedback archetype: the caller passes
// the archetype's descriptor as the feedback source and the component plays it
// through an entry borrowed from the feedback effects' pool (through an
// ISoundSlotLender, the FeedbackFXManager while it lives).
//
// At most 2 instances of one variant live at once. A player's loudness is its
// random fade factor times the product of the descriptor's modifiers times the
// component's volume (0 while muted).
//
// Template stream: sounds (descriptor list), default sound (NameId), volume,
// inputs (InputDesc list). Instance stream: the mute word (groups 1 and 2).
//
// Depends on: Sound, SoundDescriptor, SoundModifier, AnimLightComponent (bone
// positions), CameraRegistry (camera position), ISoundSlotLender (pooled entries).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/animation/tree/AnimInput.h"
#include "engine/core/Vector3.h"
#include "engine/sound/SoundDescriptor.h"
#include "engine/sound/SoundInstance.h"

namespace ORV {

/// Writes a sound component's inputs once per frame, before its update.
class IUpdateSoundInputCriteria {
 public:
  virtual ~IUpdateSoundInputCriteria() = default;
  virtual void updateSoundInput() = 0;
};

/// Lends the entries of the sounds feedback archetypes play (the feedback
/// effects' pool).
class ISoundSlotLender {
 public:
  virtual ~ISoundSlotLender() = default;
  /// The entry of a free slot, lent to actor and initialised with descriptor
  /// and component; null when none is free.
  virtual SoundEntry* acquireSoundEntry(const Actor* actor, const SoundDescriptor* descriptor,
                                        SoundComponent* component) = 0;
  /// Frees every slot actor holds, or only the one holding entry when given.
  virtual void releaseActorEntries(const Actor* actor, const SoundEntry* entry) = 0;
};

class SoundComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(SoundComponent_Template, 0xd94d6c53u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(SoundComponent_Template)

 public:
  SoundComponent_Template();
  /// Takes the descriptors' resources out of the owner's group; deletes the descriptors.
  ~SoundComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
  /// Creates every descriptor's variant resources and adds them to the owning
  /// actor template's group, each with a logical user.
  void onTemplateLoaded() override;

  std::vector<std::unique_ptr<SoundDescriptor>> m_sounds;
  NameId m_defaultSound;
  float m_volume = 1.0f;
  std::vector<InputDesc> m_inputs;

 private:
  void removeResourcesFromOwner();
};

class SoundComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(SoundComponent, 0x7dd8643cu, ActorComponent)
  ORV_DECLARE_CREATABLE(SoundComponent)

 public:
  SoundComponent();
  /// Deletes every live instance.
  ~SoundComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// True while any live instance's player plays or is paused.
  bool isPlaying() const override;
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onActorClearComponents() override;
  void onEvent(Event* event) override;
  void onUnloadResources() override;

  // ---- playing ------------------------------------------------------------------
  /// Plays the sound named soundName (of the template, or feedbackSource when
  /// given) following the actor, or bone boneIndex (-1 none) of its light
  /// animation. The handle of the new instance, or kInvalidSoundHandle.
  std::uint64_t playSound(NameId soundName, std::int32_t boneIndex, const SoundDescriptor* feedbackSource,
                          const NameId* tag);
  /// Stops and deletes a live instance; with onlyIfLooping a one-shot is left alone.
  void stopSound(std::uint64_t handle, bool onlyIfLooping);
  /// Fixed-position mode at position.
  void setSoundPosition(std::uint64_t handle, const Vector3& position);
  /// Bone mode on bone boneIndex of the actor's light animation.
  void setSoundBone(std::uint64_t handle, std::int32_t boneIndex);
  bool isSoundPlaying(std::uint64_t handle) const;
  /// Index of the first input named name, or 0xFFFFFFFF.
  std::uint32_t findInput(NameId name) const;
  /// Deletes every live instance.
  void destroyAllInstances();

  // ---- state --------------------------------------------------------------------
  SoundInputList& getInputs() { return m_inputs; }
  const SoundInputList& getInputs() const { return m_inputs; }
  void setSoundInputUpdater(IUpdateSoundInputCriteria* updater) { m_inputUpdater = updater; }
  /// The live instance of handle, or null.
  SoundInstance* findInstance(std::uint64_t handle) const;
  std::size_t getLiveInstanceCount() const { return m_instances.size(); }
  std::uint64_t getDefaultInstance() const { return m_defaultInstance; }
  float getVolume() const { return m_volume; }
  bool isMuted() const { return m_mute != 0; }
  /// Mutes (volume saved, 0) or unmutes (saved volume back), as a data change of the mute word does.
  void setMuted(bool muted);
  bool isDead() const { return m_dead != 0; }
  const SoundComponent_Template* getSoundTemplate() const;

  /// The lender of feedback sound entries (not owned; null: feedback sounds do not play).
  static void setSlotLender(ISoundSlotLender* lender) { s_lender = lender; }
  static ISoundSlotLender* getSlotLender() { return s_lender; }

 private:
  /// Oldest first: handles grow with every instance made.
  struct InstanceOrder {
    bool operator()(const SoundInstance* a, const SoundInstance* b) const { return a->handle < b->handle; }
  };

  void playDefaultSound();
  /// Stops the recorded default instance and clears the record.
  void stopDefaultSound();
  void destroyInstance(SoundInstance* instance);
  /// The actor's position, or bone's when the actor has a light animation.
  Vector3 positionOf(const SoundInstance& instance) const;
  Vector3 actorPosition() const;
  void releaseFeedbackEntries();
  void applyMuteChange();

  std::set<SoundInstance*, InstanceOrder> m_instances;
  std::uint64_t m_defaultInstance = kInvalidSoundHandle;
  /// The last handle given out; the next instance gets the one after it.
  std::uint64_t m_lastHandle = 0;
  Vector3 m_lastCameraPosition;
  float m_volume = 1.0f;
  float m_savedVolume = 1.0f;
  std::int32_t m_mute = 0;
  std::int32_t m_wasMuted = 0;
  IUpdateSoundInputCriteria* m_inputUpdater = nullptr;
  std::uint32_t m_dead = 0;
  SoundInputList m_inputs;
  std::vector<SoundEntry> m_entries;
  std::map<NameId, std::uint32_t> m_entryByName;
  std::map<NameId, SoundEntry*> m_feedbackCache;

  static inline ISoundSlotLender* s_lender = nullptr;
};

}  // namespace ORV
