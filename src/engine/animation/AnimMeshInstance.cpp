/*
 * Blends animation tracks into a bone pose, then turns that pose into textured patch vertices and
 * draws them. blendAnimPose fills the current bones from the blend list, mixes in a cross-fade
 * snapshot, places the root and updates the polylines. updateDrawList hands the bones and patch
 * sets to the draw list, and drawPatches tessellates the listed patches into vertex chunks or
 * replays the vertices kept from an earlier draw. The steps share the pose, so blending has to
 * come before the draw list update, and that before drawing. AnimMeshDrawer picks the screen
 * scale, clears the lights and counts the passes.
 */
#include "engine/animation/AnimMeshInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimPolylineBank.h"
#include "engine/animation/AnimTrackRef.h"
#include "engine/core/IdServer.h"
#include "engine/core/MathHelpers.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexWriter.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

// Gives the variant in the signed form that the bone mask filter, the bone lengths and the draw
// list all take, so the three compare the same key.
std::int32_t variantKeyOf(NameId variant) { return std::int32_t(variant.value()); }

}  // namespace

// Empties all five lists together, because they describe one pose: patch sets pair with tracks by
// index, and polyline ids refer to the stored points.
void AnimPoseRegion::clear() {
  m_bones.clear();
  m_patchSets.clear();
  m_tracks.clear();
  m_polylineIds.clear();
  m_polylinePoints.clear();
}

// ============================================================================
// [SECTION] pose
// ============================================================================

AnimPose::AnimPose() = default;
AnimPose::~AnimPose() = default;

// The first blend entry decides the skeleton for the whole pose; later entries are accumulated
// onto that same skeleton. Null when the list is empty or its first entry has no track.
AnimSkeleton* AnimPose::getSkeleton() const {
  if (m_blendList.empty() || m_blendList.front().m_track == nullptr) return nullptr;
  return m_blendList.front().m_track->getSkeleton();
}

std::int32_t AnimPose::getRootBoneIndex() const {
  AnimSkeleton* skeleton = getSkeleton();
  return skeleton != nullptr ? skeleton->getRootBoneIndex() : -1;
}

// Tells whether the pose may be changed now. A pose that is not in the manager's pending list may
// be. A queued one may be only while its key still resolves to a living actor, and then a warning
// about component order is printed. A queued pose whose actor is gone gives false, and the callers
// leave it untouched.
bool AnimPose::checkParallelUpdate() const {
  AnimManager* manager = AnimManager::instance();
  std::uint32_t key = 0;
  if (manager == nullptr || !manager->findQueuedPose(this, key)) return true;
  const ObjectHandle handle(key);
  if (handle.isValid() && IdServer::instance() != nullptr && resolveHandleAs<Actor>(handle) != nullptr) {
    std::fprintf(
        stderr, "%s\n",
        "Parallel actor is doing a setAnim AFTER updating anim component\nPlease verify component order");
    return true;
  }
  return false;
}

void AnimPose::dropSnapshot() {
  if (!checkParallelUpdate()) return;
  m_snapshot.clear();
  // A negative factor means no cross-fade: blendAnimPose mixes only when the factor is above 0.
  m_crossFade = -1.0f;
}

// Freezes the current pose as the one to fade from. The factor is the snapshot's share, so 1 shows
// only the snapshot and 0 only the new pose. With no bones or tracks posed yet there is nothing to
// fade from, and the factor stays at the -1 that dropSnapshot set.
void AnimPose::startCrossFade(float factor) {
  if (!checkParallelUpdate()) return;
  dropSnapshot();
  if (m_current.m_bones.empty() || m_current.m_tracks.empty()) return;
  m_crossFade = factor;
  // Refreshes the patch sets from the blend list before the copy, so the snapshot pairs its bones
  // with the entries still in the list. Call startCrossFade before replacing those entries.
  collectTrackData();
  m_snapshot = m_current;
}

// Rebuilds the patch sets, tracks and active polyline ids from the blend list, one set per entry
// at the same index. The bones are not touched.
void AnimPose::collectTrackData() {
  const std::size_t n = m_blendList.size();
  m_current.m_patchSets.resize(n);
  m_current.m_tracks.resize(n);
  // The ids of all entries are appended to one list, so an id may appear twice. Both then lead to
  // the same storage range in getPolylineStorage.
  m_current.m_polylineIds.clear();
  for (std::size_t j = 0; j < n; ++j) {
    const AnimBlendEntry& entry = m_blendList[j];
    AnimPatchSet& set = m_current.m_patchSets[j];
    m_current.m_tracks[j] = entry.m_track;
    set.m_track = entry.m_track;
    // Reset before the track is checked, so an entry without a loaded track leaves no frame from
    // an earlier pose; applyLengths in blendAnimPose skips sets whose frame is null.
    set.m_frame = nullptr;
    set.m_visibility.clear();
    const AnimTrack* track = entry.m_track != nullptr ? entry.m_track->getTrack() : nullptr;
    if (track == nullptr) continue;
    // Clamped here as well, because startCrossFade can get here before blendAnimPose has clamped
    // the entry's own frame.
    const float frame = std::max(entry.m_frame, 0.0f);
    set.m_frame = track->findTemplateFrame(frame);
    if (set.m_frame != nullptr && !entry.m_mask.empty()) {
      set.m_frame->filterByBoneMask(*entry.m_track, entry.m_mask, set.m_visibility,
                                    variantKeyOf(m_patchVariant));
    }
    if (const AnimTrackPolylineFrame* polylines = track->findPolylineFrame(frame)) {
      m_current.m_polylineIds.insert(m_current.m_polylineIds.end(), polylines->m_polylines.begin(),
                                     polylines->m_polylines.end());
    }
  }
}

// Moves the posed skeleton to the pose's position, scale, angle and facing. It needs world bones
// already computed, except with resetRoot, which computes them itself. Returns false, changing
// nothing, without a skeleton or when the root index lies outside the bones.
bool AnimPose::placeRoot(bool resetRoot) {
  AnimSkeleton* skeleton = getSkeleton();
  if (skeleton == nullptr) return false;
  const std::int32_t root = skeleton->getRootBoneIndex();
  if (root < 0 || std::size_t(root) >= m_current.m_bones.size()) return false;
  const bool reduced = m_reduced != 0;
  std::vector<AnimBoneState>& bones = m_current.m_bones;
  const AnimTrack* track = m_blendList.front().m_track->getTrack();
  const bool facing = track != nullptr && (track->m_flags & AnimTrack::kFlagFacing) != 0;
  // The track's facing flag and the pose's mirror setting cancel each other: the pose is mirrored
  // when exactly one of them is set.
  const bool mirrored = facing != (m_mirror != 0);
  Vector2 offset = m_position;
  if (resetRoot) {
    // (0, 1) is the root's neutral local position. With it the other branch would also give an
    // offset equal to m_position.
    bones[std::size_t(root)].m_localPosition = {0.0f, 1.0f};
    skeleton->computeWorldBones(bones, reduced);
  } else {
    const Vector2 local = bones[std::size_t(root)].m_localPosition;
    const float s = mirrored ? -1.0f : 1.0f;
    // Takes the root's own animated displacement back out, so the root stays at m_position. With
    // position (10, 5), scale (2, 2), local (0.5, 0.75) and no mirroring, the offset is (10 - 1, 5
    // - 0.5) = (9, 4.5).
    offset = {m_position.x - s * (local.x * m_scale.x), m_position.y - (1.0f - local.y) * m_scale.y};
  }
  skeleton->computeBoneEnds(bones, true, reduced);
  skeleton->scalePose(bones, m_scale, m_frame, reduced);
  // The angle is negated for a mirrored pose because the mirroring that follows reverses the sense
  // of the rotation; the finished pose still turns by m_angle. Translation comes last, so the
  // offset itself is neither scaled, turned nor mirrored.
  skeleton->rotatePose(bones, m_frame, reduced, mirrored ? -m_angle : m_angle);
  if (mirrored) skeleton->mirrorPose(bones, m_frame, reduced);
  skeleton->translatePose(bones, offset, m_frame, reduced);
  return true;
}

// Recomputes the points of each active polyline from the placed bones, so it has to run after
// placeRoot. Ids that the skeleton does not know, or that have no points, are skipped.
void AnimPose::updatePolylines() {
  AnimSkeleton* skeleton = getSkeleton();
  if (skeleton == nullptr) return;
  // One scratch list for every call: posing runs every frame for every character.
  static thread_local std::vector<Vector2> points;
  for (NameId id : m_current.m_polylineIds) {
    const AnimPolyline* polyline = nullptr;
    if (!skeleton->getPolyline(id, polyline) || polyline == nullptr) continue;
    Vector2* storage = getPolylineStorage(id);
    if (storage == nullptr) continue;
    polyline->computePoints(m_current.m_bones, points, m_frame);
    std::copy(points.begin(), points.end(), storage);
  }
}

// Finds the point range of a polyline, or appends a new one on first use. Ranges are remembered as
// offsets, not pointers, because the point list can move when it grows. For the same reason a
// returned pointer holds only until another new polyline is added.
Vector2* AnimPose::getPolylineStorage(NameId id) {
  for (std::size_t k = 0; k < m_polylineKeys.size(); ++k) {
    if (m_polylineKeys[k] == id) return m_current.m_polylinePoints.data() + m_polylineOffsets[k];
  }
  AnimSkeleton* skeleton = getSkeleton();
  const AnimPolyline* polyline = nullptr;
  if (skeleton == nullptr || !skeleton->getPolyline(id, polyline) || polyline == nullptr ||
      polyline->m_points.empty()) {
    return nullptr;
  }
  // The new range starts at the current end of the list. With 60 points stored and a polyline of
  // 10, first is 60 and needed is 70, so a capacity of 64 doubles to 128.
  const std::size_t first = m_current.m_polylinePoints.size();
  const std::size_t needed = first + polyline->m_points.size();
  m_polylineKeys.push_back(id);
  m_polylineOffsets.push_back(first);
  while (m_polylineCapacity < needed) m_polylineCapacity *= 2;
  m_current.m_polylinePoints.reserve(m_polylineCapacity);
  m_snapshot.m_polylinePoints.reserve(m_polylineCapacity);
  m_current.m_polylinePoints.resize(needed);
  // The snapshot's list is kept the same length, so that one offset is valid in both regions.
  m_snapshot.m_polylinePoints.resize(needed);
  return m_current.m_polylinePoints.data() + first;
}

// Counts only polylines active in the current pose: an id whose storage remains from an earlier
// frame gives 0 when no present track frame lists it.
std::uint32_t AnimPose::getPolylinePointCount(NameId id) const {
  if (std::find(m_current.m_polylineIds.begin(), m_current.m_polylineIds.end(), id) ==
      m_current.m_polylineIds.end()) {
    return 0;
  }
  AnimSkeleton* skeleton = getSkeleton();
  const AnimPolyline* polyline = nullptr;
  if (skeleton == nullptr || !skeleton->getPolyline(id, polyline) || polyline == nullptr) return 0;
  return std::uint32_t(polyline->m_points.size());
}

// ============================================================================
// [SECTION] blending
// ============================================================================

void blendAnimPose(AnimPose& pose) {
  const std::size_t n = pose.m_blendList.size();
  if (n == 0) return;
  for (AnimBlendEntry& entry : pose.m_blendList) {
    // One entry without a loaded track stops the whole blend, leaving the bones of the previous
    // pose in place.
    if (entry.m_track == nullptr || entry.m_track->getTrack() == nullptr) return;
    entry.m_frame = std::max(entry.m_frame, 0.0f);
  }
  AnimSkeleton* skeleton = pose.getSkeleton();
  if (skeleton == nullptr) return;
  const std::int32_t root = skeleton->getRootBoneIndex();
  const bool reduced = pose.m_reduced != 0;
  std::vector<AnimBoneState>& bones = pose.m_current.m_bones;
  const std::size_t boneCount = std::size_t(skeleton->getBoneCount());
  // The list only grows here, so it may hold more bones than the skeleton has.
  if (bones.size() < boneCount) bones.resize(boneCount);
  // An externally posed skeleton keeps the local values its owner wrote.
  if (pose.m_externallyPosed == 0) {
    // Every frame starts from the rest pose, and the entries then add to it in list order. Without
    // this the weights would pile up on last frame's result.
    skeleton->copyRestPose(bones);
    if (pose.m_caches.size() < n) pose.m_caches.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
      const AnimBlendEntry& entry = pose.m_blendList[j];
      AnimPose::EntryCache& cache = pose.m_caches[j];
      // A key cache belongs to one track and one bone count, so a change of either discards it.
      if (cache.m_track != entry.m_track || cache.m_bones.size() != boneCount) {
        cache.m_bones.assign(boneCount, AnimKeyCache());
        for (AnimKeyCache& c : cache.m_bones) {
          // Frames are clamped to 0 or more above, so -1 marks a slot that matches no frame in
          // use.
          for (auto& slot : c.slots) slot.frame = -1.0f;
        }
        cache.m_track = entry.m_track;
      }
      entry.m_track->getTrack()->accumulatePose(*skeleton, bones, cache.m_bones, entry.m_applyLayer != 0,
                                                entry.m_mask.empty() ? nullptr : &entry.m_mask, reduced,
                                                entry.m_frame, entry.m_weight);
    }
  }
  const std::int32_t variant = variantKeyOf(pose.m_patchVariant);
  // Applies the bone lengths of whichever patch sets were chosen, the snapshot's or the new ones.
  // It therefore has to run after m_patchSets and m_tracks are filled.
  auto applyLengths = [&]() {
    for (std::size_t j = 0; j < pose.m_current.m_patchSets.size(); ++j) {
      const AnimPatchSet& set = pose.m_current.m_patchSets[j];
      const AnimTrackRef* ref = j < pose.m_current.m_tracks.size() ? pose.m_current.m_tracks[j] : nullptr;
      if (set.m_frame != nullptr && ref != nullptr) set.m_frame->applyBoneLengths(bones, *ref, variant);
    }
  };
  // A reduced pose takes the new tracks' data at once and skips the cross-fade altogether.
  if (reduced) {
    pose.collectTrackData();
    applyLengths();
  } else {
    const float c = pose.m_crossFade;
    // Patch sets cannot be mixed like bones, so they switch at the halfway point: above 0.5 the
    // snapshot's pictures and polylines are shown, from 0.5 down the new ones.
    if (c > 0.5f) {
      pose.m_current.m_patchSets = pose.m_snapshot.m_patchSets;
      pose.m_current.m_tracks = pose.m_snapshot.m_tracks;
      pose.m_current.m_polylineIds = pose.m_snapshot.m_polylineIds;
    } else {
      pose.collectTrackData();
    }
    applyLengths();
    if (c > 0.0f) {
      // The snapshot may have a different bone count; bones beyond the shorter list keep their new
      // values unmixed.
      const std::size_t count = std::min(bones.size(), pose.m_snapshot.m_bones.size());
      for (std::size_t i = 0; i < count; ++i) {
        AnimBoneState& b = bones[i];
        const AnimBoneState& s = pose.m_snapshot.m_bones[i];
        // At c = 0.25 a value is three quarters new pose and one quarter snapshot. The angle is
        // instead moved by c times a difference, so that m_shortestAngle can choose which way
        // round it turns.
        b.m_localPosition = b.m_localPosition * (1.0f - c) + s.m_localPosition * c;
        b.m_localScale = b.m_localScale * (1.0f - c) + s.m_localScale * c;
        b.m_extra = b.m_extra * (1.0f - c) + s.m_extra * c;
        const float d = pose.m_shortestAngle != 0 ? angleDelta(b.m_localAngle, s.m_localAngle)
                                                  : s.m_localAngle - b.m_localAngle;
        b.m_localAngle += c * d;
      }
    }
  }
  // Without a root bone the local values stand, but no world bones, placement or polylines are
  // computed.
  if (root < 0) return;
  if (pose.m_keepRootRotation == 0) bones[std::size_t(root)].m_localAngle = 0.0f;
  // The modifier runs after all blending and just before the world bones, so its changes to local
  // values reach every later step and are not overwritten by the blend.
  if (pose.m_modifier != nullptr) pose.m_modifier->beforeWorldBones(bones);
  skeleton->computeWorldBones(bones, reduced);
  pose.placeRoot(false);
  pose.updatePolylines();
}

// ============================================================================
// [SECTION] instance
// ============================================================================

std::unique_ptr<AnimMeshInstance> AnimMeshInstance::create(std::uint32_t vertexFormat,
                                                           GFXIndexBuffer* indexBuffer,
                                                           std::uint32_t vertexCount) {
  // The format is stored before the first chunk is made, because addVertexChunk reads it. When
  // that chunk cannot be added, the half-built instance is destroyed and null is returned.
  std::unique_ptr<AnimMeshInstance> instance(new AnimMeshInstance());
  instance->m_vertexFormat = vertexFormat;
  instance->m_pose.m_vertexFormat = vertexFormat;
  if (!instance->addVertexChunk(indexBuffer, vertexCount)) return nullptr;
  return instance;
}

AnimMeshInstance::~AnimMeshInstance() {
  for (auto& chunk : m_chunks) chunk->releaseBuffers();
}

// Points the draw list at the pose's own bones, patch sets and posed points rather than at copies.
// Call it again whenever the bones have changed, before drawing.
void AnimMeshInstance::updateDrawList() {
  AnimPatchDrawList::Pose view;
  view.states = &m_pose.m_current.m_bones;
  view.frame = &m_pose.m_frame;
  view.sets = &m_pose.m_current.m_patchSets;
  view.variantKey = variantKeyOf(m_pose.m_patchVariant);
  view.points = &m_pose.m_patchPoints;
  view.split = &m_pose.m_splitIndex;
  m_drawList.update(view);
}

bool AnimMeshInstance::addVertexChunk(GFXIndexBuffer* indexBuffer, std::uint32_t vertexCount) {
  if (m_chunks.size() >= kMaxChunks) return false;
  // The first chunk's index buffer becomes the one for later chunks and for the pose's normal
  // patch grid.
  if (m_chunks.empty()) m_poseGridIndices = indexBuffer;
  // Each chunk is allocated on its own, so the address the vertex writer holds stays valid when
  // m_chunks grows during a draw.
  auto chunk = std::make_unique<DynamicMesh>();
  chunk->init(m_vertexFormat, indexBuffer, vertexCount);
  m_chunks.push_back(std::move(chunk));
  return true;
}

bool AnimMeshInstance::addVertexChunkLikeFirst() {
  if (m_chunks.empty()) return false;
  return addVertexChunk(m_poseGridIndices, 0);
}

std::int32_t AnimMeshInstance::setOverrideValues(std::int32_t a, std::int32_t b) {
  m_override.m_enabled = 1;
  m_override.m_valueA = a;
  m_override.m_valueB = b;
  return 0;
}

void AnimMeshInstance::setOverrideDrawSettings(std::int32_t blendMode, std::int32_t materialKind) {
  m_override.m_blendMode = blendMode;
  m_override.m_materialKind = materialKind;
}

// Sums the lights that reach the box and fades the sum towards white by the total weight. Weight 0
// gives plain white and weight 1 the summed colour; with a sum of 0.4 and a weight of 0.5 the
// channel is (0.4 - 1) * 0.5 + 1 = 0.7. Alpha is always 1.
ColorRGBA AnimMeshInstance::computeLighting(const std::vector<AnimLightRecord>& lights,
                                            const BoundingBox2& box, float depth) {
  if (lights.empty()) return ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
  float acc[3] = {0.0f, 0.0f, 0.0f};
  float w = 0.0f;
  const Vector2 c = (box.min + box.max) * 0.5f;
  const Vector2 e = (box.max - box.min) * 0.5f;
  for (const AnimLightRecord& light : lights) {
    const Vector2 d = light.m_centre - c;
    const float dz = light.m_depth - depth;
    float distance;
    if (light.m_planar == 0) {
      distance = std::sqrt(d.x * d.x + d.y * d.y + dz * dz);
    } else {
      // Planar lights measure from the edge of the box, not its centre, and use the larger of the
      // two axis gaps. Inside the box the gap is 0 and only depth counts.
      const float g = std::max(std::max(std::fabs(d.x) - e.x, 0.0f), std::max(std::fabs(d.y) - e.y, 0.0f));
      distance = std::sqrt(dz * dz + g * g);
    }
    if (distance >= light.m_outerRadius) continue;
    const float colour[3] = {light.m_r, light.m_g, light.m_b};
    if (light.m_kind == 0) {
      for (int k = 0; k < 3; ++k) acc[k] += colour[k];
    } else if (light.m_kind == 1) {
      if (distance < light.m_innerRadius) {
        for (int k = 0; k < 3; ++k) acc[k] += colour[k];
        w = 1.0f;
      } else {
        // Linear falloff between the radii: inner 2, outer 6 and distance 3 give 1 - 1/4 = 0.75.
        // Equal radii never reach this division, since a distance below the outer radius is then
        // below the inner one too.
        const float f = 1.0f - (distance - light.m_innerRadius) / (light.m_outerRadius - light.m_innerRadius);
        for (int k = 0; k < 3; ++k) acc[k] += f * colour[k];
        w += f;
      }
    }
  }
  w = std::min(w, 1.0f);
  return ColorRGBA((acc[0] - 1.0f) * w + 1.0f, (acc[1] - 1.0f) * w + 1.0f, (acc[2] - 1.0f) * w + 1.0f, 1.0f);
}

// Ties the writer to chunk k and sets the material values shared by the whole draw. Texture, index
// buffer and matrix are left to the caller.
void AnimMeshInstance::beginChunk(VertexWriter& writer, std::size_t k, const ColorRGBA& multiplier,
                                  const AnimOverrideRecord& record) {
  DynamicMesh& chunk = *m_chunks[k];
  writer.begin(&chunk, m_pose.m_vertexFormat);
  chunk.colorMultiplier = multiplier;
  if (!chunk.elements.empty()) {
    chunk.elements.front().material.blendMode = std::uint32_t(record.m_blendMode);
    chunk.elements.front().material.materialKind = std::uint32_t(record.m_materialKind);
  }
}

namespace {

/// The sixteen control pairs of a patch between edge P0-P1 and edge P2-P3.
inline float distance(Vector2 a, Vector2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Writes two cubic curves for position and two for texture coordinates, each as start, two handles
// and end. A handle stands at a right angle to its point's tangent and is half the edge's straight
// length long. For p0 = (0, 0), p1 = (4, 0) and tangent (0, -1) at p0, the handle is (1, 0) * 2,
// so control 1 is (2, 0).
void buildPatchControls(const AnimPosedPatchPoint* const p[4], const AnimPatchPoint* const t[4], bool flipped,
                        float* out) {
  auto n = [](const AnimPosedPatchPoint& q) { return Vector2(-q.m_tangent.y, q.m_tangent.x); };
  auto m = [](const AnimPosedPatchPoint& q) { return Vector2(q.m_tangent.y, -q.m_tangent.x); };
  auto pos = [](const AnimPosedPatchPoint& q) { return q.m_position; };
  const Vector2 p0 = pos(*p[0]), p1 = pos(*p[1]), p2 = pos(*p[2]), p3 = pos(*p[3]);
  float h = distance(p0, p1) * 0.5f;
  float k = distance(p2, p3) * 0.5f;
  // A reflected patch needs its handles on the other side of the tangents. Only positions are
  // affected; texture coordinates are not reflected.
  if (flipped) {
    h = -h;
    k = -k;
  }
  const Vector2 uv0 = t[0]->m_uv, uv1 = t[1]->m_uv, uv2 = t[2]->m_uv, uv3 = t[3]->m_uv;
  const float hu = distance(uv0, uv1) * 0.5f;
  const float ku = distance(uv2, uv3) * 0.5f;
  const Vector2 t0 = t[0]->m_uvTangent, t1 = t[1]->m_uvTangent, t2 = t[2]->m_uvTangent,
                t3 = t[3]->m_uvTangent;
  // Written straight into the control array: position curves of edges A and B, then their
  // texture-coordinate curves.
  auto put = [out](int i, Vector2 v) {
    out[i * 2] = v.x;
    out[i * 2 + 1] = v.y;
  };
  put(0, p0);
  put(1, p0 + n(*p[0]) * h);
  put(2, p1 + m(*p[1]) * h);
  put(3, p1);
  put(4, p2);
  put(5, p2 + m(*p[2]) * k);
  put(6, p3 + n(*p[3]) * k);
  put(7, p3);
  put(8, uv0);
  put(9, uv0 + Vector2(t0.y, -t0.x) * hu);
  put(10, uv1 + Vector2(-t1.y, t1.x) * hu);
  put(11, uv1);
  put(12, uv2);
  put(13, uv2 + Vector2(-t2.y, t2.x) * ku);
  put(14, uv3 + Vector2(t3.y, -t3.x) * ku);
  put(15, uv3);
}

// Whether one quad drawn for a patch stays within mostPixels of the patch's 2 x 2 grid at
// pixelsPerUnit. The two agree at the corners and, the rows being straight, along the two sides;
// they differ at the middles of the curved edges and at the centre, where the quad has its
// diagonal (edge A's start to edge B's end). Texture coordinates stray as far on the screen as
// their stray's share of a side's extent in them is of that side's extent in pixels. Squared
// lengths throughout.
bool staysWithinAsOneQuad(const float* controls, float aspect, float pixelsPerUnit, float mostPixels) {
  // The texture coordinates as drawn: v scaled by the picture's aspect ratio.
  auto point = [controls, aspect](int i) {
    return Vector2(controls[2 * i], controls[2 * i + 1] * (i >= 8 ? aspect : 1.0f));
  };
  // The most a set (positions from 0, texture coordinates from 8) strays, and its four sides.
  auto strayOf = [&point](int base, float sides[4]) {
    const Vector2 a0 = point(base), a1 = point(base + 1), a2 = point(base + 2), a3 = point(base + 3);
    const Vector2 b0 = point(base + 4), b1 = point(base + 5), b2 = point(base + 6), b3 = point(base + 7);
    // The midpoint of a cubic curve is (a0 + 3 a1 + 3 a2 + a3) / 8. For (0, 0), (1, 1), (3, 1),
    // (4, 0) it is (2, 0.75), which strays 0.75 from the chord's middle (2, 0).
    const Vector2 midA = (a0 + (a1 + a2) * 3.0f + a3) * 0.125f;
    const Vector2 midB = (b0 + (b1 + b2) * 3.0f + b3) * 0.125f;
    sides[0] = (a3 - a0).lengthSquared();
    sides[1] = (b3 - b0).lengthSquared();
    sides[2] = (b0 - a0).lengthSquared();
    sides[3] = (b3 - a3).lengthSquared();
    return std::max({(midA - (a0 + a3) * 0.5f).lengthSquared(), (midB - (b0 + b3) * 0.5f).lengthSquared(),
                     ((midA + midB - a0 - b3) * 0.5f).lengthSquared()});
  };
  const float scale = pixelsPerUnit * pixelsPerUnit;
  const float most = mostPixels * mostPixels;
  float placeSides[4], textureSides[4];
  // written as negations so that a NaN keeps the grid
  if (!(strayOf(0, placeSides) * scale <= most)) return false;
  // The sides of both sets are stored in the same order, so side k of the texture matches side k
  // on the screen. A texture stray of 0.01 on a side 0.5 long is a fiftieth of it; where that side
  // covers 50 pixels, the stray is 1 pixel. The test is multiplied out to avoid a division, and
  // sides of almost no texture length are skipped.
  const float texture = strayOf(8, textureSides);
  for (int k = 0; k < 4; ++k) {
    if (textureSides[k] > 1e-12f && !(texture * placeSides[k] * scale <= most * textureSides[k]))
      return false;
  }
  return true;
}

}  // namespace

// Draws one pass of the draw list. It returns false, with nothing drawn, when the range is empty,
// the adapter or manager is absent, or a patch's texture is not loaded. Otherwise it replays the
// kept vertices if nothing relevant changed, or tessellates afresh and keeps the result.
bool AnimMeshInstance::drawPatches(const AnimOverrideRecord& record, float pixelsPerUnit) {
  AnimPose& pose = m_pose;
  const Vector2 savedPosition = pose.m_position;
  const float savedDepth = pose.m_depth;
  const bool overridden = record.m_enabled != 0;
  auto restore = [&]() {
    if (overridden && record.m_ownerData != nullptr) {
      pose.m_position = savedPosition;
      pose.m_depth = savedDepth;
    }
  };
  if (overridden) {
    const BoundingBox2& box = pose.m_componentBox;
    // Shifts the bones by the component box's lower corner: a box from (2, 3) to (6, 9) moves them
    // by (-2, -3), or by (6, -3) when mirrored, as the box's right edge then becomes the left one.
    // The draw list is updated afterwards so that it sees the shifted bones.
    const float x = pose.m_frame.m_mirrored != 0 ? -box.max.x : box.min.x;
    AnimSkeleton* skeleton = pose.getSkeleton();
    if (skeleton != nullptr && pose.m_current.m_bones.size() >= std::size_t(skeleton->getBoneCount())) {
      skeleton->translatePose(pose.m_current.m_bones, Vector2(-x, -box.min.y), pose.m_frame,
                              pose.m_reduced != 0);
    }
    updateDrawList();
  }
  const auto& entries = m_drawList.getEntries();
  const std::size_t n = entries.size();
  std::size_t first = 0;
  std::size_t last = n;
  // With a split at 3 in a list of 10, pass 0 draws entries 0 to 2 and later passes 3 to 9. A
  // negative split draws the whole list.
  if (pose.m_splitIndex >= 0) {
    const std::size_t s = std::min(std::size_t(pose.m_splitIndex), n);
    if (pose.m_drawPass == 0) {
      last = s;
    } else {
      first = s;
    }
  }
  GFXAdapter* gfx = GFXAdapter::instance();
  AnimManager* manager = AnimManager::instance();
  // collectTessellationPatches stands last because it fills m_patchScratch, which the cache test
  // and preparePatches below both rely on.
  const bool drawable =
      first < last && gfx != nullptr && manager != nullptr && collectTessellationPatches(first, last);
  if (!drawable) {
    restore();
    return false;
  }

  const ColorRGBA light = computeLighting(pose.m_lights, pose.m_componentBox, pose.m_depth);
  const ColorRGBA multiplier(std::min(light.r * pose.m_color.r + pose.m_colorOffset.r, 1.0f),
                             std::min(light.g * pose.m_color.g + pose.m_colorOffset.g, 1.0f),
                             std::min(light.b * pose.m_color.b + pose.m_colorOffset.b, 1.0f),
                             std::min(light.a * pose.m_color.a + pose.m_colorOffset.a, 1.0f));
  gfx->setColorBlend(pose.m_secondColor);
  gfx->setColorMultiplier(multiplier);
  auto finishDraw = [&]() {
    gfx->setColorMultiplier(ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    gfx->setColorBlend(ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    if (pose.m_bounds.min.x <= pose.m_bounds.max.x && pose.m_bounds.min.y <= pose.m_bounds.max.y) {
      gfx->setScreenRect(0, 0, gfx->getScreenWidth(), gfx->getScreenHeight());
    }
    restore();
  };

  VertexWriter& writer = manager->getVertexWriter();
  std::size_t k = 0;
  beginChunk(writer, 0, multiplier, record);
  const bool cornerColours = pose.m_vertexFormat == 7;
  const float z = pose.m_depth;

  // The two parts of a split list have a cache each; sharing one would make each pass throw away
  // the other's vertices.
  Tessellation& cache = m_tessellations[pose.m_splitIndex >= 0 && pose.m_drawPass != 0 ? 1 : 0];
  if (isTessellationCurrent(cache, pixelsPerUnit)) {
    // The same pose as last time: its vertices are drawn again, chunk by chunk.
    for (std::size_t c = 0; c < cache.chunkCount; ++c) {
      if (c > 0) {
        m_chunks[c]->matrix = m_chunks[0]->matrix;
        beginChunk(writer, c, multiplier, record);
      }
      const Tessellation::Chunk& kept = cache.chunks[c];
      if (kept.vertexCount > 0 && writer.hasRoomFor(kept.vertexCount) && !m_chunks[c]->elements.empty()) {
        std::memcpy(writer.cursor(), kept.vertices.data(), kept.vertices.size());
        writer.advance(kept.vertexCount);
        // beginChunk does not restore these values, and the kept vertices only make sense with the
        // index count, texture and indices they were made with.
        MeshElement& element = m_chunks[c]->elements.front();
        element.count = kept.indexCount;
        element.material.texture = kept.texture;
        element.indexBuffer = kept.indexBuffer;
      }
      gfx->drawPatchChunk(writer, cornerColours);
    }
    finishDraw();
    return true;
  }
  ++m_tessellatedDraws;
  // Invalid until every chunk has been kept, so an unfinished tessellation is never replayed.
  cache.valid = false;
  cache.chunkCount = 0;
  // A finished chunk is kept and handed to the adapter at once: the writer is free for the next one.
  auto drawChunk = [&]() {
    keepChunk(cache, k, writer);
    gfx->drawPatchChunk(writer, cornerColours);
  };
  // Set when nextChunk has drawn the full chunk but found no further one, so that the last
  // drawChunk below does not draw it a second time. The remaining patches are then left out.
  bool isLastDrawn = false;
  // Moves to the next chunk (made like the first when missing); false when none can be made.
  auto nextChunk = [&]() {
    drawChunk();
    if (k + 1 >= m_chunks.size() && !addVertexChunkLikeFirst()) {
      isLastDrawn = true;
      return false;
    }
    ++k;
    m_chunks[k]->matrix = m_chunks[0]->matrix;
    beginChunk(writer, k, multiplier, record);
    return true;
  };
  preparePatches(first);
  std::uint32_t columns = pose.m_gridColumns, rows = pose.m_gridRows;
  GFXIndexBuffer* indices = m_poseGridIndices;
  // Nearly flat patches are drawn as single quads. The counts are checked again after the call,
  // and the pose's own grid stays in use unless a buffer for exactly 1 by 1 came back.
  if (isFlatOnScreen(pixelsPerUnit)) {
    std::uint32_t one = 1, oneRow = 1;
    GFXIndexBuffer* quads = gfx->getPatchIndexBuffer(one, oneRow);
    if (quads != nullptr && one == 1 && oneRow == 1) {
      columns = rows = 1;
      indices = quads;
    }
  }
  // Every chunk of the pass draws through the shared indices of the grid its patches are on.
  auto useGridIndices = [&]() {
    if (!m_chunks[k]->elements.empty()) m_chunks[k]->elements.front().indexBuffer = indices;
  };
  useGridIndices();
  for (const PreparedPatch& prepared : preparedPatches()) {
    MeshElement* element = m_chunks[k]->elements.empty() ? nullptr : &m_chunks[k]->elements.front();
    // A chunk has one material and so one texture; a patch from a bank with another texture has to
    // start a new chunk.
    if (element != nullptr && element->material.texture.isValid() &&
        element->material.texture != *prepared.bankTexture) {
      if (!nextChunk()) break;
      useGridIndices();
      // The element pointer belongs to the previous chunk and has to be fetched again after moving
      // on.
      element = m_chunks[k]->elements.empty() ? nullptr : &m_chunks[k]->elements.front();
    }
    if (prepared.use == PreparedPatch::Use::kUnposed) continue;
    if (element != nullptr) element->material.texture = *prepared.bankTexture;
    if (prepared.use == PreparedPatch::Use::kHidden) continue;
    const Texture* texture = static_cast<const Texture*>(prepared.bankTexture->get());
    const float* controls = prepared.controls;
    const std::uint32_t* colours = prepared.colours;
    auto tessellate = [&]() {
      if (!cornerColours) {
        return gfx->tessellatePatchNoColor(writer, texture, controls, columns, rows, z);
      }
      // Four equal colours take the single-colour path, which needs no blending between the
      // corners.
      if (colours[0] == colours[1] && colours[1] == colours[2] && colours[2] == colours[3]) {
        return gfx->tessellatePatchUniformColor(writer, texture, controls, columns, rows, colours[0], z);
      }
      // Edge A's start and end, then edge B's: the corners' own order.
      return gfx->tessellatePatchCornerColors(writer, texture, controls, columns, rows, colours, z);
    };
    if (!tessellate()) {
      // A full chunk: the patch goes into the next one.
      if (!nextChunk()) break;
      useGridIndices();
      if (!m_chunks[k]->elements.empty())
        m_chunks[k]->elements.front().material.texture = *prepared.bankTexture;
      tessellate();
    }
  }
  if (!isLastDrawn) drawChunk();
  cache.patches.assign(m_patchScratch.begin(), m_patchScratch.end());
  cache.points.assign(pose.m_patchPoints.begin(), pose.m_patchPoints.end());
  cache.depth = z;
  cache.pixelsPerUnit = pixelsPerUnit;
  // Stores the pose's grid, not the 1 by 1 that flat patches may have used, because
  // isTessellationCurrent compares with the pose's settings.
  cache.columns = pose.m_gridColumns;
  cache.rows = pose.m_gridRows;
  cache.format = pose.m_vertexFormat;
  cache.mirrored = pose.m_frame.m_mirrored;
  cache.valid = true;
  finishDraw();
  return true;
}

// The list is shared by every instance on the thread, so its contents hold only until the next
// preparePatches call there. isFlatOnScreen and the drawing loop have to follow directly.
std::vector<AnimMeshInstance::PreparedPatch>& AnimMeshInstance::preparedPatches() {
  // Shared, so that drawing a thousand creatures walks one small list, warm in the cache.
  thread_local std::vector<PreparedPatch> prepared;
  return prepared;
}

// Works out controls and colours for each collected patch and marks it unposed, hidden or drawn.
// Item j belongs to draw list entry first + j, so first must be the value given to
// collectTessellationPatches, which also made sure that each patch has a bank.
void AnimMeshInstance::preparePatches(std::size_t first) {
  const auto& entries = m_drawList.getEntries();
  const AnimPose& pose = m_pose;
  const bool cornerColours = pose.m_vertexFormat == 7;
  std::vector<PreparedPatch>& preparedList = preparedPatches();
  preparedList.resize(m_patchScratch.size());
  for (std::size_t j = 0; j < m_patchScratch.size(); ++j) {
    const AnimPatch& patch = *entries[first + j].patch;
    const AnimPatchBank& bank = *patch.m_bank;
    PreparedPatch& prepared = preparedList[j];
    prepared.bankTexture = &bank.m_texture;
    prepared.use = PreparedPatch::Use::kUnposed;
    // The walk that recorded the patches found its template's posed range (-1 without one).
    const std::int32_t start = m_patchScratch[j].posedStart;
    if (start < 0) continue;
    const AnimTemplate* tpl = bank.m_templates[patch.m_templateIndex].get();
    // The template's whole range has to fit in the posed points, otherwise the corner lookups
    // below would read past the end.
    if (std::size_t(start) + tpl->m_points.size() > pose.m_patchPoints.size()) continue;
    // Hidden is the provisional state: a missing corner or four transparent ones leave it so, and
    // only a finished set of controls changes it to drawn.
    prepared.use = PreparedPatch::Use::kHidden;
    const AnimPosedPatchPoint* posed = pose.m_patchPoints.data() + start;

    // The order lists edge A's start and end, then edge B's. A four-point patch runs 1 to 3 and 0
    // to 2. Otherwise edge B is edge A walked backwards, which fills the area between one curve
    // and its chord.
    static constexpr int kQuad[4] = {1, 3, 0, 2};
    static constexpr int kPair[4] = {0, 1, 1, 0};
    const int* order = patch.m_pointCount == 4 ? kQuad : kPair;
    const AnimPatchPoint* corners[4];
    const AnimPosedPatchPoint* points[4];
    bool complete = true;
    for (int c = 0; c < 4; ++c) {
      corners[c] = patch.m_points[order[c]];
      if (corners[c] == nullptr || corners[c]->m_index >= tpl->m_points.size()) {
        complete = false;
        break;
      }
      points[c] = &posed[corners[c]->m_index];
    }
    if (!complete) continue;
    bool allClear = cornerColours;
    for (int c = 0; c < 4; ++c) {
      prepared.colours[c] = 0;
      if (!cornerColours) continue;
      const float extra = points[c]->m_extra;
      // Clamps to 0..1 and cuts off the fraction: 0.5 gives 127 and the colour 0x7FFFFFFF. Values
      // below 1/255 become 0 and count as transparent.
      const std::uint32_t a = extra > 1.0f ? 255u : std::uint32_t(std::max(extra, 0.0f) * 255.0f);
      prepared.colours[c] = 0x00FFFFFFu | (a << 24);
      allClear = allClear && a == 0;
    }
    if (allClear) continue;
    // Two reflections cancel: a flipped point in a mirrored frame is treated as not flipped.
    const bool flipped = (pose.m_frame.m_mirrored != 0) != (points[0]->m_flipped != 0);
    buildPatchControls(points, corners, flipped, prepared.controls);
    prepared.use = PreparedPatch::Use::kDrawn;
  }
}

// Tells whether the whole pass can be drawn as single quads. One patch that bends too much keeps
// the grid for all, since the pass shares one index buffer. A scale of 0, as given without an
// adapter or chunk, or a NaN gives false, as does any grid other than 2 by 2, for which the stray
// is measured.
bool AnimMeshInstance::isFlatOnScreen(float pixelsPerUnit) const {
  if (!(pixelsPerUnit > 0.0f) || m_pose.m_gridColumns != 2 || m_pose.m_gridRows != 2) return false;
  for (const PreparedPatch& prepared : preparedPatches()) {
    if (prepared.use != PreparedPatch::Use::kDrawn) continue;
    // corners of different colours blend across the grid's centre, and along one diagonal in a quad
    const std::uint32_t* colours = prepared.colours;
    if (colours[0] != colours[1] || colours[1] != colours[2] || colours[2] != colours[3]) return false;
    const Texture* texture = static_cast<const Texture*>(prepared.bankTexture->get());
    const float aspect = texture != nullptr ? texture->getAspectRatio() : 1.0f;
    if (!staysWithinAsOneQuad(prepared.controls, aspect, pixelsPerUnit, kFlatPatchPixels)) return false;
  }
  return true;
}

bool AnimMeshInstance::collectTessellationPatches(std::size_t first, std::size_t last) {
  const auto& entries = m_drawList.getEntries();
  m_patchScratch.clear();
  for (std::size_t i = first; i < last; ++i) {
    const AnimPatch& patch = *entries[i].patch;
    const AnimPatchBank* bank = patch.m_bank;
    const Resource* texture = bank != nullptr ? bank->m_texture.get() : nullptr;
    // One texture that is not loaded rejects the whole pass. The list is then incomplete, and the
    // caller must not use it.
    if (texture == nullptr || !texture->isLoaded()) return false;
    Tessellation::Patch& kept = m_patchScratch.emplace_back();
    kept.patch = &patch;
    kept.texture = texture;
    kept.aspect = static_cast<const Texture*>(kept.texture)->getAspectRatio();
    // The posed range is looked up only for a bound template within the bank; any other patch
    // keeps the default start and is later marked unposed.
    if (patch.m_templateIndex < bank->m_templates.size()) {
      const AnimTemplate* tpl = bank->m_templates[patch.m_templateIndex].get();
      if (tpl != nullptr && tpl->isBound()) kept.posedStart = m_drawList.findPosedRange(tpl);
    }
  }
  return true;
}

bool AnimMeshInstance::isTessellationCurrent(const Tessellation& cache, float pixelsPerUnit) const {
  // The size check rules out padding, whose undefined bytes could make equal points compare as
  // different.
  static_assert(sizeof(AnimPosedPatchPoint) == 7 * sizeof(float), "posed points are compared as bytes");
  const AnimPose& pose = m_pose;
  // A scale within 1/64 of the last one draws the same: a still creature under a moving camera
  // is not tessellated again for the rounding of its matrices.
  const bool sameScale = cache.pixelsPerUnit == pixelsPerUnit ||
                         std::fabs(cache.pixelsPerUnit - pixelsPerUnit) <= pixelsPerUnit * (1.0f / 64.0f);
  // As bytes: a NaN point is the same as itself, -0 is not 0, as in the vertices they give.
  return cache.valid && sameScale && cache.depth == pose.m_depth && cache.columns == pose.m_gridColumns &&
         cache.rows == pose.m_gridRows && cache.format == pose.m_vertexFormat &&
         cache.mirrored == pose.m_frame.m_mirrored && cache.patches == m_patchScratch &&
         cache.points.size() == pose.m_patchPoints.size() &&
         std::memcmp(cache.points.data(), pose.m_patchPoints.data(),
                     cache.points.size() * sizeof(AnimPosedPatchPoint)) == 0;
}

// Copies the writer's vertices and the chunk's draw settings, so it has to run before the writer
// begins another chunk. Chunks kept by a longer earlier draw stay allocated; chunkCount tells how
// many belong to this one.
void AnimMeshInstance::keepChunk(Tessellation& cache, std::size_t index, const VertexWriter& writer) {
  if (cache.chunks.size() <= index) cache.chunks.resize(index + 1);
  Tessellation::Chunk& kept = cache.chunks[index];
  const std::uint8_t* vertices = writer.getVertices();
  kept.vertices.assign(vertices, vertices + std::size_t(writer.getCount()) * writer.getStride());
  kept.vertexCount = writer.getCount();
  const DynamicMesh* chunk = writer.getMesh();
  const bool hasElement = chunk != nullptr && !chunk->elements.empty();
  kept.indexCount = hasElement ? chunk->elements.front().count : 0;
  kept.texture = hasElement ? chunk->elements.front().material.texture : ResourceHandle();
  kept.indexBuffer = hasElement ? chunk->elements.front().indexBuffer : nullptr;
  cache.chunkCount = index + 1;
}

// ============================================================================
// [SECTION] drawer
// ============================================================================

void AnimMeshDrawer::drawPatches(AnimMeshInstance& instance) {
  AnimPose& pose = instance.getPose();
  const GFXAdapter* gfx = GFXAdapter::instance();
  // The scale is taken at the pose's own position and depth. Without an adapter or a chunk it is
  // 0, which makes isFlatOnScreen keep the full grid.
  const float pixelsPerUnit =
      gfx != nullptr && instance.getChunkCount() > 0
          ? gfx->pixelsPerUnitAt(instance.getChunk(0).matrix, Vector3(pose.m_position, pose.m_depth))
          : 0.0f;
  instance.drawPatches(instance.getOverride(), pixelsPerUnit);
  // The lights were queued for this frame: empty them after its last draw
  // (the front half when the list is split).
  if (pose.m_splitIndex < 0 || pose.m_drawPass != 0) pose.m_lights.clear();
  // Advances even when nothing was drawn, so with a split list the next call takes the other part.
  ++pose.m_drawPass;
}

void AnimMeshDrawer::drawPatchesOnScreen(AnimMeshInstance& instance, const Matrix44& placement) {
  // Only the first chunk needs the placement; drawPatches copies its matrix to each further chunk.
  if (instance.getChunkCount() > 0) instance.getChunk(0).matrix = placement;
  instance.drawPatches();
  instance.getPose().m_lights.clear();
  ++instance.getPose().m_drawPass;
}

}  // namespace ORV
