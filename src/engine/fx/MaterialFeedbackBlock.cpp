/*
 * Exchanges a material's feedback block and answers which effect replaces another. The pairs in
 * m_replacements are the stored form and m_replacementMap is the lookup built from them, so a
 * change made through replacements() reaches mapEffect only after the next rebuild, which happens
 * in a load with initial values.
 */
#include "engine/fx/MaterialFeedbackBlock.h"

#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

void MaterialFeedbackBlock::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializeContainer(
      serializer, "replacements", m_replacements,
      [](CSerializerObject& s, std::pair<NameId, NameId>& pair) {
        s.serializeNameId("effect", pair.first);
        s.serializeNameId("replacement", pair.second);
      },
      8);
  serializer.serializeNameId("defaultEffect", m_defaultEffect);
  FeedbackFXManager_Template::serializeSoundDescriptors(serializer, m_sounds, flags);
  FeedbackFXManager_Template::serializeFxBankDescriptors(serializer, m_fxBanks, flags);
  FeedbackFXManager_Template::serializeArchetypes(serializer, m_archetypes, flags);
  if ((flags & SerializeFlags::kInitialValues) != 0 && serializer.runsLoadSteps()) rebuildMap();
}

NameId MaterialFeedbackBlock::mapEffect(NameId effect) const {
  auto it = m_replacementMap.find(effect.value());
  return it != m_replacementMap.end() ? it->second : m_defaultEffect;
}

// When an effect is listed twice, the later pair wins.
void MaterialFeedbackBlock::rebuildMap() {
  m_replacementMap.clear();
  for (const auto& [effect, replacement] : m_replacements) m_replacementMap[effect.value()] = replacement;
}

}  // namespace ORV
