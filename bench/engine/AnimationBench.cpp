// Animation data: sampling a clip frame by frame (the key cache's case),
// sampling at scattered frames (every sample searches), and reading a track file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimTrack.h"

namespace {

constexpr std::uint32_t kBones = 40;
constexpr std::uint32_t kKeysPerBone = 30;

/// A skeleton of a chain of bones and a 300-frame track with a key every 10 frames on each.
struct Clip {
  ORV::AnimSkeleton skeleton;
  ORV::AnimTrack track;

  Clip() {
    skeleton.m_bones.resize(kBones);
    skeleton.m_restPose.resize(kBones);
    for (std::uint32_t b = 0; b < kBones; ++b) {
      skeleton.m_bones[b].m_name = ORV::NameId(b);
      skeleton.m_bones[b].m_parent = b > 0 ? &skeleton.m_bones[b - 1] : nullptr;
      skeleton.m_boneTable.set(ORV::NameId(b), b);
    }
    skeleton.computeBoneOrder();
    track.m_endFrame = 299.0f;
    track.m_angleRange = 3.14159f;
    track.m_positionRange = 10.0f;
    track.m_scaleRange = 2.0f;
    for (std::uint32_t b = 0; b < kBones; ++b) {
      track.m_keyRanges.push_back({std::uint16_t(track.m_keys.size()), std::uint16_t(kKeysPerBone), 0, 0});
      for (std::uint32_t k = 0; k < kKeysPerBone; ++k) {
        const auto v = std::int16_t((b * 977 + k * 331) % 32768);
        track.m_keys.push_back({std::uint16_t(k * 10), v, std::int16_t(-v), v, 16384, 16384});
      }
    }
  }
};

void accumulateFrames(benchmark::State& state, float step) {
  Clip clip;
  std::vector<ORV::AnimBoneState> states(kBones);
  std::vector<ORV::AnimKeyCache> caches(kBones);
  float frame = 0.0f;
  for (auto _ : state) {
    clip.track.accumulatePose(clip.skeleton, states, caches, false, nullptr, false, frame, 1.0f);
    clip.skeleton.computeWorldBones(states, false);
    benchmark::DoNotOptimize(states.data());
    frame += step;
    if (frame > 299.0f) frame -= 299.0f;
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kBones);
}

/// One pose a frame, playing forward: consecutive samples hit the cache.
void BM_AnimPosePlaying(benchmark::State& state) { accumulateFrames(state, 1.0f); }
BENCHMARK(BM_AnimPosePlaying);

/// Frames far apart: every sample misses and searches.
void BM_AnimPoseScattered(benchmark::State& state) { accumulateFrames(state, 137.3f); }
BENCHMARK(BM_AnimPoseScattered);

void BM_AnimTrackRead(benchmark::State& state) {
  Clip clip;
  clip.track.m_skeletonName = ORV::NameId::fromCString("a.skl");
  clip.track.m_skeletonPath = ORV::WideString::fromCString("a.skl");
  const std::vector<std::uint8_t> bytes = ORV::writeAnimDataBytes(clip.track);
  for (auto _ : state) {
    ORV::AnimTrack track;
    benchmark::DoNotOptimize(
        !ORV::readAnimDataBytes(track, bytes.data(), bytes.size(), "bench.anm.ckd", false));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_AnimTrackRead);

}  // namespace

BENCHMARK_MAIN();
