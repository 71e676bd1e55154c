/*
 * Reads and writes skeletons and turns local bone states into a pose in world space. After
 * reading, afterLoad derives the bone order, binds the polyline bank and builds the reduced bone
 * list. A pose needs computeWorldBones before computeBoneEnds, and both before it is moved,
 * scaled, rotated or mirrored. Those last steps change the bone states and the pose frame
 * together, and the frame's finalize comes after them. The states belong to the caller, while the
 * skeleton keeps the bones, the rest pose and lists of pointers into its bones.
 */
#include "engine/animation/AnimSkeleton.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/animation/AnimPolylineBank.h"
#include "framework/Assert.h"

namespace ORV {

// ---- shared bone formats ---------------------------------------------------------------

void serializeAnimBones(MemoryArchive& archive, std::vector<AnimBone>& bones) {
  // A parent may come later in the array than its child, so a read collects ids and resolves them
  // once the bones are registered.
  std::vector<std::uint32_t> parentIds;
  // link id, name, flags, reference count, parent: 17 bytes at least
  serializeRecordArray(archive, bones, 17, "bones", [&](MemoryArchive& a, AnimBone& bone) {
    a.registerLinkedObject(&bone);
    bone.m_name.serialize(a);
    a.serializeU8(bone.m_flags);
    serializeU32Array(a, bone.m_linkIds, "bone references");
    if (a.isReading()) {
      std::uint32_t parentId = 0;
      a.serializeU32(parentId);
      parentIds.push_back(parentId);
    } else {
      a.serializeLinkedPointer(bone.m_parent);
    }
  });
  if (!archive.isReading() || archive.hasFailed()) return;

  // Deferred parents: only a bone of this array may be a parent; any other
  // link (unregistered, or another kind of object) leaves a root.
  const PointerLinkMap* links = archive.getLinkMap();
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const std::int64_t parent = indexInArray(bones, links->find(parentIds[i]));
    bones[i].m_parent = parent >= 0 ? &bones[std::size_t(parent)] : nullptr;
    bones[i].m_index = std::int32_t(i);
  }
  // A looping parent chain has no root: posing would never reach one.
  std::vector<std::uint8_t> state(bones.size(), 0);  // 0 new, 1 on this walk, 2 done
  // Each walk climbs until it meets a root, a finished bone or a bone of its own walk. With 0
  // under 1 and 1 under 0, the walk from 0 marks both and meets 0 again in state 1, which is a
  // loop. Otherwise the second walk marks the path as done, so later walks stop there.
  for (std::size_t i = 0; i < bones.size(); ++i) {
    AnimBone* bone = &bones[i];
    while (bone != nullptr && state[std::size_t(bone->m_index)] == 0) {
      state[std::size_t(bone->m_index)] = 1;
      bone = bone->m_parent;
    }
    if (bone != nullptr && state[std::size_t(bone->m_index)] == 1) {
      archive.fail("the parents of bone " + std::to_string(i) + " form a loop");
      return;
    }
    for (AnimBone* walk = &bones[i]; walk != nullptr && state[std::size_t(walk->m_index)] == 1;
         walk = walk->m_parent) {
      state[std::size_t(walk->m_index)] = 2;
    }
  }
}

void serializeAnimRestPose(MemoryArchive& archive, std::vector<AnimBoneState>& states) {
  // 44 bytes are the eleven floats. World end, cosine and sine are not stored; computeWorldBones
  // and computeBoneEnds fill them in.
  serializeRecordArray(archive, states, 44, "rest pose", [](MemoryArchive& a, AnimBoneState& s) {
    a.serializeF32(s.m_worldOrigin.x);
    a.serializeF32(s.m_worldOrigin.y);
    a.serializeF32(s.m_worldAngle);
    a.serializeF32(s.m_length);
    a.serializeF32(s.m_localPosition.x);
    a.serializeF32(s.m_localPosition.y);
    a.serializeF32(s.m_localAngle);
    a.serializeF32(s.m_layer);
    a.serializeF32(s.m_localScale.x);
    a.serializeF32(s.m_localScale.y);
    a.serializeF32(s.m_extra);
  });
}

// ---- pose frame --------------------------------------------------------------------------

void AnimPoseFrame::finalize() {
  // Runs once: the axes come in as points and leave as unit directions, so a second pass would
  // subtract the origin from a direction.
  if (m_computed != 0) return;
  const Vector2 ex = m_xAxis - m_origin;
  const Vector2 ey = m_yAxis - m_origin;
  const float lx = ex.length();
  const float ly = ey.length();
  m_xAxis = ex / lx;
  m_yAxis = ey / ly;
  // With origin (1, 1), x point (3, 1) and y point (1, 2) the lengths are 2 and 1, so the ratio is
  // 2 and the frame is not uniform.
  m_ratio = lx / ly;
  m_uniform = std::fabs(m_ratio - 1.0f) < 0.001f ? 1u : 0u;
  m_computed = 1;
}

// ---- skeleton ------------------------------------------------------------------------------

AnimSkeleton::AnimSkeleton() = default;
AnimSkeleton::~AnimSkeleton() = default;

void AnimSkeleton::serialize(MemoryArchive& archive, bool platformFlag) {
  std::uint32_t reserved = 0;
  archive.serializeU32(reserved);
  m_boneTable.serialize(archive, "bone name table");
  m_polylineBoneTable.serialize(archive, "polyline bone table");
  serializeAnimBones(archive, m_bones);
  serializeAnimRestPose(archive, m_restPose);
  if (archive.isReading() && !archive.hasFailed() && m_restPose.size() != m_bones.size()) {
    // poses index the rest pose by bone: one state per bone or nothing works
    archive.fail("rest pose of " + std::to_string(m_restPose.size()) + " states for " +
                 std::to_string(m_bones.size()) + " bones");
  }
  archive.serializeU64(m_storedValue);
  std::uint32_t hasBank = m_polylineBank ? 1u : 0u;
  archive.serializeU32(hasBank);
  if (archive.hasFailed()) return;
  if (archive.isReading()) {
    m_polylineBank.reset();
    if (hasBank != 0) {
      m_polylineBank = std::make_unique<AnimPolylineBank>();
      m_polylineBank->serialize(archive, false);
    }
  } else if (m_polylineBank) {
    m_polylineBank->serialize(archive, false);
  }
  // Both lists point into m_bones, whose elements a read replaces; afterLoad builds them again.
  m_boneOrder.clear();
  m_reducedBones.clear();
}

void AnimSkeleton::clear() {
  m_bones.clear();
  m_restPose.clear();
  m_boneOrder.clear();
  m_reducedBones.clear();
  m_boneTable.clear();
  m_polylineBoneTable.clear();
  m_polylineBank.reset();
}

// The order matters: binding falls back to the front of the bone order, and the reduced list
// climbs from the bones that binding set.
void AnimSkeleton::afterLoad(const WideString& path, const WideString& platform, std::uint32_t extra) {
  computeBoneOrder();
  if (m_polylineBank) m_polylineBank->bindToSkeleton(*this);
  buildReducedBones();
}

void AnimSkeleton::setPolylineBank(std::unique_ptr<AnimPolylineBank> bank) {
  m_polylineBank = std::move(bank);
}

const AnimBone* AnimSkeleton::getBone(std::int32_t index) const {
  return index >= 0 && index < getBoneCount() ? &m_bones[std::size_t(index)] : nullptr;
}

std::int32_t AnimSkeleton::getBoneIndex(NameId name) const {
  const std::int32_t index = m_boneTable.find(name);
  // a table value past the bones is data that names no bone
  return index >= 0 && index < getBoneCount() ? index : -1;
}

std::int32_t AnimSkeleton::getRootBoneIndex() {
  if (m_bones.empty()) return -1;
  if (m_boneOrder.empty()) computeBoneOrder();
  return m_boneOrder.front()->m_index;
}

// The climb puts parents before children, as computeWorldBones reads the parent's finished state.
// Ancestors go in at the position of the bone that started it: for bone 0 under 1 under 2, the
// list grows as 0, then 1 0, then 2 1 0. A visited ancestor ends the climb, being further ahead
// already.
void AnimSkeleton::computeBoneOrder() {
  m_boneOrder.clear();
  std::vector<std::uint8_t> visited(m_bones.size(), 0);
  for (std::size_t i = 0; i < m_bones.size(); ++i) m_bones[i].m_index = std::int32_t(i);
  for (AnimBone& bone : m_bones) {
    if (visited[std::size_t(bone.m_index)]) continue;
    visited[std::size_t(bone.m_index)] = 1;
    const std::size_t position = m_boneOrder.size();
    m_boneOrder.push_back(&bone);
    // each unvisited ancestor goes before what was appended after it
    for (AnimBone* parent = bone.m_parent; parent != nullptr && !visited[std::size_t(parent->m_index)];
         parent = parent->m_parent) {
      visited[std::size_t(parent->m_index)] = 1;
      m_boneOrder.insert(m_boneOrder.begin() + std::ptrdiff_t(position), parent);
    }
  }
  const std::int32_t root = getBoneIndex(NameId::fromCString("root"));
  // The front is where getRootBoneIndex, rotatePose and the polyline binding take their bone from;
  // the former front moves to the place root had.
  if (root >= 0) {
    for (AnimBone*& entry : m_boneOrder) {
      if (entry->m_index == root) std::swap(entry, m_boneOrder.front());
    }
  }
  for (std::size_t i = 0; i < m_boneOrder.size(); ++i) m_boneOrder[i]->m_orderPosition = std::int32_t(i);
}

// Collects the first bone of the order plus the bones that polyline points ride on, with their
// ancestors, so a pose for polylines alone can skip the rest. A bone that carries the flag counts
// as listed together with its ancestors, which ends the climb.
void AnimSkeleton::buildReducedBones() {
  m_reducedBones.clear();
  if (m_boneOrder.empty()) computeBoneOrder();
  if (m_boneOrder.empty()) return;
  AnimBone* first = m_boneOrder.front();
  m_reducedBones.push_back(first);
  first->m_flags |= AnimBone::kFlagPolylineBone;
  if (!m_polylineBank) return;
  for (const AnimPolyline& polyline : m_polylineBank->m_polylines) {
    for (const AnimPolylinePoint& point : polyline.m_points) {
      const std::size_t position = m_reducedBones.size();
      for (AnimBone* bone = point.m_bone; bone != nullptr && !(bone->m_flags & AnimBone::kFlagPolylineBone);
           bone = bone->m_parent) {
        m_reducedBones.insert(m_reducedBones.begin() + std::ptrdiff_t(position), bone);
        bone->m_flags |= AnimBone::kFlagPolylineBone;
      }
    }
  }
}

template <class Fn>
void AnimSkeleton::forBones(bool reducedOnly, Fn&& fn) const {
  if (reducedOnly) {
    for (const AnimBone* bone : m_reducedBones) fn(std::size_t(bone->m_index));
  } else {
    for (std::size_t i = 0; i < m_bones.size(); ++i) fn(i);
  }
}

void AnimSkeleton::copyRestPose(std::vector<AnimBoneState>& states) const {
  // States past the shorter of the two arrays keep their values.
  const std::size_t n = std::min(states.size(), m_restPose.size());
  for (std::size_t i = 0; i < n; ++i) states[i] = m_restPose[i];
}

void AnimSkeleton::computeWorldBones(std::vector<AnimBoneState>& states, bool reducedOnly) {
  VESK_ASSERT(states.size() >= m_bones.size());
  if (m_boneOrder.empty()) computeBoneOrder();
  const std::vector<AnimBone*>& bones = reducedOnly ? m_reducedBones : m_boneOrder;
  for (const AnimBone* bone : bones) {
    AnimBoneState& s = states[std::size_t(bone->m_index)];
    if (bone->m_parent == nullptr) {
      s.m_worldOrigin = s.m_localPosition;
      s.m_worldAngle = s.m_localAngle;
    } else {
      const AnimBoneState& p = states[std::size_t(bone->m_parent->m_index)];
      // A child's position counts from the parent's end: with parent length 2, x scale 1.5 and
      // local position (0, 0), gx is 3. Only the direct parent's scale enters; it is not
      // multiplied down the chain.
      const float gx = (s.m_localPosition.x + p.m_length) * p.m_localScale.x;
      const float gy = s.m_localPosition.y * p.m_localScale.y;
      s.m_worldOrigin.x = p.m_worldOrigin.x + gx * p.m_cos + gy * p.m_sin;
      s.m_worldOrigin.y = p.m_worldOrigin.y + gy * p.m_cos - gx * p.m_sin;
      s.m_worldAngle = p.m_worldAngle + s.m_localAngle;
    }
    // Set before the children's turn, since they are placed with the parent's cosine and sine.
    s.m_cos = std::cos(s.m_worldAngle);
    s.m_sin = std::sin(s.m_worldAngle);
  }
}

void AnimSkeleton::computeBoneEnds(std::vector<AnimBoneState>& states, bool flip, bool reducedOnly) const {
  VESK_ASSERT(states.size() >= m_bones.size());
  forBones(reducedOnly, [&](std::size_t i) {
    AnimBoneState& s = states[i];
    const float length = s.m_length * s.m_localScale.x;
    s.m_worldEnd.x = s.m_worldOrigin.x + length * s.m_cos;
    s.m_worldEnd.y = s.m_worldOrigin.y - length * s.m_sin;
    // The end is computed first because the sine belongs to the unflipped y. Flipping sends y 0.25
    // to 0.75 and leaves angle, cosine and sine as they were.
    if (flip) {
      s.m_worldOrigin.y = 1.0f - s.m_worldOrigin.y;
      s.m_worldEnd.y = 1.0f - s.m_worldEnd.y;
    }
  });
}

void AnimSkeleton::translatePose(std::vector<AnimBoneState>& states, Vector2 offset, AnimPoseFrame& frame,
                                 bool reducedOnly) const {
  if (offset.x == 0.0f && offset.y == 0.0f) return;
  VESK_ASSERT(states.size() >= m_bones.size());
  forBones(reducedOnly, [&](std::size_t i) {
    states[i].m_worldOrigin += offset;
    states[i].m_worldEnd += offset;
  });
  // Until finalize the axes are points, so they move with the origin and their distances to it
  // stay the same.
  frame.m_origin += offset;
  frame.m_xAxis += offset;
  frame.m_yAxis += offset;
}

void AnimSkeleton::scalePose(std::vector<AnimBoneState>& states, Vector2 factor, AnimPoseFrame& frame,
                             bool reducedOnly) const {
  if (factor.x == 1.0f && factor.y == 1.0f) return;
  VESK_ASSERT(states.size() >= m_bones.size());
  // Two negative factors amount to a half turn, which is no mirroring: (-2, 1) toggles the flag,
  // (-2, -1) does not.
  if (factor.x * factor.y < 0.0f) frame.m_mirrored ^= 1u;
  auto scale = [factor](Vector2& p) {
    p.x *= factor.x;
    p.y *= factor.y;
  };
  forBones(reducedOnly, [&](std::size_t i) {
    scale(states[i].m_worldOrigin);
    scale(states[i].m_worldEnd);
  });
  // Scaling the axis points is how the ratio reaches finalize: unit axes along x and y scaled by
  // (2, 1) end with ratio 2.
  scale(frame.m_origin);
  scale(frame.m_xAxis);
  scale(frame.m_yAxis);
}

void AnimSkeleton::rotatePose(std::vector<AnimBoneState>& states, AnimPoseFrame& frame, bool reducedOnly,
                              float angleRad) const {
  if (angleRad == 0.0f) return;
  VESK_ASSERT(states.size() >= m_bones.size());
  const float c = std::cos(angleRad);
  const float s = std::sin(angleRad);
  auto rotateAbout = [c, s](Vector2& p, Vector2 center) {
    const Vector2 d = p - center;
    p = Vector2(c * d.x - s * d.y, s * d.x + c * d.y) + center;
  };
  rotateAbout(frame.m_origin, Vector2());
  rotateAbout(frame.m_xAxis, Vector2());
  rotateAbout(frame.m_yAxis, Vector2());
  // Bones turn about the first bone's origin, or about (0, 0) when that lies within roughly 0.003
  // of it, whereas the frame turns about (0, 0). The center is copied before the loop, which moves
  // that bone too.
  Vector2 center;
  if (!m_boneOrder.empty()) {
    const Vector2 rootOrigin = states[std::size_t(m_boneOrder.front()->m_index)].m_worldOrigin;
    if (rootOrigin.lengthSquared() >= 1e-5f) center = rootOrigin;
  }
  forBones(reducedOnly, [&](std::size_t i) {
    rotateAbout(states[i].m_worldOrigin, center);
    rotateAbout(states[i].m_worldEnd, center);
  });
}

void AnimSkeleton::mirrorPose(std::vector<AnimBoneState>& states, AnimPoseFrame& frame,
                              bool reducedOnly) const {
  VESK_ASSERT(states.size() >= m_bones.size());
  // A reflection swaps the sides of a bone; the flag lets AnimPolylinePoint::evaluate put offsets
  // on the matching side.
  frame.m_mirrored ^= 1u;
  frame.m_origin.x = -frame.m_origin.x;
  frame.m_xAxis.x = -frame.m_xAxis.x;
  frame.m_yAxis.x = -frame.m_yAxis.x;
  forBones(reducedOnly, [&](std::size_t i) {
    states[i].m_worldOrigin.x = -states[i].m_worldOrigin.x;
    states[i].m_worldEnd.x = -states[i].m_worldEnd.x;
  });
}

// Leaves out untouched on false. The pointer leads into the bank and ends with it: clear,
// setPolylineBank or a new read drops the bank.
bool AnimSkeleton::getPolyline(NameId name, const AnimPolyline*& out) const {
  if (!m_polylineBank) return false;
  const std::int32_t index = m_polylineBank->m_polylineTable.find(name);
  if (index < 0 || std::size_t(index) >= m_polylineBank->m_polylines.size()) return false;
  out = &m_polylineBank->m_polylines[std::size_t(index)];
  return true;
}

}  // namespace ORV
