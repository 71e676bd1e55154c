/*
 * Enters the animation components and the anim-tree node templates in the factory maps, from which
 * objects are created when data names their class. Components go in together with their template
 * class, tree nodes by their template alone.
 */
#include "engine/animation/AnimationClassRegistration.h"

#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/RenderSimpleAnimComponent.h"
#include "engine/animation/tree/AnimTreeBlendNodes.h"
#include "engine/animation/tree/AnimTreeChooseNodes.h"
#include "engine/animation/tree/AnimTreePlayNodes.h"

namespace ORV {

// The maps object is const, but the factory maps it points to are filled.
void registerAnimationClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<AnimLightComponent, AnimLightComponent_Template>(maps);
  registerComponentClasses<AnimatedComponent, AnimatedComponent_Template>(maps);
  registerComponentClasses<RenderSimpleAnimComponent, RenderSimpleAnimComponent_Template>(maps);
  // Without a node map only the node templates are left out; the components above are already
  // registered. A new node template that data should name needs its own line here.
  if (ClassFactoryMap* nodes = maps.animTreeNodeTemplates) {
    registerClass<BlendTreeNodeAddBranch_Template>(*nodes);
    registerClass<BlendTreeNodeBlendBranches_Template>(*nodes);
    registerClass<BlendTreeNodeChooseBranch_Template>(*nodes);
    registerClass<BlendTreeNodeBranchTransition_Template>(*nodes);
    registerClass<AnimTreeNodePlayAnimInterpolateCursor_Template>(*nodes);
    registerClass<AnimTreeNodePlayAnimProceduralSmooth_Template>(*nodes);
    registerClass<AnimTreeNodePlayAnim_Template>(*nodes);
    registerClass<AnimTreeNodePlayOnOff_Template>(*nodes);
    registerClass<AnimTreeNodeMarchBlend_Template>(*nodes);
    registerClass<AnimTreeNodeBranchTransition_Template>(*nodes);
    registerClass<AnimTreeNodeRandomBranch_Template>(*nodes);
    registerClass<AnimTreeNodeSequence_Template>(*nodes);
  }
}

}  // namespace ORV
