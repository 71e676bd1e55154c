#pragma once
// Tav_DynamicFogComponent: fog by depth. It holds a fog colour and a fog
// distance for its actor and, every frame, turns how far the actor lies behind
// the camera's plane in focus into a fog amount (0 on the plane or in front of
// it, 1 at the fog distance and beyond), which becomes the alpha of the fog
// colour given to the actor's own graphic components (their fog colour).
//
// The colour and distance come from the template until a
// Tav_EventDynamicFogParamSet sets them; Tav_EventDynamicFogParamQuery asks for
// them. A broadcaster takes no parameters: on EventTrigger it hands its own to
// its linked children (or to its own actor without a link component), so that
// a level element can pass its fog to what it spawns or controls. With the
// template's values the fog amount is computed only when the template says so.
//
// Template stream: alwaysCompute i32 (0), color 4 f32 (0, 0, 0, 0), distance
// f32 (30), pauseActor i32 (0: the actor pauses itself at every update, so it
// updates once per unpause), broadcaster i32 (0).

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/ColorRGBA.h"

namespace ORV {

class GraphicComponent;

class Tav_DynamicFogComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_DynamicFogComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_DynamicFogComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_alwaysCompute = 0;
  ColorRGBA m_color{0.0f, 0.0f, 0.0f, 0.0f};
  /// Behind the plane in focus, where the fog is full.
  float m_distance = 30.0f;
  std::int32_t m_pauseActor = 0;
  std::int32_t m_broadcaster = 0;
};

class Tav_DynamicFogComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_DynamicFogComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_DynamicFogComponent)

 public:
  Tav_DynamicFogComponent() = default;

  /// With checkpoints, snapshots and data: whether the template applies and, when
  /// not, the colour and distance set by event.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;
  void update(float dt) override;

  /// The fog amount of a plane depthBehind behind the plane in focus, with the fog full at distance.
  static float fogAmount(float depthBehind, float distance);
  /// The colour and distance in use, packed as the events carry them.
  std::uint32_t getPackedColor() const;
  float getDistance() const;
  /// Red, green, blue of the fog; alpha: the fog amount.
  const ColorRGBA& getFogColor() const { return m_fogColor; }
  bool usesTemplate() const { return m_useTemplate != 0; }
  /// Hands the parameters to the linked children, or to the actor without links (a broadcaster's trigger).
  void sendParameters();

 private:
  const Tav_DynamicFogComponent_Template& fogTemplate() const;
  void takeActiveColor();
  void computeFog();

  ColorRGBA m_fogColor{0.0f, 0.0f, 0.0f, 0.0f};
  /// The actor's graphic components: their fog colour is the fog's.
  std::vector<GraphicComponent*> m_tinted;
  std::uint32_t m_useTemplate = 1;
  ColorRGBA m_eventColor{0.0f, 0.0f, 0.0f, 0.0f};
  float m_eventDistance = 30.0f;
};

}  // namespace ORV
