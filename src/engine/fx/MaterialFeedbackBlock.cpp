#include "engine/fx/MaterialFeedbackBlock.h"

#include "engine/core/CSerializerObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

namespace {

/// A list whose records this build does not read: its count must be 0.
void serializeEmptyList(CSerializerObject& serializer, const char* name) {
  std::uint32_t count = 0;
  if (!serializer.isReading()) {
    serializer.writeContainerCount(name, 0);
    return;
  }
  if (!serializer.readContainerCount(name, count, 0)) return;
  if (count == 0) return;
  // Elements carry no length, so the rest of the file cannot be found: fail it.
  if (auto* binary = dynamic_cast<CSerializerObjectBinary*>(&serializer)) {
    if (MemoryArchive* archive = binary->getArchive()) {
      archive->fail(std::string("expected an empty ") + name + " list in a material feedback block");
    }
  }
}

}  // namespace

void MaterialFeedbackBlock::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializeContainer(
      serializer, "replacements", m_replacements,
      [](CSerializerObject& s, std::pair<NameId, NameId>& pair) {
        s.serializeNameId("effect", pair.first);
        s.serializeNameId("replacement", pair.second);
      },
      8);
  serializer.serializeNameId("defaultEffect", m_defaultEffect);
  serializeEmptyList(serializer, "soundDescriptors");
  serializeEmptyList(serializer, "fxBankDescriptors");
  serializeEmptyList(serializer, "archetypes");
  if ((flags & SerializeFlags::kInitialValues) != 0 && serializer.runsLoadSteps()) rebuildMap();
}

NameId MaterialFeedbackBlock::mapEffect(NameId effect) const {
  auto it = m_replacementMap.find(effect.value());
  return it != m_replacementMap.end() ? it->second : m_defaultEffect;
}

void MaterialFeedbackBlock::rebuildMap() {
  m_replacementMap.clear();
  for (const auto& [effect, replacement] : m_replacements) m_replacementMap[effect.value()] = replacement;
}

}  // namespace ORV
