#pragma once
// AnimSkeleton: a tree of 2D bones with a rest pose and, optionally, a bank of
// animation polylines bound to the bones. Read from a cooked skeleton file by
// the animation manager for a skeleton resource; read only afterwards.
//
// Also here: AnimBone (shared with patch templates), AnimBoneState (one bone of
// a pose) and AnimPoseFrame (the pose's transform record that whole-pose
// transforms move with the bones).
//
// File layout (big-endian):
//   u32 reserved; bone name table; polyline bone table;
//   bones: u32 count, per bone {u32 link id, NameId name, u8 flags,
//          u32 n + n u32 linked references, u32 parent link id};
//   rest pose: u32 count, per state 11 f32 (origin x, y, world angle, length,
//          local x, y, local angle, layer, scale x, y, extra);
//   u64 stored value; u32 has-polyline-bank, then the bank.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimationSerialize.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"

namespace ORV {

class AnimPolyline;
class AnimPolylineBank;

/// One bone of a skeleton or of a patch template.
struct AnimBone {
  /// Set after load on the bones the skeleton's polylines depend on.
  static constexpr std::uint8_t kFlagPolylineBone = 8;

  NameId m_name;
  std::uint8_t m_flags = 0;
  /// Another bone of the same array, or null for a root.
  AnimBone* m_parent = nullptr;
  /// Link ids of other linked objects of the same file, as read (kept, unused).
  std::vector<std::uint32_t> m_linkIds;
  /// Skeleton: position in the bone order. Template: bound skeleton bone, or -1.
  std::int32_t m_orderPosition = -1;
  /// Position in its own array.
  std::int32_t m_index = -1;
};

/// The state of one bone in a pose and in a skeleton's rest pose.
struct AnimBoneState {
  Vector2 m_worldOrigin{0.0f, 0.001f};
  Vector2 m_worldEnd{0.0f, 0.0f};
  float m_cos = 0.0f;
  float m_sin = 0.0f;
  /// Relative to the parent's end, in the parent's scaled and rotated frame.
  Vector2 m_localPosition{0.0f, 0.0f};
  Vector2 m_localScale{1.0f, 1.0f};
  float m_worldAngle = 0.0f;
  float m_length = 0.001f;
  float m_localAngle = 0.0f;
  /// Blended like the position; the corner alpha of drawn patches.
  float m_extra = 0.0f;
  /// Its sign chooses the front or the back depth.
  float m_layer = 0.0f;
};

/// The pose's transform record: an origin and two axis points moved with the bones.
struct AnimPoseFrame {
  std::uint32_t m_mirrored = 0;
  std::uint32_t m_uniform = 1;
  std::uint32_t m_computed = 0;
  float m_ratio = 1.0f;
  Vector2 m_origin{0.0f, 0.0f};
  Vector2 m_xAxis{1.0f, 0.0f};
  Vector2 m_yAxis{0.0f, 1.0f};

  /// The per-frame reset values.
  void reset() { *this = AnimPoseFrame(); }
  /// Turns the axis points into unit axes and their length ratio (once).
  void finalize();
};

class AnimSkeleton final : public AnimationSerialize {
 public:
  AnimSkeleton();
  ~AnimSkeleton() override;

  void serialize(MemoryArchive& archive, bool platformFlag) override;
  /// Deletes the bones and the polyline bank.
  void clear() override;
  /// Bone order, polyline binding, reduced bones.
  void afterLoad(const WideString& path, const WideString& platform, std::uint32_t extra) override;

  // ---- bones -------------------------------------------------------------------------
  /// The bone at index, or null outside the array.
  const AnimBone* getBone(std::int32_t index) const;
  std::int32_t getBoneCount() const { return std::int32_t(m_bones.size()); }
  /// The bone index of a name, or -1.
  std::int32_t getBoneIndex(NameId name) const;
  /// The first bone of the bone order (computed when empty); -1 without bones.
  std::int32_t getRootBoneIndex();
  /// Parents before children, the bone named "root" first.
  void computeBoneOrder();
  /// The root, then every bone a polyline point rides on with its ancestors.
  void buildReducedBones();
  const std::vector<AnimBone*>& getBoneOrder() const { return m_boneOrder; }
  const std::vector<AnimBone*>& getReducedBones() const { return m_reducedBones; }

  // ---- poses -------------------------------------------------------------------------
  /// Copies the rest pose over states (as many states as both hold).
  void copyRestPose(std::vector<AnimBoneState>& states) const;
  /// World origin, angle, cos and sin of every bone (or the reduced bones) from
  /// the local values, parents first. states holds one state per bone.
  void computeWorldBones(std::vector<AnimBoneState>& states, bool reducedOnly);
  /// World end points; flip turns y into 1 - y.
  void computeBoneEnds(std::vector<AnimBoneState>& states, bool flip, bool reducedOnly) const;
  void translatePose(std::vector<AnimBoneState>& states, Vector2 offset, AnimPoseFrame& frame,
                     bool reducedOnly) const;
  void scalePose(std::vector<AnimBoneState>& states, Vector2 factor, AnimPoseFrame& frame,
                 bool reducedOnly) const;
  void rotatePose(std::vector<AnimBoneState>& states, AnimPoseFrame& frame, bool reducedOnly,
                  float angleRad) const;
  void mirrorPose(std::vector<AnimBoneState>& states, AnimPoseFrame& frame, bool reducedOnly) const;

  // ---- polylines ---------------------------------------------------------------------
  /// The polyline of that name in the bank; false without bank or such polyline.
  bool getPolyline(NameId name, const AnimPolyline*& out) const;
  /// The same lookup under the name gameplay code uses.
  bool findPolyline(NameId name, const AnimPolyline*& out) const { return getPolyline(name, out); }
  AnimPolylineBank* getPolylineBank() const { return m_polylineBank.get(); }
  void setPolylineBank(std::unique_ptr<AnimPolylineBank> bank);

  // ---- data (filled by the reader, or by a writer before serialize) -----------------
  std::uint64_t m_storedValue = 0;
  std::vector<AnimBone> m_bones;
  std::vector<AnimBoneState> m_restPose;
  NameIdIndexTable m_boneTable;
  NameIdIndexTable m_polylineBoneTable;

 private:
  /// Calls fn(bone index) over the reduced bones or every bone.
  template <class Fn>
  void forBones(bool reducedOnly, Fn&& fn) const;

  std::vector<AnimBone*> m_boneOrder;
  std::vector<AnimBone*> m_reducedBones;
  std::unique_ptr<AnimPolylineBank> m_polylineBank;
};

/// Reads one bone array in the skeleton format: parents resolved after the
/// array, and only to bones of the same array (another link is a root); a
/// parent chain that loops fails the archive.
void serializeAnimBones(MemoryArchive& archive, std::vector<AnimBone>& bones);
/// Reads or writes a rest pose array (11 f32 a state).
void serializeAnimRestPose(MemoryArchive& archive, std::vector<AnimBoneState>& states);

}  // namespace ORV
