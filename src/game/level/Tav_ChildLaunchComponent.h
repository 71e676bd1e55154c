#pragma once
// Tav_ChildLaunchComponent: holds the actors its links name (prizes, rewards,
// creatures) paused until the level lets them go, one at a time or, after a
// first group, all the rest together; a released child is unpaused and told
// where it is launched from. While children are left it may show a preview
// actor at the launch point.
//
// Children: the links that answer Tav_EventQueryChildLaunch, in link order;
// those tagged "final" = "true" come last and leave together once the others
// are out. The list is made once, at the first activation or checkpoint
// reload; the number released is kept with checkpoints.
//
// Tav_BubblePrizePlatformComponent: the child launcher of a platform. The hero
// landing on its polyline or hanging from it releases the next child; landing
// with a hit of type 1 releases them all.
//
// Template stream: pauseWhenDone i32 (0), launchPolyline NameId (none: the
// actor's position), previewPath (none), destroyPreview i32 (1: destroyed, 0:
// sent EventDie).

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/ScenePath.h"
#include "engine/core/Vector3.h"

namespace ORV {

class Actor;
class AnimLightComponent;
class LinkComponent;
class PolylineComponent;

class Tav_ChildLaunchComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_ChildLaunchComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_ChildLaunchComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_pauseWhenDone = 0;
  NameId m_launchPolyline;
  FilePath m_previewPath;
  std::int32_t m_destroyPreview = 1;
};

class Tav_ChildLaunchComponent : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_ChildLaunchComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_ChildLaunchComponent)

 public:
  Tav_ChildLaunchComponent() = default;
  ~Tav_ChildLaunchComponent() override;
  Tav_ChildLaunchComponent(const Tav_ChildLaunchComponent&) = delete;
  Tav_ChildLaunchComponent& operator=(const Tav_ChildLaunchComponent&) = delete;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onActivated() override;
  void onEvent(Event* event) override;

  /// Releases the next child, or the rest together once the first group is out.
  void releaseNext();
  void releaseAll();
  bool hasChildrenLeft() const { return m_launchedCount < m_children.size(); }
  std::uint32_t getLaunchedCount() const { return m_launchedCount; }
  std::size_t getChildCount() const { return m_children.size(); }
  std::int32_t getFirstGroupSize() const { return m_firstGroupSize; }
  ObjectHandle getPreview() const { return m_preview; }
  /// The first point of the launch polyline in the current pose, else the actor's position.
  Vector3 launchPoint() const;

 protected:
  /// An owner's link event (EventOnLink): nothing here.
  virtual void onLinkEvent(Event* event) { (void)event; }
  void buildChildList();
  const Tav_ChildLaunchComponent_Template& launchTemplate() const;

 private:
  void releaseOne();
  Actor* resolve(std::size_t index);
  void updatePreview();
  void removePreview(Actor& preview);

  std::uint32_t m_launchedCount = 0;
  std::vector<ScenePath> m_children;
  std::int32_t m_firstGroupSize = -1;
  std::int32_t m_showPreview = 1;
  std::uint32_t m_previewEntry = 0xFFFFFFFFu;  // none
  ObjectHandle m_preview{0u};
  LinkComponent* m_link = nullptr;
  AnimLightComponent* m_anim = nullptr;
  std::uint32_t m_listBuilt = 0;
};

class Tav_BubblePrizePlatformComponent_Template final : public Tav_ChildLaunchComponent_Template {
  ORV_DECLARE_CLASS(Tav_BubblePrizePlatformComponent_Template, Tav_ChildLaunchComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_BubblePrizePlatformComponent_Template)

 public:
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
};

class Tav_BubblePrizePlatformComponent final : public Tav_ChildLaunchComponent {
  ORV_DECLARE_CLASS(Tav_BubblePrizePlatformComponent, Tav_ChildLaunchComponent)
  ORV_DECLARE_CREATABLE(Tav_BubblePrizePlatformComponent)

 public:
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;

 private:
  PolylineComponent* m_polyline = nullptr;
};

}  // namespace ORV
