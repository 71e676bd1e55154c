/*
 * Maps cell numbers to texture rectangles and moves that map through a serializer in either
 * direction. Reading replaces the whole map and ends with either every cell or none, while writing
 * walks the map in key order. Lookups fall back to the full image, so callers get usable
 * coordinates for an unknown cell too.
 */
#include "engine/render/UVAtlas.h"

#include "engine/core/CSerializerObject.h"
#include "engine/core/FilePath.h"

namespace ORV {

namespace {

// Bytes of one cell in the file: index and four floats.
constexpr std::uint32_t kCellBytes = 20;

}  // namespace

UVAtlas::UVAtlas() : m_name(WideString::fromCString("noname")) {}

void UVAtlas::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // The atlas's own group: no bytes in the cooked file, the root object of a description.
  if (!serializer.openGroup("UVAtlas")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

void UVAtlas::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  std::uint32_t reserved = 0;
  serializer.serializeU32("reserved", reserved);
  if (serializer.isReading()) {
    m_cells.clear();
    std::uint32_t count = 0;
    // The cell size lets the count be checked against the data left before the loop trusts it: 3
    // cells need 60 bytes.
    if (!serializer.readContainerCount("cells", count, kCellBytes)) return;
    for (std::uint32_t i = 0; i < count && !serializer.hasFailed(); ++i) {
      std::int32_t index = 0;
      UVRect rect;
      serializer.openGroup("cells", i);
      serializer.serializeI32("index", index);
      serializer.serializeF32("left", rect.left);
      serializer.serializeF32("top", rect.top);
      serializer.serializeF32("right", rect.right);
      serializer.serializeF32("bottom", rect.bottom);
      serializer.closeGroup();
      // A cell cut short by the end of the data must not be stored half read; a repeated index
      // overwrites the earlier rectangle.
      if (!serializer.hasFailed()) m_cells[index] = rect;
    }
    // Cells read before the failure go too, so a damaged file never leaves a partial atlas.
    if (serializer.hasFailed()) m_cells.clear();
    return;
  }
  serializer.writeContainerCount("cells", static_cast<std::uint32_t>(m_cells.size()));
  std::uint32_t i = 0;
  for (auto& [index, rect] : m_cells) {
    // Map keys are const, but the serializer call takes a variable it could also read into, hence
    // the copy.
    std::int32_t key = index;
    serializer.openGroup("cells", i++);
    serializer.serializeI32("index", key);
    serializer.serializeF32("left", rect.left);
    serializer.serializeF32("top", rect.top);
    serializer.serializeF32("right", rect.right);
    serializer.serializeF32("bottom", rect.bottom);
    serializer.closeGroup();
  }
}

UVRect UVAtlas::getUV(std::int32_t index) const {
  const auto it = m_cells.find(index);
  return it != m_cells.end() ? it->second : UVRect();
}

// The corners run around the rectangle, not row by row, so out[0] and out[2] are diagonal
// opposites. An unknown cell gives the corners of the whole image.
void UVAtlas::getUVCorners(std::int32_t index, Vector2 out[4]) const {
  const UVRect rect = getUV(index);
  out[0] = Vector2(rect.left, rect.top);
  out[1] = Vector2(rect.left, rect.bottom);
  out[2] = Vector2(rect.right, rect.bottom);
  out[3] = Vector2(rect.right, rect.top);
}

// Only the base name counts, so rock.tga and rock.png in one directory share rock_atl.atl.
WideString atlasPathOf(const WideString& imagePath) {
  WideString path = pathGetDirectory(imagePath);
  path.append(pathGetBaseName(imagePath));
  path.appendCString("_atl.atl");
  return path;
}

}  // namespace ORV
