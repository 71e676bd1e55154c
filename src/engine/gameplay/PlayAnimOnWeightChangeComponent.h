#pragma once
// PlayAnimOnWeightChangeComponent: for actors that react when characters stand
// or hang on them. It adds up the weight of the actors that stick to or hang
// from its actor and, when the total crosses the threshold, switches on or off:
// plays the on or off animation on the light animation (then, once it has
// finished, an optional follow-up animation) and sends an event to the linked
// children. A trigger or a configured event switches too. The total weight is
// published every frame as the "weight" input of the animated and sound
// components.
//
// An actor without a light animation never switches (nothing to play on).
//
// Template stream: onAnim, afterOnAnim, offAnim, afterOffAnim, useTrigger,
// useWeight, switchOnEvent, waitForOnAnim, weightThreshold, eventOnSwitchOn,
// eventOnSwitchOff.

#include <cstdint>
#include <memory>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"

namespace ORV {

class AnimLightComponent;
class AnimatedComponent;
class LinkComponent;
class SoundComponent;

class PlayAnimOnWeightChangeComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(PlayAnimOnWeightChangeComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(PlayAnimOnWeightChangeComponent_Template)

 public:
  PlayAnimOnWeightChangeComponent_Template();
  ~PlayAnimOnWeightChangeComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  NameId m_onAnim;
  NameId m_afterOnAnim;
  NameId m_offAnim;
  NameId m_afterOffAnim;
  std::int32_t m_useTrigger = 1;
  std::int32_t m_useWeight = 1;
  std::unique_ptr<Event> m_switchOnEvent;
  /// While the on animation plays before its follow-up, weight changes wait (and count after it).
  std::int32_t m_waitForOnAnim = 0;
  float m_weightThreshold = 0.0f;
  std::unique_ptr<Event> m_eventOnSwitchOn;
  std::unique_ptr<Event> m_eventOnSwitchOff;
};

class PlayAnimOnWeightChangeComponent : public ActorComponent {
  ORV_DECLARE_CLASS(PlayAnimOnWeightChangeComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(PlayAnimOnWeightChangeComponent)

 public:
  /// The NameId of the published input ("weight").
  static constexpr std::uint32_t kWeightInput = 0x18fb2405u;

  PlayAnimOnWeightChangeComponent();
  ~PlayAnimOnWeightChangeComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onDeactivated() override;
  void onEvent(Event* event) override;

  float getTotalWeight() const { return m_totalWeight; }
  bool isAfterOnPending() const { return m_afterOnPending != 0; }
  bool isAfterOffPending() const { return m_afterOffPending != 0; }
  bool isDead() const { return m_dead != 0; }

 private:
  const PlayAnimOnWeightChangeComponent_Template* data() const;
  void switchOn(bool on);
  void play(NameId anim);
  bool animationFinished() const;

  AnimLightComponent* m_animLight = nullptr;
  AnimatedComponent* m_animated = nullptr;
  SoundComponent* m_sound = nullptr;
  LinkComponent* m_link = nullptr;
  std::uint32_t m_dead = 0;
  float m_totalWeight = 0.0f;
  float m_pendingWeight = 0.0f;
  std::uint32_t m_afterOnPending = 0;
  std::uint32_t m_afterOffPending = 0;
  std::unique_ptr<Event> m_onEventCopy;
  std::unique_ptr<Event> m_offEventCopy;
};

}  // namespace ORV
