#pragma once
// Tav_PlatformAIComponent: a platform of four stages (0 to 3), each a loop
// animation, with a transition animation between neighbours. Events matching
// the template's patterns raise and lower three counters, and the counters
// give the stage the platform heads for: 0 while the first is 0, 1 while the
// second is, 2 while the third is, else 3. A hit may hold it in stage 1 for a
// while; the weight on its polyline may swap its loop or play a weight
// animation. A change waits for the transition in progress unless the two
// are each other's reverse and the pair may reverse mid-way, in which case
// the new one takes over where the old one stands. Stepping down from 1 or 2
// may wait a delay first. The platform tree moves it from outside
// (requestMove), sets its stage from a value with hysteresis and asks whether
// it may move.
//
// Platform template stream (big-endian; an event pattern is a polymorphic
// event, -1 for none): startStage1, startStage2 (i32), enterEvent1, anim0To1,
// anim1, leaveEvent1, anim1To0, anim0, delay1To0 (s), sync01, enterEvent2,
// anim1To2, anim2, animHeavy, leaveEvent2, anim2To1, sync12, delay2To1,
// reactToHits, animHit, hitDuration (5 s), enterEvent3, anim2To3, anim3,
// leaveEvent3, anim3To2, sync32, animWeightUp, animWeightDown,
// weightThreshold, reactToVacuum.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"

namespace ORV {

class AnimLightComponent;
class AnimatedComponent;
class Event;
class PolylineComponent;
class Tav_TriggerBounceComponent;

class Tav_PlatformAIComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_PlatformAIComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_PlatformAIComponent_Template)

 public:
  Tav_PlatformAIComponent_Template();
  ~Tav_PlatformAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_startStage1 = 0;
  std::int32_t m_startStage2 = 0;
  std::unique_ptr<Event> m_enterEvent1;
  NameId m_anim0To1;
  NameId m_anim1;
  std::unique_ptr<Event> m_leaveEvent1;
  NameId m_anim1To0;
  NameId m_anim0;
  float m_delay1To0 = 0.0f;
  std::int32_t m_sync01 = 0;
  std::unique_ptr<Event> m_enterEvent2;
  NameId m_anim1To2;
  NameId m_anim2;
  NameId m_animHeavy;
  std::unique_ptr<Event> m_leaveEvent2;
  NameId m_anim2To1;
  std::int32_t m_sync12 = 0;
  float m_delay2To1 = 0.0f;
  std::int32_t m_reactToHits = 0;
  NameId m_animHit;
  float m_hitDuration = 5.0f;
  std::unique_ptr<Event> m_enterEvent3;
  NameId m_anim2To3;
  NameId m_anim3;
  std::unique_ptr<Event> m_leaveEvent3;
  NameId m_anim3To2;
  std::int32_t m_sync32 = 0;
  NameId m_animWeightUp;
  NameId m_animWeightDown;
  float m_weightThreshold = 0.0f;
  std::int32_t m_reactToVacuum = 0;
};

class Tav_PlatformAIComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_PlatformAIComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_PlatformAIComponent)

 public:
  /// {rise to 1, fall to 0, rise to 2, fall to 1}.
  using StageLimits = std::array<float, 4>;

  Tav_PlatformAIComponent() = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;

  /// The stage a value gives, with hysteresis: rising, above rise-to-2 gives 2,
  /// above rise-to-1 gives 1; falling, below fall-to-0 gives 0, below fall-to-1
  /// gives 1; else the other. Sets the counters to match; with apply the stage
  /// shows at once, its loop playing.
  void setStageFromValue(bool rising, bool apply, const StageLimits& limits, float value);
  /// False once vacuumed; unless ignoreStage, also while in stage 2 or 3 or
  /// between 1 and 2; and while the bouncer on the same actor plays its bounce.
  bool canBeMoved(bool ignoreStage) const;
  bool isVacuumed() const { return m_vacuumed != 0; }
  /// The next update puts the actor there.
  void requestMove(Vector2 position, float angleRad);

  /// The stage the counters (or a hit hold) ask for.
  std::int32_t getTargetStage() const;
  std::int32_t getStage() const { return m_stage; }
  std::int32_t getShownStage() const { return m_shownStage; }
  NameId getTransitionAnim() const { return m_transitionAnim; }
  std::uint32_t getStageCount(int which) const;
  float getHitTime() const { return m_hitTime; }
  float getWaitTime() const { return m_waitTime; }

 private:
  const Tav_PlatformAIComponent_Template& platformTemplate() const;
  /// Tries the step towards the target stage; true when the stage changed.
  bool changeStage(float dt);
  bool startTransition(NameId anim, NameId reverse, bool sync);
  /// True while a downward step still waits its delay.
  bool waitDelay(float delay, float dt);
  void endTransition();
  void playStageLoop();
  void play(NameId anim);
  bool isTransitionFinished() const;
  bool isBouncerPlaying() const;
  void updateWeight();
  /// A pending jump into a reversed transition, once it plays.
  void applyPendingSeek();

  AnimLightComponent* m_animLight = nullptr;
  AnimatedComponent* m_animated = nullptr;
  PolylineComponent* m_polyline = nullptr;
  Tav_TriggerBounceComponent* m_bouncer = nullptr;
  std::uint32_t m_stageCount1 = 0;
  std::uint32_t m_stageCount2 = 0;
  std::uint32_t m_stageCount3 = 0;
  float m_hitTime = 0.0f;
  float m_weight = 0.0f;
  std::int32_t m_stage = 0;
  std::int32_t m_shownStage = 0;
  NameId m_transitionAnim;
  float m_waitTime = 0.0f;
  std::uint32_t m_vacuumed = 0;
  std::uint32_t m_movePending = 0;
  Vector2 m_movePosition;
  float m_moveAngle = 0.0f;
  /// The transition in progress is a weight animation (any change may replace it).
  bool m_weightTransition = false;
  /// Seconds into the transition to jump to once it plays; below 0 none.
  float m_pendingSeek = -1.0f;
  bool m_waiting = false;
};

}  // namespace ORV
