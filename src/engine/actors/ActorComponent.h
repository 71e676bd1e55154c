#pragma once
// ActorComponent: the runtime half of a component class, one instance per
// actor. The actor owns its components, binds each to its component template,
// and drives them through the virtual operations below; the base behaviour of
// each is nothing. A component is also an event listener: the events it
// registers for (with its actor or the event manager) arrive in onEvent.
//
// Job: a deferred work item that components hand part of their work to. There
// is no worker thread: jobs run at once on the calling thread.

#include <cstdint>

#include "engine/actors/LoadMode.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/IRTTIObject.h"
#include "engine/core/ObjectHandle.h"
#include "engine/events/Event.h"

namespace ORV {

class Actor;
class BaseObject;
class CSerializerObject;

class ActorComponent : public IRTTIObject, public IEventListener {
  ORV_DECLARE_ROOT_CLASS(ActorComponent)

 public:
  /// Null actor and template, not paused.
  ActorComponent() = default;
  ActorComponent(const ActorComponent&) = delete;
  ActorComponent& operator=(const ActorComponent&) = delete;
  ~ActorComponent() override = default;

  /// Opens a group, serializeFields, closes it.
  virtual void serialize(CSerializerObject& serializer, std::uint32_t flags);
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags) {}

  /// true puts the component in the actor's update list.
  virtual bool needsUpdate() const = 0;
  /// true puts it in the draw list.
  virtual bool needsDraw() const = 0;
  /// true (with needsDraw false) puts it in the 2D draw list.
  virtual bool needsDraw2D() const = 0;
  virtual bool isPlaying() const { return false; }
  virtual void update(float dt) {}
  virtual void draw() {}
  virtual void draw2D() {}
  virtual void onChildActorDestroyed(ObjectHandle child, std::uint32_t flag) {}
  virtual void onParentActorDestroyed(ObjectHandle parent, std::uint32_t flag) {}
  virtual void onTeleport() {}
  virtual void onAddedToScene(BaseObject* scene) {}
  virtual void onRemovedFromScene(BaseObject* scene) {}
  virtual void onSceneActivated() {}
  virtual void onSceneDeactivated() {}
  /// Called by the actor's load after template resolution; register listeners here.
  virtual void onOwnerLoaded(LoadMode mode) {}
  virtual void onCheckpointLoaded() {}
  virtual void onActivated() {}
  virtual void onDeactivated() {}
  virtual void onDepthChanged(float oldZ, float newZ) {}
  virtual void onActorClearComponents() {}
  virtual bool canBeDestroyed() const { return true; }
  virtual void onTransformSetExternally() {}
  /// Events the component registered for.
  void onEvent(Event* event) override {}
  virtual void onUnloadResources() {}
  virtual void onResourcesReady() {}
  virtual void onPostResourcesReady() {}
  /// Sets ok to true; a component that sets it false fails the actor's validation.
  virtual void validate(bool& ok) { ok = true; }
  virtual void onObjectIdRegenerated() {}

  /// Only when not paused: set the flag, then onDeactivated when the actor is active.
  void pause();
  /// Only when paused: clear the flag, then onActivated when the actor is active.
  void unpause();
  bool isPaused() const { return m_paused != 0; }

  Actor* getActor() const { return m_actor; }
  void setActor(Actor* actor) { m_actor = actor; }
  const TemplateActorComponent* getTemplate() const { return m_template; }
  void setTemplate(const TemplateActorComponent* componentTemplate) { m_template = componentTemplate; }

 protected:
  Actor* m_actor = nullptr;
  const TemplateActorComponent* m_template = nullptr;
  std::uint32_t m_paused = 0;
};

/// A work item run on the calling thread.
class Job {
 public:
  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  virtual ~Job() = default;
  virtual void execute(std::uint32_t flag) = 0;

  /// Set: runJobNow keeps the job for the next run.
  std::uint32_t m_keepAfterRun = 0;
};

/// Runs the job at once, then deleteJobUnlessKept. The manager is not used.
void runJobNow(void* jobManager, Job* job);
/// Deletes the job unless it is null or kept.
void deleteJobUnlessKept(Job* job);
/// Deletes the job (null is ignored).
void destroyJob(Job* job);

}  // namespace ORV
