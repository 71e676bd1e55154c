#pragma once
// AnimPatchDrawList: the patches an animated instance draws, back to front.
// Built from the pose's patch sets (a track's template frame with the
// visibility of each of its template pairs), rebuilt only when those or the
// variant key change; every update poses the templates' patch points from the
// pose's bone states and re-sorts the entries by the summed layer values of
// their points (nearly sorted from the frame before, so an exchange sort).
//
// The pose owns what the list reads and writes; update takes it explicitly:
// its bone states, its transform record, its patch sets, its patch point
// storage and its split index (the count of leading entries drawn at the back
// depth; -1 when unused).
//
// Posing uses one program-wide scratch array of bone frames: posings never run
// at the same time (main thread only).

#include <cstdint>
#include <vector>

#include "engine/animation/AnimSkeleton.h"

namespace ORV {

class AnimTemplate;
class AnimTrackRef;
struct AnimPatch;
struct AnimTrackTemplateFrame;

/// One posed patch point.
struct AnimPosedPatchPoint {
  Vector2 m_position{0.0f, 0.0f};
  /// Unit tangent, or (0, 0) when too short to have a direction.
  Vector2 m_tangent{0.0f, 0.0f};
  float m_layer = 0.0f;
  float m_extra = 0.0f;
  /// 1 when the bone's scale mirrors it.
  std::int32_t m_flipped = 0;
};

/// A skeleton bone as the patch points riding on it see it.
struct AnimPatchBoneFrame {
  Vector2 m_origin{0.0f, 0.0f};
  /// Bone end minus origin.
  Vector2 m_axis{0.0f, 0.0f};
  Vector2 m_normal{0.0f, 0.0f};
  float m_factor = 0.0f;
  float m_layer = 0.0f;
  float m_extra = 0.0f;
  std::uint32_t m_flipped = 0;
};

/// A template frame of a playing track and the visibility of its pairs
/// (empty: every pair visible).
struct AnimPatchSet {
  const AnimTrackTemplateFrame* m_frame = nullptr;
  std::vector<std::uint8_t> m_visibility;
  /// The track the frame belongs to (its templates are found through it).
  const AnimTrackRef* m_track = nullptr;

  /// Same frame and visibility (the track is not compared).
  bool sameAs(const AnimPatchSet& other) const {
    return m_frame == other.m_frame && m_visibility == other.m_visibility;
  }
};

class AnimPatchDrawList {
 public:
  struct Entry {
    const AnimPatch* patch = nullptr;
    float key = 0.0f;
  };

  /// What update reads and writes of the pose.
  struct Pose {
    const std::vector<AnimBoneState>* states = nullptr;
    AnimPoseFrame* frame = nullptr;
    const std::vector<AnimPatchSet>* sets = nullptr;
    std::int32_t variantKey = -1;
    std::vector<AnimPosedPatchPoint>* points = nullptr;
    /// Leading entries with a negative key; -1 leaves it unused.
    std::int32_t* split = nullptr;
  };

  /// Rebuilds when needed, poses every patch point, sorts and sets the split.
  void update(const Pose& pose);
  /// Rebuilds the entries unless sets and variantKey are those of the last build; true when rebuilt.
  bool rebuild(const std::vector<AnimPatchSet>& sets, std::int32_t variantKey);

  const std::vector<Entry>& getEntries() const { return m_entries; }
  std::int32_t getVariantKey() const { return m_variantKey; }
  /// Where a template's points start in the pose's storage after the last update, or -1.
  std::int32_t findPosedRange(const AnimTemplate* tpl) const;

 private:
  void appendTemplatePatches(const AnimPatchSet& set, std::int32_t variantKey);
  void poseTemplates(const AnimPatchSet& set, const Pose& pose);
  void sortEntries();

  std::vector<Entry> m_entries;
  std::vector<AnimPatchSet> m_sets;
  std::int32_t m_variantKey = -1;
  /// Each posed template and the start of its points in the pose's storage.
  std::vector<std::pair<const AnimTemplate*, std::uint32_t>> m_posed;
};

}  // namespace ORV
