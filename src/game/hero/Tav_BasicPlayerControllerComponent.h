#pragma once
// Tav_BasicPlayerControllerComponent: the game's layer over the engine's player
// controller base, and a component in its own right. Its template adds a list
// of weighted directions; when its actor has loaded it builds from them a list
// of cumulative weights and unit directions (for a weighted draw), and makes
// the actor's animated component pose every bone every frame.
//
// The hero's controller and its template derive from this pair.
//
// Template stream (big-endian), after the player controller base's fields:
//   directionRows     u32 count, then per row: weight f32, angle f32 (radians), value f32
//   directionSetPath  FilePath

#include <cstdint>
#include <vector>

#include "engine/core/FilePath.h"
#include "engine/core/Vector2.h"
#include "engine/gameplay/PlayerControllerComponent.h"

namespace ORV {

class Tav_BasicPlayerControllerComponent_Template : public PlayerControllerComponent_Template {
  ORV_DECLARE_CLASS(Tav_BasicPlayerControllerComponent_Template, PlayerControllerComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_BasicPlayerControllerComponent_Template)

 public:
  /// One weighted direction.
  struct DirectionRow {
    float m_weight = 1.0f;
    float m_angleRad = 0.0f;
    float m_value = 1.0f;

    void serialize(CSerializerObject& serializer, std::uint32_t flags);
  };

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::vector<DirectionRow> m_directionRows;
  FilePath m_directionSetPath;
};

class Tav_BasicPlayerControllerComponent : public PlayerControllerComponent {
  ORV_DECLARE_CLASS(Tav_BasicPlayerControllerComponent, PlayerControllerComponent)
  ORV_DECLARE_CREATABLE(Tav_BasicPlayerControllerComponent)

 public:
  /// One direction of the list, in template row order.
  struct Direction {
    /// The template row it was built from (owned by the template).
    const Tav_BasicPlayerControllerComponent_Template::DirectionRow* m_row = nullptr;
    /// The sum of the weights of the rows up to and including this one.
    float m_cumulativeWeight = 0.0f;
    /// (cos, sin) of the row's angle.
    Vector2 m_direction;
  };

  Tav_BasicPlayerControllerComponent() = default;
  ~Tav_BasicPlayerControllerComponent() override = default;

  /// The base's load step; then, the first time, the direction list from the
  /// template (a reload keeps the list it has).
  void onOwnerLoaded(LoadMode mode) override;

  float getTotalWeight() const { return m_totalWeight; }
  const std::vector<Direction>& getDirections() const { return m_directions; }

 private:
  void buildDirections();

  float m_totalWeight = 0.0f;
  std::vector<Direction> m_directions;
};

}  // namespace ORV
