/*
 * Keeps mesh buffers alive for a few frames after their owner lets go of them, and poses and draws
 * the animated texture entries of terrain configurations. Both jobs share one function-local
 * FrameLists. updateAnimatedTextures ages the buffer queues, then turns the pose list into the
 * draw list, which drawAnimatedTextures consumes, so the update has to run before the draw in a
 * frame. The lists hold raw configuration pointers, so a configuration must be taken out of them
 * before it dies.
 */
#include "engine/terrain/ZodudFrameServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/animation/AnimTrack.h"
#include "engine/animation/AnimTrackRef.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/EngineStep.h"
#include "engine/render/GFXAdapter.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/terrain/ZodudConfig.h"

namespace ORV {

namespace {

template <class Buffer>
struct PendingRelease {
  // Flushes still to pass before the release. Starting from 3, three flushes bring it to 2, 1 and
  // 0, and the next one finds 0 and releases.
  std::int32_t countdown = 3;
  Buffer* buffer = nullptr;
};

struct FrameLists {
  /// The engine time the posing has seen, in seconds (the sum of the frames' steps).
  double totalTime = 0.0;
  // May hold the same configuration several times; the frame stamp filters the repeats during the
  // update.
  std::vector<ZodudConfig*> pose;
  // Holds a configuration at most once, since the update searches it before adding.
  std::vector<ZodudConfig*> draw;
  std::vector<PendingRelease<GFXVertexBuffer>> vertexBuffers;
  std::vector<PendingRelease<GFXIndexBuffer>> indexBuffers;
};

FrameLists& lists() {
  static FrameLists instance;
  return instance;
}

// Without an adapter nothing is released, yet the callers still drop the queue entry.
void release(GFXVertexBuffer* buffer) {
  if (GFXAdapter* adapter = GFXAdapter::instance()) adapter->releaseVertexBuffer(buffer);
}
void release(GFXIndexBuffer* buffer) {
  if (GFXAdapter* adapter = GFXAdapter::instance()) adapter->releaseIndexBuffer(buffer);
}

/// Counts every entry down; releases those already at 0, moving the last entry into their place.
template <class Buffer>
void flush(std::vector<PendingRelease<Buffer>>& queue) {
  std::size_t i = 0;
  while (i < queue.size()) {
    if (queue[i].countdown > 0) {
      --queue[i].countdown;
      ++i;
      continue;
    }
    release(queue[i].buffer);
    // The index stays put, so the entry moved in from the back is counted down or released in this
    // same pass. Queue order is not kept.
    queue[i] = queue.back();
    queue.pop_back();
  }
}

// Reinterprets the bits instead of converting the number: 0x3F800000 gives 1.0, not 1065353216.
float wordAsFloat(std::uint32_t word) {
  float value = 0.0f;
  std::memcpy(&value, &word, sizeof(value));
  return value;
}

/// Poses the animation of one animated entry at the engine time; false when its track is not
/// there yet (the instance is made all the same).
bool poseAnimatedEntry(ZodudTextureConfig& entry, double totalTime) {
  if (!entry.m_animInstance) {
    GFXAdapter* adapter = GFXAdapter::instance();
    std::uint32_t columns = 2, rows = 2;
    GFXIndexBuffer* indices = adapter != nullptr ? adapter->getPatchIndexBuffer(columns, rows) : nullptr;
    entry.m_animInstance = AnimMeshInstance::create(7, indices, 0);
    if (!entry.m_animInstance) return false;
    entry.m_animInstance->setOverrideDrawSettings(2, 0);
    AnimPose& pose = entry.m_animInstance->getPose();
    pose.m_vertexFormat = 7;
    pose.m_gridColumns = 2;
    pose.m_gridRows = 2;
  }
  Resource* resource = entry.m_texture.get();
  if (resource == nullptr || !resource->isLoaded()) return false;
  // Made once and kept in the entry, so later frames reuse the same track reference.
  if (!entry.m_animTrackRef) {
    entry.m_animTrackRef = std::make_unique<AnimTrackRef>();
    entry.m_animTrackRef->m_track = entry.m_texture;
  }
  const AnimTrack* track = entry.m_animTrackRef->getTrack();
  if (track == nullptr || entry.m_animTrackRef->getSkeleton() == nullptr) return false;
  // Frames run from 0 to m_endFrame, so a cycle is one longer than the last index. With m_endFrame
  // 9 the length is 10, and 25 elapsed steps with no offset wrap to frame 5.
  const float length = track->m_endFrame + 1.0f;
  const float frame = std::fmod(float(totalTime / kEngineStep) + entry.m_animTimeOffset, length);

  AnimMeshInstance& instance = *entry.m_animInstance;
  AnimPose& pose = instance.getPose();
  // The placement words: position, scale, angle; then one word not read and the two values the
  // instance draws with.
  const std::uint32_t* p = entry.m_animParams;
  pose.m_position = Vector2(wordAsFloat(p[0]), wordAsFloat(p[1]));
  pose.m_scale = Vector2(wordAsFloat(p[2]), wordAsFloat(p[3]));
  pose.m_angle = wordAsFloat(p[4]);
  pose.m_mirror = (track->m_flags & AnimTrack::kFlagFacing) != 0 ? 1u : 0u;
  const std::uint32_t* o = entry.m_animOverride;
  // Four zero words mean no override, and the track's own box is used; one nonzero word is enough
  // to take all four.
  pose.m_componentBox = (o[0] | o[1] | o[2] | o[3]) != 0
                            ? BoundingBox2(Vector2(wordAsFloat(o[0]), wordAsFloat(o[1])),
                                           Vector2(wordAsFloat(o[2]), wordAsFloat(o[3])))
                            : track->m_trackBox;
  // The entry's values apply only while the instance's override carries no owner data.
  if (instance.getOverride().m_ownerData == nullptr)
    instance.setOverrideValues(std::int32_t(p[6]), std::int32_t(p[7]));
  pose.m_frame.reset();
  // A single blend entry replaces whatever the last frame left, so the pose shows this one frame.
  // The list has to be set before blendAnimPose reads the pose.
  pose.m_blendList = {{entry.m_animTrackRef.get(), frame, 1.0f, 1, {}}};
  pose.m_crossFade = 0.0f;
  blendAnimPose(pose);
  return true;
}

}  // namespace

void deferVertexBufferRelease(GFXVertexBuffer* buffer) {
  if (buffer != nullptr) lists().vertexBuffers.push_back({3, buffer});
}

void deferIndexBufferRelease(GFXIndexBuffer* buffer) {
  if (buffer != nullptr) lists().indexBuffers.push_back({3, buffer});
}

void addToAnimatedTexturePoseList(ZodudConfig* config) { lists().pose.push_back(config); }

void updateAnimatedTextures(float dt) {
  FrameLists& l = lists();
  // Flushing comes before the dt test, so queued buffers keep ageing while time stands still.
  flush(l.vertexBuffers);
  flush(l.indexBuffers);
  // With no time step the requests are dropped unposed; the clock and the draw list stay as they
  // are.
  if (dt == 0.0f) {
    l.pose.clear();
    return;
  }
  l.totalTime += dt;
  for (ZodudConfig* config : l.pose) {
    // The stamp is set on the first visit, so a configuration listed three times is posed once
    // this frame.
    if (config == nullptr || config->m_animFrameStamp == engineFrame()) continue;
    // Runs ahead of posing because poseAnimatedEntry gives up on a texture that is not loaded yet.
    if (ResourceGroup* group = config->getDependencyGroup()) group->updateReady();
    config->m_animFrameStamp = engineFrame();
    bool posed = false;
    for (ZodudTextureConfig& entry : config->m_textures) {
      if (entry.m_type != ZodudTextureConfig::kTypeAnimated) continue;
      if (poseAnimatedEntry(entry, l.totalTime)) posed = true;
    }
    // One posed entry is enough to list the configuration. The search matters when the draw list
    // was not emptied since the last update.
    if (posed && std::find(l.draw.begin(), l.draw.end(), config) == l.draw.end()) l.draw.push_back(config);
  }
  l.pose.clear();
}

void drawAnimatedTextures() {
  FrameLists& l = lists();
  for (ZodudConfig* config : l.draw) {
    for (ZodudTextureConfig& entry : config->m_textures) {
      if (entry.m_type != ZodudTextureConfig::kTypeAnimated || !entry.m_animInstance) continue;
      AnimMeshInstance& instance = *entry.m_animInstance;
      instance.getPose().m_drawPass = 0;
      instance.drawPatches();
    }
  }
  // Emptied after drawing, so a configuration must be requested and posed again to be drawn next
  // time.
  l.draw.clear();
}

void removeFromAnimatedTextureLists(const ZodudConfig* config) {
  FrameLists& l = lists();
  std::erase(l.pose, config);
  std::erase(l.draw, config);
}

void shutdownZodudFrameServices() {
  // Ignores the countdowns, so the renderer must be done with these buffers. Assigning a fresh
  // FrameLists then also clears both configuration lists and sets the engine time back to zero.
  FrameLists& l = lists();
  for (auto& entry : l.vertexBuffers) release(entry.buffer);
  for (auto& entry : l.indexBuffers) release(entry.buffer);
  l = FrameLists();
}

std::uint32_t pendingZodudBufferReleases() {
  return std::uint32_t(lists().vertexBuffers.size() + lists().indexBuffers.size());
}
const std::vector<ZodudConfig*>& animatedTextureDrawList() { return lists().draw; }
const std::vector<ZodudConfig*>& animatedTexturePoseList() { return lists().pose; }

}  // namespace ORV
