#pragma once
// The records a terrain build works on: the drawn edges and their runs, the
// three vertex layouts the meshes are filled with, the working containers of
// one build, its list table, the build's working values, and the values the
// build takes from a configuration after correcting them (kept here, never
// written back into the shared configuration).
//
// All of it belongs to one ZodudBuilder, made for one build of one piece.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/terrain/build/ZodudBuildMethod.h"

namespace ORV {

/// One drawn segment of a piece's polyline with the band around it.
struct ZodudBuildEdge {
  Vector2 start;
  /// From start to the edge's end point.
  Vector2 vector;
  /// vector / length; (0, 0) for a length of 1e-5 or less.
  Vector2 direction;
  /// (-direction.y, direction.x): the top side.
  Vector2 normal;
  /// Miter points at the edge's start.
  Vector2 topCorner;
  Vector2 bottomCorner;
  Vector2 cornerNormal;
  /// Signed turn at the start: -a for a left turn, +a for a right turn, +-pi for a reversal.
  float cornerAngle = 0.0f;
  std::uint32_t enabled = 1;
  std::uint32_t collapsed = 0;
  float visibleLength = 0.0f;
  float tStart = 0.0f;
  float texturedLength = 0.0f;
  /// The start point's mode: bit 0 no collision, bit 1 hole.
  std::uint8_t mode = 0;
  float startScale = 1.0f;
  float baseScale = 1.0f;
  float startHeight = 0.0f;
  float endHeight = 0.0f;
  std::int32_t tag = 0;
  Vector2 startBottom;
  Vector2 startTop;
  Vector2 endBottom;
  Vector2 endTop;
  float tEnd = 1.0f;
  std::uint32_t pointIndex = 0;

  float length() const { return vector.length(); }
  Vector2 end() const { return start + vector; }
};

/// Consecutive edges drawn with one texture entry.
struct ZodudEdgeRun {
  std::uint32_t firstEdge = 0;
  std::uint32_t edgeCount = 0;
  std::int32_t textureIndex = -1;
  std::uint32_t tag = 0;
  float uvScale = 1.0f;
};

/// Static strip and fill vertex (format 7, 24 bytes).
struct ZodudVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::uint32_t color = 0;
  float u = 0.0f;
  float v = 0.0f;
};
static_assert(sizeof(ZodudVertex) == 24);

/// Waving strip vertex (format 0x8187, 64 bytes).
struct ZodudAnimVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::uint32_t color = 0;
  float u = 0.0f;
  float v = 0.0f;
  float weight[2] = {0.0f, 0.0f};
  float oscillator[2] = {0.0f, 0.0f};
  float amplitude[2] = {0.0f, 0.0f};
  float oscillator3[2] = {0.0f, 0.0f};
  float direction[2] = {0.0f, 0.0f};
};
static_assert(sizeof(ZodudAnimVertex) == 64);

/// Overlay vertex (format 0x17, 28 bytes).
struct ZodudOverlayVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::uint32_t color = 0;
  std::uint32_t flag = 0;
  float u = 0.0f;
  float v = 0.0f;
};
static_assert(sizeof(ZodudOverlayVertex) == 28);

/// The most vertices one mesh holds: its indices are 16 bits.
inline constexpr std::size_t kMaxMeshVertices = 65536;

/// The most segments one corner's arc or curve is cut into: a count grows with a
/// point's scale, which a file may make anything.
inline constexpr std::uint32_t kMaxCornerSegments = 128;

/// value truncated toward zero and held in [0, max]; NaN counts 0. The build turns
/// floats into counts and indices through it (a float out of an integer's range
/// converts to nothing defined).
inline std::uint32_t zodudCount(float value, std::uint32_t max) {
  if (!(value > 0.0f)) return 0;
  if (value >= float(max)) return max;
  return std::uint32_t(value);
}

using ZodudEdgeList = std::vector<ZodudBuildEdge>;
using ZodudIndexList = std::vector<std::uint16_t>;

/// List keys: kind << 16 | texture entry index.
namespace ZodudListKind {
inline constexpr std::uint32_t kStaticStrip = 0;
inline constexpr std::uint32_t kAnimatedStrip = 1;
inline constexpr std::uint32_t kFill = 2;
}  // namespace ZodudListKind

/// Where the triangles of one list key go: the vertex bank (0 static, 1 animated) and the list.
struct ZodudListSlot {
  std::uint32_t bank = 0;
  std::uint32_t list = 0;
};

/// The lists of one build by key (kind << 16 | texture entry index).
class ZodudListTable final {
 public:
  void clear();
  /// Gives the key the next list of its bank.
  void add(std::uint32_t kind, std::int32_t index, std::uint32_t bank);
  /// The slot of key (kind << 16 | index), or null.
  const ZodudListSlot* find(std::uint32_t kind, std::int32_t index) const;
  std::uint32_t staticListCount() const { return m_nextStaticList; }
  std::uint32_t animatedListCount() const { return m_nextAnimatedList; }

 private:
  std::map<std::uint32_t, ZodudListSlot> m_slots;
  std::uint32_t m_nextStaticList = 0;
  std::uint32_t m_nextAnimatedList = 0;
};

/// The working containers of one build: what the method passes fill.
struct ZodudBuildLists {
  ZodudEdgeList edges;
  std::vector<ZodudEdgeRun> runs;
  std::vector<ZodudVertex> staticVertices;
  std::vector<ZodudIndexList> staticLists;
  std::vector<ZodudAnimVertex> animVertices;
  std::vector<ZodudIndexList> animLists;
};

/// The configuration values a build uses after correcting them.
struct ZodudBuildSettings {
  /// The configuration's method (a number of 10 or more is built as Strip).
  ZodudBuildMethod method = ZodudBuildMethod::Strip;
  /// Band offset clamped to [0, 1].
  float edgeOffset = 0.5f;
  /// At least 1; [1.4, 1.51] snaps to the square root of 2.
  float cornerFactor = 1.5f;
  float minLengthFactor = 0.1f;
  float minLengthFactorAlt = 0.1f;
  float arcSubdivision = 4.0f;
  float fillArcSubdivision = 2.0f;
  float collisionArcSubdivision = 2.0f;
  /// Set by the fill-only band: every fill line offset reads 0 for the rest of the build.
  std::uint32_t fillOffsetsZero = 0;
};

/// The working values of one build (reset from the piece and its configuration
/// at its start).
struct ZodudBuildState {
  std::uint32_t edgeCount = 0;
  /// Three times the edge count once the edge list is made: corner subdivision
  /// inserts edges only below it.
  std::uint32_t maxEdgeCount = 0;
  float uvStep = 1.0f;
  std::uint32_t animated = 0;
  float extrusionSign = 1.0f;
  float secondWaveAngle = 0.0f;
  Vector2 wavePhase;
  float width = 2.0f;
  float textureLength = 2.0f;
  float topZ = 0.0f;
  float bottomZ = 0.0f;
  std::uint32_t pairOpen = 0;
  float cornerOverlapTolerance = 0.75f;
  float inverseWidth = 1.0f;
  std::uint32_t uvFlip = 1;
  std::uint32_t honourHoles = 1;
  Vector2 uvOrigin;
  ZodudBuildSettings settings;
};

}  // namespace ORV
