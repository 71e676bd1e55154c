// libFuzzer targets over the animation data readers, one per format; the
// format is chosen at build time (ANIM_FUZZ_FORMAT: 1 skeleton, 2 track,
// 3 patch bank, 4 polyline bank, 5 dependency map, 6 patch-bank redirect table). Reading must end in a
// loaded object or a failed, emptied one, never a crash, a read outside the
// data or an allocation the data cannot justify; a loaded object is then used
// the way the engine uses it (bone order, sampling, lookups, binding).
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes
// valid files of its format there (the seed corpus) and exits.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AnimTestData.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/animation/PbkRedirect.h"
#include "support/FuzzTarget.h"

#ifndef ANIM_FUZZ_FORMAT
#error "ANIM_FUZZ_FORMAT selects the format"
#endif

namespace {

using AnimTestData::Bytes;

bool read(ORV::AnimationSerialize& object, const std::uint8_t* data, std::size_t size) {
  return !ORV::readAnimDataBytes(object, data, size, "fuzz.ckd", false);
}

[[maybe_unused]] void exerciseSkeleton(ORV::AnimSkeleton& skeleton) {
  skeleton.afterLoad(ORV::WideString(), ORV::WideString::fromCString("PC"), 1);
  std::vector<ORV::AnimBoneState> states(std::size_t(skeleton.getBoneCount()));
  skeleton.copyRestPose(states);
  skeleton.computeWorldBones(states, false);
  skeleton.computeBoneEnds(states, false, false);
  skeleton.computeWorldBones(states, true);
  ORV::AnimPoseFrame frame;
  skeleton.rotatePose(states, frame, true, 0.5f);
  if (const ORV::AnimPolylineBank* bank = skeleton.getPolylineBank()) {
    std::vector<ORV::Vector2> points;
    for (const ORV::AnimPolyline& polyline : bank->m_polylines) polyline.computePoints(states, points, frame);
  }
}

[[maybe_unused]] void exerciseTrack(const ORV::AnimTrack& track) {
  std::vector<ORV::AnimKeyCache> caches(track.m_keyRanges.size());
  for (std::size_t bone = 0; bone < track.m_keyRanges.size(); ++bone) {
    for (float frame : {-1.0f, 0.0f, 2.5f, 7.0f, 60.0f, 3.0f}) {
      ORV::AnimKeySample sample;
      track.sampleBone(caches[bone], track.m_keyRanges[bone], frame, sample);
    }
  }
  std::vector<ORV::AnimMarkerEvent*> events;
  track.collectEvents(events, true, 0.0f, 1000.0f);
  track.findTemplateFrame(4.0f);
  track.findPolylineFrame(4.0f);
}

[[maybe_unused]] void exerciseBank(const ORV::AnimPatchBank& bank) {
  const auto skeleton = AnimTestData::makeSkeleton(false);
  for (const auto& tpl : bank.m_templates) {
    tpl->ensureBound(*skeleton);
    for (const ORV::AnimPatch& patch : tpl->m_patches) {
      for (std::uint32_t k = 0; k < patch.m_pointCount; ++k) {
        // every resolved point is one of its template's points
        if (patch.m_points[k]->m_bone == nullptr) std::abort();
      }
    }
  }
}

std::vector<Bytes> seeds() {
#if ANIM_FUZZ_FORMAT == 1
  return {ORV::writeAnimDataBytes(*AnimTestData::makeSkeleton()),
          ORV::writeAnimDataBytes(*AnimTestData::makeSkeleton(false))};
#elif ANIM_FUZZ_FORMAT == 2
  return {ORV::writeAnimDataBytes(*AnimTestData::makeTrack())};
#elif ANIM_FUZZ_FORMAT == 3
  return {ORV::writeAnimDataBytes(*AnimTestData::makeBank()),
          ORV::writeAnimDataBytes(*AnimTestData::makeBank(4))};
#elif ANIM_FUZZ_FORMAT == 4
  auto skeleton = AnimTestData::makeSkeleton();
  return {ORV::writeAnimDataBytes(*skeleton->getPolylineBank())};
#elif ANIM_FUZZ_FORMAT == 6
  ORV::PbkRedirect redirect;
  redirect.m_targets = {ORV::WideString::fromCString("anims/hero/hero_red.png"),
                        ORV::WideString::fromCString("anims/hero/hero_blue.png")};
  redirect.m_keys = {AnimTestData::id("anims/hero/hero.png"), AnimTestData::id("anims/foe/foe.png")};
  redirect.m_indices = {1, 0};
  ORV::PbkRedirect empty;
  return {ORV::writeAnimDataBytes(redirect), ORV::writeAnimDataBytes(empty)};
#else
  ORV::AnimationDependenciesMap map;
  map.m_directories[AnimTestData::id("anims/")] = ORV::WideString::fromCString("anims/");
  ORV::AnimDependencyEntry entry;
  entry.m_skeleton = {AnimTestData::id("anims/"), ORV::WideString::fromCString("hero.skl")};
  entry.m_textures = {{AnimTestData::id("anims/"), ORV::WideString::fromCString("hero.png")}};
  entry.m_patchBanks = {{AnimTestData::id("anims/"), ORV::WideString::fromCString("hero.pbk")}};
  entry.m_found = 1;
  map.m_entries[AnimTestData::id("run")] = entry;
  return {ORV::writeAnimDataBytes(map)};
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".ckd"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if ANIM_FUZZ_FORMAT == 1
  ORV::AnimSkeleton skeleton;
  if (read(skeleton, data, size)) exerciseSkeleton(skeleton);
#elif ANIM_FUZZ_FORMAT == 2
  ORV::AnimTrack track;
  if (read(track, data, size)) exerciseTrack(track);
#elif ANIM_FUZZ_FORMAT == 3
  ORV::AnimPatchBank bank;
  if (read(bank, data, size)) {
    bank.afterLoad(ORV::WideString(), ORV::WideString::fromCString("PC"), 1);
    exerciseBank(bank);
  }
#elif ANIM_FUZZ_FORMAT == 4
  ORV::AnimPolylineBank bank;
  if (read(bank, data, size)) {
    auto skeleton = AnimTestData::makeSkeleton(false);
    bank.bindToSkeleton(*skeleton);
  }
#elif ANIM_FUZZ_FORMAT == 6
  ORV::PbkRedirect redirect;
  if (read(redirect, data, size)) {
    // a found target is one of the table's targets
    ORV::WideString target;
    for (const char* path : {"anims/hero/hero.png", "anims/foe/foe.png", ""}) {
      if (redirect.findRedirect(ORV::WideString::fromCString(path), target) &&
          std::find(redirect.m_targets.begin(), redirect.m_targets.end(), target) == redirect.m_targets.end())
        std::abort();
    }
  }
#else
  ORV::AnimationDependenciesMap map;
  if (read(map, data, size)) {
    ORV::WideString path;
    for (const auto& [key, entry] : map.m_entries) map.getFullPath(entry.m_skeleton, path);
  }
#endif
  return 0;
}
