/*
 * Fills the given factory maps with the component classes of this folder, so that data naming one
 * of them can be turned into an object. A component and its template class go in as one pair, the
 * component first.
 */
#include "engine/tween/TweenClassRegistration.h"

#include "engine/tween/BezierCurveComponent.h"
#include "engine/tween/CurveComponent.h"
#include "engine/tween/LinkCurveComponent.h"
#include "engine/tween/Trajectory.h"
#include "engine/tween/TweenComponent.h"

namespace ORV {

void registerTweenClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<TweenComponent, TweenComponent_Template>(maps);
  registerComponentClasses<CurveComponent, CurveComponent_Template>(maps);
  registerComponentClasses<BezierCurveComponent, BezierCurveComponent_Template>(maps);
  registerComponentClasses<TrajectoryNodeComponent, TrajectoryNodeComponent_Template>(maps);
  registerComponentClasses<TrajectoryFollowerComponent, TrajectoryFollowerComponent_Template>(maps);
  registerComponentClasses<LinkCurveComponent, LinkCurveComponent_Template>(maps);
}

}  // namespace ORV
