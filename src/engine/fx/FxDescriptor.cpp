/*
 * Exchanges an effect record with a serializer and works out which kinds of effect it can start.
 * The order of the calls in serializeFields is the stream layout, so moving one changes how
 * existing data is read. Serializing leaves m_targetMask alone, so computeTargetMask has to run
 * after the names are filled or changed.
 */
#include "engine/fx/FxDescriptor.h"

#include "engine/core/SerializeContainers.h"

namespace ORV {

void FxDescriptor::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("FxDescriptor")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

void FxDescriptor::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeNameId("name", m_name);
  serializer.serializeI32("stopOnEnd", m_stopOnEnd);
  serializer.serializeI32("once", m_once);
  serializer.serializeI32("attach", m_attach);
  serializer.serializeI32("speedScaled", m_speedScaled);
  serializer.serializeI32("followAngle", m_followAngle);
  serializer.serializeNameId("bone", m_bone);
  serializer.serializeI32("boneOrientation", m_boneOrientation);
  serializer.serializeNameId("sound", m_sound);
  serializer.serializeNameId("particleEffect", m_particleEffect);
  serializer.serializeI32("wordF", m_wordF);
  serializeNameIdVector(serializer, "extraSounds", m_extraSounds);
  serializeNameIdVector(serializer, "extraParticleEffects", m_extraParticleEffects);
  serializer.serializeNameId("ownerKey", m_ownerKey);
}

// One valid name is enough for its bit, whether main or extra. A record with no sound and a single
// valid extra particle effect gives 0 | 4 = 4.
void FxDescriptor::computeTargetMask() {
  bool sound = m_sound.isValid();
  for (NameId name : m_extraSounds) sound = sound || name.isValid();
  bool particles = m_particleEffect.isValid();
  for (NameId name : m_extraParticleEffects) particles = particles || name.isValid();
  m_targetMask = (sound ? kTargetSound : 0u) | (particles ? kTargetParticles : 0u);
}

}  // namespace ORV
