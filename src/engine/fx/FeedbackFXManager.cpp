/*
 * Loads the feedback archetypes into look-up tables, answers which effect record fits a pair of
 * identities, and lends sound entries and FX bank slots from two fixed pools. The template half
 * reads the stream and creates the resources; setArchetypes then copies the archetype map and
 * builds the name, preload and filter indexes that the look-ups use. Sound and FX bank descriptors
 * are not copied: the manager keeps pointers into the template, so that template has to outlive
 * their use. The pools are independent of the archetypes and work by a linear scan for a free
 * slot, each loan being tied to the actor that took it.
 */
#include "engine/fx/FeedbackFXManager.h"

#include <algorithm>
#include <string>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

namespace {

// Appends name unless it is already there, so the list keeps first-seen order. The search is
// linear, which suits short lists.
void addOnce(std::vector<NameId>& list, NameId name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

}  // namespace

// ============================================================================
// [SECTION] FeedbackFXManager_Template
// ============================================================================

FeedbackFXManager_Template::FeedbackFXManager_Template() = default;
FeedbackFXManager_Template::FeedbackFXManager_Template(const FilePath& path) : TemplateObj(path) {}
FeedbackFXManager_Template::~FeedbackFXManager_Template() = default;

// One set of calls serves reading and writing, so the order here is the order of the fields in the
// stream; moving a call changes the format.
void FeedbackFXManager_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializeSoundDescriptors(serializer, m_sounds, flags);
  serializeFxBankDescriptors(serializer, m_fxBanks, flags);
  serializeArchetypes(serializer, m_archetypes, flags);
  serializeContainer(
      serializer, "aliases", m_aliases,
      [](CSerializerObject& s, std::pair<NameId, NameId>& pair) {
        s.serializeNameId("identity", pair.first);
        s.serializeNameId("alias", pair.second);
      },
      8);
}

void FeedbackFXManager_Template::serializeSoundDescriptors(
    CSerializerObject& serializer, std::vector<std::unique_ptr<SoundDescriptor>>& list, std::uint32_t flags) {
  serializeContainer(serializer, "soundDescriptors", list, [flags](CSerializerObject& s, auto& descriptor) {
    // The list owns its elements through pointers, and one that is still null needs an object
    // before its fields can be read into it. An existing object is serialized in place.
    if (descriptor == nullptr) descriptor = std::make_unique<SoundDescriptor>();
    descriptor->serializeFields(s, flags);
  });
}

void FeedbackFXManager_Template::serializeFxBankDescriptors(
    CSerializerObject& serializer, std::vector<std::unique_ptr<FxBankDescriptor>>& list,
    std::uint32_t flags) {
  serializeContainer(
      serializer, "fxBankDescriptors", list,
      [flags](CSerializerObject& s, auto& descriptor) {
        if (descriptor == nullptr) descriptor = std::make_unique<FxBankDescriptor>();
        descriptor->serialize(s, flags);
      },
      4);
}

void FeedbackFXManager_Template::serializeArchetypes(CSerializerObject& serializer,
                                                     FeedbackArchetypes& archetypes, std::uint32_t flags) {
  // a read replaces what the map held; inside the stream a repeated identity adds to what was
  // read under it and a repeated effect replaces its record
  if (serializer.isReading()) archetypes.clear();
  serializeKeyedMap(
      serializer, "archetypes", archetypes, [flags](CSerializerObject& s, FeedbackBySecond& bySecond) {
        serializeKeyedMap(s, "seconds", bySecond, [flags](CSerializerObject& s2, FeedbackEffects& effects) {
          serializeKeyedMap(
              s2, "effects", effects,
              [flags](CSerializerObject& s3, FxDescriptor& record) { record.serializeFields(s3, flags); }, 4);
        });
      });
}

bool FeedbackFXManager_Template::onLoaded() {
  for (const std::unique_ptr<SoundDescriptor>& descriptor : m_sounds) descriptor->createResources();
  for (const std::unique_ptr<FxBankDescriptor>& descriptor : m_fxBanks) descriptor->loadTexture();
  return true;
}

// ============================================================================
// [SECTION] FeedbackFXManager: archetypes
// ============================================================================

FeedbackFXManager::FeedbackFXManager()
    : m_defaultMaterialId(NameId::fromCString("DefaultMaterial")),
      m_defaultActorId(NameId::fromCString("DefaultActor")) {
  // The lender is a single global pointer per component class. A manager takes it only when nobody
  // holds it, so a second instance does not displace the first.
  if (FxBankComponent::getSlotLender() == nullptr) FxBankComponent::setSlotLender(this);
  if (SoundComponent::getSlotLender() == nullptr) SoundComponent::setSlotLender(this);
}

FeedbackFXManager::~FeedbackFXManager() {
  // Clears the lender only if it is this instance, so destroying a manager that never became the
  // lender leaves the active one in place.
  if (FxBankComponent::getSlotLender() == this) FxBankComponent::setSlotLender(nullptr);
  if (SoundComponent::getSlotLender() == this) SoundComponent::setSlotLender(nullptr);
  if (m_isClient) {
    // The database may already be gone at shutdown, hence the check. The client is removed under
    // the same path id that loadArchetypes registered.
    if (TemplateDatabase* templates = TemplateDatabase::instance()) {
      templates->removeClient(FilePath::fromCString(kArchetypesPath).getNameId(), this);
    }
  }
}

void FeedbackFXManager::loadArchetypes() {
  TemplateDatabase* templates = TemplateDatabase::instance();
  if (templates == nullptr) return;
  const FilePath path = FilePath::fromCString(kArchetypesPath);
  // The flag keeps a repeated call from registering twice, and tells the destructor whether there
  // is a registration to undo.
  if (!m_isClient) {
    templates->addClient(path.getNameId(), this);
    m_isClient = true;
  }
  // With no template the tables are left as they were, which on a new manager means empty.
  if (const auto* data = templates->getTemplate<FeedbackFXManager_Template>(this, path)) setArchetypes(*data);
}

void FeedbackFXManager::setArchetypes(const FeedbackFXManager_Template& data) {
  // The map is copied, so the masks computed below are written to the manager's own records and
  // the template stays unchanged.
  m_archetypes = data.m_archetypes;
  m_aliases.clear();
  for (const auto& [identity, alias] : data.m_aliases) m_aliases[identity] = alias;
  m_sounds.clear();
  m_soundIndex.clear();
  for (std::size_t i = 0; i < data.m_sounds.size(); ++i) {
    m_sounds.push_back(data.m_sounds[i].get());
    // The index stores positions in m_sounds, so every descriptor is pushed, even one without a
    // name. When two share a name, the later position overwrites the earlier: with "a" at 0 and 2,
    // a look-up gives 2.
    if (data.m_sounds[i]->m_name.isValid()) m_soundIndex[data.m_sounds[i]->m_name] = i;
  }
  m_fxBanks.clear();
  m_fxIndex.clear();
  for (std::size_t i = 0; i < data.m_fxBanks.size(); ++i) {
    m_fxBanks.push_back(data.m_fxBanks[i].get());
    if (data.m_fxBanks[i]->m_name.isValid()) m_fxIndex[data.m_fxBanks[i]->m_name] = i;
  }
  m_preload.clear();
  m_effectsByFirst.clear();
  m_effectsBySecond.clear();
  for (auto& [first, bySecond] : m_archetypes) {
    for (auto& [second, effects] : bySecond) {
      for (auto& [effect, record] : effects) {
        addOnce(m_effectsByFirst[first], effect);
        addOnce(m_effectsBySecond[second], effect);
        record.computeTargetMask();
        // The loops must bind by reference, because this stores the address of the record inside
        // m_archetypes. Map nodes do not move, so the pointer holds until the map is assigned
        // again, and m_preload is rebuilt in that same call.
        if (record.m_ownerKey.isValid()) m_preload[record.m_ownerKey].push_back(&record);
      }
    }
  }
}

bool FeedbackFXManager::lists(const std::map<NameId, std::vector<NameId>>& effects, NameId identity,
                              NameId effect) {
  auto it = effects.find(identity);
  return it != effects.end() && std::find(it->second.begin(), it->second.end(), effect) != it->second.end();
}

// Walks the nine pairs in order and returns the first hit, so position decides, not the number of
// matches: with records under (a2,b1) and (a1,b2), the one under (a2,b1) wins. Invalid identities
// are skipped, so callers may leave some unset. The returned pointer refers into m_archetypes and
// is valid until setArchetypes runs again.
const FxDescriptor* FeedbackFXManager::findFeedbackFx(NameId a1, NameId a2, NameId a3, NameId effect,
                                                      NameId b1, NameId b2, NameId b3) const {
  const std::pair<NameId, NameId> pairs[] = {{a1, b1}, {a2, b1}, {a1, b2}, {a2, b2}, {a1, b3},
                                             {a2, b3}, {a3, b1}, {a3, b2}, {a3, b3}};
  if (!effect.isValid()) return nullptr;
  for (const auto& [a, b] : pairs) {
    if (!a.isValid() || !b.isValid()) continue;
    // the two name lists reject most pairs without walking the map
    if (!lists(m_effectsByFirst, a, effect) || !lists(m_effectsBySecond, b, effect)) continue;
    // Passing both lists does not prove that the pair exists. With the effect recorded under (X,M)
    // and (Y,N), the pair (X,N) passes both, yet the map has no such record, so each level is
    // still checked and a miss moves on to the next pair.
    auto first = m_archetypes.find(a);
    if (first == m_archetypes.end()) continue;
    auto second = first->second.find(b);
    if (second == first->second.end()) continue;
    auto record = second->second.find(effect);
    if (record != second->second.end()) return &record->second;
  }
  return nullptr;
}

// Resolves one step only: with aliases a to b and b to c, the answer for a is b.
NameId FeedbackFXManager::getAlias(NameId identity) const {
  auto it = m_aliases.find(identity);
  return it != m_aliases.end() ? it->second : NameId();
}

const SoundDescriptor* FeedbackFXManager::getSoundDescriptor(NameId name) const {
  auto it = m_soundIndex.find(name);
  return it != m_soundIndex.end() ? m_sounds[it->second] : nullptr;
}

const FxBankDescriptor* FeedbackFXManager::getFxBankDescriptor(NameId name) const {
  auto it = m_fxIndex.find(name);
  return it != m_fxIndex.end() ? m_fxBanks[it->second] : nullptr;
}

void FeedbackFXManager::addArchetypeResources(NameId secondary, NameId primary, ResourceGroup& group) const {
  auto list = m_preload.find(primary);
  // The secondary identity is a fallback, not an addition: once primary has a list, the records of
  // secondary are not looked at.
  if (list == m_preload.end()) list = m_preload.find(secondary);
  if (list == m_preload.end()) return;
  for (const FxDescriptor* record : list->second) {
    for (NameId sound : record->m_extraSounds) {
      if (const SoundDescriptor* descriptor = getSoundDescriptor(sound))
        descriptor->addResourcesToGroup(group);
    }
    for (NameId effect : record->m_extraParticleEffects) {
      if (const FxBankDescriptor* descriptor = getFxBankDescriptor(effect)) {
        // The index holds const pointers while addTextureToGroup is not const. The cast is legal
        // because the template owns these descriptors as non-const objects.
        const_cast<FxBankDescriptor*>(descriptor)->addTextureToGroup(&group);
      }
    }
  }
}

// ============================================================================
// [SECTION] FeedbackFXManager: pooled sound entries
// ============================================================================

SoundEntry* FeedbackFXManager::acquireSoundEntry(const Actor* actor, const SoundDescriptor* descriptor,
                                                 SoundComponent* component) {
  if (actor == nullptr || descriptor == nullptr) return nullptr;
  for (FeedbackSoundSlot& slot : m_soundSlots) {
    if (slot.free == 0) continue;
    slot.free = 0;
    slot.owner = actor;
    slot.entry.init(descriptor, component);
    // The slots live in a fixed array, so this address stays the same for the manager's lifetime.
    // After a release, the same entry can be lent to another actor, so a borrower must drop its
    // pointer then.
    return &slot.entry;
  }
  return nullptr;
}

void FeedbackFXManager::releaseActorEntries(const Actor* actor, const SoundEntry* entry) {
  for (FeedbackSoundSlot& slot : m_soundSlots) {
    // Used slots always have an owner, since acquiring refuses a null actor; a null actor
    // therefore releases nothing here.
    if (slot.free != 0 || slot.owner != actor) continue;
    if (entry != nullptr && &slot.entry != entry) continue;
    slot.free = 1;
    slot.owner = nullptr;
    slot.entry.reset();
  }
}

std::size_t FeedbackFXManager::getUsedSoundSlots() const {
  std::size_t used = 0;
  for (const FeedbackSoundSlot& slot : m_soundSlots) used += slot.free == 0 ? 1 : 0;
  return used;
}

// ============================================================================
// [SECTION] FeedbackFXManager: lent FX bank slots
// ============================================================================

FxBankDescriptor** FeedbackFXManager::acquireFxSlot(Actor* actor, const FxBankDescriptor* source) {
  if (actor == nullptr || source == nullptr) return nullptr;
  for (FeedbackFxSlot& slot : m_fxSlots) {
    if (slot.free == 0) continue;
    slot.free = 0;
    slot.owner = actor;
    slot.descriptor = const_cast<FxBankDescriptor*>(source);
    // Hands out the address of the slot's pointer, not the descriptor itself. Acquiring does not
    // look for an earlier loan, so an actor that asks twice for the same source holds two slots.
    return &slot.descriptor;
  }
  return nullptr;
}

void FeedbackFXManager::releaseFxSlots(Actor* actor, const FxBankDescriptor* descriptor) {
  for (FeedbackFxSlot& slot : m_fxSlots) {
    if (slot.free != 0 || slot.owner != actor) continue;
    if (descriptor != nullptr && slot.descriptor != descriptor) continue;
    // Assigning a fresh slot marks it free and nulls the descriptor, so a bank that still holds
    // the lent address reads null until the slot is lent again. The loop goes on after a match
    // because several slots may refer to the same descriptor.
    slot = FeedbackFxSlot();
  }
}

std::size_t FeedbackFXManager::getUsedFxSlots() const {
  return std::size_t(std::count_if(m_fxSlots.begin(), m_fxSlots.end(),
                                   [](const FeedbackFxSlot& slot) { return slot.free == 0; }));
}

}  // namespace ORV
