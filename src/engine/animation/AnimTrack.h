#pragma once
// AnimTrack: one animation clip for one skeleton. Per-bone keys of angle,
// position and scale (16-bit fixed point against three ranges of the track),
// per-bone keys of a layer and an extra value, lists by frame of the patch
// templates to draw and of the active polylines, marker events by frame, and
// the names of the skeleton and of the patch banks (texture paths) it uses.
// Time is counted in frames at 60 a second; the clip lasts (end + 1) / 60 s.
//
// File layout (big-endian), in order:
//   u32 reserved; f32 end frame;
//   template frames: u32 count, per frame f32 frame, u32 n, n x (NameId bank, NameId template);
//   transform keys: u32 count, per key u16 frame, i16 angle, x, y, scale x, scale y;
//   layer keys: u32 count, per key u16 frame, f32 layer, i16 extra, u32 reserved;
//   f32 angle range, position range, scale range;
//   polyline frames: u32 count, per frame f32 frame, u32 n, n x NameId;
//   key ranges: u32 count, per bone u16 first key, count, first layer key, count;
//   event frames: u32 count, per frame f32 frame, u32 n, n x (u32 kind, marker track form);
//   reference list: u32 count, per record NameId, u32, u32;
//   root positions: u32 count, per frame f32 x, y;
//   track box min, max, patch bounds min, max (Vector2 each);
//   NameId skeleton name, WideString skeleton path;
//   patch bank table; patch bank names: u32 count, per entry NameId, WideString path;
//   u64 stored value; u32 count + that many u64; u32 flags.
//
// Reading refuses (fails the whole file): a key range outside the key arrays,
// a marker kind other than 1..5 (its fields could not be skipped), a path that
// leaves the data root.

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimationSerialize.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

/// Frames a second of an animation track's time (the frame rate the clips were
/// drawn at, not the engine's step, though both are 60).
inline constexpr float kAnimFramesPerSecond = 60.0f;
/// One animation frame in seconds.
inline constexpr float kAnimFrameSeconds = 1.0f / kAnimFramesPerSecond;

class AnimPatchBank;
class AnimPatchBankResource;
class FilePath;

/// A transform key: fixed-point values scaled by the track's ranges (v * range / 32768).
struct AnimBoneKey {
  std::uint16_t m_frame = 0;
  std::int16_t m_angle = 0;
  std::int16_t m_x = 0;
  std::int16_t m_y = 0;
  std::int16_t m_scaleX = 0;
  std::int16_t m_scaleY = 0;
};

/// A layer key; extra = stored i16 / 255.
struct AnimLayerKey {
  std::uint16_t m_frame = 0;
  float m_layer = 0.0f;
  std::int16_t m_extra = 0;
};

/// Where one bone's keys lie; a count of 0 means none of that kind.
struct AnimBoneKeyRange {
  std::uint16_t m_firstKey = 0;
  std::uint16_t m_keyCount = 0;
  std::uint16_t m_firstLayerKey = 0;
  std::uint16_t m_layerKeyCount = 0;
};

/// Three decoded transform keys of one bone for one playing track.
struct AnimKeyCache {
  struct Slot {
    /// -1 marks an empty slot.
    float frame = -1.0f;
    float angle = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    std::int32_t index = 0;
  };
  Slot slots[3];

  /// Marks slot 0 empty, which forces a search at the next sample.
  void invalidate() { slots[0].frame = -1.0f; }
};

/// What sampling one bone gives.
struct AnimKeySample {
  Vector2 m_position{0.0f, 0.0f};
  float m_angle = 0.0f;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  float m_layer = 0.0f;
  float m_extra = 0.0f;
};

/// A (patch bank, patch template) name pair.
struct AnimTemplateRef {
  NameId m_bank;
  NameId m_template;
};

class AnimTrackRef;

/// From this frame on, the patch templates to draw.
struct AnimTrackTemplateFrame {
  float m_frame = 0.0f;
  std::vector<AnimTemplateRef> m_templates;

  /// Every bound template of the frame gives its bone lengths to the pose's
  /// states (length ratio x the template's rest length).
  void applyBoneLengths(std::vector<AnimBoneState>& states, const AnimTrackRef& ref,
                        std::int32_t variantKey) const;
  /// One byte per pair: 1 when one of its template's bones is let through by
  /// the mask (non-zero byte at the skeleton bone's index). Nothing without
  /// skeleton or with an empty mask.
  void filterByBoneMask(const AnimTrackRef& ref, const std::vector<std::uint8_t>& mask,
                        std::vector<std::uint8_t>& visibility, std::int32_t variantKey) const;
};

/// From this frame on, the skeleton polylines that are active.
struct AnimTrackPolylineFrame {
  float m_frame = 0.0f;
  std::vector<NameId> m_polylines;
};

/// The markers fired when playback passes this frame (owned).
struct AnimTrackEventFrame {
  float m_frame = 0.0f;
  std::vector<std::unique_ptr<AnimMarkerEvent>> m_events;
};

struct AnimTrackReference {
  NameId m_name;
  std::uint32_t m_first = 0;
  std::uint32_t m_second = 0;
};

class AnimTrack final : public AnimationSerialize {
 public:
  /// Bits of m_flags.
  static constexpr std::uint32_t kFlagCornerColors = 1;
  static constexpr std::uint32_t kFlagFacing = 2;

  AnimTrack();
  ~AnimTrack() override;

  void serialize(MemoryArchive& archive, bool platformFlag) override;
  /// Deletes every marker and empties the event frames.
  void clear() override;

  // ---- queries ---------------------------------------------------------------------------
  /// The skeleton of the skeleton resource, or null while it is not loaded.
  AnimSkeleton* getSkeleton() const;
  /// (end frame + 1) / 60.
  float getDuration() const { return (m_endFrame + 1.0f) * kAnimFrameSeconds; }
  /// The bank of the patch bank resource of that index, or null while it is not
  /// loaded; the bank then draws with the track's texture of that index.
  AnimPatchBank* getPatchBank(std::uint32_t index) const;

  /// Samples one bone at frame (fractional). false when the bone has no key of
  /// either kind; otherwise the sample is filled for the kinds it has.
  bool sampleBone(AnimKeyCache& cache, const AnimBoneKeyRange& range, float frame, AnimKeySample& out) const;
  /// Samples the bones (those let through by boneMask, all when null; the
  /// reduced bones of skeleton when asked) and folds the samples into states with weight.
  void accumulatePose(const AnimSkeleton& skeleton, std::vector<AnimBoneState>& states,
                      std::vector<AnimKeyCache>& caches, bool applyLayer,
                      const std::vector<std::uint8_t>* boneMask, bool reducedOnly, float frame,
                      float weight) const;

  /// The entry in force at frame (rounded to the nearest whole frame), or null before the first.
  const AnimTrackTemplateFrame* findTemplateFrame(float frame) const;
  const AnimTrackPolylineFrame* findPolylineFrame(float frame) const;
  /// Appends the markers of the event frames in [from, to), skipping animation
  /// markers unless asked; returns how many were appended.
  std::uint32_t collectEvents(std::vector<AnimMarkerEvent*>& out, bool includeAnimationEvents, float from,
                              float to) const;
  /// The frame of the first marker of that class and name, or -1.
  float findEventFrame(ClassId classId, NameId name) const;

  // ---- data --------------------------------------------------------------------------------
  float m_endFrame = 0.0f;
  BoundingBox2 m_trackBox{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
  BoundingBox2 m_patchBounds{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
  std::uint32_t m_flags = 0;
  NameId m_skeletonName;
  /// The skeleton's path as the file gives it (normalised).
  WideString m_skeletonPath;
  std::uint64_t m_storedValue = 0;
  std::vector<std::uint64_t> m_storedValues;

  /// Set when the track is loaded by its resource.
  ResourceHandle m_skeletonResource;
  /// Texture paths; the patch bank of entry i is path i with ".pbk".
  std::vector<NameId> m_patchBankNames;
  /// The paths of the names, parallel to m_patchBankNames (normalised).
  std::vector<WideString> m_patchBankPaths;
  std::vector<ResourceHandle> m_textures;
  std::vector<AnimPatchBankResource*> m_patchBanks;
  NameIdIndexTable m_patchBankTable;

  std::vector<AnimBoneKeyRange> m_keyRanges;
  std::vector<AnimBoneKey> m_keys;
  std::vector<AnimLayerKey> m_layerKeys;
  float m_angleRange = 0.0f;
  float m_positionRange = 0.0f;
  float m_scaleRange = 0.0f;
  /// Root position per whole frame; empty without root motion.
  std::vector<Vector2> m_rootPositions;
  std::vector<AnimTrackTemplateFrame> m_templateFrames;
  std::vector<AnimTrackPolylineFrame> m_polylineFrames;
  std::vector<AnimTrackEventFrame> m_eventFrames;
  std::vector<AnimTrackReference> m_references;
  /// The path of the track's resource, set when loaded (not owned).
  const FilePath* m_resourcePath = nullptr;

 private:
  /// Decodes transform key index into a cache slot.
  void decodeKey(std::int32_t index, AnimKeyCache::Slot& slot) const;
};

}  // namespace ORV
