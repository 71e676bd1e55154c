#pragma once
// SoundManager: the engine singleton that knows the sound modifier classes.
// Its factory map is what a sound descriptor's modifier list is read through.
// It also installs the sound resource type (type 1) in the resource loader
// while it lives, and listens to the audio-bus events, which it ignores.
//
// Depends on: EventManager (optional), ResourceLoader.

#include "engine/core/ClassFactoryMap.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/events/Event.h"

namespace ORV {

class SoundModifier;

class SoundManager final : public IEventListener, public TemplateSingleton<SoundManager> {
 public:
  /// Registers the eight modifier classes, installs the sound resource type,
  /// listens to the four bus events when an event manager exists.
  SoundManager();
  /// Unregisters the listeners and removes the sound resource type.
  ~SoundManager() override;

  /// Bus volume, reverb, filter and mix: nothing is routed by bus here.
  void onEvent(Event* event) override {}

  const ClassFactoryMap& getModifierFactory() const { return m_modifiers; }

 private:
  ClassFactoryMap m_modifiers;
};

/// A new modifier of class id, or null when the id is not a modifier class
/// (or no sound manager exists). The caller owns the result.
SoundModifier* soundModifierFactoryCreate(ClassId id);

/// The sound manager's modifier factory, or null when there is no manager.
const ClassFactoryMap* soundModifierFactory();

}  // namespace ORV
