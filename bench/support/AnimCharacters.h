/*
 * Fills a skeleton, a patch bank and two tracks with computed data and marks each resource loaded
 * by hand, so a benchmark can measure posing on its own. The constructor builds them in dependency
 * order, since the bank keeps the texture's handle and the tracks refer to the skeleton, the
 * texture and the bank. After that, add() makes characters that share these resources, and pose()
 * sets one character's frame, blends it and refreshes its draw list. The key values come from a
 * fixed formula, so every run poses the same motion.
 */
#pragma once
// Animated characters for the animation benchmarks: one skeleton (40 bones
// unless asked otherwise), one patch bank of patches over them (60 unless
// asked otherwise) on one texture, two tracks blended
// half and half, and as many characters as a benchmark asks for, each an
// AnimMeshInstance posed from both tracks. The graphics adapter is the
// caller's, made before the characters (their patch index buffer is its).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimResources.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimTrack.h"
#include "engine/animation/AnimTrackRef.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"

namespace BenchSupport {

class AnimCharacters {
 public:
  // Keys lie 10 frames apart, at 0, 10, up to 110, so a pose between 110 and kLastFrame is past a
  // bone's last key.
  static constexpr std::uint32_t kKeysPerBone = 12;
  static constexpr float kLastFrame = 118.0f;

  // Use at least one bone: makeBank() takes a remainder by the bone count. The adapter is kept by
  // reference and must outlive this object.
  explicit AnimCharacters(ORV::GFXAdapter& adapter, std::uint32_t bones = 40, std::uint32_t patches = 60)
      : m_adapter(adapter), m_boneCount(bones), m_patchCount(patches) {
    // The creator has to be registered before the texture is requested below.
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, &ORV::Texture::create);
    adapter.createPatchBuffers();
    makeSkeleton();
    texture = resources.getResource(ORV::ResourceType::kTexture, ORV::FilePath::fromCString("b/c.png"));
    resources.markLoaded(texture.get());
    makeBank();
    makeTracks();
  }

  /// Adds a character at position.
  ORV::AnimMeshInstance& add(ORV::Vector2 position) {
    std::uint32_t columns = 2, rows = 2;
    // The blend list points into this object's refs, so don't move the object once a character has
    // been added. The returned reference survives later calls, because the vector holds pointers
    // and not the characters themselves.
    characters.push_back(
        ORV::AnimMeshInstance::create(0x4005, m_adapter.getPatchIndexBuffer(columns, rows), 0));
    ORV::AnimPose& pose = characters.back()->getPose();
    pose.m_position = position;
    pose.m_blendList = {{&refs[0], 0.0f, 0.5f, 1, {}}, {&refs[1], 0.0f, 0.5f, 1, {}}};
    return *characters.back();
  }

  /// Poses character at frame (0..kLastFrame) and sorts its patches.
  static void pose(ORV::AnimMeshInstance& character, float frame) {
    // Expects the two blend entries that add() sets up. The blend has to run before the draw list
    // is updated, or the list would be sorted from the previous pose.
    ORV::AnimPose& pose = character.getPose();
    pose.m_frame.reset();
    pose.m_blendList[0].m_frame = frame;
    pose.m_blendList[1].m_frame = frame;
    ORV::blendAnimPose(pose);
    character.updateDrawList();
  }

  // Declared first and so destroyed last, after the characters, refs and handles that depend on
  // it.
  ORV::ResourceManager resources;
  ORV::AnimManager manager;
  ORV::ResourceHandle skeleton, bank, texture;
  ORV::ResourceHandle tracks[2];
  ORV::AnimTrackRef refs[2];
  std::vector<std::unique_ptr<ORV::AnimMeshInstance>> characters;

 private:
  // The skeleton and the bank's template both name their bones through this, so bone 5 is 0x1005
  // in each.
  static ORV::NameId boneName(std::uint32_t b) { return ORV::NameId(0x1000u + b); }

  void makeSkeleton() {
    skeleton = resources.getResource(ORV::ResourceType::kAnimSkeleton, ORV::FilePath::fromCString("b/c.skl"));
    auto skl = std::make_unique<ORV::AnimSkeleton>();
    skl->m_bones.resize(m_boneCount);
    skl->m_restPose.resize(m_boneCount);
    for (std::uint32_t b = 0; b < m_boneCount; ++b) {
      skl->m_bones[b].m_name = boneName(b);
      // Bones 1 to 4 all hang from bone 0, and bone 5 from bone 1. The pointers stay valid because
      // m_bones already has its final size.
      skl->m_bones[b].m_index = std::int32_t(b);
      // a tree: each bone hangs from the one four places before it
      skl->m_bones[b].m_parent = b > 0 ? &skl->m_bones[b >= 4 ? b - 4 : 0] : nullptr;
      skl->m_boneTable.set(boneName(b), b);
      skl->m_restPose[b].m_length = 0.3f;
      skl->m_restPose[b].m_localAngle = 0.1f * float(b % 7);
    }
    // Needs every bone's parent set, so it follows the loop.
    skl->computeBoneOrder();
    skl->buildReducedBones();
    static_cast<ORV::AnimSkeletonResource*>(skeleton.get())->setSkeleton(std::move(skl));
    resources.markLoaded(skeleton.get());
  }

  void makeBank() {
    bank = resources.getResource(ORV::ResourceType::kAnimPatchBank, ORV::FilePath::fromCString("b/c.pbk"));
    auto pbk = std::make_unique<ORV::AnimPatchBank>();
    pbk->m_texture = texture;
    auto tpl = std::make_unique<ORV::AnimTemplate>();
    tpl->m_bones.resize(m_boneCount);
    tpl->m_restPose.resize(m_boneCount);
    for (std::uint32_t b = 0; b < m_boneCount; ++b) {
      tpl->m_bones[b].m_name = boneName(b);
      tpl->m_boneTable.set(boneName(b), b);
      tpl->m_restPose[b].m_length = 0.3f;
    }
    tpl->m_points.resize(m_patchCount * 4);
    for (std::uint32_t p = 0; p < m_patchCount * 4; ++p) {
      ORV::AnimPatchPoint& point = tpl->m_points[p];
      point.m_index = p;
      // Four points in a row share a bone, and patches wrap around the skeleton: with the
      // defaults, patch 45 (points 180 to 183) lands on bone 5.
      point.m_bone = &tpl->m_bones[(p / 4) % m_boneCount];
      // Corners run (0, -0.2), (0, 0.2), (1, -0.2), (1, 0.2).
      point.m_localPosition = {(p % 4) < 2 ? 0.0f : 1.0f, (p % 2) == 0 ? -0.2f : 0.2f};
      point.m_localTangent = {0.0f, -1.0f};
      point.m_uv = {(p % 4) < 2 ? 0.0f : 1.0f, float(p % 2)};
      point.m_uvTangent = {0.0f, 1.0f};
    }
    for (std::uint32_t q = 0; q < m_patchCount; ++q) {
      ORV::AnimPatch patch;
      // Still valid after the bank is handed over below, as moving the unique_ptr leaves the bank
      // where it is.
      patch.m_bank = pbk.get();
      patch.m_pointCount = 4;
      for (std::uint32_t i = 0; i < 4; ++i) patch.m_points[i] = &tpl->m_points[q * 4 + i];
      tpl->m_patches.push_back(patch);
    }
    pbk->m_templates.push_back(std::move(tpl));
    pbk->m_templateTable.set(ORV::NameId(1u), 0);
    static_cast<ORV::AnimPatchBankResource*>(bank.get())->setBank(std::move(pbk));
    resources.markLoaded(bank.get());
  }

  void makeTracks() {
    const char* paths[2] = {"b/walk.anm", "b/wave.anm"};
    for (int t = 0; t < 2; ++t) {
      tracks[t] = resources.getResource(ORV::ResourceType::kAnimTrack, ORV::FilePath::fromCString(paths[t]));
      auto track = std::make_unique<ORV::AnimTrack>();
      track->m_endFrame = kLastFrame + 1.0f;
      track->m_angleRange = 3.14159f;
      track->m_positionRange = 1.0f;
      track->m_scaleRange = 2.0f;
      for (std::uint32_t b = 0; b < m_boneCount; ++b) {
        // Taken before the bone's keys are pushed, so it records their start: bone 2 starts at key
        // 24. The start is 16 bits wide, which limits how many bones fit.
        track->m_keyRanges.push_back(
            {std::uint16_t(track->m_keys.size()), std::uint16_t(kKeysPerBone), 0, 0});
        for (std::uint32_t k = 0; k < kKeysPerBone; ++k) {
          // For track 1, bone 1, key 1: 977 + 331 + 101 = 1409. The remainder keeps values below
          // 8000, within int16_t.
          const auto v = std::int16_t((b * 977 + k * 331 + std::uint32_t(t) * 101) % 8000);
          track->m_keys.push_back({std::uint16_t(k * 10), v, std::int16_t(v / 4), 0, 16384, 16384});
        }
      }
      track->m_skeletonResource = skeleton;
      resources.addLogicalUser(track->m_skeletonResource);
      track->m_patchBankTable.set(ORV::NameId(2u), 0);
      track->m_textures = {texture};
      track->m_patchBanks = {static_cast<ORV::AnimPatchBankResource*>(bank.get())};
      track->m_templateFrames.resize(1);
      // These ids must match the tables: 2 is the bank at index 0 of this track, 1 the template at
      // index 0 of that bank.
      track->m_templateFrames[0].m_templates = {{ORV::NameId(2u), ORV::NameId(1u)}};
      static_cast<ORV::AnimTrackResource*>(tracks[t].get())->setTrack(std::move(track));
      resources.markLoaded(tracks[t].get());
      refs[t].m_track = tracks[t];
    }
  }

  ORV::GFXAdapter& m_adapter;
  std::uint32_t m_boneCount;
  std::uint32_t m_patchCount;
};

}  // namespace BenchSupport
