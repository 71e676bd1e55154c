#pragma once
// FeedbackFXManager: the engine singleton behind feedback effects, the sounds
// and particles that play when an actor touches a material or another actor.
// Its archetypes ("vesk/feedback/archetypes.frt") key an FxDescriptor by a
// first identity (the actor's), a second identity (the material's or the other
// actor's) and an effect name; findFeedbackFx tries the specific identities
// before the defaults "DefaultActor" and "DefaultMaterial".
//
// It also lends FX bank descriptor slots (128) to FX banks that play one of its
// particle effects, and sound entries from a pool of 128 to sound components that play
// a feedback sound: an entry is lent per actor and sound name (the component
// caches it) and given back when the actor deactivates or clears its
// components. Lending never allocates: the pool is made once with the manager.
//
// A missing archetypes file leaves the manager empty: every look-up fails.
//
// Depends on: TemplateDatabase, SoundDescriptor (SoundEntry), FxDescriptor.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/FxBankDescriptor.h"
#include "engine/fx/FxDescriptor.h"
#include "engine/sound/SoundComponent.h"
#include "engine/sound/SoundDescriptor.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

class Actor;
class ResourceGroup;
class SoundComponent;

/// Effect name -> record, under a second identity, under a first identity.
using FeedbackEffects = std::map<NameId, FxDescriptor>;
using FeedbackBySecond = std::map<NameId, FeedbackEffects>;
using FeedbackArchetypes = std::map<NameId, FeedbackBySecond>;

/// The archetypes file: sound descriptors, FX bank descriptors, the
/// three-level archetype map and identity aliases.
class FeedbackFXManager_Template final : public TemplateObj {
  ORV_DECLARE_CLASS_WITH_ID(FeedbackFXManager_Template, 0x0918e8d3u, TemplateObj)
  ORV_DECLARE_CREATABLE(FeedbackFXManager_Template)

 public:
  FeedbackFXManager_Template();
  explicit FeedbackFXManager_Template(const FilePath& path);
  ~FeedbackFXManager_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// Creates the variant resources of every sound descriptor and the texture
  /// of every FX bank descriptor; answers true.
  bool onLoaded() override;

  /// The readers of the file's first three fields, shared with the material feedback block.
  static void serializeSoundDescriptors(CSerializerObject& serializer,
                                        std::vector<std::unique_ptr<SoundDescriptor>>& list,
                                        std::uint32_t flags);
  static void serializeFxBankDescriptors(CSerializerObject& serializer,
                                         std::vector<std::unique_ptr<FxBankDescriptor>>& list,
                                         std::uint32_t flags);
  static void serializeArchetypes(CSerializerObject& serializer, FeedbackArchetypes& archetypes,
                                  std::uint32_t flags);

  std::vector<std::unique_ptr<SoundDescriptor>> m_sounds;
  std::vector<std::unique_ptr<FxBankDescriptor>> m_fxBanks;
  FeedbackArchetypes m_archetypes;
  std::vector<std::pair<NameId, NameId>> m_aliases;
};

struct FeedbackSoundSlot {
  /// 1 = free.
  std::uint32_t free = 1;
  const Actor* owner = nullptr;
  SoundEntry entry;
};

struct FeedbackFxSlot {
  /// 1 = free.
  std::uint32_t free = 1;
  const Actor* owner = nullptr;
  /// Refers to one of the archetypes' descriptors (not a copy).
  FxBankDescriptor* descriptor = nullptr;
};

class FeedbackFXManager final : public TemplateSingleton<FeedbackFXManager>,
                                public IFxSlotLender,
                                public ISoundSlotLender {
 public:
  static constexpr const char* kArchetypesPath = "vesk/feedback/archetypes.frt";
  static constexpr std::size_t kSoundSlotCount = 128;
  static constexpr std::size_t kFxSlotCount = 128;

  /// Every slot free, no archetypes; lends FX bank slots and sound entries while it lives.
  FeedbackFXManager();
  /// Leaves the template database's clients of the archetypes path.
  ~FeedbackFXManager() override;

  /// Reads the archetypes (through the template database) and builds the
  /// indexes. Once, after every class is registered.
  void loadArchetypes();
  /// Takes the archetypes of a template directly (tests, tools).
  void setArchetypes(const FeedbackFXManager_Template& data);

  /// The record of effect for the first pair of identities (A, B) that has one,
  /// in the order (A1,B1) (A2,B1) (A1,B2) (A2,B2) (A1,B3) (A2,B3) (A3,B1)
  /// (A3,B2) (A3,B3); null when none has.
  const FxDescriptor* findFeedbackFx(NameId a1, NameId a2, NameId a3, NameId effect, NameId b1, NameId b2,
                                     NameId b3) const;
  /// The identity's alias, or the invalid NameId.
  NameId getAlias(NameId identity) const;
  /// The archetypes' sound descriptor of that name, or null.
  const SoundDescriptor* getSoundDescriptor(NameId name) const;
  /// The archetypes' FX bank descriptor of that name, or null.
  const FxBankDescriptor* getFxBankDescriptor(NameId name) const;
  /// Adds to group the variant resources of the extra sounds and the textures
  /// of the extra particle effects of every record preloaded by primary (or,
  /// when it has none, by secondary).
  void addArchetypeResources(NameId secondary, NameId primary, ResourceGroup& group) const;

  /// The entry of the first free sound slot, lent to actor and initialised with
  /// descriptor and component; null when either is null or every slot is used.
  SoundEntry* acquireSoundEntry(const Actor* actor, const SoundDescriptor* descriptor,
                                SoundComponent* component) override;
  /// Frees every slot actor holds, or only the one holding entry when given.
  void releaseActorEntries(const Actor* actor, const SoundEntry* entry) override;

  std::size_t getUsedSoundSlots() const;

  /// The first free FX slot, lent to actor and referring to source; null when
  /// either is null or every slot is used.
  FxBankDescriptor** acquireFxSlot(Actor* actor, const FxBankDescriptor* source) override;
  /// Frees every FX slot actor holds, or only those referring to descriptor when given.
  void releaseFxSlots(Actor* actor, const FxBankDescriptor* descriptor) override;
  std::size_t getUsedFxSlots() const;
  NameId getDefaultActorId() const { return m_defaultActorId; }
  NameId getDefaultMaterialId() const { return m_defaultMaterialId; }

 private:
  static bool lists(const std::map<NameId, std::vector<NameId>>& effects, NameId identity, NameId effect);

  std::vector<const SoundDescriptor*> m_sounds;
  std::map<NameId, std::size_t> m_soundIndex;
  std::vector<const FxBankDescriptor*> m_fxBanks;
  std::map<NameId, std::size_t> m_fxIndex;
  FeedbackArchetypes m_archetypes;
  std::map<NameId, std::vector<const FxDescriptor*>> m_preload;
  std::map<NameId, std::vector<NameId>> m_effectsByFirst;
  std::map<NameId, std::vector<NameId>> m_effectsBySecond;
  std::map<NameId, NameId> m_aliases;
  std::array<FeedbackSoundSlot, kSoundSlotCount> m_soundSlots;
  std::array<FeedbackFxSlot, kFxSlotCount> m_fxSlots;
  NameId m_defaultMaterialId;
  NameId m_defaultActorId;
  bool m_isClient = false;
};

}  // namespace ORV
