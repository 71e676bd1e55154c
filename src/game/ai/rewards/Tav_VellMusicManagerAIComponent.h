#pragma once
// Tav_VellMusicManagerAIComponent: marks an actor as the sound source of the
// Vells. Collected Vells are many short-lived actors, so their pick-up sounds
// play on one long-lived actor: the first registered Vell music manager. The
// component keeps its actor updating wherever the camera is, lists it with the
// game manager (at most 32 managers) while it is in a scene, and follows the
// score actor's red stage every frame. The template adds no field.

#include <cstdint>

#include "game/ai/core/Tav_AIComponent.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

class Tav_VellMusicManagerAIComponent_Template final : public Tav_AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_VellMusicManagerAIComponent_Template, Tav_AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_VellMusicManagerAIComponent_Template)

 public:
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
};

class Tav_VellMusicManagerAIComponent final : public Tav_AIComponent {
  ORV_DECLARE_CLASS(Tav_VellMusicManagerAIComponent, Tav_AIComponent)
  ORV_DECLARE_CREATABLE(Tav_VellMusicManagerAIComponent)

 public:
  static constexpr std::uint32_t kMaxManagers = Tav_GameManager::kMaxVellMusicManagers;
  static constexpr std::uint64_t kNoSound = ~std::uint64_t{0};

  Tav_VellMusicManagerAIComponent() = default;
  /// Leaves the registry if still listed.
  ~Tav_VellMusicManagerAIComponent() override;

  /// Held in its scene (updated off screen) and registered.
  void onOwnerLoaded(LoadMode mode) override;
  void onRemovedFromScene(BaseObject* scene) override;
  /// Stops the stage sound once the red stage is over.
  void update(float dt) override;

  /// The actor of the first registered manager, or null.
  static Actor* getFirstVellMusicManagerActor();
  static std::uint32_t registeredCount();

  /// The red stage's sound instance (kNoSound: none).
  std::uint64_t m_stageSound = kNoSound;

 private:
  void unregister();
};

}  // namespace ORV
