#pragma once
// Tav_HeroAnimInputs: what the hero's animation tree, sound component and FX
// bank read of him. It resolves the 59 inputs of his tree once his resources
// are ready and writes the 35 of them that are his controller's every frame
// (the others are the states', written through it), the four his sound
// component and FX bank read, and it keeps the clocks those inputs show: the
// idle time, the pose hold and the slope run.
//
// His controller owns it and runs its clocks every update; it reads the hero
// through his public face.

#include <array>
#include <cstdint>

#include "engine/animation/tree/AnimInput.h"
#include "engine/core/NameId.h"

namespace ORV {

class Tav_PlayerControllerComponent;

class Tav_HeroAnimInputs final {
 public:
  /// The number of animation inputs resolved and written.
  static constexpr std::uint32_t kAnimInputCount = 59;
  /// The ids of the animation inputs, in index order.
  static const std::array<NameId, kAnimInputCount> kAnimInputIds;

  explicit Tav_HeroAnimInputs(Tav_PlayerControllerComponent& hero) : m_hero(hero) {}
  Tav_HeroAnimInputs(const Tav_HeroAnimInputs&) = delete;
  Tav_HeroAnimInputs& operator=(const Tav_HeroAnimInputs&) = delete;

  /// Finds the inputs in his animation tree (once).
  void resolve();
  /// Writes one of the 59 inputs by its index in the table (the states write theirs through it);
  /// nothing before they are resolved or for an input his tree does not declare.
  void write(std::uint32_t input, float value);
  /// Writes the controller's inputs; false (nothing written) before they are resolved.
  bool update();
  /// Writes the speed, the speed along his facing, the speed against gravity
  /// and the attack level into the first inputs of those names.
  void writeSpeedInputs(AnimInputVector& inputs) const;
  /// The input indices resolved so far (0 before the resources are ready, else 59).
  std::uint32_t getAnimInputCount() const { return m_animInputCount; }
  std::uint32_t getAnimInputIndex(std::uint32_t input) const { return m_animInputIndex[input]; }

  // ---- the clocks the inputs show
  float getIdleTime() const { return m_idleTime; }
  /// A new state: the idle time starts again.
  void resetIdleTime() { m_idleTime = 0.0f; }
  std::int32_t getPoseHoldState() const { return m_poseHoldState; }
  /// The attack states and the wall slide hold the pose for the template's pose-hold time.
  void setPoseHoldState(std::int32_t state);
  float getSlopeRunTime() const { return m_slopeRunTime; }
  void updatePoseHold(float dt);
  void updateIdleTime(float dt);
  void updateSlopeRunTime(float dt);

 private:
  Tav_PlayerControllerComponent& m_hero;
  std::array<std::uint32_t, kAnimInputCount> m_animInputIndex{};
  std::uint32_t m_animInputCount = 0;
  float m_idleTime = 0.0f;
  std::int32_t m_poseHoldState = 0;
  float m_poseHoldTime = 0.0f;
  float m_slopeRunTime = 0.0f;
};

}  // namespace ORV
