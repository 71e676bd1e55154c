/*
 * Turns animation markers into geyser commands: onEvent hands the open or close marker to
 * tellGeyser, which looks the geyser component up on the actor at each call and does nothing
 * without one, while update reports the action done once the animation has finished.
 */
#include "game/level/Tav_AIGeyserAction.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/AnimMarkerEvent.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"

namespace ORV {

void Tav_AIGeyserAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

AIAction* Tav_AIGeyserAction_Template::createAction() const { return new Tav_AIGeyserAction(); }

void Tav_AIGeyserAction::tellGeyser(bool open) {
  if (m_actor == nullptr) return;
  auto* geyser = dynamic_cast<Tav_GeyserPlatformAIComponent*>(
      m_actor->findComponent(Tav_GeyserPlatformAIComponent::kClassId));
  if (geyser == nullptr) return;
  if (open) {
    geyser->open();
  } else {
    geyser->releaseRiders();
  }
}

void Tav_AIGeyserAction::finishSetup() {
  AIAction::finishSetup();
  // the geyser starts closed
  tellGeyser(false);
}

void Tav_AIGeyserAction::activate() {
  AIAction::activate();
  // isOpen answers false at the start of a run, until the open marker arrives.
  m_active = 0;
}

void Tav_AIGeyserAction::deactivate() {
  AIAction::deactivate();
  tellGeyser(false);
}

void Tav_AIGeyserAction::onEvent(Event* event) {
  AIAction::onEvent(event);
  auto* marker = dynamic_cast<AnimGameplayEvent*>(event);
  if (marker == nullptr) return;
  if (marker->m_name == kOpenMarker) {
    m_active = 1;
    tellGeyser(true);
  } else if (marker->m_name == kCloseMarker) {
    m_active = 0;
    tellGeyser(false);
  }
}

void Tav_AIGeyserAction::update(float dt) {
  AIAction::update(dt);
  // With m_animLight null the action is not reported done from here, however long it runs.
  if (m_animLight != nullptr && isAnimationFinished()) reportDone();
}

}  // namespace ORV
