/*
 * Switches a fallen hat between two behaviours according to where it lies. The template owns both
 * behaviour templates, and onOwnerLoaded builds the live ones from them and starts the hat
 * behaviour. Each update then looks for a fluid region while the hat behaviour is current, or
 * watches the swim time while the fluid one is, and hands over to the base update last.
 */
#include "game/ai/enemies/Tav_CrumblerHatAIComponent.h"

#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

namespace {

constexpr NameId kFluidRegion{0x4b05aaa2u};

}  // namespace

Tav_CrumblerHatAIComponent_Template::~Tav_CrumblerHatAIComponent_Template() {
  // The template owns both, whereas the component only keeps pointers to the behaviours made from
  // them.
  delete m_hatBehavior;
  delete m_fluidBehavior;
}

void Tav_CrumblerHatAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIComponent_Template::serializeFields(s, flags);
  const ClassFactoryMap* behaviors = aiBehaviorTemplateFactory();
  serializePolymorphicBehaviorTemplate(s, "hatBehavior", m_hatBehavior, behaviors, flags);
  serializePolymorphicBehaviorTemplate(s, "fluidBehavior", m_fluidBehavior, behaviors, flags);
}

ActorComponent* Tav_CrumblerHatAIComponent_Template::createComponent() const {
  return new Tav_CrumblerHatAIComponent();
}

ClassId Tav_CrumblerHatAIComponent_Template::getComponentClassId() const {
  return Tav_CrumblerHatAIComponent::kClassId;
}

void Tav_CrumblerHatAIComponent::onOwnerLoaded(LoadMode mode) {
  const auto* t = dynamic_cast<const Tav_CrumblerHatAIComponent_Template*>(m_template);
  if (t != nullptr) {
    m_hatBehavior = addBehaviorFromTemplate(t->m_hatBehavior);
    m_fluidBehavior = addBehaviorFromTemplate(t->m_fluidBehavior);
  }
  Tav_AIComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_physComponent = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  switchBehavior(m_hatBehavior, 0);
  // the hat lies however it fell: its angle no longer follows the edge under it
  if (m_physComponent != nullptr) m_physComponent->m_orientActor = 0;
}

void Tav_CrumblerHatAIComponent::update(float dt) {
  auto* fluid = dynamic_cast<Tav_IFluidBehavior*>(m_fluidBehavior);
  if (m_actor != nullptr && m_hatBehavior != nullptr && m_currentBehavior == m_hatBehavior) {
    const Vector3 pos = m_actor->getPos();
    // The depth is rounded to a whole layer for the lookup, so a hat at z 1.2 searches layer 1.
    PolyLine* region = findRegionOfType(roundToNearest(pos.z), kFluidRegion, Vector2(pos.x, pos.y));
    if (region != nullptr && fluid != nullptr) {
      // The polyline is set before the switch, so the fluid behaviour already knows its region
      // when it becomes current.
      fluid->changeSwimPolyline(region->getHandle());
      switchBehavior(m_fluidBehavior, 0);
    }
  } else if (fluid != nullptr && m_currentBehavior == m_fluidBehavior && fluid->getSwimTime() > kFluidTime) {
    // The region is not tested here: a hat still in fluid goes back to its hat behaviour and can
    // be sent swimming again at the next update.
    switchBehavior(m_hatBehavior, 0);
  }
  Tav_AIComponent::update(dt);
}

}  // namespace ORV
