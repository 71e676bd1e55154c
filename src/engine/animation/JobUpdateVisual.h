#pragma once
// JobUpdateVisual: the visual-update job of an animation component. Its run is
// the component's pose step (blend the pose, send the markers, recompute the
// polylines). The component owns the job, sets itself as the owner before each
// run and has it run at once through runJobNow; the job stays alive between
// runs (kept after run).
//
//   m_job->m_component = this;
//   runJobNow(nullptr, m_job.get());

#include <cstdint>

#include "engine/actors/ActorComponent.h"

namespace ORV {

class AnimLightComponent;

class JobUpdateVisual final : public Job {
 public:
  JobUpdateVisual() { m_keepAfterRun = 1; }
  /// The owner's pose step; nothing without an owner.
  void execute(std::uint32_t flag) override;

  AnimLightComponent* m_component = nullptr;
};

}  // namespace ORV
