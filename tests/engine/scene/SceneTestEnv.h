#pragma once
// The engine scene tests run against: the engine test environment and test
// components, one that counts its updates and draws, and one with the player
// controller's class id.

#include <cstdint>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/SerializeContainers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/WorldManager.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "support/EngineTestEnv.h"

namespace SceneTest {

class CountingComponent final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(CountingComponent, "TestCountingComponent", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(CountingComponent)

 public:
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  bool needsDraw2D() const override { return false; }
  void update(float) override { ++s_updates; }
  void draw() override { ++s_draws; }
  void onEvent(ORV::Event*) override {}

  static inline int s_updates = 0;
  static inline int s_draws = 0;
};

class PlayerController final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(PlayerController, "Tav_PlayerControllerComponent", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(PlayerController)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onEvent(ORV::Event*) override {}
};

/// The template half of a test component class.
template <class Component>
class ComponentTemplate final : public ORV::TemplateActorComponent {
  ORV_DECLARE_CLASS_NAMED(ComponentTemplate, "TestComponentTemplate", ORV::TemplateActorComponent)

 public:
  ORV::IRTTIObject* createNew() const override { return new ComponentTemplate(); }
  ORV::ActorComponent* createComponent() const override { return new Component(); }
  ORV::ClassId getComponentClassId() const override { return Component::kClassId; }
};

/// A tiny data folder plus every engine object scenes need; templates are
/// defined with a counting component and, for the player, a player controller.
class SceneEnv : public TestSupport::EngineTestEnv {
 public:
  SceneEnv() {
    registerComponent<CountingComponent>();
    registerComponent<PlayerController>();
    CountingComponent::s_updates = 0;
    CountingComponent::s_draws = 0;
  }

  /// Defines the template fileName ("hero.act") with a counting component, and a
  /// player controller when player is set; its actors' update type.
  void defineTemplate(const std::string& fileName, bool player, std::uint32_t updateType = 1) {
    std::vector<const ORV::TemplateActorComponent*> components = {&m_counting};
    if (player) components.push_back(&m_player);
    templates.define(fileName, std::move(components), updateType);
  }
  /// A default terrain configuration cooked under name (the path's file name + ".ckd").
  void writeTerrainConfig(const std::string& name) {
    ORV::ZodudConfig config;
    const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(config, 0);
    writeRaw(name, std::string(bytes.begin(), bytes.end()));
  }

 private:
  ComponentTemplate<CountingComponent> m_counting;
  ComponentTemplate<PlayerController> m_player;
};

/// A terrain piece description: n points, open or closed.
inline TavrinCook::Json piece(const char* name, int points, bool loop) {
  TavrinCook::Json p = {{"NAME", "Zodud"}, {"USERFRIENDLY", name}, {"loop", loop ? 1 : 0}};
  p["POINTS"] = TavrinCook::Json::array();
  for (int i = 0; i < points; ++i) p["POINTS"].push_back({{"POS", {float(i), float(i % 2)}}});
  return p;
}

/// An actor description: its name and template.
inline TavrinCook::Json actor(const char* name, const char* templatePath) {
  return {{"NAME", "Actor"}, {"USERFRIENDLY", name}, {"LUA", templatePath}};
}

}  // namespace SceneTest
