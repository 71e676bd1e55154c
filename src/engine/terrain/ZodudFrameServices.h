#pragma once
// Two frame services of the terrain module, driven by the engine's frame loop:
//
// - Deferred buffer release: the vertex and index buffers of destroyed terrain
//   meshes are handed back to the graphics adapter a few frames later, so a
//   buffer the renderer may still use this frame is never freed under it. A
//   buffer queued during a frame is released by the fourth flush after it.
// - Animated terrain textures: texture entries of type 1 are drawn by an
//   animation shared by every piece using the configuration, so posing is done
//   once per configuration and frame, for the configurations some piece drew in
//   the previous frame (pose list -> update -> draw list -> draw).
//
// The lists are module globals of the main thread; shutdownZodudFrameServices
// releases what is still queued (the engine calls it before the adapter goes).

#include <cstdint>
#include <vector>

namespace ORV {

struct GFXVertexBuffer;
struct GFXIndexBuffer;
class ZodudConfig;

void deferVertexBufferRelease(GFXVertexBuffer* buffer);
void deferIndexBufferRelease(GFXIndexBuffer* buffer);

/// Appended by a piece's draw (possibly several times per configuration).
void addToAnimatedTexturePoseList(ZodudConfig* config);
/// Once per frame: flushes the release queues, then poses the listed configurations.
void updateAnimatedTextures(float dt);
/// Once per frame, after the camera is set and before the worlds draw.
void drawAnimatedTextures();
/// Removes every occurrence of config from both lists (its destructor calls it).
void removeFromAnimatedTextureLists(const ZodudConfig* config);
/// Releases every queued buffer now and empties the lists.
void shutdownZodudFrameServices();

/// Inspection for tests and tools.
std::uint32_t pendingZodudBufferReleases();
const std::vector<ZodudConfig*>& animatedTextureDrawList();
const std::vector<ZodudConfig*>& animatedTexturePoseList();

}  // namespace ORV
