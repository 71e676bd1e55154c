/*
 * Carries a swinging rope's tuning from the template stream to the soft platform that simulates
 * it. The template reads its base fields and then its own; createSoftPlatform copies those values,
 * with the instance's initial angle, into a new SwingSoftPlatform. No stepping happens here, and
 * after creation only the tilt is written again, by a live edit.
 */
#include "game/level/Tav_SwingRopeComponent.h"

#include "engine/core/CSerializerObject.h"
#include "engine/physics/platforms/SwingSoftPlatform.h"

namespace ORV {

void Tav_SwingRopeComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  SoftPlatformComponent_Template::serializeFields(s, flags);
  s.serializeAngle("maxSwingAngle", m_maxSwingAngle);
  s.serializeF32("pushForce", m_pushForce);
  s.serializeF32("sidePushForce", m_sidePushForce);
  s.serializeF32("loadedDamping", m_loadedDamping);
  s.serializeF32("freeDamping", m_freeDamping);
  s.serializeF32("swingParam1", m_swingParam1);
  s.serializeF32("swingParam2", m_swingParam2);
  s.serializeI32("swingFlag1", m_swingFlag1);
  s.serializeI32("swingFlag2", m_swingFlag2);
  s.serializeI32("attachMode", m_attachMode);
}

ActorComponent* Tav_SwingRopeComponent_Template::createComponent() const {
  return new Tav_SwingRopeComponent();
}

ClassId Tav_SwingRopeComponent_Template::getComponentClassId() const {
  return Tav_SwingRopeComponent::kClassId;
}

void Tav_SwingRopeComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  SoftPlatformComponent::serializeFields(s, flags);
  // Without the initial-values flag the angle is neither read nor written, so m_initialAngle keeps
  // the value it had.
  if ((flags & SerializeFlags::kInitialValues) == 0) return;
  s.serializeAngle("initialAngle", m_initialAngle);
  if ((flags & SerializeFlags::kLiveEditApply) != 0 && s.isReading() &&
      (flags & SerializeFlags::kCheckpointLoad) == 0) {
    // The cast gives null while no swinging platform exists; the new angle then reaches the rope
    // through createSoftPlatform, which reads m_initialAngle.
    if (auto* swing = dynamic_cast<SwingSoftPlatform*>(getSoftPlatform()))
      swing->m_tiltAngle = m_initialAngle;
  }
}

std::unique_ptr<SoftPlatform> Tav_SwingRopeComponent::createSoftPlatform() {
  auto swing = std::make_unique<SwingSoftPlatform>();
  // A missing template, or one of another type, falls back to the defaults in the header, so each
  // copied setting still gets a value.
  static const Tav_SwingRopeComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_SwingRopeComponent_Template*>(m_template);
  const Tav_SwingRopeComponent_Template& t = data != nullptr ? *data : kDefaults;
  swing->m_maxSwingAngle = t.m_maxSwingAngle;
  swing->m_pullFactor = t.m_pushForce;
  swing->m_swingDamping = t.m_loadedDamping;
  swing->m_idleDamping = t.m_freeDamping;
  swing->m_pushGain = t.m_swingParam1;
  swing->m_pushDuration = t.m_swingParam2;
  swing->m_swingOnSizeCode1 = std::uint32_t(t.m_swingFlag1);
  swing->m_swingOnSizeCode0 = std::uint32_t(t.m_swingFlag2);
  swing->m_stackHangersByParticle = std::uint32_t(t.m_attachMode);
  swing->m_tiltAngle = m_initialAngle;
  return swing;
}

}  // namespace ORV
