#pragma once
// The engine's records of vertex and index buffers, owned by the graphics
// adapter's registry. The platform buffer behind a record belongs to the
// platform adapter (GFXAdapter_Vesk makes framework buffers); the base adapter
// makes none.

#include <cstdint>

namespace ORV {

/// Vertex format codes the engine produces (Part of the mesh layer's contract).
namespace VertexFormat {
/// x, y, z, packed colour, u, v (24 bytes).
inline constexpr std::uint32_t kColorUV = 7;
/// x, y, z, u, v (20 bytes).
inline constexpr std::uint32_t kUV = 0x4005;
/// 36-byte vertices; nothing in the engine produces them.
inline constexpr std::uint32_t kWide = 0x3e00;
/// Terrain overlay vertices: x, y, z, colour, flag, u, v (28 bytes).
inline constexpr std::uint32_t kOverlay = 0x17;
/// Animated terrain vertices: x, y, z, colour, u, v, then 40 bytes of animation terms (64 bytes).
inline constexpr std::uint32_t kAnimated = 0x8187;
}  // namespace VertexFormat

struct GFXVertexBuffer {
  std::uint32_t format = 0;
  std::uint32_t vertexCount = 0;
  /// Bytes per vertex.
  std::uint32_t stride = 0;
  /// The platform's buffer object; null when vertexCount x stride is 0.
  void* platformBuffer = nullptr;
  std::uint32_t sizeBytes = 0;
  /// The platform adapter's record of the current lock.
  void* pendingLock = nullptr;
  std::uint32_t lockedCount = 0;
  /// CPU block of the last lock; null when unlocked.
  void* writePointer = nullptr;
  /// Creation flags, kept for the owner.
  std::uint32_t flags = 0;
  /// 1: rewritten every frame; 0: written once.
  std::uint32_t usage = 0;
};

/// Unsigned 16-bit indices.
struct GFXIndexBuffer {
  std::uint32_t indexCount = 0;
  void* platformBuffer = nullptr;
  /// The CPU block while locked, null otherwise.
  std::uint16_t* cpuCopy = nullptr;
  std::uint32_t usage = 0;
};

}  // namespace ORV
