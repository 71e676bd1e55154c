#pragma once
// AnimPatchBank: the patch templates drawn with one texture (file: the texture
// path with the extension ".pbk", read from that name + ".ckd"). A template is
// a small bone hierarchy of its own with patch points riding on its bones and
// patches of two or four of those points; at run time it is bound to the
// skeleton of the playing track by bone names.
//
// File layout (big-endian):
//   u32 reserved; u32 link id of the bank; f32 stored value; template table;
//   templates: u32 count, per template {bone name table; f32 length ratio;
//     bones (skeleton format); rest pose (skeleton format);
//     points: u32 count, per point u32 link id, u32 point index, Vector2 uv,
//       Vector2 uv tangent, u32 bone link, Vector2 local position, Vector2 local tangent;
//     patches: u32 count, per patch u32 bank link, u32 template index,
//       u8 point count (at most 4), point count x u32 point link}.
//
// Links are checked, not trusted: a point's bone must be a bone of its own
// template, a patch's points points of its own template, the template index
// and point indices within their arrays; anything else fails the file.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimationSerialize.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class AnimPatchBank;

struct AnimPatchPoint {
  /// Position in the template's points (the index of its posed record).
  std::uint32_t m_index = 0;
  Vector2 m_uv{0.0f, 0.0f};
  Vector2 m_uvTangent{0.0f, 0.0f};
  /// The template bone the point rides on.
  AnimBone* m_bone = nullptr;
  /// x along the bone, y across it.
  Vector2 m_localPosition{0.0f, 0.0f};
  Vector2 m_localTangent{0.0f, 0.0f};
};

struct AnimPatch {
  static constexpr std::uint32_t kMaxPoints = 4;

  /// The bank the patch belongs to (null when its link named no bank).
  AnimPatchBank* m_bank = nullptr;
  std::uint32_t m_templateIndex = 0;
  /// 4 for a quad; other values are drawn as a two-point patch.
  std::uint8_t m_pointCount = 0;
  AnimPatchPoint* m_points[kMaxPoints] = {};
};

class AnimTemplate {
 public:
  AnimTemplate() = default;
  AnimTemplate(const AnimTemplate&) = delete;
  AnimTemplate& operator=(const AnimTemplate&) = delete;
  virtual ~AnimTemplate() = default;

  /// Binds every bone to the skeleton bone of the same name; bound when all are found.
  void bindToSkeleton(const AnimSkeleton& skeleton);
  /// Bound to skeleton (binding again first when it was bound to another).
  bool ensureBound(const AnimSkeleton& skeleton);
  bool isBound() const { return m_bound != 0; }

  std::vector<AnimBone> m_bones;
  std::vector<AnimBoneState> m_restPose;
  NameIdIndexTable m_boneTable;
  std::vector<AnimPatchPoint> m_points;
  std::vector<AnimPatch> m_patches;
  float m_lengthRatio = 1.0f;
  const AnimSkeleton* m_boundSkeleton = nullptr;
  std::uint32_t m_bound = 0;
};

class AnimPatchBank final : public AnimationSerialize {
 public:
  AnimPatchBank();
  ~AnimPatchBank() override;

  void serialize(MemoryArchive& archive, bool platformFlag) override;
  /// Resolves the deferred links of every patch (points and bank).
  void postLoad(MemoryArchive& archive) override;
  /// Deletes the templates.
  void clear() override;
  /// Numbers the template bones (order position -1, index = position).
  void afterLoad(const WideString& path, const WideString& platform, std::uint32_t extra) override;

  /// The template of a name, or null.
  AnimTemplate* findTemplate(NameId name) const;

  float m_storedValue = 1.0f;
  /// Set at each lookup through a track or a binding: a bank shared by several
  /// tracks draws with the texture of the last lookup.
  ResourceHandle m_texture;
  std::vector<std::unique_ptr<AnimTemplate>> m_templates;
  NameIdIndexTable m_templateTable;

 private:
  /// Raw link ids of the patches while the file is read (template, patch).
  struct PendingLinks {
    std::uint32_t bank = 0;
    std::uint32_t points[AnimPatch::kMaxPoints] = {};
  };
  std::vector<std::vector<PendingLinks>> m_pending;
};

}  // namespace ORV
