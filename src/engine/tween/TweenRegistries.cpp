/*
 * Keeps two class maps, one for instruction templates and one for runtime instructions, and makes
 * new instructions from class ids. The create functions reach their map through its accessor, so
 * whichever call comes first builds and fills it. The set list reader passes the template map to
 * its polymorphic reader in the same way.
 */
#include "engine/tween/TweenRegistries.h"

#include "engine/core/ClassFactory.h"
#include "engine/tween/TweenInstructionTemplates.h"
#include "engine/tween/TweenInstructions.h"

namespace ORV {

ClassFactoryMap& tweenInstructionTemplateRegistry() {
  static ClassFactoryMap map;
  // The comma expression runs the registration for its effect and yields true, so this static's
  // initialiser fills the map once, even when threads race to the first call. The map is passed in
  // because calling this accessor from the registration would re-enter the unfinished
  // initialisation.
  static const bool filled = (registerTweenInstructionTemplates(map), true);
  (void)filled;
  return map;
}

ClassFactoryMap& tweenInstructionRegistry() {
  static ClassFactoryMap map;
  static const bool filled = (registerTweenInstructions(map), true);
  (void)filled;
  return map;
}

void registerTweenInstructionTemplates(ClassFactoryMap& registry) {
  // A template kind added here also needs its runtime class in registerTweenInstructions, as the
  // two maps are filled separately.
  registerClass<TweenTranslationLine_Template>(registry);
  registerClass<TweenTranslationSine_Template>(registry);
  registerClass<TweenTranslationCircle_Template>(registry);
  registerClass<TweenBallistic_Template>(registry);
  registerClass<TweenInstructionWait_Template>(registry);
  registerClass<TweenInstructionEvent_Template>(registry);
  registerClass<TweenInstructionFX_Template>(registry);
  registerClass<TweenInstructionInput_Template>(registry);
  registerClass<TweenInstructionAnim_Template>(registry);
  registerClass<TweenInstructionFlip_Template>(registry);
  registerClass<TweenInstructionPlaySet_Template>(registry);
  registerClass<TweenTeleport_Template>(registry);
}

void registerTweenInstructions(ClassFactoryMap& registry) {
  registerClass<TweenTranslationLine>(registry);
  registerClass<TweenTranslationSine>(registry);
  registerClass<TweenTranslationCircle>(registry);
  registerClass<TweenBallistic>(registry);
  registerClass<TweenInstructionWait>(registry);
  registerClass<TweenInstructionEvent>(registry);
  registerClass<TweenInstructionFX>(registry);
  registerClass<TweenInstructionInput>(registry);
  registerClass<TweenInstructionAnim>(registry);
  registerClass<TweenInstructionFlip>(registry);
  registerClass<TweenInstructionPlaySet>(registry);
  registerClass<TweenTeleport>(registry);
}

TweenInstruction_Template* createTweenInstructionTemplate(ClassId id) {
  return createObjectOfKindAs<TweenInstruction_Template>(tweenInstructionTemplateRegistry(), id);
}

TweenInstruction* createTweenInstruction(ClassId id) {
  return createObjectOfKindAs<TweenInstruction>(tweenInstructionRegistry(), id);
}

}  // namespace ORV
