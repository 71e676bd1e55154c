#pragma once
// Bubble prizes: a floating bubble that holds a reward (Vells, a heart, a
// power-up, a collectible) and gives it to the player who touches it (its
// PlayerDetectorComponent) or hits it, then bursts: the behaviour sets the AI
// component's health to 0 and the component's death takes over.
//
//  - Tav_AIBubblePrizeFixedBehavior: a bubble that stays where it was placed.
//    It pays once: a player still in its zone after the burst gets nothing more.
//  - Tav_AIBubblePrizeBehavior: a bubble a child launcher throws out. It waits
//    paused until launched, flies along a Bezier curve from the launcher to
//    its placed position, then floats (blown off, or following its curve and
//    then idling) until it is taken; a float that ends bursts it empty.
//
// A reward set may hold several rewards: the bubble shows the current one as
// the patch variant of its kind and cycles through them. During the score's
// red stage a Vell (kind 4) shows as 9, kind 10 as 11 and kind 12 as 13.
//
// Reward config stream (one group): rewards (u32 count, then per entry a group
// of event ("NAME" of an event class, or invalid, then its data), actorPath
// path, kind u32, takesNumber i32), cyclePeriod f32 (0.5), noCycling i32 (0),
// forcePickUp i32 (0).
// Fixed template stream after the behaviour name: rewardConfig, then
// regionDetectorScale f32 (1.5).
// Launched template stream after the behaviour name: followCurve i32 (0),
// rewardConfig, launchDip f32 (1), arrivalDip f32 (1), launchAction (an
// AIBezierAction template), blowOffAction, followCurveAction, flyIdleAction
// (templates of those kinds; another kind is dropped with a log line),
// regionDetectorScale f32 (1.5).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ai/AIBehavior.h"
#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector3.h"

namespace ORV {

class AIBezierAction;
class PlayerDetectorComponent;

/// The look of a bubble's current reward (its animation's patch variant), valued by
/// the numbers the data carries. A Vell's look has a red twin shown in the red stage;
/// so do the looks 10 and 12 (red 11 and 13).
enum class BubblePrizeRewardKind : std::uint32_t {
  /// No look of its own: the bubble keeps the one it has.
  None = 0,
  Vell = 4,
  /// Any other collectible: taken on touch, counted as a prize.
  Collectible = 5,
  Heart = 7,
  RedVell = 9,
};

/// The number a reward kind is carried as.
constexpr std::uint32_t bubblePrizeKindNumber(BubblePrizeRewardKind kind) {
  return static_cast<std::uint32_t>(kind);
}

/// One reward of a bubble.
struct BubblePrizeRewardEntry {
  /// A spawn-reward event (to the game manager) or a power-up (to the picker); null for none.
  std::unique_ptr<Event> m_event;
  /// Spawned at the bubble through the spawn pool; empty for none.
  FilePath m_actorPath;
  /// The look shown while current: a BubblePrizeRewardKind number, or another look from data.
  std::uint32_t m_kind = 0;
  /// Non-zero: Tav_EventSetBubblePrizeRewardNumber sets this reward's count.
  std::int32_t m_takesNumber = 0;

  bool is(BubblePrizeRewardKind kind) const { return m_kind == bubblePrizeKindNumber(kind); }
};

struct BubblePrizeRewardConfig {
  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  std::vector<BubblePrizeRewardEntry> m_rewards;
  float m_cyclePeriod = 0.5f;
  std::int32_t m_noCycling = 0;
  std::int32_t m_forcePickUp = 0;
};

/// A bubble's copy of its rewards, the current one and the cycle.
class BubblePrizeRewardSet {
 public:
  BubblePrizeRewardSet() = default;
  ~BubblePrizeRewardSet();
  BubblePrizeRewardSet(const BubblePrizeRewardSet&) = delete;
  BubblePrizeRewardSet& operator=(const BubblePrizeRewardSet&) = delete;

  /// Copies the rewards' events and registers their actors with the spawn pool.
  void init(Actor& actor, const BubblePrizeRewardConfig& config);
  /// The next reward once the current one has been shown for the period.
  void cycle(float dt);
  /// The current reward's kind, turned into its red twin during the score's red stage.
  std::uint32_t currentKind() const;
  /// Gives the current reward to the picker (and spawns its actor at the bubble).
  void giveReward(ObjectHandle picker);
  /// Adds the Vells (kind 4) and collectibles (kind 5) of the configuration.
  void countVells(Event& query) const;
  /// The current reward's count becomes count when it takes one.
  void setRewardNumber(std::uint32_t count);

  std::uint32_t getCurrent() const { return m_current; }

 private:
  struct Copy {
    std::unique_ptr<Event> event;
    std::uint32_t poolEntry = 0xFFFFFFFFu;
  };

  ObjectHandle m_actor{0u};
  const BubblePrizeRewardConfig* m_config = nullptr;
  std::uint32_t m_current = 0;
  float m_cycleTime = 0.0f;
  std::vector<Copy> m_copies;
};

/// The red twin of a reward kind (4 -> 9, 10 -> 11, 12 -> 13; others unchanged).
std::uint32_t redTwinKind(std::uint32_t kind);

// ---- fixed bubble -----------------------------------------------------------------------------

class Tav_AIBubblePrizeFixedBehavior_Template final : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AIBubblePrizeFixedBehavior_Template, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIBubblePrizeFixedBehavior_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  BubblePrizeRewardConfig m_rewardConfig;
  float m_regionDetectorScale = 1.5f;
};

class Tav_AIBubblePrizeFixedBehavior final : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AIBubblePrizeFixedBehavior, AIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIBubblePrizeFixedBehavior)

 public:
  Tav_AIBubblePrizeFixedBehavior();

  void finishSetup() override;
  /// A bubble made current again (a reset, a checkpoint) holds its prize again.
  void activate() override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  const BubblePrizeRewardSet& getRewards() const { return m_rewards; }
  bool isTaken() const { return m_taken != 0; }

 private:
  const Tav_AIBubblePrizeFixedBehavior_Template& tpl() const;

  BubblePrizeRewardSet m_rewards;
  std::int32_t m_staggerIndex = 0;
  PlayerDetectorComponent* m_playerDetector = nullptr;
  std::uint32_t m_taken = 0;
};

// ---- launched bubble --------------------------------------------------------------------------

class Tav_AIBubblePrizeBehavior_Template final : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AIBubblePrizeBehavior_Template, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIBubblePrizeBehavior_Template)

 public:
  Tav_AIBubblePrizeBehavior_Template() = default;
  ~Tav_AIBubblePrizeBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  std::int32_t m_followCurve = 0;
  BubblePrizeRewardConfig m_rewardConfig;
  float m_launchDip = 1.0f;
  float m_arrivalDip = 1.0f;
  /// Owned; null for none.
  AIAction_Template* m_launchAction = nullptr;
  AIAction_Template* m_blowOffAction = nullptr;
  AIAction_Template* m_followCurveAction = nullptr;
  AIAction_Template* m_flyIdleAction = nullptr;
  float m_regionDetectorScale = 1.5f;
};

class Tav_AIBubblePrizeBehavior final : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AIBubblePrizeBehavior, AIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIBubblePrizeBehavior)

 public:
  enum State : std::int32_t { kWaiting = 0, kLaunched, kBlownOff, kFollowingCurve, kIdling, kTaken };

  Tav_AIBubblePrizeBehavior();

  void finishSetup() override;
  void activate() override {}
  void update(float dt) override;
  void onEvent(Event* event) override;
  void onActionDone() override;

  std::int32_t getState() const { return m_state; }
  const BubblePrizeRewardSet& getRewards() const { return m_rewards; }

 private:
  const Tav_AIBubblePrizeBehavior_Template& tpl() const;
  void launch();
  void burst();

  BubblePrizeRewardSet m_rewards;
  std::int32_t m_state = kWaiting;
  Vector3 m_launchFrom{0.0f, 0.0f, 0.0f};
  ObjectHandle m_hitter{0u};
  AIBezierAction* m_launch = nullptr;
  AIAction* m_blowOff = nullptr;
  AIAction* m_followCurveAct = nullptr;
  AIAction* m_flyIdle = nullptr;
  std::int32_t m_staggerIndex = 0;
  PlayerDetectorComponent* m_playerDetector = nullptr;
};

}  // namespace ORV
