#pragma once
// AnimMeshInstance: the posed, drawable state of one animated actor. It holds
// the vertex chunks the textured patches are tessellated into (one texture per
// chunk, at most 64), the override record, the layer-sorted patch draw list
// and the AnimPose. The owning component fills the pose's placement and blend
// list each frame; blendAnimPose turns them into posed bones: the rest pose
// plus the weighted key deltas of every blend entry, cross-faded with a frozen
// snapshot of the previous animation, placed in the world, with the
// animation polylines computed. drawPatches tessellates and draws the patches;
// while what a draw pass is made from stays the same (a still creature, a
// paused level), it draws the vertices it tessellated last time again.
//
//   AnimMeshInstance* instance = AnimMeshInstance::create(7, indexBuffer, 0);
//   instance->getPose().m_blendList = {{&trackRef, frame, 1.0f, 1, {}}};
//   blendAnimPose(instance->getPose());
//   gfx.addPrimitive(instance, GFXPrimitiveKind::kAnimMesh, nullptr, 0, z);

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimPatchDrawList.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimTrack.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/render/GFXAdapter.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class AnimTemplate;
class AnimTrackRef;
class Resource;
class VertexWriter;
struct AnimPatch;

/// One playing animation of a pose: frame in 1/60 s; empty mask = every bone.
struct AnimBlendEntry {
  const AnimTrackRef* m_track = nullptr;
  float m_frame = 0.0f;
  float m_weight = 1.0f;
  std::uint32_t m_applyLayer = 1;
  std::vector<std::uint8_t> m_mask;
};

/// A light queued on an instance for its next draw.
struct AnimLightRecord {
  float m_r = 1.0f;
  float m_g = 1.0f;
  float m_b = 1.0f;
  float m_unused = 0.0f;
  Vector2 m_centre{0.0f, 0.0f};
  float m_depth = 0.0f;
  /// 0 constant, 1 falloff.
  std::int32_t m_kind = 0;
  std::uint32_t m_unused2 = 0;
  float m_innerRadius = 0.0f;
  float m_outerRadius = 1.0f;
  /// Distance measured to the box instead of its centre.
  std::uint32_t m_planar = 0;
};

/// What a pose shows: the current one, or the frozen snapshot of a cross-fade.
struct AnimPoseRegion {
  std::vector<AnimBoneState> m_bones;
  std::vector<AnimPatchSet> m_patchSets;
  std::vector<const AnimTrackRef*> m_tracks;
  std::vector<NameId> m_polylineIds;
  std::vector<Vector2> m_polylinePoints;

  void clear();
};

/// Lets an owner change the local bone values of a pose after blending and
/// before the world bones are computed (platforms bending an animated body).
class IAnimPoseModifier {
 public:
  virtual ~IAnimPoseModifier() = default;
  virtual void beforeWorldBones(std::vector<AnimBoneState>& bones) = 0;
};

class AnimPose {
 public:
  AnimPose();
  ~AnimPose();

  // ---- placement and settings (written by the owner every frame) -------------------------
  Vector2 m_position{0.0f, 0.0f};
  float m_depth = 0.0f;
  float m_angle = 0.0f;
  Vector2 m_scale{1.0f, 1.0f};
  BoundingBox2 m_bounds{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
  BoundingBox2 m_componentBox{{0.0f, 0.0f}, {0.0f, 0.0f}};
  std::int32_t m_splitIndex = -1;
  std::uint32_t m_drawPass = 0;
  std::uint32_t m_posedByJob = 0;
  std::uint32_t m_keepRootRotation = 1;
  std::uint32_t m_mirror = 0;
  std::uint32_t m_shortestAngle = 1;
  AnimPoseFrame m_frame;
  ColorRGBA m_color{1.0f, 1.0f, 1.0f, 1.0f};
  ColorRGBA m_colorOffset{0.0f, 0.0f, 0.0f, 0.0f};
  ColorRGBA m_secondColor{0.0f, 0.0f, 0.0f, 0.0f};
  std::vector<AnimBlendEntry> m_blendList;
  std::uint32_t m_gridColumns = 2;
  std::uint32_t m_gridRows = 2;
  NameId m_patchVariant{0};
  std::uint32_t m_vertexFormat = 0x4005;
  /// Set by an owner that writes the local bone values itself: blending keeps them.
  std::uint32_t m_externallyPosed = 0;
  /// Called between blending and the world bones when set (not owned).
  IAnimPoseModifier* m_modifier = nullptr;

  AnimPoseRegion m_current;
  AnimPoseRegion m_snapshot;
  float m_crossFade = 0.0f;
  std::uint32_t m_reduced = 0;
  /// Lights queued for this frame's draws (AnimLightComponent::addLight).
  std::vector<AnimLightRecord> m_lights;
  /// Engine frame the lights were queued in: older ones are dropped, drawn or not.
  std::uint32_t m_lightsFrame = 0;

  // ---- cross-fade ---------------------------------------------------------------------------
  /// Freezes the current pose as the snapshot with weight factor.
  void startCrossFade(float factor);
  void dropSnapshot();
  /// False when this pose was already updated by a job this frame (that
  /// would lose the snapshot); a live owner reports the wrong component order.
  bool checkParallelUpdate() const;

  // ---- steps of blendAnimPose that owners also run on their own ----------------------------
  /// Patch sets, tracks and polyline ids of the blend entries at their frames.
  void collectTrackData();
  /// Places the posed skeleton at the pose's position, angle and scale.
  bool placeRoot(bool resetRoot);
  /// The world points of every current polyline.
  void updatePolylines();
  /// The skeleton of the first blend entry's track (null without one).
  AnimSkeleton* getSkeleton() const;
  std::int32_t getRootBoneIndex() const;

  // ---- storage -------------------------------------------------------------------------------
  /// The posed points of a polyline id (made on first use), or null.
  Vector2* getPolylineStorage(NameId id);
  /// The posed patch points the draw list writes (its ranges by template).
  std::vector<AnimPosedPatchPoint> m_patchPoints;
  /// The polyline's point count when it is current, else 0.
  std::uint32_t getPolylinePointCount(NameId id) const;

  /// Sample caches, one list per blend entry.
  struct EntryCache {
    const AnimTrackRef* m_track = nullptr;
    std::vector<AnimKeyCache> m_bones;
  };
  std::vector<EntryCache> m_caches;

 private:
  friend void blendAnimPose(AnimPose& pose);

  std::uint32_t m_polylineCapacity = 2;
  std::vector<NameId> m_polylineKeys;
  std::vector<std::uint64_t> m_polylineOffsets;
};

struct AnimOverrideRecord {
  std::uint32_t m_enabled = 0;
  void* m_ownerData = nullptr;
  std::int32_t m_valueA = 256;
  std::int32_t m_valueB = 256;
  std::int32_t m_blendMode = 2;
  std::int32_t m_materialKind = 0;

  void reset() { m_ownerData = nullptr; }
};

class AnimMeshInstance {
 public:
  static constexpr std::size_t kMaxChunks = 64;
  /// How far, in screen pixels, a patch drawn as one quad may stray from its 2 x 2 grid.
  static constexpr float kFlatPatchPixels = 0.5f;

  /// A new instance with its first chunk, or null when the chunk cannot be made.
  static std::unique_ptr<AnimMeshInstance> create(std::uint32_t vertexFormat, GFXIndexBuffer* indexBuffer,
                                                  std::uint32_t vertexCount);
  ~AnimMeshInstance();
  AnimMeshInstance(const AnimMeshInstance&) = delete;
  AnimMeshInstance& operator=(const AnimMeshInstance&) = delete;

  bool addVertexChunk(GFXIndexBuffer* indexBuffer, std::uint32_t vertexCount);
  bool addVertexChunkLikeFirst();
  std::size_t getChunkCount() const { return m_chunks.size(); }
  DynamicMesh& getChunk(std::size_t index) { return *m_chunks[index]; }

  /// Tessellates and draws the patches of the current draw pass; true when drawn. A pass whose
  /// patches, posed points, depth, grid, mirroring, vertex format and screen scale are those of
  /// its last draw draws the vertices of that draw without tessellating.
  ///
  /// pixelsPerUnit, when above 0, is how many screen pixels a world unit spans where the
  /// instance stands. A pass on the pose's usual 2 x 2 grid whose every patch one quad draws
  /// within kFlatPatchPixels of its 2 x 2 grid, in place and in texture, with corners of one
  /// colour, is drawn one quad a patch: a quarter of the triangles, for straight patches and for
  /// creatures far off or small on the screen.
  bool drawPatches(const AnimOverrideRecord& record, float pixelsPerUnit = 0.0f);
  bool drawPatches() { return drawPatches(m_override); }
  bool hasOverrideValues() const {
    return m_override.m_enabled != 0 && (m_override.m_valueA != 0 || m_override.m_valueB != 0);
  }
  std::int32_t setOverrideValues(std::int32_t a, std::int32_t b);
  void setOverrideDrawSettings(std::int32_t blendMode, std::int32_t materialKind);
  /// The light colour of the records at box and depth; (1, 1, 1, 1) without lights.
  static ColorRGBA computeLighting(const std::vector<AnimLightRecord>& lights, const BoundingBox2& box,
                                   float depth);

  AnimPose& getPose() { return m_pose; }
  const AnimPose& getPose() const { return m_pose; }
  AnimPatchDrawList& getDrawList() { return m_drawList; }
  /// Poses the patch points of the current pose and sorts the draw list.
  void updateDrawList();
  AnimOverrideRecord& getOverride() { return m_override; }
  std::uint32_t getVertexFormat() const { return m_vertexFormat; }
  /// The draws that tessellated their patches (the others drew the last draw's vertices again).
  std::uint64_t getTessellatedDrawCount() const { return m_tessellatedDraws; }

  std::uint32_t m_owner = 0;

 private:
  /// What a draw pass was tessellated from, and the vertices it wrote into each chunk.
  struct Tessellation {
    struct Patch {
      const AnimPatch* patch = nullptr;
      const Resource* texture = nullptr;
      float aspect = 0.0f;
      std::int32_t posedStart = -1;
      bool operator==(const Patch&) const = default;
    };
    struct Chunk {
      std::vector<std::uint8_t> vertices;
      std::uint32_t vertexCount = 0;
      std::uint32_t indexCount = 0;
      ResourceHandle texture;
      GFXIndexBuffer* indexBuffer = nullptr;
    };
    bool valid = false;
    std::vector<Patch> patches;
    std::vector<AnimPosedPatchPoint> points;
    float depth = 0.0f;
    float pixelsPerUnit = 0.0f;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::uint32_t format = 0;
    std::uint32_t mirrored = 0;
    std::vector<Chunk> chunks;
    std::size_t chunkCount = 0;
  };

  AnimMeshInstance() = default;
  /// Opens chunk k for writing with the draw's colour and settings.
  void beginChunk(VertexWriter& writer, std::size_t k, const ColorRGBA& multiplier,
                  const AnimOverrideRecord& record);
  /// The patches of entries [first, last) as a tessellation records them, into m_patchScratch;
  /// false (the pass is not drawn) when a patch has no loaded texture.
  bool collectTessellationPatches(std::size_t first, std::size_t last);
  /// True when cache was made from what entries [first, last) would be tessellated from now, at
  /// pixelsPerUnit.
  bool isTessellationCurrent(const Tessellation& cache, float pixelsPerUnit) const;
  /// The patches of entries [first, first + m_patchScratch.size()) as they are tessellated, into
  /// preparedPatches().
  void preparePatches(std::size_t first);
  /// True when the pose's grid is 2 x 2 and every prepared patch, drawn as one quad at
  /// pixelsPerUnit, stays within kFlatPatchPixels of that grid in place and in texture, its
  /// corners of one colour.
  bool isFlatOnScreen(float pixelsPerUnit) const;
  /// Keeps the vertices writer holds for chunk number index of the cache.
  static void keepChunk(Tessellation& cache, std::size_t index, const VertexWriter& writer);

  std::vector<std::unique_ptr<DynamicMesh>> m_chunks;
  /// The shared indices of the pose's grid, the first chunk's at its making.
  GFXIndexBuffer* m_poseGridIndices = nullptr;
  std::uint32_t m_vertexFormat = 0x4005;
  AnimOverrideRecord m_override;
  AnimPatchDrawList m_drawList;
  AnimPose m_pose;
  /// The last tessellation of each draw pass: the whole list or the back half, and the front half.
  Tessellation m_tessellations[2];
  std::vector<Tessellation::Patch> m_patchScratch;
  /// A patch of the pass on its way to the vertex writer: what the tessellation reads, or why it is
  /// left out (which decides whether it still names its chunk's texture).
  struct PreparedPatch {
    enum class Use : std::uint8_t { kUnposed, kHidden, kDrawn };
    Use use = Use::kUnposed;
    const ResourceHandle* bankTexture = nullptr;
    float controls[32];
    std::uint32_t colours[4];
  };
  /// The prepared patches of the pass being drawn, one list for every instance the thread draws.
  static std::vector<PreparedPatch>& preparedPatches();
  std::uint64_t m_tessellatedDraws = 0;
};

/// Blends the pose's entries into posed bones, places them and computes the polylines.
void blendAnimPose(AnimPose& pose);

/// Draws the instances queued as animated patches (installed in the graphics adapter).
class AnimMeshDrawer final : public IAnimMeshDrawer {
 public:
  void drawPatches(AnimMeshInstance& instance) override;
  void drawPatchesOnScreen(AnimMeshInstance& instance, const Matrix44& placement) override;
};

}  // namespace ORV
