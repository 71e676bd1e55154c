#pragma once
// Tav_BounceFruitComponent: a fruit that grows on a bouncer (a bounce cap) and is
// shaken loose when the bouncer throws someone. The bouncer links its fruits; at
// activation the fruit asks the actors linking it to hold it
// (Tav_EventFruitAttachQuery), so a bouncer that accepts fruits leaves it be though
// it lies inside its zone. While it clings it listens on the bouncer's actor: the
// bouncer's Tav_EventTriggerBounce (it threw someone) lets the fruit go
// (Tav_EventFruitDetach) and it flies in an arc to its landing spot, where it floats.
// A hero touching a loose fruit (its player detector) takes it: it hands its reward
// to the game manager for him and is gone. A fruit still on its bouncer cannot be
// taken.
//
// Template stream: flightTime f32 (0.5 s), arcHeight f32 (1, how far the arc rises
// over the straight way at its middle), reward (a spawn-reward event, "NAME" then the
// event), hangAnim, flyAnim and floatAnim (NameIds). Instance stream (as the level
// places it): landing Vector2 ((0, 1.5): where it comes to rest from where it
// hangs, in the level's frame). Checkpoints keep its state and flight; back at a checkpoint it
// hangs where the level placed it, flies on or floats at its spot as it did there.

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class AnimLightComponent;
class PlayerDetectorComponent;
class Tav_EventSpawnReward;

class Tav_BounceFruitComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_BounceFruitComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_BounceFruitComponent_Template)

 public:
  Tav_BounceFruitComponent_Template() = default;
  ~Tav_BounceFruitComponent_Template() override;
  Tav_BounceFruitComponent_Template(const Tav_BounceFruitComponent_Template&) = delete;
  Tav_BounceFruitComponent_Template& operator=(const Tav_BounceFruitComponent_Template&) = delete;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_flightTime = 0.5f;
  float m_arcHeight = 1.0f;
  /// Owned; none gives nothing.
  Tav_EventSpawnReward* m_reward = nullptr;
  NameId m_hangAnim;
  NameId m_flyAnim;
  NameId m_floatAnim;
};

class Tav_BounceFruitComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_BounceFruitComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_BounceFruitComponent)

 public:
  /// The fruit's life; the numbers are those checkpoints keep.
  enum class State : std::uint32_t {
    /// On its bouncer (or waiting for one to hold it).
    Clinging = 0,
    /// Shaken loose, on its way to its landing spot.
    Flying = 1,
    /// At rest at its landing spot, to be taken.
    Floating = 2,
    /// Taken by a hero: gone.
    Taken = 3,
  };

  Tav_BounceFruitComponent() = default;
  ~Tav_BounceFruitComponent() override;
  Tav_BounceFruitComponent(const Tav_BounceFruitComponent&) = delete;
  Tav_BounceFruitComponent& operator=(const Tav_BounceFruitComponent&) = delete;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onCheckpointLoaded() override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  State getState() const { return m_state; }
  /// The bouncer holding it, none before one answered or once it is loose.
  ObjectHandle getBouncer() const { return m_bouncer; }
  /// Where it comes to rest once shaken loose, from where it hangs.
  Vector2 getLanding() const { return m_landing; }

 private:
  const Tav_BounceFruitComponent_Template& fruitTemplate() const;
  /// Asks the actors linking the fruit to hold it; true once one does (and listens on it).
  bool attach();
  /// Stops listening on the bouncer and forgets it.
  void stopListening();
  void letGo();
  void fly(float dt);
  void take(ObjectHandle hero);
  void playAnim(NameId anim);

  Vector2 m_landing{0.0f, 1.5f};
  State m_state = State::Clinging;
  ObjectHandle m_bouncer{0u};
  /// Where the flight started and how long it has lasted (seconds).
  Vector2 m_from{0.0f, 0.0f};
  float m_clock = 0.0f;
  /// The template's reward, copied for this fruit.
  Tav_EventSpawnReward* m_reward = nullptr;
  AnimLightComponent* m_anim = nullptr;
  PlayerDetectorComponent* m_detector = nullptr;
};

}  // namespace ORV
