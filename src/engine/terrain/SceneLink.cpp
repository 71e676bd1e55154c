#include "engine/terrain/SceneLink.h"

#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

void SceneLink::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeVector2("joinPoint", joinPoint);
  serializer.serializeScenePath("firstPiece", firstPiece);
  serializer.serializeU32("firstIndex", firstIndex);
  serializer.serializeScenePath("secondPiece", secondPiece);
  serializer.serializeU32("secondIndex", secondIndex);
}

void serializeSceneLinks(CSerializerObject& serializer, std::vector<SceneLink>& links, std::uint32_t flags) {
  // a link holds at least its point (8), two empty paths (4 each) and two indices (4 each)
  serializeObjectContainer(serializer, "LINKS", links, flags, 24);
}

}  // namespace ORV
