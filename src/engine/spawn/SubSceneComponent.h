#pragma once
// SubSceneComponent: the component of a sub-scene actor that loads a whole
// scene through the scene manager and holds it (the scene manager owns it),
// keeps the box around the sub-scene's objects relative to the actor, and
// passes scene activation on to the sub-scene. A scene that would contain
// itself, directly or through nested sub-scenes, is refused with the data
// error "Recursive scene inclusion".

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"

namespace ORV {

class Actor;
class Scene;

class SubSceneComponent final : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(SubSceneComponent, 0x1778a9ffu, ActorComponent)
  ORV_DECLARE_CREATABLE(SubSceneComponent)

 public:
  SubSceneComponent() = default;
  /// Gives the sub-scene back to the scene manager.
  ~SubSceneComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// The actor's box becomes the sub-scene bounds.
  void update(float dt) override;
  void onSceneActivated() override;
  void onSceneDeactivated() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override {}

  /// True without path; false without sub-scene; else the sub-scene's readiness.
  virtual bool isSubSceneReady();

  /// Loads the scene of path for actor (its owner): nothing when a sub-scene is
  /// held or the path is empty; refused when the path is already on the actor's
  /// chain of owning scenes. Nested sub-scenes are loaded depth first.
  void loadSubScene(const FilePath& path, Actor& actor);
  /// Takes scene (already loaded) as the sub-scene and computes the bounds.
  void setSubScene(Scene* scene);
  /// The box around the actor's position and every object of the sub-scene,
  /// relative to the actor; given to the actor as its local box.
  void computeSubSceneBounds();
  /// Grows the bounds and the actor's box by worldBox of an object at depth
  /// (widened by the camera's view slopes when it lies behind the actor).
  void growSubSceneBounds(const BoundingBox2& worldBox, float depth);
  /// Destroys the sub-scene through the scene manager; bounds back to zero.
  void unloadSubScene();

  /// The sub-scene while it lives (the scene manager may delete it first, at shut-down).
  Scene* getSubScene() const;
  const FilePath& getSubScenePath() const { return m_subScenePath; }
  const BoundingBox2& getSubSceneBounds() const { return m_subSceneBounds; }

  /// The camera's horizontal and vertical view slopes (set by the camera code;
  /// 0 until then, which leaves deeper objects' boxes unwidened).
  static void setCameraViewSlopes(float horizontal, float vertical);

 private:
  Scene* m_subScene = nullptr;
  /// Handle of m_subScene: tells whether the scene still lives.
  ObjectHandle m_subSceneHandle{0u};
  FilePath m_subScenePath;
  BoundingBox2 m_subSceneBounds{{0.0f, 0.0f}, {0.0f, 0.0f}};
};

class SubSceneComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(SubSceneComponent_Template, 0xe5dc91aeu, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(SubSceneComponent_Template)

 public:
  ActorComponent* createComponent() const override { return new SubSceneComponent(); }
  ClassId getComponentClassId() const override { return SubSceneComponent::kClassId; }
};

}  // namespace ORV
