#include "engine/terrain/ZodudFrameServices.h"

#include <algorithm>

#include "engine/actors/ActorServices.h"
#include "engine/render/GFXAdapter.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/terrain/ZodudConfig.h"

namespace ORV {

namespace {

template <class Buffer>
struct PendingRelease {
  std::int32_t countdown = 3;
  Buffer* buffer = nullptr;
};

struct FrameLists {
  std::vector<ZodudConfig*> pose;
  std::vector<ZodudConfig*> draw;
  std::vector<PendingRelease<GFXVertexBuffer>> vertexBuffers;
  std::vector<PendingRelease<GFXIndexBuffer>> indexBuffers;
};

FrameLists& lists() {
  static FrameLists instance;
  return instance;
}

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
    queue[i] = queue.back();
    queue.pop_back();
  }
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
  flush(l.vertexBuffers);
  flush(l.indexBuffers);
  if (dt == 0.0f) {
    l.pose.clear();
    return;
  }
  for (ZodudConfig* config : l.pose) {
    if (config == nullptr || config->m_animFrameStamp == g_engineFrameCounter) continue;
    if (ResourceGroup* group = config->getDependencyGroup()) group->updateReady();
    config->m_animFrameStamp = g_engineFrameCounter;
    bool posed = false;
    for (ZodudTextureConfig& entry : config->m_textures) {
      if (entry.m_type != ZodudTextureConfig::kTypeAnimated) continue;
      Resource* track = entry.m_texture.get();
      if (track != nullptr && track->isLoaded()) posed = true;
    }
    if (posed && std::find(l.draw.begin(), l.draw.end(), config) == l.draw.end()) l.draw.push_back(config);
  }
  l.pose.clear();
}

void drawAnimatedTextures() { lists().draw.clear(); }

void removeFromAnimatedTextureLists(const ZodudConfig* config) {
  FrameLists& l = lists();
  std::erase(l.pose, config);
  std::erase(l.draw, config);
}

void shutdownZodudFrameServices() {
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
