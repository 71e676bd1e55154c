#pragma once
// SceneLink: a join between two terrain pieces of a scene, as the scene file
// stores it (join point, first piece and index, second piece and index). The
// two resolved pieces are filled in by the terrain join rebuild, never stored.
// Links the terrain finds between collision polylines at run time carry the two
// polylines themselves and leave the stored fields empty.

#include <cstdint>
#include <vector>

#include "engine/core/ScenePath.h"
#include "engine/core/Vector2.h"

namespace ORV {

class CSerializerObject;
class PolyLine;
class Zodud;

struct SceneLink {
  Vector2 joinPoint;
  ScenePath firstPiece;
  std::uint32_t firstIndex = 0;
  ScenePath secondPiece;
  std::uint32_t secondIndex = 0;
  Zodud* firstResolved = nullptr;
  Zodud* secondResolved = nullptr;
  /// The polyline whose last point is the join, and the one that starts there.
  PolyLine* previousPolyline = nullptr;
  PolyLine* nextPolyline = nullptr;

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
};

/// The link vector: u32 count, then each link record.
void serializeSceneLinks(CSerializerObject& serializer, std::vector<SceneLink>& links, std::uint32_t flags);

}  // namespace ORV
