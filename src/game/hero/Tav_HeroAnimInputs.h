#pragma once
// Tav_HeroAnimInputs: what the hero's animation tree, sound component and FX
// bank read of him. It resolves the 59 inputs of his tree once his resources
// are ready and writes them as his controller (35 of them, read from every
// part) and his states (the others) ask, writes the four his sound component
// and FX bank read, and it keeps the clocks those inputs show: the idle time,
// the pose hold and the slope run.
//
// His controller owns it and runs its clocks every update. It stands on the
// floor around him (Tav_HeroRig.h), on the body, gravity and the regions.

#include <array>
#include <cstdint>

#include "engine/animation/tree/AnimInput.h"
#include "engine/core/NameId.h"

namespace ORV {

class Tav_HeroBody;
class Tav_HeroGravity;
class Tav_HeroRegions;
class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroAnimInputs final {
 public:
  /// The number of animation inputs resolved and written.
  static constexpr std::uint32_t kAnimInputCount = 59;
  /// The ids of the animation inputs, in index order.
  static const std::array<NameId, kAnimInputCount> kAnimInputIds;

  Tav_HeroAnimInputs(Tav_HeroRig& rig, const Tav_HeroBody& body, const Tav_HeroGravity& gravity,
                     const Tav_HeroRegions& regions)
      : m_rig(rig), m_body(body), m_gravity(gravity), m_regions(regions) {}
  Tav_HeroAnimInputs(const Tav_HeroAnimInputs&) = delete;
  Tav_HeroAnimInputs& operator=(const Tav_HeroAnimInputs&) = delete;

  /// Finds the inputs in his animation tree (once).
  void resolve();
  /// Writes one of the 59 inputs by its index in the table (the controller and the states write
  /// theirs through it); nothing before they are resolved or for an input his tree does not declare.
  void write(std::uint32_t input, float value);
  /// Writes the speed, the speed along his facing, the speed against gravity
  /// and his attack level into the first inputs of those names.
  void writeSpeedInputs(AnimInputVector& inputs, std::uint32_t attackLevel) const;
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
  /// A timed hold ends with its time or the first input (impulseLocked: the impulse lock runs, which
  /// holds an attack press back); the special region holds the pose while he is in it.
  void updatePoseHold(const Tav_HeroStep& step, bool impulseLocked);
  /// The idle time grows while nothing is pressed, held or buffered and he does not move.
  void updateIdleTime(const Tav_HeroStep& step, bool impulseLocked);
  /// The slope run's clock, standing, at the rate of the slope or (on the flat) of groundSpeedFactor.
  void updateSlopeRunTime(const Tav_HeroStep& step, float groundSpeedFactor);

 private:
  Tav_HeroRig& m_rig;
  const Tav_HeroBody& m_body;
  const Tav_HeroGravity& m_gravity;
  const Tav_HeroRegions& m_regions;
  std::array<std::uint32_t, kAnimInputCount> m_animInputIndex{};
  std::uint32_t m_animInputCount = 0;
  float m_idleTime = 0.0f;
  std::int32_t m_poseHoldState = 0;
  float m_poseHoldTime = 0.0f;
  float m_slopeRunTime = 0.0f;
};

}  // namespace ORV
