#pragma once
// Tav_BulletLauncherComponent: spawns bullets at a bone of its animation and
// releases them the way its actor faces. A launch plays the shoot animation
// (state 2; in hold mode the hold animation, state 3), spawns the bullet at
// the bone (its z raised by zOffset), tells it Tav_EventBulletLaunch and holds
// it there while the animation plays; at its end the bullet gets its
// direction (EventSetDirection) and its z back, and the launcher closes
// (state 5, then 1) or, in hold mode, stays open (state 4) until "close".
//
// Launches come from the periodic timer (useTimer; a trigger switches it), a
// trigger (fireOnTrigger), or a Tav_EventBulletLaunch sent to the launcher;
// the last two are ignored while shooting. EventGeneric "open" and "close"
// open and close it.
//
// Template stream: bulletPath FilePath, launchBone NameId, zOffset f32 (0),
// spawnInActiveWorld i32 (1), closedAnim, shootAnim, openAnim, holdAnim,
// closeAnim (NameId), holdMode i32 (0), useTimer i32 (0), fireOnTrigger i32 (0).
// Actor stream: the component's, then the timer (group: firstDelay 0,
// interval 1, spawnsPerWave -1, waveCount -1, waveDelay 0).

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/gameplay/TimedSpawner.h"

namespace ORV {

class AnimLightComponent;
class Event;

class Tav_BulletLauncherComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_BulletLauncherComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_BulletLauncherComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  FilePath m_bulletPath;
  NameId m_launchBone;
  float m_zOffset = 0.0f;
  std::int32_t m_spawnInActiveWorld = 1;
  NameId m_closedAnim;
  NameId m_shootAnim;
  NameId m_openAnim;
  NameId m_holdAnim;
  NameId m_closeAnim;
  std::int32_t m_holdMode = 0;
  std::int32_t m_useTimer = 0;
  std::int32_t m_fireOnTrigger = 0;
};

class Tav_BulletLauncherComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_BulletLauncherComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_BulletLauncherComponent)

 public:
  enum State : std::int32_t { Initial = 0, Closed = 1, Shooting = 2, Holding = 3, Open = 4, Closing = 5 };

  Tav_BulletLauncherComponent() = default;
  ~Tav_BulletLauncherComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onEvent(Event* event) override;
  void validate(bool& ok) override { ok = true; }

  /// Spawns a bullet at the bone and tells it launchEvent.
  void launch(Event& launchEvent);
  void changeState(std::int32_t state);

  std::int32_t getState() const { return m_state; }
  ObjectHandle getLastBullet() const { return m_lastBullet; }
  TimedSpawnerData& getTimerData() { return m_timerData; }
  bool isTimerOn() const { return m_timer.isEnabled(); }

 private:
  const Tav_BulletLauncherComponent_Template& launcherTemplate() const;
  void tickState();
  /// True when the first playing sub-animation is anim and an animation is at its end.
  bool isAnimOver(NameId anim) const;
  bool boneFirstPoint(Vector3& out) const;
  void followBone();
  void releaseBullet();

  TimedSpawner m_timer;
  TimedSpawnerData m_timerData;
  std::int32_t m_state = Initial;
  std::int32_t m_boneIndex = -1;
  std::uint32_t m_spawnEntry = 0xFFFFFFFFu;
  ObjectHandle m_lastBullet{0u};
  AnimLightComponent* m_animComponent = nullptr;
  ActorComponent* m_tweenComponent = nullptr;
};

}  // namespace ORV
