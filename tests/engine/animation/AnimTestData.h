#pragma once
// Small animation objects for the animation tests, built in code and written
// through their own serialize routines (the same bytes a cooked file holds).
//
//   skeleton "hero": bones body (0, parent root), root (1), arm (2, parent body);
//     polyline "edge" with points on arm and on an unknown bone key.
//   track: keys on body (frames 0, 10, 20) and a layer key range on arm;
//     markers at frames 10 (gameplay "step") and 20 (animation "loop", FX "dust").
//   bank: template "torso" with bones body and arm, three points and a patch.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimPolylineBank.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimTrack.h"
#include "engine/core/NameId.h"
#include "engine/events/AnimMarkerEvent.h"

namespace AnimTestData {

using Bytes = std::vector<std::uint8_t>;

inline ORV::NameId id(const char* text) { return ORV::NameId::fromCString(text); }

inline ORV::AnimBoneState restState(float length, float x, float y, float angle) {
  ORV::AnimBoneState s;
  s.m_length = length;
  s.m_localPosition = {x, y};
  s.m_localAngle = angle;
  return s;
}

/// body (parent root), root, arm (parent body): "root" is not the first bone of the array.
inline std::unique_ptr<ORV::AnimSkeleton> makeSkeleton(bool withPolylines = true) {
  auto skeleton = std::make_unique<ORV::AnimSkeleton>();
  skeleton->m_bones.resize(3);
  const char* names[] = {"body", "root", "arm"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    skeleton->m_bones[i].m_name = id(names[i]);
    skeleton->m_boneTable.set(id(names[i]), i);
    skeleton->m_polylineBoneTable.set(id(names[i]), i);
  }
  skeleton->m_bones[0].m_parent = &skeleton->m_bones[1];
  skeleton->m_bones[2].m_parent = &skeleton->m_bones[0];
  skeleton->m_bones[2].m_linkIds = {7, 9};
  skeleton->m_restPose = {restState(2.0f, 0.0f, 0.0f, 0.0f), restState(1.0f, 5.0f, 1.0f, 0.0f),
                          restState(1.0f, 0.0f, 0.0f, 0.0f)};
  skeleton->m_storedValue = 0x0102030405060708ull;
  if (withPolylines) {
    auto bank = std::make_unique<ORV::AnimPolylineBank>();
    ORV::AnimPolyline edge;
    edge.m_name = id("edge");
    edge.m_type = 3;
    edge.m_points.resize(2);
    edge.m_points[0].m_t = 0.5f;
    edge.m_points[0].m_offset = 1.0f;
    edge.m_points[0].m_boneKey = id("arm");
    edge.m_points[1].m_boneKey = id("tail");  // no such bone: rides on the root
    edge.m_pointTable.set(id("p0"), 0);
    bank->m_polylines.push_back(std::move(edge));
    bank->m_polylineTable.set(id("edge"), 0);
    skeleton->setPolylineBank(std::move(bank));
  }
  return skeleton;
}

inline ORV::AnimBoneKey key(std::uint16_t frame, std::int16_t angle, std::int16_t x, std::int16_t y,
                            std::int16_t sx, std::int16_t sy) {
  return ORV::AnimBoneKey{frame, angle, x, y, sx, sy};
}

template <class Event>
std::unique_ptr<ORV::AnimMarkerEvent> marker(const char* name, std::int32_t bone = -1) {
  auto event = std::make_unique<Event>();
  event->m_name = id(name);
  event->m_bone = bone;
  event->m_offset = {1.0f, 2.0f};
  return event;
}

/// Ranges: angle 2, position 4, scale 2. Body keys at 0, 10, 20; root has no
/// key; arm has one transform key at 5 and layer keys at 0 and 10.
inline std::unique_ptr<ORV::AnimTrack> makeTrack(const char* skeletonPath = "Anims\\Hero\\hero.skl") {
  auto track = std::make_unique<ORV::AnimTrack>();
  track->m_endFrame = 59.0f;
  track->m_angleRange = 2.0f;
  track->m_positionRange = 4.0f;
  track->m_scaleRange = 2.0f;
  track->m_keys = {key(0, 0, 0, 0, 16384, 16384), key(10, 8192, 16384, -8192, 16384, 16384),
                   key(20, 16384, 0, 8192, -16384, 32767), key(5, 4096, 0, 0, 16384, 16384)};
  track->m_layerKeys = {{0, 1.0f, 255}, {10, 3.0f, 0}};
  track->m_keyRanges = {{0, 3, 0, 0}, {0, 0, 0, 0}, {3, 1, 0, 2}};
  track->m_templateFrames.resize(2);
  track->m_templateFrames[0].m_frame = 0.0f;
  track->m_templateFrames[0].m_templates = {{id("textures/hero.png"), id("torso")}};
  track->m_templateFrames[1].m_frame = 10.0f;
  track->m_polylineFrames.resize(1);
  track->m_polylineFrames[0].m_frame = 3.0f;
  track->m_polylineFrames[0].m_polylines = {id("edge")};
  track->m_eventFrames.resize(2);
  track->m_eventFrames[0].m_frame = 10.0f;
  track->m_eventFrames[0].m_events.push_back(marker<ORV::AnimGameplayEvent>("step", 2));
  track->m_eventFrames[1].m_frame = 20.0f;
  track->m_eventFrames[1].m_events.push_back(marker<ORV::AnimAnimationEvent>("loop"));
  auto fx = marker<ORV::AnimFXEvent>("dust");
  static_cast<ORV::AnimFXEvent&>(*fx).m_action = 0;
  track->m_eventFrames[1].m_events.push_back(std::move(fx));
  track->m_references = {{id("ref"), 1, 2}};
  track->m_rootPositions = {{0.0f, 0.0f}, {1.0f, 0.5f}};
  track->m_trackBox = {{-1.0f, -2.0f}, {3.0f, 4.0f}};
  track->m_patchBounds = {{-5.0f, -6.0f}, {7.0f, 8.0f}};
  track->m_skeletonName = id("anims/hero/hero.skl");
  track->m_skeletonPath = ORV::WideString::fromCString(skeletonPath);
  track->m_patchBankNames = {id("textures/hero.png")};
  track->m_patchBankPaths = {ORV::WideString::fromCString("textures/hero.png")};
  track->m_patchBankTable.set(id("textures/hero.png"), 0);
  track->m_storedValue = 42;
  track->m_storedValues = {1, 2};
  track->m_flags = ORV::AnimTrack::kFlagFacing;
  return track;
}

/// Template "torso": bones body and arm (arm under body), points 0 and 1 on
/// body, 2 on arm, one quad-less patch of three points.
inline std::unique_ptr<ORV::AnimPatchBank> makeBank(std::uint8_t pointCount = 3) {
  auto bank = std::make_unique<ORV::AnimPatchBank>();
  auto tpl = std::make_unique<ORV::AnimTemplate>();
  tpl->m_bones.resize(2);
  tpl->m_bones[0].m_name = id("body");
  tpl->m_bones[1].m_name = id("arm");
  tpl->m_bones[1].m_parent = &tpl->m_bones[0];
  tpl->m_boneTable.set(id("body"), 0);
  tpl->m_boneTable.set(id("arm"), 1);
  tpl->m_restPose = {restState(4.0f, 0, 0, 0), restState(3.0f, 0, 0, 0)};
  tpl->m_lengthRatio = 0.5f;
  tpl->m_points.resize(3);
  for (std::uint32_t i = 0; i < 3; ++i) {
    tpl->m_points[i].m_index = i;
    tpl->m_points[i].m_uv = {float(i) * 0.25f, 1.0f};
    tpl->m_points[i].m_bone = &tpl->m_bones[i < 2 ? 0 : 1];
    tpl->m_points[i].m_localPosition = {float(i), 0.5f};
  }
  ORV::AnimPatch patch;
  patch.m_bank = bank.get();
  patch.m_templateIndex = 0;
  patch.m_pointCount = pointCount;
  for (std::uint32_t k = 0; k < pointCount && k < 4; ++k) patch.m_points[k] = &tpl->m_points[k % 3];
  tpl->m_patches.push_back(patch);
  bank->m_templates.push_back(std::move(tpl));
  bank->m_templateTable.set(id("torso"), 0);
  return bank;
}

}  // namespace AnimTestData
