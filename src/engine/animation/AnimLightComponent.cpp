/*
 * Plays sub-animations on an actor, blends them into a skeletal pose and hands the posed patch
 * mesh to the graphics adapter. A request is only stored by setAnim; the next update moves it into
 * m_playing, advances the cursors, rebuilds m_blendEntries, copies everything into the instance's
 * pose and poses it at once or through a job. Drawing then queues the posed instance. m_playing is
 * the source of truth, while m_blendEntries is derived from it and feeds the pose, the culling
 * boxes and the root motion queries. The template must be set and the resources ready before an
 * instance exists, and most queries return a neutral value until then.
 */
#include "engine/animation/AnimLightComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimPolylineBank.h"
#include "engine/animation/AnimTrack.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/DisplayEvents.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/GFXPrimitiveList.h"

namespace ORV {

namespace {

/// The NameId of the word "root".
constexpr NameId kRootBoneName{0x0A22DD9Cu};

// Orders the two corners on each axis separately, because a negative scale swaps them. A box
// (0,0)-(1,1) scaled by (-2,1) gives the corners (0,0) and (-2,1), which become min (-2,0) and max
// (0,1).
BoundingBox2 sortedBox(Vector2 a, Vector2 b) {
  return BoundingBox2({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

// An exact comparison: a box of four zeros counts as not set yet, and buildWhenReady then looks
// for a replacement.
bool isZeroBox(const BoundingBox2& box) {
  return box.min.x == 0.0f && box.min.y == 0.0f && box.max.x == 0.0f && box.max.y == 0.0f;
}

// A box whose min exceeds its max holds nothing and is refused. A box of zero size passes, so a
// single point still counts.
bool isValidBox(const BoundingBox2& box) { return box.min.x <= box.max.x && box.min.y <= box.max.y; }

// The first box is copied instead of merged, so whatever the accumulator held before cannot leak
// into the union. The caller starts with empty set to true, and it is still true afterwards if no
// box was added.
void growBox(BoundingBox2& box, const BoundingBox2& other, bool& empty) {
  if (empty) {
    box = other;
    empty = false;
    return;
  }
  box.min = {std::min(box.min.x, other.min.x), std::min(box.min.y, other.min.y)};
  box.max = {std::max(box.max.x, other.max.x), std::max(box.max.y, other.max.y)};
}

/// The drawer of animated patches, installed in the adapter by the first component that draws.
AnimMeshDrawer g_drawer;

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void AnimLightComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent_Template::serializeFields(s, flags);
  s.serializeFilePath("animSet", m_setPath);
  s.serializeI32("subtractPhysRadius", m_subtractPhysRadius);
  s.serializeI32("subFrameSampling", m_subFrameSampling);
  s.serializeI32("shortestAngle", m_shortestAngle);
  s.serializeU32("defaultFade", m_defaultFade);
  // -1 would ask for the default again: such a value counts as no fade.
  if (s.isReading() && m_defaultFade == 0xFFFFFFFFu) m_defaultFade = 0;
  s.serializeU32("draw2D", m_is2D);
  s.serializeNameId("boundsAnim", m_boundsAnim);
  // The sub-animation set goes through the serializer only for data or snapshots, in a group of
  // its own.
  if ((flags & SerializeFlags::kDataOrSnapshot) != 0) {
    if (s.openGroup("subAnimSet")) {
      m_set.serializeFields(s);
      s.closeGroup();
    }
  }
  s.serializeNameId("defaultAnim", m_defaultAnim);
  s.serializeColor("color", m_color);
  s.serializeI32("flip", m_flip);
  s.serializeF32("backZOffset", m_backDepthOffset);
  s.serializeF32("frontZOffset", m_frontDepthOffset);
  s.serializeI32("alwaysPoseNow", m_alwaysPoseNow);
  s.serializeI32("keepPlayingOnCheckpoint", m_keepPlayingOnCheckpoint);
  serializeContainer(
      s, "variantPairs", m_variantPairs,
      [](CSerializerObject& c, std::pair<NameId, NameId>& pair) {
        if (c.openGroup("pair")) {
          c.serializeNameId("from", pair.first);
          c.serializeNameId("to", pair.second);
          c.closeGroup();
        }
      },
      8);
  s.serializeI32("alwaysPoseAllBones", m_alwaysPoseAllBones);
  // The load step needs the animSet path read above, since getBasePath is built from it. It runs
  // only when reading plain data and when the serializer asks for load steps, not when writing or
  // restoring a snapshot alone.
  if (s.isReading() && (flags & SerializeFlags::kData) != 0 && s.runsLoadSteps())
    m_set.onLoaded(getBasePath());
}

WideString AnimLightComponent_Template::getBasePath() const { return m_setPath.toWideString(); }

// Nothing here keeps the new component, so the caller takes charge of its lifetime.
ActorComponent* AnimLightComponent_Template::createComponent() const { return new AnimLightComponent(); }

ClassId AnimLightComponent_Template::getComponentClassId() const { return AnimLightComponent::kClassId; }

// ============================================================================
// [SECTION] life cycle
// ============================================================================

AnimLightComponent::AnimLightComponent() : m_job(std::make_unique<JobUpdateVisual>()) {}

AnimLightComponent::~AnimLightComponent() {
  m_extraSubAnims.clear();
  m_set.clear();
  m_instance.reset();
}

// Gives null when there is no template or when it is of another kind, so callers test the result
// before using it.
const AnimLightComponent_Template* AnimLightComponent::getAnimTemplate() const {
  return dynamic_cast<const AnimLightComponent_Template*>(m_template);
}

void AnimLightComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent::serializeFields(s, flags);
  if ((flags & SerializeFlags::kInitialValues) != 0) {
    s.serializeF32("phaseOffset", m_phaseOffset);
    s.serializeFilePath("animPath", m_animPath);
    // Otherwise the set receives the phase only in onOwnerLoaded, so a value edited while running
    // has to be pushed to it here.
    if (s.isReading() && (flags & SerializeFlags::kLiveEditApply) != 0) m_set.setPhaseOffset(m_phaseOffset);
  }
  if ((flags & SerializeFlags::kCheckpoint) != 0) {
    s.serializeNameId("requestedAnim", m_requestedAnim);
    // The fade is signed because -1 asks for the template's default. It travels as an unsigned
    // value with the same bits, so -1 is stored as 0xFFFFFFFF and comes back as -1.
    std::uint32_t fade = std::uint32_t(m_requestedFade);
    s.serializeU32("requestedFade", fade);
    m_requestedFade = std::int32_t(fade);
    serializeContainer(
        s, "playing", m_playing,
        [this](CSerializerObject& c, AnimPlayingEntry& entry) {
          if (c.openGroup("state")) {
            entry.m_state.serializeFields(c);
            c.closeGroup();
          }
          c.serializeF32("weight", entry.m_weight);
          std::int32_t layer = std::int32_t(entry.m_applyLayer);
          c.serializeI32("applyLayer", layer);
          entry.m_applyLayer = std::uint32_t(layer);
          // A state read from a checkpoint must refer to this component's own set, which is
          // therefore assigned here and not read.
          entry.m_state.m_set = &m_set;
        },
        8);
  }
}

// The template's m_is2D sends a component either here or to needsDraw2D, so at most one of the two
// answers true. Both are false without a template, while hidden, or when another component does
// the drawing.
bool AnimLightComponent::needsDraw() const {
  const AnimLightComponent_Template* t = getAnimTemplate();
  return t != nullptr && t->m_is2D == 0 && m_hidden == 0 && m_drawnByOther == 0;
}

bool AnimLightComponent::needsDraw2D() const {
  const AnimLightComponent_Template* t = getAnimTemplate();
  return t != nullptr && t->m_is2D != 0 && m_hidden == 0 && m_drawnByOther == 0;
}

// Sets up the set, the colours and the first request, in that order. No instance is made here,
// because that waits for the resources in buildWhenReady.
void AnimLightComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  const AnimLightComponent_Template* t = getAnimTemplate();
  m_extraOffset = {0.0f, 0.0f};
  if (t == nullptr) return;
  m_set.setTemplate(&t->m_set);
  m_set.setPhaseOffset(m_phaseOffset);
  if (m_actor != nullptr) {
    m_actor->registerEventListener(EventReset::kClassId, this);
    m_actor->registerEventListener(EventActivate::kClassId, this);
  }
  m_set.loadResources(m_actor != nullptr ? m_actor->getResourceGroup() : nullptr, t->getBasePath());
  // All three colours start equal, so stepColorFade sees its target already reached and does
  // nothing until an event starts a fade.
  m_colorFactor = m_fadeStartColor = m_fadeTargetColor = t->m_color;
  if (!m_animPath.isEmpty()) {
    auto entry = std::make_unique<SubAnimEntry>();
    entry->m_owned = std::make_unique<SubAnim>();
    // The entry owns the sub-animation through m_owned, and m_subAnim is a plain pointer to the
    // same object. It stays valid for as long as the entry does.
    entry->m_subAnim = entry->m_owned.get();
    entry->m_subAnim->m_trackPath = m_animPath;
    char text[FilePath::kTextBufferSize] = {};
    m_animPath.toCString(text);
    std::string name(text);
    // The name is the part after the last slash, cut at the first dot: anims/walk.left.anm gives
    // walk. A path without a slash is used from its start, and a name without a dot is kept whole.
    name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    entry->m_subAnim->m_name = NameId::fromStdString(name.substr(0, name.find('.')));
    entry->m_subAnim->m_loop = 1;
    entry->m_subAnim->m_start = -kAnimFrameSeconds;
    entry->m_subAnim->m_end = -kAnimFrameSeconds;
    // The entry is added before playDefaultAnim, so that the fallback to entry 0 can find it when
    // the set holds nothing else.
    m_set.addPrivateSubAnim(std::move(entry), WideString());
  }
  playDefaultAnim();
  // Grows the actor's local box by the set's bounds, scaled but not rotated. The corners are
  // sorted again because the scale may be negative.
  if (isValidBox(t->m_set.m_bounds) && m_actor != nullptr) {
    const Vector2 scale = m_actor->getScale() * m_scaleFactor;
    const Vector2 a(t->m_set.m_bounds.min.x * scale.x, t->m_set.m_bounds.min.y * scale.y);
    const Vector2 b(t->m_set.m_bounds.max.x * scale.x, t->m_set.m_bounds.max.y * scale.y);
    m_actor->growBoundingBoxToLocalBox(sortedBox(a, b));
  }
}

// The old root index may not fit the new skeleton. It stays -1 until buildWhenReady has finished,
// and substituteBone then returns null for bones that are not posed.
void AnimLightComponent::onResourcesReady() {
  m_rootBoneIndex = -1;
  buildWhenReady();
}

// Builds the instance once the whole set is ready. It may return early without harm, because
// update calls it again on later frames until m_built is set.
void AnimLightComponent::buildWhenReady() {
  const AnimLightComponent_Template* t = getAnimTemplate();
  if (t == nullptr || m_set.getEntryCount() == 0) return;
  // Resolved every time, also when another actor resolved the shared template first: resolving
  // is what makes this set hold the tracks' skeleton, textures and banks for its own actor, which
  // may outlive the first one (a level loaded again).
  m_set.resolve(t->getBasePath());
  if (m_set.isReady() == 0) return;
  m_vertexFormat = 0x4005;
  m_hasPatchBounds = 0;
  for (std::int32_t i = 0; i < m_set.getEntryCount(); ++i) {
    const SubAnimEntry* entry = m_set.getEntry(i);
    const AnimTrack* track =
        entry != nullptr && entry->m_subAnim != nullptr ? entry->m_subAnim->getTrack() : nullptr;
    if (track == nullptr) continue;
    // The mesh has one vertex format, so a single track with corner colours changes it for the
    // whole set, whether or not that track is playing.
    if ((track->m_flags & AnimTrack::kFlagCornerColors) != 0) m_vertexFormat = 7;
    if (isValidBox(track->m_patchBounds)) m_hasPatchBounds = 1;
  }
  // A pending request comes first, then entry 0 as a fallback, so that there is something to pose.
  // Playing entries restored from a checkpoint never went through orFlags, which is why the flags
  // are collected again from the list.
  if (m_playing.empty()) applyRequestedAnim();
  if (m_playing.empty()) {
    addPlaying(0);
  } else {
    clearFlags();
    for (const AnimPlayingEntry& entry : m_playing) orFlags(entry.m_state);
  }
  // Must come before rebuildInstance, which runs preparePose and poses from these entries straight
  // away.
  rebuildBlendEntries();
  m_built = 1;
  rebuildInstance();
  // getBoneIndex returns -1 until an instance exists, so the root can only be looked up after
  // rebuildInstance.
  m_rootBoneIndex = getBoneIndex(kRootBoneName);
  // A box that was already set is kept. Otherwise the track named by boundsAnim supplies it, and
  // if that track is missing or its box is invalid, a unit square around the origin is used.
  if (isZeroBox(m_localBox) && t->m_boundsAnim.isValid()) {
    if (const SubAnimEntry* entry = m_set.findSubAnim(t->m_boundsAnim)) {
      if (const AnimTrack* track = entry->m_subAnim != nullptr ? entry->m_subAnim->getTrack() : nullptr) {
        if (isValidBox(track->m_trackBox)) m_localBox = track->m_trackBox;
      }
    }
  }
  if (isZeroBox(m_localBox)) m_localBox = BoundingBox2({-0.5f, -0.5f}, {0.5f, 0.5f});
}

// Replaces the instance and poses it at once, so that bones can be queried before the next update.
void AnimLightComponent::rebuildInstance() {
  AnimManager* manager = AnimManager::instance();
  const std::uint32_t owner = m_actor != nullptr ? m_actor->getHandle().value() : 0u;
  // The manager can still list the old instance's pose from update, so its entries for this actor
  // are removed before the instance is destroyed. In the opposite order it would hold a dangling
  // pointer.
  if (manager != nullptr) manager->removeActorEntries(owner);
  m_instance.reset();
  GFXIndexBuffer* indices = nullptr;
  std::uint32_t columns = m_patchGrid[0];
  std::uint32_t rows = m_patchGrid[1];
  if (GFXAdapter* gfx = GFXAdapter::instance()) indices = gfx->getPatchIndexBuffer(columns, rows);
  m_instance = AnimMeshInstance::create(m_vertexFormat, indices, 0);
  if (!m_instance) return;
  const GraphicComponent_Template* g = getGraphicTemplate();
  if (g != nullptr) m_instance->setOverrideDrawSettings(g->m_blend, g->m_secondBlend);
  const AnimLightComponent_Template* t = getAnimTemplate();
  // With two different depth offsets the split starts at 0, which draw reads as having no back
  // half yet.
  if (t != nullptr && t->m_backDepthOffset != t->m_frontDepthOffset) m_instance->getPose().m_splitIndex = 0;
  m_instance->m_owner = owner;
  // Without pending markers the first pose of a new instance sends no events to the actor.
  m_events.clear();
  preparePose();
  poseNow();
}

// After this, update and draw return early. m_built is left as it is, so it takes buildWhenReady,
// through onResourcesReady, to make a new instance.
void AnimLightComponent::destroyAnimInstance() { m_instance.reset(); }

// Unless the template keeps playback over a checkpoint, the restored entries are thrown away. An
// empty list leads only to a request, so the default animation starts playing at the next update.
void AnimLightComponent::onCheckpointLoaded() {
  GraphicComponent::onCheckpointLoaded();
  const AnimLightComponent_Template* t = getAnimTemplate();
  if (t == nullptr || t->m_keepPlayingOnCheckpoint == 0) m_playing.clear();
  if (m_playing.empty()) {
    playDefaultAnim();
  } else {
    for (AnimPlayingEntry& entry : m_playing) entry.m_state.m_set = &m_set;
  }
}

// The instance is not destroyed here. The deletion is queued with the manager under the actor's
// handle, and without a manager nothing happens.
void AnimLightComponent::onUnloadResources() {
  if (AnimManager* manager = AnimManager::instance()) {
    manager->addPendingEntry(AnimManager::kPendingInstanceDeletion,
                             m_actor != nullptr ? m_actor->getHandle().value() : 0u, nullptr);
  }
}

// The base class handles the event first, then the colour and beat-sync reactions are added on
// top.
void AnimLightComponent::onEvent(Event* event) {
  GraphicComponent::onEvent(event);
  const AnimLightComponent_Template* t = getAnimTemplate();
  if (dynamic_cast<EventReset*>(event) != nullptr) {
    // Setting the start, target and current colour together also cancels a colour fade that is
    // under way.
    if (t != nullptr) m_colorFactor = m_fadeStartColor = m_fadeTargetColor = t->m_color;
  } else if (auto* show = dynamic_cast<EventShow*>(event)) {
    // With its colour flag the event also fades the colour, over the alpha fade's time.
    if (show->m_value != 0) {
      // The fade starts from the colour shown now, so an event that arrives in the middle of
      // another fade causes no jump.
      m_fadeStartColor = m_colorFactor;
      m_fadeTargetColor = show->m_colour;
    }
  } else if (auto* activate = dynamic_cast<EventActivate*>(event)) {
    // Beat-synced sub-animations start from the metronome's present phase.
    if (activate->m_activate == 0) return;
    for (std::int32_t i = 0; i < m_set.getEntryCount(); ++i) {
      SubAnimEntry* entry = m_set.getEntry(i);
      if (entry == nullptr || entry->m_subAnim == nullptr || entry->m_subAnim->m_metronomeSynced == 0)
        continue;
      // The component's own offset is added to the beat phase: a metronome phase of 0.25 with an
      // offset of 0.5 gives 0.75. The sum is not wrapped here.
      entry->m_phaseOffset = metronomePhase(entry->m_subAnim->m_metronome, 0.0f, 1.0f) + m_phaseOffset;
    }
  }
}

// ============================================================================
// [SECTION] update
// ============================================================================

void AnimLightComponent::setAnim(NameId name, std::int32_t fadeFrames) {
  // Only records the wish, so of several calls before the next update the last one wins. A fade of
  // -1 means the template's default, and 0 switches without a fade.
  m_requestedAnim = name;
  m_requestedFade = fadeFrames;
}

// Uses the template's default animation if it names one, otherwise the first entry of the set.
// With neither, any earlier request is left standing.
void AnimLightComponent::playDefaultAnim() {
  const AnimLightComponent_Template* t = getAnimTemplate();
  if (t != nullptr && t->m_defaultAnim.isValid()) {
    setAnim(t->m_defaultAnim, -1);
  } else if (const SubAnimEntry* first = m_set.getEntry(0)) {
    if (first->m_subAnim != nullptr) setAnim(first->m_subAnim->m_name, -1);
  }
}

// Moves only the states. The blend entries keep the old frames until advanceSubAnims rebuilds
// them.
void AnimLightComponent::restart() {
  for (AnimPlayingEntry& entry : m_playing) entry.m_state.rewind();
}

// Since orFlags can only raise the flags, they have to be cleared here before they are collected
// again from a changed list.
void AnimLightComponent::clearFlags() {
  m_anyLooping = 0;
  m_keepRootRotation = 0;
  m_animationMirror = 0;
  if (GraphicShadow* shadow = getShadow()) shadow->scale = 1.0f;
}

// The three flags add up over all the playing animations, but the shadow scale is overwritten.
// Factors of 0.5 and then 0.8 leave 0.8, that of the animation added last.
void AnimLightComponent::orFlags(const SubAnimState& state) {
  m_anyLooping |= state.m_loop;
  const SubAnimEntry* entry = state.getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return;
  m_keepRootRotation |= entry->m_subAnim->m_root != 0 ? 1u : 0u;
  m_animationMirror |= entry->m_subAnim->m_mirror != 0 ? 1u : 0u;
  if (GraphicShadow* shadow = getShadow()) shadow->scale = entry->m_subAnim->m_shadowFactor;
}

bool AnimLightComponent::stepCrossFade(float dt) {
  if (!m_instance) return true;
  AnimPose& pose = m_instance->getPose();
  if (pose.m_crossFade > 0.0f) {
    // The fade amount runs from 1 down to 0 and the length is in animation frames, so with a
    // length of 10 a dt worth of two frames takes off 0.2. A length of zero ends the fade in one
    // step and avoids the division.
    pose.m_crossFade -= m_crossFadeLength > 0.0f ? dt * kAnimFramesPerSecond / m_crossFadeLength : 1.0f;
    if (pose.m_crossFade <= 0.0f) {
      pose.dropSnapshot();
      m_crossFadeLength = 0.0f;
    }
  }
  return true;
}

// poseNow calls this after the blend and before the marker events, and ignores the result.
bool AnimLightComponent::onPosed(float dt) {
  (void)dt;
  return true;
}

// Empties the list without sending EventAnimChanged, unlike applyRequestedAnim. The flags go with
// it, since they describe the entries just removed.
void AnimLightComponent::clearPlaying() {
  m_playing.clear();
  clearFlags();
}

// Copies the state as it stands, with its cursor and its set, and does not rewind it. The caller
// must already have filled it in.
void AnimLightComponent::addPlayingState(const SubAnimState& state, std::uint32_t applyLayer, float weight) {
  AnimPlayingEntry entry;
  entry.m_state = state;
  entry.m_applyLayer = applyLayer;
  entry.m_weight = weight;
  m_playing.push_back(entry);
  orFlags(state);
}

// The index is a position in m_set, so the state gets its set before the sub-animation is chosen
// and rewound to its beginning.
void AnimLightComponent::addPlaying(std::int32_t index) {
  AnimPlayingEntry entry;
  entry.m_state.m_set = &m_set;
  entry.m_state.setSubAnim(index);
  entry.m_state.rewind();
  m_playing.push_back(entry);
  orFlags(m_playing.back().m_state);
}

// Without a built instance there is no pose to fade from, so the very first animation starts
// directly.
void AnimLightComponent::startCrossFade(std::int32_t frames) {
  const AnimLightComponent_Template* t = getAnimTemplate();
  if (m_actor == nullptr || !m_instance || !m_actor->isResourcesReady()) return;
  if (frames == -1) frames = t != nullptr ? std::int32_t(t->m_defaultFade) : 0;
  AnimPose& pose = m_instance->getPose();
  if (frames <= 0) {
    // Switching without a fade must also end one still running, or the old snapshot would go on
    // mixing into the new animation.
    if (pose.m_crossFade > 0.0f) pose.dropSnapshot();
    m_crossFadeLength = 0.0f;
    return;
  }
  m_crossFadeLength = float(frames);
  // The amount starts at 1 and stepCrossFade counts it down, so 12 frames lose a twelfth for each
  // animation frame that passes.
  pose.startCrossFade(1.0f);
}

// Replaces the playing list with the requested animation. There is no test for the same name, so
// asking for the animation already playing starts it again from the beginning.
void AnimLightComponent::applyRequestedAnim() {
  if (!m_requestedAnim.isValid()) return;
  startCrossFade(m_requestedFade);
  for (const AnimPlayingEntry& entry : m_playing) {
    const SubAnimEntry* sub = entry.m_state.getSubAnim();
    if (sub == nullptr || sub->m_subAnim == nullptr || m_actor == nullptr) continue;
    EventAnimChanged changed;
    // The event carries the name of the animation being left, not the new one, so it must be sent
    // before the list is cleared.
    changed.m_anim = sub->m_subAnim->m_name;
    m_actor->onEvent(&changed);
  }
  m_playing.clear();
  clearFlags();
  // The name is looked up after the events, so a setAnim made while they are handled decides what
  // plays next. A name that is not in the set leaves the list empty, and draw then skips the
  // component.
  const std::int32_t index = m_set.findSubAnimIndex(m_requestedAnim);
  if (index >= 0) addPlaying(index);
  m_requestedAnim = NameId();
}

void AnimLightComponent::advanceSubAnims(float dt) {
  // Markers belong to a single step. Clearing them here keeps those of the previous frame from
  // being sent again.
  m_events.clear();
  for (AnimPlayingEntry& entry : m_playing) {
    const SubAnimEntry* sub = entry.m_state.getSubAnim();
    if (sub == nullptr || sub->m_subAnim == nullptr || sub->m_subAnim->getTrack() == nullptr) continue;
    // In manual mode the cursors move only while m_manualAdvance is set. The blend entries are
    // still rebuilt below, so a time set by setSubAnimTime reaches the pose.
    if (m_manualMode == 0 || m_manualAdvance != 0) entry.m_state.advance(dt, &m_events);
  }
  rebuildBlendEntries();
}

// Turns the cursors, which are in seconds, into frames for the blender, in the order of m_playing.
// Each entry points to the sub-animation's track reference inside the set, so it must not outlive
// the set's entries.
void AnimLightComponent::rebuildBlendEntries() {
  const AnimLightComponent_Template* t = getAnimTemplate();
  const bool subFrame = t != nullptr && t->m_subFrameSampling != 0;
  m_blendEntries.clear();
  for (const AnimPlayingEntry& entry : m_playing) {
    const SubAnimEntry* sub = entry.m_state.getSubAnim();
    if (sub == nullptr || sub->m_subAnim == nullptr) continue;
    AnimBlendEntry blend;
    blend.m_track = &sub->m_subAnim->m_trackRef;
    const float frame = entry.m_state.m_cursor * kAnimFramesPerSecond;
    // Without sub-frame sampling the frame is rounded to the nearest whole one, with halves going
    // up: 3.4 becomes 3 and 3.5 becomes 4.
    blend.m_frame = subFrame ? frame : std::floor(frame + 0.5f);
    blend.m_weight = entry.m_weight;
    blend.m_applyLayer = entry.m_applyLayer;
    m_blendEntries.push_back(std::move(blend));
  }
}

// Three switches, each of which reverses the result. An unflipped actor with an unmirrored
// animation and no template flip gives true; flipping the actor gives false, and a mirrored
// animation on top of that gives true again.
bool AnimLightComponent::computeMirror() const {
  const AnimLightComponent_Template* t = getAnimTemplate();
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  return (flipped != (m_animationMirror == 0)) != (t != nullptr && t->m_flip != 0);
}

// Adds the template's and the component's offsets, optionally lowers the sum by the physical
// radius, and turns it by the actor's angle plus the visual angle. An offset of (1,0) at 90
// degrees becomes (0,1). Neither scale nor mirroring is applied.
Vector2 AnimLightComponent::getRotatedOffset() const {
  const GraphicComponent_Template* g = getGraphicTemplate();
  Vector2 offset = (g != nullptr ? g->m_visualOffset : Vector2()) + m_extraOffset;
  const AnimLightComponent_Template* t = getAnimTemplate();
  if (t != nullptr && t->m_subtractPhysRadius != 0 && m_actor != nullptr)
    offset.y -= m_actor->getPhysRadius();
  const float a =
      (m_actor != nullptr ? m_actor->getAngle() : 0.0f) + (g != nullptr ? g->m_visualAngle : 0.0f);
  const float c = std::cos(a);
  const float s = std::sin(a);
  return {offset.x * c - offset.y * s, offset.x * s + offset.y * c};
}

// Copies everything the blender needs into the pose. It must run after the blend entries, alpha
// and colour are up to date, and before the pose is computed.
void AnimLightComponent::preparePose() {
  if (!m_instance) return;
  AnimPose& pose = m_instance->getPose();
  const AnimLightComponent_Template* t = getAnimTemplate();
  const GraphicComponent_Template* g = getGraphicTemplate();
  const bool is2D = t != nullptr && t->m_is2D != 0;
  const Vector3 pos = m_actor != nullptr ? m_actor->getPos() : Vector3();
  const Vector2 actorScale = m_actor != nullptr ? m_actor->getScale() : Vector2(1.0f, 1.0f);
  // A screen animation is posed at the origin with unit scale, because draw2D passes the actor's
  // position and scale to the adapter itself. Applying them here as well would count them twice.
  if (is2D) {
    pose.m_position = {0.0f, 0.0f};
    pose.m_depth = 0.0f;
    pose.m_scale = {1.0f, 1.0f};
  } else {
    pose.m_position = pos.xy() + getRotatedOffset();
    pose.m_depth = pos.z;
    pose.m_scale = actorScale * m_scaleFactor;
  }
  pose.m_angle = (m_actor != nullptr ? m_actor->getAngle() : 0.0f) + (g != nullptr ? g->m_visualAngle : 0.0f);
  const std::uint32_t mirror = computeMirror() ? 1u : 0u;
  // The snapshot was taken under the other mirroring, so fading from it would mix two opposite
  // poses. The fade is dropped instead.
  if (mirror != m_lastMirror && pose.m_crossFade > 0.0f) pose.dropSnapshot();
  m_lastMirror = mirror;
  pose.m_mirror = mirror;
  pose.m_blendList = m_blendEntries;
  // Must agree with the branch update takes right after this. Both ask mustPoseNow, and nothing it
  // depends on changes in between.
  pose.m_posedByJob = mustPoseNow() ? 0u : 1u;
  pose.m_keepRootRotation = m_keepRootRotation;
  pose.m_gridColumns = m_patchGrid[0];
  pose.m_gridRows = m_patchGrid[1];
  pose.m_vertexFormat = m_vertexFormat;
  pose.m_shortestAngle = t != nullptr && t->m_shortestAngle != 0 ? 1u : 0u;
  pose.m_externallyPosed = m_externallyPosed;
  const ColorRGBA& secondary = getSecondaryColor();
  // The component's colour is multiplied by the secondary colour, and only the alpha also takes
  // the fade: 0.8 times 0.5 with a fade alpha of 0.5 gives 0.2.
  pose.m_color = ColorRGBA(m_colorFactor.r * secondary.r, m_colorFactor.g * secondary.g,
                           m_colorFactor.b * secondary.b, m_colorFactor.a * secondary.a * getAlpha());
  pose.m_colorOffset = g != nullptr ? g->m_color : ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
  pose.m_secondColor = getPrimaryColor();
  // A reduced pose is allowed only when the actor is out of view and neither the component nor the
  // template demands all the bones. isBonePosed reads this flag later.
  pose.m_reduced =
      (m_visible == 0 && m_forceFullPose == 0 && (t == nullptr || t->m_alwaysPoseAllBones == 0)) ? 1u : 0u;
  pose.m_frame.reset();
  if (m_hasPatchBounds != 0) {
    BoundingBox2 bounds;
    bool empty = true;
    for (const AnimBlendEntry& entry : m_blendEntries) {
      const AnimTrack* track = entry.m_track != nullptr ? entry.m_track->getTrack() : nullptr;
      if (track != nullptr && isValidBox(track->m_patchBounds)) growBox(bounds, track->m_patchBounds, empty);
    }
    // The bounds are written only when at least one blended track has a valid patch box.
    if (!empty) pose.m_bounds = toWorldBox(bounds);
  }
}

// Pending markers force an immediate pose, because sendMarkerEvents places them on bones that must
// already be posed for this frame.
bool AnimLightComponent::mustPoseNow() const {
  const AnimLightComponent_Template* t = getAnimTemplate();
  return (t != nullptr && t->m_alwaysPoseNow != 0) || m_hidden != 0 || !m_events.empty();
}

// The order matters: the blend fills in the bones, the markers take their positions from them, and
// the polylines are updated last and only when they can be seen.
void AnimLightComponent::poseNow() {
  if (!m_instance) return;
  blendAnimPose(m_instance->getPose());
  onPosed(m_dt);
  sendMarkerEvents();
  if (m_hidden == 0 && m_visible != 0) updatePolylines();
}

void AnimLightComponent::updatePolylines() {
  if (!m_instance) return;
  // The posed polylines follow the bones; the patch points are posed with them.
  m_instance->updateDrawList();
}

void AnimLightComponent::updatePolylinesIfVisible() {
  if (m_visible != 0) updatePolylines();
}

// Gives each marker a world position on its bone and passes it to the actor. Without a skeleton or
// a valid root bone nothing is sent, as there would be no bone to fall back on.
void AnimLightComponent::sendMarkerEvents() {
  if (m_events.empty() || m_playing.empty() || !m_instance || m_actor == nullptr) return;
  AnimPose& pose = m_instance->getPose();
  AnimSkeleton* skeleton = pose.getSkeleton();
  if (skeleton == nullptr) return;
  const std::int32_t root = skeleton->getRootBoneIndex();
  const auto& bones = pose.m_current.m_bones;
  if (root < 0 || std::size_t(root) >= bones.size()) return;
  for (AnimMarkerEvent* event : m_events) {
    // A marker with bone -1, or with an index outside the pose, is attached to the root bone
    // instead.
    std::int32_t b = event->m_bone != -1 ? event->m_bone : root;
    if (b < 0 || std::size_t(b) >= bones.size()) b = root;
    const AnimBoneState& bone = bones[std::size_t(b)];
    // The offset counts from the bone's far end along its length. With length 2, scale 1 and
    // offset (1,0), lx is 3; at 90 degrees the marker lies at (0,-3) from the bone's origin. The
    // sine has the opposite sign to getRotatedOffset, so bone angles turn the other way.
    const float lx = bone.m_length * bone.m_localScale.x + event->m_offset.x;
    const float ly = event->m_offset.y;
    const float c = std::cos(bone.m_worldAngle);
    const float s = std::sin(bone.m_worldAngle);
    event->m_worldPosition = bone.m_worldOrigin + Vector2(lx * c + ly * s, ly * c - lx * s);
    if (auto* polyline = dynamic_cast<AnimPolylineEvent*>(event)) {
      const std::uint32_t count = pose.getPolylinePointCount(polyline->m_polylineName);
      const Vector2* points = count != 0 ? pose.getPolylineStorage(polyline->m_polylineName) : nullptr;
      // A polyline event whose polyline has no points in this pose is skipped altogether, so the
      // actor does not receive it.
      if (points == nullptr) continue;
      // The event receives the pose's own storage, so the points change with the next pose. A
      // receiver that needs them longer has to copy them.
      polyline->m_points = points;
      polyline->m_pointCount = count;
    }
    event->setSender(m_actor->getHandle());
    m_actor->onEvent(event);
  }
}

// Runs near the start of update, so it judges by the alpha and blend entries of the previous step.
// With no host to ask, the actor counts as visible.
bool AnimLightComponent::computeVisible() const {
  if (getAlpha() <= 0.00001f) return false;
  // a screen-layer animation is always seen, also while another component draws it
  if (const AnimLightComponent_Template* t = getAnimTemplate();
      t != nullptr && t->m_is2D != 0 && m_hidden == 0)
    return true;
  // The world's view of the main camera, as the scene culls its drawables (the adapter's camera
  // planes are those of the last pass drawn, the screen layers' after the HUD).
  IPickableHost* host = actorServices().host;
  if (host == nullptr || m_actor == nullptr) return true;
  return host->isBoxVisibleInCamera(computeTrackWorldBox(), m_actor->getPos().z);
}

void AnimLightComponent::stepColorFade() {
  const ColorRGBA& target = m_fadeTargetColor;
  // Reaching the target exactly ends the work, so a component that is not fading pays only for
  // this comparison.
  if (m_colorFactor.r == target.r && m_colorFactor.g == target.g && m_colorFactor.b == target.b &&
      m_colorFactor.a == target.a) {
    return;
  }
  // Progress comes from the timer of the alpha fade, so updateAlphaFade has to run first. With a
  // duration of 2 and 0.5 remaining, t is 0.75, and red going from 0 to 1 stands at 0.75. A zero
  // duration counts as finished and avoids the division.
  const float t = m_fadeDuration > 0.0f ? 1.0f - m_fadeRemaining / m_fadeDuration : 1.0f;
  if (m_fadeDuration <= 0.0f || t >= 1.0f) {
    m_colorFactor = target;
    // The values close to either end are snapped, so below 0.02 the start colour is kept and from
    // 0.98 the target is used.
    m_fadeStartColor = target;
  } else if (t >= 0.98f) {
    m_colorFactor = target;
  } else if (t <= 0.02f) {
    m_colorFactor = m_fadeStartColor;
  } else {
    const ColorRGBA& a = m_fadeStartColor;
    m_colorFactor = ColorRGBA(a.r * (1.0f - t) + target.r * t, a.g * (1.0f - t) + target.g * t,
                              a.b * (1.0f - t) + target.b * t, a.a * (1.0f - t) + target.a * t);
  }
}

// Runs one frame: visibility and fades, then the request, the cursors, and last the pose. Nothing
// past the build step happens without an instance and ready resources.
void AnimLightComponent::update(float dt) {
  m_dt = dt;
  if (m_actor == nullptr) return;
  // A late chance to build, for when onResourcesReady came before all the tracks of the set were
  // ready.
  if (m_built == 0 && m_actor->isResourcesReady()) buildWhenReady();
  if (!m_instance || !m_actor->isResourcesReady()) return;
  m_visible = computeVisible() ? 1u : 0u;
  if (getShadow() != nullptr) updateShadow(m_actor->getAngle());
  updateAlphaFade(dt);
  stepColorFade();
  if (m_instance) m_instance->getPose().m_componentBox = computeLocalBoundingBox();
  // This box still comes from the blend entries of the previous update, since the cursors advance
  // further down.
  m_actor->growBoundingBoxToWorldBox(computeTrackWorldBox());
  // The fade is stepped before the request is applied, so one that starts in this frame is posed
  // at its full amount of 1 first.
  stepCrossFade(dt);
  applyRequestedAnim();
  // While advancing is disabled the blend entries are not rebuilt, so the pose stays on the last
  // frames even if the playing list changes.
  if (m_advanceEnabled != 0) advanceSubAnims(dt);
  preparePose();
  if (mustPoseNow()) {
    poseNow();
    return;
  }
  // The pose of this frame is listed with the animation manager (a setAnim on it later in the
  // frame is a component-order fault), then the job poses it at once.
  if (AnimManager* manager = AnimManager::instance())
    manager->addPendingEntry(AnimManager::kPendingPose, m_actor->getHandle().value(), &m_instance->getPose());
  m_job->m_component = this;
  runJobNow(nullptr, m_job.get());
}

// ============================================================================
// [SECTION] draw
// ============================================================================

void AnimLightComponent::draw() {
  // before any early return: a culled actor's lights must not pile up frame after frame
  dropStaleLights();
  const AnimLightComponent_Template* t = getAnimTemplate();
  GFXAdapter* gfx = GFXAdapter::instance();
  // m_visible is the answer update gave for this frame. Whether the component is hidden is not
  // tested here but in needsDraw.
  if (gfx == nullptr || t == nullptr || m_drawEnabled == 0 || getAlpha() <= 0.00001f || m_actor == nullptr ||
      !m_actor->isResourcesReady() || !m_instance || m_playing.empty() || m_visible == 0) {
    return;
  }
  const float z = m_actor->getPos().z;
  // The world's own culling sees every actor (its camera rectangle has no bounds), and what it
  // decides (reduced poses, polylines left unposed) is play; this is the draw's alone: an
  // animation more than half a view away from the view being drawn is not tessellated. The
  // frustum is the one derived at the start of the frame, before the camera moved.
  if (cameraRegistry().isFarFromTheView(computeTrackWorldBox(), z)) return;
  // All components share this one drawer, so setting it again on a later draw changes nothing.
  gfx->setAnimMeshDrawer(&g_drawer);
  if (getShadow() != nullptr) drawShadow();
  AnimPose& pose = m_instance->getPose();
  const std::uint32_t list = std::uint32_t(getDrawOnSecondList());
  if (t->m_backDepthOffset != t->m_frontDepthOffset && pose.m_splitIndex != 0) {
    // two draws: the back half [0, split) first, then the front half
    pose.m_drawPass = 0;
    // The depth offset puts this half behind or in front of the actor: at z 5 with offsets of -0.1
    // and 0.1, the two draws lie at 4.9 and 5.1.
    gfx->addPrimitive(m_instance.get(), GFXPrimitiveKind::kAnimMesh, nullptr, list, z + t->m_backDepthOffset);
  } else {
    // one draw, the front half: with no patch on a back layer the split is 0, and pass 0
    // would draw the empty range [0, 0)
    pose.m_drawPass = 1;
  }
  gfx->addPrimitive(m_instance.get(), GFXPrimitiveKind::kAnimMesh, nullptr, list, z + t->m_frontDepthOffset);
}

// Unlike draw, this tests neither m_visible nor the distance from the view, as a screen layer does
// not depend on the world camera.
void AnimLightComponent::draw2D() {
  dropStaleLights();
  GFXAdapter* gfx = GFXAdapter::instance();
  if (gfx == nullptr || m_drawEnabled == 0 || getAlpha() <= 0.00001f || m_actor == nullptr ||
      !m_actor->isResourcesReady() || !m_instance || m_playing.empty()) {
    return;
  }
  gfx->setAnimMeshDrawer(&g_drawer);
  // Layers outside 0 to 15 go to the nearest end, so 20 becomes 15 and -3 becomes 0.
  const int layer = std::clamp(m_screenLayer, 0, 15);
  const Vector3 pos = m_actor->getPos();
  const Vector2 scale = m_actor->getScale() * m_scaleFactor;
  gfx->add2DPrimitive(layer, GFXPrimitiveKind::kAnimMesh, m_instance.get(), 1, pos.x, pos.y, scale.x,
                      scale.y);
}

// Old lights are dropped before the new one is added. Otherwise the first light of a frame would
// join the previous frame's list and be cleared with it at draw time. Without an instance the
// light is ignored.
void AnimLightComponent::addLight(const AnimLightRecord& record) {
  if (!m_instance) return;
  dropStaleLights();
  m_instance->getPose().m_lights.push_back(record);
}

// The first call in an engine frame empties the list and stamps it, and later calls in that frame
// return at once. Lights added before the draw therefore survive until it.
void AnimLightComponent::dropStaleLights() {
  if (!m_instance) return;
  AnimPose& pose = m_instance->getPose();
  if (pose.m_lightsFrame == engineFrame()) return;
  pose.m_lights.clear();
  pose.m_lightsFrame = engineFrame();
}

// ============================================================================
// [SECTION] boxes
// ============================================================================

BoundingBox2 AnimLightComponent::toWorldBox(const BoundingBox2& local) const {
  // Takes a box through the same steps as the pose: scale, flip, rotate, then move. Without an
  // actor the box is returned as it came.
  if (m_actor == nullptr) return local;
  const Vector2 scale = m_actor->getScale() * m_scaleFactor;
  BoundingBox2 box = sortedBox({local.min.x * scale.x, local.min.y * scale.y},
                               {local.max.x * scale.x, local.max.y * scale.y});
  // Mirroring negates both x ends and swaps them to keep min below max: 0 to 2 becomes -2 to 0.
  if (m_actor->isFlipped()) box = BoundingBox2({-box.max.x, box.min.y}, {-box.min.x, box.max.y});
  const GraphicComponent_Template* g = getGraphicTemplate();
  const float a = m_actor->getAngle() + (g != nullptr ? g->m_visualAngle : 0.0f);
  BoundingBox2 turned;
  bool empty = true;
  // A turned rectangle needs a new upright box around all four corners. A box 2 wide and 1 high
  // turned by 90 degrees becomes 1 wide and 2 high.
  const Vector2 corners[4] = {box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}};
  for (const Vector2& corner : corners) {
    const Vector2 p = corner.rotated(a);
    growBox(turned, BoundingBox2(p, p), empty);
  }
  // Uses the offset that preparePose adds, so the box stays on the drawn mesh.
  const Vector2 move = m_actor->getPos().xy() + getRotatedOffset();
  return BoundingBox2(turned.min + move, turned.max + move);
}

// The result is in world coordinates. It is built from m_localBox, so it does not follow the
// playing tracks as computeTrackWorldBox does. Without a template it is the actor's box, moved but
// neither scaled nor turned.
BoundingBox2 AnimLightComponent::computeLocalBoundingBox() {
  if (getAnimTemplate() == nullptr) {
    if (m_actor == nullptr) return BoundingBox2();
    const BoundingBox2& box = m_actor->getLocalBox();
    const Vector2 pos = m_actor->getPos().xy();
    return BoundingBox2(box.min + pos, box.max + pos);
  }
  return toWorldBox(m_localBox);
}

// Joins the boxes of the tracks being blended, so the result changes with the animation. If none
// has a valid box it falls back to m_localBox, and without a template to the actor's own box.
BoundingBox2 AnimLightComponent::computeTrackWorldBox() const {
  BoundingBox2 tracks;
  bool empty = true;
  for (const AnimBlendEntry& entry : m_blendEntries) {
    const AnimTrack* track = entry.m_track != nullptr ? entry.m_track->getTrack() : nullptr;
    if (track != nullptr && isValidBox(track->m_trackBox)) growBox(tracks, track->m_trackBox, empty);
  }
  if (!empty) return toWorldBox(tracks);
  if (getAnimTemplate() != nullptr) return toWorldBox(m_localBox);
  if (m_actor == nullptr) return BoundingBox2();
  const BoundingBox2& box = m_actor->getLocalBox();
  const Vector2 pos = m_actor->getPos().xy();
  return BoundingBox2(box.min + pos, box.max + pos);
}

// ============================================================================
// [SECTION] queries
// ============================================================================

bool AnimLightComponent::isReady() const {
  return m_actor != nullptr && m_actor->isResourcesReady() && m_instance != nullptr;
}

bool AnimLightComponent::hasPlayingSubAnim() const {
  return !m_playing.empty() && m_playing.front().m_state.getSubAnim() != nullptr;
}

// The skeleton queries look only at the first playing animation, so the entries playing together
// are expected to share its skeleton.
const AnimTrack* AnimLightComponent::getFirstTrack() const {
  if (m_playing.empty()) return nullptr;
  const SubAnimEntry* entry = m_playing.front().m_state.getSubAnim();
  return entry != nullptr && entry->m_subAnim != nullptr ? entry->m_subAnim->getTrack() : nullptr;
}

std::int32_t AnimLightComponent::getBoneIndex(NameId bone) const {
  if (!isReady()) return -1;
  const AnimTrack* track = getFirstTrack();
  const AnimSkeleton* skeleton = track != nullptr ? track->getSkeleton() : nullptr;
  return skeleton != nullptr ? skeleton->getBoneIndex(bone) : -1;
}

// Returns -1, not 0, when there is no skeleton to ask, which callers can tell apart from an empty
// one.
std::int32_t AnimLightComponent::getBoneCount() const {
  if (!isReady()) return -1;
  const AnimTrack* track = getFirstTrack();
  const AnimSkeleton* skeleton = track != nullptr ? track->getSkeleton() : nullptr;
  return skeleton != nullptr ? skeleton->getBoneCount() : -1;
}

// The output is written only on success, so the caller's value survives a false result.
bool AnimLightComponent::getBoneNameId(std::int32_t index, NameId& out) const {
  const AnimTrack* track = isReady() ? getFirstTrack() : nullptr;
  const AnimSkeleton* skeleton = track != nullptr ? track->getSkeleton() : nullptr;
  const AnimBone* bone = skeleton != nullptr ? skeleton->getBone(index) : nullptr;
  if (bone == nullptr) return false;
  out = bone->m_name;
  return true;
}

// In a full pose every index counts as posed, even one out of range, which substituteBone checks
// afterwards. In a reduced pose only the bones that carry polylines do.
bool AnimLightComponent::isBonePosed(std::int32_t index) const {
  if (m_playing.empty() || !m_instance || m_instance->getPose().m_reduced == 0) return true;
  const AnimTrack* track = getFirstTrack();
  const AnimSkeleton* skeleton = track != nullptr ? track->getSkeleton() : nullptr;
  const AnimBone* bone = skeleton != nullptr ? skeleton->getBone(index) : nullptr;
  return bone != nullptr && (bone->m_flags & AnimBone::kFlagPolylineBone) != 0;
}

// Bones left out of a reduced pose hold no fresh values, so the root's state stands in for them:
// asking for bone 7 off screen can return the root. The pointer leads into the pose and is lost
// when the instance is rebuilt.
const AnimBoneState* AnimLightComponent::substituteBone(std::int32_t index) const {
  if (!isReady()) return nullptr;
  const auto& bones = m_instance->getPose().m_current.m_bones;
  if (bones.empty()) return nullptr;
  if (!isBonePosed(index)) index = m_rootBoneIndex;
  if (index < 0 || std::size_t(index) >= bones.size()) return nullptr;
  return &bones[std::size_t(index)];
}

const AnimBoneState* AnimLightComponent::getBoneState(std::int32_t index) const {
  return substituteBone(index);
}

// Points at the origin's x inside the bone state, so what a caller reads beyond it depends on the
// member order of AnimBoneState.
const float* AnimLightComponent::getBoneWorldState(std::int32_t index) const {
  const AnimBoneState* state = substituteBone(index);
  return state != nullptr ? &state->m_worldOrigin.x : nullptr;
}

bool AnimLightComponent::getBonePosition(std::int32_t index, Vector2& out, bool end) const {
  const AnimBoneState* state = substituteBone(index);
  if (state == nullptr) return false;
  out = end ? state->m_worldEnd : state->m_worldOrigin;
  return true;
}

bool AnimLightComponent::getBonePosition3D(std::int32_t index, Vector3& out, bool end) const {
  const AnimBoneState* state = substituteBone(index);
  const AnimLightComponent_Template* t = getAnimTemplate();
  if (state == nullptr || t == nullptr) return false;
  const Vector2 p = end ? state->m_worldEnd : state->m_worldOrigin;
  // Bones on layer 0 and above take the front depth, negative layers the back one, so at z 5 with
  // a back offset of -0.1 a bone on layer -1 lies at 4.9. A non-null state also means that the
  // actor exists.
  const float offset = state->m_layer >= 0.0f ? t->m_frontDepthOffset : t->m_backDepthOffset;
  out = Vector3(p.x, p.y, m_actor->getPos().z + offset);
  return true;
}

// Both outputs are zeroed first, so a failed lookup leaves a count of 0 beside the null pointer.
// The points belong to the pose and are not copied.
const Vector2* AnimLightComponent::getPolylinePoints(NameId polyline, std::uint32_t* count,
                                                     std::uint32_t* type) const {
  if (count != nullptr) *count = 0;
  if (type != nullptr) *type = 0;
  const AnimPolyline* definition = findAnimPolyline(polyline);
  if (definition == nullptr) return nullptr;
  AnimPose& pose = m_instance->getPose();
  const Vector2* points = pose.getPolylineStorage(polyline);
  if (points == nullptr) return nullptr;
  if (count != nullptr) *count = std::uint32_t(definition->m_points.size());
  if (type != nullptr) *type = definition->m_type;
  return points;
}

// The polyline must be in the current pose as well as in the skeleton. One that the skeleton
// defines but the playing animation does not pose is reported as missing.
const AnimPolyline* AnimLightComponent::findAnimPolyline(NameId polyline) const {
  if (!isReady() || m_playing.empty()) return nullptr;
  const auto& ids = m_instance->getPose().m_current.m_polylineIds;
  if (std::find(ids.begin(), ids.end(), polyline) == ids.end()) return nullptr;
  const AnimSkeleton* skeleton = m_instance->getPose().getSkeleton();
  const AnimPolyline* definition = nullptr;
  if (skeleton == nullptr || !skeleton->getPolyline(polyline, definition)) return nullptr;
  return definition;
}

// Searches the polylines in the order of the pose, and the first that holds the point wins. The
// two outputs are set only when a point is found.
const Vector2* AnimLightComponent::findPolylinePoint(NameId point, NameId* polylineOut,
                                                     std::uint32_t* indexOut) const {
  if (!isReady() || m_playing.empty()) return nullptr;
  for (NameId id : m_instance->getPose().m_current.m_polylineIds) {
    const AnimPolyline* definition = findAnimPolyline(id);
    if (definition == nullptr) continue;
    const std::int32_t index = definition->m_pointTable.find(point);
    if (index < 0 || std::size_t(index) >= definition->m_points.size()) continue;
    const Vector2* points = m_instance->getPose().getPolylineStorage(id);
    if (points == nullptr) continue;
    if (polylineOut != nullptr) *polylineOut = id;
    if (indexOut != nullptr) *indexOut = std::uint32_t(index);
    return points + index;
  }
  return nullptr;
}

// Guards rootX and rootAt, which use the first blend entry, its track and its keys without
// checking them.
bool AnimLightComponent::hasRootMotion() const {
  if (m_blendEntries.empty() || m_blendEntries.front().m_track == nullptr) return false;
  const AnimTrack* track = m_blendEntries.front().m_track->getTrack();
  return track != nullptr && !track->m_rootPositions.empty();
}

float AnimLightComponent::rootX(std::int32_t frame) const {
  const AnimTrack* track = m_blendEntries.front().m_track->getTrack();
  const auto& keys = track->m_rootPositions;
  // Frames outside the track use its nearest key: with 10 keys, frame 12 reads key 9 and frame -1
  // reads key 0.
  frame = std::clamp(frame, 0, std::int32_t(keys.size()) - 1);
  return keys[std::size_t(frame)].x;
}

// Tells how far the root moves from the present frame to the next one in the direction of play. At
// frame 4, with keys of 1.0 there and 1.5 at frame 5, a total scale of 2 gives 1.0.
float AnimLightComponent::getRootMotionStep() const {
  if (!hasRootMotion() || m_playing.empty()) return 0.0f;
  const SubAnimState& state = m_playing.front().m_state;
  const SubAnimEntry* entry = state.getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return 0.0f;
  const std::int32_t f = std::int32_t(std::floor(m_blendEntries.front().m_frame + 0.5f));
  const std::int32_t endFrame = animFrameOf(entry->m_subAnim->m_end);
  const std::int32_t startFrame = animFrameOf(entry->m_subAnim->m_start);
  // At the last frame in the direction of play the step is zero, so a loop's jump back to its
  // beginning is not reported as movement.
  if (state.m_reverse == 0 ? f >= endFrame : f <= startFrame) return 0.0f;
  const std::int32_t next = state.m_reverse != 0 ? f - 1 : f + 1;
  const AnimTrack* track = m_blendEntries.front().m_track->getTrack();
  const std::int32_t last = std::int32_t(track->m_rootPositions.size()) - 1;
  float step = rootX(std::min(next, last)) - rootX(f);
  step *= m_scaleFactor * (m_actor != nullptr ? m_actor->getScale().x : 1.0f);
  const bool facing = (track->m_flags & AnimTrack::kFlagFacing) != 0;
  // The keys are stored for the side the track faces, so the step changes sign when the mirroring
  // and that side differ.
  if (computeMirror() != facing) step = -step;
  return step;
}

Vector2 AnimLightComponent::rootAt(std::int32_t frame) const {
  const auto& keys = m_blendEntries.front().m_track->getTrack()->m_rootPositions;
  frame = std::clamp(frame, 0, std::int32_t(keys.size()) - 1);
  return keys[std::size_t(frame)];
}

// The same rules as getRootMotionStep for both axes. Each axis takes its own actor scale, and only
// x changes sign with the mirroring.
Vector2 AnimLightComponent::getRootMotionDelta() const {
  if (!hasRootMotion() || m_playing.empty()) return Vector2();
  const SubAnimState& state = m_playing.front().m_state;
  const SubAnimEntry* entry = state.getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return Vector2();
  const std::int32_t f = std::int32_t(std::floor(m_blendEntries.front().m_frame + 0.5f));
  const std::int32_t endFrame = animFrameOf(entry->m_subAnim->m_end);
  const std::int32_t startFrame = animFrameOf(entry->m_subAnim->m_start);
  if (state.m_reverse == 0 ? f >= endFrame : f <= startFrame) return Vector2();
  const std::int32_t next = state.m_reverse != 0 ? f - 1 : f + 1;
  const AnimTrack* track = m_blendEntries.front().m_track->getTrack();
  const std::int32_t last = std::int32_t(track->m_rootPositions.size()) - 1;
  Vector2 delta = rootAt(std::min(next, last)) - rootAt(f);
  const Vector2 actorScale = m_actor != nullptr ? m_actor->getScale() : Vector2(1.0f, 1.0f);
  delta.x *= m_scaleFactor * actorScale.x;
  delta.y *= m_scaleFactor * actorScale.y;
  if (computeMirror() != ((track->m_flags & AnimTrack::kFlagFacing) != 0)) delta.x = -delta.x;
  return delta;
}

float AnimLightComponent::getRootOffsetSinceStart(bool interpolate) const {
  (void)interpolate;  // both weights fall on the same clamped whole frame
  if (!hasRootMotion() || m_playing.empty()) return 0.0f;
  const SubAnimEntry* entry = m_playing.front().m_state.getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return 0.0f;
  const std::int32_t startFrame = animFrameOf(entry->m_subAnim->m_start);
  const std::int32_t endFrame = animFrameOf(entry->m_subAnim->m_end);
  std::int32_t f = std::int32_t(std::floor(m_blendEntries.front().m_frame + 0.5f));
  // Keeps the frame between the start and the one before the end: with 10 to 20, frame 25 counts
  // as 19. The inner max keeps the upper limit from falling below the lower one when start and end
  // are equal, which std::clamp does not allow.
  f = std::clamp(f, startFrame, std::max(startFrame, endFrame - 1));
  float offset = rootX(f) - rootX(startFrame);
  offset *= m_scaleFactor * (m_actor != nullptr ? m_actor->getScale().x : 1.0f);
  const AnimTrack* track = m_blendEntries.front().m_track->getTrack();
  if (computeMirror() != ((track->m_flags & AnimTrack::kFlagFacing) != 0)) offset = -offset;
  return offset;
}

// Asks the states themselves and not m_anyLooping, which is collected only when entries are added.
bool AnimLightComponent::isAnyAnimLooping() const {
  for (const AnimPlayingEntry& entry : m_playing) {
    if (entry.m_state.m_loop != 0) return true;
  }
  return false;
}

bool AnimLightComponent::isAnyAnimAtEnd() const {
  for (const AnimPlayingEntry& entry : m_playing) {
    if (entry.m_state.isAtEnd()) return true;
  }
  return false;
}

// A pending request counts as unfinished. Otherwise a caller polling right after setAnim would see
// the end of the old animation and take it for the new one.
bool AnimLightComponent::isAnimFinished() const { return !m_requestedAnim.isValid() && isAnyAnimAtEnd(); }

float AnimLightComponent::getSubAnimTime(std::uint32_t index) const {
  if (index >= m_playing.size()) return 0.0f;
  const SubAnimState& state = m_playing[index].m_state;
  const SubAnimEntry* entry = state.getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return 0.0f;
  // Time runs from where play began: with start 1, end 3 and the cursor at 2.5, it is 1.5 forwards
  // and 0.5 in reverse.
  return state.m_reverse != 0 ? entry->m_subAnim->m_end - state.m_cursor
                              : state.m_cursor - entry->m_subAnim->m_start;
}

// ============================================================================
// [SECTION] playback commands
// ============================================================================

void AnimLightComponent::setPlayRate(float rate) {
  // Reaches only the entries playing now. An animation started later by a request gets a new state
  // and does not inherit this rate.
  for (AnimPlayingEntry& entry : m_playing) entry.m_state.m_rate = rate;
}

void AnimLightComponent::setNormalizedTime(float phase) {
  for (AnimPlayingEntry& entry : m_playing) entry.m_state.m_phase = phase;
}

void AnimLightComponent::setSubAnimTime(std::uint32_t index, float seconds) {
  if (index >= m_playing.size()) return;
  SubAnimState& state = m_playing[index].m_state;
  const SubAnimEntry* entry = state.getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return;
  // The inverse of getSubAnimTime, without clamping to the animation's range. The pose follows
  // once the blend entries are rebuilt.
  state.m_cursor =
      state.m_reverse != 0 ? entry->m_subAnim->m_end - seconds : entry->m_subAnim->m_start + seconds;
}

void AnimLightComponent::setPatchVariant(NameId variant) {
  // The variant is kept only in the pose, so it has to be set again after rebuildInstance has made
  // a new one.
  if (m_instance) m_instance->getPose().m_patchVariant = variant;
}

// Poses again from the inputs already in the pose, with only the mirroring refreshed. No markers
// are sent. Storing the value in m_lastMirror keeps preparePose from taking it for a new change
// and dropping a running cross-fade.
void AnimLightComponent::poseNowWithMirror() {
  if (!m_instance) return;
  const std::uint32_t mirror = computeMirror() ? 1u : 0u;
  m_lastMirror = mirror;
  m_instance->getPose().m_mirror = mirror;
  blendAnimPose(m_instance->getPose());
}

}  // namespace ORV
