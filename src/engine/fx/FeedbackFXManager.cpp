#include "engine/fx/FeedbackFXManager.h"

namespace ORV {

FeedbackFXManager::FeedbackFXManager()
    : m_defaultMaterialId(NameId::fromCString("DefaultMaterial")),
      m_defaultActorId(NameId::fromCString("DefaultActor")) {}

FeedbackFXManager::~FeedbackFXManager() = default;

SoundEntry* FeedbackFXManager::acquireSoundEntry(const Actor* actor, const SoundDescriptor* descriptor,
                                                 SoundComponent* component) {
  if (actor == nullptr || descriptor == nullptr) return nullptr;
  for (FeedbackSoundSlot& slot : m_soundSlots) {
    if (slot.free == 0) continue;
    slot.free = 0;
    slot.owner = actor;
    slot.entry.init(descriptor, component);
    return &slot.entry;
  }
  return nullptr;
}

void FeedbackFXManager::releaseActorEntries(const Actor* actor, const SoundEntry* entry) {
  for (FeedbackSoundSlot& slot : m_soundSlots) {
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

}  // namespace ORV
