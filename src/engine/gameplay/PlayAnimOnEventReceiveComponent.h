#pragma once
// PlayAnimOnEventReceiveComponent: plays an idle animation at load, an action
// animation when the actor receives an event of one of the template's classes
// (or a class derived from one), then an end animation or the idle one again
// once the action animation has finished. It can play only once, pause the
// whole actor when the action ends (after the actor's effects have stopped),
// and show the action at its end after a checkpoint restore.
//
// Template stream: events (polymorphic, only their classes matter), idleAnim,
// actionAnim, endAnim, restartAnim, playOnce, jumpToEndOnCheckpoint,
// pauseWhenDone, useAnimatedComponent. Checkpoint data: pausedWhenDone, played.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"

namespace ORV {

class AnimLightComponent;
class AnimatedComponent;

class PlayAnimOnEventReceiveComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(PlayAnimOnEventReceiveComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(PlayAnimOnEventReceiveComponent_Template)

 public:
  PlayAnimOnEventReceiveComponent_Template();
  ~PlayAnimOnEventReceiveComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::vector<std::unique_ptr<Event>> m_events;
  NameId m_idleAnim;
  NameId m_actionAnim;
  NameId m_endAnim;
  std::int32_t m_restartAnim = 1;
  std::int32_t m_playOnce = 0;
  std::int32_t m_jumpToEndOnCheckpoint = 0;
  std::int32_t m_pauseWhenDone = 0;
  std::int32_t m_useAnimatedComponent = 0;
};

class PlayAnimOnEventReceiveComponent : public ActorComponent {
  ORV_DECLARE_CLASS(PlayAnimOnEventReceiveComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(PlayAnimOnEventReceiveComponent)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;

  bool isPlayingAction() const { return m_playing != 0; }
  bool hasPlayed() const { return m_played != 0; }
  bool isPending() const { return m_pending; }
  bool hasPausedWhenDone() const { return m_pausedWhenDone != 0; }

 private:
  const PlayAnimOnEventReceiveComponent_Template* data() const;
  /// No playing sub-animation loops and the animation has finished.
  bool actionEnded() const;

  AnimLightComponent* m_animComponent = nullptr;
  AnimatedComponent* m_animatedComponent = nullptr;
  ActorComponent* m_fxController = nullptr;
  std::uint32_t m_playing = 0;
  std::uint32_t m_played = 0;
  bool m_pending = false;
  std::uint32_t m_pausedWhenDone = 0;
};

}  // namespace ORV
