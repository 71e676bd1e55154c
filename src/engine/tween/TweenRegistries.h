#pragma once
// The two class registries of tween instructions: instruction templates (read
// in tween component sets and set lists) and runtime instructions (read in a
// tween component's instance data). They are apart from the engine's general
// factories so that an instruction list takes instruction classes only.
//
// Each registry is made on first access, filled with the twelve kinds at that
// moment (so tools and tests that read lists without an engine find them),
// filled again by engine start-up, and freed at program exit.

#include "engine/core/ClassFactoryMap.h"

namespace ORV {

class TweenInstruction;
class TweenInstruction_Template;

ClassFactoryMap& tweenInstructionTemplateRegistry();
ClassFactoryMap& tweenInstructionRegistry();

/// Writes the twelve template classes into registry (again, when present).
void registerTweenInstructionTemplates(ClassFactoryMap& registry);
/// Writes the twelve runtime classes into registry (again, when present).
void registerTweenInstructions(ClassFactoryMap& registry);

/// A new template of class id, owned by the caller; null when id is not registered.
TweenInstruction_Template* createTweenInstructionTemplate(ClassId id);
/// A new runtime instruction of class id, owned by the caller; null when id is not registered.
TweenInstruction* createTweenInstruction(ClassId id);

}  // namespace ORV
