#pragma once
// TriggerComponent: turns what happens to its actor into events sent to
// chosen receivers. It fires when an actor enters or leaves the zone of a
// detector component of the same actor (the detector's list compared from one
// update to the next), when a hit or wind stim arrives, when the actor is
// crushed, or when another actor sends it an EventTrigger. A fire sends the
// enter or exit event (copies of the template's, made once at load and reused
// for every send) to any of: the own actor, the activator, the linked children
// (with their "delay" tags), the parent, the game manager and every listener
// of the event manager. It can keep its linked children deactivated until the
// first fire.
//
// Template stream, all i32 but the events: activateChildren, once,
// resetOnCheckpoint, resetOnExit, useDetector, triggerOnHit, triggerOnWind,
// triggerOnCrush, sendToSelf, sendToChildren, sendToParent, sendToActivator,
// sendToGameManager, broadcast, perActivator, triggerOnEventTrigger, enterEvent
// and exitEvent (polymorphic events), retriggerWhileInside.
// Instance stream: refireOnCheckpoint i32 (data and snapshots); fired i32 and
// one word that carries nothing (checkpoints).

#include <cstdint>
#include <memory>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/EngineArray.h"

namespace ORV {

class DetectorComponent;
class LinkComponent;
class PlayerDetectorComponent;
class ShapeDetectorComponent;

class TriggerComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(TriggerComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(TriggerComponent_Template)

 public:
  TriggerComponent_Template();
  ~TriggerComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_activateChildren = 0;
  std::int32_t m_once = 1;
  std::int32_t m_resetOnCheckpoint = 0;
  std::int32_t m_resetOnExit = 0;
  std::int32_t m_useDetector = 1;
  std::int32_t m_triggerOnHit = 0;
  std::int32_t m_triggerOnWind = 0;
  std::int32_t m_triggerOnCrush = 0;
  std::int32_t m_sendToSelf = 1;
  std::int32_t m_sendToChildren = 0;
  std::int32_t m_sendToParent = 0;
  std::int32_t m_sendToActivator = 0;
  std::int32_t m_sendToGameManager = 0;
  std::int32_t m_broadcast = 0;
  std::int32_t m_perActivator = 1;
  std::int32_t m_triggerOnEventTrigger = 0;
  std::unique_ptr<Event> m_enterEvent;
  std::unique_ptr<Event> m_exitEvent;
  std::int32_t m_retriggerWhileInside = 0;
};

class TriggerComponent : public ActorComponent {
  ORV_DECLARE_CLASS(TriggerComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(TriggerComponent)

 public:
  /// The crush query is answered while the actor's angle, in [0, 2 pi), is at most this...
  static constexpr float kCrushAngleLow = 0.7753982f;
  /// ...or at least this.
  static constexpr float kCrushAngleHigh = 5.5077877f;

  TriggerComponent();
  ~TriggerComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onSceneActivated() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;

  /// Fires the enter (isEnter) or exit event for activator; replay marks a checkpoint replay.
  virtual void trigger(ObjectHandle activator, bool isEnter, bool replay);
  /// The enter and exit bookkeeping against the list of the previous update.
  virtual void onDetectorUpdate(EngineArray<std::uint32_t>& detected);

  /// Clears the fired state (a checkpoint switched on re-arms its trigger this way).
  void clearFired() { m_fired = 0; }
  bool isFired() const { return m_fired != 0; }
  ObjectHandle getLastActivator() const { return m_lastActivator; }
  const EngineArray<std::uint32_t>& getActivators() const { return m_activators; }
  DetectorComponent* getDetector() const { return m_detector; }
  const TriggerComponent_Template* getTriggerTemplate() const;
  void setRefireOnCheckpoint(bool refire) { m_refireOnCheckpoint = refire ? 1 : 0; }

  /// angleRad brought into [0, 2 pi) as the crush query does.
  static float normalizeCrushAngle(float angleRad);

 private:
  void triggerFire(ObjectHandle activator, Event* event, bool replay);
  void deactivateChildrenOnce();
  void exitStep(std::uint32_t handle, bool& clearDetected);

  DetectorComponent* m_detector = nullptr;
  ShapeDetectorComponent* m_shapeDetector = nullptr;
  PlayerDetectorComponent* m_playerDetector = nullptr;
  LinkComponent* m_link = nullptr;
  std::uint32_t m_disabled = 0;
  EngineArray<std::uint32_t> m_activators;
  std::uint32_t m_childrenDeactivated = 0;
  std::uint32_t m_childrenActivated = 0;
  std::unique_ptr<Event> m_enterEventCopy;
  std::unique_ptr<Event> m_exitEventCopy;
  std::uint32_t m_fired = 0;
  ObjectHandle m_lastActivator{0u};
  std::int32_t m_refireOnCheckpoint = 0;
};

}  // namespace ORV
