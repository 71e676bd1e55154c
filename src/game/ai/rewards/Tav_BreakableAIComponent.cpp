/*
 * Turns punches and level requests into a walk through damage stages that ends in the broken
 * state. Two counters carry the work: onPunch() moves the target stage at once from the health
 * lost, and update() lets the animation stage follow it, one crack at a time. Break and restore
 * requests are only noted as flags by onEvent(), then carried out in update() or onActivated().
 * The animation stage must not pass the target, and the target must not pass the stage count,
 * because both end up as indices into the template's stage list.
 */
#include "game/ai/rewards/Tav_BreakableAIComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_BreakableEvents.h"
#include "game/events/Tav_EventSpawnReward.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_BreakableAIComponent_Template::~Tav_BreakableAIComponent_Template() { delete m_breakReward; }

// The calls follow the stream order listed in the header, so moving or inserting one shifts the
// fields after it and existing data no longer reads correctly.
void Tav_BreakableAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIComponent_Template::serializeFields(s, flags);
  serializeSpawnRewardEventPtr(s, "breakReward", m_breakReward, actorServices().eventFactory, flags);
  s.serializeU32("hitType6Damage", m_hitType6Damage);
  s.serializeU32("frontDamage", m_frontDamage);
  s.serializeU32("backDamage", m_backDamage);
  s.serializeF32("hitAxisAngle", m_hitAxisAngle);
  s.serializeF32("hitAngleTolerance", m_hitAngleTolerance);
  s.serializeNameId("restoreAnim", m_restoreAnim);
  s.serializeI32("checkAttackerSide", m_checkAttackerSide);
  serializeContainer(
      s, "stages", m_stages,
      [](CSerializerObject& c, BreakableStage& stage) {
        c.serializeNameId("idle", stage.m_idle);
        c.serializeNameId("crack", stage.m_crack);
        c.serializeNameId("crackBack", stage.m_crackBack);
        c.serializeNameId("break", stage.m_break);
      },
      16);
  s.serializeNameId("brokenAnim", m_brokenAnim);
  s.serializeNameId("brokenAnimBack", m_brokenAnimBack);
  s.serializeI32("resetStagesOnCheckpoint", m_resetStagesOnCheckpoint);
}

ActorComponent* Tav_BreakableAIComponent_Template::createComponent() const {
  return new Tav_BreakableAIComponent();
}

ClassId Tav_BreakableAIComponent_Template::getComponentClassId() const {
  return Tav_BreakableAIComponent::kClassId;
}

// ============================================================================
// [SECTION] component
// ============================================================================

Tav_BreakableAIComponent::~Tav_BreakableAIComponent() { delete m_breakReward; }

// Gives null when there is no template or it is of another class, which is why callers test the
// result before use.
const Tav_BreakableAIComponent_Template* Tav_BreakableAIComponent::breakableTemplate() const {
  return dynamic_cast<const Tav_BreakableAIComponent_Template*>(m_template);
}

// Without a usable template the count is 0. Both counters start at 0, so isBroken() is then true
// from the start and onPunch() ignores punches.
std::uint32_t Tav_BreakableAIComponent::stageCount() const {
  const Tav_BreakableAIComponent_Template* t = breakableTemplate();
  return t != nullptr ? static_cast<std::uint32_t>(t->m_stages.size()) : 0u;
}

void Tav_BreakableAIComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIComponent::serializeFields(s, flags);
  if ((flags & SerializeFlags::kCheckpoint) == 0) return;
  s.serializeU32("animStage", m_animStage);
  s.serializeU32("targetStage", m_targetStage);
  // a damaged checkpoint must not point past the stage list
  const std::uint32_t count = stageCount();
  // The target is limited first because the next line limits the animation stage by it. With 3
  // stages, a stored target of 5 and animation stage of 4 both become 3.
  if (m_targetStage > count) m_targetStage = count;
  if (m_animStage > m_targetStage) m_animStage = m_targetStage;
}

void Tav_BreakableAIComponent::onOwnerLoaded(LoadMode mode) {
  Tav_AIComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_actor->registerEventListener(PunchStim::kClassId, this);
  m_actor->registerEventListener(EventQueryCanStickOrCollide::kClassId, this);
  m_actor->registerEventListener(Tav_EventBreakableBreak::kClassId, this);
  m_actor->registerEventListener(Tav_EventBreakableQuery::kClassId, this);
  const Tav_BreakableAIComponent_Template* t = breakableTemplate();
  // The component works on its own copy because breakDown() writes placement and receiver into it,
  // which would otherwise change the template's event. The null test keeps a repeated load from
  // leaking the first copy.
  if (t != nullptr && m_breakReward == nullptr) m_breakReward = cloneSpawnRewardEvent(t->m_breakReward);
  setPhantomPaused(false);
}

void Tav_BreakableAIComponent::setPhantomPaused(bool paused) {
  if (m_phantom == nullptr) return;
  if (paused)
    m_phantom->pause();
  else
    m_phantom->unpause();
}

// An invalid name leaves the current animation running, so callers may pass optional animations
// without a test.
void Tav_BreakableAIComponent::playAnim(NameId name) {
  if (auto* anim = dynamic_cast<AnimLightComponent*>(m_animLight); anim != nullptr && name.isValid())
    anim->setAnim(name, -1);
}

void Tav_BreakableAIComponent::playDefaultAnim() {
  if (auto* anim = dynamic_cast<AnimLightComponent*>(m_animLight)) anim->playDefaultAnim();
}

void Tav_BreakableAIComponent::onEvent(Event* event) {
  Tav_AIComponent::onEvent(event);
  if (auto* punch = dynamic_cast<PunchStim*>(event)) {
    onPunch(*punch);
  } else if (auto* query = dynamic_cast<EventQueryCanStickOrCollide*>(event)) {
    // Once the target reaches the last stage nothing can stick to or collide with the actor, even
    // while the crack animations are still catching up.
    const std::uint32_t answer = isBroken() ? 0u : 1u;
    query->m_canStick = answer;
    query->m_canCollide = answer;
  } else if (auto* request = dynamic_cast<Tav_EventBreakableBreak*>(event)) {
    // Each request clears the opposite flag, so when several arrive before the next update the
    // last one wins.
    m_restoreRequested = request->m_breakable == 0 ? 1u : 0u;
    m_breakRequested = request->m_breakable != 0 ? 1u : 0u;
  } else if (auto* state = dynamic_cast<Tav_EventBreakableQuery*>(event)) {
    // A restore still waiting for update() is already reported as whole. A waiting break is
    // reported only once the target stage has moved.
    state->m_broken = m_restoreRequested == 0 && isBroken() ? 1 : 0;
    state->m_answered = 1;
  }
}

// Filters the punch, works out its side and damage, lets receiveHitStim() apply it, then derives
// the target stage from the remaining health. Animations are left to update(), which sees the hit
// through m_hitSide.
void Tav_BreakableAIComponent::onPunch(const PunchStim& stim) {
  const Tav_BreakableAIComponent_Template* t = breakableTemplate();
  if (t == nullptr || m_actor == nullptr) return;
  // The actor's own punches do not count.
  if (stim.getSender().value() == m_actor->getHandle().value()) return;
  if (!queryStimFactionHitBits(stim, static_cast<std::int32_t>(m_faction), nullptr)) return;
  const std::uint32_t count = stageCount();
  if (m_playingStageAnim != 0 || m_animStage == count) return;

  const Vector2 axis = lookDirectionFromAngle(m_actor->isFlipped(), m_actor->getAngle() + t->m_hitAxisAngle);
  const Vector2 direction = stim.getDirection();
  const float d = axis.x * direction.x + axis.y * direction.y;
  // The absolute value accepts punches along either end of the axis. The tolerance is in radians:
  // 0.5 gives a limit of about 0.88, so a d of -0.9 passes and 0.5 is refused. Zero turns the test
  // off.
  if (t->m_hitAngleTolerance != 0.0f && std::fabs(d) < std::cos(t->m_hitAngleTolerance)) return;

  Actor* attacker = resolveActorHandle(stim.getSender());
  if (attacker != nullptr && t->m_checkAttackerSide != 0) {
    const Vector3 self = m_actor->getPos();
    const Vector3 other = attacker->getPos();
    // Positive when the attacker stands on the negative side of the axis. With axis (1, 0), the
    // actor at x 5 and the attacker at x 3, s is 2 and a punch with negative d is refused.
    const float s = axis.x * (self.x - other.x) + axis.y * (self.y - other.y);
    // the punch must push away from the attacker along the axis
    if ((s <= 0.0f && d > 0.0f) || (s > 0.0f && d < 0.0f)) return;
  }
  // Does double duty: the sign picks front or back animations, and any nonzero value tells
  // update() that a hit is waiting.
  m_hitSide = d > 0.0f ? 1 : -1;

  std::uint32_t useTable = 1;
  std::int32_t damage = 0;
  // A rehit keeps the damage table whatever the template says. For other punches a blast value
  // replaces the front or back one, and kUseDamageTable keeps the table. With the defaults, a
  // front punch uses the table and a blast deals a fixed 100.
  if (dynamic_cast<const RehitStim*>(&stim) == nullptr) {
    std::uint32_t value = d > 0.0f ? t->m_frontDamage : t->m_backDamage;
    if (stim.m_hitType == static_cast<std::int32_t>(PunchHitType::Blast)) value = t->m_hitType6Damage;
    if (value != Tav_BreakableAIComponent_Template::kUseDamageTable) {
      useTable = 0;
      damage = static_cast<std::int32_t>(value);
    }
  }
  receiveHitStim(stim, useTable, damage);

  const std::int32_t health = t->m_health;
  if (count != 0 && health > 0) {
    // The stage is the health lost in units of one stage's share, rounded down. With health 100
    // and 4 stages a share is 25, so 40 health left means 60 lost, 2.4 shares and target stage 2.
    // The clamps keep overkill at the stage count and a negative loss at 0.
    const float perStage = static_cast<float>(health) / static_cast<float>(count);
    const float lost = static_cast<float>(health - m_health);
    const float stage = lost / perStage;
    m_targetStage =
        stage >= static_cast<float>(count) ? count : static_cast<std::uint32_t>(std::max(stage, 0.0f));
  } else if (count != 0) {
    // A template without positive health has no shares to divide into, so the first accepted punch
    // breaks the actor.
    m_targetStage = count;
  }
  const bool broke = m_targetStage == count;
  if (broke) breakDown();
  // The attacker learns in the same call whether this punch broke the actor, through m_word0.
  if (attacker != nullptr) {
    EventHitSuccessful success;
    success.setSender(m_actor->getHandle());
    success.m_word0 = broke ? 1u : 0u;
    success.m_word1 = 1u;
    attacker->onEvent(&success);
  }
}

// Reached from onPunch() only; a break requested by event sends no break reward.
void Tav_BreakableAIComponent::breakDown() {
  setPhantomPaused(true);
  EventDead dead;
  dead.setSender(m_actor->getHandle());
  m_actor->onEvent(&dead);
  // The reward needs someone to receive it, so nothing is sent when no last hitter is known.
  if (m_breakReward == nullptr || m_lastHitSender.value() == 0) return;
  // The same event object is used for each break, so the placement left from an earlier one is
  // cleared before the new one is set.
  m_breakReward->resetPlacement();
  placeRewardEvent(*m_breakReward, *m_actor, 0.0f, 0.0f, 0.0f);
  m_breakReward->m_receiver = m_lastHitSender;
  sendRewardToGameManager(*m_breakReward);
}

// Walks from the animation stage towards the target, skipping stages without a crack, and stops at
// the first animation it starts. With 3 stages, target 2 and a crack only on stage 1, it passes
// stage 0, plays the crack of stage 1 and returns true. With target 3 and no cracks at all it runs
// through to the broken animation.
bool Tav_BreakableAIComponent::advanceStageAnims() {
  const Tav_BreakableAIComponent_Template* t = breakableTemplate();
  if (t == nullptr) return false;
  const std::uint32_t count = stageCount();
  for (std::uint32_t i = m_animStage;; ++i) {
    // Tested before the target check below: when the actor is broken the target equals the count,
    // and that check would return before the broken animation starts.
    if (i == count) {
      m_animStage = count;
      const NameId broken =
          m_hitSide == -1 && t->m_brokenAnimBack.isValid() ? t->m_brokenAnimBack : t->m_brokenAnim;
      playAnim(broken);
      m_playingRestoreAnim = 0;
      return true;
    }
    // a stage counter restored ahead of the health waits for the health to catch up
    if (i >= m_targetStage) return false;
    const BreakableStage& stage = t->m_stages[i];
    if (stage.m_crack.isValid()) {
      m_animStage = i;
      // Blocks further punches until update() sees the crack end.
      m_playingStageAnim = 1;
      playAnim(m_hitSide == -1 && stage.m_crackBack.isValid() ? stage.m_crackBack : stage.m_crack);
      m_playingRestoreAnim = 0;
      return true;
    }
    m_animStage = i + 1;
  }
}

// Handles one case per call, in order of priority: break request, restore request, new hit,
// running restore animation, running crack. Lower cases wait for a later update.
void Tav_BreakableAIComponent::update(float dt) {
  Tav_AIComponent::update(dt);
  const Tav_BreakableAIComponent_Template* t = breakableTemplate();
  if (t == nullptr) return;
  const std::uint32_t count = stageCount();
  auto* anim = dynamic_cast<AnimLightComponent*>(m_animLight);
  if (m_breakRequested != 0) {
    m_targetStage = count;
    advanceStageAnims();
    m_breakRequested = 0;
  } else if (m_restoreRequested != 0) {
    m_animStage = m_targetStage = 0;
    m_restoreRequested = 0;
    playAnim(t->m_restoreAnim);
    m_playingRestoreAnim = 1;
    m_playingStageAnim = 0;
  } else if (m_hitSide != 0) {
    playHitFx();
    // When no new crack starts, the current stage's idle is shown again; the bound check keeps a
    // fully broken actor from indexing past the list.
    if (!advanceStageAnims() && m_animStage < count) playAnim(t->m_stages[m_animStage].m_idle);
    // Cleared only now because advanceStageAnims() reads it to choose the back animations.
    m_hitSide = 0;
  } else if (m_playingRestoreAnim != 0) {
    if (anim == nullptr || anim->isAnyAnimAtEnd()) {
      m_playingRestoreAnim = 0;
      playDefaultAnim();
    }
  } else if (m_playingStageAnim != 0) {
    // A missing animation component counts as finished, so the stage counter cannot get stuck.
    if (anim == nullptr || anim->isAnyAnimAtEnd()) {
      m_playingStageAnim = 0;
      // The cracked stage is now behind. With target 2, the end of crack 0 leads on to stage 1,
      // and after that one the counter equals the target and nothing new starts.
      ++m_animStage;
      if (m_animStage < count) advanceStageAnims();
    }
  }
}

// Settles requests that are waiting when the actor becomes active. A break request whose stage has
// no break animation keeps its flag and is left to update(); a restore goes straight to the
// default animation without playing restoreAnim.
void Tav_BreakableAIComponent::onActivated() {
  Tav_AIComponent::onActivated();
  if (m_playingStageAnim != 0) return;
  const Tav_BreakableAIComponent_Template* t = breakableTemplate();
  if (t == nullptr) return;
  if (m_breakRequested != 0 && m_animStage < stageCount() && t->m_stages[m_animStage].m_break.isValid()) {
    playAnim(t->m_stages[m_animStage].m_break);
    m_breakRequested = 0;
    m_animStage = m_targetStage = m_animStage + 1;
    m_playingRestoreAnim = 0;
  } else if (m_restoreRequested != 0) {
    m_restoreRequested = 0;
    m_playingRestoreAnim = 0;
    m_animStage = m_targetStage = 0;
    playDefaultAnim();
  }
}

void Tav_BreakableAIComponent::onCheckpointLoaded() {
  Tav_AIComponent::onCheckpointLoaded();
  const Tav_BreakableAIComponent_Template* t = breakableTemplate();
  if (t == nullptr) return;
  // Hits, requests and running animations are not part of the checkpoint, so leftovers from before
  // the load are dropped, or update() would act on them.
  m_hitSide = 0;
  m_playingStageAnim = 0;
  m_playingRestoreAnim = 0;
  m_breakRequested = m_restoreRequested = 0;
  if (t->m_resetStagesOnCheckpoint != 0) {
    m_animStage = m_targetStage = 0;
    setPhantomPaused(false);
    return;
  }
  if (isBroken()) {
    setPhantomPaused(true);
    // The side of the breaking punch is not saved, so the front version is shown.
    playAnim(t->m_brokenAnim);
    return;
  }
  // whole again (broken after the checkpoint): it collides again and shows its stage
  setPhantomPaused(false);
  if (m_animStage < stageCount() && t->m_stages[m_animStage].m_idle.isValid())
    playAnim(t->m_stages[m_animStage].m_idle);
  else
    playDefaultAnim();
}

}  // namespace ORV
