#pragma once
// Tav_AIBubbleDeathBehavior: the death of an enemy that ends up trapped in a
// floating bubble (the bubble burrbug's death). When its AI component switches to it, the enemy's
// character physics is set free, the attacker gets a first reward, and the
// bubble floats upwards for a while, wobbling, pushed by the actors round it
// and bumped from below by the player. A shrunk player can take hold of it as
// a pedestal: up to its slot count hold it from places round it, and while
// they do it is pulled down instead of rising.
//
// It pops when a player punches, crushes or vacuums it (that player gets the
// second reward), when it touches the ground, a dangerous material or a water
// region, or when its float time runs out (no reward). After the pop the
// actor is paused (placed) or destroyed (spawned), and an actor may be spawned
// from it (the creature that was inside), at the pop animation's marker or
// when the behaviour starts. Left (a checkpoint that brings the enemy back
// alive), it gives the enemy back the body it took: the physics settings, the
// phantom's shape, the radius factor and the drawn scale.
//
// Template stream after the behaviour name: popReward, bubbleReward (groups:
// "NAME" of a spawn-reward form, or invalid, then its data), spawnActorPath
// path, spawnOnPopMarker i32 (1), introAction, floatAction, popAction (action
// template groups), floatDuration f32 (5), riseForce f32 (25),
// pedestalPullForce f32 (4), wobbleFrequency f32 (0.2), wobbleAngle angle
// (0.0873), speedLimitFactor f32 (20), a spare f32 (800), pushStrength f32
// (50), pushRadiusScale f32 (0.7), riseSpeedLow f32 (1), riseSpeedHigh f32
// (3), boostSpeedLow f32 (2), boostSpeedHigh f32 (6), pedestalSpeedLow f32
// (1), pedestalSpeedHigh f32 (3), sideSpeedLow f32 (1), sideSpeedHigh f32 (3),
// pushRampTime f32 (0.5), physRadiusScale f32 (1), groundPopScale f32 (0.9),
// usePhysRadiusForPush i32 (0), popOnPlayerCollide i32 (0), sideDrive f32
// (0.5), blinkTime f32 (1), blinkFrequency f32 (10), blinkAmplitude f32 (0.5),
// boostTime f32 (1), pedestalSlots u32 (4), pedestalDistance f32 (1),
// popInRegion i32 (1), releaseIgnoreTime f32 (0.2), hitImmunityTime f32 (0).

#include <cstdint>
#include <vector>

#include "engine/ai/AIBehavior.h"
#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class PhantomComponent;
class StickToPolylinePhysComponent;
class Tav_EventSpawnReward;

class Tav_AIBubbleDeathBehavior_Template final : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AIBubbleDeathBehavior_Template, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIBubbleDeathBehavior_Template)

 public:
  Tav_AIBubbleDeathBehavior_Template() = default;
  ~Tav_AIBubbleDeathBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  Tav_EventSpawnReward* m_popReward = nullptr;
  Tav_EventSpawnReward* m_bubbleReward = nullptr;
  FilePath m_spawnActorPath;
  std::int32_t m_spawnOnPopMarker = 1;
  /// Owned; null for none.
  AIAction_Template* m_introAction = nullptr;
  AIAction_Template* m_floatAction = nullptr;
  AIAction_Template* m_popAction = nullptr;
  float m_floatDuration = 5.0f;
  float m_riseForce = 25.0f;
  float m_pedestalPullForce = 4.0f;
  float m_wobbleFrequency = 0.2f;
  float m_wobbleAngle = 0.0873f;
  float m_speedLimitFactor = 20.0f;
  float m_spareFloat = 800.0f;
  float m_pushStrength = 50.0f;
  float m_pushRadiusScale = 0.7f;
  float m_riseSpeedLow = 1.0f;
  float m_riseSpeedHigh = 3.0f;
  float m_boostSpeedLow = 2.0f;
  float m_boostSpeedHigh = 6.0f;
  float m_pedestalSpeedLow = 1.0f;
  float m_pedestalSpeedHigh = 3.0f;
  float m_sideSpeedLow = 1.0f;
  float m_sideSpeedHigh = 3.0f;
  float m_pushRampTime = 0.5f;
  float m_physRadiusScale = 1.0f;
  float m_groundPopScale = 0.9f;
  std::int32_t m_usePhysRadiusForPush = 0;
  std::int32_t m_popOnPlayerCollide = 0;
  float m_sideDrive = 0.5f;
  float m_blinkTime = 1.0f;
  float m_blinkFrequency = 10.0f;
  float m_blinkAmplitude = 0.5f;
  float m_boostTime = 1.0f;
  std::uint32_t m_pedestalSlots = 4;
  float m_pedestalDistance = 1.0f;
  std::int32_t m_popInRegion = 1;
  float m_releaseIgnoreTime = 0.2f;
  float m_hitImmunityTime = 0.0f;
};

class Tav_AIBubbleDeathBehavior final : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AIBubbleDeathBehavior, AIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIBubbleDeathBehavior)

 public:
  /// The most holder slots a template may ask for.
  static constexpr std::uint32_t kMaxSlots = 16;

  Tav_AIBubbleDeathBehavior() = default;
  ~Tav_AIBubbleDeathBehavior() override;

  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void onActionDone() override;

  /// The upward (or, held, downward) and sideways force of this update for the speed.
  Vector2 driveForce(Vector2 speed) const;
  /// Where holder slot i stands.
  Vector2 slotPosition(std::uint32_t slot) const;
  bool isPopping() const { return m_popping != 0; }
  bool isPopped() const { return m_popped != 0; }
  float getFloatLeft() const { return m_floatLeft; }
  std::uint32_t holderCount() const;
  const std::vector<ObjectHandle>& getHolders() const { return m_holders; }

 private:
  struct Ignored {
    ObjectHandle actor;
    float seconds = 0.0f;
  };

  const Tav_AIBubbleDeathBehavior_Template& tpl() const;
  void startFloat();
  void pop();
  void floatStep(float dt);
  bool checkGroundPop();
  float pushRadius() const;
  /// Pushes from the actors round it; true when a player's touch popped it.
  bool applyPushes();
  void applyDrive();
  void attachHolders();
  void givePopReward(ObjectHandle receiver, Vector2 direction);
  void spawnInside();
  bool isHolder(ObjectHandle actor) const;
  bool isIgnored(ObjectHandle actor) const;
  float physRadius() const;

  StickToPolylinePhysComponent* m_stickPhys = nullptr;
  PhantomComponent* m_phantom = nullptr;
  std::uint32_t m_spawnEntry = 0xFFFFFFFFu;
  Tav_EventSpawnReward* m_popRewardCopy = nullptr;
  Tav_EventSpawnReward* m_bubbleRewardCopy = nullptr;
  AIAction* m_intro = nullptr;
  AIAction* m_float = nullptr;
  AIAction* m_pop = nullptr;
  float m_floatLeft = 0.0f;
  float m_baseAngle = 0.0f;
  float m_wobbleTime = 0.0f;
  std::uint32_t m_popped = 0;
  Vector2 m_popDirection{0.0f, 0.0f};
  float m_pushRamp = 0.0f;
  std::uint32_t m_skipUpdate = 1;
  /// Set from the pop on (also without a pop action to play).
  std::uint32_t m_popping = 0;
  std::vector<ObjectHandle> m_holders;
  std::vector<Ignored> m_ignored;
  float m_boostLeft = 0.0f;
  float m_immunityLeft = 0.0f;
  /// What activate() changed, as it was, for deactivate() to put back.
  struct Body {
    std::uint32_t noStick = 0;
    std::uint32_t orientActor = 1;
    std::uint32_t groundProbe = 0;
    float speedLimitFactor = 0.0f;
    NameId phantomShape;
    float radiusFactor = 1.0f;
    float drawScale = 1.0f;
  };
  Body m_body;
  std::uint32_t m_bodyTaken = 0;
  float m_floatDurationCopy = 5.0f;
  float m_sideDriveCopy = 0.5f;
};

}  // namespace ORV
