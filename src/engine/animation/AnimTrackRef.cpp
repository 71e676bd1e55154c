/*
 * Resolves (bank, template) pairs to patch templates and applies the results to bones. A lookup
 * tries the binding of the wanted variant, then the binding of key -1, then the track's own banks,
 * and the first hit wins. Both template-frame methods run this lookup for their pairs, one to set
 * bone lengths and one to mark the pairs that touch a bone mask. A lookup through a binding also
 * sets the texture of the bank it reaches, so it changes that bank although the methods are const.
 */
#include "engine/animation/AnimTrackRef.h"

#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimResources.h"
#include "engine/animation/AnimTrack.h"

namespace ORV {

AnimTrack* AnimTrackRef::getTrack() const {
  Resource* resource = m_track.get();
  // The type test guards the static_cast below: a handle to another kind of resource gives null,
  // just like an empty one.
  if (resource == nullptr || resource->getType() != ResourceType::kAnimTrack) return nullptr;
  return static_cast<AnimTrackResource*>(resource)->getTrack();
}

AnimSkeleton* AnimTrackRef::getSkeleton() const {
  const AnimTrack* track = getTrack();
  return track != nullptr ? track->getSkeleton() : nullptr;
}

bool AnimTrackRef::findInBinding(std::int32_t variantKey, const AnimTemplateRef& pair,
                                 AnimTemplate*& out) const {
  // The signed key is looked up by its bit pattern, so the fallback key -1 is stored as
  // 0xFFFFFFFF.
  const std::int32_t index = m_bindingTable.find(NameId(std::uint32_t(variantKey)));
  if (index < 0 || std::size_t(index) >= m_bindings.size()) return false;
  const Binding& binding = m_bindings[std::size_t(index)];
  const std::int32_t slot = binding.m_bankTable.find(pair.m_bank);
  if (slot < 0 || std::size_t(slot) >= binding.m_banks.size()) return false;
  const AnimPatchBankResource* resource = binding.m_banks[std::size_t(slot)];
  AnimPatchBank* bank = resource != nullptr ? resource->getBank() : nullptr;
  if (bank == nullptr) return false;
  // A bank takes its texture from the same slot of this binding, or an empty handle when the
  // texture list is shorter. This happens before the template search, so it holds even if that
  // search fails.
  bank->m_texture = std::size_t(slot) < binding.m_textures.size() ? binding.m_textures[std::size_t(slot)]
                                                                  : ResourceHandle();
  AnimTemplate* found = bank->findTemplate(pair.m_template);
  if (found == nullptr) return false;
  out = found;
  return true;
}

bool AnimTrackRef::findPatchTemplate(const AnimTemplateRef& pair, AnimTemplate*& out,
                                     std::int32_t variantKey) const {
  if (findInBinding(variantKey, pair, out)) return true;
  // A key of -1 was already tried by the line above, so the fallback is searched only for other
  // keys.
  if (variantKey != -1 && findInBinding(-1, pair, out)) return true;
  const AnimTrack* track = getTrack();
  if (track == nullptr) return false;
  const std::int32_t index = track->m_patchBankTable.find(pair.m_bank);
  if (index < 0) return false;
  const AnimPatchBank* bank = track->getPatchBank(std::uint32_t(index));
  AnimTemplate* found = bank != nullptr ? bank->findTemplate(pair.m_template) : nullptr;
  if (found == nullptr) return false;
  out = found;
  return true;
}

// ---- template frames -------------------------------------------------------------------------

void AnimTrackTemplateFrame::applyBoneLengths(std::vector<AnimBoneState>& states, const AnimTrackRef& ref,
                                              std::int32_t variantKey) const {
  const AnimSkeleton* skeleton = ref.getSkeleton();
  if (skeleton == nullptr) return;
  for (const AnimTemplateRef& pair : m_templates) {
    AnimTemplate* tpl = nullptr;
    if (!ref.findPatchTemplate(pair, tpl, variantKey) || !tpl->ensureBound(*skeleton)) continue;
    // Bones and rest pose are matched by index, and the shorter list ends the loop. With a ratio
    // of 2 and a rest length of 0.5 the bone gets 1.0; when two templates share a bone, the later
    // pair wins.
    for (std::size_t i = 0; i < tpl->m_bones.size() && i < tpl->m_restPose.size(); ++i) {
      const std::int32_t bone = tpl->m_bones[i].m_orderPosition;
      if (bone >= 0 && std::size_t(bone) < states.size()) {
        states[std::size_t(bone)].m_length = tpl->m_lengthRatio * tpl->m_restPose[i].m_length;
      }
    }
  }
}

void AnimTrackTemplateFrame::filterByBoneMask(const AnimTrackRef& ref, const std::vector<std::uint8_t>& mask,
                                              std::vector<std::uint8_t>& visibility,
                                              std::int32_t variantKey) const {
  const AnimSkeleton* skeleton = ref.getSkeleton();
  if (skeleton == nullptr || mask.empty()) return;
  // One byte per pair, in the order of m_templates. A pair whose template is not found stays 0,
  // while the early return above leaves the caller's vector as it was.
  visibility.assign(m_templates.size(), 0);
  for (std::size_t p = 0; p < m_templates.size(); ++p) {
    AnimTemplate* tpl = nullptr;
    if (!ref.findPatchTemplate(m_templates[p], tpl, variantKey)) continue;
    for (const AnimBone& bone : tpl->m_bones) {
      // Bones are matched by name against the skeleton, so this path needs no ensureBound call,
      // unlike applyBoneLengths.
      const std::int32_t index = skeleton->getBoneIndex(bone.m_name);
      if (index >= 0 && std::size_t(index) < mask.size() && mask[std::size_t(index)] != 0) {
        visibility[p] = 1;
        break;
      }
    }
  }
}

}  // namespace ORV
