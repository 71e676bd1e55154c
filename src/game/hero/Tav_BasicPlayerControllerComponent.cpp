/*
 * Reads the weighted directions of the player controller's template and turns them, once its actor
 * has loaded, into running weight totals and unit vectors. The component keeps pointers into the
 * template's rows, so the template must outlive it and its row list must not change size
 * meanwhile.
 */
#include "game/hero/Tav_BasicPlayerControllerComponent.h"

#include <cmath>

#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

// ---- template ----------------------------------------------------------------------

void Tav_BasicPlayerControllerComponent_Template::DirectionRow::serialize(CSerializerObject& serializer,
                                                                          std::uint32_t /*flags*/) {
  serializer.serializeF32("weight", m_weight);
  serializer.serializeAngle("angle", m_angleRad);
  serializer.serializeF32("value", m_value);
}

void Tav_BasicPlayerControllerComponent_Template::serializeFields(CSerializerObject& serializer,
                                                                  std::uint32_t flags) {
  PlayerControllerComponent_Template::serializeFields(serializer, flags);
  // a row holds three 4-byte values
  serializeObjectContainer(serializer, "directionRows", m_directionRows, flags, 12);
  serializer.serializeFilePath("directionSetPath", m_directionSetPath);
}

ActorComponent* Tav_BasicPlayerControllerComponent_Template::createComponent() const {
  return new Tav_BasicPlayerControllerComponent();
}

ClassId Tav_BasicPlayerControllerComponent_Template::getComponentClassId() const {
  return Tav_BasicPlayerControllerComponent::kClassId;
}

// ---- component ---------------------------------------------------------------------

void Tav_BasicPlayerControllerComponent::onOwnerLoaded(LoadMode mode) {
  PlayerControllerComponent::onOwnerLoaded(mode);
  // A list that already has entries is kept on a reload. A template without rows leaves it empty,
  // and the next load simply builds nothing again.
  if (m_directions.empty()) buildDirections();
  // the player's bones are read every frame (effects, punches), also off screen
  if (animated() != nullptr) animated()->m_forceFullPose = 1;
}

void Tav_BasicPlayerControllerComponent::buildDirections() {
  const auto* data = dynamic_cast<const Tav_BasicPlayerControllerComponent_Template*>(m_template);
  // Reset before the template test, so a component without this kind of template ends with a total
  // of 0 and no directions.
  m_totalWeight = 0.0f;
  if (data == nullptr) return;
  m_directions.reserve(data->m_directionRows.size());
  for (const Tav_BasicPlayerControllerComponent_Template::DirectionRow& row : data->m_directionRows) {
    // Added before the entry is made, so each entry's total includes its own weight: weights 1, 2
    // and 1 give 1, 3 and 4.
    m_totalWeight += row.m_weight;
    m_directions.push_back(
        Direction{&row, m_totalWeight, Vector2(std::cos(row.m_angleRad), std::sin(row.m_angleRad))});
  }
}

}  // namespace ORV
