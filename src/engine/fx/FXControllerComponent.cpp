/*
 * Plays named effects for one actor, each a set of sounds and particles tracked in a numbered row.
 * playFx takes its record from the template and playFeedbackFx from FeedbackFXManager; both claim
 * a row, ask admit, start the parts and keep their handles in the row. update frees rows in which
 * nothing plays, so a row number is good only while its effect lasts. onOwnerLoaded has to find
 * the sound, particle and animation components before effects can start, and resolveBones has to
 * run before template effects can follow bones.
 */
#include "engine/fx/FXControllerComponent.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/actors/Actor_Template.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/IdServer.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/fx/MaterialFeedbackBlock.h"
#include "engine/sound/SoundComponent.h"

namespace ORV {

namespace {

// Sound handles are 64 bits wide, but the "no sound" value has only the low 32 bits set, so a
// comparison with an all-ones 64-bit value would miss it.
constexpr std::uint64_t kNoSound = 0xFFFFFFFFull;

/// The actor template's identities: the second one serialized is the primary.
void identitiesOf(const Actor* actor, NameId& primary, NameId& secondary) {
  // A null actor, or one without a template, gives two default names rather than an error.
  const Actor_Template* t = actor != nullptr ? actor->getTemplate() : nullptr;
  primary = t != nullptr ? t->m_secondName : NameId();
  secondary = t != nullptr ? t->m_firstName : NameId();
}

}  // namespace

// ============================================================================
// [SECTION] Template
// ============================================================================

FXControllerComponent_Template::FXControllerComponent_Template() = default;
FXControllerComponent_Template::~FXControllerComponent_Template() = default;

void FXControllerComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializeContainer(serializer, "effects", m_effects, [flags](CSerializerObject& s, auto& record) {
    // An element can arrive as a null pointer, so the record is created before its fields are
    // handled.
    if (record == nullptr) record = std::make_unique<FxDescriptor>();
    record->serializeFields(s, flags);
  });
  serializer.serializeNameId("triggerEffect", m_triggerEffect);
  serializer.serializeNameId("activationEffect", m_activationEffect);
}

ActorComponent* FXControllerComponent_Template::createComponent() const {
  return new FXControllerComponent();
}

ClassId FXControllerComponent_Template::getComponentClassId() const {
  return FXControllerComponent::kClassId;
}

// Drops records with an invalid or repeated name and closes the gaps, the first of each name
// winning. With names A, A, B the first A stays at 0, the second is skipped, B moves from 2 to 1,
// and the list shrinks to 2 with A mapped to 0 and B to 1.
void FXControllerComponent_Template::onTemplateLoaded() {
  m_byName.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_effects.size(); ++i) {
    FxDescriptor& record = *m_effects[i];
    if (!record.m_name.isValid() || m_byName.count(record.m_name) != 0) continue;
    // playFx tests this mask before it tries sounds or particles, so it has to be computed before
    // the record is used.
    record.computeTargetMask();
    m_byName[record.m_name] = kept;
    // The target slot is a skipped or already moved record, as kept never passes i, so nothing
    // still needed is overwritten.
    if (kept != i) m_effects[kept] = std::move(m_effects[i]);
    ++kept;
  }
  m_effects.resize(kept);
  const Actor_Template* owner = getOwnerTemplate();
  const FeedbackFXManager* feedback = FeedbackFXManager::instance();
  if (owner != nullptr && feedback != nullptr && owner->getResourceGroup() != nullptr) {
    feedback->addArchetypeResources(owner->m_firstName, owner->m_secondName, *owner->getResourceGroup());
  }
}

// Gives a position in m_effects, which is also the position in each component's bone table, or -1
// for an unknown name.
std::int32_t FXControllerComponent_Template::indexOf(NameId name) const {
  auto it = m_byName.find(name);
  return it != m_byName.end() ? std::int32_t(it->second) : -1;
}

FxDescriptor* FXControllerComponent_Template::find(NameId name) const {
  const std::int32_t index = indexOf(name);
  return index >= 0 ? m_effects[std::size_t(index)].get() : nullptr;
}

// ============================================================================
// [SECTION] Rows
// ============================================================================

FXControllerComponent::FXControllerComponent() { m_rows.reserve(3); }
FXControllerComponent::~FXControllerComponent() = default;

// Null when the template is missing or of another type; callers test for it.
const FXControllerComponent_Template* FXControllerComponent::data() const {
  return dynamic_cast<const FXControllerComponent_Template*>(m_template);
}

// A number out of range or of a free row gives null, so a stale number can't index past the list.
// The pointer goes into m_rows and must not be kept across allocateRow, which may move the rows.
FXControllerComponent::Row* FXControllerComponent::liveRow(std::uint32_t row) {
  return row < m_rows.size() && m_rows[row].descriptor != nullptr ? &m_rows[row] : nullptr;
}

const FXControllerComponent::Row* FXControllerComponent::liveRow(std::uint32_t row) const {
  return row < m_rows.size() && m_rows[row].descriptor != nullptr ? &m_rows[row] : nullptr;
}

const FXControllerComponent::Row* FXControllerComponent::getRow(std::uint32_t row) const {
  return liveRow(row);
}

// Differs from the size of m_rows, since freed rows stay in the list for reuse.
std::size_t FXControllerComponent::getRowsInUse() const {
  return std::size_t(
      std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.descriptor != nullptr; }));
}

// Returns the lowest free row, or a new one while there are fewer than kMaxRows. The row is not
// yet claimed: the caller must set its descriptor before the next call, or the same number is
// handed out again.
std::uint32_t FXControllerComponent::allocateRow() {
  for (std::uint32_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].descriptor == nullptr) return i;
  }
  if (m_rows.size() >= kMaxRows) return kNoRow;
  m_rows.emplace_back();
  return std::uint32_t(m_rows.size() - 1);
}

// Resets the row in place instead of erasing it, because bindings and the activation and trigger
// rows refer to others by number. It stops nothing; the handles are simply forgotten, so what
// still plays has to be stopped first.
void FXControllerComponent::freeRow(std::uint32_t row) {
  if (row >= m_rows.size()) return;
  m_rows[row] = Row();
}

// One playing sound, main or extra, is enough.
bool FXControllerComponent::rowHasSound(const Row& row) const {
  if (m_sound == nullptr) return false;
  if (row.mainSound != kNoSound && m_sound->isSoundPlaying(row.mainSound)) return true;
  for (std::uint64_t handle : row.extraSounds) {
    if (handle != kNoSound && m_sound->isSoundPlaying(handle)) return true;
  }
  return false;
}

// Hands fn the bank slot of the main particle, then of the extras. References the bank no longer
// reports as current are passed over, so stopping or moving a row does not act on them.
template <class Fn>
void FXControllerComponent::forEachParticle(const Row& row, Fn&& fn) const {
  if (m_fxBank == nullptr) return;
  if (m_fxBank->isCurrent(row.mainParticle)) fn(std::uint32_t(row.mainParticle.index));
  for (const FxInstanceRef& ref : row.extraParticles) {
    if (m_fxBank->isCurrent(ref)) fn(std::uint32_t(ref.index));
  }
}

bool FXControllerComponent::rowHasParticles(const Row& row) const {
  bool playing = false;
  // The walk can't be cut short, but once playing is true the bank is not asked again.
  forEachParticle(row, [&](std::uint32_t slot) { playing = playing || m_fxBank->isFxPlaying(slot); });
  return playing;
}

// Also raises m_effectsPlaying, even though the method is const. It never lowers the flag; update
// clears it before its pass over the rows.
bool FXControllerComponent::isRowPlaying(std::uint32_t row) const {
  const Row* r = liveRow(row);
  if (r == nullptr || (!rowHasSound(*r) && !rowHasParticles(*r))) return false;
  m_effectsPlaying = 1;
  return true;
}

bool FXControllerComponent::isPlaying() const {
  bool playing = false;
  // The call stands on the left of the "or" so that each row is checked, even after a playing one
  // was found.
  for (std::uint32_t i = 0; i < m_rows.size(); ++i) playing = isRowPlaying(i) || playing;
  return playing;
}

// ============================================================================
// [SECTION] Starting
// ============================================================================

bool FXControllerComponent::admit(std::uint32_t row, const FxDescriptor& fx, const NameId* tag) {
  // Without a valid tag the effect is not tied to an animation, and the once and stop-on-end rules
  // below don't apply.
  if (tag == nullptr || !tag->isValid()) return true;
  // Such an effect needs a playing sub-animation. An actor without an animation component is let
  // through.
  if ((fx.m_once != 0 || fx.m_stopOnEnd != 0) && m_animLight != nullptr &&
      !m_animLight->hasPlayingSubAnim()) {
    return false;
  }
  if (fx.m_once != 0) {
    // The name stays in m_once, refusing further tagged starts, until releaseBound drops a binding
    // of that effect or the resources are unloaded.
    if (std::find(m_once.begin(), m_once.end(), fx.m_name) != m_once.end()) return false;
    m_once.push_back(fx.m_name);
  }
  // This binding is what lets update stop the row once the tagged animation is reported as
  // changed.
  if (fx.m_stopOnEnd != 0) m_bound.push_back({fx.m_name, *tag, row});
  return true;
}

// Returns the row, or kNoRow if the name is unknown, no row is free, admit refuses, or no sound or
// particle started.
std::uint32_t FXControllerComponent::playFx(NameId effect, const NameId* tag) {
  const FXControllerComponent_Template* t = data();
  const std::int32_t index = effect.isValid() && t != nullptr ? t->indexOf(effect) : -1;
  if (index < 0) return kNoRow;
  const FxDescriptor* fx = t->m_effects[std::size_t(index)].get();
  const std::int32_t boneIndex = boneIndexOf(std::size_t(index));
  const std::uint32_t row = allocateRow();
  if (row == kNoRow) return kNoRow;
  // Setting the descriptor claims the row. It points at the template's record, not a copy, so the
  // record must outlive the row.
  m_rows[row].descriptor = fx;
  if (!admit(row, *fx, tag)) {
    freeRow(row);
    return kNoRow;
  }
  Row& r = m_rows[row];
  // Placement 2 follows a bone, 1 the actor, 0 neither; a resolved bone wins over the attach flag.
  // setFxPosition later uses 3 for a fixed position.
  r.placement = boneIndex != -1 ? 2u : (fx->m_attach != 0 ? 1u : 0u);
  bool started = false;
  if ((fx->m_targetMask & FxDescriptor::kTargetSound) != 0 && m_sound != nullptr) {
    const NameId none;
    if (fx->m_sound.isValid()) {
      r.mainSound = m_sound->playSound(fx->m_sound, boneIndex, nullptr, &none);
      started = started || r.mainSound != kNoSound;
    }
    for (NameId sound : fx->m_extraSounds) {
      if (!sound.isValid()) continue;
      // A failed start is stored too, which is why readers of this list compare with kNoSound.
      r.extraSounds.push_back(m_sound->playSound(sound, boneIndex, nullptr, &none));
      started = started || r.extraSounds.back() != kNoSound;
    }
  }
  if ((fx->m_targetMask & FxDescriptor::kTargetParticles) != 0 && m_fxBank != nullptr) {
    auto start = [&](NameId name) {
      return m_fxBank->referTo(m_fxBank->startFx(name, boneIndex, fx->m_boneOrientation != 0,
                                                 fx->m_attach != 0, fx->m_speedScaled != 0,
                                                 fx->m_followAngle != 0, nullptr, 1.0f));
    };
    if (fx->m_particleEffect.isValid()) {
      r.mainParticle = start(fx->m_particleEffect);
      started = started || r.mainParticle.index != -1;
    }
    for (NameId name : fx->m_extraParticleEffects) {
      if (!name.isValid()) continue;
      r.extraParticles.push_back(start(name));
      started = started || r.extraParticles.back().index != -1;
    }
  }
  // Nothing started, for instance a sound-only record on an actor with no sound component. The
  // binding made by admit goes before the row, or it would later stop whatever effect reuses that
  // number.
  if (!started) {
    eraseBound(row, fx->m_name);
    freeRow(row);
    return kNoRow;
  }
  m_effectsPlaying = 1;
  return row;
}

// Follows the steps of playFx with a record found by the manager from two triples of names and the
// effect. The tag goes to admit, while the sound tag is only passed on to playSound.
std::uint32_t FXControllerComponent::playFeedbackFx(NameId a1, NameId a2, NameId a3, NameId effect, NameId b1,
                                                    NameId b2, NameId b3, const NameId* tag,
                                                    const NameId* soundTag) {
  const FeedbackFXManager* feedback = FeedbackFXManager::instance();
  const FxDescriptor* fx =
      feedback != nullptr ? feedback->findFeedbackFx(a1, a2, a3, effect, b1, b2, b3) : nullptr;
  // No manager or no matching record ends here, and playFeedbackFxOnMaterial takes kNoRow as its
  // cue to fall back.
  if (fx == nullptr) return kNoRow;
  const std::uint32_t row = allocateRow();
  if (row == kNoRow) return kNoRow;
  m_rows[row].descriptor = fx;
  if (!admit(row, *fx, tag)) {
    freeRow(row);
    return kNoRow;
  }
  Row& r = m_rows[row];
  // archetype records are never resolved against a skeleton: the sounds follow the actor
  r.placement = fx->m_attach != 0 ? 1u : 0u;
  if ((fx->m_targetMask & FxDescriptor::kTargetSound) != 0 && m_sound != nullptr) {
    auto play = [&](NameId sound) {
      // without the manager's descriptor the actor's own sound of that name plays
      return m_sound->playSound(sound, -1, feedback->getSoundDescriptor(sound), soundTag);
    };
    if (fx->m_sound.isValid()) r.mainSound = play(fx->m_sound);
    for (NameId sound : fx->m_extraSounds) {
      if (sound.isValid()) r.extraSounds.push_back(play(sound));
    }
  }
  if ((fx->m_targetMask & FxDescriptor::kTargetParticles) != 0 && m_fxBank != nullptr) {
    // archetype records keep no bone index: the bone is looked up on this actor's skeleton
    const std::int32_t bone =
        m_animLight != nullptr && fx->m_bone.isValid() ? m_animLight->getBoneIndex(fx->m_bone) : -1;
    // the manager's descriptor of that name plays through a lent slot; without one, the bank's own
    auto start = [&](NameId name) {
      return m_fxBank->referTo(m_fxBank->startFx(name, bone, fx->m_boneOrientation != 0, fx->m_attach != 0,
                                                 fx->m_speedScaled != 0, fx->m_followAngle != 0,
                                                 feedback->getFxBankDescriptor(name), 1.0f));
    };
    if (fx->m_particleEffect.isValid()) r.mainParticle = start(fx->m_particleEffect);
    for (NameId name : fx->m_extraParticleEffects) {
      if (name.isValid()) r.extraParticles.push_back(start(name));
    }
  }
  // the row stands even when nothing started: the next update frees it
  m_effectsPlaying = 1;
  return row;
}

// Tries in turn the given material or else the default one, the manager's record for actor and
// material, the effect the material maps this one to, and last the effect itself. With no material
// at all it goes straight to playFx.
std::uint32_t FXControllerComponent::playFeedbackFxOnMaterial(NameId effect,
                                                              const GameMaterial_Template* material) {
  if (material == nullptr && m_defaultMaterial.isValid())
    material = GameMaterial_Template::findMaterial(m_defaultMaterial);
  if (material == nullptr) return playFx(effect, nullptr);
  NameId replacement;
  if (const MaterialFeedbackBlock* block = material->getFeedback()) replacement = block->mapEffect(effect);
  const FeedbackFXManager* feedback = FeedbackFXManager::instance();
  NameId primary, secondary;
  identitiesOf(m_actor, primary, secondary);
  const NameId defaultActor = feedback != nullptr ? feedback->getDefaultActorId() : NameId();
  const NameId defaultMaterial = feedback != nullptr ? feedback->getDefaultMaterialId() : NameId();
  const NameId soundTag = feedback != nullptr ? feedback->getAlias(primary) : NameId();
  const NameId none;
  // The invalid tag keeps admit from applying the once and stop-on-end rules.
  const std::uint32_t row = playFeedbackFx(primary, secondary, defaultActor, effect, material->m_feedbackId,
                                           material->m_feedbackFallbackId, defaultMaterial, &none, &soundTag);
  if (row != kNoRow) return row;
  return playFx(replacement.isValid() ? replacement : effect, nullptr);
}

// The two actors only supply the names for the lookup; the effect plays through this component's
// own sound and particle components.
std::uint32_t FXControllerComponent::playFeedbackFxBetweenActors(const ObjectHandle* a, const NameId* effect,
                                                                 const ObjectHandle* b, const NameId* tag) {
  if (a == nullptr || b == nullptr || effect == nullptr || !effect->isValid()) return kNoRow;
  // A zero handle names no actor. The handles are resolved next, since an actor may be gone
  // although its handle is not zero.
  if (a->value() == 0 || b->value() == 0) return kNoRow;
  auto* actorA = resolveHandleAs<Actor>(*a);
  auto* actorB = resolveHandleAs<Actor>(*b);
  if (actorA == nullptr || actorB == nullptr) return kNoRow;
  const FeedbackFXManager* feedback = FeedbackFXManager::instance();
  const NameId defaultActor = feedback != nullptr ? feedback->getDefaultActorId() : NameId();
  NameId aPrimary, aSecondary, bPrimary, bSecondary;
  identitiesOf(actorA, aPrimary, aSecondary);
  identitiesOf(actorB, bPrimary, bSecondary);
  const NameId none;
  return playFeedbackFx(aPrimary, aSecondary, defaultActor, *effect, bPrimary, bSecondary, defaultActor, tag,
                        &none);
}

// ============================================================================
// [SECTION] Stopping and placing
// ============================================================================

void FXControllerComponent::stopFx(std::uint32_t row, bool onlyIfLooping) {
  // The row stays in use after the stop; update frees it once neither sounds nor particles are
  // playing.
  Row* r = liveRow(row);
  if (r == nullptr) return;
  if (m_sound != nullptr) {
    if (r->mainSound != kNoSound) m_sound->stopSound(r->mainSound, onlyIfLooping);
    for (std::uint64_t handle : r->extraSounds) {
      if (handle != kNoSound) m_sound->stopSound(handle, onlyIfLooping);
    }
  }
  // particles stop whatever the flag
  forEachParticle(*r, [&](std::uint32_t slot) { m_fxBank->stopFx(slot); });
}

// Stops each row playing that effect, not just the first. Only the binding is dropped: a name held
// in m_once stays there, unlike in releaseBound.
void FXControllerComponent::stopFxByName(NameId effect) {
  for (std::uint32_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].descriptor == nullptr || m_rows[i].descriptor->m_name != effect) continue;
    eraseBound(i, effect);
    stopFx(i, false);
  }
}

void FXControllerComponent::setFxPosition(std::uint32_t row, const Vector3& position) {
  Row* r = liveRow(row);
  if (r == nullptr) return;
  // Recorded even when no part is playing any more; the row then no longer counts as following the
  // actor or a bone.
  r->placement = 3;
  if (m_sound != nullptr) {
    if (r->mainSound != kNoSound) m_sound->setSoundPosition(r->mainSound, position);
    for (std::uint64_t handle : r->extraSounds) m_sound->setSoundPosition(handle, position);
  }
  forEachParticle(*r, [&](std::uint32_t slot) { m_fxBank->setFxPosition(slot, position); });
}

void FXControllerComponent::setFxBone(std::uint32_t row, std::int32_t boneIndex) {
  Row* r = liveRow(row);
  if (r == nullptr) return;
  r->placement = 2;
  if (m_sound != nullptr) {
    if (r->mainSound != kNoSound) m_sound->setSoundBone(r->mainSound, boneIndex);
    for (std::uint64_t handle : r->extraSounds) m_sound->setSoundBone(handle, boneIndex);
  }
  forEachParticle(*r, [&](std::uint32_t slot) { m_fxBank->setFxBone(slot, boneIndex); });
}

void FXControllerComponent::setFxAngleOffset(std::uint32_t row, float offset) {
  Row* r = liveRow(row);
  if (r == nullptr) return;
  // Sounds are left alone, as the angle concerns only the particles.
  forEachParticle(*r, [&](std::uint32_t slot) { m_fxBank->setFxAngleOffset(slot, offset); });
}

ParticleGenerator* FXControllerComponent::findFxParticle(std::uint32_t row, NameId effect) const {
  const Row* r = liveRow(row);
  if (r == nullptr) return nullptr;
  ParticleGenerator* found = nullptr;
  // The main particle is visited first, so it wins over an extra of the same name.
  forEachParticle(*r, [&](std::uint32_t slot) {
    if (found == nullptr && m_fxBank->getFxName(slot) == effect) found = m_fxBank->getFxGenerator(slot);
  });
  return found;
}

const FxDescriptor* FXControllerComponent::findFxDescriptor(NameId name) const {
  const FXControllerComponent_Template* t = data();
  if (t == nullptr) return nullptr;
  // Walks the list rather than the name map. Once onTemplateLoaded has removed repeats, the first
  // match is the only one.
  for (const std::unique_ptr<FxDescriptor>& record : t->m_effects) {
    if (record->m_name == name) return record.get();
  }
  return nullptr;
}

// Row and effect must both match, so a binding of another effect under the same row number is
// kept.
void FXControllerComponent::eraseBound(std::uint32_t row, NameId effect) {
  m_bound.erase(std::remove_if(m_bound.begin(), m_bound.end(),
                               [&](const AnimBound& b) { return b.row == row && b.effect == effect; }),
                m_bound.end());
}

void FXControllerComponent::releaseBound(std::size_t index) {
  // A copy, because the erase below destroys the element. Later bindings move down by one, so a
  // caller looping over m_bound must not advance its index after this call.
  const AnimBound bound = m_bound[index];
  m_bound.erase(m_bound.begin() + std::ptrdiff_t(index));
  stopFx(bound.row, false);
  // Forgetting the name lets a once effect play again with the next animation.
  auto once = std::find(m_once.begin(), m_once.end(), bound.effect);
  if (once != m_once.end()) m_once.erase(once);
}

void FXControllerComponent::stopAll() {
  // Rows without a binding are stopped here too. The loop after it also clears the once names of
  // bound effects, and ends because each releaseBound removes one entry.
  for (std::uint32_t i = 0; i < m_rows.size(); ++i) stopFx(i, false);
  while (!m_bound.empty()) releaseBound(0);
}

// ============================================================================
// [SECTION] Life cycle and events
// ============================================================================

void FXControllerComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // The trigger state belongs to checkpoints only; with other flags nothing is read or written.
  if ((flags & SerializeFlags::kCheckpoint) != 0) serializer.serializeI32("triggered", m_triggered);
}

void FXControllerComponent::onOwnerLoaded(LoadMode /*mode*/) {
  // Loading again must not leave the previous activation effect running under a number nobody
  // holds.
  if (m_activationRow != kNoRow) {
    stopFx(m_activationRow, false);
    m_activationRow = kNoRow;
  }
  const FXControllerComponent_Template* t = data();
  if (t != nullptr) {
    // Cached here for the release branch of onEvent. Without a trigger record the flag keeps its
    // value.
    if (const FxDescriptor* trigger = t->find(t->m_triggerEffect))
      m_stopTriggerOnRelease = trigger->m_stopOnEnd != 0;
  }
  if (m_actor != nullptr) {
    for (ClassId id : {AnimFXEvent::kClassId, AnimGameplayEvent::kClassId, EventTrigger::kClassId,
                       EventAnimChanged::kClassId, EventDie::kClassId}) {
      m_actor->registerEventListener(id, this);
    }
    // An actor may lack any of these three; the cast then gives null, and the methods above test
    // before use.
    m_sound = dynamic_cast<SoundComponent*>(m_actor->getSoundComponent());
    m_fxBank = dynamic_cast<FxBankComponent*>(m_actor->findFxBankComponent());
    m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  }
  m_dead = 0;
}

void FXControllerComponent::onPostResourcesReady() {
  // the bones first, so that an activation effect started now already follows its bone
  resolveBones();
  // Covers an actor that is already active at this point; otherwise onActivated starts the effect.
  if (m_actor != nullptr && m_actor->isActive()) startActivationEffect();
}

void FXControllerComponent::resolveBones() {
  // kept per component: actors sharing the template may have skeletons of other bone orders
  const FXControllerComponent_Template* t = data();
  // Filled with -1 before the early return, so without a skeleton each record counts as having no
  // bone. The table runs parallel to the template's m_effects.
  m_boneIndices.assign(t != nullptr ? t->m_effects.size() : 0, -1);
  if (m_animLight == nullptr || t == nullptr) return;
  for (std::size_t i = 0; i < t->m_effects.size(); ++i) {
    const NameId bone = t->m_effects[i]->m_bone;
    if (bone.isValid()) m_boneIndices[i] = m_animLight->getBoneIndex(bone);
  }
}

std::int32_t FXControllerComponent::boneIndexOf(std::size_t record) const {
  // Until resolveBones has run the table is empty, and the answer is -1.
  return record < m_boneIndices.size() ? m_boneIndices[record] : -1;
}

void FXControllerComponent::startActivationEffect() {
  const FXControllerComponent_Template* t = data();
  if (m_activationRow == kNoRow && t != nullptr && t->m_activationEffect.isValid() && m_dead == 0) {
    // With no tag, the effect is not bound to an animation and ends only by itself or by a stop.
    m_activationRow = playFx(t->m_activationEffect, nullptr);
  } else {
    m_activationRow = kNoRow;
  }
}

// Safe to call on each update while triggered: a held m_triggerRow prevents a second start. The
// number is kept after the effect ends, so a finished effect does not repeat until the trigger is
// released, while a failed start is tried again.
void FXControllerComponent::startTriggerEffect() {
  const FXControllerComponent_Template* t = data();
  if (m_triggerRow == kNoRow && t != nullptr && t->m_triggerEffect.isValid() && m_dead == 0) {
    m_triggerRow = playFx(t->m_triggerEffect, nullptr);
  }
}

void FXControllerComponent::onActivated() {
  startActivationEffect();
  // m_triggered survives deactivation, so an actor still triggered gets its effect back here.
  if (m_triggered != 0) startTriggerEffect();
}

void FXControllerComponent::onDeactivated() {
  stopFx(m_activationRow, false);
  stopFx(m_triggerRow, false);
  // Both numbers are forgotten so that the next activation can start the effects afresh.
  m_activationRow = kNoRow;
  m_triggerRow = kNoRow;
  stopAll();
}

void FXControllerComponent::onCheckpointLoaded() {
  // The effect of the state before the load ends here; if m_triggered is set, the next update
  // starts it again.
  stopFx(m_triggerRow, false);
  m_triggerRow = kNoRow;
}

void FXControllerComponent::onUnloadResources() {
  // Only the bookkeeping is cleared; no sound or particle is stopped here.
  m_bound.clear();
  m_once.clear();
}

void FXControllerComponent::update(float /*dt*/) {
  for (NameId changed : m_pendingAnimChanges) {
    // The index moves only when nothing was released. For tags X, Y, X and a change of X, the
    // first goes and Y slides to 0, Y is passed, then the last X goes at 1, leaving Y.
    for (std::size_t i = 0; i < m_bound.size();) {
      if (m_bound[i].tag == changed) {
        releaseBound(i);
      } else {
        ++i;
      }
    }
  }
  m_pendingAnimChanges.clear();
  // Cleared before the pass below, where isRowPlaying raises it again for any row still playing.
  m_effectsPlaying = 0;
  for (std::uint32_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].descriptor == nullptr || isRowPlaying(i)) continue;
    // The binding and the stop come before freeRow, since both need the descriptor and handles it
    // wipes.
    eraseBound(i, m_rows[i].descriptor->m_name);
    stopFx(i, false);
    freeRow(i);
  }
  // Runs last, so rows freed just above are available to the trigger effect.
  if (m_triggered != 0) startTriggerEffect();
}

void FXControllerComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  if (event->isKindOf(AnimFXEvent::kClassId)) {
    auto* marker = static_cast<AnimFXEvent*>(event);
    if (!marker->m_name.isValid()) return;
    // Action 0 stops, 1 starts; any other value is ignored.
    if (marker->m_action == 0) {
      stopFxByName(marker->m_name);
    } else if (marker->m_action == 1) {
      // The sub-animation's name serves as the tag, so marker effects are the ones that the once
      // and stop-on-end rules can bind to an animation.
      const std::uint32_t row = playFx(marker->m_name, &marker->m_subAnimName);
      // a bone the actor's skeleton does not have is not used
      const bool validBone =
          marker->m_bone >= 0 && m_animLight != nullptr && marker->m_bone < m_animLight->getBoneCount();
      // A valid bone in the marker overrides the one the effect's record chose. With 10 bones, 0
      // to 9 are accepted.
      if (row != kNoRow && validBone) setFxBone(row, marker->m_bone);
    }
  } else if (event->isKindOf(EventTrigger::kClassId)) {
    if (static_cast<EventTrigger*>(event)->isActivated()) {
      m_triggered = 1;
      startTriggerEffect();
    } else {
      m_triggered = 0;
      // An effect without stop-on-end plays on after release. Its number is dropped either way, so
      // the next trigger starts a new row.
      if (m_triggerRow != kNoRow && m_stopTriggerOnRelease != 0) stopFx(m_triggerRow, false);
      m_triggerRow = kNoRow;
    }
  } else if (event->isKindOf(EventAnimChanged::kClassId)) {
    // Only queued: effects bound to the animation keep playing until the next update releases
    // them.
    m_pendingAnimChanges.push_back(static_cast<EventAnimChanged*>(event)->m_anim);
  } else if (event->isKindOf(EventDie::kClassId)) {
    // A value of 0 marks the actor dead and any other value clears the mark. It holds back the
    // activation and trigger effects, while direct playFx calls still work.
    m_dead = static_cast<EventDie*>(event)->m_value == 0 ? 1 : 0;
    // The flag limits the sound stops to looping ones, but particles stop regardless. Rows and
    // bindings are left for update to clear.
    for (std::uint32_t i = 0; i < m_rows.size(); ++i) stopFx(i, true);
  }
}

}  // namespace ORV
