#pragma once
// Collision polylines of a terrain piece. After a build method has laid its
// strips, the same edge list becomes the lines characters stand on: the
// texture runs are split into collision runs wherever an edge carries no
// collision, each collision run is traced along its band at the run's
// collision offset (0 the bottom line, 1 the top line), and its points are
// appended to a PolyLine owned by the piece, each edge carrying the game
// material of the texture it came from. A configuration may ask for the other
// side of the band as well: as a polyline of its own, or appended to the same
// polyline so that it closes around the band.
//
// Polyline owner: each collision polyline names its piece through
// PolyLine::setOwnerZodud (its actor owner stays null, so its body enters the
// physics world as a fixed body of the scene); the character physics sends
// the piece its events through that pointer.

#include <cstdint>
#include <vector>

#include "engine/core/FilePath.h"
#include "engine/terrain/build/ZodudBuildTypes.h"
#include "engine/terrain/build/ZodudEdgePass.h"

namespace ORV {

class Zodud;
class ZodudBuilder;
class ZodudConfig;

/// A stretch of consecutive edges that all carry collision.
struct ZodudCollisionRun {
  /// The texture run it starts in.
  std::uint32_t runIndex = 0;
  std::uint32_t runsSpanned = 1;
  /// Absolute index of its first edge.
  std::uint32_t firstEdge = 0;
  std::uint32_t edgeCount = 0;
  /// Position of the first edge inside its texture run.
  std::uint32_t firstEdgeOffset = 0;
  /// Edges at the end of its last texture run that it leaves out.
  std::uint32_t trailingCount = 0;
  /// Collision offsets of the texture runs before and after it; -1 when it does
  /// not start (end) at a run boundary.
  float startOffset = -1.0f;
  float endOffset = -1.0f;
  std::uint32_t slot = 0;
  /// 0 the configured side, 1 the other side as a polyline of its own, 2 the
  /// other side appended to the same polyline.
  std::uint32_t side = 0;
};

/// Points [first, end) of a collision line take the material at path.
struct ZodudMaterialRange {
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  FilePath material;
};

using ZodudCollisionRunList = std::vector<ZodudCollisionRun>;

/// Splits the runs into collision runs and sizes the polyline set; false when the piece gets no collision.
bool makeCollisionRuns(const ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs,
                       ZodudCollisionRunList& collisionRuns);
/// Traces every collision run into its polyline.
void buildCollisionPolylines(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                             const std::vector<ZodudEdgeRun>& runs,
                             const ZodudCollisionRunList& collisionRuns);
/// Drops empty polylines, closes loops, refreshes the world copies and asks the world to relink.
void finishCollisionPolylines(Zodud& zodud);
/// The three steps above, as methods 0, 1, 2 and 6 use them.
void sharedStripCollision(const ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs);

// ---- shared pieces ----------------------------------------------------------------
bool runHasCollision(const ZodudBuilder& builder, const ZodudEdgeRun& run, const ZodudBuildEdge& firstEdge);
/// The entry's game material, else the configuration's (possibly empty).
FilePath runGameMaterialPath(const ZodudConfig& config, std::int32_t textureEntryIndex);
/// The run's collision offset in [0, 1]; 1 - offset for sides 1 and 2.
float runCollisionOffset(const ZodudConfig& config, const ZodudEdgeRun& run, std::uint32_t side);
void collisionStartPoint(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                         std::vector<Vector2>& points, std::uint32_t edgeIndex, const ZodudCollisionRun& run,
                         float offset);
void collisionEndPoint(const ZodudBuilder& builder, std::vector<Vector2>& points, const ZodudEdgeList& edges,
                       std::uint32_t lastEdgeIndex, const ZodudCollisionRun& run, float offset);
/// The line starts halfway through the join from fraction f0 (edge i - 1) to f (edge i).
void collisionJoinStartHalf(const ZodudBuilder& builder, const ZodudEdgeList& edges, std::uint32_t i, float f,
                            float f0, std::vector<Vector2>& points);
/// The line ends halfway through the join from f (edge i) to f1 (edge i + 1).
void collisionJoinEndHalf(const ZodudBuilder& builder, const ZodudEdgeList& edges, std::uint32_t i, float f,
                          float f1, std::vector<Vector2>& points);
void appendCollisionPoints(Zodud& zodud, const ZodudConfig& config, const std::vector<Vector2>& points,
                           const std::vector<ZodudMaterialRange>& ranges, const ZodudCollisionRun& run);

// ---- the polyline set ---------------------------------------------------------------
void resizeCollisionPolylines(Zodud& zodud, std::uint32_t count);
void createCollisionPolyline(Zodud& zodud);
void destroyCollisionPolylines(Zodud& zodud);
void resetCollisionPolyline(Zodud& zodud, std::uint32_t index);
/// Clears the first polyline with at most one point; its index, or -1.
std::int32_t clearFirstShortPolyline(Zodud& zodud);
/// Copies every polyline's points through the piece's transform into its world copy.
void refreshWorldCollisionCopies(Zodud& zodud);

}  // namespace ORV
