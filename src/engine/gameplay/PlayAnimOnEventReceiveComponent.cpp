/*
 * Plays a response animation when a listed event arrives, in two steps: onEvent only raises
 * m_pending, and the next update starts the action. Later updates wait for the action to end, then
 * switch to the end or idle animation or pause the actor. m_playing says that an action is under
 * way and m_played is the part a checkpoint remembers. onOwnerLoaded must run first, because it
 * finds the animation component without which events and updates are ignored.
 */
#include "engine/gameplay/PlayAnimOnEventReceiveComponent.h"

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/SubAnimSet.h"
#include "engine/core/SerializeContainers.h"
#include "engine/gameplay/GameplayHelpers.h"

namespace ORV {

// ============================================================================
// [SECTION] Template
// ============================================================================

PlayAnimOnEventReceiveComponent_Template::PlayAnimOnEventReceiveComponent_Template() = default;
PlayAnimOnEventReceiveComponent_Template::~PlayAnimOnEventReceiveComponent_Template() = default;

void PlayAnimOnEventReceiveComponent_Template::serializeFields(CSerializerObject& serializer,
                                                               std::uint32_t flags) {
  serializePolymorphicList(serializer, "events", m_events, actorServices().eventFactory, flags);
  serializer.serializeNameId("idleAnim", m_idleAnim);
  serializer.serializeNameId("actionAnim", m_actionAnim);
  serializer.serializeNameId("endAnim", m_endAnim);
  serializer.serializeI32("restartAnim", m_restartAnim);
  serializer.serializeI32("playOnce", m_playOnce);
  serializer.serializeI32("jumpToEndOnCheckpoint", m_jumpToEndOnCheckpoint);
  serializer.serializeI32("pauseWhenDone", m_pauseWhenDone);
  serializer.serializeI32("useAnimatedComponent", m_useAnimatedComponent);
}

ActorComponent* PlayAnimOnEventReceiveComponent_Template::createComponent() const {
  return new PlayAnimOnEventReceiveComponent();
}

ClassId PlayAnimOnEventReceiveComponent_Template::getComponentClassId() const {
  return PlayAnimOnEventReceiveComponent::kClassId;
}

// ============================================================================
// [SECTION] Component
// ============================================================================

const PlayAnimOnEventReceiveComponent_Template* PlayAnimOnEventReceiveComponent::data() const {
  return dynamic_cast<const PlayAnimOnEventReceiveComponent_Template*>(m_template);
}

void PlayAnimOnEventReceiveComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // Outside checkpoint streams the component has nothing to store. The signed locals exist because
  // serializeI32 takes signed values; copying them back lets one path serve both reading and
  // writing.
  if ((flags & SerializeFlags::kCheckpoint) == 0) return;
  std::int32_t pausedWhenDone = std::int32_t(m_pausedWhenDone);
  std::int32_t played = std::int32_t(m_played);
  serializer.serializeI32("pausedWhenDone", pausedWhenDone);
  serializer.serializeI32("played", played);
  m_pausedWhenDone = std::uint32_t(pausedWhenDone);
  m_played = std::uint32_t(played);
}

void PlayAnimOnEventReceiveComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const PlayAnimOnEventReceiveComponent_Template* t = data();
  if (m_actor == nullptr || t == nullptr) return;
  // The listed events serve as class markers: their class ids are registered here and compared in
  // onEvent, and their contents are not read.
  for (const std::unique_ptr<Event>& event : t->m_events)
    m_actor->registerEventListener(event->getClassId(), this);
  m_animComponent = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_fxController = m_actor->findFXControllerComponent();
  if (m_animComponent != nullptr) m_animComponent->setAnim(t->m_idleAnim, -1);
  if (t->m_useAnimatedComponent != 0) {
    m_animatedComponent = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
  }
}

void PlayAnimOnEventReceiveComponent::onEvent(Event* event) {
  const PlayAnimOnEventReceiveComponent_Template* t = data();
  if (event == nullptr || t == nullptr || m_animComponent == nullptr) return;
  // With playOnce, update never clears m_playing, so after the first action this test turns away
  // every later event.
  if (t->m_playOnce != 0 && m_playing != 0) return;
  if (t->m_pauseWhenDone != 0 && m_pausedWhenDone != 0) return;
  for (const std::unique_ptr<Event>& listed : t->m_events) {
    if (event->isKindOf(listed->getClassId())) {
      // Several events before the next update collapse into one start of the action.
      m_pending = true;
      return;
    }
  }
}

bool PlayAnimOnEventReceiveComponent::actionEnded() const {
  // A looping sub-animation has no end, so it keeps the action running. Callers must have checked
  // m_animComponent, which is used here without a test.
  return !m_animComponent->isAnyAnimLooping() && isAnimationFinished(m_animComponent, m_animatedComponent);
}

void PlayAnimOnEventReceiveComponent::update(float /*dt*/) {
  const PlayAnimOnEventReceiveComponent_Template* t = data();
  if (m_animComponent == nullptr || t == nullptr) return;
  if (m_pending) {
    m_animComponent->setAnim(t->m_actionAnim, -1);
    // With restartAnim at 0, an event during a running action lets it play on; an action that has
    // already ended is still started again.
    if (t->m_restartAnim != 0 || actionEnded()) m_animComponent->restart();
    m_playing = 1;
    m_played = 1;
    m_pending = false;
    // The end test waits for a later update, so an action is never judged in the update that
    // started it.
    return;
  }
  if (m_playing == 0 || !actionEnded()) return;
  if (t->m_pauseWhenDone != 0) {
    // the actor's effects finish first: paused in the first update after they stop
    if (m_fxController != nullptr && m_fxController->isPlaying()) return;
    if (m_actor != nullptr) m_actor->pause();
    // From now on onEvent refuses events, and a checkpoint taken in this state pauses the actor
    // again when loaded.
    m_pausedWhenDone = 1;
    return;
  }
  if (t->m_endAnim.isValid()) {
    m_animComponent->setAnim(t->m_endAnim, -1);
  } else if (t->m_playOnce == 0) {
    // With playOnce and no end animation, neither branch runs and the action animation stays set.
    m_animComponent->setAnim(t->m_idleAnim, -1);
  }
  if (t->m_playOnce == 0) {
    m_playing = 0;
    m_played = 0;
  }
}

void PlayAnimOnEventReceiveComponent::onCheckpointLoaded() {
  const PlayAnimOnEventReceiveComponent_Template* t = data();
  if (t == nullptr) return;
  // The flag comes from the checkpoint data, but the pause itself has to be applied to the actor
  // again.
  if (m_pausedWhenDone != 0 && m_actor != nullptr) m_actor->pause();
  if (m_played == 0 || t->m_jumpToEndOnCheckpoint == 0 || m_animComponent == nullptr) return;
  m_animComponent->setAnim(t->m_actionAnim, -1);
  // Marks the action as running, so the next update can find it finished and go through the usual
  // ending.
  m_playing = 1;
  // every playing sub-animation at its last frame
  const std::vector<AnimPlayingEntry>& playing = m_animComponent->getPlaying();
  for (std::uint32_t i = 0; i < playing.size(); ++i) {
    const SubAnimEntry* entry = playing[i].m_state.getSubAnim();
    if (entry == nullptr || entry->m_subAnim == nullptr) continue;
    // The time counts from the start of the sub-animation, not of the whole track: a range from 2
    // to 5 gives 3.
    m_animComponent->setSubAnimTime(i, entry->m_subAnim->m_end - entry->m_subAnim->m_start);
  }
}

}  // namespace ORV
