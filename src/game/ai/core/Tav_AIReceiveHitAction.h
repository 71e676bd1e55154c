#pragma once
// Tav_AIReceiveHitAction: the base of the game's hit reactions. The receive-hit
// behaviour hands it the punch (setHitData) and starts it; it turns the enemy
// toward an attacker that hit it from behind, plays its animation at a random
// rate, can give the player a reward for every hit, mutes the physics forces
// while it plays, writes the hit into the animation inputs and counts its
// reward Vells for the level's Vell count.
//
// A radial punch hits the enemy away from the punch's position: the reaction
// takes that radial direction.
//
// Tav_AIReceiveCameraEjectHitAction throws the enemy out of the play plane,
// toward or away from the camera, spinning, falling and fading out.
//
// Template streams after the action fields: rewardEvent (a reward form, or
// invalid), animSpeedRandom f32 (0), turnToAttacker i32 (1), muteForces i32
// (1); the eject adds minSpeed Vector3 (1, 1, 15), maxSpeed Vector3 (2, 2,
// 20), minDepthSpeed f32 (7), depthDeceleration f32 (20), gravityFactor f32
// (0.1), duration f32 (5), depthDirection i32 (0), spinSpeed f32 (0),
// directionScale Vector2 (0, 0), fadeDuration f32 (0), fadeStartTime f32 (-1).

#include <cstdint>

#include "engine/ai/AIReceiveHitAction.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

class HitStim;
class Tav_EventSpawnReward;

class Tav_AIReceiveHitAction_Template : public AIReceiveHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIReceiveHitAction_Template, AIReceiveHitAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIReceiveHitAction_Template)

 public:
  Tav_AIReceiveHitAction_Template();
  ~Tav_AIReceiveHitAction_Template() override;
  Tav_AIReceiveHitAction_Template(const Tav_AIReceiveHitAction_Template&) = delete;
  Tav_AIReceiveHitAction_Template& operator=(const Tav_AIReceiveHitAction_Template&) = delete;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  /// Owned; null for none. Given to the player for every hit.
  Tav_EventSpawnReward* m_rewardEvent = nullptr;
  /// > 0 speeds the animation up by up to this fraction, < 0 slows it down.
  float m_animSpeedRandom = 0.0f;
  std::int32_t m_turnToAttacker = 1;
  std::int32_t m_muteForces = 1;
};

class Tav_AIReceiveHitAction : public AIReceiveHitAction {
  ORV_DECLARE_CLASS(Tav_AIReceiveHitAction, AIReceiveHitAction)
  ORV_DECLARE_CREATABLE(Tav_AIReceiveHitAction)

 public:
  Tav_AIReceiveHitAction() = default;
  ~Tav_AIReceiveHitAction() override;

  void onEvent(Event* event) override;
  void writeAnimInputs() override;
  void activate() override;
  void deactivate() override;
  /// Records a punch (or rehit); other stims leave the previous hit in place.
  virtual void setHitData(const HitStim& stim);

  /// Flips the actor when it was hit from behind and the template asks for it.
  void turnToAttacker();
  void applyAnimSpeedRandom();
  void givePlayerHitReward();

  ObjectHandle getAttacker() const { return m_attacker; }
  std::int32_t getHitType() const { return m_hitType; }
  std::uint32_t getHitLevel() const { return m_hitLevel; }
  Vector2 getHitDirection() const { return m_hitDirection; }
  bool isHitFromBehind() const { return m_hitFromBehind != 0; }

 protected:
  const Tav_AIReceiveHitAction_Template* getHitTemplate() const;

  Tav_EventSpawnReward* m_ownRewardEvent = nullptr;
  ObjectHandle m_attacker{0u};
  std::int32_t m_hitType = 0;
  std::uint32_t m_hitLevel = 0;
  Vector2 m_hitDirection{1.0f, 0.0f};
  /// The punch's value: the Normal reaction's radius of its push away from the attacker.
  float m_hitValue = 0.0f;
  std::uint32_t m_hitFromBehind = 0;
  float m_savedForceMultiplier = 1.0f;
};

class Tav_AIReceiveCameraEjectHitAction_Template final : public Tav_AIReceiveHitAction_Template {
  ORV_DECLARE_CLASS(Tav_AIReceiveCameraEjectHitAction_Template, Tav_AIReceiveHitAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIReceiveCameraEjectHitAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  Vector3 m_minSpeed{1.0f, 1.0f, 15.0f};
  Vector3 m_maxSpeed{2.0f, 2.0f, 20.0f};
  float m_minDepthSpeed = 7.0f;
  float m_depthDeceleration = 20.0f;
  float m_gravityFactor = 0.1f;
  float m_duration = 5.0f;
  /// 0 random, below 1 toward negative depth, otherwise positive.
  std::int32_t m_depthDirection = 0;
  float m_spinSpeed = 0.0f;
  Vector2 m_directionScale{0.0f, 0.0f};
  float m_fadeDuration = 0.0f;
  /// Elapsed time at which the fade-out starts; 0 or less: never.
  float m_fadeStartTime = -1.0f;
};

class Tav_AIReceiveCameraEjectHitAction final : public Tav_AIReceiveHitAction {
  ORV_DECLARE_CLASS(Tav_AIReceiveCameraEjectHitAction, Tav_AIReceiveHitAction)
  ORV_DECLARE_CREATABLE(Tav_AIReceiveCameraEjectHitAction)

 public:
  void activate() override;
  void update(float dt) override;

  Vector2 getPlaneSpeed() const { return m_planeSpeed; }
  float getDepthSpeed() const { return m_depthSpeed; }

 private:
  Vector2 m_planeSpeed;
  float m_depthSpeed = 0.0f;
  float m_timeLeft = 0.0f;
};

}  // namespace ORV
