#pragma once
// AnimTrackRef: how playing code holds a track: the track resource's handle and
// the patch-bank bindings that sub-animations fill (one per variant key; key -1
// is the fallback). Finding the patch template of a (bank, template) pair looks
// in the variant's binding, then the fallback's, then the track's own banks.

#include <cstdint>
#include <vector>

#include "engine/animation/AnimationSerialize.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class AnimPatchBankResource;
class AnimSkeleton;
class AnimTemplate;
class AnimTrack;
struct AnimTemplateRef;

class AnimTrackRef {
 public:
  /// One variant's textures and banks, with the slot of each bank name.
  struct Binding {
    std::vector<ResourceHandle> m_textures;
    std::vector<AnimPatchBankResource*> m_banks;
    NameIdIndexTable m_bankTable;
  };

  /// The track of the referenced resource, or null while it is not loaded.
  AnimTrack* getTrack() const;
  /// The skeleton of that track, or null while either is not loaded.
  AnimSkeleton* getSkeleton() const;
  /// The template of pair for variantKey; false when none is found.
  bool findPatchTemplate(const AnimTemplateRef& pair, AnimTemplate*& out, std::int32_t variantKey) const;

  ResourceHandle m_track;
  /// Variant key to index in m_bindings.
  NameIdIndexTable m_bindingTable;
  std::vector<Binding> m_bindings;

 private:
  bool findInBinding(std::int32_t variantKey, const AnimTemplateRef& pair, AnimTemplate*& out) const;
};

}  // namespace ORV
