/*
 * Turns the patch sets of a pose into a list of patches sorted by layer, along with the posed
 * points they are drawn from. An update refreshes the list if the sets or the variant changed,
 * poses each bound template's points once, sums point layers into a key per patch and sorts by it.
 * m_posed links the steps: it records where a template's points start in the shared point array,
 * and the keys are read through it. Posing therefore has to come before the keys, and the keys
 * before the sort and the split.
 */
#include "engine/animation/AnimPatchDrawList.h"

#include <cmath>
#include <utility>

#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimTrack.h"
#include "engine/animation/AnimTrackRef.h"

namespace ORV {

namespace {

/// The bone frames of the posing in progress, one per skeleton bone, shared by every list.
std::vector<AnimPatchBoneFrame>& scratchFrames() {
  // Kept between calls to reuse the memory, so a frame holds old values until the current template
  // has written it.
  static std::vector<AnimPatchBoneFrame> frames;
  return frames;
}

/// p projected on the frame's unit axes, y scaled by factor (r or 1 / r).
Vector2 reproject(Vector2 p, const AnimPoseFrame& frame, float yFactor) {
  // With the origin at (0, 0), axes along x and y and a factor of 2, (3, 4) becomes (3, 8).
  // Calling it again with 1 / 2 gives (3, 4) back.
  const Vector2 rel = p - frame.m_origin;
  return frame.m_origin + frame.m_xAxis * rel.dot(frame.m_xAxis) +
         frame.m_yAxis * (rel.dot(frame.m_yAxis) * yFactor);
}

}  // namespace

// Returns false and keeps the entries, in their last sorted order, when the sets and the variant
// are unchanged. The sets are copied for the next comparison.
bool AnimPatchDrawList::rebuild(const std::vector<AnimPatchSet>& sets, std::int32_t variantKey) {
  if (variantKey == m_variantKey && sets.size() == m_sets.size()) {
    bool same = true;
    for (std::size_t i = 0; i < sets.size() && same; ++i) same = sets[i].sameAs(m_sets[i]);
    if (same) return false;
  }
  m_entries.clear();
  for (const AnimPatchSet& set : sets) {
    if (set.m_frame != nullptr) appendTemplatePatches(set, variantKey);
  }
  m_sets = sets;
  m_variantKey = variantKey;
  return true;
}

void AnimPatchDrawList::appendTemplatePatches(const AnimPatchSet& set, std::int32_t variantKey) {
  if (set.m_track == nullptr) return;
  const std::vector<AnimTemplateRef>& pairs = set.m_frame->m_templates;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // An empty visibility list shows every template, while in a filled one a zero or missing byte
    // hides it. With {1, 0} and three templates, only the first is added.
    if (!set.m_visibility.empty() && (i >= set.m_visibility.size() || set.m_visibility[i] == 0)) continue;
    AnimTemplate* tpl = nullptr;
    if (!set.m_track->findPatchTemplate(pairs[i], tpl, variantKey)) continue;
    m_entries.reserve(m_entries.size() + tpl->m_patches.size());
    for (const AnimPatch& patch : tpl->m_patches) m_entries.push_back({&patch, 0.0f});
  }
}

void AnimPatchDrawList::update(const Pose& pose) {
  // Comes first because poseTemplates reads the frame's axes, ratio and mirroring.
  pose.frame->finalize();
  rebuild(*pose.sets, pose.variantKey);
  // A split of -1 means the caller wants none and is left alone. Otherwise it becomes 0 here, so
  // the early return below leaves a valid value.
  if (pose.split != nullptr && *pose.split != -1) *pose.split = 0;
  m_posed.clear();
  if (pose.sets->empty() || pose.states->empty()) return;

  pose.points->clear();
  for (const AnimPatchSet& set : *pose.sets) {
    if (set.m_frame != nullptr && set.m_track != nullptr) poseTemplates(set, pose);
  }

  for (Entry& entry : m_entries) {
    const AnimPatch& patch = *entry.patch;
    if (patch.m_bank == nullptr || patch.m_templateIndex >= patch.m_bank->m_templates.size()) continue;
    const AnimTemplate* tpl = patch.m_bank->m_templates[patch.m_templateIndex].get();
    const std::int32_t start = findPosedRange(tpl);
    if (!tpl->isBound() || start < 0) continue;
    float key = 0.0f;
    for (std::uint32_t k = 0; k < patch.m_pointCount && k < AnimPatch::kMaxPoints; ++k) {
      // m_index counts within the template, so the template's start is added: point 2 of a
      // template starting at 4 is record 6.
      const std::size_t at = std::size_t(start) + patch.m_points[k]->m_index;
      if (at < pose.points->size()) key += (*pose.points)[at].m_layer;
    }
    // Doubling puts two-point patches on the scale of four-point ones: layers 1 and 1 give 4, the
    // same as four points on layer 1.
    entry.key = patch.m_pointCount == 4 ? key : key * 2.0f;
  }
  sortEntries();

  // The sort has put the negative keys first, so their count is where the list divides: keys -4,
  // -2, 0, 6 give 2.
  if (pose.split != nullptr && *pose.split != -1) {
    std::int32_t negative = 0;
    while (std::size_t(negative) < m_entries.size() && m_entries[std::size_t(negative)].key < 0.0f)
      ++negative;
    *pose.split = negative;
  }
}

// Works template by template: first a frame for each of its bones, then its points placed on those
// frames. The frames cannot be shared between templates, since m_factor depends on the template's
// length ratio.
void AnimPatchDrawList::poseTemplates(const AnimPatchSet& set, const Pose& pose) {
  const AnimSkeleton* skeleton = set.m_track->getSkeleton();
  if (skeleton == nullptr) return;
  const std::vector<AnimBoneState>& states = *pose.states;
  const AnimPoseFrame& poseFrame = *pose.frame;
  std::vector<AnimPatchBoneFrame>& frames = scratchFrames();
  frames.resize(states.size());
  const float s = poseFrame.m_mirrored ? -1.0f : 1.0f;
  const bool uniform = poseFrame.m_uniform != 0;
  const float r = poseFrame.m_ratio;

  for (const AnimTemplateRef& pair : set.m_frame->m_templates) {
    AnimTemplate* tpl = nullptr;
    if (!set.m_track->findPatchTemplate(pair, tpl, pose.variantKey) || tpl->m_points.empty()) continue;
    if (!tpl->ensureBound(*skeleton)) continue;
    if (findPosedRange(tpl) >= 0) continue;  // posed already through another pair

    for (const AnimBone& bone : tpl->m_bones) {
      const std::int32_t k = bone.m_orderPosition;
      // The point loop below makes the same test, so a frame left unwritten here is not read for
      // this template.
      if (k < 0 || std::size_t(k) >= states.size()) continue;
      const AnimBoneState& st = states[std::size_t(k)];
      AnimPatchBoneFrame& f = frames[std::size_t(k)];
      // Not normalised: a local x of 0 lands on the bone's origin and 1 on its end.
      const Vector2 a = st.m_worldEnd - st.m_worldOrigin;
      if (uniform) {
        f.m_origin = st.m_worldOrigin;
        f.m_axis = a;
      } else {
        // Without uniform scale the bone is first stretched by r along the frame's y axis, so that
        // the normal is perpendicular in that space. With r = 2, (1, 3) becomes (1, 6).
        f.m_axis =
            poseFrame.m_xAxis * poseFrame.m_xAxis.dot(a) + poseFrame.m_yAxis * (r * poseFrame.m_yAxis.dot(a));
        f.m_origin = reproject(st.m_worldOrigin, poseFrame, r);
      }
      // A negative scale on just one axis puts the normal on the other side of the bone, and so
      // does mirroring. An axis of (2, 0) has the normal (0, 2), or (0, -2) with one of the two,
      // and (0, 2) again with both. m_flipped records the scale's part alone.
      if (st.m_localScale.x * st.m_localScale.y >= 0.0f) {
        f.m_normal = Vector2(-s * f.m_axis.y, s * f.m_axis.x);
        f.m_flipped = 0;
      } else {
        f.m_normal = Vector2(s * f.m_axis.y, -s * f.m_axis.x);
        f.m_flipped = 1;
      }
      // The normal is as long as the posed bone, so this divides the length out and stretching a
      // bone does not widen its patch. With a ratio of 1, length 2, scale (3, 1) and a world
      // length of 6, the factor is 1/6 and a local y of 1 lies 1 unit across. The side is already
      // in the normal, hence the absolute value.
      f.m_factor = std::fabs(tpl->m_lengthRatio * st.m_localScale.y / (st.m_length * st.m_localScale.x));
      f.m_layer = st.m_layer;
      f.m_extra = st.m_extra;
    }

    const std::uint32_t start = std::uint32_t(pose.points->size());
    m_posed.emplace_back(tpl, start);
    // Done before references into the array are taken, as growing it can move the records. Points
    // skipped below keep the default values of a new record.
    pose.points->resize(start + tpl->m_points.size());
    for (std::size_t i = 0; i < tpl->m_points.size(); ++i) {
      const AnimPatchPoint& p = tpl->m_points[i];
      AnimPosedPatchPoint& out = (*pose.points)[start + i];
      const std::int32_t k = p.m_bone != nullptr ? p.m_bone->m_orderPosition : -1;
      if (k < 0 || std::size_t(k) >= states.size()) continue;
      const AnimPatchBoneFrame& f = frames[std::size_t(k)];
      Vector2 position =
          f.m_origin + f.m_axis * p.m_localPosition.x + f.m_normal * (p.m_localPosition.y * f.m_factor);
      Vector2 tangent = f.m_axis * p.m_localTangent.x + f.m_normal * p.m_localTangent.y;
      if (!uniform) {
        position = reproject(position, poseFrame, 1.0f / r);
        tangent = poseFrame.m_xAxis * poseFrame.m_xAxis.dot(tangent) +
                  poseFrame.m_yAxis * (r * poseFrame.m_yAxis.dot(tangent));
      }
      const float length = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y);
      out.m_position = position;
      // A tangent too short to give a direction becomes zero instead of being divided by almost
      // nothing.
      out.m_tangent = length > 1e-5f ? tangent / length : Vector2(0.0f, 0.0f);
      out.m_layer = f.m_layer;
      out.m_extra = f.m_extra;
      out.m_flipped = std::int32_t(f.m_flipped);
    }
  }
}

void AnimPatchDrawList::sortEntries() {
  // alternate passes, swapping only strictly greater neighbours: equal keys keep their order
  if (m_entries.size() < 2) return;
  std::size_t lo = 0;
  // The size test above also keeps this from wrapping round on an empty list.
  std::size_t hi = m_entries.size() - 1;
  bool swapped = true;
  while (swapped && lo < hi) {
    swapped = false;
    for (std::size_t i = lo; i < hi; ++i) {
      if (m_entries[i].key > m_entries[i + 1].key) {
        std::swap(m_entries[i], m_entries[i + 1]);
        swapped = true;
      }
    }
    // The forward pass has carried the greatest key to hi, and the backward pass carries the
    // smallest to lo, so the open range shrinks at both ends. A list still nearly in order from
    // the last update needs few rounds.
    --hi;
    for (std::size_t i = hi; i > lo; --i) {
      if (m_entries[i - 1].key > m_entries[i].key) {
        std::swap(m_entries[i - 1], m_entries[i]);
        swapped = true;
      }
    }
    ++lo;
  }
}

// Gives the index of the template's first posed point, or -1 when it was not posed in this update.
// Templates of 4 and 6 points posed in that order start at 0 and 4.
std::int32_t AnimPatchDrawList::findPosedRange(const AnimTemplate* tpl) const {
  for (const auto& [posed, start] : m_posed) {
    if (posed == tpl) return std::int32_t(start);
  }
  return -1;
}

}  // namespace ORV
