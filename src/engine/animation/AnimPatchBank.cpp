/*
 * Loads and saves a bank of patch templates and binds their bones to a skeleton by name. A read
 * takes two steps: serialize builds the templates but keeps the patches' links as raw ids in
 * m_pending, and postLoad turns those ids into pointers, so patches have no points until it has
 * run. afterLoad then has to number the bones before the first ensureBound. Bad links or counts
 * fail the archive, which stops the reading loops.
 */
#include "engine/animation/AnimPatchBank.h"

#include <string>

namespace ORV {

// ---- template --------------------------------------------------------------------------

void AnimTemplate::bindToSkeleton(const AnimSkeleton& skeleton) {
  // Starts as bound and is cleared by a single missing bone. The loop still goes on, so the other
  // bones get their skeleton index. A template without bones counts as bound.
  m_bound = 1;
  for (AnimBone& bone : m_bones) {
    bone.m_orderPosition = skeleton.getBoneIndex(bone.m_name);
    if (bone.m_orderPosition == -1) m_bound = 0;
  }
  // Recorded even when a bone was missing, so ensureBound does not search the same skeleton again
  // on each call.
  m_boundSkeleton = &skeleton;
}

// Skeletons are compared by address, so a template used with two skeletons in turn is bound again
// at each change.
bool AnimTemplate::ensureBound(const AnimSkeleton& skeleton) {
  if (m_boundSkeleton != &skeleton) bindToSkeleton(skeleton);
  return isBound();
}

// ---- bank ------------------------------------------------------------------------------

AnimPatchBank::AnimPatchBank() = default;
AnimPatchBank::~AnimPatchBank() = default;

void AnimPatchBank::serialize(MemoryArchive& archive, bool platformFlag) {
  const bool reading = archive.isReading();
  std::uint32_t reserved = 0;
  archive.serializeU32(reserved);
  // Registered before the patches are read, because postLoad compares each patch's bank link with
  // this object.
  archive.registerLinkedObject(this);
  archive.serializeF32(m_storedValue);
  m_templateTable.serialize(archive, "template table");

  std::uint32_t count = std::uint32_t(m_templates.size());
  if (reading) {
    m_templates.clear();
    m_pending.clear();
    // two tables, ratio, bones, rest pose, points, patches: 32 bytes at least
    count = readRecordCount(archive, 32, "templates");
    // One list of raw links per template, parallel to m_templates. When reading fails early,
    // m_templates can be the shorter of the two.
    m_pending.resize(count);
  } else {
    archive.serializeU32(count);
  }
  for (std::uint32_t t = 0; t < count && !archive.hasFailed(); ++t) {
    // Templates are held by pointer, so growing the vector does not move a template or the bones
    // and points that links refer to.
    if (reading) m_templates.push_back(std::make_unique<AnimTemplate>());
    AnimTemplate& tpl = *m_templates[t];
    tpl.m_boneTable.serialize(archive, "template bone table");
    archive.serializeF32(tpl.m_lengthRatio);
    serializeAnimBones(archive, tpl.m_bones);
    serializeAnimRestPose(archive, tpl.m_restPose);
    // Bones and rest states are paired by position, so the two counts have to agree.
    if (reading && !archive.hasFailed() && tpl.m_restPose.size() != tpl.m_bones.size()) {
      archive.fail("template " + std::to_string(t) + " has " + std::to_string(tpl.m_restPose.size()) +
                   " rest states for " + std::to_string(tpl.m_bones.size()) + " bones");
    }

    serializeRecordArray(archive, tpl.m_points, 44, "patch points", [&](MemoryArchive& a, AnimPatchPoint& p) {
      a.registerLinkedObject(&p);
      a.serializeU32(p.m_index);
      serializeVector2(a, p.m_uv);
      serializeVector2(a, p.m_uvTangent);
      a.serializeLinkedPointer(p.m_bone);
      serializeVector2(a, p.m_localPosition);
      serializeVector2(a, p.m_localTangent);
      if (!a.isReading() || a.hasFailed()) return;
      // the bone precedes the point, so its link resolves now; it must be a bone of this template
      if (indexInArray(tpl.m_bones, p.m_bone) < 0) {
        // Cleared so that a failed point does not keep a pointer to a bone outside its template.
        p.m_bone = nullptr;
        a.fail("patch point of template " + std::to_string(t) + " names no bone of its template");
      } else if (p.m_index >= tpl.m_points.size()) {
        a.fail("patch point index " + std::to_string(p.m_index) + " past the template's points");
      }
    });

    std::vector<PendingLinks>* pending = reading ? &m_pending[t] : nullptr;
    std::uint32_t patchCount = std::uint32_t(tpl.m_patches.size());
    if (reading) {
      tpl.m_patches.clear();
      // The smallest patch takes 9 bytes: 4 for the bank link, 4 for the template index and 1 for
      // a point count of 0.
      patchCount = readRecordCount(archive, 9, "patches");
      tpl.m_patches.resize(patchCount);
      pending->resize(patchCount);
    } else {
      archive.serializeU32(patchCount);
    }
    for (std::uint32_t i = 0; i < patchCount && !archive.hasFailed(); ++i) {
      AnimPatch& patch = tpl.m_patches[i];
      if (reading) {
        PendingLinks& links = (*pending)[i];
        archive.serializeU32(links.bank);
        archive.serializeU32(patch.m_templateIndex);
        archive.serializeU8(patch.m_pointCount);
        // Has to come before the ids are read: links.points has room for 4, so a count of 5 would
        // write past it.
        if (patch.m_pointCount > AnimPatch::kMaxPoints) {
          archive.fail("patch of " + std::to_string(patch.m_pointCount) + " points (at most 4)");
          break;
        }
        for (std::uint32_t k = 0; k < patch.m_pointCount; ++k) archive.serializeU32(links.points[k]);
      } else {
        archive.serializeLinkedPointer(patch.m_bank);
        archive.serializeU32(patch.m_templateIndex);
        archive.serializeU8(patch.m_pointCount);
        for (std::uint32_t k = 0; k < patch.m_pointCount && k < AnimPatch::kMaxPoints; ++k) {
          archive.serializeLinkedPointer(patch.m_points[k]);
        }
      }
    }
  }
  // Waits until the last template is read, because a patch of template 0 may name template 2,
  // which is not in m_templates at that time. With 3 templates, index 2 passes and 3 fails.
  if (reading && !archive.hasFailed()) {
    for (std::size_t t = 0; t < m_templates.size(); ++t) {
      for (const AnimPatch& patch : m_templates[t]->m_patches) {
        if (patch.m_templateIndex >= m_templates.size()) {
          archive.fail("patch of template " + std::to_string(t) + " names template " +
                       std::to_string(patch.m_templateIndex) + " of " + std::to_string(m_templates.size()));
          return;
        }
      }
    }
  }
}

// Looks up the ids serialize kept and accepts a point only when it lies in the patch's own
// template. The first bad point fails the archive and leaves the remaining patches unresolved. The
// ids are dropped at the end, so a second call changes nothing.
void AnimPatchBank::postLoad(MemoryArchive& archive) {
  const PointerLinkMap* links = archive.getLinkMap();
  for (std::size_t t = 0; t < m_templates.size() && t < m_pending.size(); ++t) {
    AnimTemplate& tpl = *m_templates[t];
    for (std::size_t i = 0; i < tpl.m_patches.size() && i < m_pending[t].size(); ++i) {
      AnimPatch& patch = tpl.m_patches[i];
      const PendingLinks& pending = m_pending[t][i];
      // a bank link that names anything but this bank is absent
      patch.m_bank = links->find(pending.bank) == this ? this : nullptr;
      for (std::uint32_t k = 0; k < patch.m_pointCount; ++k) {
        const std::int64_t point = indexInArray(tpl.m_points, links->find(pending.points[k]));
        if (point < 0) {
          archive.fail("patch " + std::to_string(i) + " of template " + std::to_string(t) +
                       " names no point of its template");
          m_pending.clear();
          return;
        }
        patch.m_points[k] = &tpl.m_points[std::size_t(point)];
      }
    }
  }
  m_pending.clear();
}

// Frees the patches that draw list entries point to, along with their points and bones.
// m_storedValue and m_texture keep their values.
void AnimPatchBank::clear() {
  m_templates.clear();
  m_templateTable.clear();
  m_pending.clear();
}

// An order position of -1 means bound to no skeleton bone. This must run before binding: it leaves
// m_boundSkeleton alone, so ensureBound would not restore positions erased here for that same
// skeleton.
void AnimPatchBank::afterLoad(const WideString& path, const WideString& platform, std::uint32_t extra) {
  for (auto& tpl : m_templates) {
    for (std::size_t i = 0; i < tpl->m_bones.size(); ++i) {
      tpl->m_bones[i].m_orderPosition = -1;
      tpl->m_bones[i].m_index = std::int32_t(i);
    }
  }
}

// The name table is stored apart from the templates, so the index it gives is checked against
// their number.
AnimTemplate* AnimPatchBank::findTemplate(NameId name) const {
  const std::int32_t index = m_templateTable.find(name);
  return index >= 0 && std::size_t(index) < m_templates.size() ? m_templates[std::size_t(index)].get()
                                                               : nullptr;
}

}  // namespace ORV
