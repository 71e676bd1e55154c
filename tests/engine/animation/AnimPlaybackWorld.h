#pragma once
// A small animation world for the playback tests: a two-bone skeleton (root,
// arm), a patch bank "tex/creature.pbk" whose template "arm" lays one quad on
// the arm, and tracks made in code, registered as loaded resources. The
// graphics adapter is the recording one; textures "load" through it. The data
// folder is empty. The
// resources made here count as loaded, so that taking them reads no file.
//
//   PlaybackWorld world;
//   ORV::AnimTrack& idle = world.addTrack("a/idle.anm");
//   idle.m_keys = {...};  // keys of the arm
//   world.set().m_subAnims.push_back(world.subAnim("idle", "idle.anm", true));

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "AnimDataFolder.h"
#include "AnimTestData.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimResources.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimTrack.h"
#include "engine/animation/SubAnimSet.h"
#include "engine/render/RecordingAdapter.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"

namespace AnimPlaybackTest {

using AnimTestData::id;

inline float degrees(float d) { return d * std::numbers::pi_v<float> / 180.0f; }

/// The fixed-point angle of a key for an angle range of pi.
inline std::int16_t angleKey(float rad) {
  return std::int16_t(std::lround(rad / std::numbers::pi_v<float> * 32767.0f));
}

class PlaybackWorld {
 public:
  PlaybackWorld() {
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, &ORV::Texture::create);
    m_skeletonHandle = m_resources.getResource(ORV::ResourceType::kAnimSkeleton, path("a/c.skl"));
    auto skeleton = std::make_unique<ORV::AnimSkeleton>();
    skeleton->m_bones.resize(2);
    const char* names[] = {"root", "arm"};
    for (std::uint32_t i = 0; i < 2; ++i) {
      skeleton->m_bones[i].m_name = id(names[i]);
      skeleton->m_bones[i].m_index = std::int32_t(i);
      skeleton->m_boneTable.set(id(names[i]), i);
      skeleton->m_polylineBoneTable.set(id(names[i]), i);
    }
    skeleton->m_bones[1].m_parent = &skeleton->m_bones[0];
    skeleton->m_restPose = {AnimTestData::restState(1.0f, 0.0f, 0.0f, 0.0f),
                            AnimTestData::restState(2.0f, 0.0f, 0.0f, 0.0f)};
    auto polylines = std::make_unique<ORV::AnimPolylineBank>();
    ORV::AnimPolyline line;
    line.m_name = id("reach");
    line.m_type = 5;
    line.m_points.resize(2);
    line.m_points[0].m_boneKey = id("arm");
    line.m_points[1].m_boneKey = id("arm");
    line.m_points[1].m_t = 1.0f;
    line.m_pointTable.set(id("hand"), 1);
    polylines->m_polylines.push_back(line);
    polylines->m_polylineTable.set(id("reach"), 0);
    polylines->bindToSkeleton(*skeleton);
    skeleton->setPolylineBank(std::move(polylines));
    skeleton->computeBoneOrder();
    skeleton->buildReducedBones();
    skeletonResource()->setSkeleton(std::move(skeleton));
    m_resources.markLoaded(skeletonResource());

    m_texture = m_resources.getResource(ORV::ResourceType::kTexture, path("tex/creature.png"));
    m_resources.addPhysicalUserByHandle(m_texture);
    m_bankHandle = m_resources.getResource(ORV::ResourceType::kAnimPatchBank, path("tex/creature.pbk"));
    bankResource()->setBank(makeBank());
    m_resources.markLoaded(bankResource());
  }

  ~PlaybackWorld() {
    for (ORV::ResourceHandle& handle : m_tracks) {
      static_cast<ORV::AnimTrackResource*>(handle.get())->setTrack(nullptr);
      m_resources.release(handle);
    }
    m_resources.removePhysicalUserByHandle(m_texture);
    m_resources.release(m_texture);
    m_resources.release(m_bankHandle);
    m_resources.release(m_skeletonHandle);
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, nullptr);
  }

  static ORV::FilePath path(const char* text) { return ORV::FilePath::fromCString(text); }

  ORV::AnimSkeletonResource* skeletonResource() {
    return static_cast<ORV::AnimSkeletonResource*>(m_skeletonHandle.get());
  }
  ORV::AnimPatchBankResource* bankResource() {
    return static_cast<ORV::AnimPatchBankResource*>(m_bankHandle.get());
  }
  ORV::AnimSkeleton& skeleton() { return *skeletonResource()->getSkeleton(); }

  /// Template "arm": bones root and arm; four points spanning the arm, 0.5 either side.
  std::unique_ptr<ORV::AnimPatchBank> makeBank() {
    auto bank = std::make_unique<ORV::AnimPatchBank>();
    auto tpl = std::make_unique<ORV::AnimTemplate>();
    tpl->m_bones.resize(2);
    tpl->m_bones[0].m_name = id("root");
    tpl->m_bones[1].m_name = id("arm");
    tpl->m_bones[1].m_parent = &tpl->m_bones[0];
    tpl->m_boneTable.set(id("root"), 0);
    tpl->m_boneTable.set(id("arm"), 1);
    tpl->m_restPose = {AnimTestData::restState(1.0f, 0, 0, 0), AnimTestData::restState(2.0f, 0, 0, 0)};
    tpl->m_points.resize(4);
    const float along[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float across[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
    for (std::uint32_t i = 0; i < 4; ++i) {
      ORV::AnimPatchPoint& p = tpl->m_points[i];
      p.m_index = i;
      p.m_bone = &tpl->m_bones[1];
      p.m_localPosition = {along[i], across[i]};
      p.m_localTangent = {0.0f, 1.0f};
      p.m_uv = {along[i], across[i] + 0.5f};
      p.m_uvTangent = {0.0f, 1.0f};
    }
    ORV::AnimPatch patch;
    patch.m_bank = bank.get();
    patch.m_pointCount = 4;
    for (std::uint32_t i = 0; i < 4; ++i) patch.m_points[i] = &tpl->m_points[i];
    tpl->m_patches.push_back(patch);
    bank->m_templates.push_back(std::move(tpl));
    bank->m_templateTable.set(id("arm"), 0);
    return bank;
  }

  /// A loaded track of 60 frames on the skeleton, drawing template "arm"; no keys yet.
  ORV::AnimTrack& addTrack(const char* trackPath) {
    ORV::ResourceHandle handle = m_resources.getResource(ORV::ResourceType::kAnimTrack, path(trackPath));
    auto track = std::make_unique<ORV::AnimTrack>();
    track->m_endFrame = 59.0f;
    track->m_flags = ORV::AnimTrack::kFlagFacing;  // drawn facing right
    track->m_angleRange = std::numbers::pi_v<float>;
    track->m_positionRange = 4.0f;
    track->m_scaleRange = 4.0f;
    track->m_keyRanges = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    track->m_skeletonResource = m_skeletonHandle;
    m_resources.addLogicalUser(track->m_skeletonResource);  // a loaded track holds its skeleton
    track->m_patchBankNames = {id("tex/creature.png")};
    track->m_patchBankTable.set(id("tex/creature.png"), 0);
    track->m_textures = {m_texture};
    track->m_patchBanks = {bankResource()};
    track->m_templateFrames.resize(1);
    track->m_templateFrames[0].m_templates = {{id("tex/creature.png"), id("arm")}};
    track->m_polylineFrames.resize(1);
    track->m_polylineFrames[0].m_polylines = {id("reach")};
    ORV::AnimTrack& result = *track;
    static_cast<ORV::AnimTrackResource*>(handle.get())->setTrack(std::move(track));
    m_resources.markLoaded(handle.get());
    m_tracks.push_back(handle);
    return result;
  }

  /// Gives the arm one constant key: angle (radians) and scale 1.
  static void setArmAngle(ORV::AnimTrack& track, float angleRad) {
    track.m_keys = {ORV::AnimBoneKey{0, angleKey(angleRad), 0, 0, 8192, 8192}};
    track.m_keyRanges = {{0, 0, 0, 0}, {0, 1, 0, 0}};
  }

  static ORV::SubAnim subAnim(const char* name, const char* trackFile, bool loop) {
    ORV::SubAnim sub;
    sub.m_name = id(name);
    sub.m_trackPath = path(trackFile);
    sub.m_loop = loop ? 1 : 0;
    return sub;
  }

  // An empty data folder: the optional files a set looks for (redirects, the dependency map) are absent.
  AnimTestData::DataFolder m_folder;
  Vesk::IPFileMgr m_files;
  RenderTest::RecordingAdapter m_adapter;
  ORV::ResourceManager m_resources;
  ORV::AnimManager m_manager;
  ORV::ResourceHandle m_skeletonHandle;
  ORV::ResourceHandle m_bankHandle;
  ORV::ResourceHandle m_texture;
  std::vector<ORV::ResourceHandle> m_tracks;
};

}  // namespace AnimPlaybackTest
