// JobUpdateVisual: runs its owner's pose step.

#include "engine/animation/JobUpdateVisual.h"

#include "engine/animation/AnimLightComponent.h"

namespace ORV {

void JobUpdateVisual::execute(std::uint32_t /*flag*/) {
  if (m_component != nullptr) m_component->runPoseStep();
}

}  // namespace ORV
