/*
 * Plays an actor's sounds and keeps their players up to date until they end or are stopped. The
 * template supplies sound descriptors and input descriptions, which onOwnerLoaded turns into
 * entries, a name lookup and live inputs. playSound picks an entry and a variant, starts a player
 * and puts an instance in m_instances; callers then refer to it by handle. update refreshes
 * position and volume and drops finished instances. Deletion goes through destroyInstance, which
 * keeps the variant's live count right, and instances that use a lent entry are destroyed before
 * that entry is handed back.
 */
#include "engine/sound/SoundComponent.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/actors/Actor_Template.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundModifier.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/audio/Sound.h"

namespace ORV {

namespace {

/// At most this many live instances of one variant.
constexpr std::uint32_t kMaxInstancesPerVariant = 2;

// Answers the origin when there is no current camera.
Vector3 currentCameraPosition() {
  const Camera* camera = cameraRegistry().getCurrentCamera();
  return camera != nullptr ? camera->position : Vector3();
}

}  // namespace

// ============================================================================
// [SECTION] SoundInstance
// ============================================================================

SoundInstance::SoundInstance() = default;

// Leaves the variant's live count alone; destroyInstance lowers it after this destructor has run.
SoundInstance::~SoundInstance() {
  if (player != nullptr) {
    player->stop();
    player->release();
  }
}

// ============================================================================
// [SECTION] SoundComponent_Template
// ============================================================================

SoundComponent_Template::SoundComponent_Template() = default;

SoundComponent_Template::~SoundComponent_Template() { removeResourcesFromOwner(); }

void SoundComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // surplus descriptors go, missing ones are made with their defaults, the rest are read over
  serializeContainer(serializer, "sounds", m_sounds, [flags](CSerializerObject& s, auto& descriptor) {
    if (descriptor == nullptr) descriptor = std::make_unique<SoundDescriptor>();
    descriptor->serializeFields(s, flags);
  });
  serializer.serializeNameId("defaultSound", m_defaultSound);
  serializer.serializeVolume("volume", m_volume);
  serializeContainer(
      serializer, "inputs", m_inputs, [](CSerializerObject& s, InputDesc& input) { input.serialize(s); }, 8);
}

ActorComponent* SoundComponent_Template::createComponent() const { return new SoundComponent(); }

ClassId SoundComponent_Template::getComponentClassId() const { return SoundComponent::kClassId; }

// Resources are created even without an owner or group; only the registration in the owner's group
// depends on one. removeResourcesFromOwner is the counterpart that takes them out again.
void SoundComponent_Template::onTemplateLoaded() {
  const Actor_Template* owner = getOwnerTemplate();
  ResourceGroup* group = owner != nullptr ? owner->getResourceGroup() : nullptr;
  for (const std::unique_ptr<SoundDescriptor>& descriptor : m_sounds) {
    descriptor->createResources();
    if (group != nullptr) descriptor->addResourcesToGroup(*group);
  }
}

void SoundComponent_Template::removeResourcesFromOwner() {
  const Actor_Template* owner = getOwnerTemplate();
  ResourceGroup* group = owner != nullptr ? owner->getResourceGroup() : nullptr;
  if (group == nullptr) return;
  for (const std::unique_ptr<SoundDescriptor>& descriptor : m_sounds)
    descriptor->removeResourcesFromGroup(*group);
}

// ============================================================================
// [SECTION] SoundComponent: life cycle
// ============================================================================

SoundComponent::SoundComponent() = default;

// Instances go first, so none still points at a lent entry when the entries are returned.
SoundComponent::~SoundComponent() {
  destroyAllInstances();
  releaseFeedbackEntries();
}

const SoundComponent_Template* SoundComponent::getSoundTemplate() const {
  return dynamic_cast<const SoundComponent_Template*>(m_template);
}

void SoundComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  if ((flags & (SerializeFlags::kLiveEditApply | SerializeFlags::kLiveEditRecord)) != 0) {
    serializer.serializeI32("mute", m_mute);
  }
  // Recording a live edit only writes the flag; the volume changes only when an edit is applied
  // and the serializer runs load steps.
  if ((flags & SerializeFlags::kLiveEditApply) != 0 && serializer.runsLoadSteps()) applyMuteChange();
}

// Acts only when the mute state changes, so muting twice cannot save the 0 as the volume to
// restore. From 0.8, muting saves 0.8 and sets 0, a second mute does nothing, and unmuting brings
// back 0.8.
void SoundComponent::applyMuteChange() {
  if (m_mute != 0 && m_wasMuted == 0) {
    m_savedVolume = m_volume;
    m_volume = 0.0f;
  } else if (m_mute == 0 && m_wasMuted != 0) {
    m_volume = m_savedVolume;
  }
  m_wasMuted = m_mute != 0 ? 1 : 0;
}

void SoundComponent::setMuted(bool muted) {
  m_mute = muted ? 1 : 0;
  applyMuteChange();
}

void SoundComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const SoundComponent_Template* data = getSoundTemplate();
  if (data == nullptr) return;
  m_volume = data->m_volume;
  m_savedVolume = data->m_volume;
  // Forgetting the earlier mute makes applyMuteChange see a fresh change, so a component muted
  // before the load stays silent and saves the newly loaded volume.
  m_wasMuted = 0;
  if (m_mute != 0) applyMuteChange();
  m_inputs.resize(data->m_inputs.size());
  for (std::size_t i = 0; i < m_inputs.size(); ++i) {
    m_inputs[i].m_type = data->m_inputs[i].m_type;
    m_inputs[i].m_name = data->m_inputs[i].m_name;
    // Live inputs take type and name from the template but start at 0 until an event or the input
    // updater sets them.
    m_inputs[i].setU32(0);
  }
  m_entries.clear();
  m_entries.resize(data->m_sounds.size());
  m_entryByName.clear();
  for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
    m_entries[i].init(data->m_sounds[i].get(), this);
    // When two descriptors share a name, the later one wins the lookup.
    m_entryByName[data->m_sounds[i]->m_name] = i;
  }
  if (m_actor != nullptr) {
    for (ClassId id : {EventTrigger::kClassId, EventDie::kClassId, EventSetFloatInput::kClassId,
                       EventSetUintInput::kClassId}) {
      m_actor->registerEventListener(id, this);
    }
  }
  m_dead = 0;
}

void SoundComponent::onActivated() {
  if (m_defaultInstance == kInvalidSoundHandle && m_dead == 0) playDefaultSound();
}

// Stops the default sound and the instances on lent entries; other instances stay in m_instances
// and are not stopped here.
void SoundComponent::onDeactivated() {
  stopDefaultSound();
  releaseFeedbackEntries();
}

void SoundComponent::onActorClearComponents() { onDeactivated(); }

void SoundComponent::onUnloadResources() { destroyAllInstances(); }

void SoundComponent::releaseFeedbackEntries() {
  if (m_feedbackCache.empty()) return;
  // an instance must not outlive the pooled entry it was chosen from
  for (auto it = m_instances.begin(); it != m_instances.end();) {
    SoundInstance* instance = *it;
    bool pooled = false;
    // An instance counts as pooled when its entry pointer is one of the cached ones; instances on
    // the component's own m_entries are kept.
    for (const auto& [name, entry] : m_feedbackCache) pooled = pooled || entry == instance->entry;
    if (pooled) {
      it = m_instances.erase(it);
      destroyInstance(instance);
    } else {
      ++it;
    }
  }
  if (ISoundSlotLender* lender = s_lender) {
    for (const auto& [name, entry] : m_feedbackCache) {
      if (entry != nullptr) lender->releaseActorEntries(m_actor, entry);
    }
  }
  m_feedbackCache.clear();
}

// ============================================================================
// [SECTION] SoundComponent: playing
// ============================================================================

std::uint64_t SoundComponent::playSound(NameId soundName, std::int32_t boneIndex,
                                        const SoundDescriptor* feedbackSource, const NameId* tag) {
  // The entry comes from one of two places: with a feedback source it is borrowed from the lender
  // and cached, otherwise it is the component's own entry found by name. Each check that fails
  // below answers kInvalidSoundHandle before anything is counted or started.
  SoundEntry* entry = nullptr;
  if (feedbackSource != nullptr) {
    auto cached = m_feedbackCache.find(soundName);
    if (cached == m_feedbackCache.end()) {
      entry = s_lender != nullptr ? s_lender->acquireSoundEntry(m_actor, feedbackSource, this) : nullptr;
      if (entry == nullptr) return kInvalidSoundHandle;
      // Cached under the sound name, so later feedback plays of that name reuse this entry without
      // asking the lender again, until releaseFeedbackEntries returns it.
      m_feedbackCache[soundName] = entry;
    } else {
      entry = cached->second;
      if (entry == nullptr) return kInvalidSoundHandle;
    }
  } else {
    auto found = m_entryByName.find(soundName);
    if (found == m_entryByName.end() || found->second >= m_entries.size()) return kInvalidSoundHandle;
    entry = &m_entries[found->second];
  }
  // Written on each play, so a call without a tag clears the one left by an earlier play.
  entry->m_tag = tag != nullptr ? *tag : NameId();
  const SoundDescriptor* descriptor = entry->getDescriptor();
  if (descriptor == nullptr || descriptor->m_files.empty()) return kInvalidSoundHandle;

  const std::int32_t choice = entry->chooseVariant();
  if (choice < 0 || std::uint32_t(choice) >= descriptor->getVariantCount()) return kInvalidSoundHandle;
  Sound* variant = descriptor->getVariant(std::uint32_t(choice));
  // a variant not loaded (or loaded without an audio device) has no platform sound: nothing plays
  if (variant == nullptr || variant->getPlatformSound() == nullptr) return kInvalidSoundHandle;
  // At the limit the new play is refused; the sounds already running are not cut off to make room.
  if (variant->getLiveInstances() >= kMaxInstancesPerVariant) return kInvalidSoundHandle;

  std::unique_ptr<Vesk::AudioPlayer> player(variant->getPlatformSound()->createPlayer());
  if (player == nullptr) return kInvalidSoundHandle;
  // No path below returns early, so this count always ends up with an instance that carries the
  // variant, and destroyInstance gives it back.
  variant->addLiveInstance();
  player->load();

  const SoundParams& params = descriptor->m_params;
  // Both ends of the loudness range are capped at 1 before the random pick. With volume 0.5,
  // minimum 0.4 and maximum 0.8, lo is 0.6 and hi is 1.2 cut to 1; a draw of 0.5 then gives 0.8.
  const float lo = std::min(3.0f * descriptor->m_volume * params.m_volumeMin, 1.0f);
  const float hi = std::min(3.0f * descriptor->m_volume * params.m_volumeMax, 1.0f);
  player->setFade(lo + (hi - lo) * nextEngineRandomFloat());
  // The volume stays at 0 until the first update works it out from the modifiers and the
  // component's volume. The random loudness above is set separately through the fade, which update
  // leaves alone.
  player->setVolume(0.0f);
  player->setLooping(params.m_loop == 1);
  // A second random draw, independent of the loudness: a range of 0.9 to 1.1 with a draw of 0.25
  // gives 0.95.
  float pitch = params.m_pitchMin + (params.m_pitchMax - params.m_pitchMin) * nextEngineRandomFloat();
  // the player refuses a pitch at or below 0: data of that kind plays at its own speed
  if (!(pitch > 0.0f)) pitch = 1.0f;
  player->setPitch(pitch);

  auto instance = std::make_unique<SoundInstance>();
  instance->player = std::move(player);
  instance->entry = entry;
  instance->inputs = &m_inputs;
  instance->variant = variant;
  Vector3 start = actorPosition();
  // A negative bone index, such as the -1 playDefaultSound passes, or an actor without an
  // animation component leaves the instance in its default position mode.
  if (boneIndex >= 0 && m_actor != nullptr && m_actor->getAnimLightComponent() != nullptr) {
    instance->positionMode = SoundInstance::kFollowBone;
    instance->boneIndex = boneIndex;
    // positionOf reads the mode and the bone index, so both must be set before this call.
    start = positionOf(*instance);
  }
  instance->position = start;
  instance->positionDelta = start - instance->previousPosition;
  instance->cameraPosition = currentCameraPosition();
  instance->player->start();
  // a handle of its own, never the one of an earlier instance (nor the "none" value)
  if (++m_lastHandle == kInvalidSoundHandle) ++m_lastHandle;
  instance->handle = m_lastHandle;
  // Ownership leaves the unique_ptr here: from now on the set holds a raw pointer that
  // destroyInstance has to delete.
  SoundInstance* live = instance.release();
  m_instances.insert(live);
  return live->getHandle();
}

void SoundComponent::stopSound(std::uint64_t handle, bool onlyIfLooping) {
  SoundInstance* instance = findInstance(handle);
  if (instance == nullptr) return;
  // With onlyIfLooping a one-shot is left to play to its end.
  if (onlyIfLooping && !instance->player->isLooping()) return;
  // Taken out of the set before it is deleted, so the set never holds a dangling pointer.
  m_instances.erase(instance);
  destroyInstance(instance);
}

// Only records the new mode and position; the instance moves there at the next update, through
// positionOf. A stale handle is ignored.
void SoundComponent::setSoundPosition(std::uint64_t handle, const Vector3& position) {
  if (SoundInstance* instance = findInstance(handle)) {
    instance->positionMode = SoundInstance::kFixedPosition;
    instance->fixedPosition = position;
  }
}

void SoundComponent::setSoundBone(std::uint64_t handle, std::int32_t boneIndex) {
  if (SoundInstance* instance = findInstance(handle)) {
    instance->positionMode = SoundInstance::kFollowBone;
    instance->boneIndex = boneIndex;
  }
}

bool SoundComponent::isSoundPlaying(std::uint64_t handle) const {
  const SoundInstance* instance = findInstance(handle);
  return instance != nullptr && instance->player->isPlaying();
}

// Answers 0xFFFFFFFF when no input has the name, which callers must test before indexing m_inputs.
// Among inputs of the same name the first is found.
std::uint32_t SoundComponent::findInput(NameId name) const {
  for (std::uint32_t i = 0; i < m_inputs.size(); ++i) {
    if (m_inputs[i].m_name == name) return i;
  }
  return 0xFFFFFFFFu;
}

SoundInstance* SoundComponent::findInstance(std::uint64_t handle) const {
  // looked up by value among the live ones: a stale handle finds nothing
  for (SoundInstance* instance : m_instances) {
    if (instance->getHandle() == handle) return instance;
  }
  return nullptr;
}

// A paused player counts here, while isSoundPlaying asks only whether the player is playing.
bool SoundComponent::isPlaying() const {
  for (const SoundInstance* instance : m_instances) {
    if (instance->player->isPlaying() || instance->player->isPaused()) return true;
  }
  return false;
}

// The caller must already have removed the instance from m_instances. The variant is read before
// the delete because removeLiveInstance has to come last: when the count reaches zero it may
// delete a set-aside platform sound that this player was using.
void SoundComponent::destroyInstance(SoundInstance* instance) {
  // the player goes first: it still uses the variant's platform sound as it releases
  Sound* variant = instance->variant;
  delete instance;
  if (variant != nullptr) variant->removeLiveInstance();
}

void SoundComponent::destroyAllInstances() {
  std::set<SoundInstance*, InstanceOrder> instances;
  // The swap empties m_instances first, so the member set never shows an instance that is being
  // deleted.
  instances.swap(m_instances);
  for (SoundInstance* instance : instances) destroyInstance(instance);
}

void SoundComponent::playDefaultSound() {
  const SoundComponent_Template* data = getSoundTemplate();
  if (data == nullptr || !data->m_defaultSound.isValid()) return;
  // Until the actor's resources are ready nothing is tried and the handle stays invalid, which
  // makes update call this again.
  if (m_actor == nullptr || !m_actor->isResourcesReady()) return;
  const NameId none;
  // A refused play stores kInvalidSoundHandle, so the next update tries again.
  m_defaultInstance = playSound(data->m_defaultSound, -1, nullptr, &none);
}

void SoundComponent::stopDefaultSound() {
  if (m_defaultInstance == kInvalidSoundHandle) return;
  stopSound(m_defaultInstance, false);
  // Cleared even when the sound had already ended by itself, so that the default sound can be
  // started again.
  m_defaultInstance = kInvalidSoundHandle;
}

// ============================================================================
// [SECTION] SoundComponent: update and events
// ============================================================================

Vector3 SoundComponent::actorPosition() const { return m_actor != nullptr ? m_actor->getPos() : Vector3(); }

// A fixed position wins; a followed bone is used only when the actor has an AnimLightComponent
// that knows it. Everything else falls back to the actor's position, or to the origin without an
// actor.
Vector3 SoundComponent::positionOf(const SoundInstance& instance) const {
  if (instance.positionMode == SoundInstance::kFixedPosition) return instance.fixedPosition;
  if (instance.positionMode == SoundInstance::kFollowBone && m_actor != nullptr) {
    if (const auto* anim = dynamic_cast<const AnimLightComponent*>(m_actor->getAnimLightComponent())) {
      Vector3 bone;
      // a bone the animation does not have reads as the actor's position
      if (anim->getBonePosition3D(instance.boneIndex, bone, false)) return bone;
    }
  }
  return actorPosition();
}

void SoundComponent::update(float /*dt*/) {
  // Inputs are refreshed first, so the modifiers run later in this update work with the new values
  // through the instance's pointer to m_inputs.
  if (m_inputUpdater != nullptr) m_inputUpdater->updateSoundInput();
  const SoundComponent_Template* data = getSoundTemplate();
  if (data != nullptr && data->m_defaultSound.isValid() && m_defaultInstance == kInvalidSoundHandle) {
    playDefaultSound();
  }
  const Vector3 camera = currentCameraPosition();
  for (auto it = m_instances.begin(); it != m_instances.end();) {
    SoundInstance* instance = *it;
    // A finished instance is removed here, which also frees its place under the variant's instance
    // limit. If it was the default sound, m_defaultInstance keeps its old handle, so a one-shot
    // default does not restart on each update.
    if (!instance->player->isPlaying()) {
      it = m_instances.erase(it);
      destroyInstance(instance);
      continue;
    }
    const Vector3 position = positionOf(*instance);
    // The old position must be saved before it is overwritten, since the delta is taken from it:
    // moving from x = 10 to x = 12 gives a delta of 2.
    instance->previousPosition = instance->position;
    instance->position = position;
    instance->positionDelta = position - instance->previousPosition;
    instance->cameraPosition = camera;
    instance->cameraDelta = camera - m_lastCameraPosition;
    float volume = 1.0f;
    const SoundDescriptor* descriptor =
        instance->entry != nullptr ? instance->entry->getDescriptor() : nullptr;
    if (descriptor != nullptr) {
      for (const std::unique_ptr<SoundModifier>& modifier : descriptor->m_params.m_modifiers) {
        // Each modifier receives the product so far and its answer is multiplied in. Answers of
        // 0.5 and 0.8 give 0.4, which a component volume of 0.5 lowers to 0.2 at the player.
        volume *= modifier->getVolume(*instance, volume);
      }
    }
    // the component's volume (0 while muted) reaches every player
    instance->player->setVolume(volume * m_volume);
    ++it;
  }
  // Stored only after the loop, so every instance updated in this pass gets the same camera
  // movement.
  m_lastCameraPosition = camera;
}

void SoundComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  if (event->isKindOf(EventTrigger::kClassId)) {
    const auto* trigger = static_cast<const EventTrigger*>(event);
    if (trigger->isActivated()) {
      // A repeated activation does not stack a second default sound, because a handle already held
      // blocks the start.
      if (m_defaultInstance == kInvalidSoundHandle && m_dead == 0) playDefaultSound();
    } else {
      stopDefaultSound();
    }
  } else if (event->isKindOf(EventDie::kClassId)) {
    // A value of 0 marks the component dead and any other value clears the mark. The loop below
    // runs in both cases. A default sound stopped there keeps its handle in m_defaultInstance,
    // which prevents update from starting it again.
    m_dead = static_cast<const EventDie*>(event)->m_value == 0 ? 1 : 0;
    // looping sounds stop at once; one-shots finish
    for (auto it = m_instances.begin(); it != m_instances.end();) {
      SoundInstance* instance = *it;
      if (instance->player->isLooping()) {
        it = m_instances.erase(it);
        destroyInstance(instance);
      } else {
        ++it;
      }
    }
  } else if (event->isKindOf(EventSetFloatInput::kClassId)) {
    const auto* set = static_cast<const EventSetFloatInput*>(event);
    const std::uint32_t index = findInput(set->m_input);
    // An event for an input this component does not have is ignored.
    if (index != 0xFFFFFFFFu) m_inputs[index].setFloat(set->m_value);
  } else if (event->isKindOf(EventSetUintInput::kClassId)) {
    const auto* set = static_cast<const EventSetUintInput*>(event);
    const std::uint32_t index = findInput(set->m_input);
    if (index != 0xFFFFFFFFu) m_inputs[index].setU32(set->m_value);
  }
}

}  // namespace ORV
