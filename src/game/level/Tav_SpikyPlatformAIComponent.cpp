/*
 * Once the tween has no set playing, update counts the actors standing on or hanging from the
 * polyline and compares that with the raised flag. When the two disagree it flips the flag and
 * starts the matching set, so a set is started once per change and not on every update. Both
 * component pointers come from onOwnerLoaded; without a tween update does nothing.
 */
#include "game/level/Tav_SpikyPlatformAIComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/tween/TweenComponent.h"

namespace ORV {

void Tav_SpikyPlatformAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeNameId("lowerSet", m_lowerSet);
  s.serializeNameId("raiseSet", m_raiseSet);
}

ActorComponent* Tav_SpikyPlatformAIComponent_Template::createComponent() const {
  return new Tav_SpikyPlatformAIComponent();
}

ClassId Tav_SpikyPlatformAIComponent_Template::getComponentClassId() const {
  return Tav_SpikyPlatformAIComponent::kClassId;
}

void Tav_SpikyPlatformAIComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  m_tween = dynamic_cast<TweenComponent*>(m_actor->getTweenComponent());
  m_polyline = dynamic_cast<PolylineComponent*>(m_actor->findComponent(PolylineComponent::kClassId));
}

void Tav_SpikyPlatformAIComponent::update(float /*dt*/) {
  // the component runs all along: what counts is whether an instruction set plays
  if (m_tween == nullptr || m_tween->getCurrentSet() != TweenComponent::kNone) return;
  const std::size_t riders =
      m_polyline != nullptr ? m_polyline->getStandingActors().size() + m_polyline->getHangingActors().size()
                            : 0;
  const auto* data = dynamic_cast<const Tav_SpikyPlatformAIComponent_Template*>(m_template);
  static const Tav_SpikyPlatformAIComponent_Template kDefaults;
  const Tav_SpikyPlatformAIComponent_Template& t = data != nullptr ? *data : kDefaults;
  // m_raised tells which set was started last, not where the platform is now. It starts true, so
  // an empty platform plays nothing at first; without a polyline riders stays 0 and neither set is
  // ever started.
  if (m_raised && riders != 0) {
    m_raised = false;
    m_tween->playSetByName(t.m_lowerSet);
  } else if (!m_raised && riders == 0) {
    m_raised = true;
    m_tween->playSetByName(t.m_raiseSet);
  }
}

}  // namespace ORV
