#pragma once
// MaterialFeedbackBlock: the optional feedback block a game material carries
// behind its presence word: the material's own effect names for some effects
// (a map rebuilt from the pairs after each exchange) and its default effect.
//
// The block's sound descriptors, FX bank descriptors and archetype tree are
// carried by the format but not consulted; until the feedback FX manager's
// descriptor records exist here, only empty lists are accepted: a block that
// holds any of them fails its file with a message naming the list.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/NameId.h"

namespace ORV {

class CSerializerObject;

class MaterialFeedbackBlock final {
 public:
  MaterialFeedbackBlock() = default;
  MaterialFeedbackBlock(const MaterialFeedbackBlock&) = delete;
  MaterialFeedbackBlock& operator=(const MaterialFeedbackBlock&) = delete;

  /// The block's fields in stream order (one group opened by the caller).
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags);

  /// The material's own name for effect, or the default effect when the block
  /// has no replacement for it.
  NameId mapEffect(NameId effect) const;

  std::vector<std::pair<NameId, NameId>>& replacements() { return m_replacements; }
  NameId getDefaultEffect() const { return m_defaultEffect; }
  void setDefaultEffect(NameId effect) { m_defaultEffect = effect; }

 private:
  void rebuildMap();

  std::vector<std::pair<NameId, NameId>> m_replacements;
  NameId m_defaultEffect;
  std::map<std::uint32_t, NameId> m_replacementMap;
};

}  // namespace ORV
