#pragma once
// FeedbackFXManager: the engine singleton behind feedback effects. It lends
// sound entries from a pool of 128 to sound components that play a feedback
// sound: an entry is lent per actor and sound name (the component caches it)
// and given back when the actor deactivates or clears its components.
// Lending never allocates: the pool is made once with the manager.
//
// Depends on: SoundDescriptor (SoundEntry).

#include <array>
#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/sound/SoundDescriptor.h"

namespace ORV {

class Actor;
class SoundComponent;

struct FeedbackSoundSlot {
  /// 1 = free.
  std::uint32_t free = 1;
  const Actor* owner = nullptr;
  SoundEntry entry;
};

class FeedbackFXManager final : public TemplateSingleton<FeedbackFXManager> {
 public:
  static constexpr std::size_t kSoundSlotCount = 128;

  /// Every slot free.
  FeedbackFXManager();
  ~FeedbackFXManager() override;

  /// The entry of the first free sound slot, lent to actor and initialised with
  /// descriptor and component; null when either is null or every slot is used.
  SoundEntry* acquireSoundEntry(const Actor* actor, const SoundDescriptor* descriptor,
                                SoundComponent* component);
  /// Frees every slot actor holds, or only the one holding entry when given.
  void releaseActorEntries(const Actor* actor, const SoundEntry* entry);

  std::size_t getUsedSoundSlots() const;

  NameId getDefaultActorId() const { return m_defaultActorId; }
  NameId getDefaultMaterialId() const { return m_defaultMaterialId; }

 private:
  std::array<FeedbackSoundSlot, kSoundSlotCount> m_soundSlots;
  NameId m_defaultMaterialId;
  NameId m_defaultActorId;
};

}  // namespace ORV
