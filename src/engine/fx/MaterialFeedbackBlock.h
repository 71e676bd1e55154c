#pragma once
// MaterialFeedbackBlock: the optional feedback block a game material carries
// behind its presence word: the material's own effect names for some effects
// (a map rebuilt from the pairs after each exchange) and its default effect.
//
// Behind them come sound descriptors, FX bank descriptors and an archetype
// tree in the archetypes file's own layout (the same readers serve both). The
// block owns them and carries them with the material; they are read and written
// back unchanged but never consulted, and never load a resource.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/fx/FeedbackFXManager.h"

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

  std::vector<std::unique_ptr<SoundDescriptor>>& soundDescriptors() { return m_sounds; }
  std::vector<std::unique_ptr<FxBankDescriptor>>& fxBankDescriptors() { return m_fxBanks; }
  FeedbackArchetypes& archetypes() { return m_archetypes; }

 private:
  void rebuildMap();

  std::vector<std::pair<NameId, NameId>> m_replacements;
  NameId m_defaultEffect;
  std::vector<std::unique_ptr<SoundDescriptor>> m_sounds;
  std::vector<std::unique_ptr<FxBankDescriptor>> m_fxBanks;
  FeedbackArchetypes m_archetypes;
  std::map<std::uint32_t, NameId> m_replacementMap;
};

}  // namespace ORV
