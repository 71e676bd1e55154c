/*
 * Runs the prize bubbles: a reward set shared by both kinds picks, shows and pays out a reward,
 * and two behaviours decide when it does so. Each update advances the cycle, shows the current
 * kind and then looks for a taker, so the reward paid is the one on show in that frame. Paying
 * goes through giveReward, after which health 0 ends the bubble. The launched bubble adds a state
 * machine, in which events and finished actions move the state on and update acts on it. Templates
 * hold the shared configuration, and each bubble works on its own copies of the events.
 */
#include "game/ai/rewards/Tav_AIBubblePrizeBehavior.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/ai/AIBezierAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/RegionsManager.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/ai/core/Tav_AIMoveActions.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"
#include "game/events/Tav_ChildLaunchEvents.h"
#include "game/events/Tav_EventPowerUp.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventSetBubblePrizeRewardNumber.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_VellQueryEvents.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

constexpr NameId kWaterRegion{0x4b05aaa2u};

/// The bubble's slot among the 32 frames of the periodic region test (0 without a game).
std::int32_t takeStaggerSlot() {
  // Spreads the water tests of many bubbles over different frames, so that they don't all query
  // the regions in the same one.
  Tav_GameManager* game = Tav_GameManager::instance();
  return game != nullptr ? game->takeBubbleStaggerSlot() : 0;
}

PlayerDetectorComponent* findPlayerDetector(const Actor* actor) {
  if (actor == nullptr) return nullptr;
  // The first player detector in component order wins; an actor without one gives null, which the
  // helpers below accept.
  for (ActorComponent* component : actor->getComponents()) {
    if (auto* detector = dynamic_cast<PlayerDetectorComponent*>(component)) return detector;
  }
  return nullptr;
}

/// The player detector grows by scale inside water, every 32 frames.
void updateDetectorScale(const Actor* actor, PlayerDetectorComponent* detector, std::int32_t stagger,
                         float scale) {
  if (actor == nullptr || detector == nullptr) return;
  // With slot 5 the test runs on frames 27, 59, 91 and so on, where frame plus slot is a multiple
  // of 32. In between, the last scale stays, so a bubble entering water may keep its old size for
  // up to 31 frames.
  if ((engineFrame() + static_cast<std::uint32_t>(stagger)) % 32u != 0) return;
  const Vector3 p = actor->getPos();
  // Regions are looked up by whole depth, so z is rounded to the nearest integer first: 1.6 gives
  // floor(2.1) = 2.
  const float depth = std::floor(p.z + 0.5f);
  const bool inWater = findRegionOfType(depth, kWaterRegion, Vector2(p.x, p.y)) != nullptr;
  // The factor has to be set before the rebuild, which makes the shape from it. Out of the water
  // the factor goes back to 1, so the growth doesn't add up over repeated tests.
  detector->setShapeScaleFactor(inWater ? scale : 1.0f);
  detector->rebuildScaledShape();
}

/// The last player the detector holds, or none.
ObjectHandle lastDetected(const PlayerDetectorComponent* detector) {
  // Handle value 0 stands for "nobody" here, and both update methods test for it. The size check
  // also keeps size - 1 below from wrapping on an empty list.
  if (detector == nullptr || detector->getDetected().size() == 0) return ObjectHandle(0u);
  const EngineArray<std::uint32_t>& detected = detector->getDetected();
  return ObjectHandle(detected[detected.size() - 1]);
}

void showKind(const AIBehavior& behavior, std::uint32_t kind) {
  // Kind 0 leaves the patch alone, so a reward without a look keeps the one shown before it.
  if (kind == bubblePrizeKindNumber(BubblePrizeRewardKind::None)) return;
  if (auto* anim = dynamic_cast<AnimLightComponent*>(behavior.m_animLight))
    anim->setPatchVariant(NameId(kind));
}

void setHealth(AIComponent* ai, std::int32_t health) {
  if (ai != nullptr) ai->m_health = health;
}

}  // namespace

// ============================================================================
// [SECTION] rewards
// ============================================================================

std::uint32_t redTwinKind(std::uint32_t kind) {
  // each look with a red twin, and the twin
  static constexpr std::uint32_t kRedTwins[][2] = {
      {bubblePrizeKindNumber(BubblePrizeRewardKind::Vell),
       bubblePrizeKindNumber(BubblePrizeRewardKind::RedVell)},
      {10, 11},
      {12, 13},
  };
  // A kind without a row comes back unchanged, and so does a red one: 4 becomes 9, but 9 stays 9.
  for (const auto& twin : kRedTwins) {
    if (twin[0] == kind) return twin[1];
  }
  return kind;
}

// The order of the calls is the order of the fields in the stream, so moving one breaks existing
// data. If the group can't be opened, the defaults stay.
void BubblePrizeRewardConfig::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup("rewardConfig")) return;
  serializeContainer(
      s, "rewards", m_rewards,
      [flags](CSerializerObject& c, BubblePrizeRewardEntry& entry) {
        // the entry's own group, so that its event is a field of it
        if (!c.openGroup("BubblePrizeRewardEntry")) return;
        serializePolymorphicEvent(c, "event", entry.m_event, actorServices().eventFactory, flags);
        c.serializeFilePath("actorPath", entry.m_actorPath);
        c.serializeU32("kind", entry.m_kind);
        c.serializeI32("takesNumber", entry.m_takesNumber);
        c.closeGroup();
      },
      16);
  s.serializeF32("cyclePeriod", m_cyclePeriod);
  s.serializeI32("noCycling", m_noCycling);
  s.serializeI32("forcePickUp", m_forcePickUp);
  s.closeGroup();
}

BubblePrizeRewardSet::~BubblePrizeRewardSet() {
  // Gives back the pool registrations made in init. Entries without an actor path still hold
  // kNoEntry and are passed over.
  for (Copy& copy : m_copies) {
    if (copy.poolEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(copy.poolEntry);
  }
}

void BubblePrizeRewardSet::init(Actor& actor, const BubblePrizeRewardConfig& config) {
  m_actor = actor.getHandle();
  // The config is kept by address, not copied, so it must outlive this set. Both behaviours pass
  // the one inside their template, or inside the static defaults.
  m_config = &config;
  m_current = 0;
  m_cycleTime = 0.0f;
  m_copies.resize(config.m_rewards.size());
  for (std::size_t i = 0; i < config.m_rewards.size(); ++i) {
    const BubblePrizeRewardEntry& entry = config.m_rewards[i];
    Copy& copy = m_copies[i];
    // The event is cloned because giveReward and setRewardNumber write the sender, receiver and
    // count into it, and the template's event is shared by its bubbles. The null and kNoEntry
    // tests let init run again without cloning or registering twice.
    if (entry.m_event != nullptr && copy.event == nullptr)
      copy.event.reset(cloneEventBySerialization(*entry.m_event));
    if (!entry.m_actorPath.isEmpty() && copy.poolEntry == SpawnPool::kNoEntry)
      SpawnPool::registerForActor(&actor, copy.poolEntry, entry.m_actorPath);
  }
}

void BubblePrizeRewardSet::cycle(float dt) {
  // With fewer than two rewards there is nothing to change to, and the test also keeps the modulo
  // below away from zero.
  if (m_config == nullptr || m_config->m_noCycling != 0 || m_copies.size() < 2) return;
  m_cycleTime += dt;
  if (m_cycleTime > m_config->m_cyclePeriod) {
    m_current = (m_current + 1) % static_cast<std::uint32_t>(m_copies.size());
    // Subtracting the period instead of zeroing the timer keeps the rhythm even: with a period of
    // 0.5, a timer at 0.48 and a step of 0.03 give 0.51, so the index moves on and 0.01 carries
    // over. One call moves at most one reward; after a long frame the rest is caught up by the
    // next calls.
    m_cycleTime -= m_config->m_cyclePeriod;
  }
}

std::uint32_t BubblePrizeRewardSet::currentKind() const {
  // An empty reward list ends here with kind 0, since index 0 is already out of range.
  if (m_config == nullptr || m_current >= m_config->m_rewards.size()) return 0;
  const std::uint32_t kind = m_config->m_rewards[m_current].m_kind;
  const Tav_AIScoreVellBehavior* score = getScoreVellBehavior();
  // The stage is asked for on every call, so the look turns red and back while the same reward
  // stays current. Without a score behaviour the kind is shown as configured.
  return score != nullptr && score->isInStage() ? redTwinKind(kind) : kind;
}

void BubblePrizeRewardSet::giveReward(ObjectHandle picker) {
  Actor* bubble = resolveActorHandle(m_actor);
  // The bubble is held by handle and resolved at the moment of paying; if it is gone, or the list
  // is empty, nothing is given.
  if (bubble == nullptr || m_config == nullptr || m_current >= m_copies.size()) return;
  Copy& copy = m_copies[m_current];
  if (Event* event = copy.event.get()) {
    event->setSender(m_actor);
    if (auto* reward = dynamic_cast<Tav_EventSpawnReward*>(event)) {
      // The same event copy can pay again, since a fixed bubble's activate refills it, so the old
      // placement is cleared before the bubble's present one is written.
      reward->resetPlacement();
      placeRewardEvent(*reward, *bubble, 0.0f, 0.0f, 0.0f);
      reward->m_receiver = picker;
      sendRewardToGameManager(*reward);
    } else if (dynamic_cast<Tav_EventPowerUp*>(event) != nullptr) {
      if (Actor* to = resolveActorHandle(picker)) to->onEvent(event);
    }
  }
  // Event and actor are independent: an entry may have either or both, so this point is reached
  // after an event has been sent too.
  if (copy.poolEntry == SpawnPool::kNoEntry) return;
  auto* scene = dynamic_cast<Scene*>(bubble->getSceneObject());
  Actor* spawned = SpawnPool::instantiate(copy.poolEntry, scene, bubble->getPos(), bubble->getAngle());
  if (spawned == nullptr) return;
  // Handing the spawned actor a pick-up event at once makes the player collect it without touching
  // it. Otherwise it is left at the bubble. Kind 5 has no red twin, so the comparison holds during
  // the red stage as well.
  if (currentKind() == bubblePrizeKindNumber(BubblePrizeRewardKind::Collectible) ||
      m_config->m_forcePickUp != 0) {
    Tav_EventRewardPickedUp picked;
    picked.setSender(picker);
    picked.m_picker = picker;
    picked.m_altCollect = m_config->m_forcePickUp;
    spawned->onEvent(&picked);
  }
}

void BubblePrizeRewardSet::countVells(Event& query) const {
  auto* count = dynamic_cast<Tav_EventQueryVellCount*>(&query);
  if (count == nullptr || m_config == nullptr) return;
  // Counts the whole configuration, not only the current reward, and adds to the query so that
  // several bubbles can answer the same one. Kinds 4, 4 and 5 add 2 Vells and 1 prize. The
  // configured kind is used, so the red stage doesn't alter the totals.
  for (const BubblePrizeRewardEntry& entry : m_config->m_rewards) {
    if (entry.is(BubblePrizeRewardKind::Vell)) ++count->m_count;
    if (entry.is(BubblePrizeRewardKind::Collectible)) ++count->m_prizeCount;
  }
}

void BubblePrizeRewardSet::setRewardNumber(std::uint32_t count) {
  if (m_config == nullptr || m_current >= m_copies.size()) return;
  // Indexing the config with m_current is in range here because init gave m_copies the same size.
  // The number goes to the reward current at this moment, not to the others in the cycle.
  if (m_config->m_rewards[m_current].m_takesNumber == 0) return;
  if (auto* reward = dynamic_cast<Tav_EventSpawnReward*>(m_copies[m_current].event.get()))
    reward->m_count = count;
}

// ============================================================================
// [SECTION] fixed bubble
// ============================================================================

void Tav_AIBubblePrizeFixedBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIBubblePrizeFixedBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  m_rewardConfig.serialize(s, flags);
  s.serializeF32("regionDetectorScale", m_regionDetectorScale);
}

AIBehavior* Tav_AIBubblePrizeFixedBehavior_Template::createBehavior() const {
  return new Tav_AIBubblePrizeFixedBehavior();
}

Tav_AIBubblePrizeFixedBehavior::Tav_AIBubblePrizeFixedBehavior() : m_staggerIndex(takeStaggerSlot()) {}

const Tav_AIBubblePrizeFixedBehavior_Template& Tav_AIBubblePrizeFixedBehavior::tpl() const {
  // Stands in when the template is missing or of another class, so callers can use the reference
  // without a null test.
  static const Tav_AIBubblePrizeFixedBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIBubblePrizeFixedBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AIBubblePrizeFixedBehavior::finishSetup() {
  m_playerDetector = findPlayerDetector(m_actor);
  if (m_actor == nullptr) return;
  m_rewards.init(*m_actor, tpl().m_rewardConfig);
  // The component is registered as the listener for the number event, which onEvent below handles;
  // without a component the bubble keeps the counts from its data.
  if (m_aiComponent != nullptr)
    m_actor->registerEventListener(Tav_EventSetBubblePrizeRewardNumber::kClassId, m_aiComponent);
}

void Tav_AIBubblePrizeFixedBehavior::activate() { m_taken = 0; }

void Tav_AIBubblePrizeFixedBehavior::update(float dt) {
  AIBehavior::update(dt);
  m_rewards.cycle(dt);
  showKind(*this, m_rewards.currentKind());
  const ObjectHandle taker = lastDetected(m_playerDetector);
  // one prize per bubble: a player left in the zone after the burst takes nothing more
  if (taker.value() != 0 && m_taken == 0) {
    m_taken = 1;
    m_rewards.giveReward(taker);
    setHealth(m_aiComponent, 0);
  }
  updateDetectorScale(m_actor, m_playerDetector, m_staggerIndex, tpl().m_regionDetectorScale);
}

void Tav_AIBubblePrizeFixedBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* number = dynamic_cast<Tav_EventSetBubblePrizeRewardNumber*>(event))
    m_rewards.setRewardNumber(number->m_count);
}

// ============================================================================
// [SECTION] launched bubble
// ============================================================================

Tav_AIBubblePrizeBehavior_Template::~Tav_AIBubblePrizeBehavior_Template() {
  // The template owns its action templates, which are raw pointers; deleting a null one does
  // nothing.
  delete m_launchAction;
  delete m_blowOffAction;
  delete m_followCurveAction;
  delete m_flyIdleAction;
}

void Tav_AIBubblePrizeBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIBubblePrizeBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // Base fields come first, then these in stream order. Each action template has to be of the
  // class named in its call.
  TemplateAIBehavior::serializeFields(s, flags);
  s.serializeI32("followCurve", m_followCurve);
  m_rewardConfig.serialize(s, flags);
  s.serializeF32("launchDip", m_launchDip);
  s.serializeF32("arrivalDip", m_arrivalDip);
  serializeActionTemplateOfKind(s, "launchAction", m_launchAction, AIBezierAction_Template::kClassId,
                                "AIBezierAction_Template", flags);
  serializeActionTemplateOfKind(s, "blowOffAction", m_blowOffAction, Tav_AIBlowOffAction_Template::kClassId,
                                "Tav_AIBlowOffAction_Template", flags);
  serializeActionTemplateOfKind(s, "followCurveAction", m_followCurveAction,
                                Tav_AIFollowBezierCurveAction_Template::kClassId,
                                "Tav_AIFollowBezierCurveAction_Template", flags);
  serializeActionTemplateOfKind(s, "flyIdleAction", m_flyIdleAction, Tav_AIFlyIdleAction_Template::kClassId,
                                "Tav_AIFlyIdleAction_Template", flags);
  s.serializeF32("regionDetectorScale", m_regionDetectorScale);
}

AIBehavior* Tav_AIBubblePrizeBehavior_Template::createBehavior() const {
  return new Tav_AIBubblePrizeBehavior();
}

Tav_AIBubblePrizeBehavior::Tav_AIBubblePrizeBehavior() : m_staggerIndex(takeStaggerSlot()) {}

const Tav_AIBubblePrizeBehavior_Template& Tav_AIBubblePrizeBehavior::tpl() const {
  static const Tav_AIBubblePrizeBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIBubblePrizeBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AIBubblePrizeBehavior::finishSetup() {
  m_playerDetector = findPlayerDetector(m_actor);
  if (m_actor == nullptr) return;
  const Tav_AIBubblePrizeBehavior_Template& t = tpl();
  m_rewards.init(*m_actor, t.m_rewardConfig);
  // The cast leaves m_launch null if no Bezier action results, and update then skips the flight.
  m_launch = dynamic_cast<AIBezierAction*>(createActionFromTemplate(t.m_launchAction));
  // Only the actions of the chosen float mode are created; those of the other mode stay null,
  // which is why onActionDone tests m_currentAction before comparing.
  if (t.m_followCurve != 0) {
    m_followCurveAct = createActionFromTemplate(t.m_followCurveAction);
    m_flyIdle = createActionFromTemplate(t.m_flyIdleAction);
  } else {
    m_blowOff = createActionFromTemplate(t.m_blowOffAction);
  }
  if (m_aiComponent == nullptr) return;
  m_actor->registerEventListener(Tav_EventQueryChildLaunch::kClassId, m_aiComponent);
  m_actor->registerEventListener(Tav_EventChildLaunch::kClassId, m_aiComponent);
  m_actor->registerEventListener(HitStim::kClassId, m_aiComponent);
  m_actor->registerEventListener(Tav_EventQueryVellCount::kClassId, m_aiComponent);
}

void Tav_AIBubblePrizeBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* query = dynamic_cast<Tav_EventQueryChildLaunch*>(event)) {
    // Answers yes in whatever state the bubble is.
    query->m_canLaunch = 1;
  } else if (auto* launched = dynamic_cast<Tav_EventChildLaunch*>(event)) {
    m_state = kLaunched;
    m_launchFrom = launched->m_position;
    // The flight isn't started here: update starts it once it sees kLaunched with no current
    // action, so whatever was running has to be stopped first.
    stopCurrentAction();
  } else if (auto* hit = dynamic_cast<HitStim*>(event)) {
    Tav_GameManager* game = Tav_GameManager::instance();
    // Hits from anyone but a player are ignored. The hitter is only noted here; update decides
    // whether it takes the prize.
    if (game != nullptr && game->isPlayerActor(hit->getSender())) m_hitter = hit->getSender();
  } else if (dynamic_cast<Tav_EventQueryVellCount*>(event) != nullptr) {
    // a bubble of the spawn pool's own world is a prototype, not a prize in the level
    if (m_actor != nullptr && !m_actor->isSpawned()) m_rewards.countVells(*event);
  }
}

void Tav_AIBubblePrizeBehavior::launch() {
  const Tav_AIBubblePrizeBehavior_Template& t = tpl();
  // The placed position is the end of the curve, so it has to be read before setPos moves the
  // actor to the launcher.
  const Vector3 at = m_actor->getPos();
  const float a = m_actor->getAngle();
  // The actor's own up axis: angle 0 gives (0, 1), a quarter turn gives (-1, 0).
  const Vector2 up(-std::sin(a), std::cos(a));
  const Vector3 p0 = m_launchFrom;
  const Vector3 p1(p0.x, p0.y - t.m_launchDip, p0.z);
  // Placing this point below the target along the actor's up axis makes the bubble arrive moving
  // along that axis. At (10, 5) with angle 0 and a dip of 1 it is (10, 4). The first dip is along
  // world y instead: a launch from (2, 3) gives p1 = (2, 2), so the bubble sets off downwards.
  const Vector3 p2(at.x - up.x * t.m_arrivalDip, at.y - up.y * t.m_arrivalDip, at.z);
  m_launch->setControlPoints(p0, p1, p2, at);
  m_actor->setPos(m_launchFrom);
  switchAction(m_launch, 0);
}

void Tav_AIBubblePrizeBehavior::burst() {
  // Pays nothing itself: update calls giveReward first, while a float that runs out comes here
  // directly. kTaken is not among the states in which update looks for a taker, so no second
  // payment follows.
  setHealth(m_aiComponent, 0);
  m_state = kTaken;
}

void Tav_AIBubblePrizeBehavior::update(float dt) {
  AIBehavior::update(dt);
  if (m_actor == nullptr) return;
  // Repeated on each update while waiting, so a bubble that has been resumed without a launch is
  // paused again.
  if (m_state == kWaiting) m_actor->pause();
  m_rewards.cycle(dt);
  showKind(*this, m_rewards.currentKind());
  // The null action marks a launch not yet begun; once the flight is the current action this no
  // longer holds, so the curve is set up once.
  if (m_state == kLaunched && m_currentAction == nullptr) {
    if (m_launch != nullptr) {
      launch();
    } else {
      // nothing to fly with: it floats from where it stands
      onActionDone();
    }
  }
  // Only a floating bubble can be taken; while it waits or flies in, touching it gives nothing.
  if (m_state == kBlownOff || m_state == kFollowingCurve || m_state == kIdling) {
    ObjectHandle taker = lastDetected(m_playerDetector);
    // A player in the detector goes before one who hit the bubble.
    if (taker.value() == 0) taker = m_hitter;
    if (taker.value() != 0) {
      m_rewards.giveReward(taker);
      burst();
    }
  }
  // A hit counts only for the update that follows it. Without this reset, one landing during the
  // flight would pay out as soon as the bubble began to float.
  m_hitter = ObjectHandle(0u);
  updateDetectorScale(m_actor, m_playerDetector, m_staggerIndex, tpl().m_regionDetectorScale);
}

void Tav_AIBubblePrizeBehavior::onActionDone() {
  if (m_state == kLaunched) {
    if (tpl().m_followCurve != 0) {
      m_state = kFollowingCurve;
      switchAction(m_followCurveAct, 0);
    } else {
      m_state = kBlownOff;
      switchAction(m_blowOff, 0);
    }
    // The float action just chosen may now be the current one, and going on to the tests below
    // would burst the bubble before it had floated.
    return;
  }
  // The null test matters because actions that weren't created are null too, and two nulls would
  // compare equal.
  if (m_currentAction != nullptr && m_currentAction == m_followCurveAct) {
    m_state = kIdling;
    switchAction(m_flyIdle, 0);
    return;
  }
  if (m_currentAction != nullptr && (m_currentAction == m_blowOff || m_currentAction == m_flyIdle)) burst();
}

}  // namespace ORV
